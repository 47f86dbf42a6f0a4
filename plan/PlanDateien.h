// The files beside the plan that the plan editor keeps on its own:
//
// Drawing-objects file <project>.PSGZ: the chart's DrawingObjectsBuffer as
// the chart hands it out (n bytes, "V001" first) followed by one 0 byte;
// n + 1 bytes in all, no header. There is no file while the chart has no
// drawing objects. A save writes the new content beside the old file and
// renames it over, so that a failed save leaves the last good file.
//
// Plan start and end days: record 2 of <project>.PSG, positions 225 and
// 229 (i32 day numbers, 0 = not set).
#pragma once

#include "platform/base/KeptBuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace plantrel {
class Model;
}

namespace plan {

// mode 1: file -> chart (a missing or empty file changes nothing; a buffer
// the chart refuses is ignored); mode 2: chart -> file. Other modes do
// nothing. File errors reach the caller.
void DrawingObjectsGetPut(int16_t mode, const std::string& psgzDatei, plantrel::Model& bzp);

// Calls f(record number, bytes) for the records von..bis of length laenge
// of channel kan in order, read a block at a time, until f answers false;
// false then. Records past the file's end read as zero bytes with
// auffuellen, else they raise error 5.
bool SaetzeInBloecken(int16_t kan, int32_t von, int32_t bis, int16_t laenge,
                      const std::function<bool(int32_t, std::span<char>)>& f, bool auffuellen = false);

// The records von..bis of channel kan for walks one after another (a check,
// then the fill): where they take at most kGehaltenBis bytes they are read
// once, at the first walk, and every walk goes over those bytes (with what
// an earlier walk changed in them); a larger range is read block by block
// at every walk, as SaetzeInBloecken reads it (records past the file's end
// come as it gives them). A range held inside another's walk has a buffer
// of its own.
class SatzBereich {
public:
    static constexpr std::size_t kGehaltenBis = std::size_t(1) << 20;
    SatzBereich(int16_t kan, int32_t von, int32_t bis, int16_t laenge);
    // As SaetzeInBloecken: f(record number, bytes) in order until it answers
    // false; false then.
    bool fuerJeden(const std::function<bool(int32_t, std::span<char>)>& f);

private:
    int16_t kan_;
    int32_t von_, bis_;
    int16_t laenge_;
    bool gelesen_ = false;
    base::KeptBuffer<std::string, struct SatzBereichPuffer> puffer_;
};

// The plan's range of days: the header's days when both are set and the
// end does not precede the start; otherwise the earliest start and the
// latest end (start + duration, rounded) of the dated positions 21..psgInd
// that are not of kind 3. Without dated positions: today and today + 365.
void InitPlanBeginnEnde(int16_t psgKan, int32_t psgInd, int32_t& planBeginn, int32_t& planEnde);

} // namespace plan
