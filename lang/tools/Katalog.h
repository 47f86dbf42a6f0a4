// The plain text catalogue of one language, the reviewable source of its
// enciphered .RED and .REP files (UTF-8):
//
//   # a comment line
//   [RED]                    screen texts follow
//   17205<TAB>Fehler         number, one tab, the text to the end of the line
//   [REP]                    printer texts follow
//
// The text keeps its trailing blanks; "¶" stands for a line break and "?"
// marks a text not yet translated. Numbers ascend within a section.
#pragma once

#include "lang/ResDatei.h"

#include <string>
#include <vector>

namespace lang::katalog {

struct Katalog {
    std::vector<ResEintrag> bildschirm;  // [RED]
    std::vector<ResEintrag> druck;       // [REP]
};

// Reads a catalogue; on a fault returns false with "file:line: reason".
bool lesen(const std::string& datei, Katalog& katalog, std::string& fehler);

} // namespace lang::katalog
