// The volume as a text: its image in a JSON file, written out and read back exactly.
//
// Plain functions over strings; the file itself (the durable write, the lock) is the
// platform's business (platform/arquivos/disco.h). The layout, for a volume of one directory that
// holds one file (each list in its order, newest first; the root's two lists at the top; a
// file is one line, cut in two here):
//
//   {
//     "format": "zuno-volume",
//     "version": 1,
//     "limits": "bytes",
//     "directories": [
//       {
//         "name": "docs", "ext": "", "date": "1999-03-05", "time": "09:07:00.00", "granule": 0,
//         "directories": [],
//         "files": [
//           {"name": "carta", "ext": "txt", "date": "1999-03-05", "time": "09:07:00.00",
//            "size": 600, "granules": [1, 2]}
//         ]
//       }
//     ],
//     "files": []
//   }
//
// "limits" says how the names were measured against their limits: "utf-8" when they count
// UTF-8 characters, "bytes" when every byte is a character (platform/saida/texto.h). A name that
// fits in bytes fits in characters too, so "bytes" is written only when every name fits that
// way and the run counts bytes.
//
// Names and extensions are the bytes typed. JSON text is UTF-8, so a byte that is not part
// of a valid UTF-8 sequence is written as a backslash, "x" and two hex digits: the Latin-1
// "café" typed in the C locale is "caf\\xE9" in the file. No name holds a backslash (the path
// syntax splits at it), so the escape is never ambiguous, and a person can type it too.
#pragma once

#include <string>

namespace zuno {

// The JSON text of the volume as it stands, ending in a line end. Changes nothing.
std::string escrevevolume();

// Replaces the volume with the one in `texto`, the cursors cleared. Refuses text that is not
// JSON; arrays and objects nested more than 64 levels deep, a key twice in one object, and a
// number that no 64-bit integer holds, before a value is built from the text (so that no
// walk of it recurses as deep as the file goes); another format or version, a field missing,
// unknown or of the wrong type, a limit broken (names, extensions, entries per directory,
// depth), and a volume whose invariants do not hold (volume/verifica.h, under the file's own
// "limits"). Then returns false with `erro` saying where and what, in one line, in the language
// in use (platform/saida/idioma.h), and the volume is exactly as it was: the line and column of the
// fault, the entry as the shell names it and its field, "at line 9, column 20: docs\carta.txt:
// size: 0 is not from 1 to 131072" ("at line 12, column 9: \"size\" twice"). The line echoes a key
// or string of the file cut after 40 characters ("..."), an array or object as "[...]" or "{...}",
// and each control character (C0, DEL, U+0080 to U+009F) as "?", so that what it echoes of a file
// cannot act on a terminal.
bool levolume(const std::string& texto, std::string& erro);

// Whether the volume file's text `texto` says "limits": "utf-8"; false for any other text. For a
// lab, to measure what it names by its volume's rule before the volume is read.
bool limitesdotexto(const std::string& texto);

// Whether `inicio`, the first bytes of a file, begin as a volume file does (its "format"
// field near the top): a file given as a script that is in fact a volume.
bool pareceimagem(const std::string& inicio);

// A name's bytes as the file writes them (the escape above), and back; `desescapanome` returns
// false for a backslash that does not begin a "\xHH".
std::string escapanome(const std::string& bytes);
bool desescapanome(const std::string& texto, std::string& bytes);

// Text of valid UTF-8 (a name escaped as above, zuno's own words) as a JSON string.
std::string textojson(const std::string& s);

// The checks and the words of levolume for every JSON file of the house (a lab, a result):

// Reads `texto` through as levolume does before a value is built from it: false, with `erro`
// in one line, for text that is not JSON ("at line 3, column 5: not JSON: syntax error while
// parsing object key - ..."), nested deeper than 64 levels, with a key twice in one object or
// a number that no 64-bit integer holds. Then json::parse builds what was read through whole.
bool conferejson(const std::string& texto, std::string& erro);

// Where the value at `caminho` ("questoes[2].tipo", as levolume names a field) begins in
// `texto`, which conferejson accepted: "at line 14, column 15"; with `chave`, where that key of
// the object at `caminho` stands ("" for the whole text). Empty when the text holds none.
std::string lugarem(const std::string& texto, const std::string& caminho,
                    const char* chave = nullptr);

// The bytes of the value at `caminho` in `texto`, which conferejson accepted: from `inicio` up
// to `fim`. False when the text holds no such value.
bool trechode(const std::string& texto, const std::string& caminho, std::size_t& inicio,
              std::size_t& fim);

// A key or a string of a file as a message echoes it: in quotes, cut after 40 characters
// ("\"abc...\"").
std::string citatexto(const std::string& s);

// A message as a terminal may be shown it, whatever stderr is: each control character as "?".
// "x\x1b[2J" -> "x?[2J"
std::string limpalinha(const std::string& s);

}  // namespace zuno
