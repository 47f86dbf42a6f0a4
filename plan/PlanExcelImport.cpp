// The plan workbook read into an empty plan.
#include "plan/PlanExcelImport.h"

#include "plan/PlanDateiDialog.h"
#include "plan/PlanDateien.h"
#include "plan/PlanExcelExport.h"
#include "plan/SGBZPlanBearb02Frm.h"

#include "controls/plantrel/Model.h"
#include "core/DB_Datei.h"
#include "core/DB_Schreibsitzung.h"
#include "core/FilePaths.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "platform/xls/Workbook.h"
#include "project/PSGKopf.h"
#include "project/SatzKanal.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace plan {
namespace {

constexpr const char* kNL = "\r\n";
constexpr int16_t kSatzLaenge = 256;

std::string trim(const std::string& s)
{
    std::size_t a = s.find_first_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

bool leer(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// The link kind of the two letters before a lag or at the end of an entry,
// in any case: only ASCII letters can spell a kind, so the bytes are
// compared without a copy in upper case.
int32_t artCode(std::string_view zwei)
{
    auto hoch = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    const char a = hoch(zwei[0]), b = hoch(zwei[1]);
    if (a == 'A' && b == 'A')
        return 2;
    if (a == 'E' && b == 'E')
        return 3;
    if (a == 'A' && b == 'E')
        return 4;
    return 1;
}

// A record as a new position has it: texts blank, numbers and chains 0.
std::string leererSatz()
{
    std::string s(kSatzLaenge, '\0');
    core::SatzPuffer w(s.data(), s.size());
    core::SF_PutText(w, 0, 10, "");
    core::SF_PutText(w, 12, 43, "");
    core::SF_PutText(w, 55, 10, "");
    core::SF_PutText(w, 65, 10, "");
    core::SF_PutText(w, 123, 1, "");
    core::SF_PutText(w, 124, 45, "");
    return s;
}

// A stop of the import: its message is shown, then the plan goes back to
// what it was.
struct Abbruch {
    std::string text;
    int32_t symbol;
};

// Puts sheet rows 2..letzte in the order of the plan file's keys: the
// position numbers compared character by character by their codes, a
// shorter number padded with blanks, as the record file orders its keys
// ("01" < "0101" < "02"). The grid's own sort compares numbers by value
// (01, 02, 03, 0101 ...), which would write the records out of key order.
// The rows are then reordered by the grid's sort on a column of ranks.
// Sorts rows 2..letzte by their number; returns for every row after the
// sort the sheet row it came from (index 0 and 1 unused), so that messages
// name the row the user sees in his workbook.
std::vector<int32_t> InSchluesselfolge(grid::Spread& vs, int32_t letzte)
{
    std::vector<int32_t> zeilen;
    for (int32_t r = 2; r <= letzte; ++r)
        zeilen.push_back(r);
    auto vor = [&](int32_t a, int32_t b) {
        const std::string_view x = vs.cellTextRef(8, a), y = vs.cellTextRef(8, b);
        // Rows without a number go last, where the import stops at them.
        if (leer(x) || leer(y))
            return !leer(x) && leer(y);
        for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
            const auto cx = static_cast<unsigned char>(i < x.size() ? x[i] : ' ');
            const auto cy = static_cast<unsigned char>(i < y.size() ? y[i] : ' ');
            if (cx != cy)
                return cx < cy;
        }
        return false;
    };
    std::stable_sort(zeilen.begin(), zeilen.end(), vor);
    const int32_t spalten = vs.MaxCols(), rang = spalten + 1;
    vs.setMaxCols(rang);
    for (std::size_t i = 0; i < zeilen.size(); ++i)
        vs.setCellText(rang, zeilen[i], std::to_string(i + 1));
    vs.Sort(1, 2, rang, letzte, grid::SortByRow, {rang}, {grid::SortKeyOrderAscending});
    vs.setMaxCols(spalten);
    std::vector<int32_t> herkunft(std::size_t(std::max<int32_t>(letzte, 1)) + 1, 0);
    for (int32_t r = 0; r <= std::min<int32_t>(letzte, 1); ++r)
        herkunft[std::size_t(r)] = r;
    for (std::size_t i = 0; i < zeilen.size(); ++i)
        herkunft[i + 2] = zeilen[i];
    return herkunft;
}

// The parts of column 16 ("15.06.2026 3;22.06.2026 2") given to the bar:
// only a text of two or more parts, each with a date and a length of at
// least one day, whose lengths add up to the bar's duration; the bar then
// starts on the sheet's start, its parts keeping their gaps. Anything else
// leaves the bar in one part.
void TeileSetzen(plantrel::Model& bzp, int32_t taskId, const std::string& text, int32_t beginn, int32_t dauer)
{
    if (leer(text))
        return;
    struct Teil {
        int32_t start, laenge;
    };
    std::vector<Teil> teile;
    int32_t summe = 0;
    std::size_t anfang = 0;
    while (anfang <= text.size()) {
        const std::size_t ende = std::min(text.find(';', anfang), text.size());
        const std::string stueck = trim(text.substr(anfang, ende - anfang));
        const std::size_t blank = stueck.find(' ');
        if (blank == std::string::npos)
            return;
        const int32_t start = core::G_Datum2Num(base::Variant(stueck.substr(0, blank)));
        const int32_t laenge = ExcelZahl(stueck.substr(blank + 1));
        if (start < 1 || laenge < 1 || laenge > 32767)
            return;
        teile.push_back({start, laenge});
        summe += laenge;
        if (summe > 32767)
            return;
        anfang = ende + 1;
    }
    if (teile.size() < 2 || summe != dauer)
        return;
    for (std::size_t k = 0; k < teile.size(); ++k)
        bzp.SetSubTaskData(taskId, int32_t(k + 1), teile[k].start, teile[k].laenge - 1, teile[k].laenge,
                           plantrel::kCalendarDays);
    if (bzp.FBd(taskId) != beginn)
        bzp.setFBd(taskId, beginn);
}

} // namespace

int32_t ExcelZahl(const std::string& text)
{
    // A sign and up to nine digits between blanks, perhaps followed by a
    // word, as the workbook's numbers are written, are read directly: the
    // general reading below gives the same number for them.
    {
        int32_t wert = 0, ziffern = 0;
        bool minus = false, zeichen = false, anders = false;
        for (char c : text) {
            if (c == ' ' || c == '\t')
                continue;
            if (c >= '0' && c <= '9' && ziffern < 9) {
                wert = wert * 10 + (c - '0');
                ++ziffern;
            } else if ((c == '-' || c == '+') && ziffern == 0 && !zeichen) {
                zeichen = true;
                minus = c == '-';
            } else {
                // A word after the digits ("5 Tage") ends the number; a
                // decimal point, an exponent or a tenth digit go the
                // general way.
                const bool wort = ziffern > 0 && !(c >= '0' && c <= '9') &&
                                  std::string_view(".eEdD&").find(c) == std::string_view::npos;
                anders = !wort;
                break;
            }
        }
        if (!anders && ziffern > 0)
            return minus ? -wert : wert;
    }
    std::string ohne;
    for (char c : text)
        if (c != ' ' && c != '\t')
            ohne += c;
    return int32_t(std::nearbyint(base::Val(ohne)));
}

std::string ExcelArt(const std::string& text)
{
    if (leer(text))
        return "2";
    const int32_t art = ExcelZahl(text);
    if (art < 0)
        return "0";
    if (art > 2)
        return "2";
    return text;
}

std::vector<ExcelVorgaenger> ExcelVorgaengerLesen(const std::string& text)
{
    std::vector<ExcelVorgaenger> liste;
    std::size_t anfang = 0;
    std::string stueck;
    while (true) {
        const std::size_t ende = text.find(';', anfang);
        stueck.assign(text, anfang, ende == std::string::npos ? std::string::npos : ende - anfang);
        ExcelVorgaenger v;
        v.id = ExcelZahl(stueck);
        std::size_t zeichen = stueck.find('+');
        if (zeichen == std::string::npos)
            zeichen = stueck.find('-');
        if (zeichen != std::string::npos) {
            if (zeichen >= 3)
                v.art = artCode(std::string_view(stueck).substr(zeichen - 2, 2));
            v.lag = ExcelZahl(stueck.substr(zeichen));
        } else if (stueck.size() > 2) {
            v.art = artCode(std::string_view(stueck).substr(stueck.size() - 2));
        }
        liste.push_back(v);
        if (ende == std::string::npos)
            break;
        anfang = ende + 1;
    }
    return liste;
}

void SGBZPlanBearb02Frm::ImportFromExcel()
{
    core::DB_GetLastSatzNr(PSGInd, PSGKan);
    zeilen_.PSGInd = PSGInd;
    if (PSGInd > 20) {
        forms::MsgBox(std::string("Der Import eines SiGe-Planes aus Microsoft Excel kann nur in ein leeres Projekt "
                                  "erfolgen.") +
                          kNL + "Weitere Informationen finden Sie im Handbuch oder der Hilfedatei.",
                      forms::vbExclamation, std::string("Achtung"));
        return;
    }
    SetCellEditor(2);
    grid::Spread& ss = SS(0);
    grid::Spread& vs = VirtSpread;

    // The closing steps, after every way the import ends.
    auto abschluss = [&] {
        ss.setTopRow(1);
        if (ss.MaxRows() >= 1) {
            ss.setRow(1);
            ss.setCol(4);
            ss.setAction(grid::ActionActiveCell);
        }
        SetCellEditor(1);
        BZP.setAutoRedraw(true);
        ss.setReDraw(true);
        forms::Screen().setMousePointer(forms::vbDefault);
    };

    // The dialog opens where the export writes its files, so that a plan
    // exported from another project is found at once.
    const std::string datei = PlanDateiWaehlen(
        {false, 4100, core::glExpPf, "Quelldatei auswählen", "Microsoft Excel Dateien (*.XLS)|*.XLS", {}, {}});
    if (datei.empty()) {
        abschluss();
        return;
    }
    std::string ordner, name, ext, laufwerk;
    core::D_SplitPath(datei, ordner, name, ext, laufwerk);
    auto zelle = [&](int32_t c, int32_t r) { return std::string(vs.cellTextRef(c, r)); };
    int32_t letzte = 0;
    // Where each row of the sorted sheet stands in the workbook.
    std::vector<int32_t> blattHerkunft;
    auto imBlatt = [&blattHerkunft](int32_t z) {
        return std::to_string(z >= 0 && std::size_t(z) < blattHerkunft.size() && blattHerkunft[std::size_t(z)] > 0
                                  ? blattHerkunft[std::size_t(z)]
                                  : z);
    };
    // An error while the sheet is read and checked ends the import with its
    // closing steps; the menu reports it.
    try {
        forms::Screen().setMousePointer(forms::vbHourglass);
        vs.setAction(grid::ActionReset);

        // Checks on the sheet alone: grid, chart and plan are not touched yet.
        auto stopp = [&](const std::string& text) {
            forms::Screen().setMousePointer(forms::vbDefault);
            forms::MsgBox(text, forms::vbExclamation, std::string("Achtung"));
            abschluss();
        };
        // The workbook is opened once: a file that cannot be opened is
        // tested for its format only then, to name the reason.
        std::vector<std::string> blaetter;
        int16_t anzahl = 0, handle = 0;
        const bool offen = vs.GetExcelSheetList(datei, blaetter, anzahl, "", handle, false);
        if (!offen && !vs.IsExcelFile(datei)) {
            // What the file is (a workbook with a password, another format)
            // and what to do, where the reader can tell.
            const std::string grund = xls::refusalText(datei);
            stopp(!grund.empty() ? grund
                                 : "Das Dateiformat der ausgewählten Datei '" + name + "'" + kNL + "ist ungültig!" + kNL +
                                       "Es können nur Dateien im Excel 97 (BIFF 8) - Format importiert werden.");
            return;
        }
        if (!offen || !vs.ImportExcelSheet(handle, 0)) {
            stopp("Beim Importieren der Datei '" + name + "' ist ein unerwarteter Fehler aufgetreten." + kNL +
                  "Der Vorgang wurde abgebrochen.");
            return;
        }
        letzte = vs.MaxRows();
        if (letzte >= 2) {
            // Start and end become dates in the grid's form ("15.06.2026").
            // Only texts in another form change with that: the load gives
            // the workbook's dates this form already, and the export writes
            // its dates as texts of this form. Those cells, and cells without
            // a digit (which hold no date), are left as they are; the others
            // are typed and rewritten, cell by cell.
            auto inForm = [](const std::string& t) {
                if (t.find_first_of("0123456789") == std::string::npos)
                    return true;
                if (t.size() != 10 || t[2] != '.' || t[5] != '.')
                    return false;
                for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
                    if (t[i] < '0' || t[i] > '9')
                        return false;
                return true;
            };
            for (int32_t r = 2; r <= letzte; ++r)
                for (int32_t c = 3; c <= 4; ++c) {
                    if (inForm(zelle(c, r)))
                        continue;
                    vs.setCol(c);
                    vs.setRow(r);
                    if (vs.CellType() != grid::CellTypeDate || vs.TypeDateFormat() != grid::DateFormatDDMMYY ||
                        vs.TypeDateSeparator() != "." || !vs.TypeDateCentury())
                        vs.setTypeDate(grid::DateFormatDDMMYY, ".", true);
                }
            blattHerkunft = InSchluesselfolge(vs, letzte);
        }
        {
            std::string vorher = base::LCase(trim(zelle(8, 1)));
            for (int32_t r = 2; r <= letzte; ++r) {
                const std::string nr = base::LCase(trim(zelle(8, r)));
                if (!nr.empty() && nr == vorher) {
                    stopp("Die Datei '" + name + "' kann nicht importiert werden, da die Positionsnummer " + nr +
                          " nicht eindeutig ist." + kNL + kNL +
                          "Stellen Sie sicher, dass jede Nummer in der Spalte 'Pos-Nr' eindeutig ist.");
                    return;
                }
                vorher = nr;
            }
        }
        const std::pair<int32_t, const char*> koepfe[5] = {{1, "nr"}, {3, "anfang"}, {5, "dauer"}, {8, "pos-nr"},
                                                           {9, "art"}};
        for (const auto& [c, kopf] : koepfe)
            if (base::LCase(zelle(c, 1)) != kopf) {
                stopp("Die Struktur der Datei '" + name + "' ist fehlerhaft! " + kNL + kNL +
                      "Eine der folgenden Spalten konnte nicht gefunden werden: " + kNL + "\t- Nr" + kNL +
                      "\t- Anfang" + kNL + "\t- Dauer" + kNL + "\t- Pos-Nr" + kNL + "\t- Art" + kNL + kNL +
                      "Vergewissern Sie sich, dass diese Spalten existieren und an der richtigen Position stehen." +
                      kNL + "Weitere Informationen finden Sie im Handbuch.");
                return;
            }
    } catch (const base::RuntimeError&) {
        abschluss();
        throw;
    }

    // From here grid and chart are rebuilt; a stop or an error puts the
    // empty plan back: no rows, no bars or links, the drawing objects of
    // its file, the plan file's records as they were.
    const std::string psgDatei = projekt_ + ".PSG";
    std::error_code ec;
    const auto alteLaenge = std::filesystem::file_size(psgDatei, ec);
    const bool laengeBekannt = !ec;
    std::vector<std::string> alteSaetze;
    for (int32_t n = 21; laengeBekannt && std::uintmax_t(n) * kSatzLaenge <= alteLaenge; ++n)
        alteSaetze.push_back(project::SatzLesen(PSGKan, n, kSatzLaenge));
    const int32_t altInd = PSGInd;
    const int32_t altBeginn = PlanBeginn, altEnde = PlanEnde;
    // Every record write of the import (the recalculation's rows too) goes
    // into this session and reaches the file in one pass at the end; a stop
    // drops it, and the plan file was never touched.
    std::optional<core::DB_Schreibsitzung> sitzung;
    bool sitzungGeschrieben = false;
    auto zurueck = [&] {
        sitzung.reset();
        ss.setMaxRows(0);
        BZP.RemoveAllDrawingObjects();
        BZP.RemoveAllBeziehungen();
        BZP.RemoveAllTasks();
        try {
            // Only a failure while the session was written leaves records
            // to put back.
            if (sitzungGeschrieben) {
                for (std::size_t i = 0; i < alteSaetze.size(); ++i)
                    project::SatzSchreiben(PSGKan, int32_t(21 + i), kSatzLaenge, alteSaetze[i]);
                core::DB_SetLastSatzNr(altInd, PSGKan);
                if (laengeBekannt)
                    std::filesystem::resize_file(psgDatei, alteLaenge, ec);
            }
            DrawingObjectsGetPut(1, projekt_ + ".PSGZ", BZP);
        } catch (const base::RuntimeError&) {
            // the message about the first error is the one the user gets
        }
        PSGInd = zeilen_.PSGInd = altInd;
        PlanBeginn = altBeginn;
        PlanEnde = altEnde;
        plantrel::Day b = PlanBeginn, e = PlanEnde;
        BZP.SetDateTime(b, e);
        BZP.setNumRows(1);
        ShowExcelImportMenu();
    };
    int32_t blattZeile = 0;  // the sheet row being read, for the messages
    int32_t ohneId = 0;
    try {
        sitzung.emplace(PSGKan);
        if (ss.MaxRows() >= 1) {
            ss.setCol(1);
            ss.setRow(1);
            ss.setCol2(ss.MaxCols());
            ss.setRow2(ss.MaxRows());
            ss.setBlockMode(true);
            ss.setAction(grid::ActionClear);
            ss.setBlockMode(false);
        }
        ss.setMaxRows(letzte);
        BZP.RemoveAllDrawingObjects();
        BZP.RemoveAllBeziehungen();
        BZP.RemoveAllTasks();
        BZP.setAutoRedraw(false);
        ss.setReDraw(false);
        BZP.setNumRows(std::max<int32_t>(letzte, 1));

        int32_t r = 1;
        auto setze = [&](int32_t c, const std::string& t) { ss.setCellText(c, r, t); };
        for (blattZeile = 2; blattZeile <= letzte; ++blattZeile) {
            const int32_t z = blattZeile;
            const std::string& idText = zelle(1, z);
            int32_t id = leer(idText) ? -1 : ExcelZahl(idText);
            if (id < 1)
                id = -1;
            if (id == -1) {
                for (int32_t c = 2; c <= 15; ++c)
                    if (!leer(zelle(c, z))) {
                        ++ohneId;  // a row with contents; empty rows are no loss
                        break;
                    }
                continue;
            }
            const std::string& nr = zelle(8, z);
            if (leer(nr))
                throw Abbruch{"Der Einlesevorgang wurde abgebrochen, da die Zeile " + imBlatt(z) +
                                  " keine Positionsnummer enthält!" + kNL + kNL +
                                  "Prüfen Sie die Spalte 'Pos-Nr', ob in jeder Zeile eine Positionsnummer "
                                  "eingetragen ist." +
                                  kNL + "(Achtung: Jede Positionsnummer muss eindeutig sein)",
                              forms::vbCritical};
            int32_t beginn = -1;
            if (!leer(zelle(3, z)))
                beginn = core::G_Datum2Num(base::Variant(zelle(3, z)));
            const int32_t dauer = leer(zelle(5, z)) ? -1 : ExcelZahl(zelle(5, z));
            const std::string& bezeichnung = zelle(2, z);
            setze(4, bezeichnung);
            setze(2, nr);
            setze(3, ExcelArt(zelle(9, z)));
            setze(5, base::UCase(zelle(10, z)));
            setze(6, base::UCase(zelle(11, z)));
            setze(17, zelle(12, z));
            for (int32_t i = 0; i < 3; ++i)
                setze(18 + i, zelle(13 + i, z));
            // A milestone is written with "0 Tage": it still gets its bar.
            const bool meilenstein = base::LCase(zelle(6, z)) == "ja";
            if (id > 0 && beginn > 0 && (dauer > 0 || (meilenstein && dauer == 0))) {
                if (dauer > 32767)
                    base::raiseError(6, "Dauer " + std::to_string(dauer));
                int32_t taskId = id;
                if (BZP.AddTask(&taskId, r, bezeichnung, beginn, int16_t(std::max<int32_t>(dauer, 1)), 0, 16711680, 1,
                                2, plantrel::kAddKeepNumber) == -1)
                    throw Abbruch{std::string("Der Einlesevorgang wurde abgebrochen, da die Vorgangsnummern nicht "
                                              "eindeutig sind!") +
                                      kNL + "Prüfen Sie die Spalte 'Nr', ob eine Zahl doppelt vorkommt.",
                                  forms::vbCritical};
                if (!meilenstein)
                    TeileSetzen(BZP, taskId, zelle(16, z), beginn, dauer);
                setze(9, std::to_string(dauer));
                setze(8, core::G_Num2Datum(beginn));
                setze(21, std::to_string(taskId));
                setze(10, core::G_Num2Datum(BZP.FEd(taskId)));
                if (meilenstein)
                    BZP.setIsMileStone(taskId, true);
            }
            ++r;
        }

        for (blattZeile = 2; blattZeile <= letzte; ++blattZeile) {
            const std::string& idText = zelle(1, blattZeile);
            const int32_t id = leer(idText) ? -1 : ExcelZahl(idText);
            const std::string& vorg = zelle(7, blattZeile);
            if (leer(vorg))
                continue;
            for (const ExcelVorgaenger& v : ExcelVorgaengerLesen(vorg)) {
                // A link that would close a cycle stops the import: the
                // calculation could place none of the cycle's bars.
                if (id > 0 && BZP.TaskNr(id) > 0 && BZP.TaskNr(v.id) > 0 && BZP.closesCycle(v.id, id))
                    throw Abbruch{"Der Einlesevorgang wurde abgebrochen, da die Beziehung von Vorgang " +
                                      std::to_string(v.id) + " zu Vorgang " + std::to_string(id) + " in Zeile " +
                                      imBlatt(blattZeile) +
                                      " einen Kreis von Beziehungen schließen würde." + kNL +
                                      "Prüfen Sie die Spalte 'Vorgänger'.",
                                  forms::vbCritical};
                // In calendar days, as the plan's bars and the links the plan
                // makes count: read back in working days, a link would move
                // its successor across every weekend.
                BZP.AddBeziehung(v.id, id, v.art, v.lag, plantrel::kCalendarDays, 19);
            }
        }
        blattZeile = 0;

        // The successors' new dates reach their rows here, and the records
        // written below hold them. The window's own handling of the chart's
        // event would write each successor's record once per link, records
        // that the write-back below writes anew from an empty record: it is
        // left out during the import's recalculation.
        {
            struct OhneBehandlung {
                std::function<void()>& ereignis;
                std::function<void()> behandlung = std::exchange(ereignis, nullptr);
                ~OhneBehandlung() { ereignis = std::move(behandlung); }
            } ohne{BZP.OnBeziehungenCalced};
            BZP.RecalcBeziehungen(plantrel::kRecalcRaiseEvent);
        }
        // A successor of several links gets its row's dates once.
        std::vector<bool> nachgefuehrt(std::size_t(std::max<int32_t>(r, 1)), false);
        for (int32_t i = 0; i <= BZP.GetNumBeziehungen(); ++i) {
            int32_t nr = 0, zeile = 0, dauer = 0, reserve = 0;
            plantrel::Day fBd = 0, fEd = 0, sBd = 0, sEd = 0;
            if (BZP.GetTaskData2Link(i, nr, zeile, fBd, fEd, sBd, sEd, dauer, reserve) != 1 || zeile < 1 ||
                zeile >= r || nachgefuehrt[std::size_t(zeile)])
                continue;
            nachgefuehrt[std::size_t(zeile)] = true;
            ss.SetText(8, zeile, base::Variant(core::G_Num2Datum(BZP.FBd(nr))));
            ss.SetText(9, zeile, base::Variant(std::to_string(BZP.Dauer(nr))));
            ss.SetText(10, zeile, base::Variant(core::G_Num2Datum(BZP.FEd(nr))));
        }

        plantrel::Day beginn = 32767, ende = 0;
        BZP.GetMinBauBeginnMaxBauEnde(beginn, ende);
        if (BZP.NumTasks() > 0) {
            if (ende < beginn + 30)
                ende = beginn + 30;
            ende += 3;
            beginn -= 3;
            BZP.SetDateTime(beginn, ende);
            PlanBeginn = beginn;
            PlanEnde = ende;
        }  // without bars the plan keeps its range
        zeilen_.PlanBeginn = PlanBeginn;

        BZP.setNumRows(r);
        BZP.setAutoRedraw(true);
        BZP.Redraw();
        ss.setMaxRows(r - 1);
        ss.setReDraw(true);

        const std::string leer = leererSatz();
        for (int32_t i = 1; i <= ss.MaxRows(); ++i) {
            project::SatzSchreiben(PSGKan, i + 20, kSatzLaenge, leer);
            zeilen_.ZeileGeaendert = true;
            zeilen_.SavePSGSatz(i, false);
            zeilen_.ShowPSGSatz(i + 20, false);
        }
        PSGInd = ss.MaxRows() + 20;
        core::DB_SetLastSatzNr(PSGInd, PSGKan);
        blattZeile = 0;
        sitzungGeschrieben = true;
        sitzung->Abschliessen();
        zeilen_.PSGInd = PSGInd;
    } catch (const Abbruch& a) {
        zurueck();
        forms::Screen().setMousePointer(forms::vbDefault);
        forms::MsgBox(a.text, a.symbol, std::string("Achtung"));
        abschluss();
        return;
    } catch (const base::RuntimeError& e) {
        zurueck();
        forms::Screen().setMousePointer(forms::vbDefault);
        std::string wo = blattZeile > 0 ? " in Zeile " + imBlatt(blattZeile) : std::string();
        forms::MsgBox("Beim Importieren der Datei '" + name + "' ist" + wo + " ein unerwarteter Fehler aufgetreten." +
                          kNL + e.description() + kNL + "Der Vorgang wurde abgebrochen.",
                      forms::vbExclamation, std::string("Achtung"));
        abschluss();
        return;
    }
    ShowExcelImportMenu();
    BZP.setTaskHoehe(BZP.TaskHoehe());
    forms::Screen().setMousePointer(forms::vbDefault);
    abschluss();
    // Responsibilities that name no trade of this project came along from
    // the exporting project: they stay as read, and the user is told which.
    std::set<std::string> fremd;
    for (int32_t i = 1; i <= ss.MaxRows(); ++i) {
        const std::string g = trim(ss.cellText(6, i));
        if (!g.empty() && !fremd.count(g) && !gewerkVorhanden(g))
            fremd.insert(g);
    }
    if (!fremd.empty()) {
        std::string liste;
        for (const std::string& g : fremd)
            liste += (liste.empty() ? "" : ", ") + g;
        forms::MsgBox(fremd.size() == 1
                          ? "Die Zuständigkeit " + liste + " der eingelesenen Positionen ist in diesem Projekt kein Gewerk." +
                                kNL + "Legen Sie das Gewerk an oder ändern Sie die Zuständigkeit der Positionen."
                          : "Die Zuständigkeiten " + liste +
                                " der eingelesenen Positionen sind in diesem Projekt keine Gewerke." + kNL +
                                "Legen Sie die Gewerke an oder ändern Sie die Zuständigkeiten der Positionen.",
                      forms::vbInformation, std::string("Achtung"));
    }
    if (ohneId > 0)
        forms::MsgBox("Es wurden " + std::to_string(ohneId) +
                          " Zeilen ohne Vorgangsnummer in der Spalte 'Nr' nicht eingelesen.",
                      forms::vbInformation, std::string("Achtung"));
}

} // namespace plan
