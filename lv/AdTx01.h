// Tab stops and underlining on the word-processor control, as the LV
// detail view lays out its text.
#pragma once

#include <cstdint>

namespace wordproc {
class TextControl;
}

namespace lv::AdTx01 {

// Moves each of the 14 tab stops beyond the page width (+100 twips): the
// control keeps no usable tab stop.
void TabsLoeschen(wordproc::TextControl& tx);
// Tab stop index (1..14) at position tenths of a millimetre (x 5.67 twips),
// kind 1 left, 2 right.
void TabSetzen(wordproc::TextControl& tx, int32_t index, int32_t position, int32_t kind);
// Underlines (style) the characters from start, end - start - 1 of them;
// the caret goes back where it was.
void TextUnterstreichen(wordproc::TextControl& tx, int32_t start, int32_t end, int16_t style);

} // namespace lv::AdTx01
