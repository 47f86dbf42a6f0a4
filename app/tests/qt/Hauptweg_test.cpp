// The started program on the Qt backend (offscreen), driven as a coordinator
// drives it: real widgets, keys to the widget that has the focus and clicks
// at points of the widgets, through Qt's test input. Dialogs are answered
// with keys and clicks once they show.
//
// The main road: a new project with its project data, its plan opened and
// built by hand, ten positions typed with the keyboard only (numbers,
// designations with umlauts and the euro sign, start, duration, Enter and
// Tab between the cells), a trade from the search, save, close, a new start
// of the main window in the same process, reopen; then the record file
// against bytes laid out by hand and the grid against the records. Each
// step is a member of the fixture, so that later steps (links, a split,
// texts, printing to PDF, the Excel exchange) join the road in order.
//
// Beside the road, the faults a typist met each have a test of their own.
#include "app/Einrichtung.h"
#include "app/MDIMain.h"
#include "app/QuickMenue.h"
#include "app/modSGSolo.h"
#include "app/tests/qt/GestartetesProgramm.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/SatzFeld.h"
#include "core/ValueHelpers.h"
#include "core/Settings.h"
#include "lang/MessageBoxLink.h"
#include "plan/GEMaskeFrm.h"
#include "plan/GETabelleFrm.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "exim/ExImLauf.h"
#include "lv/LVBaumFrm.h"
#include "lv/LVSucheFrm.h"
#include "lang/YQ4SpracheCls.h"
#include "plan/SGPlanPosCopyFrm.h"
#include "plan/SGPlanPosBearb01Frm.h"
#include "plan/SPAMaskeFrm.h"
#include "plan/SPAPosCopyFrm.h"
#include "plan/SPATabelleFrm.h"
#include "plan/PSASatz.h"
#include "controls/plantrel/View.h"
#include "platform/base/Clock.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/CodePage.h"
#include "platform/base/testing/PeerProcess.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Input.h"
#include "platform/forms/Runtime.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/testing/QtTesting.h"
#include "project/SGAendProtFrm.h"
#include "project/SGAllgProjDat01Frm.h"
#include "project/SGFirstFrm.h"
#include "project/frmNeuesProjekt.h"
#include "ui/DatumSucheFrm.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>

namespace fs = std::filesystem;
namespace qt = qtbackend::test;
using korvaneqt::dateiLesen;
using korvaneqt::f64;
using korvaneqt::geladen;
using korvaneqt::i16;
using korvaneqt::i32;
using korvaneqt::kHeute;
using korvaneqt::kTag0;
using korvaneqt::leseI32;
using korvaneqt::text;

namespace {

// Day numbers of the dates the road types, as the records count them (day
// 0 is 01.01.1980).
constexpr int32_t k04012027 = 17170;
constexpr int32_t k11012027 = 17177;
constexpr int32_t k18012027 = 17184;
constexpr int32_t k01022027 = 17198;

// One position of the road: what is typed, and what the record holds.
struct Position {
    const char* nr;
    const char* bezeichnung;       // typed (UTF-8)
    const char* bezeichnungAnsi;   // stored (Windows-1252)
    const char* beginn;            // typed digits; "" none
    const char* dauer;             // typed; "" none
    const char* ende;              // the end the grid shows: start + duration - 1 days
    int16_t art;
    int32_t beginnTag;
    double dauerTage;
};

const Position kStrasse[] = {
    {"01", "Baustelleneinrichtung", "Baustelleneinrichtung", "", "", "", 0, 0, 0},
    {"0101", "Absturz von Personen", "Absturz von Personen", "", "", "", 1, 0, 0},
    {"01011", "Geländer an Deckenrändern", "Gel\xE4nder an Deckenr\xE4ndern", "04012027", "5", "08.01.2027", 2, k04012027, 5},
    {"01012", "Fangnetz 1.200 €", "Fangnetz 1.200 \x80", "11012027", "3", "13.01.2027", 2, k11012027, 3},
    {"02", "Rohbau", "Rohbau", "", "", "", 0, 0, 0},
    {"0201", "Einsturz von Baugruben", "Einsturz von Baugruben", "", "", "", 1, 0, 0},
    {"02011", "Böschung prüfen", "B\xF6schung pr\xFC" "fen", "18012027", "10", "27.01.2027", 2, k18012027, 10},
    {"02012", "Verbau über 1,25 m", "Verbau \xFC" "ber 1,25 m", "01022027", "12", "12.02.2027", 2, k01022027, 12},
    {"03", "Ausbau", "Ausbau", "", "", "", 0, 0, 0},
    {"0301", "Stolpern über Kabel", "Stolpern \xFC" "ber Kabel", "", "", "", 1, 0, 0},
};

// The LV of the LV road, one line of the import's text file each (UTF-8
// here, Windows-1252 in the file); group headings without a kind, as a
// tendering program's export leaves them.
struct LVZeile {
    const char* oz;
    const char* kurz;
    const char* lang;
    const char* eh;
};
const LVZeile kLV[] = {
    {"01", "Baustelleneinrichtung", "", ""},
    {"01.0010", "Bauzaun aufstellen", "Mobiler Bauzaun, Höhe 2 m, für die ganze Bauzeit.", "m"},
    {"01.0020", "Container für Büro", "", "St"},
    {"02", "Erdarbeiten", "", ""},
    {"02.0010", "Humus abtragen", "Oberboden 30 cm abtragen und seitlich lagern.", "m2"},
    {"02.0020", "Verfüllen und verdichten", "", "m3"},
    {"03", "Gebäude Nord", "", ""},
    // 43 characters in the field ("... Gött"), the rest in the continuation.
    {"03.0010", "Baugrubenaushub für die Wohnhausanlage Göttweiger Straße",
     "Aushub in Bodenklasse 3 bis 5, Abtransport auf die Deponie.", "m3"},
    {"03.0020", "Fundamente aus Stahlbeton", "Beton C25/30, Bewehrung nach Plan.", "m3"},
    {"03.0030", "Außenwände mauern", "Hochlochziegel 25 cm, Mörtelgruppe 2.", "m2"},
};
const char* const kGanzerKurztext = "Baugrubenaushub für die Wohnhausanlage Göttweiger Straße";

class Hauptweg : public korvaneqt::GestartetesProgramm {
protected:
    // "Allgemeine Projektdaten": the first two fields typed, Tab between
    // them, "OK" clicked.
    void projektdaten()
    {
        app::MainWin().menBearbeiten_Click(0);
        qtbackend::processEvents();
        auto* f = dynamic_cast<project::SGAllgProjDat01Frm*>(geladen("SGAllgProjDat01Frm"));
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(qt::focusName(), "SGAllgProjDat01Frm.E(1)");
        qt::type("Wohnanlage Söllheim");
        qt::key(forms::vbKeyTab);
        ASSERT_EQ(qt::focusName(), "SGAllgProjDat01Frm.E(2)");
        qt::type("Bauteil Nord");
        // Pasted characters the code page lacks are refused as typed ones are,
        // with the status bar's hint; what it holds is kept.
        forms::Clipboard().SetText("Łódź ☃");
        qt::key(forms::vbKeyV, forms::vbCtrlMask);
        qtbackend::processEvents();
        EXPECT_EQ(f->E(2).Text(), "Bauteil Nordód ");
        EXPECT_NE(app::MainWin().StatusBarUI.Panel("KOMMENT").Text.find("kann nicht gespeichert werden"),
                  std::string::npos);
        klicken(f->Cmd(0));
        qtbackend::processEvents();
        EXPECT_EQ(geladen("SGAllgProjDat01Frm"), nullptr);
    }

    // Opens the plan; an empty plan asks the assistant, which builds it by hand.
    plan::SGBZPlanBearb02Frm& planOeffnen(bool leer)
    {
        if (leer)
            qt::whenModalShown([] {
                auto* a = dynamic_cast<project::SGFirstFrm*>(geladen("SGFirstFrm"));
                if (!a) {
                    ADD_FAILURE() << "SGFirstFrm is not shown";
                    return;
                }
                klicken(a->Opt(2));
                klicken(a->Cmd(0));
            });
        app::MainWin().menBearbeiten_Click(2);
        qtbackend::processEvents();
        EXPECT_TRUE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
        auto& f = *plan::gSGBZPlanBearb02;
        f.setWindowState(forms::vbMaximized);
        qtbackend::processEvents();
        return f;
    }

    // The number asked for a new position: typed, Enter.
    static void nummerEingeben(const std::string& nr)
    {
        qt::whenModalShown([nr] {
            qt::type(nr);
            qt::key(forms::vbKeyReturn);
        });
    }

    // The ten positions, typed: the first through the edit menu's command,
    // each further one with Alt+Insert in the cell editor; the designation,
    // and for measures Tab on to start and duration, Enter at the end.
    void positionenTippen(plan::SGBZPlanBearb02Frm& f, std::size_t anzahl = std::size(kStrasse))
    {
        bool erste = f.SS(0).MaxRows() == 0;
        for (std::size_t i = 0; i < anzahl; ++i) {
            const Position& p = kStrasse[i];
            SCOPED_TRACE(p.nr);
            nummerEingeben(p.nr);
            if (erste)
                f.menBearbeiten_Click(2);
            else
                qt::key(forms::vbKeyInsert, forms::vbAltMask);
            qtbackend::processEvents();
            erste = false;
            const int32_t zeile = f.SS(0).ActiveRow();
            ASSERT_EQ(base::Trim(f.SS(0).cellText(2, zeile)), p.nr);
            ASSERT_EQ(zelle(f), std::make_pair(4, zeile));
            ASSERT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
            qt::type(p.bezeichnung);
            if (p.art == 2) {
                for (int32_t c = 5; c < 8; ++c)
                    qt::key(forms::vbKeyTab);
                ASSERT_EQ(zelle(f), std::make_pair(8, zeile));
                qt::type(p.beginn);
                qt::key(forms::vbKeyTab);
                ASSERT_EQ(zelle(f), std::make_pair(9, zeile));
                qt::type(p.dauer);
            }
            qt::key(forms::vbKeyReturn);
            qtbackend::processEvents();
            EXPECT_EQ(base::Trim(f.SS(0).cellText(4, zeile)), p.bezeichnung);
        }
    }

    // "Zuständig" of the row from the trade search: the search, Down, Enter.
    void gewerkAusSuche(plan::SGBZPlanBearb02Frm& f, int32_t zeile)
    {
        klickeZelle(f, 6, zeile);
        ASSERT_EQ(zelle(f), std::make_pair(6, zeile));
        qt::whenModalShown([] {
            qt::key(forms::vbKeyDown);
            qt::key(forms::vbKeyReturn);
        });
        qt::key(forms::vbKeyF2);
        qtbackend::processEvents();
        EXPECT_EQ(base::Trim(f.SS(0).cellText(6, zeile)), "01");
    }

    // The faults typing met in the plan's rows, on the ten positions: a date
    // the calendar lacks, Escape, a trade typed and one that is none, a paste
    // of characters the code page lacks. Each leaves the rows as they were
    // but for the trade typed into 01012 (row 4).
    void eingabefehlerDerPlanzeilen(plan::SGBZPlanBearb02Frm& f)
    {
        // 31.02.2027 into the start of 01011: refused, the row keeps its
        // start, duration, end and bar; Escape gives the editor the start again.
        // Typed into a cell and Enter; the message that refuses it confirmed.
        const auto abgelehnt = [&f](int32_t col, int32_t row, const char* getippt, const char* meldung) {
            klickeZelle(f, col, row);
            ASSERT_EQ(zelle(f), std::make_pair(col, row));
            qt::type(getippt);
            qt::whenModalShown(meldungBestaetigen(meldung));
            qt::key(forms::vbKeyReturn);
            qtbackend::processEvents();
        };
        const auto termineVorher = termine(f, 3);
        const auto balkenVorher = balken(f, 3);
        ASSERT_EQ(termineVorher[0], "04.01.2027");
        abgelehnt(8, 3, "31022027", "Datum");
        EXPECT_EQ(zelle(f), std::make_pair(8, 3));
        EXPECT_EQ(termine(f, 3), termineVorher);
        EXPECT_EQ(balken(f, 3), balkenVorher);
        qt::key(forms::vbKeyEscape);
        qtbackend::processEvents();
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(f.It.ctrl().Text(), "04.01.2027");
        EXPECT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
        // A designation edited and Escape: the text comes back.
        klickeZelle(f, 4, 3);
        qt::key(forms::vbKeyY, forms::vbCtrlMask);
        EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "");
        qt::key(forms::vbKeyEscape);
        qtbackend::processEvents();
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "Geländer an Deckenrändern");
        // A trade typed into 01012, Enter; a number that is no trade, refused.
        klickeZelle(f, 6, 4);
        ASSERT_EQ(zelle(f), std::make_pair(6, 4));
        qt::type("01");
        qt::key(forms::vbKeyReturn);
        qtbackend::processEvents();
        EXPECT_EQ(base::Trim(f.SS(0).cellText(6, 4)), "01");
        abgelehnt(6, 8, "77", "77");
        EXPECT_EQ(base::Trim(f.SS(0).cellText(6, 8)), "");
        // "Łódź ☃" pasted into a designation: refused with the grid's message.
        klickeZelle(f, 4, 10);
        forms::Clipboard().SetText("Łódź ☃");
        qt::whenModalShown(meldungBestaetigen("Zwischenablage"));
        qt::key(forms::vbKeyV, forms::vbCtrlMask);
        qtbackend::processEvents();
        EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "Stolpern über Kabel");
        klickeZelle(f, 4, 9);
        EXPECT_EQ(base::Trim(f.SS(0).cellText(4, 10)), "Stolpern über Kabel");
    }

    // A project with an empty plan built by hand and the first n positions typed.
    plan::SGBZPlanBearb02Frm& kleinerPlan(std::size_t n)
    {
        starten();
        neuesProjekt("Neubau");
        auto& f = planOeffnen(true);
        positionenTippen(f, n);
        return f;
    }

    // Closes the plan window by its menu-less way, the window's unload.
    void planSchliessen(plan::SGBZPlanBearb02Frm& f)
    {
        EXPECT_TRUE(forms::Unload(f));
        qtbackend::processEvents();
    }

    // The assistant answered "from a template", the template's file choice
    // cancelled, the assistant shown again and cancelled there too; gefragt
    // counts the assistant's showings.
    static void vorlageUndAssistentAbbrechen(int& gefragt)
    {
        qt::whenModalShown([&gefragt] {
            auto* a = dynamic_cast<project::SGFirstFrm*>(geladen("SGFirstFrm"));
            if (!a) {
                ADD_FAILURE() << "SGFirstFrm is not shown";
                return;
            }
            ++gefragt;
            klicken(a->Opt(0));
            qt::whenModalShown([&gefragt] {
                qt::key(forms::vbKeyEscape);
                qt::whenModalShown([&gefragt] {
                    auto* b = dynamic_cast<project::SGFirstFrm*>(geladen("SGFirstFrm"));
                    if (!b) {
                        ADD_FAILURE() << "the assistant is not shown again";
                        qt::key(forms::vbKeyEscape);
                        return;
                    }
                    ++gefragt;
                    klicken(b->Cmd(1));
                });
            });
            klicken(a->Cmd(0));
        });
    }

    // The template window opened by its tool with no template yet: the file
    // choice is cancelled, the window stays open.
    void vorlagenfensterOhneVorlage(plan::SGBZPlanBearb02Frm& f)
    {
        qt::whenModalShown([] { qt::key(forms::vbKeyEscape); });
        klickeWerkzeug(f.ToBa, "ID_POSCOPY");
        qtbackend::processEvents();
        ASSERT_NE(geladen("SGPlanPosCopyFrm"), nullptr);
    }

    // "Ansicht speichern" under a typed name without an ending.
    void ansichtSpeichern(plan::SGBZPlanBearb02Frm& f, const std::string& name)
    {
        dateiWaehlen(name);
        f.menExt_Click(1);
        qtbackend::processEvents();
    }
    // "Ansicht laden" of a view file named in the dialog.
    void ansichtLaden(plan::SGBZPlanBearb02Frm& f, const std::string& name)
    {
        dateiWaehlen(name);
        f.menExt_Click(0);
        qtbackend::processEvents();
    }
    // "Excel Export" into a typed file; the success message is confirmed.
    void excelExport(plan::SGBZPlanBearb02Frm& f, const std::string& pfad)
    {
        dateiWaehlen(pfad, meldungBestaetigen("erfolgreich"));
        f.menExt_Click(3);
        qtbackend::processEvents();
    }
    // "Excel Import" of a typed file into the empty plan.
    void excelImport(plan::SGBZPlanBearb02Frm& f, const std::string& pfad)
    {
        dateiWaehlen(pfad);
        f.menExt_Click(4);
        qtbackend::processEvents();
    }

    // A print of the plan window's print menu (item menue) to the PDF
    // printer: the print options' printer button (Cmd(knopf) of the form
    // named optionen, after Cmd(weiter) when they have a next page), the printer chosen by its first letter in the print
    // dialog, OK, the PDF's file typed into the file dialog that follows.
    void alsPdf(plan::SGBZPlanBearb02Frm& f, int16_t menue, const std::string& optionen, int16_t knopf,
                const std::string& pdf, int16_t weiter = -1)
    {
        qt::whenModalShown([pdf, optionen, knopf, weiter] {
            forms::Form* o = geladen(optionen);
            auto* cmd = o ? dynamic_cast<forms::CommandButton*>(steuerelement(*o, "Cmd", knopf)) : nullptr;
            if (!cmd) {
                ADD_FAILURE() << optionen << " is not shown or has no Cmd(" << knopf << ")";
                return;
            }
            qt::whenModalShown(pdfDrucker(pdf));
            // Options on two pages: "Weiter >" first.
            if (weiter >= 0)
                if (auto* w = dynamic_cast<forms::CommandButton*>(steuerelement(*o, "Cmd", weiter)))
                    klicken(*w);
            EXPECT_TRUE(cmd->Visible());
            klicken(*cmd);
        });
        f.menDruck_Click(menue);
        qtbackend::processEvents();
    }

    // The chart's pixel of a day's middle in a row's bar band, as the
    // chart widget is scrolled now.
    static std::pair<int, int> chartPunkt(plan::SGBZPlanBearb02Frm& f, int32_t zeile, int32_t tag)
    {
        const plantrel::ChartGeometry g = f.BZP.geometry();
        const int x = g.dayLeft(tag) + int(f.BZP.view().tagesBreite / 2) - f.BZP.scrollX();
        const int y = (g.barTop(zeile) + g.barBottom(zeile)) / 2 - g.rowTop(f.BZP.topRow());
        return {x, y};
    }
    // The middle day of a row's bar as the chart has it now.
    static int32_t balkenMitte(plan::SGBZPlanBearb02Frm& f, int32_t zeile)
    {
        const int32_t nr = f.GetTaskIDFromRow(zeile);
        return (f.BZP.FBd(nr) + f.BZP.FEd(nr)) / 2;
    }
    // A link drawn by mouse from the middle of one bar to the middle of
    // another (Shift held), the link dialog confirmed with Enter.
    void verknuepfen(plan::SGBZPlanBearb02Frm& f, int32_t von, int32_t nach)
    {
        const auto [x1, y1] = chartPunkt(f, von, balkenMitte(f, von));
        const auto [x2, y2] = chartPunkt(f, nach, balkenMitte(f, nach));
        qt::whenModalShown([] { qt::key(forms::vbKeyReturn); });
        qt::drag(f.BZP, x1, y1, x2, y2, forms::vbShiftMask);
        qtbackend::processEvents();
    }
    // Beginn, Dauer and Ende of a row as the grid shows them.
    static std::array<std::string, 3> termine(plan::SGBZPlanBearb02Frm& f, int32_t zeile)
    {
        return {base::Trim(f.SS(0).cellText(8, zeile)), base::Trim(f.SS(0).cellText(9, zeile)),
                base::Trim(f.SS(0).cellText(10, zeile))};
    }
    // The chart's start and end of a row's bar, as dates the grid writes.
    static std::array<std::string, 2> balken(plan::SGBZPlanBearb02Frm& f, int32_t zeile)
    {
        const int32_t nr = f.GetTaskIDFromRow(zeile);
        return {core::G_Num2Datum(f.BZP.FBd(nr)), core::G_Num2Datum(f.BZP.FEd(nr))};
    }

    // An LV of three groups and seven positions written by the LV position
    // import from a text file laid out here (Windows-1252, tab-separated):
    // umlauts, ß, a short text longer than its 43 characters, long texts.
    // Returns the LV's base path.
    std::string lvImportieren()
    {
        fs::create_directories(tmp_ / "LV");
        const std::string basis = (tmp_ / "LV" / "Angebot").string();
        const std::string txt = (tmp_ / "LV" / "Angebot.txt").string();
        std::string zeilen = "OZ\tKurz\tLang\tEH\r\n";
        for (const LVZeile& z : kLV)
            zeilen += std::string(z.oz) + "\t" + z.kurz + "\t" + z.lang + "\t" + z.eh + "\r\n";
        std::ofstream(txt, std::ios::binary) << base::toAnsi(zeilen);
        const std::string projekt = core::AktProjekt;
        core::AktProjekt = basis;
        exim::ExImLauf lauf;
        lauf.KatalogLaden(100);
        lauf.was = 0;
        lauf.ExImName = txt;
        lauf.Caption = "Import";
        lauf.ProjName = basis;
        auto& s = lang::Sprache();
        lauf.FeldListe = {s.ResS(5370) + " <==> OZ", s.ResS(3170) + " <==> Kurz", s.ResS(6115) + " <==> Lang",
                          s.ResS(5360) + " <==> EH"};
        exim::ImportOptionen o{};
        o[1] = -1;  // new records are imported
        qt::whenModalShown(meldungBestaetigen("abgeschlossen"));
        lauf.ExImDurchfuehren(o);
        qtbackend::processEvents();
        core::AktProjekt = projekt;
        return basis;
    }
    // The position window shown now, on its tab "LV Positionen"; nullptr,
    // and a failure, when it is not shown.
    static plan::SGPlanPosBearb01Frm* lvTabZeigen()
    {
        auto* w = dynamic_cast<plan::SGPlanPosBearb01Frm*>(geladen("SGPlanPosBearb01Frm"));
        if (!w) {
            ADD_FAILURE() << "SGPlanPosBearb01Frm is not shown";
            return nullptr;
        }
        w->TabStrip.Tabs().Item(5).setSelected(true);
        qtbackend::processEvents();
        return w;
    }
    // "Gewerke", the row of trade nr, "Gewerk bearbeiten" (F9): the LV
    // file's path typed into "Projektzuordnung", OK; the table closed.
    void gewerkMitLV(const std::string& nr, const std::string& lvDatei)
    {
        app::MainWin().menBearbeiten_Click(9);
        qtbackend::processEvents();
        auto* t = dynamic_cast<plan::GETabelleFrm*>(geladen("GETabelleFrm"));
        ASSERT_NE(t, nullptr);
        int32_t zeile = 0;
        for (int32_t r = 1; r <= t->SS.MaxRows(); ++r)
            if (base::Trim(t->SS.cellText(1, r)) == nr)
                zeile = r;
        ASSERT_GT(zeile, 0) << "no trade " << nr;
        t->SS.setRow(zeile);
        t->SS.setCol(1);
        t->SS.setAction(grid::ActionActiveCell);
        qt::whenModalShown([lvDatei] {
            auto* m = dynamic_cast<plan::GEMaskeFrm*>(geladen("GEMaskeFrm"));
            if (!m) {
                ADD_FAILURE() << "GEMaskeFrm is not shown";
                return;
            }
            klicken(m->Text1);
            qt::type(lvDatei);
            klicken(m->Cmd(0));
        });
        t->menBearbeiten(4).Click();
        qtbackend::processEvents();
        forms::Unload(*t);
        qtbackend::processEvents();
    }

    // ---- checks ---------------------------------------------------------------

    // The record of position p as the plan file must hold it, laid out from
    // the record table; the task number comes from the grid's column 21.
    static std::string erwarteterSatz(const Position& p, int32_t taskId, const std::string& gewerk)
    {
        std::string s(256, '\0');
        text(s, 0, 10, p.nr);
        i16(s, 10, p.art);
        text(s, 12, 43, p.bezeichnungAnsi);
        text(s, 55, 10, "");
        text(s, 65, 10, gewerk);
        i32(s, 87, p.beginnTag);
        f64(s, 91, p.dauerTage);
        i32(s, 119, kHeute);
        s[123] = ' ';
        text(s, 124, 45, "");
        i32(s, 169, taskId);
        return s;
    }

    static void klickeZelle(plan::SGBZPlanBearb02Frm& f, int32_t col, int32_t row)
    {
        double x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(f.SS(0).GetCellPos(col, row, x, y, w, h));
        const double px = forms::Screen().TwipsPerPixelX(), py = forms::Screen().TwipsPerPixelY();
        qt::clickAt(f.SS(0), int((x + w / 2) / px), int((y + h / 2) / py));
        qtbackend::processEvents();
    }
    // A left click on the middle of a tool of a tool bar.
    static std::pair<int32_t, int32_t> zelle(plan::SGBZPlanBearb02Frm& f)
    {
        return {f.SS(0).ActiveCol(), f.SS(0).ActiveRow()};
    }
};

// The quick menu's captions break between words in its narrow panel (the
// screen's seventh), measured with the panel's font: the lines joined again
// (by a blank, or directly after a hyphen) give the caption; a word wider
// than the panel stays whole on its line.
TEST_F(Hauptweg, TheQuickMenusCaptionsBreakBetweenWords)
{
    starten();
    auto* m = dynamic_cast<app::MDIMain*>(geladen("MDIMain"));
    ASSERT_NE(m, nullptr);
    int entries = 0;
    for (int16_t p = 0; p <= 2; ++p) {
        comctl::SmartList& liste = m->QMChildSUI(p);
        for (int32_t i = 1; i <= liste.Count(); ++i) {
            const comctl::SmartListEntry& e = liste.Entry(i);
            SCOPED_TRACE(e.Caption());
            const std::vector<std::string> lines = liste.CaptionLines(e);
            ASSERT_FALSE(lines.empty());
            std::string joined = lines.front();
            for (std::size_t k = 1; k < lines.size(); ++k)
                joined += (joined.back() == '-' ? "" : " ") + lines[k];
            EXPECT_EQ(joined, e.Caption());
            ++entries;
        }
    }
    EXPECT_GE(entries, 19);
}

TEST_F(Hauptweg, NewProjectTenTypedPositionsATradeSavedAndReopened)
{
    starten();
    neuesProjekt("Neubau");
    projektdaten();
    auto* f = &planOeffnen(true);
    positionenTippen(*f);
    ASSERT_EQ(f->SS(0).MaxRows(), 10);
    const int32_t zeile02011 = 7;
    ASSERT_EQ(base::Trim(f->SS(0).cellText(2, zeile02011)), "02011");
    gewerkAusSuche(*f, zeile02011);
    // Enter in the cell after the search: the trade stays.
    qt::key(forms::vbKeyReturn);
    qtbackend::processEvents();
    EXPECT_EQ(base::Trim(f->SS(0).cellText(6, zeile02011)), "01");
    eingabefehlerDerPlanzeilen(*f);
    // Another row clicked: the search's row keeps its designation.
    klickeZelle(*f, 4, 3);
    EXPECT_EQ(base::Trim(f->SS(0).cellText(4, zeile02011)), "Böschung prüfen");
    bild(*f, "Hauptweg_Plan");
    std::vector<int32_t> tasks;
    for (int32_t r = 1; r <= 10; ++r)
        tasks.push_back(int32_t(base::Val(f->SS(0).cellText(21, r))));
    planSchliessen(*f);

    const std::string projekt = core::AktProjekt;
    neuStarten();
    app::MainWin().OpenProjekt(projekt);
    ASSERT_EQ(core::AktProjekt, projekt);
    f = &planOeffnen(false);
    ASSERT_EQ(f->SS(0).MaxRows(), 10);

    // The record file against bytes laid out by hand, and the grid against it.
    const std::string psg = dateiLesen(projekt + ".PSG");
    ASSERT_GE(psg.size(), std::size_t(30 * 256));
    for (int32_t i = 0; i < 10; ++i) {
        const Position& p = kStrasse[i];
        SCOPED_TRACE(p.nr);
        const std::string satz = psg.substr(std::size_t(20 + i) * 256, 256);
        // 01012 took its trade typed.
        const std::string gewerk = i + 1 == zeile02011 || i + 1 == 4 ? "01" : "";
        const std::string soll = erwarteterSatz(p, tasks[std::size_t(i)], gewerk);
        // Colour and pattern of the bar (173..178) are the chart's choice.
        EXPECT_EQ(satz.substr(0, 173), soll.substr(0, 173));
        EXPECT_EQ(satz.substr(179), soll.substr(179));
        EXPECT_EQ(base::Trim(f->SS(0).cellText(4, i + 1)), p.bezeichnung);
        EXPECT_EQ(base::Trim(f->SS(0).cellText(2, i + 1)), p.nr);
        if (p.art == 2) {
            EXPECT_EQ(base::Trim(f->SS(0).cellText(8, i + 1)),
                      std::string(p.beginn).substr(0, 2) + "." + std::string(p.beginn).substr(2, 2) + "." +
                          std::string(p.beginn).substr(4));
            EXPECT_EQ(base::Trim(f->SS(0).cellText(9, i + 1)), p.dauer);
            EXPECT_EQ(base::Trim(f->SS(0).cellText(10, i + 1)), p.ende);
        }
        EXPECT_EQ(leseI32(satz, 169), int32_t(base::Val(f->SS(0).cellText(21, i + 1))));
    }
    planSchliessen(*f);
}

// ---- faults a typist met, each on the started program ---------------------

// The trade search on "Zuständig" of measure 02011 (the search, Down,
// Enter) and a click on another row: the measure keeps its designation, in
// the grid and in its record.
TEST_F(Hauptweg, ATradeFromTheSearchKeepsTheRowsDesignation)
{
    auto& f = kleinerPlan(8);
    const int32_t zeile = 7;
    ASSERT_EQ(base::Trim(f.SS(0).cellText(2, zeile)), "02011");
    klickeZelle(f, 6, zeile);
    ASSERT_EQ(zelle(f), std::make_pair(6, zeile));
    qt::whenModalShown([] {
        qt::key(forms::vbKeyDown);
        qt::key(forms::vbKeyReturn);
    });
    klickeWerkzeug(f.ToBa, "ID_SUCHE");
    EXPECT_EQ(base::Trim(f.SS(0).cellText(6, zeile)), "01");
    klickeZelle(f, 4, 3);
    EXPECT_EQ(zelle(f), std::make_pair(4, 3));
    EXPECT_EQ(base::Trim(f.SS(0).cellText(4, zeile)), "Böschung prüfen");
    EXPECT_EQ(base::Trim(f.SS(0).cellText(6, zeile)), "01");
    planSchliessen(f);
    const std::string satz = dateiLesen(core::AktProjekt + ".PSG").substr(std::size_t(20 + zeile - 1) * 256, 256);
    EXPECT_EQ(satz.substr(12, 43), std::string("B\xF6schung pr\xFC" "fen") + std::string(28, ' '));
    EXPECT_EQ(satz.substr(65, 10), std::string("01") + std::string(8, ' '));
}

// A click on a locked cell (Ende, Nummer): the editor follows the click and
// shows that cell, with the focus, as the active one; what is typed there is
// refused and changes no cell, neither the locked one nor the one the
// editor came from. Tab goes on from the locked cell; a click on another
// cell takes the typing there.
TEST_F(Hauptweg, AClickOnALockedCellLeftTheEditorInItsOldCell)
{
    auto& f = kleinerPlan(4);
    struct Fall {
        int32_t col, row;          // the locked cell clicked
        int32_t tabCol, tabRow;    // where Tab goes from it; 0: not tried
    };
    const Fall faelle[] = {{10, 4, 0, 0}, {10, 3, 4, 4}, {2, 4, 4, 4}};
    const double px = forms::Screen().TwipsPerPixelX();
    int n = 0;
    for (const Fall& k : faelle) {
        SCOPED_TRACE(std::to_string(k.col) + "/" + std::to_string(k.row));
        klickeZelle(f, 4, 3);
        ASSERT_EQ(zelle(f), std::make_pair(4, 3));
        const std::string gesperrt = f.SS(0).cellText(k.col, k.row);
        const std::string bezeichnung3 = f.SS(0).cellText(4, 3), bezeichnung4 = f.SS(0).cellText(4, 4);
        klickeZelle(f, k.col, k.row);
        EXPECT_EQ(zelle(f), std::make_pair(k.col, k.row));
        EXPECT_EQ(f.SS(0).Col(), k.col);
        EXPECT_EQ(f.SS(0).Row(), k.row);
        EXPECT_TRUE(qtbackend::widgetInfo(f.It).visible);
        EXPECT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
        double x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(f.SS(0).GetCellPos(k.col, k.row, x, y, w, h));
        EXPECT_NEAR(qtbackend::widgetInfo(f.It).x, qtbackend::widgetInfo(f.SS(0)).x + x / px, 2.0);
        EXPECT_EQ(base::Trim(f.It.ctrl().Text()), base::Trim(gesperrt));
        if (n++ == 0)
            bild(f, "Hauptweg_GesperrteZelle");
        qt::key(forms::vbKeyHome);
        qt::type("20.01.2027");
        qt::key(forms::vbKeyDelete);
        EXPECT_EQ(base::Trim(f.It.ctrl().Text()), base::Trim(gesperrt));
        if (k.tabCol != 0) {
            qt::key(forms::vbKeyTab);
            EXPECT_EQ(zelle(f), std::make_pair(k.tabCol, k.tabRow));
            EXPECT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
        }
        EXPECT_EQ(f.SS(0).cellText(k.col, k.row), gesperrt);
        EXPECT_EQ(f.SS(0).cellText(4, 3), bezeichnung3);
        EXPECT_EQ(f.SS(0).cellText(4, 4), bezeichnung4);
        // A click on a designation: typing goes there.
        klickeZelle(f, 4, 3);
        qt::key(forms::vbKeyHome);
        qt::type("Neu ");
        qt::key(forms::vbKeyReturn);
        EXPECT_EQ(base::Left(base::Trim(f.SS(0).cellText(4, 3)), 4), "Neu ");
        EXPECT_EQ(f.SS(0).cellText(k.col, k.row), gesperrt);
    }
    planSchliessen(f);
}

// Enter, Tab, Shift+Tab, Up and Down write the typed text into its cell and
// move the editor to the neighbour; F4 takes the value from above.
TEST_F(Hauptweg, NavigationKeysCommitAndMoveTheEditor)
{
    auto& f = kleinerPlan(4);
    struct Fall {
        int16_t key, shift;
        int32_t vonCol, vonRow;
        const char* getippt;
        int32_t col, row;  // where the editor is afterwards
    };
    const Fall faelle[] = {
        {forms::vbKeyReturn, 0, 5, 3, "G1", 6, 3}, {forms::vbKeyTab, 0, 5, 4, "G2", 6, 4},
        {forms::vbKeyTab, 1, 6, 3, "01", 5, 3},    {forms::vbKeyDown, 0, 5, 3, "G3", 5, 4},
        {forms::vbKeyUp, 0, 5, 4, "G4", 5, 3},     {forms::vbKeyUp, 0, 4, 1, "Baustelle", 4, 1},
        {forms::vbKeyDown, 0, 4, 4, "Netze", 4, 4},
    };
    for (const Fall& k : faelle) {
        SCOPED_TRACE(std::string(k.getippt));
        klickeZelle(f, k.vonCol, k.vonRow);
        ASSERT_EQ(zelle(f), std::make_pair(k.vonCol, k.vonRow));
        ASSERT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
        qt::key('Y', forms::vbCtrlMask);  // empties the field
        qt::type(k.getippt);
        qt::key(k.key, k.shift);
        EXPECT_EQ(base::Trim(f.SS(0).cellText(k.vonCol, k.vonRow)), k.getippt);
        EXPECT_EQ(zelle(f), std::make_pair(k.col, k.row));
        EXPECT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
        EXPECT_EQ(base::RTrim(f.It.ctrl().Text()), base::RTrim(f.SS(0).cellText(k.col, k.row)));
    }
    // F4 on the start of row 4 takes row 3's start.
    klickeZelle(f, 8, 4);
    qt::key(forms::vbKeyF4);
    EXPECT_EQ(base::Trim(f.SS(0).cellText(8, 4)), "04.01.2027");
    planSchliessen(f);
}

// A trade row and a hazard row created with Alt+Insert whose releases went
// to the window the number dialog blocked (as on an X server): Tab after
// the designation (columns 5 to 7 locked, Beginn editable) lays the editor
// over Beginn, shown, with the focus and Beginn's text, and the date typed
// next lands in Beginn.
TEST_F(Hauptweg, TabAfterATradeRowsDesignationLeftTheEditorOnTheDesignation)
{
    auto& f = kleinerPlan(1);
    struct Fall {
        const char* nr;
        const char* bezeichnung;
        const char* datum;
    };
    const Fall faelle[] = {
        {"02", "Rohbau Süd", "05012027"},
        {"0201", "Absturz über Kanten", "12012027"},
    };
    for (const Fall& k : faelle) {
        SCOPED_TRACE(k.nr);
        nummerEingeben(k.nr);
        qt::pressReleasedElsewhere(forms::vbKeyInsert, forms::vbAltMask);
        qtbackend::processEvents();
        const int32_t zeile = f.SS(0).ActiveRow();
        ASSERT_EQ(base::Trim(f.SS(0).cellText(2, zeile)), k.nr);
        ASSERT_EQ(zelle(f), std::make_pair(4, zeile));
        qt::type(k.bezeichnung);
        qt::key(forms::vbKeyTab);
        qtbackend::processEvents();
        EXPECT_EQ(base::Trim(f.SS(0).cellText(4, zeile)), k.bezeichnung);
        ASSERT_EQ(zelle(f), std::make_pair(8, zeile));
        EXPECT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
        const auto editor = qtbackend::widgetInfo(f.It);
        EXPECT_TRUE(editor.visible);
        double x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(f.SS(0).GetCellPos(8, zeile, x, y, w, h));
        const auto raster = qtbackend::widgetInfo(f.SS(0));
        const double px = forms::Screen().TwipsPerPixelX(), py = forms::Screen().TwipsPerPixelY();
        // The editor's widget covers Beginn (give or take the grid's border).
        EXPECT_NEAR(editor.x, raster.x + x / px, 2.0);
        EXPECT_NEAR(editor.y, raster.y + y / py, 2.0);
        EXPECT_NEAR(editor.width, w / px, 2.0);
        qt::key(forms::vbKeyHome);
        qt::type(k.datum);
        qt::key(forms::vbKeyReturn);
        qtbackend::processEvents();
        const std::string d = k.datum;
        EXPECT_EQ(base::Trim(f.SS(0).cellText(8, zeile)), d.substr(0, 2) + "." + d.substr(2, 2) + "." + d.substr(4));
        EXPECT_EQ(base::Trim(f.SS(0).cellText(4, zeile)), k.bezeichnung);
    }
    planSchliessen(f);
}

// F2 searches and F9 opens the position window while the editor has the focus.
TEST_F(Hauptweg, F2SearchesAndF9OpensThePositionWindow)
{
    auto& f = kleinerPlan(4);
    klickeZelle(f, 4, 1);
    bool gesucht = false;
    qt::whenModalShown([&gesucht] {
        gesucht = geladen("YQ4ArrayViewerFrm") != nullptr;
        qt::key(forms::vbKeyDown);
        qt::key(forms::vbKeyDown);
        qt::key(forms::vbKeyReturn);
    });
    qt::key(forms::vbKeyF2);
    qtbackend::processEvents();
    EXPECT_TRUE(gesucht);
    EXPECT_EQ(zelle(f).second, 3);
    bool bearbeitet = false;
    qt::whenModalShown([&bearbeitet] {
        forms::Form* p = geladen("SGPlanPosBearb01Frm");
        bearbeitet = p != nullptr;
        if (p)
            forms::Unload(*p);
    });
    qt::key(forms::vbKeyF9);
    qtbackend::processEvents();
    EXPECT_TRUE(bearbeitet);
    planSchliessen(f);
}

// With the INS panel on, typing in the editor inserts at the caret; with it
// off (the Insert key toggles it), typing overwrites; whichever cell (a date
// cell, whose editor always overwrites, included) the editor comes from.
TEST_F(Hauptweg, TheEditorInsertsOrOverwritesAsTheInsPanelSays)
{
    auto& f = kleinerPlan(4);
    struct Fall {
        bool einfuegen;
        int32_t vonCol, vonRow;  // the cell clicked before the text cell
        int32_t zeile;           // the text cell's row
        const char* getippt;
        const char* danach;  // the text, each case typing on the one before
    };
    const Fall faelle[] = {
        {true, 4, 4, 3, "X", "XGeländer an Deckenrändern"},  {false, 4, 3, 4, "X", "Xangnetz 1.200 €"},
        {true, 8, 4, 3, "Y", "YXGeländer an Deckenrändern"}, {false, 8, 3, 4, "Y", "Yangnetz 1.200 €"},
        {false, 9, 3, 3, "Z", "ZXGeländer an Deckenrändern"}, {true, 8, 3, 4, "Z", "ZYangnetz 1.200 €"},
    };
    for (const Fall& k : faelle) {
        SCOPED_TRACE(std::string(k.danach) + " von " + std::to_string(k.vonCol));
        const bool an = (forms::GetKeyState(forms::vbKeyInsert) & 1) != 0;
        if (an != k.einfuegen)
            qt::key(forms::vbKeyInsert);
        ASSERT_EQ((forms::GetKeyState(forms::vbKeyInsert) & 1) != 0, k.einfuegen);
        klickeZelle(f, k.vonCol, k.vonRow);
        klickeZelle(f, 4, k.zeile);
        qt::key(forms::vbKeyHome);
        qt::type(k.getippt);
        EXPECT_EQ(base::Trim(f.It.ctrl().Text()), k.danach);
    }
    planSchliessen(f);
}

// After Alt+Insert whose releases the blocked window got (as on an X
// server), the Insert key still toggles the INS panel at its first press,
// and the editor inserts or overwrites as the panel says.
TEST_F(Hauptweg, TheEditorOverwroteWhereTheInsPanelSaidInsertAfterAltInsert)
{
    auto& f = kleinerPlan(1);
    nummerEingeben("02");
    qt::pressReleasedElsewhere(forms::vbKeyInsert, forms::vbAltMask);
    qtbackend::processEvents();
    ASSERT_EQ(zelle(f), std::make_pair(4, 2));
    qt::type("Rohbau");
    qt::key(forms::vbKeyReturn);
    struct Fall {
        bool einfuegen;
        const char* getippt;
        const char* danach;  // each case typing on the one before
    };
    const Fall faelle[] = {
        {true, "X", "XRohbau"}, {false, "Y", "YRohbau"}, {true, "Z", "ZYRohbau"}, {false, "W", "WYRohbau"}};
    for (const Fall& k : faelle) {
        SCOPED_TRACE(k.danach);
        const bool an = (forms::GetKeyState(forms::vbKeyInsert) & 1) != 0;
        if (an != k.einfuegen)
            qt::key(forms::vbKeyInsert);
        ASSERT_EQ((forms::GetKeyState(forms::vbKeyInsert) & 1) != 0, k.einfuegen);
        klickeZelle(f, 8, 1);
        klickeZelle(f, 4, 2);
        ASSERT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
        qt::key(forms::vbKeyHome);
        qt::type(k.getippt);
        EXPECT_EQ(base::Trim(f.It.ctrl().Text()), k.danach);
        qt::key(forms::vbKeyReturn);
        EXPECT_EQ(base::Trim(f.SS(0).cellText(4, 2)), k.danach);
    }
    planSchliessen(f);
}

// "Das eingegebene Datum ist ungültig!" after 31.02.2027 in Beginn and a
// click on Dauer: after OK the editor is shown on the date cell with the
// focus, and what is typed next corrects the date.
TEST_F(Hauptweg, ABadDateMessageLeavesTheEditorShownOnTheDateForCorrecting)
{
    auto& f = kleinerPlan(4);
    klickeZelle(f, 8, 4);
    ASSERT_EQ(zelle(f), std::make_pair(8, 4));
    qt::key(forms::vbKeyHome);
    qt::type("31022027");
    std::string meldung;
    qt::whenModalShown([&meldung] {
        meldung = qt::messageBoxText();
        EXPECT_TRUE(qt::pressMessageBoxButton("OK"));
    });
    klickeZelle(f, 9, 4);
    qtbackend::processEvents();
    EXPECT_EQ(meldung, "Das eingegebene Datum ist ungültig!");
    EXPECT_EQ(zelle(f), std::make_pair(8, 4));
    EXPECT_TRUE(qtbackend::widgetInfo(f.It).visible);
    EXPECT_EQ(qt::focusName(), "SGBZPlanBearb02Frm.It");
    bild(f, "Hauptweg_UngueltigesDatum");
    qt::key(forms::vbKeyHome);
    qt::type("2802");
    qt::key(forms::vbKeyTab);
    EXPECT_EQ(base::Trim(f.SS(0).cellText(8, 4)), "28.02.2027");
    EXPECT_EQ(base::Trim(f.SS(0).cellText(4, 4)), kStrasse[3].bezeichnung);
    EXPECT_EQ(zelle(f), std::make_pair(9, 4));
    // A click on another row after the message moves the editor there.
    klickeZelle(f, 4, 3);
    EXPECT_EQ(zelle(f), std::make_pair(4, 3));
    EXPECT_TRUE(qtbackend::widgetInfo(f.It).visible);
    planSchliessen(f);
}

// A date typed quickly into an empty Beginn: every key reaches the editor,
// whether the typist clicked into the cell or came to it by Tab in the same
// burst of keys, and Enter takes the whole date into grid and record. The
// dots of "1.4.26" separate day, month and year.
TEST_F(Hauptweg, ADateTypedQuicklyIntoAnEmptyStartIsTakenWhole)
{
    auto& f = kleinerPlan(4);
    struct Fall {
        const char* nr;
        bool perTab;
        const char* getippt;
        const char* beginn;
        int32_t tagNr;
    };
    const Fall faelle[] = {{"01013", false, "16032026", "16.03.2026", 16876},
                           {"01014", true, "\t\t\t17032026", "17.03.2026", 16877},
                           {"01015", false, "1.4.26", "01.04.2026", 16892}};
    for (const Fall& k : faelle) {
        SCOPED_TRACE(k.nr);
        nummerEingeben(k.nr);
        qt::key(forms::vbKeyInsert, forms::vbAltMask);
        qtbackend::processEvents();
        const int32_t zeile = f.SS(0).ActiveRow();
        ASSERT_EQ(base::Trim(f.SS(0).cellText(2, zeile)), k.nr);
        qt::type("Gerüst");
        if (!k.perTab) {
            qt::key(forms::vbKeyReturn);
            klickeZelle(f, 8, zeile);
            ASSERT_EQ(zelle(f), std::make_pair(8, zeile));
        }
        // Messages (a date refused) are answered and reported.
        std::string meldung;
        std::function<void()> antworten = [&meldung, &antworten] {
            meldung += qt::messageBoxText();
            qt::whenModalShown(antworten);
            qt::pressMessageBoxButton("OK");
        };
        qt::whenModalShown(antworten);
        qt::typeAhead(k.getippt, forms::vbKeyReturn);
        qtbackend::processEvents();
        EXPECT_EQ(termine(f, zeile)[0], k.beginn);
        klickeZelle(f, 4, 1);
        qt::whenModalShown(nullptr);
        EXPECT_EQ(meldung, "");
        const std::string satz =
            dateiLesen(core::AktProjekt + ".PSG").substr(std::size_t(20 + zeile - 1) * 256, 256);
        EXPECT_EQ(leseI32(satz, 87), k.tagNr);
    }
    planSchliessen(f);
}

// F2 in Beginn opens "Datumauswahl"; the day picked in it is the row's new
// start, in the grid, in the chart and in the record: a click on a day and
// OK, Right and Enter, a double click on a day. On an empty Beginn of a
// new measure the day picked is the start (not today); its duration stays
// empty, as after a typed start.
TEST_F(Hauptweg, TheDatePickerGivesTheDayPickedInIt)
{
    auto& f = kleinerPlan(4);
    // January 2027 begins on a Friday: day d in column (d + 3) % 7 of week
    // row (d + 3) / 7, below the title and the weekday names.
    const auto tagKlicken = [](ui::DatumSucheFrm& p, int tag, bool doppelt) {
        const int w = int(p.monthView.Width() / forms::Screen().TwipsPerPixelX() / 7);
        const int h = int(p.monthView.Height() / forms::Screen().TwipsPerPixelY() / 8);
        qt::clickAt(p.monthView, ((tag + 3) % 7) * w + w / 2, (2 + (tag + 3) / 7) * h + h / 2);
        if (doppelt)
            qt::clickAt(p.monthView, ((tag + 3) % 7) * w + w / 2, (2 + (tag + 3) / 7) * h + h / 2, true);
        qtbackend::processEvents();
    };
    struct Fall {
        int weg;  // 0 a click and OK, 1 Right and Enter, 2 a double click
        int tag;
        const char* beginn;
        int32_t tagNr;
    };
    const Fall faelle[] = {{0, 20, "20.01.2027", k04012027 + 16},
                           {1, 0, "21.01.2027", k04012027 + 17},
                           {2, 25, "25.01.2027", k04012027 + 21}};
    for (const Fall& k : faelle) {
        SCOPED_TRACE(k.beginn);
        klickeZelle(f, 8, 3);
        ASSERT_EQ(zelle(f), std::make_pair(8, 3));
        bool gezeigt = false;
        qt::whenModalShown([&, k] {
            auto* p = dynamic_cast<ui::DatumSucheFrm*>(geladen("DatumSucheFrm"));
            if (!p) {
                ADD_FAILURE() << "DatumSucheFrm is not shown";
                return;
            }
            gezeigt = true;
            EXPECT_EQ(qtbackend::widgetInfo(*p).text, "Datumauswahl");
            switch (k.weg) {
            case 0:
                tagKlicken(*p, k.tag, false);
                bild(*p, "Datumauswahl_Tag_gewaehlt");
                klicken(p->Cmd(1));
                break;
            case 1:
                // From the start the picker opens on, the calendar focused.
                EXPECT_EQ(qt::focusName(), "DatumSucheFrm.MonthView");
                qt::key(forms::vbKeyRight);
                qt::key(forms::vbKeyReturn);
                break;
            default: tagKlicken(*p, k.tag, true); break;
            }
        });
        qt::key(forms::vbKeyF2);
        qtbackend::processEvents();
        EXPECT_TRUE(gezeigt);
        EXPECT_EQ(geladen("DatumSucheFrm"), nullptr);
        EXPECT_EQ(termine(f, 3)[0], k.beginn);
        EXPECT_EQ(balken(f, 3)[0], k.beginn);
        const std::string satz = dateiLesen(core::AktProjekt + ".PSG").substr(std::size_t(20 + 3 - 1) * 256, 256);
        EXPECT_EQ(leseI32(satz, 87), k.tagNr);
    }
    // A new measure without a start: the day picked, not today.
    nummerEingeben("01013");
    qt::key(forms::vbKeyInsert, forms::vbAltMask);
    qtbackend::processEvents();
    const int32_t zeile = f.SS(0).ActiveRow();
    ASSERT_EQ(base::Trim(f.SS(0).cellText(2, zeile)), "01013");
    qt::type("Gerüst");
    qt::key(forms::vbKeyReturn);
    klickeZelle(f, 8, zeile);
    ASSERT_EQ(termine(f, zeile)[0], "");
    qt::whenModalShown([&tagKlicken] {
        if (auto* p = dynamic_cast<ui::DatumSucheFrm*>(geladen("DatumSucheFrm"))) {
            tagKlicken(*p, 12, false);
            klicken(p->Cmd(1));
        } else {
            ADD_FAILURE() << "DatumSucheFrm is not shown";
        }
    });
    qt::key(forms::vbKeyF2);
    qtbackend::processEvents();
    EXPECT_EQ(termine(f, zeile)[0], "12.01.2027");
    EXPECT_EQ(termine(f, zeile)[1], "");
    const std::string satz = dateiLesen(core::AktProjekt + ".PSG").substr(std::size_t(20 + zeile - 1) * 256, 256);
    EXPECT_EQ(leseI32(satz, 87), kHeute + 11);
    planSchliessen(f);
}

// F2 in Gemeinsamkeit opens "Gemeinsamkeit suchen": one row per number in
// use with the number and the designation, under the column captions, in
// a window that shows its whole title. The number chosen is the row's and
// reaches its record.
TEST_F(Hauptweg, TheCommonalitySearchShowsTheNumbersInUse)
{
    auto& f = kleinerPlan(4);
    const std::pair<int32_t, const char*> nummern[] = {{3, "G2"}, {4, "G1"}};
    for (const auto& [zeile, nr] : nummern) {
        klickeZelle(f, 5, zeile);
        ASSERT_EQ(zelle(f), std::make_pair(5, zeile));
        qt::type(nr);
        qt::key(forms::vbKeyReturn);
        qtbackend::processEvents();
        ASSERT_EQ(base::Trim(f.SS(0).cellText(5, zeile)), nr);
    }
    klickeZelle(f, 5, 2);
    ASSERT_EQ(zelle(f), std::make_pair(5, 2));
    bool gezeigt = false;
    qt::whenModalShown([&gezeigt] {
        auto* v = dynamic_cast<ui::YQ4ArrayViewerFrm*>(geladen("YQ4ArrayViewerFrm"));
        if (!v) {
            ADD_FAILURE() << "YQ4ArrayViewerFrm is not shown";
            return;
        }
        gezeigt = true;
        const std::string titel = "Gemeinsamkeit suchen  (Auswahl mit Enter, Filter mit F3)";
        EXPECT_EQ(qtbackend::widgetInfo(*v).text, titel);
        EXPECT_GE(qtbackend::widgetInfo(*v).width, qt::titleWidth(titel));
        EXPECT_EQ(v->SS.MaxRows(), 2);
        EXPECT_EQ(base::Trim(v->SS.cellText(1, grid::SpreadHeader + 1)), "Gemeinsamkeit");
        EXPECT_EQ(base::Trim(v->SS.cellText(2, grid::SpreadHeader + 1)), "Bezeichnung");
        EXPECT_EQ(base::Trim(v->SS.cellText(1, 1)), "G1");
        EXPECT_EQ(base::Trim(v->SS.cellText(2, 1)), "Fangnetz 1.200 €");
        EXPECT_EQ(base::Trim(v->SS.cellText(1, 2)), "G2");
        EXPECT_EQ(base::Trim(v->SS.cellText(2, 2)), "Geländer an Deckenrändern");
        // Wide enough for what they hold: the number, and the designation.
        EXPECT_GE(v->SS.ColWidth(1), 10);
        EXPECT_GE(v->SS.ColWidth(2), 25);
        EXPECT_EQ(v->SS.TopRow(), 1);
        bild(*v, "Gemeinsamkeit_suchen");
        qt::key(forms::vbKeyDown);
        qt::key(forms::vbKeyReturn);
    });
    qt::key(forms::vbKeyF2);
    qtbackend::processEvents();
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(base::Trim(f.SS(0).cellText(5, 2)), "G2");
    klickeZelle(f, 4, 1);
    planSchliessen(f);
    const std::string satz = dateiLesen(core::AktProjekt + ".PSG").substr(std::size_t(20 + 2 - 1) * 256, 256);
    EXPECT_EQ(satz.substr(55, 10), std::string("G2") + std::string(8, ' '));
}

// A key with Alt that no menu takes types nothing: not into the plan's cell
// editor, not into a text box of the project data; the menus' own keys
// still open them, and the letter alone is typed.
TEST_F(Hauptweg, AltWithALetterNoMenuTakesTypesNothing)
{
    auto& f = kleinerPlan(2);
    klickeZelle(f, 4, 1);
    qt::key(forms::vbKeyEnd);
    qt::key(forms::vbKeyX, forms::vbAltMask);
    qt::key(forms::vbKeyQ, forms::vbAltMask | forms::vbShiftMask);
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "Baustelleneinrichtung");
    qt::key(forms::vbKeyX);
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), "Baustelleneinrichtungx");
    qt::key(forms::vbKeyEscape);
    planSchliessen(f);
    app::MainWin().menBearbeiten_Click(0);
    qtbackend::processEvents();
    auto* p = dynamic_cast<project::SGAllgProjDat01Frm*>(geladen("SGAllgProjDat01Frm"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(qt::focusName(), "SGAllgProjDat01Frm.E(1)");
    qt::type("Wohnanlage");
    qt::key(forms::vbKeyX, forms::vbAltMask);
    EXPECT_EQ(p->E(1).Text(), "Wohnanlage");
    klicken(p->Cmd(1));
}

// With the chart off the schedule print says that it needs the chart, and
// the message leaves the editor on the start date it stood on (it did not
// jump to the designation). With the chart on the wizard opens.
TEST_F(Hauptweg, TheSchedulePrintWithTheChartOffSaysWhyAndTheEditorStaysOnItsCell)
{
    auto& f = kleinerPlan(4);
    if (f.BauzeitPlanAktiv != 0)
        f.menAnsicht_Click(0);
    qtbackend::processEvents();
    ASSERT_EQ(f.BauzeitPlanAktiv, 0);
    klickeZelle(f, 8, 4);
    ASSERT_EQ(zelle(f), std::make_pair(8, 4));
    std::string meldung;
    qt::whenModalShown([&meldung] {
        meldung = qt::messageBoxText();
        EXPECT_TRUE(qt::pressMessageBoxButton("OK"));
    });
    f.menDruck_Click(3);
    qtbackend::processEvents();
    EXPECT_NE(meldung.find("Balkendiagramm"), std::string::npos) << meldung;
    EXPECT_EQ(zelle(f), std::make_pair(8, 4)) << "the message moved the editor";
    EXPECT_TRUE(qtbackend::widgetInfo(f.It).visible);
    EXPECT_EQ(base::Trim(f.It.ctrl().Text()), base::Trim(f.SS(0).cellText(8, 4)));

    f.menAnsicht_Click(0);
    qtbackend::processEvents();
    ASSERT_NE(f.BauzeitPlanAktiv, 0);
    bild(f, "Hauptweg_PlanMitDiagramm");
    bool assistent = false;
    qt::whenModalShown([&assistent] {
        forms::Form* w = geladen("SGBZPlanDruck01Frm");
        ASSERT_NE(w, nullptr);
        assistent = w->Visible();
        bild(*w, "Hauptweg_Bauzeitenplan_Assistent");
        forms::Unload(*w);
    });
    f.menDruck_Click(3);
    qtbackend::processEvents();
    EXPECT_TRUE(assistent);
    planSchliessen(f);
}

// The schedule print on the screen: the wizard's second page shows the
// picture, "Bildschirm" opens the preview; once the preview closes, the
// plan's chart and time bar show the scale, position and rows they showed
// before.
TEST_F(Hauptweg, TheChartKeepsItsScaleAfterTheSchedulePreviewCloses)
{
    auto& f = kleinerPlan(4);
    if (f.BauzeitPlanAktiv == 0)
        f.menAnsicht_Click(0);
    qtbackend::processEvents();
    ASSERT_NE(f.BauzeitPlanAktiv, 0);
    struct Stand {
        int32_t tagesBreite, scrollX, topRow, numRows, tembarTag, rechts;
    };
    const auto stand = [&f] {
        return Stand{f.BZP.view().tagesBreite, f.BZP.scrollX(), f.BZP.topRow(), f.BZP.NumRows(),
                     f.BZLst.ctrl().SingleDayWidth(), f.BZP.GetRight()};
    };
    const Stand vorher = stand();
    bild(f, "Hauptweg_PlanVorVorschau");
    bool zweiteSeite = false;
    qt::whenModalShown([&zweiteSeite] {
        forms::Form* w = geladen("SGBZPlanDruck01Frm");
        ASSERT_NE(w, nullptr);
        auto* weiter = dynamic_cast<forms::CommandButton*>(steuerelement(*w, "Cmd", 4));
        auto* bildschirm = dynamic_cast<forms::CommandButton*>(steuerelement(*w, "Cmd", 0));
        ASSERT_TRUE(weiter && bildschirm);
        klicken(*weiter);
        zweiteSeite = bildschirm->Visible();
        bild(*w, "Hauptweg_Bauzeitenplan_Seite2");
        klicken(*bildschirm);
    });
    f.menDruck_Click(3);
    qtbackend::processEvents();
    EXPECT_TRUE(zweiteSeite);
    forms::Form* vorschau = geladen("PrevoraFrm");
    ASSERT_NE(vorschau, nullptr);
    EXPECT_TRUE(vorschau->Visible());
    bild(*vorschau, "Hauptweg_Bauzeitenplan_Vorschau");
    forms::Unload(*vorschau);
    qtbackend::processEvents();
    EXPECT_EQ(geladen("SGBZPlanDruck01Frm"), nullptr);
    const Stand nachher = stand();
    EXPECT_EQ(nachher.tagesBreite, vorher.tagesBreite);
    EXPECT_EQ(nachher.scrollX, vorher.scrollX);
    EXPECT_EQ(nachher.topRow, vorher.topRow);
    EXPECT_EQ(nachher.numRows, vorher.numRows);
    EXPECT_EQ(nachher.tembarTag, vorher.tembarTag);
    EXPECT_EQ(nachher.rechts, vorher.rechts);
    bild(f, "Hauptweg_PlanNachVorschau");
    planSchliessen(f);
}

// The template window opens in front of the plan and stays the active
// window after the file choice over it closed; once it closed, Ctrl+F4
// closes the plan.
TEST_F(Hauptweg, TheTemplateWindowWasNotTheActiveWindowAfterTheFileChoice)
{
    auto& f = kleinerPlan(2);
    auto* mdi = dynamic_cast<forms::MDIForm*>(geladen("MDIMain"));
    ASSERT_NE(mdi, nullptr);
    vorlagenfensterOhneVorlage(f);
    ASSERT_NE(mdi->ActiveForm(), nullptr);
    EXPECT_EQ(mdi->ActiveForm()->Name(), "SGPlanPosCopyFrm");
    EXPECT_EQ(qt::focusName().rfind("SGPlanPosCopyFrm.", 0), 0u) << qt::focusName();
    // While it is open the plan refuses to close, and says why.
    klickeZelle(f, 4, 1);
    ASSERT_NE(mdi->ActiveForm(), nullptr);
    EXPECT_EQ(mdi->ActiveForm()->Name(), "SGBZPlanBearb02Frm");
    qt::whenModalShown(meldungBestaetigen("´SiGe-Plan Vorlageprojekt´ geschlossen ist"));
    qt::key(forms::vbKeyF4, 2);
    qtbackend::processEvents();
    ASSERT_NE(geladen("SGBZPlanBearb02Frm"), nullptr);
    // Ctrl+F4 in the template window closes it; then the plan is in front
    // and Ctrl+F4 closes it.
    auto* vorlage = geladen("SGPlanPosCopyFrm");
    ASSERT_NE(vorlage, nullptr);
    klicken(dynamic_cast<plan::SGPlanPosCopyFrm&>(*vorlage).SSV);
    qt::key(forms::vbKeyF4, 2);
    qtbackend::processEvents();
    ASSERT_EQ(geladen("SGPlanPosCopyFrm"), nullptr);
    ASSERT_NE(mdi->ActiveForm(), nullptr);
    EXPECT_EQ(mdi->ActiveForm()->Name(), "SGBZPlanBearb02Frm");
    qt::key(forms::vbKeyF4, 2);
    qtbackend::processEvents();
    EXPECT_EQ(geladen("SGBZPlanBearb02Frm"), nullptr) << "the plan closes by Ctrl+F4";
}

// Once the template window closed, the first click on the plan's close
// button closes the plan (the click used to reach a frame that Qt did not
// count as active and was spent on its activation).
TEST_F(Hauptweg, TheFirstClickOnThePlansCloseButtonAfterTheTemplateWindowClosedClosesIt)
{
    auto& f = kleinerPlan(2);
    vorlagenfensterOhneVorlage(f);
    auto* vorlage = geladen("SGPlanPosCopyFrm");
    ASSERT_NE(vorlage, nullptr);
    klicken(dynamic_cast<plan::SGPlanPosCopyFrm&>(*vorlage).SSV);
    qt::key(forms::vbKeyF4, 2);
    qtbackend::processEvents();
    ASSERT_EQ(geladen("SGPlanPosCopyFrm"), nullptr);
    // The pointer rests where the template's close button was: the plan's
    // comes up under it.
    ASSERT_TRUE(qt::clickMdiCloseButton(f, false));
    qtbackend::processEvents();
    EXPECT_EQ(geladen("SGBZPlanBearb02Frm"), nullptr) << "the first click on X closes the plan";
}

// The plan beside the open template window: its close box and Ctrl+F4 say
// why it stays open and bring the template window to the front; the
// program's end ("beenden ? Ja") closes both, and the plan's rows are kept.
TEST_F(Hauptweg, ThePlanBesideTheTemplateWindowSaysWhyItStaysAndEndsWithTheProgram)
{
    auto& f = kleinerPlan(2);
    auto* mdi = dynamic_cast<forms::MDIForm*>(geladen("MDIMain"));
    ASSERT_NE(mdi, nullptr);
    vorlagenfensterOhneVorlage(f);
    for (int weg = 0; weg < 2; ++weg) {
        SCOPED_TRACE(weg == 0 ? "close box" : "Ctrl+F4");
        klickeZelle(f, 4, 1);
        ASSERT_EQ(mdi->ActiveForm(), &f);
        int gefragt = 0;
        qt::whenModalShown([&gefragt] {
            ++gefragt;
            meldungBestaetigen("´SiGe-Plan Vorlageprojekt´ geschlossen ist")();
        });
        if (weg == 0)
            ASSERT_TRUE(qt::clickMdiCloseButton(f, true));
        else
            qt::key(forms::vbKeyF4, forms::vbCtrlMask);
        qtbackend::processEvents();
        EXPECT_EQ(gefragt, 1);
        ASSERT_NE(geladen("SGBZPlanBearb02Frm"), nullptr);
        ASSERT_NE(mdi->ActiveForm(), nullptr);
        EXPECT_EQ(mdi->ActiveForm()->Name(), "SGPlanPosCopyFrm");
    }
    const std::string projekt = core::AktProjekt;
    qt::whenModalShown(meldungBestaetigen("beenden", "Ja"));
    forms::input::closeRequested(*mdi, forms::vbFormControlMenu);
    qtbackend::processEvents();
    EXPECT_EQ(geladen("MDIMain"), nullptr) << "the program ends";
    EXPECT_EQ(geladen("SGBZPlanBearb02Frm"), nullptr);
    EXPECT_EQ(geladen("SGPlanPosCopyFrm"), nullptr);
    const std::string psg = dateiLesen(projekt + ".PSG");
    ASSERT_GE(psg.size(), std::size_t(22 * 256));
    EXPECT_EQ(leseI32(psg, 0), 22);
    EXPECT_EQ(psg.substr(21 * 256, 10), std::string("0101") + std::string(6, ' '));
}

// A plan from a template whose file choice is cancelled: the assistant asks
// again; cancelled there too, neither the empty plan nor an empty template
// window is left open.
TEST_F(Hauptweg, ACancelledTemplateChoiceReturnsToTheAssistant)
{
    starten();
    neuesProjekt("Neubau");
    auto* mdi = dynamic_cast<forms::MDIForm*>(geladen("MDIMain"));
    ASSERT_NE(mdi, nullptr);
    int gefragt = 0;
    vorlageUndAssistentAbbrechen(gefragt);
    app::MainWin().menBearbeiten_Click(2);
    qtbackend::processEvents();
    EXPECT_EQ(gefragt, 2);
    EXPECT_EQ(geladen("SGPlanPosCopyFrm"), nullptr);
    EXPECT_EQ(geladen("SGBZPlanBearb02Frm"), nullptr);
    bild(*mdi, "Vorlage_abgebrochen");
}


// A plan built from a template: the empty plan and the template window
// stand side by side (the arrangement the view keeps, vertical tiling by
// default), neither covers the other.
TEST_F(Hauptweg, APlanFromATemplateStandsBesideTheTemplateWindow)
{
    starten();
    neuesProjekt("Neubau");
    const fs::path ordner = tmp_ / "Vorlagen";
    fs::create_directories(ordner);
    const std::string vorlage = (ordner / "Wohnbau.PSG").string();
    {
        std::string psg = dateiLesen(core::glStmPf + "SG_Default.PSG");
        ASSERT_EQ(psg.size(), std::size_t(20 * 256));
        const std::pair<const char*, int16_t> saetze[] = {{"A", 0}, {"A01", 1}};
        for (const auto& [nr, art] : saetze) {
            plan::PSGSatz satz = plan::PSGSatzNeu();
            satz.Nr = (std::string(nr) + std::string(10, ' ')).substr(0, 10);
            satz.Art = art;
            satz.Bezeichnung = (std::string("Dach ") + nr + std::string(43, ' ')).substr(0, 43);
            psg += plan::PSGSatzBytes(satz);
        }
        i32(psg, 0, 22);
        std::ofstream(vorlage, std::ios::binary) << psg;
        fs::copy_file(core::glStmPf + "SG_Default.PSF", ordner / "Wohnbau.PSF");
    }
    qt::whenModalShown([vorlage] {
        auto* a = dynamic_cast<project::SGFirstFrm*>(geladen("SGFirstFrm"));
        if (!a) {
            ADD_FAILURE() << "SGFirstFrm is not shown";
            return;
        }
        klicken(a->Opt(0));
        dateiWaehlen(vorlage);
        klicken(a->Cmd(0));
    });
    app::MainWin().menBearbeiten_Click(2);
    qtbackend::processEvents();
    auto* planForm = geladen("SGBZPlanBearb02Frm");
    auto* kopie = geladen("SGPlanPosCopyFrm");
    ASSERT_NE(planForm, nullptr);
    ASSERT_NE(kopie, nullptr);
    ASSERT_TRUE(plan::gSGPlanPosCopy->VorlageOffen());
    auto* mdi = dynamic_cast<forms::MDIForm*>(geladen("MDIMain"));
    ASSERT_NE(mdi, nullptr);
    bild(*mdi, "Plan_aus_Vorlage");
    EXPECT_NE(planForm->WindowState(), forms::vbMaximized);
    EXPECT_NE(kopie->WindowState(), forms::vbMaximized);
    // Side by side: the plan's right edge at most where the template starts,
    // or the other way round.
    const bool nebeneinander = planForm->Left() + planForm->Width() <= kopie->Left() + 1 ||
                               kopie->Left() + kopie->Width() <= planForm->Left() + 1;
    EXPECT_TRUE(nebeneinander) << "plan " << planForm->Left() << "+" << planForm->Width() << ", template "
                               << kopie->Left() << "+" << kopie->Width();
}

// The road goes on: a view (the schedule pane shown) saved under a name
// without an ending is offered and loaded again and gives the view that was saved (saving it again
// writes the same bytes: nothing doubled); the plan goes to Excel and comes
// back into the empty plan of another project with its numbers, texts
// (umlauts and the euro sign) and dates.
TEST_F(Hauptweg, AViewSavedAndLoadedAndThePlanThroughExcelIntoAnotherProject)
{
    auto* f = &kleinerPlan(8);
    const bool vorher = f->BauzeitPlanAktiv != 0;
    f->menAnsicht_Click(0);
    qtbackend::processEvents();
    ASSERT_NE(f->BauzeitPlanAktiv != 0, vorher);
    ansichtSpeichern(*f, "AnsichtA");
    const std::string ansichtA = core::glPrjPf + "AnsichtA.PSGA";
    ASSERT_TRUE(fs::exists(ansichtA)) << "the view file gets its ending";
    // The pane back as it was; loading the view brings the saved state.
    f->menAnsicht_Click(0);
    qtbackend::processEvents();
    ASSERT_EQ(f->BauzeitPlanAktiv != 0, vorher);
    ansichtLaden(*f, "AnsichtA.PSGA");
    EXPECT_NE(f->BauzeitPlanAktiv != 0, vorher);
    EXPECT_EQ(f->menAnsicht(0).Checked(), !vorher);
    ansichtSpeichern(*f, "AnsichtB");
    ASSERT_TRUE(fs::exists(core::glPrjPf + "AnsichtB.PSGA"));
    EXPECT_EQ(dateiLesen(core::glPrjPf + "AnsichtB.PSGA"), dateiLesen(ansichtA)) << "loading changed the view";

    std::vector<std::array<std::string, 4>> zeilen;
    for (int32_t r = 1; r <= f->SS(0).MaxRows(); ++r)
        zeilen.push_back({base::Trim(f->SS(0).cellText(2, r)), base::Trim(f->SS(0).cellText(4, r)),
                          base::Trim(f->SS(0).cellText(8, r)), base::Trim(f->SS(0).cellText(9, r))});
    ASSERT_EQ(zeilen.size(), 8u);
    const std::string xls = (tmp_ / "Plan.xls").string();
    excelExport(*f, xls);
    ASSERT_TRUE(fs::exists(xls));
    planSchliessen(*f);

    neuesProjekt("Import");
    f = &planOeffnen(true);
    ASSERT_EQ(f->SS(0).MaxRows(), 0);
    excelImport(*f, xls);
    ASSERT_EQ(f->SS(0).MaxRows(), 8);
    for (int32_t r = 1; r <= 8; ++r) {
        const auto& z = zeilen[std::size_t(r - 1)];
        SCOPED_TRACE(z[0]);
        EXPECT_EQ(base::Trim(f->SS(0).cellText(2, r)), z[0]);
        EXPECT_EQ(base::Trim(f->SS(0).cellText(4, r)), z[1]);
        EXPECT_EQ(base::Trim(f->SS(0).cellText(8, r)), z[2]);
        EXPECT_EQ(base::Trim(f->SS(0).cellText(9, r)), z[3]);
    }
    EXPECT_EQ(base::Trim(f->SS(0).cellText(4, 4)), "Fangnetz 1.200 €");
    // Saved with the plan: the imported rows are in the new project's file.
    const std::string projekt = core::AktProjekt;
    planSchliessen(*f);
    const std::string psg = dateiLesen(projekt + ".PSG");
    ASSERT_GE(psg.size(), std::size_t(28 * 256));
    EXPECT_EQ(psg.substr(std::size_t(20 + 3) * 256 + 12, 43),
              std::string("Fangnetz 1.200 \x80") + std::string(27, ' '));
}


// "Bildschirm" in the print options: the preview they open is the window in
// front when they close, not the plan window they were opened from.
TEST_F(Hauptweg, ThePreviewOpenedFromThePrintOptionsCameToTheFront)
{
    auto& f = kleinerPlan(2);
    qt::whenModalShown([] {
        forms::Form* o = geladen("SGPlanDruckenFrm");
        auto* bildschirm = o ? dynamic_cast<forms::CommandButton*>(steuerelement(*o, "Cmd", 0)) : nullptr;
        ASSERT_NE(bildschirm, nullptr);
        EXPECT_EQ(bildschirm->Caption(), "&Bildschirm");
        klicken(*bildschirm);
    });
    f.menDruck_Click(0);
    qtbackend::processEvents();
    forms::Form* vorschau = geladen("PrevoraFrm");
    ASSERT_NE(vorschau, nullptr);
    EXPECT_TRUE(vorschau->Visible());
    EXPECT_EQ(qt::activeWindowTitle(), vorschau->Caption());
    EXPECT_EQ(vorschau->Caption(), "SiGe-Plan detailliert");
    forms::Unload(*vorschau);
    qtbackend::processEvents();
}

// The road goes on to paper: the plan printed to the PDF printer holds the
// typed positions, the euro sign and the umlauts as text; the schedule
// printed there holds the measures' dates whole.
TEST_F(Hauptweg, ThePlanPrintedToThePdfPrinterHoldsTheTypedPositions)
{
    auto& f = kleinerPlan(4);
    const std::string pdf = (tmp_ / "SiGe-Plan.pdf").string();
    alsPdf(f, 0, "SGPlanDruckenFrm", 1, pdf);
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = base::test::commandOutput("pdftotext -layout '" + pdf + "' -");
    for (const Position& p : std::span(kStrasse, 4)) {
        SCOPED_TRACE(p.nr);
        EXPECT_NE(text.find(p.bezeichnung), std::string::npos);
    }
    EXPECT_NE(text.find("Sicherheits- und Gesundheitsschutzplan"), std::string::npos) << "the header's second line";
    for (const char* datum : {"04.01.2027", "08.01.2027", "11.01.2027", "13.01.2027"})
        EXPECT_NE(text.find(datum), std::string::npos) << datum;
    // The schedule print ("SiGe Bauzeitenplan") with the chart shown: the
    // measures' dates whole.
    if (f.BauzeitPlanAktiv == 0) {
        f.menAnsicht_Click(0);
        qtbackend::processEvents();
    }
    const std::string plan = (tmp_ / "Bauzeitenplan.pdf").string();
    alsPdf(f, 3, "SGBZPlanDruck01Frm", 1, plan, 4);
    ASSERT_TRUE(fs::exists(plan));
    const std::string zeitplan = base::test::commandOutput("pdftotext -layout '" + plan + "' -");
    // The first sheet as a picture to look at, and the PDF beside it.
    fs::copy_file(plan, CUSTRA_BINARY_DIR "/screens/Hauptweg_Bauzeitenplan_Druck.pdf",
                  fs::copy_options::overwrite_existing);
    base::test::commandOutput("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + plan + "' '" CUSTRA_BINARY_DIR
                              "/screens/Hauptweg_Bauzeitenplan_Druck'");
    // Each measure's line holds Beginn, Dauer and Ende whole, the end the
    // start plus the duration; both header lines are there.
    EXPECT_NE(zeitplan.find("Leistung / Gewerk / Gefährdung"), std::string::npos) << zeitplan;
    for (const Position& p : std::span(kStrasse, 4)) {
        if (p.art != 2)
            continue;
        SCOPED_TRACE(p.nr);
        const std::string beginn = std::string(p.beginn).substr(0, 2) + "." + std::string(p.beginn).substr(2, 2) +
                                   "." + std::string(p.beginn).substr(4);
        std::istringstream zeilen(zeitplan);
        std::string zeile;
        bool gefunden = false;
        while (std::getline(zeilen, zeile))
            if (zeile.rfind(p.nr, 0) == 0 && zeile.find(p.bezeichnung) != std::string::npos) {
                const std::size_t b = zeile.find(beginn);
                const std::size_t d = b == std::string::npos ? b : zeile.find(std::string(" ") + p.dauer + " ", b);
                const std::size_t e = d == std::string::npos ? d : zeile.find(p.ende, d);
                gefunden = e != std::string::npos;
            }
        EXPECT_TRUE(gefunden) << zeitplan;
    }
    planSchliessen(f);
}


// The road goes on in the chart: two links drawn by mouse, the first
// predecessor moved (its successors follow), a measure split; grid and
// chart show the same dates, and after saving, a new start and reopening
// the links, the split and the dates are all there.
TEST_F(Hauptweg, LinksAndASplitByMouseHoldAfterAMoveAndAReopening)
{
    auto* f = &kleinerPlan(8);
    if (f->BauzeitPlanAktiv == 0) {
        f->menAnsicht_Click(0);
        qtbackend::processEvents();
    }
    ASSERT_NE(f->BauzeitPlanAktiv, 0);
    // 01011 (row 3, 04.01.–08.01.) before 01012 (row 4, 11.01.–13.01.),
    // 01012 before 02011 (row 7, 18.01.–27.01.).
    verknuepfen(*f, 3, 4);
    verknuepfen(*f, 4, 7);
    // The chart counts its links from 0: the last link's index.
    ASSERT_EQ(f->BZP.GetNumBeziehungen() + 1, 2);
    // The predecessor moved three days later by mouse: its successors follow.
    const int32_t ende4 = f->BZP.FEd(f->GetTaskIDFromRow(4));
    const int32_t beginn7 = f->BZP.FBd(f->GetTaskIDFromRow(7));
    {
        const int32_t tag = balkenMitte(*f, 3);
        const auto [x1, y1] = chartPunkt(*f, 3, tag);
        const auto [x2, y2] = chartPunkt(*f, 3, tag + 3);
        qt::drag(f->BZP, x1, y1, x2, y2);
        qtbackend::processEvents();
    }
    EXPECT_EQ(termine(*f, 3)[0], "07.01.2027");
    EXPECT_GT(f->BZP.FEd(f->GetTaskIDFromRow(4)), ende4) << "the successor was not pushed";
    EXPECT_GT(f->BZP.FBd(f->GetTaskIDFromRow(7)), beginn7) << "the successor's successor was not pushed";
    EXPECT_GT(f->BZP.FBd(f->GetTaskIDFromRow(4)), f->BZP.FEd(f->GetTaskIDFromRow(3)));
    EXPECT_GT(f->BZP.FBd(f->GetTaskIDFromRow(7)), f->BZP.FEd(f->GetTaskIDFromRow(4)));
    // 02012 (row 8) split: "Maßnahme unterbrechen", a click on the bar, Ja.
    const int32_t nr8 = f->GetTaskIDFromRow(8);
    f->menBearbeiten_Click(8);
    qtbackend::processEvents();
    {
        const auto [x, y] = chartPunkt(*f, 8, balkenMitte(*f, 8));
        qt::whenModalShown(meldungBestaetigen("", "Ja"));
        qt::clickAt(f->BZP, x, y);
        qtbackend::processEvents();
    }
    ASSERT_EQ(f->BZP.GetNumSubTasks(nr8), 2);
    bild(*f, "Hauptweg_Verknuepft");
    std::map<int32_t, std::array<std::string, 3>> vorher;
    for (int32_t zeile : {3, 4, 7, 8}) {
        SCOPED_TRACE(zeile);
        const auto t = termine(*f, zeile);
        const auto b = balken(*f, zeile);
        EXPECT_EQ(t[0], b[0]);
        EXPECT_EQ(t[2], b[1]);
        vorher[zeile] = t;
    }

    // Saved, a new start, reopened: links, split and dates are there.
    const std::string projekt = core::AktProjekt;
    planSchliessen(*f);
    neuStarten();
    app::MainWin().OpenProjekt(projekt);
    f = &planOeffnen(false);
    if (f->BauzeitPlanAktiv == 0) {
        f->menAnsicht_Click(0);
        qtbackend::processEvents();
    }
    EXPECT_EQ(f->BZP.GetNumBeziehungen() + 1, 2);
    EXPECT_EQ(f->BZP.GetNumSubTasks(f->GetTaskIDFromRow(8)), 2);
    for (int32_t zeile : {3, 4, 7, 8}) {
        SCOPED_TRACE(zeile);
        EXPECT_EQ(termine(*f, zeile), vorher[zeile]);
        const auto b = balken(*f, zeile);
        EXPECT_EQ(vorher[zeile][0], b[0]);
        EXPECT_EQ(vorher[zeile][2], b[1]);
    }
    planSchliessen(*f);
}


// The road goes on in the position window: a text typed on its text page
// with Ctrl+B for bold and the euro sign, "&Ok"; the plan's text file holds
// it as RTF with the bold run and the sign with the code page's byte, and
// the window shows it again after a new start.
TEST_F(Hauptweg, ABoldTextWithTheEuroSignTypedInThePositionWindowIsKept)
{
    auto* f = &kleinerPlan(4);
    klickeZelle(*f, 4, 3);
    qt::whenModalShown([] {
        auto* w = dynamic_cast<plan::SGPlanPosBearb01Frm*>(geladen("SGPlanPosBearb01Frm"));
        if (!w) {
            ADD_FAILURE() << "SGPlanPosBearb01Frm is not shown";
            return;
        }
        w->TabStrip.Tabs().Item(4).setSelected(true);
        qtbackend::processEvents();
        klicken(w->Txt1);
        qt::type("Netz ");
        qt::key('B', forms::vbCtrlMask);
        qt::type("1.200 €");
        qt::key('B', forms::vbCtrlMask);
        qt::type(" je Feld");
        EXPECT_EQ(w->Txt1.text().find("Netz 1.200 € je Feld"), 0u) << w->Txt1.text();
        klicken(w->Cmd(0));
    });
    qt::key(forms::vbKeyF9);
    qtbackend::processEvents();
    const std::string projekt = core::AktProjekt;
    planSchliessen(*f);
    const std::string psf = dateiLesen(projekt + ".PSF");
    const std::size_t fett = psf.find("\\b");
    // The sign as its Unicode number with the code page's byte as the
    // fallback that readers of plain ANSI RTF take.
    const std::size_t euro = psf.find("1.200 \\u8364\\'80");
    EXPECT_NE(fett, std::string::npos);
    EXPECT_NE(euro, std::string::npos) << "the euro sign is not the code page's byte";
    EXPECT_LT(fett, euro);
    EXPECT_EQ(psf.find("\\u128"), std::string::npos);

    neuStarten();
    app::MainWin().OpenProjekt(projekt);
    f = &planOeffnen(false);
    klickeZelle(*f, 4, 3);
    bool gezeigt = false;
    qt::whenModalShown([&gezeigt] {
        auto* w = dynamic_cast<plan::SGPlanPosBearb01Frm*>(geladen("SGPlanPosBearb01Frm"));
        if (!w) {
            ADD_FAILURE() << "SGPlanPosBearb01Frm is not shown";
            return;
        }
        w->TabStrip.Tabs().Item(4).setSelected(true);
        qtbackend::processEvents();
        gezeigt = w->Txt1.text().find("Netz 1.200 € je Feld") == 0;
        klicken(w->Cmd(1));
    });
    qt::key(forms::vbKeyF9);
    qtbackend::processEvents();
    EXPECT_TRUE(gezeigt);
    planSchliessen(*f);
}


// The road goes on in the change log: an entry typed into its fields,
// "Hinzufügen", OK; reopened after a new start it is in the list. A
// character the project's code page cannot hold is refused while typing,
// so what the list shows is what the file keeps.
TEST_F(Hauptweg, AChangeLogEntryTypedIsKeptAsShown)
{
    auto& f = kleinerPlan(2);
    planSchliessen(f);
    auto protokoll = [] {
        app::MainWin().menBearbeiten_Click(7);
        qtbackend::processEvents();
        return dynamic_cast<project::SGAendProtFrm*>(geladen("SGAendProtFrm"));
    };
    auto* p = protokoll();
    ASSERT_NE(p, nullptr);
    klicken(p->ENotiz);
    qt::type("Koordinator Łódź neu");
    EXPECT_EQ(p->ENotiz.Text(), "Koordinator ód neu");
    klicken(p->Cmd(project::SGAendProtFrm::Hinzufuegen));
    ASSERT_EQ(p->Lst.ListCount(), 1);
    const std::string zeile = p->Lst.List(0);
    EXPECT_NE(zeile.find("Koordinator ód neu"), std::string::npos) << zeile;
    klicken(p->Cmd(project::SGAendProtFrm::OK));
    EXPECT_EQ(geladen("SGAendProtFrm"), nullptr);

    const std::string projekt = core::AktProjekt;
    neuStarten();
    app::MainWin().OpenProjekt(projekt);
    p = protokoll();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Lst.ListCount(), 1);
    EXPECT_EQ(p->Lst.List(0), zeile);
    klicken(p->Cmd(project::SGAendProtFrm::Abbrechen));
}


// The road goes on to the later works: on a new project "Unterlage für
// spätere Arbeiten" offers "Unterlage aus einer Vorlage erstellen", asks
// for the template (its path typed), shows its records
// beside the empty table; a double click takes one into the table, and the
// project's file keeps it.
TEST_F(Hauptweg, LaterWorksFromATemplateAskForItAndTakeItsRecords)
{
    starten();
    neuesProjekt("Neubau");
    // The template: the shipped empty template with three records behind
    // its 20 header records (a group, its entry, a second group).
    const fs::path ordner = tmp_ / "Vorlagen";
    fs::create_directories(ordner);
    const std::string vorlage = (ordner / "Wohnbau.PSA").string();
    {
        std::string psa = dateiLesen(core::glStmPf + "SG_Default.PSA");
        ASSERT_EQ(psa.size(), std::size_t(20 * 128));
        const std::pair<const char*, int16_t> saetze[] = {{"A", 0}, {"A01", 1}, {"B", 0}};
        for (const auto& [nr, art] : saetze) {
            plan::PSASatz satz;
            satz.Nr = (std::string(nr) + std::string(10, ' ')).substr(0, 10);
            satz.Art = art;
            satz.Bezeichnung = (std::string("Wartung ") + nr + std::string(43, ' ')).substr(0, 43);
            psa += plan::PSASatzBytes(satz);
        }
        i32(psa, 0, 23);
        std::ofstream(vorlage, std::ios::binary) << psa;
        fs::copy_file(core::glStmPf + "SG_Default.PSF", ordner / "Wohnbau.PSF");
    }
    qt::whenModalShown([vorlage] {
        auto* a = dynamic_cast<project::SGFirstFrm*>(geladen("SGFirstFrm"));
        if (!a) {
            ADD_FAILURE() << "SGFirstFrm is not shown";
            return;
        }
        EXPECT_EQ(a->Opt(0).Caption(), "Unterlage aus einer Vorlage erstellen");
        klicken(a->Opt(0));
        dateiWaehlen(vorlage);
        klicken(a->Cmd(0));
    });
    app::MainWin().menBearbeiten_Click(3);
    qtbackend::processEvents();
    auto& t = plan::SPATabelle();
    ASSERT_TRUE(t.isLoaded());
    ASSERT_TRUE(plan::gSPAPosCopy.exists() && plan::gSPAPosCopy->isLoaded()) << "no template was asked for";
    auto& w = *plan::gSPAPosCopy;
    ASSERT_TRUE(w.VorlageOffen());
    ASSERT_GT(w.SSV.MaxRows(), 0);
    EXPECT_EQ(t.SS.MaxRows(), 0);
    // The entry A01 (row 2) comes with its group A.
    ASSERT_EQ(base::Trim(w.SSV.cellText(2, 2)), "A01");
    double x = 0, y = 0, b = 0, h = 0;
    ASSERT_TRUE(w.SSV.GetCellPos(2, 2, x, y, b, h));
    const double px = forms::Screen().TwipsPerPixelX(), py = forms::Screen().TwipsPerPixelY();
    qt::clickAt(w.SSV, int((x + b / 2) / px), int((y + h / 2) / py), true);
    qtbackend::processEvents();
    ASSERT_EQ(t.SS.MaxRows(), 2);
    EXPECT_EQ(base::Trim(t.SS.cellText(2, 1)), "A");
    EXPECT_EQ(base::Trim(t.SS.cellText(2, 2)), "A01");
    // The entry's designation typed anew in the mask, with Austria's
    // character sets (the euro sign is no letter of their fixed set).
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, core::gEXEName + "_Sprache",
                       base::Variant(std::string("Austria")));
    core::G_InitZeichensaetze();
    forms::Unload(w);
    qtbackend::processEvents();
    // Opened on the group A: its designation typed, "▶" (the next entry)
    // clicked stores it and shows A01.
    t.SS.setCol(2);
    t.SS.setRow(1);
    t.SS.setAction(grid::ActionActiveCell);
    std::string getippt, naechste;
    qt::whenModalShown([&getippt, &naechste] {
        auto* m = dynamic_cast<plan::SPAMaskeFrm*>(geladen("SPAMaskeFrm"));
        if (!m) {
            ADD_FAILURE() << "SPAMaskeFrm is not shown";
            return;
        }
        klicken(m->Im(0));
        qt::key(forms::vbKeyHome);
        qt::key(forms::vbKeyEnd, forms::vbShiftMask);
        qt::type("Dach");
        klickeWerkzeug(m->ToBa, "ID_PGDN");
        naechste = base::Trim(m->L(1).Caption()) + " " + qt::focusName();
        klicken(m->Im(0));
        qt::key(forms::vbKeyHome);
        qt::key(forms::vbKeyEnd, forms::vbShiftMask);
        qt::type("Dachfläche, Anschlagpunkte für PSA – 5 €");
        qtbackend::processEvents();
        getippt = m->Im(0).Text();
        bild(*m, "Hauptweg_SpaetereArbeiten_Maske");
        klicken(m->Cmd(0));
    });
    t.MaskeOeffnen();
    qtbackend::processEvents();
    EXPECT_EQ(naechste, "A01 SPAMaskeFrm.Im(0)");  // typing goes on in the designation
    EXPECT_EQ(getippt, "Dachfläche, Anschlagpunkte für PSA – 5 €");
    const std::string projekt = core::AktProjekt;
    forms::Unload(t);
    qtbackend::processEvents();
    // Records 21 and 22 of the project's file (record n at (n - 1) x 128).
    const std::string psa = dateiLesen(projekt + ".PSA");
    ASSERT_GE(psa.size(), std::size_t(22 * 128));
    EXPECT_EQ(leseI32(psa, 0), 22);
    EXPECT_EQ(psa.substr(20 * 128, 10), "A         ");
    EXPECT_EQ(psa.substr(21 * 128, 10), "A01       ");
    EXPECT_EQ(psa.substr(21 * 128 + 12, 40), "Dachfl\xE4" "che, Anschlagpunkte f\xFC" "r PSA \x96 5 \x80");
    EXPECT_EQ(psa.substr(20 * 128 + 12, 43), "Dach" + std::string(39, ' '));
}


// "LV-Projekt" of the project data naming a file that is not there: OK asks
// whether to enter it all the same; No keeps the window open on the field,
// Yes stores the path. A file that is there is taken without a question.
TEST_F(Hauptweg, TheProjectsLVFieldSaysWhenItsFileIsNotThere)
{
    starten();
    neuesProjekt("Neubau");
    fs::create_directories(tmp_ / "LV");
    const std::string fehlt = (tmp_ / "LV" / "Fehlt.PLV").string();
    const std::string da = (tmp_ / "LV" / "Da.PLV").string();
    std::ofstream(da, std::ios::binary) << std::string(40 * 384, '\0');
    const auto oeffnen = [] {
        app::MainWin().menBearbeiten_Click(0);
        qtbackend::processEvents();
        return dynamic_cast<project::SGAllgProjDat01Frm*>(geladen("SGAllgProjDat01Frm"));
    };
    auto* p = oeffnen();
    ASSERT_NE(p, nullptr);
    klicken(p->E(3));
    qt::type(fehlt);
    qt::whenModalShown(meldungBestaetigen("´" + fehlt + "´ ist nicht vorhanden", "Nein"));
    klicken(p->Cmd(0));
    ASSERT_NE(geladen("SGAllgProjDat01Frm"), nullptr);
    EXPECT_EQ(qt::focusName(), "SGAllgProjDat01Frm.E(3)");
    qt::whenModalShown(meldungBestaetigen("ist nicht vorhanden", "Ja"));
    klicken(p->Cmd(0));
    EXPECT_EQ(geladen("SGAllgProjDat01Frm"), nullptr);
    p = oeffnen();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->E(3).Text(), fehlt);
    p->E(3).setText(da);
    klicken(p->Cmd(0));
    EXPECT_EQ(geladen("SGAllgProjDat01Frm"), nullptr) << "a file that is there asks nothing";
    p = oeffnen();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->E(3).Text(), da);
    klicken(p->Cmd(1));
}

// Later works from a template whose file choice is cancelled: the assistant
// asks again; cancelled there too, neither the empty table nor an empty
// template window is left, and the program ends at "beenden ? Ja".
TEST_F(Hauptweg, ACancelledLaterWorksTemplateChoiceReturnsToTheAssistant)
{
    starten();
    neuesProjekt("Neubau");
    auto* mdi = dynamic_cast<forms::MDIForm*>(geladen("MDIMain"));
    ASSERT_NE(mdi, nullptr);
    int gefragt = 0;
    vorlageUndAssistentAbbrechen(gefragt);
    app::MainWin().menBearbeiten_Click(3);
    qtbackend::processEvents();
    EXPECT_EQ(gefragt, 2);
    EXPECT_EQ(geladen("SPAPosCopyFrm"), nullptr);
    EXPECT_EQ(geladen("SPATabelleFrm"), nullptr);
    qt::whenModalShown(meldungBestaetigen("beenden", "Ja"));
    forms::input::closeRequested(*mdi, forms::vbFormControlMenu);
    qtbackend::processEvents();
    EXPECT_EQ(geladen("MDIMain"), nullptr) << "the program ends";
}

// The LV road: an LV written by the import, linked to trade 01 in "Gewerk
// bearbeiten"; the position window's tab "LV Positionen" names its keys;
// F2 opens the search on the trade's LV: type-ahead, the word search with
// an umlaut, the explorer (group 03 expanded below its group, a position's
// long text in the pane), the detail tab, OK on a position whose short
// text runs past its field; OK, close, a new start, the text again; the
// search opened once more; "Programmende Exit" leaves no window behind,
// so the process ends.
TEST_F(Hauptweg, TheLVRoadFromTheTradesLVToTheInsertedPositionAndTheEnd)
{
    starten();
    neuesProjekt("Neubau");
    const std::string projekt = core::AktProjekt;
    const std::string lv = lvImportieren();
    ASSERT_TRUE(fs::exists(lv + ".PLV"));
    gewerkMitLV("01", lv + ".PLV");
    auto* f = &planOeffnen(true);
    positionenTippen(*f, 4);
    gewerkAusSuche(*f, 3);
    klickeZelle(*f, 4, 3);

    std::string eingefuegt, detail, knotenText, liste;
    std::vector<std::string> gruppe03, oben;
    qt::whenModalShown([&] {
        auto* w = lvTabZeigen();
        if (!w)
            return;
        klicken(w->Txt1);
        EXPECT_NE(w->Txt1.ToolTipText().find("F2"), std::string::npos);
        qt::whenModalShown([&] {
            auto* s = dynamic_cast<lv::LVSucheFrm*>(geladen("LVSucheFrm"));
            if (!s) {
                ADD_FAILURE() << "LVSucheFrm is not shown";
                return;
            }
            bild(*s, "Hauptweg_LV_Liste");
            EXPECT_EQ(s->SS(0).MaxRows(), 10);
            // The search opens with the keyboard in its list. The word
            // search (F3) with an umlaut, in the long texts too, typed and
            // started with Enter.
            EXPECT_EQ(qt::focusName(), "LVSucheFrm.SS_0");
            qt::key(forms::vbKeyF3);
            qtbackend::processEvents();
            klicken(s->ChkWo(1));
            klicken(s->I1);
            qt::type("mörtelgruppe");
            qt::key(forms::vbKeyReturn);
            qtbackend::processEvents();
            if (s->SS(1).MaxRows() == 1)
                liste = base::Trim(s->SS(1).cellText(1, 1));
            bild(*s, "Hauptweg_LV_Suche");
            // The explorer: the groups below the root once, group 03's
            // positions below it; a position's pane with its long text.
            qt::whenModalShown([&] {
                auto* b = dynamic_cast<lv::LVBaumFrm*>(geladen("LVBaumFrm"));
                if (!b) {
                    ADD_FAILURE() << "LVBaumFrm is not shown";
                    return;
                }
                comctl::Nodes& n = b->TV.Nodes();
                for (int32_t i = 1; i <= n.Count(); ++i)
                    if (n.Item(i).Parent() && n.Item(i).Parent()->Key() == "PROJ")
                        oben.push_back(n.Item(i).Text());
                n.Item("SA   47").setExpanded(true);
                qtbackend::processEvents();
                for (int32_t i = 1; i <= n.Count(); ++i)
                    if (n.Item(i).Parent() && n.Item(i).Parent()->Key() == "SA   47")
                        gruppe03.push_back(n.Item(i).Text());
                b->TV.setSelectedItem(&n.Item("SA   48"));
                b->TV.NodeClick(n.Item("SA   48"));
                qtbackend::processEvents();
                knotenText = b->TX0.text();
                bild(*b, "Hauptweg_LV_Explorer");
                klicken(b->Cmd(1));
            });
            qt::key(forms::vbKeyF2, forms::vbShiftMask);
            qtbackend::processEvents();
            // The list's position 03.0010 (row 8), its detail, OK.
            s->TabStrip1.Tabs().Item(1).setSelected(true);
            qtbackend::processEvents();
            s->SS(0).setRow(8);
            s->SS(0).setCol(1);
            s->SS(0).setAction(grid::ActionActiveCell);
            s->TabStrip1.Tabs().Item(3).setSelected(true);
            qtbackend::processEvents();
            detail = s->txt.text();
            bild(*s, "Hauptweg_LV_Detail");
            s->TabStrip1.Tabs().Item(1).setSelected(true);
            qtbackend::processEvents();
            EXPECT_EQ(s->SS(0).ActiveRow(), 8);
            klicken(s->CMD1(0));
        });
        qt::key(forms::vbKeyF2);
        qtbackend::processEvents();
        eingefuegt = w->Txt1.text();
        klicken(w->Cmd(0));
    });
    qt::key(forms::vbKeyF9);
    qtbackend::processEvents();
    EXPECT_EQ(liste, "03.0030");
    EXPECT_EQ(oben, (std::vector<std::string>{"01 Baustelleneinrichtung", "02 Erdarbeiten", "03 Gebäude Nord"}));
    EXPECT_EQ(gruppe03, (std::vector<std::string>{"03.0010 Baugrubenaushub für die Wohnhausanlage Gött",
                                                  "03.0020 Fundamente aus Stahlbeton",
                                                  "03.0030 Außenwände mauern"}));
    EXPECT_NE(knotenText.find(std::string("03.0010 ") + kGanzerKurztext), std::string::npos) << knotenText;
    EXPECT_NE(knotenText.find("Aushub in Bodenklasse 3 bis 5, Abtransport auf die Deponie."), std::string::npos)
        << knotenText;
    EXPECT_NE(detail.find(std::string("03.0010\t") + kGanzerKurztext), std::string::npos) << detail;
    EXPECT_NE(detail.find("Aushub in Bodenklasse 3 bis 5"), std::string::npos) << detail;
    EXPECT_EQ(eingefuegt.find(std::string("03.0010\t") + kGanzerKurztext + "\n"), 0u) << eingefuegt;
    planSchliessen(*f);
    // The position's "LV Positionen" text in the plan's text file, as RTF.
    const std::string psf = dateiLesen(projekt + ".PSF");
    EXPECT_NE(psf.find("03.0010"), std::string::npos);
    EXPECT_NE(psf.find("Wohnhausanlage G"), std::string::npos);
    EXPECT_NE(psf.find("ttweiger Stra"), std::string::npos);

    neuStarten();
    app::MainWin().OpenProjekt(projekt);
    f = &planOeffnen(false);
    klickeZelle(*f, 4, 3);
    std::string wieder;
    qt::whenModalShown([&] {
        auto* w = lvTabZeigen();
        if (!w)
            return;
        wieder = w->Txt1.text();
        klicken(w->Txt1);
        // The search once more, cancelled: it stays loaded, hidden.
        qt::whenModalShown([] {
            if (auto* s = dynamic_cast<lv::LVSucheFrm*>(geladen("LVSucheFrm")))
                klicken(s->CMD1(1));
        });
        qt::key(forms::vbKeyF2);
        qtbackend::processEvents();
        klicken(w->Cmd(1));
    });
    qt::key(forms::vbKeyF9);
    qtbackend::processEvents();
    EXPECT_EQ(wieder.find(std::string("03.0010\t") + kGanzerKurztext), 0u) << wieder;
    planSchliessen(*f);
    ASSERT_NE(geladen("LVSucheFrm"), nullptr);
    // "Programmende Exit": no window is left that keeps the process alive.
    app::MainWin().menProjekt_Click(14);
    qtbackend::processEvents();
    std::vector<std::string> uebrig;
    for (forms::Form* g : forms::Forms())
        uebrig.push_back(g->Name());
    EXPECT_TRUE(uebrig.empty()) << uebrig.front();
}

} // namespace
