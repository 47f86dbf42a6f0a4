// ADRLiefBeuProj: the supplier-evaluation table of a project, up to 50 rows
// of the evaluation record (LiefBeuSatz.h) with a text each, kept in the
// project's bill-of-quantities files:
//   <AktProjekt>.PLV  record 6, 1-based position 123, i32: first block of the
//                     table chain (0 = no table)
//   <AktProjekt>.PLT  block file, 117 data bytes per block, no owner key:
//                     the table as chain "l", three blocks per row, and each
//                     row's text as a chain " " (at most 999 blocks)
// Row i in blocks 3i-2 (A), 3i-1 (B), 3i (C); 1-based positions:
//   A  1-10 AdrMatch | 11-53 Baust | 54-68 Gew | 69-98 SubBL | 99-117 NUL
//   B  1-30 SubPol | 31-60 EigBL | 61-90 EigOBL | 91-96 eUser |
//      97-100 i32 Edat | 101-106 uUser | 107-110 i32 uDat | 111-117 NUL
//   C  1-6 blanks | 7-10 NUL | 11-30 10 x i16 Note | 31-32 i16 GesNote |
//      33-36 i32 TextStart | 37-100 NUL | 101-106 LstEdtUser |
//      107-110 i32 LstEdtDat | 111-117 NUL
// Texts ANSI, blank-padded; integers little-endian; marks times 100.
//
// Order of use: OpenLiefBeuProj, GetLiefBeuProj, properties,
// PutLiefBeuProj, CloseLiefBeuProj. A row index outside 1..50 or a
// criterion outside 1..10 raises 9 and changes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace address {

class ADRLiefBeuProj {
public:
    ADRLiefBeuProj();
    void OpenLiefBeuProj();
    // Reads the table and the row texts; more than 50 rows raise 9.
    void GetLiefBeuProj();
    // Writes rows 1..AnzLiefBeuProj and their texts. Without a
    // GetLiefBeuProj before, or with more than 50 (or fewer than 0) rows, it
    // raises 9 before anything is written.
    void PutLiefBeuProj();
    void CloseLiefBeuProj();

    std::int16_t AnzLiefBeuProj() const noexcept { return anzahl_; }
    void setAnzLiefBeuProj(std::int16_t n) { anzahl_ = n; }
    // Texts: get without trailing blanks; let cut or padded to the field.
    std::string AdrMatch(std::int32_t i) const;
    void setAdrMatch(std::int32_t i, std::string_view v);
    std::string Baust(std::int32_t i) const;
    void setBaust(std::int32_t i, std::string_view v);
    std::string Gew(std::int32_t i) const;
    void setGew(std::int32_t i, std::string_view v);
    std::string SubBL(std::int32_t i) const;
    void setSubBL(std::int32_t i, std::string_view v);
    std::string SubPol(std::int32_t i) const;
    void setSubPol(std::int32_t i, std::string_view v);
    std::string EigBL(std::int32_t i) const;
    void setEigBL(std::int32_t i, std::string_view v);
    std::string EigOBL(std::int32_t i) const;
    void setEigOBL(std::int32_t i, std::string_view v);
    std::string eUser(std::int32_t i) const;
    void setEUser(std::int32_t i, std::string_view v);
    std::string uUser(std::int32_t i) const;
    void setUUser(std::int32_t i, std::string_view v);
    std::string LstEdtUser(std::int32_t i) const;
    void setLstEdtUser(std::int32_t i, std::string_view v);
    // Dates as "dd.mm.yyyy" (empty for day 0).
    std::string Edat(std::int32_t i) const;
    void setEdat(std::int32_t i, std::string_view datum);
    std::string uDat(std::int32_t i) const;
    void setUDat(std::int32_t i, std::string_view datum);
    std::string LstEdtDat(std::int32_t i) const;
    void setLstEdtDat(std::int32_t i, std::string_view datum);
    // Marks: stored / 100; let stores value x 100 rounded half to even.
    float Note(std::int32_t i, std::int32_t j) const;
    void setNote(std::int32_t i, std::int32_t j, float v);
    float GesNote(std::int32_t i) const;
    void setGesNote(std::int32_t i, float v);
    std::string LiefBeurtText(std::int32_t i) const;
    void setLiefBeurtText(std::int32_t i, std::string v);

private:
    std::string& zeile(std::int32_t i);
    const std::string& zeile(std::int32_t i) const;

    std::string plv_, plt_;
    std::int16_t plvKan_ = 0, pltKan_ = 0;
    std::int32_t plvInd_ = 0, pltInd_ = 0;
    bool plvKanWasOpen_ = false, pltKanWasOpen_ = false;
    std::int16_t anzahl_ = 0;
    std::vector<std::string> zeilen_;  // rows 1..50 as LiefBeuSatz images (ANSI)
    std::vector<std::string> texte_;   // rows 1..50, UTF-8
    // Block lists of the table chain and of each row's text, from the last
    // read; empty until GetLiefBeuProj.
    std::optional<std::vector<std::int32_t>> tabelle_;
    std::vector<std::vector<std::int32_t>> textBlöcke_;
};

} // namespace address
