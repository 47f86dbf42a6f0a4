// Supplier evaluations of the address store: the criteria of
// ADRKriterien.INI, the evaluations per address in STAMM___.ADB (record
// layout in LiefBeuSatz.h) with their texts as chains L of the block file,
// shown in a grid, deleted, and imported from a workbook.
#include "address/ADRV3Cls.h"

#include "address/LiefBeuSatz.h"
#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Speichersperre.h"
#include "core/DlgParameter.h"
#include "core/FilePaths.h"
#include "core/FolgedatenBlock.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "platform/ini/Profile.h"
#include "ui/SSRoutines.h"
#include "ui/frmPosCmDialog.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace address {

namespace {

// The block lists are made two entries longer, as the chain begins at index 1 and not at 0.
constexpr std::int32_t TextBlöcke = 1000;  // capacity of an evaluation's text

// Both helpers hand out the string's own bytes without a copy: the string must outlive the result
// and keep its size. What is put through puffer lands directly in the record string.
core::SatzDaten daten(const std::string& s) { return {s.data(), s.size()}; }
core::SatzPuffer puffer(std::string& s) { return {s.data(), s.size()}; }

std::string adbDatei() { return core::glAdrPf + "STAMM___.ADB"; }

// The bytes of an evaluation's key: match code, site and trade.
constexpr std::size_t SchlüsselLänge = liefbeu::Gew.offset + liefbeu::Gew.breite;

std::string cellText(grid::Spread& ss, std::int32_t col, std::int32_t row)
{
    base::Variant v;
    ss.GetText(col, row, v);
    return base::CStr(v);
}

// A mark of the sheet times 100 in its 16-bit field; one that does not fit
// raises 6 (overflow) and ends the import.
std::int16_t mal100(double v)
{
    // Rounded before the range check, so the limits apply to the stored number: 2.5 becomes 250,
    // 327.67 just fits as 32767, and 327.68 raises the error.
    const double x = base::roundHalfEven(v * 100.0);
    if (x < std::numeric_limits<std::int16_t>::min() || x > std::numeric_limits<std::int16_t>::max())
        base::raiseError(6, "LiefBeurtAdrImport");
    return std::int16_t(x);
}

} // namespace

// Returns a table with rows 1 to n and two columns, the criterion and its weight. A missing or
// empty file gives one row without content, so a caller can count on row 1 being there.
void ADRV3Cls::GetLiefBeuKritTab(base::Variant& KritTab)
{
    const std::string datei = core::glAdrPf + "ADRKriterien.INI";
    std::error_code ec;
    if (!std::filesystem::exists(datei, ec) || std::filesystem::file_size(datei, ec) == 0) {
        KritTab = base::Variant::array({{1, 1}, {1, 2}});
        return;
    }
    auto& s = lang::Sprache();
    base::Variant anzahl(base::Trim(ini::GetPrivateProfileString("KRITERIEN", "Anzahlzeilen", "", datei)));
    std::int32_t n = base::CInt(core::G_ValTyp("I", anzahl));
    // A count out of range is reported and then corrected, not refused: 0 goes on as 1, 12 goes on
    // as 10.
    if (n < 1) {
        forms::MsgBox("Die Anzah der Zeilen ist falsch!", forms::vbOKOnly, s.ResS(780));
        n = 1;
    }
    if (n > 10) {
        forms::MsgBox("Maximal 10 Kriterien möglich!", forms::vbCritical | forms::vbOKOnly, s.ResS(780));
        n = 10;
    }
    KritTab = base::Variant::array({{1, n}, {1, 2}});
    double summe = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        // The keys have two digits: Z01 to Z09, then Z10.
        const std::string key = std::string("Z") + (i < 10 ? "0" : "") + std::to_string(i);
        const std::string wert = base::Trim(ini::GetPrivateProfileString("KRITERIEN", key, "", datei));
        std::size_t von = 0;
        // "Quality|40" takes two rounds: the first stores "Quality" and finds column 2 still
        // empty, the second stores "40" and adds it to the sum. An entry without "|" ends after
        // the first round and adds nothing.
        for (std::int32_t j = 1;; ++j) {
            const std::size_t bis = wert.find('|', von);
            // A third field has no column: error 9 reaches the caller.
            KritTab.at(i, j) = base::Variant(wert.substr(von, bis == std::string::npos ? std::string::npos : bis - von));
            const base::Variant& gewicht = KritTab.at(i, 2);
            if (!gewicht.isEmpty())
                summe += base::CDbl(gewicht);  // a weight that is no number raises 13
            if (bis == std::string::npos)
                break;
            von = bis + 1;
        }
    }
    // The comparison is exact: 40 + 35 + 25 passes. With any other sum the criteria keep their
    // names and all weights become 0, so no partial weighting reaches the caller.
    if (summe != 100.0) {
        forms::MsgBox("Die Summe der Gewichtungen muss 100 betragen!", forms::vbCritical | forms::vbOKOnly,
                      s.ResS(780));
        for (std::int32_t i = 1; i <= n; ++i)
            KritTab.at(i, 2) = base::Variant(std::int16_t(0));
    }
}

void ADRV3Cls::OpenLiefBeuAdr()
{
    std::string name = adbDatei();
    core::DB_Open(name, 100, adbKan_, adbInd_, adbKanWasOpen_);
}

// Goes with OpenLiefBeuAdr: the flag adbKanWasOpen_ from there is handed back here, so the two
// calls belong in pairs.
void ADRV3Cls::CloseLiefBeuAdr() { core::DB_Close(adbKan_, adbKanWasOpen_); }

// Reads through all records up to adbInd_, writes the matching ones to columns 1 to 26 and adds a
// line of averages. The store is not opened here: adbKan_ and adbInd_ must be set beforehand.
void ADRV3Cls::LiefBeurtAdrToSS(grid::Spread& SS, std::string& AktMatch)
{
    std::int32_t n = 0;
    for (std::int32_t r = 2; r <= adbInd_; ++r) {
        const std::string s = core::DB_GetSatz(adbKan_, r, ADBSatzLaenge);
        const auto t = [&](const ADRFeld& f) { return core::SF_GetText(daten(s), f.offset, f.breite); };
        // Trailing blanks are removed from the stored match code but not from AktMatch, which must
        // come without them or nothing is listed.
        if (base::RTrim(t(liefbeu::AdrMatch)) != AktMatch)
            continue;
        ++n;
        // Grows while one row is still free, so there is room for the total line as well: with 10
        // rows, the tenth evaluation extends the sheet to 20. The surplus is cut off after the
        // loop.
        if (n >= SS.MaxRows())
            SS.setMaxRows(SS.MaxRows() + n);
        const auto put = [&](std::int32_t col, const std::string& v) { SS.SetText(col, n, base::Variant(v)); };
        const auto datum = [&](std::size_t off) { return core::G_Num2Datum(core::SF_GetI32(daten(s), off)); };
        put(1, t(liefbeu::AdrMatch));
        put(2, base::RTrim(t(liefbeu::Baust)));
        put(3, t(liefbeu::Gew));
        put(4, t(liefbeu::SubBL));
        put(5, t(liefbeu::SubPol));
        put(6, base::RTrim(t(liefbeu::EigBL)));
        put(7, t(liefbeu::EigOBL));
        put(8, t(liefbeu::eUser));
        put(9, datum(liefbeu::offEdat));
        put(10, t(liefbeu::uUser));
        put(11, datum(liefbeu::offUDat));
        put(12, t(liefbeu::LstEdtUser));
        put(13, datum(liefbeu::offLstEdtDat));
        for (std::int32_t k = 0; k < 11; ++k) {
            // The eleven marks lie two bytes apart and are stored times 100: 250 is shown as 2.5.
            // They fill columns 14 to 24.
            base::Variant v(core::SF_GetI16(daten(s), liefbeu::offNote + 2 * std::size_t(k)) / 100.0);
            SS.SetText(14 + k, n, ui::SS_NumValue(v));
        }
        const std::int32_t start = core::SF_GetI32(daten(s), liefbeu::offTextStart);
        // A start block of 0 or 1 means that the evaluation has no text; column 25 is then not
        // written.
        if (start > 1) {
            std::vector<std::int32_t> blöcke(TextBlöcke + 2, 0);
            // Reading needs the first block of the chain in entry 1. The first ten bytes of the
            // record name the chain's owner, the same ten that the import stores the text under.
            blöcke[1] = start;
            std::string ansi;
            core::DB_FolgeText(1, ADFDatenLaenge, "L", s.substr(0, 10), adfKan_, adfInd_, blöcke, ansi, 32);
            put(25, base::fromAnsi(ansi));
        }
        // The record number as of this reading. It can name another evaluation once records have
        // been added or removed.
        SS.SetText(26, n, base::Variant(r));
    }
    // The total line.
    const std::int32_t gesamt = n + 1;
    SS.setMaxRows(gesamt);
    SS.setCol(1);
    SS.setCol2(24);
    SS.setRow(gesamt);
    SS.setRow2(gesamt);
    // In block mode the border settings apply to the whole range chosen above. It must be switched
    // off again, or later cell settings would hit the range too.
    SS.setBlockMode(true);
    SS.setCellBorderType(grid::BorderTypeTop);
    SS.setCellBorderColor(-1);
    SS.setCellBorderStyle(grid::BorderStyleSolid);
    SS.setAction(grid::ActionSetCellBorder);
    SS.setBlockMode(false);
    SS.SetText(2, gesamt, base::Variant(std::string("Gesamtwertung")));
    ui::SS_SetBlock(SS, 1, base::Variant(true), gesamt, gesamt, -1, -1);
    ui::SS_SetBlock(SS, 2, base::Variant(true), gesamt, gesamt, -1, -1);
    SS.setRow(gesamt);
    for (std::int16_t c = 14; c <= 24; ++c) {
        ui::SS_SetColType(SS, c, 2, 13);
        // The marks are read back from the sheet as text. Only marks above 0 count in the divisor,
        // so a missing mark does not pull the average down: 2, 0 and 4 give 6 / 2 = 3.
        float summe = 0;
        std::int32_t anzahl = 0;
        for (std::int32_t r = 1; r <= n; ++r) {
            double v = 0;
            if (base::parseLocaleNumber(cellText(SS, c, r), v)) {
                summe += float(v);
                if (v > 0)
                    ++anzahl;
            }
        }
        base::Variant mittel(core::G_Div(summe, anzahl));
        SS.SetText(c, gesamt, ui::SS_NumValue(mittel));
    }
}

// Deletes by number without comparing the key, so the number must be current; LiefBeurtAdrDelVon
// is the variant that checks it.
void ADRV3Cls::LiefBeurtAdrDel(std::int32_t& SaNr) { core::DB_DeleteSatz(adbDatei(), SaNr); }

// SaNr is only a hint: the record is deleted if it still carries the given match code, site and
// trade, otherwise the first record with that key is taken. Returns false and deletes nothing if
// there is none.
bool ADRV3Cls::LiefBeurtAdrDelVon(std::int32_t SaNr, const std::string& match, const std::string& baust,
                                  const std::string& gew)
{
    // The store opened for the search where the caller has not opened it.
    struct Offen {
        ADRV3Cls& a;
        // Settled before the constructor body opens the store, so the destructor closes just what
        // was opened here. It reads a, which therefore has to be declared first.
        const bool eigen = a.adbKan_ <= 0;
        explicit Offen(ADRV3Cls& adr) : a(adr)
        {
            if (eigen)
                a.OpenLiefBeuAdr();
        }
        ~Offen()
        {
            if (eigen)
                a.CloseLiefBeuAdr();
        }
    } offen(*this);
    // Held from the search to the deletion, so the number found cannot shift in between. Declared
    // after offen, the lock is released before the store is closed. The last record number is read
    // anew under it, as the one from opening may be out of date.
    core::DB_Speichersperre sperre(adbKan_);
    core::DB_GetLastSatzNr(adbInd_, adbKan_);
    const auto passt = [&](std::int32_t n) {
        const std::string s = core::DB_GetSatz(adbKan_, n, ADBSatzLaenge);
        const auto t = [&](const ADRFeld& f) { return base::RTrim(core::SF_GetText(daten(s), f.offset, f.breite)); };
        return t(liefbeu::AdrMatch) == base::RTrim(match) && t(liefbeu::Baust) == base::RTrim(baust) &&
               t(liefbeu::Gew) == base::RTrim(gew);
    };
    // The range is tested before passt reads the record. A hint that fails gives 0, which starts
    // the search from record 2.
    std::int32_t n = SaNr >= 2 && SaNr <= adbInd_ && passt(SaNr) ? SaNr : 0;
    for (std::int32_t r = 2; n == 0 && r <= adbInd_; ++r)
        if (passt(r))
            n = r;
    if (n == 0)
        return false;
    core::DB_DeleteSatz(adbDatei(), n);
    // Brings adbInd_ up to date after the deletion, as other loops over the store run up to it.
    core::DB_GetLastSatzNr(adbInd_, adbKan_);
    return true;
}

// Compares the leading bytes of the records with schlüssel, first at SaNr, then from record 2 on;
// 0 means not found. The caller should hold the store lock, or the number returned may be out of
// date when it is used.
std::int32_t ADRV3Cls::liefBeurtWiederfinden(std::int32_t SaNr, const std::string& schlüssel)
{
    core::DB_GetLastSatzNr(adbInd_, adbKan_);
    const auto hält = [&](std::int32_t n) {
        return core::DB_GetSatz(adbKan_, n, ADBSatzLaenge).compare(0, schlüssel.size(), schlüssel) == 0;
    };
    // An empty key would equal the start of every record, and the first one would be overwritten.
    if (schlüssel.empty())
        return 0;
    if (SaNr >= 2 && SaNr <= adbInd_ && hält(SaNr))
        return SaNr;
    for (std::int32_t r = 2; r <= adbInd_; ++r)
        if (hält(r))
            return r;
    return 0;
}

// Takes one evaluation per sheet row: build the record, add or find its key, store the text, then
// write the record under the lock. The text comes before the record because the record holds the
// number of its first block. SS serves as the work sheet and loses its former content to the
// imported one.
void ADRV3Cls::LiefBeurtAdrImport(grid::Spread& SS)
{
    const std::filesystem::path vorher = std::filesystem::current_path();
    std::string datei;
    // Folder change and file choice: a failing step is passed over.
    try {
        std::string ordner = core::glExpPf;
        core::D_ChDir(ordner);
    } catch (const base::RuntimeError&) {
        // the current folder stays
    }
    try {
        ui::frmPosCmDialog host(6400, 4000);
        auto& dlg = host.ComDial1;
        dlg.InitDir = core::glExpPf;
        dlg.DialogTitle = "Lieferantenbeurteilung importieren";
        dlg.Filter = lang::Sprache().ResS(14615) + " (*.XLS)|*.XLS";
        dlg.Flags = 2054;
        dlg.CancelError = true;
        dlg.ShowOpen();
        datei = dlg.FileName;
    } catch (const base::RuntimeError&) {
        // cancelled or failing: no file, the import ends below
    }
    std::error_code ec;
    // The folder change above and the file dialog can move the current folder of the whole
    // process, so it is put back before anything else happens.
    std::filesystem::current_path(vorher, ec);  // a vanished folder leaves the current one

    std::string ordner, name, endung, laufwerk, basis;
    core::D_SplitPath(datei, ordner, name, endung, laufwerk, &basis);
    // Only a file whose base name ends in "_PLT", in capitals, is accepted. The length test comes
    // first, since size() - 4 would wrap round for a shorter name, such as the empty one after a
    // cancelled choice.
    if (basis.size() < 4 || basis.compare(basis.size() - 4, 4, "_PLT") != 0)
        return;
    std::vector<std::string> blätter;
    std::int16_t anzahl = 0, handle = 0;
    if (!SS.GetExcelSheetList(datei, blätter, anzahl, "", handle, true) || !SS.ImportExcelSheet(handle, 0))
        return;

    OpenLiefBeuAdr();
    for (std::int32_t i = 1; i <= SS.MaxRows(); ++i) {
        std::string match = core::G_PadRight(base::Variant(cellText(SS, 1, i)), 10);
        // Skips rows without a match code, including a total line as LiefBeurtAdrToSS writes it,
        // whose column 1 stays empty.
        if (base::Trim(match).empty())
            continue;
        std::string satz(ADBSatzLaenge, '\0');
        const auto text = [&](const ADRFeld& f, std::int32_t col) {
            core::SF_PutText(puffer(satz), f.offset, f.breite, cellText(SS, col, i));
        };
        const auto datum = [&](std::size_t off, std::int32_t col) {
            core::SF_PutI32(puffer(satz), off, core::G_Datum2Num(base::Variant(cellText(SS, col, i))));
        };
        core::SF_PutText(puffer(satz), 0, 10, match);
        text(liefbeu::Baust, 2);
        text(liefbeu::Gew, 3);
        text(liefbeu::SubBL, 4);
        text(liefbeu::SubPol, 5);
        text(liefbeu::EigBL, 6);
        text(liefbeu::EigOBL, 7);
        text(liefbeu::eUser, 8);
        datum(liefbeu::offEdat, 9);
        text(liefbeu::uUser, 10);
        datum(liefbeu::offUDat, 11);
        text(liefbeu::LstEdtUser, 12);
        datum(liefbeu::offLstEdtDat, 13);
        // Ten marks from columns 14 to 23; the total mark in column 24 follows separately, as it
        // is converted with another type letter.
        for (std::int32_t k = 0; k < 10; ++k) {
            base::Variant v(cellText(SS, 14 + k, i));
            const double note = base::CDbl(core::G_ValTyp("I", v));
            core::SF_PutI16(puffer(satz), liefbeu::offNote + 2 * std::size_t(k), mal100(note));
        }
        base::Variant ges(cellText(SS, 24, i));
        core::SF_PutI16(puffer(satz), liefbeu::offGesNote, mal100(base::CDbl(core::G_ValTyp("S", ges))));
        const std::string notiz = base::toAnsi(cellText(SS, 25, i));

        // Site and trade are read back from the record, so they have the width of their fields.
        // They stay set during DB_AddNew and DB_Seek and are reset afterwards.
        core::DlgParameter(1) = base::Variant(core::SF_GetText(daten(satz), liefbeu::Baust.offset, liefbeu::Baust.breite));
        core::DlgParameter(2) = base::Variant(core::SF_GetText(daten(satz), liefbeu::Gew.offset, liefbeu::Gew.breite));
        std::string key = match;
        std::int32_t nr = 0;
        bool neu = false;
        core::DB_AddNew(adbDatei(), key, core::SatzartADB, adbKan_, adbInd_, nr, neu);
        // Used both for the first ten bytes of the record and as owner of the text chain, so that
        // LiefBeurtAdrToSS finds the text by those bytes.
        const std::string owner = base::toAnsi(key).substr(0, 10);
        // The key of the record (match code, site, trade) as it is on file
        // now: a new record holds only the match code until it is written.
        std::string schlüssel;
        {
            core::DB_Speichersperre sperre(adbKan_);
            if (!neu) {
                // The engine names no record for a key it holds already:
                // find it.
                bool gefunden = false;
                std::string such = key;
                core::DB_Seek(such, adbInd_, core::SatzartADB, adbKan_, nr, gefunden, false);
                // With nr at 0 the row is neither new nor found, and the branches below pass over
                // it without storing a text.
                if (!gefunden)
                    nr = 0;
            }
            if (nr > 1)
                schlüssel = core::DB_GetSatz(adbKan_, nr, ADBSatzLaenge).substr(0, SchlüsselLänge);
        }
        satz.replace(0, 10, owner);
        core::DlgParameterReset();
        std::vector<std::int32_t> blöcke(TextBlöcke + 2, 0);
        std::string t = notiz;
        if (neu) {
            core::DB_FolgeText(2, ADFDatenLaenge, "L", owner, adfKan_, adfInd_, blöcke, t, 32);
        } else if (nr > 1) {
            // Asked without the store lock, so an open question does not hold up other
            // workstations. A refusal skips this row, not the rest of the import.
            if (forms::MsgBox("Vorhandenen Daten überschreiben?", forms::vbYesNo | forms::vbQuestion,
                              std::string("Frage")) != forms::vbYes)
                continue;
            // A new chain, as for a new evaluation: the record written below
            // switches to it, so a write cut short leaves the old text whole.
            core::DB_FolgeText(2, ADFDatenLaenge, "L", owner, adfKan_, adfInd_, blöcke, t, 32);
        } else {
            continue;
        }
        core::SF_PutI32(puffer(satz), liefbeu::offTextStart, blöcke[1]);
        {
            // Found again and written under the store lock: while the user
            // answered and the text was stored, another workstation may have
            // added or removed evaluations, and the number found before then
            // names another one.
            core::DB_Speichersperre sperre(adbKan_);
            // From here on nr is a number confirmed under the lock, or 0 if the key is gone.
            nr = liefBeurtWiederfinden(nr, schlüssel);
            if (nr > 1) {
                // The last 12 bytes of the record stay as they are.
                std::string ganz = core::DB_GetSatz(adbKan_, nr, ADBSatzLaenge);
                ganz.replace(0, LiefBeuSatzLaenge, satz, 0, LiefBeuSatzLaenge);
                core::DB_PutSatz(adbKan_, nr, ADBSatzLaenge, ganz);
                // Leaves the block and with it the lock. The message below is therefore reached
                // only when the record was not found again, and it appears with the lock released.
                continue;
            }
        }
        forms::MsgBox("Die Beurteilung \xC2\xB4" + base::Trim(owner) +
                          "\xC2\xB4 ist nicht mehr vorhanden und wurde nicht gespeichert.",
                      forms::vbExclamation, lang::Sprache().ResS(780));
    }
    CloseLiefBeuAdr();
}

} // namespace address
