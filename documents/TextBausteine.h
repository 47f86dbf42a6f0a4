// The text-block library of the address folder: Textbausteine.TBV holds one
// TBVSatz per text block, Textbausteine.TBF the blocks' texts (RTF) as
// chains of kind "T" owned by the record's key. The library has no writer
// in the system; the text-document client and the RTF text editor read it
// through TextbausteinLesen.
//
// TBVSatz, 228 bytes, ANSI:
//   offset  width  content
//   0       10     key of the text block (owner key of its chain)
//   104     4      i32 little-endian: first block of the text in the .TBF
//   the rest is not read here
//
// The chooser of a text block (ShowTextBausteinAuswahl) has no window in
// the system: it is a hook that answers "cancelled" until one is set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace documents {

inline constexpr std::int16_t TBVSatzLaenge = 228;

struct TBVSatz {
    std::string Key;               // 10 characters, not trimmed
    std::int32_t TextStart = 0;    // first block of the text chain
};

// Record satzNr of the .TBV behind channel. A record shorter than 228
// bytes (past the file's end) reads as NUL bytes.
TBVSatz TBVSatzLesen(std::int16_t channel, std::int32_t satzNr);

// The text of text block satzNr: both files are opened read-only (.TBV 102,
// .TBF 202) and closed on every path. Empty when the chain start is 1 or
// below; a missing library (either file absent) gives an empty text and
// creates nothing. Chain damage shows the engine's message and gives the
// text read until then.
std::string TextbausteinLesen(std::int32_t satzNr);

// The chooser: (text-block number, filter, top-most, foreign owner) ->
// confirmed, with the record number. Confirmed with a number below 1 counts
// as cancelled. The foreign owner is the native id of another process's
// window the chooser is shown for (Form::setForeignOwner), 0 for none.
using TextBausteinAuswahl = std::function<bool(const std::string& tbNr, const std::string& filter, bool topMost,
                                               std::uint32_t foreignOwner, std::int32_t& saNr)>;
void setShowTextBausteinAuswahl(TextBausteinAuswahl chooser);
// Runs the chooser; False (and saNr 0) when none is set or it cancelled.
bool ShowTextBausteinAuswahl(const std::string& tbNr, const std::string& filter, bool& ok, std::int32_t& saNr,
                             bool topMost, std::uint32_t foreignOwner = 0);

} // namespace documents
