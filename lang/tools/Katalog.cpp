// Reader of the plain text catalogues.
#include "lang/tools/Katalog.h"

#include <charconv>
#include <fstream>

namespace lang::katalog {

// Entries are appended to the lists passed in and nothing is cleared, so after a failure katalog
// still holds the entries read before the faulty line.
bool lesen(const std::string& datei, Katalog& katalog, std::string& fehler)
{
    std::ifstream in(datei, std::ios::binary);
    if (!in) {
        fehler = datei + ": cannot be opened";
        return false;
    }
    // Null until the first heading. A repeated heading resumes its list, so its numbers must
    // continue above those already there.
    std::vector<ResEintrag>* ziel = nullptr;
    std::string zeile;
    int nr = 0;
    auto fail = [&](const std::string& grund) {
        fehler = datei + ":" + std::to_string(nr) + ": " + grund;
        return false;
    };
    while (std::getline(in, zeile)) {
        ++nr;
        // Binary mode keeps the carriage return of a CRLF line end; left in place it would become
        // part of the text.
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.pop_back();
        if (zeile.empty() || zeile[0] == '#')
            continue;
        if (zeile == "[RED]") {
            ziel = &katalog.bildschirm;
            continue;
        }
        if (zeile == "[REP]") {
            ziel = &katalog.druck;
            continue;
        }
        if (!ziel)
            return fail("text before [RED] or [REP]");
        std::size_t tab = zeile.find('\t');
        if (tab == std::string::npos)
            return fail("number and text must be separated by a tab");
        std::int32_t zahl = 0;
        auto [p, ec] = std::from_chars(zeile.data(), zeile.data() + tab, zahl);
        // The number must fill everything before the tab: "12a" stops at "a" and fails, as does a
        // value beyond 32 bits.
        if (ec != std::errc{} || p != zeile.data() + tab)
            return fail("not a text number: " + zeile.substr(0, tab));
        // Strictly ascending: after 17205, a second 17205 fails too.
        if (!ziel->empty() && ziel->back().Nr >= zahl)
            return fail("numbers must ascend: " + std::to_string(zahl));
        if (zeile.find_first_of("\r\n", tab + 1) != std::string::npos)
            return fail("line break inside a text (use ¶)");
        ziel->push_back(ResEintrag{zahl, zeile.substr(tab + 1)});
    }
    return true;
}

} // namespace lang::katalog
