// Position rows: record to grid row and bar, write-back of cell edits, and
// the row outline.
#include "plan/PlanZeilen.h"

#include "plan/PlanDateien.h"

#include "controls/plantrel/Model.h"
#include "core/DB_SatzIO.h"
#include "core/EngineDialogs.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "core/ValueHelpers.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "project/SatzKanal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace plan {

namespace {
const char* const kDauerNegativ = "Die Dauer kann nicht negativ sein. Geben Sie eine Dauer von 1 Tag oder mehr ein.";
const char* const kBalkenEntfernen =
    "Mit der Dauer 0 werden der Balken dieser Position und seine Beziehungen entfernt. Fortfahren?";
const char* const kBeginnEntfernen =
    "Ohne Beginn werden die Dauer, der Balken dieser Position und seine Beziehungen entfernt. Fortfahren?";
} // namespace
namespace {

constexpr int16_t L = int16_t(core::PSGSatzLaenge);
constexpr int32_t kVersatz = 20;  // header records before the first position

// Grid colour values: Windows system colours COLOR_SCROLLBAR and COLOR_WINDOW.
constexpr forms::OLE_COLOR kFarbeGewerk = 0x80000000u;
constexpr forms::OLE_COLOR kFarbeGefaehrdung = 0xE0E0E0u;
constexpr forms::OLE_COLOR kFarbeMassnahme = 0x80000005u;
// Colour and pattern of a bar made from a typed date or duration.
constexpr int32_t kNeuFarbe = 0xFF0000;
constexpr int16_t kNeuMuster = 1;

std::span<const char> lesbar(const std::string& s) { return {s.data(), s.size()}; }
std::span<char> schreibbar(std::string& s) { return {s.data(), s.size()}; }

// The decimal digits of n in buf, as a cell shows a whole number.
std::string_view ziffern(char (&buf)[16], int32_t n)
{
    auto [ende, fehler] = std::to_chars(buf, buf + sizeof buf, n);
    return {buf, std::size_t(ende - buf)};
}

std::string trim(std::string_view t)
{
    std::size_t a = t.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(t.substr(a, t.find_last_not_of(' ') - a + 1));
}

// The day number of a typed start: 0 for an empty cell, none for a text
// that is no date (the stored start then stays).
bool startVonText(std::string_view text, int32_t& tag)
{
    std::string t = trim(text);
    if (t.empty()) {
        tag = 0;
        return true;
    }
    int32_t n = addon::EDate2Num(t);
    if (n == addon::kNoDayNumber)
        return false;
    tag = n;
    return true;
}

} // namespace

int16_t GanzeTage(double dauer)
{
    if (!std::isfinite(dauer) || dauer <= 0)
        return 0;
    double r = std::nearbyint(dauer);
    return r > 32767 ? int16_t(32767) : int16_t(r);
}

ZeilenTermin PlanTermin(int16_t art, int32_t beginn, double dauer, int32_t taskId, const plantrel::Model& bzp)
{
    ZeilenTermin t;
    if (art >= 2) {
        if (taskId < 1 || !bzp.task(taskId)) {
            t.beginn = std::max(beginn, 0);
            return t;
        }
        t.beginn = bzp.FBd(taskId);
        t.meilenstein = bzp.IsMileStone(taskId) != 0;
        t.dauer = t.meilenstein ? 0 : std::max(bzp.Dauer(taskId), 0);
        t.ende = t.meilenstein ? t.beginn : bzp.FEd(taskId);
        return t;
    }
    if (beginn < 1)
        return t;
    t.beginn = beginn;
    t.dauer = GanzeTage(dauer);
    t.meilenstein = t.dauer == 0;
    t.ende = plantrel::spanEnd(beginn, std::max<int32_t>(t.dauer, 1), plantrel::kCalendarDays);
    return t;
}

ZeilenTermin PlanTermin(std::span<const char> satz, const plantrel::Model& bzp)
{
    return PlanTermin(core::SF_GetI16(satz, 10), core::SF_GetI32(satz, 87), core::SF_GetF64(satz, 91),
                      core::SF_GetI32(satz, 169), bzp);
}

ZeilenTermin PlanTermin(const grid::Spread& ss, int32_t row, const plantrel::Model& bzp)
{
    auto ganz = [&](int32_t col) {
        const std::string t = trim(ss.cellText(col, row));
        int32_t n = 0;
        std::from_chars(t.data(), t.data() + t.size(), n);
        return n;
    };
    const std::string beginn = trim(ss.cellText(8, row));
    const int32_t tag = beginn.empty() ? 0 : core::G_Datum2Num(base::Variant(beginn));
    return PlanTermin(int16_t(ganz(3)), std::max(tag, 0), double(ganz(9)), ganz(21), bzp);
}

std::string PlanZeilen::satzLesen(int32_t n) const { return project::SatzLesen(PSGKan, n, L); }
void PlanZeilen::satzSchreiben(int32_t n, const std::string& s) const { project::SatzSchreiben(PSGKan, n, L, s); }

bool PlanZeilen::gezeigt(std::span<const char> s) const
{
    return !(s.size() >= 2 && s[0] == 'G' && s[1] == 'S') && core::SF_GetI16(s, 10) != 3;
}

std::string PlanZeilen::zelle(int32_t col, int32_t row) const { return ss_.cellText(col, row); }

int32_t PlanZeilen::zelleGanz(int32_t col, int32_t row) const
{
    std::string_view t = ss_.cellTextRef(col, row);
    const std::size_t a = t.find_first_not_of(' ');
    if (a == std::string_view::npos)
        return 0;
    t = t.substr(a, t.find_last_not_of(' ') - a + 1);
    // Digits alone, as the integer cells hold them, are read directly: the
    // general reading below gives the same number for them.
    if (t.size() <= 9 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int32_t n = 0;
        std::from_chars(t.data(), t.data() + t.size(), n);
        return n;
    }
    base::Variant v{std::string(t)};
    base::Variant d = core::G_ValTyp("D", v);
    double x = base::CDbl(d);
    if (!std::isfinite(x) || std::fabs(x) > 2147483647.0)
        return 0;
    return int32_t(std::nearbyint(x));
}

void PlanZeilen::setZelle(int32_t col, int32_t row, std::string_view text) { ss_.setCellText(col, row, text); }

void PlanZeilen::endeSpalte(int32_t row, int32_t id)
{
    // The plan's end of the row: a measure's bar id ends it, a trade's or
    // hazard's stored start and duration (columns 8 and 9) do.
    const ZeilenTermin t = zelleGanz(3, row) >= 2 ? PlanTermin(2, 0, 0, id, bzp_) : PlanTermin(ss_, row, bzp_);
    setZelle(10, row, t.ende < 1 ? std::string() : core::G_Num2Datum(t.ende));
}

void PlanZeilen::ShowPSGSatz(int32_t SatzNr, bool mitBalken)
{
    std::string s = satzLesen(SatzNr);
    zeigen(SatzNr, schreibbar(s), mitBalken);
}

void PlanZeilen::zeigen(int32_t SatzNr, std::span<char> s, bool mitBalken)
{
    // s is the record in place (the whole range is read in one buffer when
    // the plan opens): fields are read as views of it, and it is copied
    // only where the record must be written back.
    const std::span<const char> satz(s.data(), s.size());
    auto schreiben = [&] { satzSchreiben(SatzNr, std::string(s.data(), s.size())); };
    // A cell that holds the record's text already is left as it is: a row
    // shown again after its write-back gets most of its texts unchanged.
    // A row without texts (a plan being filled) has nothing to compare.
    bool ohneTexte = false;
    auto setZelle = [this, &ohneTexte](int32_t col, int32_t row, std::string_view text) {
        if (ohneTexte || ss_.cellTextRef(col, row) != text)
            this->setZelle(col, row, text);
    };
    int32_t taskId = core::SF_GetI32(satz, 169);
    if (taskId < 0) {
        taskId = 0;
        core::SF_PutI32(s, 169, 0);
        schreiben();
    }
    const int32_t row = SatzNr - kVersatz;
    if (!gezeigt(satz))
        return;
    ++AnzPosZeilen;
    ohneTexte = !ss_.rowHasTexts(row);
    const int16_t art = core::SF_GetI16(satz, 10);
    const double hoehe = ss_.RowHeight(row);

    // Cell by cell, and only where the value changes: most rows already
    // have what the styling asks (a cell format is kept per changed cell).
    auto zellen = [&](int32_t c1, int32_t c2, auto lesen, auto setzen) {
        for (int32_t c = c1; c <= c2; ++c) {
            ss_.setCol(c);
            ss_.setRow(row);
            if (!lesen())
                setzen();
        }
    };
    auto fett = [&](bool an) {
        zellen(1, 4, [&] { return ss_.FontBold() == an; }, [&] { ss_.setFontBold(an); });
    };
    auto sperren = [&](int32_t c1, int32_t c2, bool an) {
        zellen(c1, c2, [&] { return ss_.Lock() == an; }, [&] { ss_.setLock(an); });
    };
    auto hintergrund = [&](forms::OLE_COLOR farbe) {
        zellen(2, 8, [&] { return ss_.CellBackColor() == farbe; }, [&] { ss_.setCellBackColor(farbe); });
    };
    auto knopf = [&](bool button) {
        ss_.setCol(1);
        ss_.setRow(row);
        const int typ = button ? grid::CellTypeButton : grid::CellTypeEdit;
        if (ss_.CellType() != typ)
            ss_.setCellType(typ);
        if (button)
            setZelle(1, row, "-");
    };
    // A row without settings of its own takes those of the first such row
    // of its kind styled in this fill: cell by cell it would get the same.
    const bool kennt = art >= 0 && art <= 2;
    const bool ohneEigene = kennt && !ss_.hasRowSettings(row);
    if (ohneEigene && vorlage_[art] != 0) {
        ss_.copyCellSettings(vorlage_[art], row);
        if (art < 2)
            setZelle(1, row, "-");
    } else if (art == 0 || art == 1) {
        fett(true);
        hintergrund(art == 0 ? kFarbeGewerk : kFarbeGefaehrdung);
        sperren(5, 7, true);
        sperren(9, 21, true);
        knopf(true);
    } else if (art == 2) {
        fett(false);
        hintergrund(kFarbeMassnahme);
        sperren(5, 9, false);  // column 10 is locked below: not unlocked first
        sperren(10, 21, true);
        knopf(false);
    }
    if (ohneEigene && vorlage_[art] == 0 && fuellt_)
        vorlage_[art] = row;
    if (ss_.RowHeight(row) != hoehe)
        ss_.setRowHeight(row, hoehe);

    const int32_t beginn = core::SF_GetI32(satz, 87);
    const double dauer = core::SF_GetF64(satz, 91);
    const int16_t tage = GanzeTage(dauer);
    const int32_t farbe = core::SF_GetI32(satz, 173);
    const int16_t muster = core::SF_GetI16(satz, 177);
    // The bar first: its end day is column 10's text. Trade and hazard rows
    // show a milestone, measures a bar where they have a start and a
    // duration; column 21 names the bar.
    const bool terminiert = dauer > 0 && beginn >= 1;
    bool mitNummer = false;
    if (art < 2) {
        // Without mitBalken the milestone is in the chart already (moved or
        // duplicated by a command): the row names it all the same.
        if (taskId >= 1) {
            if (mitBalken) {
                int32_t id = taskId;
                bzp_.AddTask(&id, row, core::SF_GetText(satz, 12, 43), beginn, 1, 0, farbe, muster, 2, 0);
                bzp_.setIsMileStone(taskId, true);
            }
            mitNummer = true;
        }
    } else if (terminiert) {
        if (mitBalken) {
            int32_t id = taskId;
            bzp_.AddTask(&id, row, core::SF_GetText(satz, 12, 43), beginn, tage, 0, farbe, muster, 2,
                         taskId == 0 ? 1 : 0);
            if (taskId == 0 && id > 0) {
                taskId = id;
                core::SF_PutI32(s, 169, taskId);
                schreiben();  // the record keeps its new bar
            }
        }
        mitNummer = true;
    }

    // The cells from left to right: a row's texts are kept in column order,
    // so each text is added at its end.
    char zahl[16];
    // Texts go from the record into the cells without a copy of their own
    // (the view holds the record's bytes where they are ASCII).
    auto text = [&](int32_t col, std::size_t off, std::size_t breite) {
        setZelle(col, row, core::SF_GetTextView(satz, off, breite, puffer_));
    };
    text(2, 0, 10);
    setZelle(3, row, ziffern(zahl, art));
    text(4, 12, 43);
    if (art >= 2) {
        text(5, 55, 10);
        text(6, 65, 10);
    }
    setZelle(8, row, core::G_Num2Datum(beginn));
    // The duration cell shows whole days, nothing for none; a measure
    // without a start or a duration shows none.
    setZelle(9, row, tage >= 1 && (art < 2 || terminiert) ? ziffern(zahl, tage) : std::string_view());
    endeSpalte(row, taskId);
    for (int i = 0; i < 5; ++i)
        setZelle(12 + i, row, core::SF_GetI32(satz, std::size_t(99 + 4 * i)) > 0 ? "X" : " ");
    setZelle(17, row, core::G_Num2Datum(core::SF_GetI32(satz, 119)));
    if (art >= 2) {
        text(18, 124, 15);
        text(19, 139, 15);
        text(20, 154, 15);
    }
    if (mitNummer)
        setZelle(21, row, ziffern(zahl, taskId));
}

int32_t PlanZeilen::VersetzterSatz() const
{
    SatzBereich saetze(PSGKan, kVersatz + 1, PSGInd, L);
    return versetzterSatz(saetze);
}

int32_t PlanZeilen::versetzterSatz(SatzBereich& saetze) const
{
    int32_t erster = 0, versetzt = 0;
    saetze.fuerJeden([&](int32_t n, std::span<char> s) {
        const bool zeigt = gezeigt(s);
        if (!zeigt && erster == 0)
            erster = n;
        else if (zeigt && erster != 0) {
            versetzt = erster;
            return false;
        }
        return true;
    });
    return versetzt;
}

bool PlanZeilen::ShowAllPSGSaetze()
{
    // The file is checked before grid and chart are touched; check and fill
    // read the records once where they fit.
    SatzBereich saetze(PSGKan, kVersatz + 1, PSGInd, L);
    if (int32_t n = versetzterSatz(saetze); n != 0) {
        std::string nr = trim(core::SF_GetText(lesbar(satzLesen(n)), 0, 10));
        forms::MsgBox("Der SiGe-Plan kann nicht geöffnet werden: Satz " + std::to_string(n) + " (Nummer ´" + nr +
                          "´) ist keine Position des Plans, steht aber vor weiteren Positionen.",
                      forms::vbCritical, "Achtung");
        return false;
    }
    AnzPosZeilen = 0;
    // Grid and chart repaint once at the end, not per row.
    ss_.setReDraw(false);
    const bool chartRedraw = bzp_.AutoRedraw();
    bzp_.setAutoRedraw(false);
    struct Zurueck {
        grid::Spread& ss;
        plantrel::Model& bzp;
        bool chartRedraw;
        ~Zurueck()
        {
            ss.setReDraw(true);
            bzp.setAutoRedraw(chartRedraw);
        }
    } zurueck{ss_, bzp_, chartRedraw};
    // At most one bar a record.
    bzp_.reserveTasks(std::size_t(bzp_.NumTasks()) + std::size_t(std::max(0, PSGInd - kVersatz)));
    // Rows styled as earlier ones of their kind hold only within this fill.
    struct Vorlagen {
        PlanZeilen& z;
        ~Vorlagen()
        {
            z.fuellt_ = false;
            z.vorlage_[0] = z.vorlage_[1] = z.vorlage_[2] = 0;
        }
    } vorlagen{*this};
    fuellt_ = true;
    saetze.fuerJeden([&](int32_t n, std::span<char> s) {
        zeigen(n, s, true);
        return true;
    });
    // Records the grid does not show all stand at the end: the grid ends
    // before them, the file keeps them.
    ss_.setMaxRows(AnzPosZeilen);
    return true;
}

void PlanZeilen::SavePSGSatz(int32_t Zeile, bool NurBeiTerminAenderung)
{
    if (!ZeileGeaendert)
        return;
    if (Zeile < 1 || Zeile > ss_.MaxRows()) {
        ZeileGeaendert = false;
        return;
    }
    const int32_t satzNr = Zeile + kVersatz;
    std::string s = satzLesen(satzNr);
    auto w = schreibbar(s);
    const int32_t altBeginn = core::SF_GetI32(lesbar(s), 87);
    const int16_t altTage = GanzeTage(core::SF_GetF64(lesbar(s), 91));

    // Texts go from the cells into the record without a copy of their own.
    auto text = [&](std::size_t off, std::size_t breite, int32_t col) {
        core::SF_PutText(w, off, breite, ss_.cellTextRef(col, Zeile));
    };
    text(0, 10, 2);
    core::SF_PutI16(w, 10, int16_t(zelleGanz(3, Zeile)));
    text(12, 43, 4);
    text(55, 10, 5);
    text(65, 10, 6);
    int32_t beginn = altBeginn;
    if (startVonText(ss_.cellTextRef(8, Zeile), beginn))
        core::SF_PutI32(w, 87, beginn);
    // An empty cell or digits alone, as the duration cells hold them, are
    // read directly: the general reading gives the same number for them.
    const std::string_view dauerZelle = ss_.cellTextRef(9, Zeile);
    double dauer = 0;
    if (dauerZelle.size() <= 9 &&
        std::all_of(dauerZelle.begin(), dauerZelle.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int32_t n = 0;
        std::from_chars(dauerZelle.data(), dauerZelle.data() + dauerZelle.size(), n);
        dauer = n;
    } else {
        base::Variant dauerText{std::string(dauerZelle)};
        dauer = base::CDbl(core::G_ValTyp("D", dauerText));
    }
    core::SF_PutF64(w, 91, dauer);
    text(124, 15, 18);
    text(139, 15, 19);
    text(154, 15, 20);

    bool terminGleich = double(altTage) == dauer && altBeginn == beginn;
    if (!(NurBeiTerminAenderung && terminGleich))
        core::SF_PutI32(w, 119, core::Engine_Today());
    setZelle(17, Zeile, core::G_Num2Datum(core::SF_GetI32(lesbar(s), 119)));

    const int32_t id = zelleGanz(21, Zeile);
    core::SF_PutI32(w, 169, id);
    // A row without a bar in the chart keeps its stored colour and pattern.
    const int32_t farbe = bzp_.Farbe(id);
    const int16_t muster = bzp_.Muster(id);
    if (bzp_.task(id)) {
        core::SF_PutI32(w, 173, farbe);
        core::SF_PutI16(w, 177, muster);
    }
    satzSchreiben(satzNr, s);
    ZeileGeaendert = false;
}

void PlanZeilen::nachfolgerRechnen()
{
    // The links hold after every change of a bar's dates: the chart
    // recalculates and reports its successors' new dates, which the
    // window writes into their rows and records.
    if (bzp_.GetNumBeziehungen() >= 0)
        bzp_.RecalcBeziehungen(plantrel::kRecalcRaiseEvent);
}

void PlanZeilen::zurueckschreiben(int32_t row)
{
    ZeileGeaendert = true;
    SavePSGSatz(row, false);
}

void PlanZeilen::setZellwechselOffen(bool on)
{
    zellwechselOffen_ = on;
    if (on) {
        Zell.Spalte = ss_.Col();
        Zell.Zeile = ss_.Row();
        Zell.AltZelle = zelle(Zell.Spalte, Zell.Zeile);
        switch (Zell.Spalte) {
        case 4:
            Zell.AltText = Zell.AltZelle;
            break;
        case 8:
            Zell.AltBeginn = core::G_Datum2Num(base::Variant(Zell.AltZelle));
            break;
        case 9:
            Zell.AltDauer = zelleGanz(9, Zell.Zeile);
            break;
        default:
            break;
        }
        return;
    }
    const int32_t row = Zell.Zeile;
    // A trade number is checked before the row is written: one that names
    // no trade of the project is refused, the cell keeps what it held.
    const bool gewerkGeaendert = Zell.Spalte == 6 && row >= 1 && row <= ss_.MaxRows() &&
                                 trim(zelle(6, row)) != trim(Zell.AltZelle);
    if (gewerkGeaendert && !trim(zelle(6, row)).empty() && GewerkVorhanden && !GewerkVorhanden(trim(zelle(6, row)))) {
        forms::MsgBox("Die Gewerknummer ´" + trim(zelle(6, row)) + "´ gibt es in den Gewerken dieses Projekts nicht.",
                      forms::vbExclamation, std::string("Achtung"));
        setZelle(6, row, Zell.AltZelle);
    }
    if (ss_.Row() != row)
        SavePSGSatz(row, false);
    // A change taken back: the cell gets what it held, and a row already
    // written above (it was left) is written again with it.
    auto zuruecknehmen = [&](int32_t col) {
        setZelle(col, row, Zell.AltZelle);
        if (ss_.Row() != row)
            zurueckschreiben(row);
    };
    if (row >= 1 && row <= ss_.MaxRows()) {
        const int32_t id = zelleGanz(21, row);
        switch (Zell.Spalte) {
        case 4: {
            std::string neu = zelle(4, row);
            if (neu != Zell.AltText)
                bzp_.setTaskBezeichnung(id, neu);
            break;
        }
        case 8: {
            const std::string text = zelle(8, row);
            int32_t neu = 0;
            if (!startVonText(text, neu))
                break;  // no date: the record keeps its start (written back with the row later)
            neu = core::G_Datum2Num(base::Variant(text));
            if (neu == Zell.AltBeginn)
                break;
            if (Zell.AltBeginn >= 1) {
                bool verschoben = false;
                if (neu >= 1) {
                    bzp_.setFBd(id, neu);
                    endeSpalte(row, id);
                    verschoben = bzp_.task(id) != nullptr;
                } else {
                    // An emptied start takes the duration, the bar and its
                    // links with it: only when the user says so, as for
                    // the duration 0.
                    if (bzp_.task(id) &&
                        forms::MsgBox(kBeginnEntfernen, forms::vbYesNo + forms::vbQuestion, std::string("Achtung")) !=
                            forms::vbYes) {
                        zuruecknehmen(8);
                        break;
                    }
                    if (bzp_.RemoveTask(id) == -1) {
                        zuruecknehmen(8);  // cancelled: cells and record stay
                        break;
                    }
                    setZelle(9, row, "");
                    setZelle(10, row, "");
                    setZelle(21, row, "");
                }
                zurueckschreiben(row);
                if (verschoben)
                    nachfolgerRechnen();
            } else if (Zell.AltBeginn == 0) {
                if (zelleGanz(3, row) < 2) {
                    int32_t neuId = 0;
                    bzp_.AddTask(&neuId, row, zelle(4, row), neu, 1, 0, kNeuFarbe, kNeuMuster, 2, 5);
                    bzp_.setIsMileStone(neuId, true);
                    ss_.SetText(21, row, base::Variant(neuId));
                    endeSpalte(row, neuId);  // the milestone's day, as the opening shows it
                }
                zurueckschreiben(row);
            } else {
                zurueckschreiben(row);
            }
            break;
        }
        case 6:
            // The trade reaches the record at once, as a start does.
            if (gewerkGeaendert && trim(zelle(6, row)) != trim(Zell.AltZelle))
                zurueckschreiben(row);
            break;
        case 9: {
            const int32_t neu = zelleGanz(9, row);
            if (neu == Zell.AltDauer)
                break;
            if (neu < 0 && Zell.AltDauer >= 0) {
                // A bar cannot last less than nothing: refused, the cell
                // shows what it held, and chart and record keep theirs.
                forms::MsgBox(kDauerNegativ, forms::vbExclamation, std::string("Achtung"));
                zuruecknehmen(9);
                break;
            }
            if (Zell.AltDauer >= 1) {
                bool gedehnt = false;
                if (neu >= 1) {
                    bzp_.setDauer(id, neu > 32767 ? 32767 : neu);
                    endeSpalte(row, id);
                    gedehnt = bzp_.task(id) != nullptr;
                } else {
                    // Duration 0 removes the bar and its links: only when
                    // the user says so.
                    if (bzp_.task(id) &&
                        forms::MsgBox(kBalkenEntfernen, forms::vbYesNo + forms::vbQuestion, std::string("Achtung")) !=
                            forms::vbYes) {
                        zuruecknehmen(9);
                        break;
                    }
                    if (bzp_.RemoveTask(id) == -1) {
                        zuruecknehmen(9);
                        break;
                    }
                    setZelle(21, row, "");
                    setZelle(10, row, "");
                }
                zurueckschreiben(row);
                if (gedehnt)
                    nachfolgerRechnen();
            } else if (Zell.AltDauer == 0) {
                int32_t start = core::G_Datum2Num(base::Variant(zelle(8, row)));
                if (start < 1) {
                    start = PlanBeginn;
                    setZelle(8, row, core::G_Num2Datum(start));
                }
                int32_t neuId = 0;
                bzp_.AddTask(&neuId, row, zelle(4, row), start, int16_t(neu > 32767 ? 32767 : neu), 0, kNeuFarbe,
                             kNeuMuster, 2, 5);
                endeSpalte(row, neuId);
                ss_.SetText(21, row, base::Variant(neuId));
                zurueckschreiben(row);
            } else {
                zurueckschreiben(row);
            }
            break;
        }
        default:
            break;
        }
    }
    const int32_t cur = ss_.Row();
    if (cur >= 1 && cur <= ss_.MaxRows()) {
        switch (zelleGanz(3, cur)) {
        case 0: ss_.SetText(4, 0, base::Variant("Leistung/Gewerk")); break;
        case 1: ss_.SetText(4, 0, base::Variant("Gefährdung")); break;
        case 2: ss_.SetText(4, 0, base::Variant("Maßnahme")); break;
        default: break;
        }
    }
}

void PlanZeilen::ToggleOutline(int16_t key)
{
    if (key != 43 && key != 45)
        return;
    const int32_t r = ss_.ActiveRow();
    ss_.setCol(1);
    ss_.setRow(r);
    if (ss_.CellType() != grid::CellTypeButton)
        return;
    const int32_t last = ss_.MaxRows();
    ss_.setReDraw(false);
    const std::string k = trim(zelle(3, r));
    const std::string knopf = trim(zelle(1, r));
    auto ende = [&](int32_t i) {
        std::string t = trim(zelle(3, i));
        return !t.empty() && !(t > k);
    };
    if (knopf == "+" && key == 43 && r != last) {
        setZelle(1, r, "-");
        for (int32_t i = r + 1; i <= last && !ende(i); ++i) {
            ss_.setRow(i);
            ss_.setRowHidden(false);
            ss_.setCol(1);
            if (ss_.CellType() == grid::CellTypeButton)
                setZelle(1, i, "-");
        }
    } else if (knopf == "-" && key == 45 && r != last) {
        setZelle(1, r, "+");
        for (int32_t i = r + 1; i <= last && !ende(i); ++i) {
            ss_.setRow(i);
            ss_.setRowHidden(true);
        }
    }
    ss_.setReDraw(true);
}

void PlanZeilen::OutlineExpandRestore(int16_t mode)
{
    if (mode == 1) {
        const int32_t c = ss_.Col(), r = ss_.Row();
        ss_.setCol(1);
        Zell.OutlineZeile = r;
        ss_.setReDraw(false);
        const int32_t last = ss_.MaxRows();
        Zell.Outline.assign(std::size_t(last) + 1, {false, std::string()});
        for (int32_t i = 1; i <= last; ++i) {
            ss_.setRow(i);
            Zell.Outline[std::size_t(i)] = {ss_.RowHidden(), zelle(1, i)};
            if (trim(zelle(1, i)) == "+")
                setZelle(1, i, "-");
            ss_.setRowHidden(false);
        }
        ss_.setReDraw(true);
        ss_.setCol(c);
        ss_.setRow(r);
        return;
    }
    if (mode != 2 || Zell.OutlineZeile < 1 || Zell.Outline.empty())
        return;  // nothing saved: nothing to restore
    ss_.setReDraw(false);
    const int32_t col = ss_.Col();
    const int32_t last = std::min<int32_t>(ss_.MaxRows(), int32_t(Zell.Outline.size()) - 1);
    // The outline buttons go back into column 1 whichever column the window
    // opened meanwhile addressed last (else they overwrite that column).
    for (int32_t i = 1; i <= last; ++i) {
        ss_.setRow(i);
        ss_.setRowHidden(Zell.Outline[std::size_t(i)].first);
        setZelle(1, i, Zell.Outline[std::size_t(i)].second);
    }
    ss_.setReDraw(true);
    int32_t aktiv = ss_.ActiveRow();
    if (ss_.Row() != aktiv) {
        ss_.setRow(aktiv);
        if (ss_.RowHidden())
            ss_.setRow(Zell.OutlineZeile);
        ss_.setCol(col);
        ss_.setAction(grid::ActionActiveCell);
    }
    Zell.Outline.clear();
}

} // namespace plan
