// The wizard's selection, marks and file actions (see ADRAuswahl.h).
#include "address/ADRAuswahl.h"

#include "address/ADRV3Cls.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/files/FileSystem.h"
#include "platform/grid/Spread.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace address {

namespace {

// The control file's columns 1..28: header text, width, maximum length
// (0: the column keeps the grid's default cell).
struct SteuerSpalte {
    // Written to row 0 of the control file grid.
    const char* kopf;
    double breite;
    std::int32_t maxLen;
};
// Entry 0 is column 1, so Name1 at index 4 is column 5. SteuerdateiErstellen writes its cells by
// these column numbers; a change of order here has to be made there too.
constexpr SteuerSpalte SteuerSpalten[28] = {
    {"Matchcode", 12, 10},     {"Ku.Nr.", 10, 10},          {"UID-Nr", 12, 12},         {"Anrede", 20, 30},
    {"Name1", 20, 40},         {"Name2", 20, 40},           {"Name3", 20, 40},          {"PLZ", 7, 7},
    {"Ort", 15, 40},           {"Straße", 15, 40},          {"Postfach", 15, 20},       {"Telefon 1", 15, 40},
    {"Telefon 2", 15, 40},     {"Fax", 15, 40},             {"Ansp. Anrede", 15, 20},   {"Ansp. Vorname", 20, 30},
    {"Ansp. Nachname", 20, 30}, {"Ansp. Geschlecht", 2, 1}, {"Projekt", 15, 255},       {"Projekt Nr.", 15, 12},
    {"Gewerk", 15, 15},        {"Projektbez. 1", 15, 43},   {"Projektbez. 2", 15, 43},  {"Firma", 15, 0},
    {"", 15, 0},               {"User", 15, 6},             {"EMail", 15, 60},          {"Land", 3, 0},
};

std::string zelle(const grid::Spread& SS, std::int32_t c, std::int32_t r) { return SS.cellText(c, r); }

// Upper-cased and right-trimmed, as both sides of a text criterion.
std::string norm(std::string_view s) { return base::UCase(base::RTrim(s)); }

// Only the field is normalised here, so krit must already have gone through norm. An empty
// criterion lets every record pass; "MEI" finds "Obermeier".
bool enthalten(const std::string& krit, std::string_view feld)
{
    return krit.empty() || norm(feld).find(krit) != std::string::npos;
}

// A number criterion converted as the input fields hold it: blanks
// removed, no number gives 0.
std::int32_t zahl(const std::string& text, const char* typ)
{
    base::Variant v(text);
    return base::CLng(core::G_ValTyp(typ, v));
}

// Both bounds belong to the range.
struct Bereich {
    std::int32_t von = 0, bis = 0;
    bool passt(std::int32_t x) const { return x >= von && x <= bis; }
};

Bereich zahlBereich(const std::string& von, const std::string& bis, const char* typ, std::int32_t ohneGrenze)
{
    Bereich b{zahl(von, typ), zahl(bis, typ)};
    // An upper bound below 1 means no limit and must be replaced before the swap: 5 to blank gives
    // 5 to 9999 with that limit, where swapping first would give 0 to 5. Bounds of 20 and 10
    // become 10 to 20.
    if (b.bis < 1) b.bis = ohneGrenze;
    if (b.von > b.bis) std::swap(b.von, b.bis);
    return b;
}

// The postcode range: both bounds upper-cased and cut to 7 characters; a
// blank upper bound has no limit; swapped when the lower is greater.
struct PlzBereich {
    std::string von, bis;
    bool offen = false;  // no upper limit
    // Compares as text, not as numbers. With the bounds 8 and 9, "80331" passes, while "90402"
    // fails because it sorts after "9". A record without a postcode passes only if the lower bound
    // is blank too.
    bool passt(const std::string& plz) const
    {
        const std::string p = base::UCase(plz);
        if (base::StrComp(p, von) < 0) return false;
        return offen || base::StrComp(p, bis) <= 0;
    }
};

PlzBereich plzBereich(const std::string& von, const std::string& bis)
{
    PlzBereich b;
    b.von = base::RTrim(base::Left(base::UCase(von), 7));
    b.bis = base::RTrim(base::Left(base::UCase(bis), 7));
    // Decided before the swap, since a blank upper bound would sort first and trade places with
    // the lower one.
    b.offen = base::Trim(b.bis).empty();
    if (!b.offen && base::StrComp(b.von, b.bis) > 0) std::swap(b.von, b.bis);
    return b;
}

// Persons count from 1, and the caller has run GetAnspPers for this record before.
std::string ansprechName(ADRV3Cls& adr, std::int32_t i)
{
    return base::Trim(adr.apAnr(i) + " " + adr.apNam1(i) + " " + adr.apNam2(i));
}

// Action 1 starts a progress display with its range and text, 2 moves it to w1, and 3 ends it.
void fortschritt(std::int16_t aktion, std::int32_t w1, std::int32_t w2, const std::string& text)
{
    core::StatusBar_Handler(aktion, w1, w2, text);
}

} // namespace

// Fixes the column numbers the rest of the code reads and writes: 1 mark, 2 match code, 3 to 5
// name, postcode and town, 6 the person's name, 7 the person's number, 8 the record number.
// Columns 6 to 8 are hidden here.
void AuswahlGridEinrichten(grid::Spread& SS)
{
    auto& s = lang::Sprache();
    SS.setOperationMode(grid::OpModeExtended);
    SS.setMaxCols(8);
    SS.setMaxRows(0);
    // Index 0 is the row header column, which gets a width but no heading.
    const double breiten[9] = {5, 3, 11, 20, 8, 15, 20, 6, 6};
    const std::string köpfe[9] = {"", "M", s.ResS(5115), s.ResS(1005), s.ResS(14950), s.ResS(5855), "Ansprechpersonen",
                                  "AnSpNr", "SaNr"};
    for (std::int32_t c = 0; c <= 8; ++c) {
        SS.setColWidth(c, breiten[c]);
        if (c > 0) SS.SetText(c, 0, base::Variant(köpfe[c]));
    }
    SS.setRowHeight(0, SS.RowHeight(0) * 1.2);
    // The mark is a locked check box: the wizard toggles it, not the grid.
    SS.setCol(1);
    // Row -1 addresses the whole column, so the settings also hold for rows added later; the grid
    // has none yet.
    SS.setRow(-1);
    SS.setCellType(grid::CellTypeCheckBox);
    SS.setTypeHAlign(grid::HAlignCenter);
    SS.setLock(true);
    for (std::int32_t c : {7, 8}) {
        SS.setCol(c);
        SS.setCellType(grid::CellTypeInteger);
        SS.setColHidden(true);
    }
    SS.setCol(6);
    SS.setColHidden(true);
    // The first header click sorts ascending.
    SS.setSortKeyOrder(1, grid::SortKeyOrderNone);
    SS.setCol(1);
    SS.setRow(1);
}

// Lays out the grid that SteuerdateiErstellen fills and saves, one column for each entry of
// SteuerSpalten.
void SteuerGridEinrichten(grid::Spread& SSSaveSB)
{
    SSSaveSB.setOperationMode(grid::OpModeReadOnly);
    SSSaveSB.setMaxCols(28);
    SSSaveSB.setMaxRows(0);
    SSSaveSB.setColWidth(0, 5);
    SSSaveSB.setRow(-1);
    for (std::int32_t c = 1; c <= 28; ++c) {
        const SteuerSpalte& sp = SteuerSpalten[c - 1];
        SSSaveSB.setColWidth(c, sp.breite);
        SSSaveSB.SetText(c, 0, base::Variant(std::string(sp.kopf)));
        // The reserved columns 24 and 25 and column 28 keep the default cell.
        if (sp.maxLen > 0 && c != 24 && c != 25) {
            SSSaveSB.setCol(c);
            SSSaveSB.setCellType(grid::CellTypeEdit);
            SSSaveSB.setTypeMaxEditLen(sp.maxLen);
        }
    }
    SSSaveSB.setCol(1);
    SSSaveSB.setRow(1);
}

// The criterion comes normalised. First and last name are joined without a blank, so "AMEI" finds
// Anna Meier. One matching person is enough.
bool AnsprechpersonPasst(ADRV3Cls& adr, const std::string& krit)
{
    if (krit.empty()) return false;
    std::int16_t n = 0;
    adr.GetAnspPers(n);
    for (std::int32_t i = 1; i <= n; ++i)
        if ((norm(adr.apNam1(i)) + norm(adr.apNam2(i))).find(krit) != std::string::npos) return true;
    return false;
}

// The criterion is a comma-separated list, and one term that fits one of the address's codes is
// enough. "A1, B*" accepts the code A1 and any code starting with B. Only the codes are normalised
// here, so krit must come in upper case.
bool BranchePasst(ADRV3Cls& adr, const std::string& krit)
{
    std::vector<std::string> begriffe;
    std::size_t at = 0;
    // At most 51 terms are taken; the rest of the criterion is not looked at.
    while (begriffe.size() < 51) {
        const std::size_t komma = krit.find(',', at);
        begriffe.push_back(base::Trim(krit.substr(at, komma == std::string::npos ? std::string::npos : komma - at)));
        if (komma == std::string::npos) break;
        at = komma + 1;
    }
    bool geladen = false;
    Tabelle<2> bra(61);
    std::int16_t anzahl = 0;
    for (const std::string& b : begriffe) {
        // Blank terms, as from a doubled or trailing comma, match nothing; a criterion of commas
        // alone gives false.
        if (b.empty()) continue;
        // The codes are read once, at the first term that needs them.
        if (!geladen) {
            adr.GetAdrBra(bra, anzahl);
            geladen = true;
        }
        if (anzahl <= 0) return false;
        // A term with a wildcard is compared as a pattern; any other must equal the whole code, so
        // "A1" does not find "A12".
        const bool muster = b.find_first_of("*?") != std::string::npos;
        for (std::size_t i = 1; i < bra.size(); ++i) {
            const std::string code = norm(bra[i][1]);
            if (code.empty()) continue;
            if (muster ? base::Like(code, b) : code == b) return true;
        }
    }
    return false;
}

// True when one person has the value in this table. wert is the value as the record holds it, so
// the caller has already added the 1.
bool AnspZuordnungPasst(ADRV3Cls& adr, std::int16_t tabelle, std::int16_t wert)
{
    std::int16_t n = 0;
    adr.GetAnspPers(n);
    for (std::int32_t i = 1; i <= n; ++i)
        if (adr.apZuo(i, tabelle) == wert) return true;
    return false;
}

// Prepares the criteria once, then walks the addresses and drops each at the first criterion it
// fails. Those left are appended to the grid as marked rows. For the control file an address can
// take several rows, one for each listed person.
void AuswahlFuellen(ADRV3Cls& adr, const AuswahlKriterien& k, std::int16_t aktion, grid::Spread& SS)
{
    auto& s = lang::Sprache();
    SS.setMaxRows(0);
    // At least one person can be listed for each address, even if the setting is 0 or negative.
    const std::int16_t maxAnsp = std::clamp<std::int16_t>(k.maxAnsp, 1, 100);

    // The record range of the match-code fields as the file holds it now,
    // for the progress and the grid's first size only: the walk below
    // finds its bounds again as it begins.
    std::string von = k.Im[0], bis = k.Im[1];
    std::int32_t erster = std::max<std::int32_t>(adr.AdrSatzNrvonMatchUngefähr(von), ADRV3Cls::FirstSatz());
    std::int32_t letzter = base::Trim(k.Im[1]).empty() ? adr.Ind() : adr.AdrSatzNrvonMatchUngefähr(bis);
    // Match codes entered in reverse order still give a rising range.
    if (letzter < erster) std::swap(erster, letzter);
    letzter = std::min(letzter, adr.Ind());
    erster = std::max<std::int32_t>(erster, ADRV3Cls::FirstSatz());

    const PlzBereich plz = plzBereich(k.Im[4], k.Im[5]);
    const Bereich bon = zahlBereich(k.Im[11], k.Im[12], "I", 9999);
    const Bereich fgr = zahlBereich(k.Im[13], k.Im[14], "L", 999999999);
    const Bereich qken = zahlBereich(k.Im[15], k.Im[16], "I", 9999);
    const std::string name = norm(k.Im[2]), ansp = norm(k.Im[3]), ort = norm(k.Im[6]), tel = norm(k.Im[7]),
                      branche = norm(k.Im[8]), kuka = norm(k.Im[9]), rematch = norm(k.Im[10]), land = norm(k.Im[17]);
    // A table number of 0 or less turns the filter off.
    const std::int16_t adrTab = std::max<std::int16_t>(k.zuoAdrTabelle, 0);
    // The criterion counts from 0 and the record from 1: a chosen 2 is compared with a stored 3.
    // The same holds for the person value below.
    const std::int16_t adrWert = std::int16_t(k.zuoAdrWert + 1);
    const std::int16_t perTab = std::max<std::int16_t>(k.zuoPerTabelle, 0);
    const std::int16_t perWert = std::int16_t(k.zuoPerWert + 1);
    const bool mitPersonen = aktion == AktionSteuerdatei;

    SS.setReDraw(false);
    // Rows are reserved ahead and only cut to the number used at the end, which saves resizing the
    // grid for each address.
    std::int32_t kapazität = std::max<std::int32_t>(letzter, 0);
    SS.setMaxRows(kapazität);
    std::int32_t zeilen = 0;
    // Gives the next free row and marks it, so every address found starts out selected. If 250
    // rows are reserved, the 251st raises that to 350.
    auto neueZeile = [&]() {
        if (zeilen >= kapazität) {
            kapazität += 100;
            SS.setMaxRows(kapazität);
        }
        ++zeilen;
        SS.setCellText(1, zeilen, "-1");
        return zeilen;
    };
    fortschritt(1, erster, letzter, s.ResS(31290));
    // In match-code order, each address once while other workstations
    // insert or delete, those added since the count above included: the
    // walk finds its bounds by their match codes under the store lock.
    ADRV3Cls::Lauf lauf(adr, k.Im[0], k.Im[1]);
    // There is no upper count, as addresses may be added meanwhile; the loop ends when Weiter
    // finds no further one.
    for (std::int32_t gelesen = 1;; ++gelesen) {
        if (gelesen % 10 == 0) {
            lauf.Aussetzen();  // the status bar lets events run
            fortschritt(2, lauf.SatzNr() + 1, 0, "");
        }
        if (!lauf.Weiter()) break;
        const std::int32_t satzNr = lauf.SatzNr();
        if (!plz.passt(adr.PLZ())) continue;
        if (!enthalten(land, adr.LndKen())) continue;
        if (!enthalten(name, adr.Nam1())) continue;
        if (!enthalten(ort, adr.Ort())) continue;
        // A hit in either of the two phone numbers is enough.
        if (!tel.empty() && !enthalten(tel, adr.Tel1()) && !enthalten(tel, adr.Tel2())) continue;
        // This test and the next one load further data of the address, so they run only with a
        // criterion set and after the tests above have passed.
        if (!ansp.empty() && !AnsprechpersonPasst(adr, ansp)) continue;
        if (!branche.empty() && !BranchePasst(adr, branche)) continue;
        if (!enthalten(kuka, adr.KuKa())) continue;
        if (!enthalten(rematch, adr.ReMatch())) continue;
        if (!bon.passt(adr.Bon())) continue;
        if (!fgr.passt(adr.FGr())) continue;
        if (!qken.passt(adr.QKen())) continue;
        if (adrTab > 0 && adr.Zuo(adrTab) != adrWert) continue;
        if (mitPersonen && perTab > 0 && !AnspZuordnungPasst(adr, perTab, perWert)) continue;

        // The row is created before the persons are looked at, so an address without any still
        // appears, with columns 6 and 7 left blank.
        const std::int32_t z = neueZeile();
        const std::string match = adr.Nr();
        const std::string satz = std::to_string(satzNr);
        SS.setCellText(2, z, match);
        SS.setCellText(3, z, adr.Nam1());
        SS.setCellText(4, z, adr.Kenn_PLZ());
        SS.setCellText(5, z, adr.Ort());
        SS.setCellText(8, z, satz);
        if (!mitPersonen) continue;
        std::int16_t n = 0;
        adr.GetAnspPers(n);
        std::int32_t gelistet = 0;
        // The limit counts the persons listed, not those looked at. With a limit of 2 and persons
        // 1, 3 and 4 fitting, 1 and 3 are listed. Column 7 keeps their number within the address,
        // which SteuerdateiErstellen needs to find them again.
        for (std::int32_t i = 1; i <= n && gelistet < maxAnsp; ++i) {
            if (perTab > 0 && adr.apZuo(i, perTab) != perWert) continue;
            // The first person shares the address's row; each further one gets its own. It repeats
            // the match code, because every row is later looked up by column 2 alone.
            const std::int32_t zeile = gelistet == 0 ? z : neueZeile();
            if (gelistet > 0) {
                SS.setCellText(2, zeile, match);
                SS.setCellText(8, zeile, satz);
            }
            SS.setCellText(6, zeile, ansprechName(adr, i));
            SS.setCellText(7, zeile, std::to_string(i));
            ++gelistet;
        }
    }
    fortschritt(3, 0, 0, "");
    // Removes the rows reserved but not used, before the grid is drawn again.
    SS.setMaxRows(zeilen);
    SS.setReDraw(true);
    SS.setCol(1);
    SS.setRow(1);
}

// Only a cell that reads as -1 counts as selected; a blank or other text does not.
bool ZeileGewaehlt(const grid::Spread& SS, std::int32_t row)
{
    double v = 0;
    return base::parseLocaleNumber(SS.cellText(1, row), v) && v == -1;
}

void MarkeUmschalten(grid::Spread& SS, std::int32_t row)
{
    // Row 0 holds the headings and has no mark to change.
    if (row < 1 || row > SS.MaxRows()) return;
    SS.setCellText(1, row, ZeileGewaehlt(SS, row) ? "0" : "-1");
}

void AlleDemarkieren(grid::Spread& SS)
{
    for (std::int32_t r = 1; r <= SS.MaxRows(); ++r) SS.setCellText(1, r, "0");
}

// The direction is kept in the grid's first sort key: none leads to ascending, ascending to
// descending, and descending back to ascending. It belongs to the key and not to the column, so a
// click on another column also reverses it.
void NachSpalteSortieren(grid::Spread& SS, std::int32_t col)
{
    const int bisher = SS.SortKeyOrder(1);
    const int neu = bisher == grid::SortKeyOrderAscending ? grid::SortKeyOrderDescending : grid::SortKeyOrderAscending;
    SS.setSortKey(1, col);
    SS.setSortKeyOrder(1, neu);
    // The bounds of -1 take in the whole grid. Complete rows move, so each mark stays with its
    // address.
    SS.Sort(-1, -1, -1, -1, grid::SortByRow, {col}, {neu});
    SS.setCol(1);
    SS.setRow(1);
}

// Reads each selected address anew from the store, fills one row of the second grid for it and
// saves that grid to pfad. An empty path is no error: nothing is written and the result is true.
// fehler has a text only if saving failed.
bool SteuerdateiErstellen(ADRV3Cls& adr, grid::Spread& SS, grid::Spread& SSSaveSB, const std::string& pfad,
                          std::string& fehler)
{
    fehler.clear();
    if (pfad.empty()) return true;
    auto& s = lang::Sprache();
    const std::int32_t n = SS.MaxRows();
    SSSaveSB.setMaxRows(n);
    fortschritt(1, 1, n, s.ResS(31295));
    std::int32_t j = 0;
    // i runs over the list and j counts the rows written, so skipped rows leave no gap. With rows
    // 1, 3 and 4 selected and the address of row 3 deleted, rows 1 and 4 become 1 and 2.
    for (std::int32_t i = 1; i <= n; ++i) {
        if (i % 10 == 0) fortschritt(2, i, 0, "");
        if (!ZeileGewaehlt(SS, i)) continue;
        // By its match code as the file holds it now; one no longer in the
        // store is left out without a message.
        if (adr.LeseADRvonMatch(zelle(SS, 2, i)) == 0) continue;
        double kv = 0;
        // A blank person cell gives 0, which means the address goes out without a person.
        const std::int32_t k = base::parseLocaleNumber(zelle(SS, 7, i), kv) ? std::int32_t(kv) : 0;
        ++j;
        // In the order of columns 1 to 14 of SteuerSpalten.
        const std::string werte[14] = {adr.Nr(),   adr.KdNr(), adr.UIDNr(), adr.Anr(),  adr.Nam1(),
                                       adr.Nam2(), adr.Nam3(), adr.PLZ(),   adr.Ort(),  adr.Str(),
                                       adr.pf(),   adr.Tel1(), adr.Tel2(),  adr.Fax()};
        for (std::int32_t c = 1; c <= 14; ++c) SSSaveSB.setCellText(c, j, werte[c - 1]);
        if (k > 0) {
            std::int16_t anz = 0;
            adr.GetAnspPers(anz);
            // The address may have fewer persons now than when the list was filled; columns 15 to
            // 18 are then not filled in.
            if (k <= anz) {
                SSSaveSB.setCellText(15, j, adr.apAnr(k));
                SSSaveSB.setCellText(16, j, adr.apNam1(k));
                SSSaveSB.setCellText(17, j, adr.apNam2(k));
                SSSaveSB.setCellText(18, j, adr.apSex(k));
            }
        }
        SSSaveSB.setCellText(19, j, core::AktProjekt);
        SSSaveSB.setCellText(26, j, core::Benutzerkennung());
        SSSaveSB.setCellText(27, j, adr.Email());
        SSSaveSB.setCellText(28, j, adr.LndKen());
    }
    fortschritt(3, 0, 0, "");
    // Cuts the grid to the rows filled, so that the saved file does not end in unused ones.
    SSSaveSB.setMaxRows(j);
    if (!SSSaveSB.SaveToFile(pfad, false)) {
        fehler = SSSaveSB.FileError();
        return false;
    }
    return true;
}

// Works in two passes: first the marks found in the whole file are cleared, then the selected
// addresses get theirs. Afterwards the marks reflect this selection and not an earlier one.
void DruckkennzeichenSetzen(ADRV3Cls& adr, grid::Spread& SS)
{
    auto& s = lang::Sprache();
    adr.GetIndexADR();
    fortschritt(1, ADRV3Cls::FirstSatz(), adr.Ind(), s.ResS(31300));
    // Every address of the file as it is while the walk runs, each once
    // however others insert; the mark is changed on the record as the file
    // holds it then, so that nothing another workstation stored since the
    // walk read it is written back.
    std::vector<std::string> markiert;
    {
        // The walk lives only in this block, so it has ended before the first record is changed.
        ADRV3Cls::Lauf lauf(adr, ADRV3Cls::FirstSatz(), std::numeric_limits<std::int32_t>::max());
        for (std::int32_t gelesen = 1;; ++gelesen) {
            if (gelesen % 10 == 0) {
                lauf.Aussetzen();
                fortschritt(2, lauf.SatzNr() + 1, 0, "");
            }
            if (!lauf.Weiter()) break;
            // Only addresses that carry a mark are collected, so the others are not rewritten.
            if (adr.PrFl() != 0) markiert.push_back(adr.Nr());
        }
    }
    // Makes the change function for one mark value. The value is captured by copy because the
    // function is used after setzen has returned.
    const auto setzen = [](std::int16_t wert) { return [wert](ADRV3Cls& a) { a.setPrFl(wert); }; };
    // Clearing comes before setting: an address marked earlier and selected again ends with -1,
    // while the reverse order would leave it at 0.
    for (const std::string& m : markiert) adr.ÄndereADRvonMatch(m, setzen(0));
    fortschritt(3, 0, 0, "");
    const std::int32_t n = SS.MaxRows();
    fortschritt(1, 1, n, s.ResS(31305));
    for (std::int32_t i = 1; i <= n; ++i) {
        if (i % 10 == 0) fortschritt(2, i, 0, "");
        if (!ZeileGewaehlt(SS, i)) continue;
        // An address listed with several persons is set once for each selected row, with the same
        // result.
        adr.ÄndereADRvonMatch(zelle(SS, 2, i), setzen(-1));
    }
    fortschritt(3, 0, 0, "");
}

// The name is appended without a separator, so glTmpPf has to end with one.
std::string AdressexportDatei() { return core::glTmpPf + "Adressexport.tmp"; }

// Writes the match codes of the selected rows in the ANSI code page, each ended by CR LF. Without
// a selection the file is written empty.
void AdressexportSchreiben(const grid::Spread& SS, const std::string& pfad)
{
    std::string text;
    for (std::int32_t i = 1; i <= SS.MaxRows(); ++i)
        if (ZeileGewaehlt(SS, i)) text += base::toAnsi(SS.cellText(2, i)) + "\r\n";
    // The file names addresses of the store: only its owner may read it.
    files::FileReplacement datei(pfad, "Adressexport");
    // Set ahead of the write, so the restricted mode is asked for before any match code goes in.
    datei.setMode(0600);
    datei.write(text.data(), text.size());
    datei.commit();
}

} // namespace address
