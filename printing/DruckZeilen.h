// What the row printers of the plan lists share: a long text read from its
// block chain, the project-designation lines of the plan file and the
// separator line between groups of rows.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace prevora {
class PrevoraCls;
}

namespace printing {

// The text (UTF-8, RTF or plain) of the chain of kind letter art starting at
// start in the block file behind psfKan; "" for a start below 1.
std::string KettenText(std::int16_t psfKan, std::int32_t psfInd, const char* art, const std::string& owner,
                       std::int32_t start);

// The two project-designation lines of the plan file (record 2, 43
// characters at 139 and 182), right-trimmed. kanal 0: the plan file of the
// open project is opened read-only for the purpose; a missing plan file
// gives two empty lines and is not created.
std::pair<std::string, std::string> ProjektBezeichnung(std::int16_t kanal = 0);

// The text cut so that its printed width in the current font stays within
// breite: the print server's proportional cut first, then one character
// less at a time until it fits, since the proportional cut of a text with
// wide letters in front reaches into the next column. A text that fits
// comes back without its trailing blanks; breite 0 or less gives "".
std::string AufBreite(prevora::PrevoraCls& pp, const std::string& text, std::int32_t breite);

// The text broken into lines that each print within breite in the current
// font: at blanks and after hyphens, and a word wider than breite between
// characters, so that every character is printed. The lines come without
// their trailing blanks; an empty or blank text gives no line, breite 0 or
// less the text as one line.
std::vector<std::string> Zeilenumbruch(prevora::PrevoraCls& pp, const std::string& text, std::int32_t breite);

// A line of thickness 2 in the body at the current y from x to the right
// edge of the net area, then 2 mm space.
void TrennlinieZiehen(prevora::PrevoraCls& pp, std::int32_t x);

// The table forms (rows of a group side by side, a separator line between
// them) break the page only before a group; a group with many rows would run
// past the body into the footer and off the sheet. A row that begins a new
// line therefore first makes sure that its lines, and the separator above
// them, fit into the body.
class ZeilenPlatz {
public:
    // With the font of the rows selected.
    explicit ZeilenPlatz(prevora::PrevoraCls& pp);
    // Before a row that is not a group's first, with zeilen lines of its own.
    void vorZeile(int zeilen = 1);
    // Before a further line of the same row, after its line feed.
    void vorFolgezeile();
    // After each row: did it end with a line feed?
    void nachZeile(bool zeilenvorschub) { amZeilenanfang_ = zeilenvorschub; }

private:
    prevora::PrevoraCls& pp_;
    std::int32_t zeile_;
    bool amZeilenanfang_ = true;
};

} // namespace printing
