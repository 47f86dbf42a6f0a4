// The language text files (RED-Datei): the screen texts of a language in
// <folder><id>_<language>.RED, the printer texts in .REP, enciphered as a
// whole with the key of their language (addon::Encrypt2).
//
// Deciphered content, single-byte characters of the language's ANSI code
// page, lines separated by CR LF:
//   line 1        chars 1-14  count N (decimal, blank-padded)
//                 chars 15-   the marker, proof of the right key
//   line i + 1    chars 1-14  text number of entry i (ascending)
//                 chars 15-   the text, trailing blanks kept; "?" marks an
//                             untranslated text, "¶" a line break
// The writer ends every line with CR LF, so the last split piece is empty
// and lands in entry N + 1, which never takes part in a lookup.
#pragma once

#include "platform/base/CodePage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lang {

// One entry of a text table; Text is UTF-8, exactly as stored.
struct ResEintrag {
    std::int32_t Nr = 0;
    std::string Text;
};

// The six languages that have a key, "Austria" being the fallback.
const std::vector<std::string>& bekannteSprachen();
bool istBekannteSprache(std::string_view sprache);

// The 40-character key of a known language (exact name, case-sensitive);
// empty for any other name. Assembled from character codes on each call.
std::string sprachSchluesselText(std::string_view sprache);

// The 10-letter marker that stands after the count in line 1.
std::string_view resDateiMarker();

// The ANSI code page in which a language's files hold their texts
// (1250 for Tschechien and Slowakai, 1251 for Russland, else 1252).
base::CodePage sprachCodePage(std::string_view sprache);

// Deciphered file content of a table: entries must be sorted by Nr.
std::string resDateiInhalt(const std::vector<ResEintrag>& eintraege, base::CodePage cp);

// The enciphered bytes of a whole file (content enciphered with the key).
std::string resDateiVerschluesseln(std::string inhalt, std::string_view schluessel);

// The result of reading one deciphered file.
struct ResDateiDaten {
    bool gueltig = false;        // false: marker wrong, too many lines, bad count
    std::int32_t anzahl = 0;     // N
    std::vector<ResEintrag> eintraege;  // N + 1 entries, index 0 = entry 1
    bool hatUnuebersetzte = false;      // some text, trimmed, is "?"
};

// Parses deciphered content. Counts beyond what a file can hold are
// rejected as damaged so that a broken header cannot exhaust memory.
ResDateiDaten resDateiLesen(std::string_view inhalt, base::CodePage cp);

// The deciphering / enciphering of a whole buffer (symmetric).
void resDateiChiffre(std::string& bytes, std::string_view schluessel);

} // namespace lang
