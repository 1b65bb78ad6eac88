/*
 * Checks escolhehistorico against a table of environments, handed over as arguments so that the
 * test sets no variable of its own.
 */
#include "platform/editor.h"

#include <gtest/gtest.h>

namespace zuno {
namespace {

TEST(Editor, TheHistoryFileAsTheEnvironmentNamesIt) {
    // Pointers, not strings: null is an unset variable, "" one set but empty.
    struct caso {
        const char* zuno_histfile;
        const char* xdg_state_home;
        const char* home;
        const char* arquivo;
        bool criapasta;
    };
    // An empty or relative XDG_STATE_HOME falls through to HOME; an empty ZUNO_HISTFILE ends the
    // search.
    const caso casos[] = {
        {nullptr, nullptr, "/home/ana", "/home/ana/.local/state/zuno/history", true},
        {nullptr, "/var/estado", "/home/ana", "/var/estado/zuno/history", true},
        {nullptr, "estado", "/home/ana", "/home/ana/.local/state/zuno/history", true},
        {nullptr, "", "/home/ana", "/home/ana/.local/state/zuno/history", true},
        {"h.txt", "/var/estado", "/home/ana", "h.txt", false},
        {"", "/var/estado", "/home/ana", "", false},  // set but empty: none is kept
        {nullptr, nullptr, nullptr, "", false},
        {nullptr, nullptr, "", "", false},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        historico h = escolhehistorico(c.zuno_histfile, c.xdg_state_home, c.home);
        // EXPECT, not ASSERT: after a wrong path, criapasta and the remaining rows are still
        // checked.
        EXPECT_EQ(h.arquivo, c.arquivo);
        EXPECT_EQ(h.criapasta, c.criapasta);
    }
}

}  // namespace
}  // namespace zuno
