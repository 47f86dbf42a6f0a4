// The whole-project copy: the positions of a template plan replace those of
// the open plan. The new plan file is the template's, with these header
// fields of the open plan's own kept or cleared:
//   record 2, 225 and 229 (plan start and end day): the open plan's;
//   record 2, 1, 6, 233, 238, 242, 246; record 3, 107, 111, 115, 119, 168;
//   record 4, 216, 220; record 5, 216; record 6, 177: 0 (anchors of the
//   template's block file), then 233 anchors the copied links chain.
// Every position's five texts and the links chain are copied from the
// template's block file to the end of the plan's own (which keeps its other
// chains); the template's drawing objects replace the plan's when it has
// them.
//
// Kept true: the plan changes only when the new plan is complete. The new
// plan file and block file are built beside the old ones under temporary
// names, then renamed over them (block file first: with the old plan file
// it only holds unreferenced blocks). A refusal or a failed copy leaves the
// plan's files byte for byte as they were.
#pragma once

#include <cstdint>
#include <string>

namespace plan {

// Chains of a position's texts and the links chain are copied with at most
// this many blocks each (as many as the plan window's links array holds).
inline constexpr int32_t kVorlageMaxBloecke = 10000;

enum class VorlageKopieErgebnis {
    Kopiert,         // the positions were replaced
    Abgelehnt,       // the open plan itself or no plan: a message, nothing changed
    Fehlgeschlagen,  // a copy or an open failed (reported): nothing changed
};

// The open plan's files; the copy closes and reopens them (plan file with
// psgZugriff, block file with access 200) only once the new files are in
// place.
struct OffenerPlan {
    int16_t& PSGKan;
    int32_t& PSGInd;
    bool& psgWarOffen;
    int16_t& PSFKan;
    int32_t& PSFInd;
    bool& psfWarOffen;
    int16_t psgZugriff;
};

// Copies the plan of gewaehlteDatei (a template's .PSG; its base path is
// its folder and name up to the first ".") into aktProjekt. vorlageHatPSGZ
// tells whether drawing objects came with it.
VorlageKopieErgebnis PlanVorlageUebernehmen(const std::string& gewaehlteDatei, const std::string& aktProjekt,
                                            OffenerPlan plan, bool& vorlageHatPSGZ);

} // namespace plan
