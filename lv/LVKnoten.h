// What the LV explorer shows for a chosen node: the five labels under tree
// and pane, and the pane's text with its format ranges. Each record gives a
// block: a bold heading line (trimmed OZ, blank, short text, tab, unit) and
// the texts of its chains through the text hook; a sub-position ("  ",
// "--", "GP", "U1", "U2", "UG") is shown below the blocks of the records it
// belongs to, an "LG" record on its own, other headings not at all.
//
// Positions count characters of the text from 0, a line end (CR LF) as two;
// each range list keeps at most 10 entries, further ones are left out with
// a trace line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace comctl {
class Node;
}
namespace wordproc {
class TextControl;
}

namespace lv {

class LVSatz;

inline constexpr std::size_t LVBereicheMax = 10;

struct LVKnotenBild {
    std::array<std::string, 6> L1;  // label captions 1..5 (entry 0 unused)
    std::string text;               // the pane's text (UTF-8, CR LF line ends)
    std::int32_t laenge = 0;        // its length in characters
    std::vector<std::int32_t> trenner;                       // a place in the paragraph that gets a bottom line
    std::vector<std::pair<std::int32_t, std::int32_t>> fett;    // heading lines (start, end)
    std::vector<std::pair<std::int32_t, std::int32_t>> kursiv;  // texts of the " " chains
};

// Turns a chain's text into what the pane shows (in this program: nothing).
using LVTextHaken = std::function<std::string(const std::string& text, const LVSatz& satz)>;

// The files of the explorer: the .PLV and the .PLT with their counts.
struct LVBaumDateien {
    std::int16_t lvKanal = 0;
    std::int32_t lvLetzter = 0;
    std::int16_t ltKanal = 0;
    std::int32_t ltLetzter = 0;
};

// Builds the labels and the text for node (selected: the tree's selected
// node; its key "PROJ" shows nothing). Nodes outside 41 to the last record
// give no block. Failures of the record and chain reads reach the caller.
LVKnotenBild LVKnotenAnzeigen(const comctl::Node& node, const comctl::Node* selected, LVBaumDateien& dateien,
                              const LVTextHaken& haken);

// Writes bild into the pane: the text, a bottom frame line (300 twips below
// the text) under each separator mark, italic and bold ranges, read-only,
// the caret at the start of the text.
void LVKnotenZeigen(wordproc::TextControl& pane, const LVKnotenBild& bild);

// The control's position (a line end counts one) of character position p.
std::int32_t LVSteuerPos(const std::string& text, std::int32_t p);

} // namespace lv
