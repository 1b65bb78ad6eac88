/*
 * Checks how lemomento turns a written moment into the date and time records, or refuses it. Each
 * case passes through a helper that flattens both records into one string, so a single comparison
 * covers the fields and the refusal. The time zone is state of the whole process, so the fixture
 * saves TZ before a test and restores it afterwards, and a test picks its zone before reading any
 * moment.
 */
#include "platform/sistema/relogio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace zuno {
namespace {

// The moment as "d/m/y h:m:s", or "refused".
std::string momento(const char* texto) {
    // Values out of range to begin with: a field that lemomento accepted but did not fill shows as
    // -1 or 99 in the text.
    date d{-1, -1, -1};
    time t{99, 99, 99, 99};
    if (!lemomento(texto, d, t)) return "refused";
    EXPECT_EQ(t.ti_hund, 0);
    return std::to_string(d.da_day) + "/" + std::to_string(d.da_mon) + "/" +
           std::to_string(d.da_year) + " " + std::to_string(t.ti_hour) + ":" +
           std::to_string(t.ti_min) + ":" + std::to_string(t.ti_sec);
}

// Runs with TZ set to `tz`, then puts the old zone back.
class Relogio : public testing::Test {
protected:
    void zona(const char* tz) {
        setenv("TZ", tz, 1);
        // localtime_r need not look at TZ again by itself, so the new zone is loaded here.
        tzset();
    }
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied at once, since a later setenv may invalidate the pointer that getenv gave.
        if (tz) antigo = tz;
        tinha = tz != nullptr;
    }
    void TearDown() override {
        // A TZ that was unset is removed again, not set to "", which can select a different zone.
        if (tinha) setenv("TZ", antigo.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::string antigo;
    bool tinha = false;
};

TEST_F(Relogio, ReadsALocalMomentAsWritten) {
    zona("BRT3");  // the zone does not change a moment written in local time
    struct caso {
        const char* texto;
        const char* lido;
    };
    const caso casos[] = {
        {"1999-03-05 09:07", "5/3/1999 9:7:0"},
        {"1999-03-05 09:07:42", "5/3/1999 9:7:42"},
        {"2000-02-29 23:59:59", "29/2/2000 23:59:59"},
        {"2024-12-31 00:00", "31/12/2024 0:0:0"},
        {"1999-02-29 10:00", "refused"},  // not a leap year
        {"1900-02-29 10:00", "refused"},
        {"1999-04-31 10:00", "refused"},
        {"1999-13-01 10:00", "refused"},
        {"1999-00-10 10:00", "refused"},
        {"1999-03-00 10:00", "refused"},
        {"1999-03-05 24:00", "refused"},
        {"1999-03-05 09:60", "refused"},
        {"1999-03-05 09:07:60", "refused"},
        {"1999-03-05", "refused"},
        {"1999-03-05 09", "refused"},
        {"1999-03-05 09:07:", "refused"},
        {"1999-03-05 09:07 ", "refused"},
        {"1999-03-05 09:07x", "refused"},
        {"05/03/1999 09:07", "refused"},
        {"", "refused"},
        {"1999-03-0509:07", "refused"},  // the shape is exact: no lenient field or blank
        {" 1999-03-05 09:07", "refused"},
        {"99-03-05 09:07", "refused"},
        {"1999-03-05\t09:07", "refused"},
        {"1999-3-5 9:7", "refused"},
        {"1999-03-05  9:07", "refused"},
        {"0999-03-05 09:07", "5/3/999 9:7:0"},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(momento(c.texto), c.lido);
    }
}

TEST_F(Relogio, RefusesALocalTimeThatTheZoneSkips) {
    zona("CET-1CEST,M3.5.0,M10.5.0/3");                 // Central Europe, as Europe/Berlin has it
    EXPECT_EQ(momento("2023-03-26 02:30"), "refused");  // the clock goes from 02:00 to 03:00
    EXPECT_EQ(momento("2023-03-26 02:00"), "refused");
    EXPECT_EQ(momento("2023-03-26 01:59:59"), "26/3/2023 1:59:59");
    EXPECT_EQ(momento("2023-03-26 03:00"), "26/3/2023 3:0:0");
    // mktime may pick either of the two 02:30s, but both keep the written fields, so the
    // comparison in lemomento passes.
    EXPECT_EQ(momento("2023-10-29 02:30"), "29/10/2023 2:30:0");  // twice that night, but real
}

TEST_F(Relogio, ReadsSecondsSinceTheEpochInLocalTime) {
    zona("UTC");
    EXPECT_EQ(momento("@0"), "1/1/1970 0:0:0");
    EXPECT_EQ(momento("@920624820"), "5/3/1999 9:7:0");
    EXPECT_EQ(momento("@-1"), "31/12/1969 23:59:59");
    EXPECT_EQ(momento("@253402300799"), "31/12/9999 23:59:59");
    EXPECT_EQ(momento("@253402300800"), "refused");  // the year 10000
    zona("BRT3");
    // BRT3 is three hours behind UTC, so the 09:07 above becomes 06:07.
    EXPECT_EQ(momento("@920624820"), "5/3/1999 6:7:0");
    // from_chars takes no blank or plus sign, and the last number overflows long long; "12" lacks
    // the @ and fails the shape by its length.
    const char* recusados[] = {"@",    "@x",   "@12x", "@ 12",
                               "@+12", "@1.5", "12",   "@99999999999999999999"};
    for (const char* r : recusados) {
        SCOPED_TRACE(r);
        EXPECT_EQ(momento(r), "refused");
    }
}

}  // namespace
}  // namespace zuno
