// The language of what zuno says beyond the system's own texts.
//
// The system speaks Portuguese, and its texts stay exactly so in every language. What zuno
// adds (its usage, its messages on files, options, comparisons and the volume's file) is
// written in English in the code, each text marked where it stands by `traduz`, and translated
// from one catalog in gettext's format: po/pt_BR.po, compiled by msgfmt when zuno is built and
// carried inside the program, so that it needs no file at run time, the page included.
// Translations are ASCII, as the system's texts are, and so read the same in every character
// set. tools/catalogo.sh brings the catalog up to date with the code.
#pragma once

#include <string>

namespace zuno {

enum class idioma { ingles, portugues };

// The language that the environment asks for, as gettext reads it: the locale of messages is
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty. When it is C or POSIX,
// English, so that a script that pins it gets the same lines everywhere; otherwise the first
// entry of LANGUAGE (a list split by ':') that zuno speaks, English when it names none; without
// LANGUAGE, the locale's language. Any Portuguese ("pt", "pt_BR.UTF-8", "pt_PT@euro") is
// Portuguese; anything else, or nothing, English. Unlike gettext, LANGUAGE counts when no locale
// is set at all. Null pointers stand for unset variables.
//   (nullptr, nullptr, nullptr, "pt_BR.UTF-8") -> portugues   ("pt_BR", "C", ...) -> ingles
idioma escolheidioma(const char* language, const char* lc_all, const char* lc_messages,
                     const char* lang);

// From now on `traduz` answers in `i`. English until called.
void usaidioma(idioma i);

// `texto` in the language in use: its translation from the catalog, or `texto` itself in
// English and for a text that the catalog lacks. The pointer lives as long as the program.
// A format keeps its conversions in every language (msgfmt checks them when zuno is built).
const char* traduz(const char* texto) __attribute__((format_arg(1)));

// Marks a text for the catalog where it stands in a table or a constant, untranslated there:
// `traduz` translates it where it is used.
constexpr const char* traduzivel(const char* texto) { return texto; }

// printf's work into a string, for a format that `traduz` gave:
// formata(traduz("%d files, more than %d"), 9, 8) -> "9 files, more than 8"
std::string formata(const char* formato, ...) __attribute__((format(printf, 1, 2)));

// The reason of an errno value, as strerror gives it, in the language in use.
const char* motivo(int erro);

}  // namespace zuno
