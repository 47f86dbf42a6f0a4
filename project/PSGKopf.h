// PSGKopf: the header records 1 to 20 of a plan file <project>.PSG (256
// bytes each; positions below are 1-based within the record, as the
// record-file engine's field routines count them). Positions begin at
// record 21.
//
//   record position width type meaning
//   1      1        64    -    DBKopfSatz (last record, first record 21,
//                                format version, record length 256,
//                                creation day, creator)
//   2      1        4     i32  SG-Vorlagepfad: chain start (.PSF) of the
//                                path of the plan's template project
//   2      6        4     i32  text anchor (format version 300)
//   2      10/53/96 43    text client lines 1 to 3
//   2      139/182  43    text project designation lines 1 and 2
//   2      225      4     i32  plan start day (0 = not set)
//   2      229      4     i32  plan end day (0 = not set)
//   2      233      4     i32  chain start of the chart's links
//   2      238      4     i32  chain start of the change log (kind "C")
//   2      242      4     i32  chain start of the task captions
//   2      246      4     i32  chain start of the sub-tasks
//   3      1/44     43    text planning-coordinator lines 1 and 2
//   3      87       20    text plan number
//   3      107      4     i32  text anchor (format version 300)
//   3      111      4     i32  chain start of the linked bill-of-quantities
//                                file's path (kind " ", no owner, 117/block)
//   3      115/119  4     i32  text anchors (format version 300)
//   3      123/138/153 15 text captions of the three free columns
//   3      168      4     i32  text anchor (format version 300)
//   4      1/44     43    text client lines 4 and 5
//   4      87/130/173 43  text planning-coordinator lines 3 to 5
//   4      216      4     i32  chain start of the client's picture path
//   4      220      4     i32  chain start of the planning coordinator's picture path
//   5      1..173   43    text site-coordinator lines 1 to 5 (1, 44, 87, 130, 173)
//   5      216      4     i32  chain start of the site coordinator's picture path
//   6      1/44     43    text plan title lines 1 and 2
//   6      87/130   43    text hint lines 1 and 2
//   6      173      4     i32  plan date (day number)
//   6      177      4     i32  chain start of the plan graphic's path
//
// Integers are little-endian, texts ANSI, blank-padded. Path chains in the
// block file use kind letter " ", an empty owner key and 117 bytes a block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace project {

inline constexpr int16_t PSGKopfSatzLaenge = 256;
inline constexpr int32_t PSGKopfSaetze = 20;         // header records 1..20
inline constexpr int32_t PSGErsterSatz = 21;         // first position
inline constexpr int64_t PSGMindestGroesse = 5120;   // header records only
inline constexpr int16_t PSGVersionNeu = 301;        // format of new plans

// One header field: record, 1-based position, width.
struct PSGKopfFeld {
    int32_t satz;
    int32_t pos;
    int16_t breite;
};

namespace PSGKopf {
inline constexpr PSGKopfFeld SGVorlagepfad{2, 1, 4};
inline constexpr PSGKopfFeld TextAnker2_6{2, 6, 4};
inline constexpr PSGKopfFeld BauherrZ1{2, 10, 43};
inline constexpr PSGKopfFeld BauherrZ2{2, 53, 43};
inline constexpr PSGKopfFeld BauherrZ3{2, 96, 43};
inline constexpr PSGKopfFeld ProjektbezeichnungZ1{2, 139, 43};
inline constexpr PSGKopfFeld ProjektbezeichnungZ2{2, 182, 43};
inline constexpr PSGKopfFeld PlanBeginn{2, 225, 4};
inline constexpr PSGKopfFeld PlanEnde{2, 229, 4};
inline constexpr PSGKopfFeld LinksStart{2, 233, 4};
inline constexpr PSGKopfFeld AendProtStart{2, 238, 4};
inline constexpr PSGKopfFeld BeschriftungStart{2, 242, 4};
inline constexpr PSGKopfFeld SubTaskStart{2, 246, 4};
inline constexpr PSGKopfFeld PlanungskoordZ1{3, 1, 43};
inline constexpr PSGKopfFeld PlanungskoordZ2{3, 44, 43};
inline constexpr PSGKopfFeld Plannummer{3, 87, 20};
inline constexpr PSGKopfFeld TextAnker3_107{3, 107, 4};
inline constexpr PSGKopfFeld LVDateiStart{3, 111, 4};
inline constexpr PSGKopfFeld TextAnker3_115{3, 115, 4};
inline constexpr PSGKopfFeld TextAnker3_119{3, 119, 4};
inline constexpr PSGKopfFeld FreieSpalte1{3, 123, 15};
inline constexpr PSGKopfFeld FreieSpalte2{3, 138, 15};
inline constexpr PSGKopfFeld FreieSpalte3{3, 153, 15};
inline constexpr PSGKopfFeld TextAnker3_168{3, 168, 4};
inline constexpr PSGKopfFeld BauherrZ4{4, 1, 43};
inline constexpr PSGKopfFeld BauherrZ5{4, 44, 43};
inline constexpr PSGKopfFeld PlanungskoordZ3{4, 87, 43};
inline constexpr PSGKopfFeld PlanungskoordZ4{4, 130, 43};
inline constexpr PSGKopfFeld PlanungskoordZ5{4, 173, 43};
inline constexpr PSGKopfFeld BauherrBildStart{4, 216, 4};
inline constexpr PSGKopfFeld PlanungskoordBildStart{4, 220, 4};
inline constexpr PSGKopfFeld BaustellenkoordZ1{5, 1, 43};
inline constexpr PSGKopfFeld BaustellenkoordZ2{5, 44, 43};
inline constexpr PSGKopfFeld BaustellenkoordZ3{5, 87, 43};
inline constexpr PSGKopfFeld BaustellenkoordZ4{5, 130, 43};
inline constexpr PSGKopfFeld BaustellenkoordZ5{5, 173, 43};
inline constexpr PSGKopfFeld BaustellenkoordBildStart{5, 216, 4};
inline constexpr PSGKopfFeld PlantitelZ1{6, 1, 43};
inline constexpr PSGKopfFeld PlantitelZ2{6, 44, 43};
inline constexpr PSGKopfFeld HinweisZ1{6, 87, 43};
inline constexpr PSGKopfFeld HinweisZ2{6, 130, 43};
inline constexpr PSGKopfFeld PlanDatum{6, 173, 4};
inline constexpr PSGKopfFeld PlangrafikStart{6, 177, 4};
} // namespace PSGKopf

// Path chains of the header in the block file: 117 bytes a block, kind " ".
inline constexpr int16_t PSGKopfPfadBlockLaenge = 117;

// Reads a 4-byte header field through the plan channel; 0 for channel 0.
int32_t PSGKopf_GetLong(int16_t psgKanal, const PSGKopfFeld& feld);
// Writes a 4-byte header field; false when the engine did not write it.
bool PSGKopf_SetLong(int16_t psgKanal, const PSGKopfFeld& feld, int32_t wert);
// Reads a text field, trailing blanks and NULs removed (a never written
// field is NUL bytes); "" for channel 0.
std::string PSGKopf_GetText(int16_t psgKanal, const PSGKopfFeld& feld);
// Writes a text field, blank-padded or cut to its width.
bool PSGKopf_SetText(int16_t psgKanal, const PSGKopfFeld& feld, const std::string& text);

// One header record read at once, for a caller that wants several of its
// fields: Long and Text give what PSGKopf_GetLong and PSGKopf_GetText give
// for a field of that record (a field of another record raises 5), with one
// read of the file instead of one a field. It holds the record as read:
// for a stretch of reading in which nothing writes the header.
class PSGKopfSatz {
public:
    PSGKopfSatz(int16_t psgKanal, int32_t satz);
    int32_t Long(const PSGKopfFeld& feld) const;
    std::string Text(const PSGKopfFeld& feld) const;

private:
    std::string_view feld(const PSGKopfFeld& f, std::size_t breite) const;
    int32_t satz_;
    std::string bytes_;  // the record's bytes; none for channel 0
};

// The header written into a plan made from a template: record 1 gets format
// version 301, today's day number and the creator user (6 characters); the
// last record, first record and record length stay. Record 2 positions 225
// and 229 become 0. False when the file could not be opened (nothing is
// written then).
bool PSGKopf_NeuesProjekt(const std::string& psgDatei, const std::string& benutzer);

} // namespace project
