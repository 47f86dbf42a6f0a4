// Text gaps of LV positions: places in a position's texts marked "&" and
// digits where a value belongs, their row list (gap code, value) and the
// list's stored form, the "Ü" chain of the position in the project's .PLT.
//
// Markers: "&" and the five characters after it; the first non-digit among
// them (the end of the text counts as one) decides:
//   at character 4   short marker &NNT  (gap NN, type T, placeholder 43),
//                    4 characters of text, code "NNT" ("NNTGP" when found
//                    in the base position's texts)
//   none of the five long marker &NNTLL (placeholder LL), 6 characters,
//                    code "NNTLL"
//   at 1, 2, 3 or 5  no marker: the "&" is text
//
// The stored list (the "Ü" text: blocks of 103 characters, owner key the
// position number, fill blank), per row in order, no separator, no count:
//   offset  width  content
//   0       4      n = length of the trimmed value, i32 little-endian
//   4       5      code, left-aligned, blank-padded or cut
//   9       n      the trimmed value (ANSI)
// A list holds at most 1000 rows (the row array's rows 1 to 1000).
//
// Kept true: a stored list is checked against its text as it is read; a
// length running past the text, a negative length or more than 1000 rows
// raises error 62 naming the .PLT and the chain's first block, and the rows
// read so far stay as they were passed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lv {

inline constexpr int16_t LueckenMaxZeilen = 1000;

// Rows 1 to 1000 (entry 0 unused): column 0 the code, 1 the value.
using LueckenZeilen = std::vector<std::array<std::string, 2>>;

// Asked for a gap without value while a text is filled in (mode 4): kind
// code of the position, gap type (one digit) and position number.
class SSOwner {
public:
    virtual ~SSOwner() = default;
    virtual void SetTexte2SS(const std::string& kindCode, const std::string& gapType,
                             const std::string& positionNumber) = 0;
};
// The registered owner, null when none: a gap that needs it then only marks
// the ask result.
extern SSOwner* gSSOwner;

// The inputs and outputs that differ per mode (the variant parameters).
struct LueckenArgs {
    std::string text;           // 3: own text to scan; 4: in the text, out the result
    int16_t lvKanal = 0;        // 3: channel of the project's .PLV
    int32_t lvLetzterSatz = 0;  // 3: its last record number
    int32_t satzNr = 0;         // 3: the position's record (brought into 41..last)
    bool* fehler = nullptr;     // 3: set True on a check failure instead of a message
    bool fragen = false;        // 4: the ask flag
    int16_t gefragt = 0;        // 4: -1 when the owner was asked, else as passed
    std::string posArt;         // 4: the position's kind code
    std::string kurztext;       // 4: the position's short text
};

// mode 1 loads the stored list at chain[1] into rows and rowCount (a blank
//   list leaves both as passed).
// mode 2 trims the values of rows 1..rowCount in place and stores them as
//   the list (chain[1] its start; 0 for no rows; -1 with message 18995 when
//   the list needs more blocks than chain allows). rowCount above the rows
//   passed or above 1000 raises 9.
// mode 3 builds the rows of the position's base position and of its own
//   texts, checking the numbering of its own gaps (messages 19020, 19025,
//   19030, or args.fehler); more than 1000 rows raise 9.
// mode 4 fills args.text in: the values of the base position's gaps as a
//   head, then the text with every marker replaced by its value or a
//   placeholder.
// positionNumber: the owner key (3: shown in messages). pltKanal and
// pltLetzterBlock: the caller's open .PLT.
void SetTexte2SS(int16_t mode, const std::string& positionNumber, int16_t pltKanal, int32_t& pltLetzterBlock,
                 LueckenZeilen& rows, std::vector<int32_t>& chain, int16_t& rowCount, LueckenArgs& args);

} // namespace lv
