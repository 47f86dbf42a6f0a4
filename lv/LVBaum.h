// The tree of an LV: one level of group headings and positions per call,
// placeholder children for nodes not yet opened, the path down to a target
// record, and the nearest ancestor of a record by its position number. The
// hierarchy is not stored: a record descends from every earlier record
// whose trimmed OZ is a prefix of its own.
//
// Node keys (record numbers with a leading sign place, a blank):
//   "SA" + PosArt (2) + " " + record   a record, text "<OZ> <Kurztext>",
//                                      value "Image" "LV" (or the diagram
//                                      images "mitDiagr" / "ohneDiagr")
//   "nix" + " " + record               the empty placeholder child
//   "PROJ"                             the explorer's root (its own)
//
// Messages: a broken order, a heading above the top level or a level
// without nodes shows 13925 " " OZ " " 13930 "!" (title 780, exclamation);
// a key already in the tree shows 13935 with the OZ as field, removes that
// node and ends the fill. Record numbers are 32-bit throughout.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace comctl {
class TreeView;
}

namespace lv {

// The key of record n with kind posArt, and the placeholder key below it.
std::string LVBaumSchluessel(const std::string& posArt, int32_t n);
std::string LVBaumPlatzhalter(int32_t n);
// The record number in a node key from character 5 on (0 when none).
int32_t LVBaumSatzNr(const std::string& key);

// Adds one level to tv from the .PLV behind channel (last record lastRecord,
// project base for the exact position lookup): parentIndex 0 the top level
// below node 1, else the children of that node. With target, the path to
// that record is opened at once. diagChannel (optional) chooses the images
// by the diagram records. stop() true ends the fill at its next record.
// Errors of the files other than a duplicate key reach the caller.
void LVBaumFuellen(comctl::TreeView& tv, int16_t channel, int32_t lastRecord, const std::string& base,
                   int32_t parentIndex, int32_t target = 0, int16_t diagChannel = 0,
                   const std::function<bool()>& stop = {});

// The OZ (14 characters) of the nearest record before satzNr (0 means 41),
// down to 41, whose trimmed OZ is a prefix of satzNr's OZ; gefunden becomes
// its record number. "" and gefunden unchanged when there is none.
// satzNr2 (0 means 41) is only normalised.
std::string LVPosVorherSuchen(int32_t& satzNr, int32_t& satzNr2, int32_t& gefunden, int16_t channel);

// Asks (message 6680, title 780, Yes/No with question icon); on Yes sorts
// the position records of <base>.PLV (41 to the last) by their OZ,
// ascending and untrimmed, writes the sorted flag -1 into header record 2
// at offset 287 and sets sortiert True. No leaves file and flag unchanged.
void LVSortieren(const std::string& base, bool& sortiert);

} // namespace lv
