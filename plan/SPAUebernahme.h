// Takeover of a whole later-works documentation: the documentation of
// another project (its .PSA and the texts in its .PSF) replaces that of the
// current project, which ends up with independent copies of every text.
//
// Kept true: the project's own files change only when the new documentation
// is complete. The new .PSA (a copy of the source's) and the new .PSF (a copy
// of the project's own, with the source texts appended) are built beside the
// old files under temporary names and then renamed over them, .PSF first:
// a copy that fails, or a process that dies, leaves the old documentation
// (the new .PSF alone only adds unreferenced blocks). The copied template
// reference (record 2, bytes 0 to 3) is cleared, as it names a block of the
// source's .PSF.
#pragma once

#include <cstdint>
#include <string>

namespace plan {

// The files of the later-works table: channel, last record and was-open
// flag of <project>.PSA and <project>.PSF.
struct SpArDateien {
    int16_t PSAKan = 0;
    int32_t PSAInd = 0;
    bool PSAWarOffen = false;
    int16_t PSFKan = 0;
    int32_t PSFInd = 0;
    bool PSFWarOffen = false;
};

enum class SpArUebernahmeErgebnis {
    Uebernommen,     // the documentation was replaced
    EigeneDatei,     // the chosen file is the project's own .PSA: refused, nothing changed
    QuelleFehlt,     // the source .PSA does not exist: refused, nothing changed
    Fehlgeschlagen,  // a copy or an open failed (the engine's dialog said so): nothing changed
};

// The source base of a chosen file: its folder and its name up to the first
// "." ("/p/A.B.PSA" gives "/p/A").
std::string SpArQuellBasis(const std::string& gewaehlteDatei);

// Replaces the documentation of aktProjekt (base path without extension)
// by that of the chosen .PSA. Closes the files in dateien and opens them
// again (access 100 and 200) in every case, so the caller's channels are
// valid afterwards. Records get today's change day. The refusals show a
// message box ("Achtung", exclamation) naming the file.
SpArUebernahmeErgebnis SpArProjektUebernehmen(const std::string& gewaehlteDatei, const std::string& aktProjekt,
                                              SpArDateien& dateien);

} // namespace plan
