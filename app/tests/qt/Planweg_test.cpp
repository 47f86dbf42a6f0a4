// The started program on the Qt backend (offscreen), on a plan of about 300
// positions: real widgets, keys to the widget that has the focus, clicks
// and wheel turns at points of the widgets.
//
// Beside the scripted faults of long plans (the position search, a refused
// last character, an emptied start, Ctrl+Z, the page keys, copies and their
// bars), a random walk with an oracle: a few thousand of a user's actions
// drawn from a fixed seed (printed; CUSTRA_PLANWEG_SAAT replays another,
// CUSTRA_PLANWEG_SCHRITTE sets the count), and after every step the grid's
// rows, the chart's bars and the plan file's records must agree. At the end
// the plan is closed, reopened and compared row by row.
#include "app/tests/qt/GestartetesProgramm.h"

#include "core/DB_Datei.h"
#include "core/ValueHelpers.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/grid/Spread.h"
#include "platform/xls/Workbook.h"
#include "project/SGFirstFrm.h"
#include "project/SatzKanal.h"
#include "ui/SSRoutines.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
namespace qt = qtbackend::test;
using korvaneqt::dateiLesen;
using korvaneqt::f64;
using korvaneqt::geladen;
using korvaneqt::i16;
using korvaneqt::i32;
using korvaneqt::kHeute;
using korvaneqt::leseI32;
using korvaneqt::text;

namespace {

constexpr std::size_t kSatz = 256;

// The designations of the plan's measures, in turn; row 3 (the first
// measure) is the first "Seitenschutz".
const char* const kMassnahmen[] = {
    "Seitenschutz an Deckenrändern",  "Fangnetz unter dem Dach",     "Kranarbeiten",
    "Böschung prüfen",                "Verbau über 1,25 m",          "Abdeckung von Öffnungen",
    "Gerüst der Fassade prüfen",      "Seitenschutz Stiegenhaus",    "Absperrung der Gehwege",
    "Beleuchtung der Verkehrswege",
};

// One position of the plan as it is written into the file.
struct Position {
    std::string nr;
    int16_t art = 2;
    std::string bezeichnung;  // UTF-8
    int32_t beginn = 0;
    double dauer = 0;
};

// 13 trades, each with two hazards of ten measures: 299 positions in the
// key order of their numbers. Most measures have dates; a few have none.
std::vector<Position> grosserPlan()
{
    std::vector<Position> p;
    int m = 0;
    for (int g = 1; g <= 13; ++g) {
        char gnr[8];
        std::snprintf(gnr, sizeof gnr, "%02d", g);
        p.push_back({gnr, 0, "Gewerk " + std::to_string(g) + " Baumeisterarbeiten"});
        for (int h = 1; h <= 2; ++h) {
            const std::string hnr = std::string(gnr) + "0" + std::to_string(h);
            p.push_back({hnr, 1, h == 1 ? "Absturz von Personen" : "Einsturz von Bauteilen"});
            for (int k = 1; k <= 10; ++k, ++m) {
                char knr[4];
                std::snprintf(knr, sizeof knr, "%02d", k);
                Position q{hnr + knr, 2, kMassnahmen[m % 10]};
                if (m % 7 != 6) {
                    q.beginn = kHeute - 120 + (m * 3) % 200;
                    q.dauer = 1 + (m * 5) % 20;
                }
                p.push_back(q);
            }
        }
    }
    return p;
}

// The record of a position, laid out from the record table: Windows-1252
// texts blank-padded, integers little-endian.
std::string satzVon(const Position& p)
{
    std::string s(kSatz, '\0');
    text(s, 0, 10, p.nr);
    i16(s, 10, p.art);
    text(s, 12, 43, base::toAnsi(p.bezeichnung));
    text(s, 55, 10, "");
    text(s, 65, 10, "");
    i32(s, 87, p.beginn);
    f64(s, 91, p.dauer);
    i32(s, 119, kHeute - 10);
    text(s, 123, 46, "");
    i32(s, 169, 0);
    i32(s, 173, 0xFF0000);
    i16(s, 177, 1);
    return s;
}

std::string rtrim(const std::string& t) { return base::RTrim(t); }

// Whether a text holds DEL or another control character (a record's
// padding is blanks, never one of them).
bool unsichtbar(const std::string& t)
{
    for (unsigned char c : t)
        if (c == 0x7F || (c < 0x20 && c != 0))
            return true;
    return false;
}

// What one record holds, as the oracle compares it.
struct Gespeichert {
    std::string nr, bezeichnung, gemeinsam, gewerk;
    int16_t art = 0;
    int32_t beginn = 0, taskId = 0;
    double dauer = 0;
};

Gespeichert lesen(const std::string& satz)
{
    Gespeichert g;
    g.nr = rtrim(base::fromAnsi(satz.substr(0, 10)));
    g.art = int16_t(uint8_t(satz[10]) | (uint8_t(satz[11]) << 8));
    g.bezeichnung = rtrim(base::fromAnsi(satz.substr(12, 43)));
    g.gemeinsam = rtrim(base::fromAnsi(satz.substr(55, 10)));
    g.gewerk = rtrim(base::fromAnsi(satz.substr(65, 10)));
    g.beginn = leseI32(satz, 87);
    std::memcpy(&g.dauer, satz.data() + 91, 8);
    g.taskId = leseI32(satz, 169);
    return g;
}

int32_t ganzeTage(double d) { return int32_t(std::nearbyint(d)); }

int32_t zahl(const std::string& t)
{
    const std::string s = base::Trim(t);
    if (s.empty())
        return 0;
    return int32_t(std::strtol(s.c_str(), nullptr, 10));
}

std::size_t umgebungsZahl(const char* name, std::size_t vorgabe)
{
    const char* v = std::getenv(name);
    if (!v || !*v)
        return vorgabe;
    return std::size_t(std::strtoull(v, nullptr, 10));
}

} // namespace

class Planweg : public korvaneqt::GestartetesProgramm {
protected:
    // A new project whose plan file gets the positions, opened in the plan
    // window (maximised, the editor on row 1 of the designation).
    plan::SGBZPlanBearb02Frm& planMit(const std::vector<Position>& positionen)
    {
        starten();
        neuesProjekt("Planweg");
        std::string psg = core::AktProjekt + ".PSG";
        int16_t kanal = 0;
        int32_t letzter = 0;
        bool warOffen = false;
        core::DB_Open(psg, core::DBZugriffRandom, kanal, letzter, warOffen);
        EXPECT_NE(kanal, 0);
        for (std::size_t i = 0; i < positionen.size(); ++i)
            project::SatzSchreiben(kanal, int32_t(21 + i), int16_t(kSatz), satzVon(positionen[i]));
        core::DB_SetLastSatzNr(int32_t(20 + positionen.size()), kanal);
        core::DB_Close(kanal, warOffen);
        return planOeffnen();
    }
    plan::SGBZPlanBearb02Frm& planOeffnen()
    {
        app::MainWin().menBearbeiten_Click(2);
        qtbackend::processEvents();
        EXPECT_TRUE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
        auto& f = *plan::gSGBZPlanBearb02;
        f.setWindowState(forms::vbMaximized);
        qtbackend::processEvents();
        return f;
    }
    std::string psg() const { return dateiLesen(core::AktProjekt + ".PSG"); }
    Gespeichert satz(int32_t zeile) const
    {
        return lesen(psg().substr(std::size_t(zeile + 19) * kSatz, kSatz));
    }

    static void klickeZelle(plan::SGBZPlanBearb02Frm& f, int32_t col, int32_t row)
    {
        double x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(f.SS(0).GetCellPos(col, row, x, y, w, h)) << col << "," << row;
        const double px = forms::Screen().TwipsPerPixelX(), py = forms::Screen().TwipsPerPixelY();
        qt::clickAt(f.SS(0), int((x + w / 2) / px), int((y + h / 2) / py));
        qtbackend::processEvents();
    }
    static std::pair<int32_t, int32_t> zelle(plan::SGBZPlanBearb02Frm& f)
    {
        return {f.SS(0).ActiveCol(), f.SS(0).ActiveRow()};
    }
    static std::string zellText(plan::SGBZPlanBearb02Frm& f, int32_t col, int32_t row)
    {
        return rtrim(f.SS(0).cellText(col, row));
    }

    // ---- the oracle ------------------------------------------------------------

    // Where grid row r, its bar and record r + 20 part ways: "" when they
    // agree. The row in hand may hold an edit not written yet; it is judged
    // once the editor has left it.
    static std::string abweichung(plan::SGBZPlanBearb02Frm& f, int32_t r, const Gespeichert& g)
    {
        std::ostringstream o;
        auto vergleiche = [&](const char* was, const std::string& grid, const std::string& datei) {
            if (grid != datei)
                o << was << ": grid \"" << grid << "\", record \"" << datei << "\"; ";
        };
        vergleiche("number", zellText(f, 2, r), g.nr);
        vergleiche("designation", zellText(f, 4, r), g.bezeichnung);
        if (g.art >= 2) {
            vergleiche("commonality", zellText(f, 5, r), g.gemeinsam);
            vergleiche("trade", zellText(f, 6, r), g.gewerk);
        }
        vergleiche("start", base::Trim(f.SS(0).cellText(8, r)), core::G_Num2Datum(g.beginn));
        const bool mitBalken = g.art >= 2 ? g.beginn >= 1 && g.dauer > 0 : g.taskId >= 1 && g.beginn >= 1;
        const int32_t tage = ganzeTage(g.dauer);
        const bool dauerLeer = (g.art >= 2 && !mitBalken) || tage == 0;
        vergleiche("duration", base::Trim(f.SS(0).cellText(9, r)), dauerLeer ? "" : std::to_string(tage));
        const int32_t id = zahl(f.SS(0).cellText(21, r));
        if (mitBalken) {
            if (id != g.taskId)
                o << "bar number: grid " << id << ", record " << g.taskId << "; ";
            else if (!f.BZP.task(id))
                o << "no bar " << id << " in the chart; ";
            else {
                if (f.BZP.ZNr(id) != r)
                    o << "bar " << id << " on line " << f.BZP.ZNr(id) << "; ";
                if (f.BZP.FBd(id) != g.beginn)
                    o << "bar starts " << core::G_Num2Datum(f.BZP.FBd(id)) << "; ";
                if (g.art >= 2 && f.BZP.Dauer(id) != tage)
                    o << "bar lasts " << f.BZP.Dauer(id) << "; ";
                vergleiche("bar caption", rtrim(f.BZP.TaskBezeichnung(id)), g.bezeichnung);
                vergleiche("end", base::Trim(f.SS(0).cellText(10, r)), core::G_Num2Datum(f.BZP.FEd(id)));
            }
        } else if (g.art >= 2 && id > 0 && f.BZP.task(id)) {
            o << "bar " << id << " of a position without dates; ";
        }
        return o.str();
    }
    // Every row but the one in hand, and every bar: "" when all agree.
    static std::string planAbweichung(plan::SGBZPlanBearb02Frm& f, const std::string& datei, bool auchAktive)
    {
        std::ostringstream o;
        grid::Spread& ss = f.SS(0);
        const int32_t n = ss.MaxRows();
        if (datei.size() < std::size_t(20 + n) * kSatz)
            return "the plan file has fewer records than the grid has rows";
        if (f.BZP.NumRows() < n)
            return "the chart has " + std::to_string(f.BZP.NumRows()) + " lines for " + std::to_string(n) + " rows";
        const int32_t aktiv = ss.ActiveRow();
        // The chart's lines are as high as the grid's rows, every one: a
        // row of another height puts every bar below it beside another row.
        const int32_t linie = f.BZP.GetZeilenhoehe();
        const double py = forms::Screen().TwipsPerPixelY();
        for (int32_t r = 1; r <= n; ++r) {
            const int32_t hoch = int32_t(std::lround(grid::Spread::RowHeightToTwips(ss.RowHeight(r)) / py));
            if (hoch != linie)
                o << "row " << r << " is " << hoch << " px high, the chart's lines " << linie << " px\n";
            if (r == aktiv && !auchAktive)
                continue;
            const std::string satz = datei.substr(std::size_t(r + 19) * kSatz, kSatz);
            const std::string a = abweichung(f, r, lesen(satz));
            if (!a.empty())
                o << "row " << r << ": " << a << "\n";
            // No character the user cannot see: not in the grid's texts,
            // not in the record's (number, designation, commonality, trade).
            const std::string texte = satz.substr(0, 10) + satz.substr(12, 43) + satz.substr(55, 20);
            std::string zellen;
            for (int32_t c : {2, 4, 5, 6})
                zellen += ss.cellText(c, r);
            if (unsichtbar(texte) || unsichtbar(zellen))
                o << "row " << r << ": an invisible control character in \"" << zellen << "\"\n";
        }
        // Every record has its number, and the numbers ascend in the key
        // order (the records' ten blank-padded bytes).
        for (int32_t r = 1; r <= n; ++r) {
            const std::string nr = datei.substr(std::size_t(r + 19) * kSatz, 10);
            if (base::Trim(nr).empty())
                o << "row " << r << ": the record's number is blank\n";
            else if (r > 1 && !(datei.substr(std::size_t(r + 18) * kSatz, 10) < nr))
                o << "row " << r << ": number \"" << rtrim(nr) << "\" does not follow \""
                  << rtrim(datei.substr(std::size_t(r + 18) * kSatz, 10)) << "\"\n";
        }
        for (const plantrel::Task& t : f.BZP.tasks())
            if (t.row < 1 || t.row > n || zahl(ss.cellText(21, t.row)) != t.nr)
                o << "bar " << t.nr << " on line " << t.row << " belongs to no row\n";
        return o.str();
    }

    // ---- the walk's answers -------------------------------------------------------

    // Answers whatever modal window comes up next, and the ones after it: a
    // question "Fortfahren?" with Ja or Nein as the walk draws it, any other
    // message with OK, any other window with Escape.
    void allesBeantworten()
    {
        qt::whenModalShown([this] {
            const std::string t = qt::messageBoxText();
            meldungen_.push_back(t.empty() ? "[" + qt::modalWindowTitle() + "]" : t);
            allesBeantworten();
            if (t.empty()) {
                qt::key(forms::vbKeyEscape);
                return;
            }
            if (t.find("Fortfahren") != std::string::npos) {
                const bool ja = (zufall_() % 2) == 0;
                EXPECT_TRUE(qt::pressMessageBoxButton(ja ? "Ja" : "Nein")) << t;
                return;
            }
            // Any other message has one button.
            if (!qt::pressMessageBoxButton("OK"))
                qt::key(forms::vbKeyReturn);
        });
    }

    // Runs tun on the next window that is not a message box; message boxes
    // shown before it (a refused cell the command's start wrote back) are
    // answered as allesBeantworten answers them.
    void wennFenster(std::function<void()> tun)
    {
        qt::whenModalShown([this, tun] {
            const std::string t = qt::messageBoxText();
            if (t.empty()) {
                tun();
                return;
            }
            meldungen_.push_back(t);
            wennFenster(tun);
            if (t.find("Fortfahren") != std::string::npos) {
                EXPECT_TRUE(qt::pressMessageBoxButton(zufall_() % 2 == 0 ? "Ja" : "Nein")) << t;
                return;
            }
            if (!qt::pressMessageBoxButton("OK"))
                qt::key(forms::vbKeyReturn);
        });
    }

    // The random walk from seed on the first rows of the large plan;
    // editorTasten adds Return, Tab, Escape and the plain arrows to the
    // keys pressed in the cell editor.
    void wandern(uint32_t saat, std::size_t zeilen, bool editorTasten);

    std::mt19937 zufall_;
    std::vector<std::string> meldungen_;
};

// ---------------------------------------------------------------- scripted faults

// Alt+End, the position search with its filter on "Seitenschutz", Enter,
// Enter: the editor comes to row 3 with row 3's designation, Down leaves it
// in its cell, and a later change of the row stores row 3's own text.
TEST_F(Planweg, ThePositionSearchWroteOneRowsDesignationIntoAnother)
{
    auto& f = planMit(grosserPlan());
    grid::Spread& ss = f.SS(0);
    const int32_t letzte = ss.MaxRows();
    ASSERT_EQ(letzte, 299);
    ASSERT_EQ(zelle(f), std::make_pair(4, 1));
    qt::key(forms::vbKeyEnd, forms::vbAltMask);
    qtbackend::processEvents();
    ASSERT_EQ(zelle(f), std::make_pair(4, letzte));
    const std::string unten = zellText(f, 4, letzte);
    ASSERT_EQ(rtrim(f.It.ctrl().Text()), unten);
    qt::whenModalShown([] {
        qt::whenModalShown([] {
            qt::type("Seitenschutz");
            qt::key(forms::vbKeyReturn);
        });
        qt::key(forms::vbKeyF3);
        qtbackend::processEvents();
        qt::key(forms::vbKeyReturn);
    });
    qt::key(forms::vbKeyF2);
    qtbackend::processEvents();
    ASSERT_EQ(zelle(f), std::make_pair(4, 3));
    EXPECT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
    EXPECT_EQ(rtrim(f.It.ctrl().Text()), "Seitenschutz an Deckenrändern");
    qt::key(forms::vbKeyDown);
    qtbackend::processEvents();
    EXPECT_EQ(zellText(f, 4, 3), "Seitenschutz an Deckenrändern");
    EXPECT_EQ(zellText(f, 4, letzte), unten);
    // A change of the row (its trade) writes the row: its own designation.
    qt::key(forms::vbKeyUp);
    qt::key(forms::vbKeyTab);
    qt::key(forms::vbKeyTab);
    ASSERT_EQ(zelle(f), std::make_pair(6, 3));
    qt::type("01");
    qt::key(forms::vbKeyReturn);
    qt::key(forms::vbKeyDown);
    qtbackend::processEvents();
    EXPECT_EQ(satz(3).bezeichnung, "Seitenschutz an Deckenrändern");
    EXPECT_EQ(satz(3).gewerk, "01");
    EXPECT_EQ(planAbweichung(f, psg(), true), "");
}

// "Absturz von Personen", the caret after "Abs", Delete, Down: the "t" is
// gone from grid and record, and no DEL character took its place; Alt+Delete
// of the next row leaves the row that comes up as it was.
TEST_F(Planweg, DeleteWroteAnInvisibleDelCharacterIntoTheText)
{
    auto& f = planMit(grosserPlan());
    const int32_t zeile = 2;
    ASSERT_EQ(zellText(f, 4, zeile), "Absturz von Personen");
    klickeZelle(f, 4, zeile);
    qt::key(forms::vbKeyHome);
    for (int i = 0; i < 3; ++i)
        qt::key(forms::vbKeyRight);
    qt::key(forms::vbKeyDelete);
    EXPECT_EQ(rtrim(f.It.ctrl().Text()), "Absurz von Personen");
    qt::key(forms::vbKeyDown);
    qtbackend::processEvents();
    EXPECT_EQ(zellText(f, 4, zeile), "Absurz von Personen");
    EXPECT_EQ(satz(zeile).bezeichnung, "Absurz von Personen");
    // A selection: Delete takes it, and nothing else.
    klickeZelle(f, 4, 4);
    const std::string vierte = zellText(f, 4, 4);
    qt::key(forms::vbKeyHome);
    qt::key(forms::vbKeyRight, forms::vbShiftMask);
    qt::key(forms::vbKeyRight, forms::vbShiftMask);
    qt::key(forms::vbKeyDelete);
    qt::key(forms::vbKeyUp);
    qtbackend::processEvents();
    EXPECT_EQ(satz(4).bezeichnung, vierte.substr(2));
    // Alt+Delete of row 3: row 4 comes up and keeps its first letter.
    klickeZelle(f, 4, 3);
    const Gespeichert danach = satz(4);
    qt::key(forms::vbKeyDelete, forms::vbAltMask);
    qtbackend::processEvents();
    EXPECT_EQ(zellText(f, 2, 3), danach.nr);
    qt::key(forms::vbKeyDown);
    qtbackend::processEvents();
    EXPECT_EQ(satz(3).nr, danach.nr);
    EXPECT_EQ(satz(3).bezeichnung, vierte.substr(2));
    EXPECT_EQ(planAbweichung(f, psg(), true), "");
}

// The search list of a small plan shows its rows from the first, the
// current one marked: not scrolled so that only the current row shows.
TEST_F(Planweg, TheSearchListOfASmallPlanOpenedScrolledToTheCurrentRow)
{
    auto plan = grosserPlan();
    plan.resize(8);
    auto& f = planMit(plan);
    klickeZelle(f, 4, 6);
    ASSERT_EQ(zelle(f), std::make_pair(4, 6));
    int32_t oben = 0, aktiv = 0;
    qt::whenModalShown([&] {
        auto* v = dynamic_cast<ui::YQ4ArrayViewerFrm*>(geladen("YQ4ArrayViewerFrm"));
        if (v) {
            oben = v->SS.TopRow();
            aktiv = v->SS.ActiveRow();
        }
        qt::key(forms::vbKeyEscape);
    });
    qt::key(forms::vbKeyF2);
    qtbackend::processEvents();
    EXPECT_EQ(aktiv, 6);
    EXPECT_EQ(oben, 1);
    EXPECT_EQ(zelle(f), std::make_pair(4, 6));
}

// " Turmdrehkran ł" typed at the end of "Kranarbeiten", Enter, another row
// clicked: the ł is refused, and the rest is stored as the grid shows it.
TEST_F(Planweg, ARefusedLastCharacterLostTheWholeEdit)
{
    auto& f = planMit(grosserPlan());
    const int32_t zeile = 5;  // the third measure, "Kranarbeiten"
    ASSERT_EQ(zellText(f, 4, zeile), "Kranarbeiten");
    klickeZelle(f, 4, zeile);
    qt::key(forms::vbKeyEnd);
    qt::type(" Turmdrehkran ł");
    EXPECT_NE(app::MainWin().StatusBarUI.Panel("KOMMENT").Text.find("kann nicht gespeichert werden"),
              std::string::npos);
    qt::key(forms::vbKeyReturn);
    klickeZelle(f, 4, 9);
    EXPECT_EQ(zellText(f, 4, zeile), "Kranarbeiten Turmdrehkran");
    EXPECT_EQ(satz(zeile).bezeichnung, "Kranarbeiten Turmdrehkran");
    forms::Unload(f);
    qtbackend::processEvents();
    auto& g = planOeffnen();
    EXPECT_EQ(zellText(g, 4, zeile), "Kranarbeiten Turmdrehkran");
}

// Ctrl+Y in a Beginn with a bar, Enter: the question of the duration 0
// comes; "Nein" keeps start, duration and bar, "Ja" removes them.
TEST_F(Planweg, AnEmptiedStartDeletedTheDurationAndTheBarWithoutAQuestion)
{
    auto& f = planMit(grosserPlan());
    const int32_t zeile = 3;
    const Gespeichert vorher = satz(zeile);
    ASSERT_GT(vorher.beginn, 0);
    const int32_t id = zahl(f.SS(0).cellText(21, zeile));
    ASSERT_NE(f.BZP.task(id), nullptr);
    // Enter asks in the row; Up asks once the row has been left (and
    // written with the emptied start).
    const std::pair<const char*, int16_t> faelle[] = {
        {"Nein", forms::vbKeyReturn}, {"Nein", forms::vbKeyUp}, {"Ja", forms::vbKeyReturn}};
    for (const auto& [antwort, taste] : faelle) {
        SCOPED_TRACE(std::string(antwort) + " " + std::to_string(taste));
        klickeZelle(f, 8, zeile);
        ASSERT_EQ(zelle(f), std::make_pair(8, zeile));
        qt::key(forms::vbKeyY, forms::vbCtrlMask);
        std::string frage;
        qt::whenModalShown([&frage, a = antwort] {
            frage = qt::messageBoxText();
            EXPECT_TRUE(qt::pressMessageBoxButton(a));
        });
        qt::key(taste);
        qtbackend::processEvents();
        EXPECT_NE(frage.find("Fortfahren?"), std::string::npos) << frage;
        klickeZelle(f, 4, zeile + 2);
        if (std::string(antwort) == "Nein") {
            EXPECT_EQ(satz(zeile).beginn, vorher.beginn);
            EXPECT_EQ(satz(zeile).dauer, vorher.dauer);
            EXPECT_NE(f.BZP.task(id), nullptr);
        } else {
            EXPECT_EQ(satz(zeile).beginn, 0);
            EXPECT_EQ(satz(zeile).dauer, 0);
            EXPECT_EQ(f.BZP.task(id), nullptr);
        }
        EXPECT_EQ(planAbweichung(f, psg(), true), "");
    }
}

// Ctrl+Z in the cell editor, in the middle of typing, and Alt+Backspace,
// give the editor the text its cell had when the editor came to it.
TEST_F(Planweg, CtrlZDidNothingInTheCellEditor)
{
    auto& f = planMit(grosserPlan());
    klickeZelle(f, 4, 4);
    const std::string vorher = zellText(f, 4, 4);
    for (std::pair<int16_t, int16_t> taste : {std::pair<int16_t, int16_t>{forms::vbKeyZ, forms::vbCtrlMask},
                                             std::pair<int16_t, int16_t>{forms::vbKeyBack, forms::vbAltMask}}) {
        qt::key(forms::vbKeyEnd);
        qt::type(" und mehr");
        ASSERT_EQ(rtrim(f.It.ctrl().Text()), vorher + " und mehr");
        qt::key(taste.first, taste.second);
        qtbackend::processEvents();
        EXPECT_EQ(rtrim(f.It.ctrl().Text()), vorher);
        EXPECT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
    }
    // A start: the date the cell had.
    klickeZelle(f, 8, 4);
    const std::string beginn = base::Trim(f.SS(0).cellText(8, 4));
    qt::type("0101");
    qt::key(forms::vbKeyZ, forms::vbCtrlMask);
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), beginn);
    klickeZelle(f, 4, 6);
    EXPECT_EQ(planAbweichung(f, psg(), true), "");
}

// Page Down and Page Up move the editor by the rows the grid shows.
TEST_F(Planweg, PageKeysDidNothingInTheGrid)
{
    auto& f = planMit(grosserPlan());
    klickeZelle(f, 4, 2);
    const int32_t sichtbar = ui::SS_VisibleRows(f.SS(0), 4);
    ASSERT_GT(sichtbar, 3);
    qt::key(forms::vbKeyPageDown);
    qtbackend::processEvents();
    EXPECT_EQ(zelle(f), std::make_pair(4, 2 + sichtbar));
    qt::key(forms::vbKeyPageDown);
    qt::key(forms::vbKeyPageUp);
    qtbackend::processEvents();
    EXPECT_EQ(zelle(f), std::make_pair(4, 2 + sichtbar));
    qt::key(forms::vbKeyPageUp);
    qt::key(forms::vbKeyPageUp);
    EXPECT_EQ(zelle(f), std::make_pair(4, 1));
    EXPECT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
}

// Twenty positions copied with F4 in the designation, one after the other
// at the plan's end: every copy has its bar on its line at once, and the
// chart's lines reach the last row. The chart is written as a picture.
TEST_F(Planweg, CopiedRowsHadNoBars)
{
    auto plan = grosserPlan();
    plan.resize(30);
    auto& f = planMit(plan);
    if (f.BauzeitPlanAktiv == 0)
        klickeWerkzeug(f.ToBa, "ID_BZP");
    ASSERT_NE(f.BauzeitPlanAktiv, 0);
    klickeZelle(f, 4, 29);  // a measure with dates
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // Each copy sorts behind the plan's last position.
        const std::string nr = "02019" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        qt::whenModalShown([nr] {
            qt::key(forms::vbKeyA, forms::vbCtrlMask);
            qt::type(nr);
            qt::key(forms::vbKeyReturn);
        });
        qt::key(forms::vbKeyF4);
        qtbackend::processEvents();
        ASSERT_EQ(f.SS(0).MaxRows(), 31 + i);
        const int32_t neu = f.SS(0).ActiveRow();
        ASSERT_EQ(neu, 31 + i);
        ASSERT_EQ(zellText(f, 2, neu), nr);
        const int32_t id = zahl(f.SS(0).cellText(21, neu));
        ASSERT_GT(id, 0);
        EXPECT_EQ(f.BZP.ZNr(id), neu);
    }
    EXPECT_GE(f.BZP.NumRows(), f.SS(0).MaxRows());
    qt::key(forms::vbKeyUp);
    qtbackend::processEvents();
    EXPECT_EQ(planAbweichung(f, psg(), true), "");
    qt::key(forms::vbKeyEnd, forms::vbAltMask);
    // The copies' days in view.
    const int32_t letzte = zahl(f.SS(0).cellText(21, f.SS(0).MaxRows()));
    f.BZP.ScrollHorzTo(std::max(0, f.BZP.geometry().dayLeft(f.BZP.FBd(letzte)) - 100));
    qtbackend::processEvents();
    bild(f, "Planweg_ZwanzigKopien");
}

// The designation of a row typed into, then a click on a locked cell of
// another row (the end of a measure, the commonality of a trade): the row
// in hand is written as the grid shows it, and the locked cell's row keeps
// its own record.
TEST_F(Planweg, AClickOnALockedCellOfAnotherRowLostTheEditInHand)
{
    auto& f = planMit(grosserPlan());
    struct Fall {
        int32_t zeile;            // the row typed into
        int32_t spalte, andere;   // the locked cell clicked
    };
    for (const Fall& fall : {Fall{5, 10, 7}, Fall{6, 5, 1}}) {
        SCOPED_TRACE(fall.zeile);
        const std::string vorher = zellText(f, 4, fall.zeile);
        const Gespeichert andereVorher = satz(fall.andere);
        klickeZelle(f, 4, fall.zeile);
        qt::key(forms::vbKeyEnd);
        qt::type(" am Abend");
        klickeZelle(f, fall.spalte, fall.andere);
        ASSERT_EQ(zelle(f), std::make_pair(fall.spalte, fall.andere));
        EXPECT_EQ(zellText(f, 4, fall.zeile), vorher + " am Abend");
        EXPECT_EQ(satz(fall.zeile).bezeichnung, vorher + " am Abend");
        // On from the locked cell to a third row.
        klickeZelle(f, 4, 12);
        EXPECT_EQ(satz(fall.zeile).bezeichnung, vorher + " am Abend");
        EXPECT_EQ(satz(fall.andere).bezeichnung, andereVorher.bezeichnung);
        EXPECT_EQ(planAbweichung(f, psg(), true), "");
    }
}

// The grid scrolled sideways (the Nummer column out of view, as Enter
// along a row leaves it), the wheel turned up twice, Up, a click on a
// designation near the bottom at its right end, Home: the editor never
// stands in a locked Nummer cell with a text to write back, and Delete and
// a click on another row leave every number as it was.
TEST_F(Planweg, TheLockedNumberCellTookAnEmptyEditorAndStoredBlanks)
{
    auto plan = grosserPlan();
    plan.resize(160);
    auto& f = planMit(plan);
    grid::Spread& ss = f.SS(0);
    // The outline column hidden (the column choice allows it): the grid's
    // Home goes to the Nummer column.
    ss.setCol(1);
    ss.setColHidden(true);
    klickeZelle(f, 4, 10);
    for (int i = 0; i < 3; ++i)
        qt::key(forms::vbKeyPageDown);
    ss.setLeftCol(4);
    qtbackend::processEvents();
    for (int i = 0; i < 2; ++i) {
        qt::wheel(f.It.Visible() ? static_cast<const forms::Component&>(f.It) : ss, 5, 5, 120);
        qtbackend::processEvents();
    }
    qt::key(forms::vbKeyUp);
    qtbackend::processEvents();
    const int32_t unten = ss.TopRow() + ui::SS_VisibleRows(ss, 4) - 2;
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(ss.GetCellPos(4, unten, x, y, w, h));
    const double px = forms::Screen().TwipsPerPixelX(), py = forms::Screen().TwipsPerPixelY();
    qt::clickAt(ss, std::min(int((x + w) / px) - 3, qtbackend::widgetInfo(ss).width - 3), int((y + h / 2) / py));
    qtbackend::processEvents();
    qt::key(forms::vbKeyHome);
    qtbackend::processEvents();
    // Wherever the editor stands, it shows its cell's text.
    const auto [c, r] = zelle(f);
    if (f.It.Visible())
        EXPECT_EQ(rtrim(f.It.ctrl().Text()), zellText(f, c, r)) << c << "," << r;
    qt::key(forms::vbKeyDelete);
    qt::type("7");
    qtbackend::processEvents();
    klickeZelle(f, 4, unten - 5);
    const std::string datei = psg();
    for (int32_t z = 1; z <= ss.MaxRows(); ++z)
        EXPECT_EQ(lesen(datei.substr(std::size_t(z + 19) * kSatz, kSatz)).nr, plan[std::size_t(z - 1)].nr) << z;
    EXPECT_EQ(planAbweichung(f, datei, true), "");
}

// Keys meant for one cell change no other: a six-digit date typed over a
// start gives that date (not the old year's digits behind a two-digit one)
// and Tab leaves it; Escape closes the edit of a designation, the arrows
// then move to the neighbouring cells and what is typed next replaces the
// text of the cell reached, not the designation.
TEST_F(Planweg, KeysMeantForOneCellChangedAnother)
{
    auto plan = grosserPlan();
    plan.resize(40);
    auto& f = planMit(plan);
    allesBeantworten();
    const int32_t zeile = 6;
    klickeZelle(f, 8, zeile);
    qt::type("150326");
    qt::key(forms::vbKeyTab);
    qtbackend::processEvents();
    EXPECT_EQ(zelle(f), std::make_pair(9, zeile));
    EXPECT_EQ(base::Trim(f.SS(0).cellText(8, zeile)), "15.03.2026");
    qt::key(forms::vbKeyY, forms::vbCtrlMask);
    qt::type("4");
    qt::key(forms::vbKeyReturn);
    klickeZelle(f, 4, zeile + 1);
    EXPECT_EQ(satz(zeile).beginn, core::G_Datum2Num(base::Variant(std::string("15.03.2026"))));
    EXPECT_EQ(ganzeTage(satz(zeile).dauer), 4);

    const std::string bezeichnung = zellText(f, 4, zeile + 1);
    qt::key(forms::vbKeyEnd);
    qt::type("x");
    qt::key(forms::vbKeyEscape);
    EXPECT_EQ(rtrim(f.It.ctrl().Text()), bezeichnung);
    qt::key(forms::vbKeyLeft);  // the row's first free cell: it stays
    EXPECT_EQ(zelle(f), std::make_pair(4, zeile + 1));
    qt::key(forms::vbKeyRight);
    qt::key(forms::vbKeyRight);
    EXPECT_EQ(zelle(f), std::make_pair(6, zeile + 1));
    qt::key(forms::vbKeyEscape);
    qt::key(forms::vbKeyLeft);
    EXPECT_EQ(zelle(f), std::make_pair(5, zeile + 1));
    qt::type("A1");
    EXPECT_EQ(rtrim(f.It.ctrl().Text()), "A1");
    qt::key(forms::vbKeyEscape);
    qt::key(forms::vbKeyEscape);
    qt::type("B2");
    qt::key(forms::vbKeyDown);
    qtbackend::processEvents();
    EXPECT_EQ(satz(zeile + 1).bezeichnung, bezeichnung);
    EXPECT_EQ(satz(zeile + 1).gemeinsam, "B2");
    EXPECT_EQ(planAbweichung(f, psg(), true), "");
}

// Renumbering a row moves it to the place of its new number; the bars of
// the rows in between move with their rows, whether the renumbered row has
// a bar or not.
TEST_F(Planweg, RenumberingLeftTheBarsOfTheRowsBetweenOneLineOff)
{
    auto& f = planMit(grosserPlan());
    struct Fall {
        int32_t zeile;
        const char* nummer;
        int32_t ziel;  // the row it comes to
    };
    // A trade (no bar) down behind 010105, a measure without dates (010107)
    // up before 010101 (behind 0101, now row 1), a measure with a bar (010102) down behind 010104.
    for (const Fall& fall : {Fall{1, "0101055", 7}, Fall{9, "01010", 2}, Fall{4, "0101045", 6}}) {
        SCOPED_TRACE(fall.nummer);
        const std::string bezeichnung = zellText(f, 4, fall.zeile);
        klickeZelle(f, 4, fall.zeile);
        const std::string nr = fall.nummer;
        qt::whenModalShown([nr] {
            qt::key(forms::vbKeyA, forms::vbCtrlMask);
            qt::type(nr);
            qt::key(forms::vbKeyReturn);
        });
        f.menBearbeiten_Click(5);
        qtbackend::processEvents();
        ASSERT_EQ(zellText(f, 2, fall.ziel), fall.nummer);
        EXPECT_EQ(zellText(f, 4, fall.ziel), bezeichnung);
        EXPECT_EQ(satz(fall.ziel).nr, fall.nummer);
        EXPECT_EQ(planAbweichung(f, psg(), true), "");
    }
}

// A designation typed and committed with Enter (in the grid, not yet in
// the record), a commonality typed and still in the editor, then "Excel
// Export": the workbook holds what the records hold, both typed texts
// among them, and the grid agrees with both.
TEST_F(Planweg, TheExcelExportWroteTheGridsCellsInsteadOfTheRecords)
{
    auto plan = grosserPlan();
    plan.resize(24);
    auto& f = planMit(plan);
    auto zelleVon = [](const xls::Sheet& s, uint32_t r, uint16_t c) -> std::string {
        const xls::Cell* z = s.find(r, c);
        return z && z->kind == xls::CellKind::Text ? std::string(s.text(*z)) : std::string();
    };
    const int32_t zeile = 5;
    const std::string neu = zellText(f, 4, zeile) + " am Abend";
    klickeZelle(f, 4, zeile);
    qt::key(forms::vbKeyEnd);
    qt::type(" am Abend");
    qt::key(forms::vbKeyReturn);
    ASSERT_EQ(zelle(f), std::make_pair(5, zeile));
    qt::type("A1");
    const std::string xls = (tmp_ / "Plan.xls").string();
    dateiWaehlen(xls, meldungBestaetigen("erfolgreich"));
    f.menExt_Click(3);
    qtbackend::processEvents();
    ASSERT_TRUE(fs::exists(xls));
    EXPECT_EQ(satz(zeile).bezeichnung, neu);
    EXPECT_EQ(satz(zeile).gemeinsam, "A1");
    xls::WorkbookReader leser(xls);
    const xls::Sheet s = leser.readSheet(0);
    const std::string datei = psg();
    ASSERT_EQ(s.rowCount(), uint32_t(f.SS(0).MaxRows() + 1));
    for (int32_t r = 1; r <= f.SS(0).MaxRows(); ++r) {
        const Gespeichert g = lesen(datei.substr(std::size_t(r + 19) * kSatz, kSatz));
        EXPECT_EQ(zelleVon(s, uint32_t(r), 7), g.nr) << r;
        EXPECT_EQ(zelleVon(s, uint32_t(r), 1), g.bezeichnung) << r;
        EXPECT_EQ(zelleVon(s, uint32_t(r), 9), g.gemeinsam) << r;
    }
    EXPECT_EQ(planAbweichung(f, datei, true), "");
}

// ------------------------------------------------------------------- the walk

// A few thousand of a user's actions from seed 84 (printed; about half a
// minute): after each one the grid's rows, the chart's bars and the records
// agree; at the end the plan is closed, reopened and compared row by row.
TEST_F(Planweg, ARandomWalkKeepsGridChartAndRecordsInStep)
{
    wandern(uint32_t(umgebungsZahl("CUSTRA_PLANWEG_SAAT", 84)), 299, true);
}

// The walk from three more seeds on a plan of 160 rows.
class PlanwegSaat : public Planweg, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(PlanwegSaat, ARandomWalkOnA160RowPlanKeepsEveryNumber)
{
    wandern(GetParam(), 160, true);
}

INSTANTIATE_TEST_SUITE_P(Saaten, PlanwegSaat, ::testing::Values(20261218u, 1107u, 31u, 2718u));

void Planweg::wandern(uint32_t saat, std::size_t zeilen, bool editorTasten)
{
    const std::size_t schritte = umgebungsZahl("CUSTRA_PLANWEG_SCHRITTE", 2500);
    std::cout << "random walk: seed " << saat << ", " << schritte << " steps, " << zeilen << " rows\n";
    RecordProperty("seed", int(saat));
    zufall_.seed(saat);
    auto plan = grosserPlan();
    plan.resize(std::min(plan.size(), zeilen));
    auto& f = planMit(plan);
    grid::Spread& ss = f.SS(0);
    ASSERT_EQ(planAbweichung(f, psg(), true), "");

    std::deque<std::string> verlauf;  // the last steps, for a failure's report
    auto wuerfel = [this](int n) { return int(zufall_() % uint32_t(n)); };
    auto nimm = [&](std::initializer_list<const char*> l) { return std::string(*(l.begin() + wuerfel(int(l.size())))); };
    std::set<std::string> vergeben;
    auto neueNummer = [&](const std::string& basis) {
        for (int i = 0;; ++i) {
            std::string n = basis.substr(0, std::min<std::size_t>(basis.size(), 7)) + std::to_string(3 + wuerfel(900));
            bool da = vergeben.count(n) > 0;
            for (int32_t r = 1; r <= ss.MaxRows() && !da; ++r)
                da = zellText(f, 2, r) == n;
            if (!da || i > 20) {
                vergeben.insert(n);
                return n;
            }
        }
    };
    auto nummerDialog = [&](const std::string& nr) {
        wennFenster([this, nr] {
            allesBeantworten();
            qt::key(forms::vbKeyA, forms::vbCtrlMask);
            qt::type(nr);
            qt::key(forms::vbKeyReturn);
        });
    };
    auto sichtbareZelle = [&](int32_t col, int32_t row) {
        double x, y, w, h;
        return f.SS(0).GetCellPos(col, row, x, y, w, h) && h > 0;
    };

    // CUSTRA_PLANWEG_SPUR=1 writes each step before it runs (a step that
    // does not come back shows last).
    const bool spur = umgebungsZahl("CUSTRA_PLANWEG_SPUR", 0) != 0;
    for (std::size_t schritt = 1; schritt <= schritte; ++schritt) {
        allesBeantworten();
        const auto [c, r] = zelle(f);
        std::string was;
        if (qt::focusName().empty()) {
            // A message box without an owner gives the activation to nobody
            // offscreen; a window manager gives it back to the frame.
            was = "the frame activated again";
            app::MainWin().Show();
            qtbackend::processEvents();
        }
        if (qt::focusName() != "SGBZPlanBearb02Frm.It" && sichtbareZelle(4, r)) {
            was += was.empty() ? "" : "; ";
            was += "click back into the designation of row " + std::to_string(r);
            klickeZelle(f, 4, r);
        }
        const int art = wuerfel(100);
        if (spur)
            std::cerr << "step " << schritt << " kind " << art << " at " << c << "," << r << std::endl;
        std::ostringstream w;
        if (art < 22) {
            static const std::pair<int16_t, int16_t> kZuege[] = {
                {forms::vbKeyDown, 0},   {forms::vbKeyUp, 0},     {forms::vbKeyReturn, 0},
                {forms::vbKeyTab, 0},    {forms::vbKeyTab, 1},    {forms::vbKeyRight, 4},
                {forms::vbKeyLeft, 4},   {forms::vbKeyDown, 0},   {forms::vbKeyUp, 0},
                {forms::vbKeyPageDown, 0}, {forms::vbKeyPageUp, 0}, {forms::vbKeyHome, 4},
                {forms::vbKeyEnd, 4},      {forms::vbKeyDelete, 0}, {forms::vbKeyDelete, 0},
                {forms::vbKeyLeft, 0},     {forms::vbKeyHome, 0},     {forms::vbKeyRight, 0},
                {forms::vbKeyEscape, 0},   {forms::vbKeyTab, 0},      {forms::vbKeyReturn, 0},
            };
            const int zuege = int(std::size(kZuege)) - (editorTasten ? 0 : 4);
            const auto [k, s] = kZuege[wuerfel(zuege)];
            w << "key " << k << " shift " << s;
            qt::key(k, s);
        } else if (art < 32) {
            // A click on a cell the grid shows, locked ones among them (the
            // number, the end, and on trade and hazard rows the columns
            // right of the designation).
            static const int32_t kSpalten[] = {4, 4, 5, 6, 8, 9, 2, 10};
            const int32_t col = kSpalten[wuerfel(int(std::size(kSpalten)))];
            const int32_t row = ss.TopRow() + wuerfel(std::max(1, int(ui::SS_VisibleRows(ss, 4))));
            if (row <= ss.MaxRows() && sichtbareZelle(col, row)) {
                w << "click " << col << "," << row;
                klickeZelle(f, col, row);
            } else {
                w << "no click";
            }
        } else if (art < 36) {
            const int delta = wuerfel(2) ? 120 : -120;
            if (wuerfel(2)) {
                w << "wheel " << delta << " over the editor";
                qt::wheel(f.It, 5, 5, delta);
            } else {
                w << "wheel " << delta << " over the grid";
                const auto info = qtbackend::widgetInfo(ss);
                qt::wheel(ss, info.width / 3, info.height / 2, delta);
            }
        } else if (art < 56) {
            // Typing into the column in hand, as its kind takes it, refused
            // characters included.
            std::string t;
            switch (c) {
            case 4:
                t = nimm({" Turmdrehkran ł", "Gerüst", " 1,5 m", "☃", "Netz €", "ß", "Ölabscheider", "ł"});
                if (wuerfel(2))
                    qt::key(forms::vbKeyEnd);
                break;
            case 5: t = nimm({"A1", "GEM", "b", "ł"}); break;
            case 6: t = nimm({"01", "02", "77", "0"}); break;
            case 8: {
                const int32_t tag = kHeute - 100 + wuerfel(300);
                t = wuerfel(8) ? base::Replace(core::G_Num2Datum(tag), ".", "") : nimm({"31022027", "0000", "12"});
                break;
            }
            case 9: t = nimm({"5", "12", "0", "1", "30", "a"}); break;
            default: t = nimm({"x", "1"}); break;
            }
            w << "type \"" << t << "\" into " << c << "," << r;
            qt::type(t);
            if (wuerfel(3) == 0) {
                w << ", Enter";
                qt::key(forms::vbKeyReturn);
            }
        } else if (art < 59 && c != 8) {
            const std::string t = nimm({"Baugrube", "A2", "15", "Łódź", "01"});
            w << "paste \"" << t << "\" into " << c << "," << r;
            forms::Clipboard().SetText(t);
            qt::key(forms::vbKeyV, forms::vbCtrlMask);
        } else if (art < 62) {
            w << "Ctrl+Y in " << c << "," << r;
            qt::key(forms::vbKeyY, forms::vbCtrlMask);
        } else if (art < 66) {
            const bool alt = wuerfel(2);
            w << (alt ? "Alt+Backspace" : "Ctrl+Z") << " in " << c << "," << r;
            qt::key(alt ? forms::vbKeyBack : forms::vbKeyZ, alt ? forms::vbAltMask : forms::vbCtrlMask);
        } else if (art < 69) {
            w << "Escape in " << c << "," << r;
            qt::key(forms::vbKeyEscape);
        } else if (art < 71) {
            w << (wuerfel(2) ? "Home" : "End") << " in the editor";
            qt::key(wuerfel(2) ? forms::vbKeyHome : forms::vbKeyEnd);
        } else if (art < 76 && c == 4) {
            // The position search: a few rows down, the first letters, or
            // the filter; or cancelled; or from the plan's last row with
            // the filter, Enter, Enter, and Down from the row it came to.
            const int wie = wuerfel(5);
            const bool vonUnten = wie == 4;
            if (vonUnten) {
                qt::key(forms::vbKeyEnd, forms::vbAltMask);
                qtbackend::processEvents();
            }
            w << "position search from row " << ss.ActiveRow() << " (" << wie << ")";
            wennFenster([this, wie] {
                allesBeantworten();
                if (wie == 0) {
                    for (int i = int(zufall_() % 40); i > 0; --i)
                        qt::key(forms::vbKeyDown);
                    qt::key(forms::vbKeyReturn);
                } else if (wie == 1) {
                    qt::type(zufall_() % 2 ? "05" : "1");
                    qt::key(forms::vbKeyReturn);
                } else if (wie == 2 || wie == 4) {
                    const std::string wort = zufall_() % 2 ? "Seitenschutz" : "Kran";
                    qt::whenModalShown([this, wort] {
                        allesBeantworten();
                        qt::type(wort);
                        qt::key(forms::vbKeyReturn);
                    });
                    qt::key(forms::vbKeyF3);
                    qtbackend::processEvents();  // the list takes the activation back
                    qt::key(forms::vbKeyReturn);
                } else {
                    qt::key(forms::vbKeyEscape);
                }
            });
            qt::key(forms::vbKeyF2);
            if (vonUnten) {
                qtbackend::processEvents();
                qt::key(forms::vbKeyDown);
            }
        } else if (art < 79 && c == 6) {
            const int runter = wuerfel(4);
            w << "trade search in row " << r << ", " << runter << " down";
            wennFenster([this, runter] {
                allesBeantworten();
                for (int i = 0; i < runter; ++i)
                    qt::key(forms::vbKeyDown);
                qt::key(runter == 3 ? forms::vbKeyEscape : forms::vbKeyReturn);
            });
            qt::key(forms::vbKeyF2);
        } else if (art < 82 && c == 4) {
            // One copy, or several of the row in hand one after the other.
            const int mal = wuerfel(3) == 0 ? 2 + wuerfel(6) : 1;
            w << "F4 copies row " << r << " " << mal << " times as";
            for (int k = 0; k < mal; ++k) {
                const int32_t quelle = zelle(f).second;
                if (zelle(f).first != 4)
                    break;
                const std::string nr = neueNummer(zellText(f, 2, quelle));
                w << " " << nr;
                nummerDialog(nr);
                qt::key(forms::vbKeyF4);
                qtbackend::processEvents();
            }
        } else if (art < 84) {
            const std::string nr = neueNummer(zellText(f, 2, r));
            w << "renumber row " << r << " to " << nr;
            nummerDialog(nr);
            f.menBearbeiten_Click(5);
        } else if (art < 86) {
            const std::string nr = neueNummer(zellText(f, 2, r));
            w << "Alt+Insert after row " << r << " as " << nr;
            nummerDialog(nr);
            qt::key(forms::vbKeyInsert, forms::vbAltMask);
        } else if (art < 87 && ss.MaxRows() > int32_t(zeilen) - 50) {
            w << "Alt+Delete of row " << r;
            qt::key(forms::vbKeyDelete, forms::vbAltMask);
        } else if (art < 89) {
            w << "chart pane " << (f.BauzeitPlanAktiv ? "off" : "on");
            klickeWerkzeug(f.ToBa, "ID_BZP");
        } else if (art < 92) {
            // The position window over an edit not written yet.
            if (c == 4) {
                qt::key(forms::vbKeyEnd);
                qt::type(" x");
            }
            w << "position window of row " << r << (c == 4 ? " over an edit" : "");
            wennFenster([this] {
                allesBeantworten();
                if (forms::Form* p = geladen("SGPlanPosBearb01Frm"))
                    forms::Unload(*p);
            });
            qt::key(forms::vbKeyF9);
        } else {
            w << "Down";
            qt::key(forms::vbKeyDown);
        }
        qtbackend::processEvents();
        was += (was.empty() ? "" : "; ") + w.str();
        if (spur)
            std::cerr << "  " << was << " -> editor \"" << rtrim(f.It.ctrl().Text()) << "\" on "
                      << zelle(f).first << "," << zelle(f).second << (f.Zeilen().ZeileGeaendert ? ", changed" : "")
                      << ", top " << ss.TopRow() << ", focus " << qt::focusName() << ", messages " << meldungen_.size()
                      << (meldungen_.empty() ? std::string() : " last " + meldungen_.back()) << std::endl;
        verlauf.push_back(std::to_string(schritt) + ": " + was);
        if (verlauf.size() > 20)
            verlauf.pop_front();
        ASSERT_TRUE(f.isLoaded()) << "the plan window closed at step " << schritt;
        const std::string fehler = planAbweichung(f, psg(), false);
        if (!fehler.empty()) {
            std::string weg;
            for (const std::string& v : verlauf)
                weg += "  " + v + "\n";
            FAIL() << "seed " << saat << ", step " << schritt << ": grid, chart and records part ways\n"
                   << fehler << "the last steps:\n"
                   << weg;
        }
    }

    // Leaving the row in hand writes it (the designation scrolled into
    // view first); then close, reopen, compare.
    ss.setLeftCol(1);
    qtbackend::processEvents();
    klickeZelle(f, 4, ss.ActiveRow() == ss.TopRow() ? ss.TopRow() + 1 : ss.TopRow());
    ASSERT_EQ(planAbweichung(f, psg(), false), "");
    std::vector<std::array<std::string, 7>> vorher;
    for (int32_t r = 1; r <= ss.MaxRows(); ++r)
        vorher.push_back({zellText(f, 2, r), zellText(f, 4, r), zellText(f, 5, r), zellText(f, 6, r),
                          zellText(f, 8, r), zellText(f, 9, r), zellText(f, 10, r)});
    EXPECT_TRUE(forms::Unload(f));
    qtbackend::processEvents();
    auto& g = planOeffnen();
    ASSERT_EQ(g.SS(0).MaxRows(), int32_t(vorher.size()));
    for (int32_t r = 1; r <= g.SS(0).MaxRows(); ++r) {
        const std::array<std::string, 7> jetzt = {zellText(g, 2, r), zellText(g, 4, r), zellText(g, 5, r),
                                                  zellText(g, 6, r), zellText(g, 8, r), zellText(g, 9, r),
                                                  zellText(g, 10, r)};
        EXPECT_EQ(jetzt, vorher[std::size_t(r - 1)]) << "row " << r;
    }
    EXPECT_EQ(planAbweichung(g, psg(), true), "");
    std::cout << "random walk: " << meldungen_.size() << " messages answered\n";

    // The walked plan to Excel and to the planning program's XML, the
    // workbook into a new project: the workbook's and the XML's texts and
    // the new plan's records are the walked plan's records.
    const std::string gegangen = psg();
    std::vector<Gespeichert> soll;
    for (int32_t r = 1; r <= g.SS(0).MaxRows(); ++r)
        soll.push_back(lesen(gegangen.substr(std::size_t(r + 19) * kSatz, kSatz)));
    const std::string xls = (tmp_ / "Planweg.xls").string();
    dateiWaehlen(xls, meldungBestaetigen("erfolgreich"));
    g.menExt_Click(3);
    qtbackend::processEvents();
    ASSERT_TRUE(fs::exists(xls));
    const std::string xml = (tmp_ / "Planweg.xml").string();
    dateiWaehlen(xml, meldungBestaetigen("erfolgreich"));
    g.menExt_Click(5);
    qtbackend::processEvents();
    ASSERT_TRUE(fs::exists(xml));
    {
        xls::WorkbookReader leser(xls);
        const xls::Sheet blatt = leser.readSheet(0);
        auto zelleVon = [&blatt](uint32_t r, uint16_t c) -> std::string {
            const xls::Cell* z = blatt.find(r, c);
            return z && z->kind == xls::CellKind::Text ? std::string(blatt.text(*z)) : std::string();
        };
        // The tasks' names of the XML in their order.
        const std::string x = dateiLesen(xml);
        std::vector<std::string> namen;
        for (std::size_t p = x.find("<Task>"); p != std::string::npos; p = x.find("<Task>", p + 1)) {
            const std::size_t a = x.find("<Name", p);
            if (a == std::string::npos)
                break;
            if (x.compare(a, 7, "<Name/>") == 0) {
                namen.emplace_back();
                continue;
            }
            const std::size_t e = x.find("</Name>", a);
            if (e != std::string::npos)
                namen.push_back(x.substr(a + 6, e - a - 6));
        }
        ASSERT_EQ(namen.size(), soll.size());
        for (std::size_t i = 0; i < soll.size(); ++i) {
            SCOPED_TRACE(soll[i].nr);
            const uint32_t z = uint32_t(i + 1);
            EXPECT_EQ(zelleVon(z, 7), soll[i].nr);
            EXPECT_EQ(zelleVon(z, 1), soll[i].bezeichnung);
            EXPECT_EQ(zelleVon(z, 9), soll[i].gemeinsam);
            EXPECT_EQ(zelleVon(z, 10), soll[i].gewerk);
            EXPECT_EQ(namen[i], soll[i].bezeichnung);
        }
    }
    forms::Unload(g);
    qtbackend::processEvents();
    neuesProjekt("Planweg Import");
    // The empty plan opens with its assistant: "build by hand".
    qt::whenModalShown([] {
        auto* a = dynamic_cast<project::SGFirstFrm*>(geladen("SGFirstFrm"));
        if (!a) {
            ADD_FAILURE() << "no plan assistant: " << qt::modalWindowTitle();
            qt::key(forms::vbKeyEscape);
            return;
        }
        klicken(a->Opt(2));
        klicken(a->Cmd(0));
    });
    auto& h = planOeffnen();
    std::vector<std::string> importMeldungen;
    std::function<void()> bestaetigen = [&importMeldungen, &bestaetigen] {
        importMeldungen.push_back(qt::messageBoxText());
        qt::whenModalShown(bestaetigen);
        if (!qt::pressMessageBoxButton("OK"))
            qt::key(forms::vbKeyReturn);
    };
    dateiWaehlen(xls, bestaetigen);
    h.menExt_Click(4);
    qtbackend::processEvents();
    qt::whenModalShown({});
    for (const std::string& m : importMeldungen)
        std::cout << "import: " << m << "\n";
    ASSERT_EQ(h.SS(0).MaxRows(), int32_t(soll.size()));
    const std::string importiert = psg();
    // Compared by number: the import puts the rows into its own key order.
    std::map<std::string, Gespeichert> nachNummer;
    for (const Gespeichert& g2 : soll)
        nachNummer[g2.nr] = g2;
    ASSERT_EQ(nachNummer.size(), soll.size());
    for (std::size_t i = 0; i < soll.size(); ++i) {
        const Gespeichert ist = lesen(importiert.substr((i + 20) * kSatz, kSatz));
        SCOPED_TRACE(ist.nr);
        const auto w = nachNummer.find(ist.nr);
        ASSERT_NE(w, nachNummer.end());
        const Gespeichert& v = w->second;
        EXPECT_EQ(ist.art, v.art);
        EXPECT_EQ(ist.bezeichnung, v.bezeichnung);
        EXPECT_EQ(ist.gemeinsam, v.gemeinsam);
        EXPECT_EQ(ist.gewerk, v.gewerk);
        // Dates travel with the bars: a row with one keeps its start and,
        // as a measure, its duration.
        if (v.taskId > 0 && v.beginn >= 1) {
            EXPECT_EQ(ist.beginn, v.beginn);
            if (v.art >= 2) {
                EXPECT_EQ(ganzeTage(ist.dauer), ganzeTage(v.dauer));
            }
        }
        nachNummer.erase(w);
    }
    EXPECT_EQ(planAbweichung(h, importiert, true), "");
}
