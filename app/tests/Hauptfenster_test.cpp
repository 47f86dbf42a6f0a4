// The start routine, the main window's load and shutdown, the progress
// service, the recent projects and the command line, driven through the test
// backend with the program folder installed into a temporary folder.
#include "app/Einrichtung.h"
#include "platform/com/Activation.h"
#include "app/Kommandozeile.h"
#include "app/MDIMain.h"
#include "plan/PSASatz.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/SGPlanPosBearb01Frm.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "project/SGPrjVWFrm.h"
#include "plan/SPAMaskeFrm.h"
#include "plan/SPATabelleFrm.h"
#include "plan/PlanDruckLink.h"
#include "printing/plan/DrawFrm.h"
#include "printing/plan/frmSGDraw.h"
#include "controls/plantrel/Plantrel.h"
#include "controls/tembar/Tembar.h"
#include "printing/plan/BalkenDialoge.h"
#include "printing/plan/BZZeitSkalaFrm.h"
#include "printing/plan/PlanEditorDialoge.h"
#include "plan/PlanZiehBild.h"
#include "app/ToolPictures.h"
#include "platform/comctl/ImageList.h"
#include "platform/gfx/Image.h"
#include "printing/PPAuswahlFrm.h"
#include "ui/Call02Bas.h"
#include "project/SGFirstFrm.h"
#include "app/QuickMenue.h"
#include "app/modSGSolo.h"
#include "app/SGInfoFrm.h"
#include "core/FilePaths.h"
#include "core/LVFensterLink.h"
#include "lv/LVBaumFrm.h"
#include "lv/LVSucheFrm.h"
#include "lv/LVFenster.h"
#include "lv/LVSatz.h"
#include "project/frmNeuesProjekt.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "lang/MessageBoxLink.h"
#include "lang/YQ4SpracheCls.h"
#include "app/KorvaneVersion.h"
#include "controls/entrel/Entrel.h"
#include "controls/entrel/EntrelCtrl.h"
#include "core/EngineDialogs.h"
#include "platform/forms/Input.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/ToolBarInit.h"
#include "ui/UiDialogs.h"
#include "platform/base/Variant.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/TestSupport.h"
#include "ui/TextEditors.h"
#include "KorvaneTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kProg = "Software\\ING. ZELM - Die Quillmarode GmbH\\Zelm Custra\\4.0";

std::string regText(const std::string& name) {
    return base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, kProg, name));
}

using korvanetest::KorvaneTest;

TEST_F(KorvaneTest, StartChecksRunInOrderAndStopAtTheFirstFailure) {
    struct Fall {
        const char* name;
        int prozesse;
        std::vector<std::string> fonts;
        int drucker;
        std::int16_t antwort;  // to the second-instance question, 0 none
        const char* meldung;   // part of the one message shown, "" none
        bool ende;
    };
    const Fall faelle[] = {
        {"second instance, No", 2, {"Arial", "Wingdings"}, 1, forms::vbNo, "wird mehrmals", true},
        {"second instance, Yes", 2, {"Arial", "Wingdings"}, 1, forms::vbYes, "wird mehrmals", false},
        {"Arial missing and no printer", 1, {"arial", "Wingdings"}, 0, 0, "'Arial' ist nicht installiert", true},
        {"Wingdings missing", 1, {"Arial"}, 1, 0, "'Wingdings' ist nicht installiert", true},
        {"no printer", 1, {"Arial", "Wingdings"}, 0, 0, "Kein Drucker installiert !", true},
        {"unreadable process list", -1, {"Arial", "Wingdings"}, 1, 0, "", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        forms::TestBackend b;
        b.setFailureSink([](const std::string& m) { ADD_FAILURE() << m; });
        prozesse_ = f.prozesse;
        fonts_ = f.fonts;
        drucker_ = f.drucker;
        if (f.antwort) b.answerMsgBox(f.antwort, "Soll das Programm trotzdem gestartet werden?");
        else if (*f.meldung) b.answerMsgBox(forms::vbOK, f.meldung);
        bool ende = starten();
        EXPECT_EQ(ende, f.ende);
        auto boxes = b.messageBoxes();
        if (*f.meldung) {
            ASSERT_GE(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find(f.meldung), std::string::npos) << boxes[0].text;
            EXPECT_EQ(boxes[0].style, f.antwort ? 52 : 16);
            EXPECT_EQ(boxes[0].caption, f.antwort ? "Achtung" : "ACHTUNG !!!");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(app::MainWin().isLoaded(), !f.ende);
        for (auto* form : forms::Forms()) forms::Unload(*form);
    }
}

TEST_F(KorvaneTest, ThePrintersAreAskedForOnceTheSplashIsShownAndBeforeThePrinterCheck) {
    std::vector<std::string> schritte;
    const auto splashSichtbar = [] {
        for (auto* f : forms::Forms())
            if (f->Name() == "StartFormFrm") return f->Visible();
        return false;
    };
    auto& u = app::startUmgebung();
    u.DruckerVorabfrage = [&] { schritte.push_back(splashSichtbar() ? "Vorabfrage, Splash gezeigt" : "Vorabfrage"); };
    u.DruckerAnzahl = [&] {
        schritte.push_back("Druckerprüfung");
        return 1;
    };
    EXPECT_FALSE(starten());
    EXPECT_EQ(schritte, (std::vector<std::string>{"Vorabfrage, Splash gezeigt", "Druckerprüfung"}));
}

TEST_F(KorvaneTest, TerminalServerStartsWithoutQuestion) {
    terminal_ = true;
    prozesse_ = 5;
    EXPECT_FALSE(starten());
    EXPECT_TRUE(ui.messageBoxes().empty());
    EXPECT_TRUE(app::MainWin().Visible());
}

TEST_F(KorvaneTest, StartShowsTheMainWindowAfterTwoSecondsAndUnloadsTheSplash) {
    zeit_ = 86399.0;  // the wait runs across midnight
    EXPECT_FALSE(starten());
    auto& m = app::MainWin();
    EXPECT_TRUE(m.Visible());
    EXPECT_EQ(m.Caption(), "Zelm Custra 2005 Professional");
    EXPECT_EQ(m.WindowState(), forms::vbMaximized);
    EXPECT_EQ(m.menHilfe(0).Caption(), "Zelm Custra - &Hilfethemen");
    EXPECT_GT(app::VergangeneZeit(86399.0, zeit_ >= 86400 ? zeit_ - 86400 : zeit_), 2.0);
    for (auto* f : forms::Forms()) EXPECT_NE(f->Name(), "StartFormFrm");
    std::vector<std::string> keys;
    for (auto& p : m.StatusBarUI.Panels()) keys.push_back(p.Key);
    EXPECT_EQ(keys, (std::vector<std::string>{"PROGRESS", "KOMMENT", "PROJ", "VERSION", "STARTQM", "NUM", "INS"}));
    EXPECT_EQ(m.QMParentSUI.Count(), 3);
    EXPECT_TRUE(m.menProjekt(0).Enabled());
    EXPECT_FALSE(m.menBearb.Enabled());  // no project open
}

// The text editors' LV insertion reaches the program's position search once
// the main window has loaded.
TEST_F(KorvaneTest, LoadConnectsTheEditorsLVInsertionToThePositionSearch) {
    struct Suche : core::LVSucheFenster {
        std::string projekt;
        std::int32_t satzNr = 0;
        void setPProjName(const std::string& v) override { projekt = v; }
        void setPReg(std::int16_t) override {}
        void setPOpMode(std::int16_t) override {}
        void setPShowBDPtr(const base::Variant&) override {}
        std::int32_t pCurrLVSaNr() const override { return satzNr; }
        void setPCurrLVSaNr(std::int32_t v) override { satzNr = v; }
        std::string pPosNr() const override { return "01.02"; }
        void setPPosNr(const std::string&) override {}
        bool pOk() const override { return true; }
        void ShowModal() override { satzNr = 77; }
    } suche;
    ui::setLVSuche({});
    EXPECT_FALSE(starten());
    // The load registered the program's own windows; this test puts its own in.
    core::LVFensterMacher macher;
    macher.suche = [&suche]() -> core::LVSucheFenster* { return &suche; };
    core::setLVFensterMacher(macher);
    std::int32_t nr = 5;
    EXPECT_TRUE(ui::ShowLVSuche("/p/Bau", 1, 2, nr, ""));
    EXPECT_EQ(nr, 77);
    EXPECT_EQ(suche.projekt, "/p/Bau");
    forms::Unload(app::MainWin());
    core::setLVFensterMacher({});
}

// An LV laid out by hand in <ordner>/Bau.PLV: header record, 39 zero header
// records (the sorted flag at record 2, offset 287), then the positions
// 01 Rohbau (41), 0101 Wand, 0102 Decke, 02 Ausbau, 0201 Putz (45). Returns
// the base path.
std::string lvDatei(const fs::path& ordner) {
    const auto satz = [](const std::string& art, const std::string& oz, const std::string& kurz) {
        std::string r(384, '\0');
        r.replace(0, 2, art);
        std::string o = oz, k = kurz;
        o.resize(14, ' ');
        k.resize(43, ' ');
        r.replace(6, 14, o);
        r.replace(20, 43, k);
        r.replace(67, 4, "m2  ");
        return r;
    };
    std::string f(40 * 384, '\0');
    const std::vector<std::string> pos{satz("HG", "01", "Rohbau"), satz("  ", "0101", "Wand"),
                                       satz("  ", "0102", "Decke"), satz("HG", "02", "Ausbau"),
                                       satz("  ", "0201", "Putz")};
    const std::int32_t last = 40 + std::int32_t(pos.size());
    std::string kopf(12, '\0');
    kopf[0] = char(last);
    kopf[4] = 41;
    kopf[8] = char(0x90);
    kopf[9] = 0x01;
    kopf[10] = char(0x80);
    kopf[11] = 0x01;
    f.replace(0, 12, kopf);
    f[384 + 287] = char(0xFF);
    f[384 + 288] = char(0xFF);
    for (const std::string& r : pos) f += r;
    fs::create_directories(ordner);
    std::ofstream(ordner / "Bau.PLV", std::ios::binary) << f;
    return (ordner / "Bau").string();
}

// The started program's position search and explorer: a caller of the
// search (as the plan-position window calls it) gets record and number
// back from the list, from the explorer opened in it, and nothing on cancel.
TEST_F(KorvaneTest, PositionSearchAndExplorerHandBackTheChosenRecord) {
    EXPECT_FALSE(starten());
    const std::string basis = lvDatei(tmp_ / "LV");

    // From the list: type-ahead to 0102 and OK.
    std::int32_t nr = 0;
    ui.onShow("LVSucheFrm", [&](forms::Form& w) {
        auto& suche = dynamic_cast<lv::LVSucheFrm&>(w);
        ui.type(suche.SS(0), "0102");
        ui.click(suche.CMD1(0));
    });
    EXPECT_TRUE(ui::ShowLVSuche(basis, 1, 5, nr, ""));
    EXPECT_EQ(nr, 43);

    // Cancel: the caller's record stays.
    nr = 42;
    ui.onShow("LVSucheFrm", [&](forms::Form& w) { ui.click(dynamic_cast<lv::LVSucheFrm&>(w).CMD1(1)); });
    EXPECT_FALSE(ui::ShowLVSuche(basis, 1, 5, nr, ""));
    EXPECT_EQ(nr, 42);

    // Through the explorer: open the second group, choose its position, OK
    // there and in the search. F2 in the explorer finds the search shown and
    // shows nothing more.
    nr = 41;
    ui.onShow("LVSucheFrm", [&](forms::Form& w) {
        auto& suche = dynamic_cast<lv::LVSucheFrm&>(w);
        ui.onShow("LVBaumFrm", [&](forms::Form& b) {
            auto& baum = dynamic_cast<lv::LVBaumFrm&>(b);
            EXPECT_TRUE(app::LVBaumOffen);
            comctl::Node& gruppe = baum.TV.Nodes().Item("SAHG 44");
            baum.TV.setSelectedItem(&gruppe);
            ui.press(baum.TV, forms::vbKeyRight);
            comctl::Node& putz = baum.TV.Nodes().Item("SA   45");
            baum.TV.setSelectedItem(&putz);
            ui.press(baum.TV, forms::vbKeyF2);
            ui.click(baum.Cmd(0));
        });
        ui.click(suche.CMD1(3));
        EXPECT_FALSE(app::LVBaumOffen);
        EXPECT_EQ(suche.SS(0).ActiveRow(), 5);
        ui.click(suche.CMD1(0));
    });
    EXPECT_TRUE(ui::ShowLVSuche(basis, 1, 5, nr, ""));
    EXPECT_EQ(nr, 45);
    forms::Unload(app::MainWin());
}

// The program ends with its main window: the LV search, loaded and hidden
// once it was used, goes with it, so no form keeps the process alive; and
// the started program shows the positions' chain texts (the long text) in
// the detail view and the explorer.
TEST_F(KorvaneTest, TheMainWindowsEndUnloadsTheHiddenSearchAndTheTextsShow) {
    EXPECT_FALSE(starten());
    const std::string basis = lvDatei(tmp_ / "LV");
    const lv::LVSatz satz;
    EXPECT_EQ(lv::lvUmgebung().detail.kettenText("Langtext der Position", satz), "Langtext der Position");
    EXPECT_EQ(lv::lvUmgebung().knotenText("{\\rtf1\\ansi Aushub\\par}", satz), "Aushub");
    std::int32_t nr = 0;
    ui.onShow("LVSucheFrm", [&](forms::Form& w) { ui.click(dynamic_cast<lv::LVSucheFrm&>(w).CMD1(1)); });
    EXPECT_FALSE(ui::ShowLVSuche(basis, 1, 5, nr, ""));
    forms::Form* suche = nullptr;
    for (forms::Form* f : forms::Forms())
        if (f->Name() == "LVSucheFrm") suche = f;
    ASSERT_NE(suche, nullptr);
    EXPECT_TRUE(suche->isLoaded());
    EXPECT_FALSE(suche->Visible());
    forms::Unload(app::MainWin());
    std::vector<std::string> geladen;
    for (forms::Form* f : forms::Forms()) geladen.push_back(f->Name());
    EXPECT_TRUE(geladen.empty()) << geladen.front();
}

// A new project through the first entry of the Projekt menu.
void neuesProjekt(forms::TestBackend& ui, app::MDIMain& m, const std::string& name) {
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [&ui, name](project::frmNeuesProjekt& f) {
        ui.type(f.E1, name);
        ui.click(f.Cmd(0));
    });
    m.menProjekt_Click(0);
}

// The plan-position window of the started program: F2 with Ctrl in its
// text tab opens the position search on the project's bill of quantities;
// the chosen position's number and short text arrive at the caret, and a
// cancelled search leaves the text as it was.
TEST_F(KorvaneTest, PlanPositionWindowTakesThePositionChosenInTheSearch) {
    ASSERT_FALSE(starten());
    auto& m = app::MainWin();
    neuesProjekt(ui, m, "Neubau");
    ASSERT_EQ(core::AktProjekt, core::glPrjPf + "Neubau");
    ui.onShow<project::SGFirstFrm>("SGFirstFrm", [&](project::SGFirstFrm& f) {
        ui.click(f.Opt(2));  // build by hand
        ui.click(f.Cmd(0));
    });
    ui.click(m.menBearbeiten(2));
    ASSERT_TRUE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
    auto& ed = *plan::gSGBZPlanBearb02;
    ui.answerInputBox(std::string("01"));
    ed.menBearbeiten_Click(2);
    ASSERT_EQ(ed.SS(0).MaxRows(), 1);

    // The project's bill of quantities: its path in the chain that header
    // record 3 of the plan names at position 111.
    const std::string basis = lvDatei(tmp_ / "LV");
    std::vector<std::int32_t> kette(11, 0);
    std::string pfad = basis + ".PLV";
    core::DB_FolgeText(2, 117, " ", "", ed.PSFKan, ed.PSFInd, kette, pfad);
    std::string kopf = core::DB_GetSatz(ed.PSGKan, 3, 256);
    std::memcpy(kopf.data() + 110, &kette[1], 4);
    core::DB_PutSatz(ed.PSGKan, 3, 256, kopf);

    int gezeigt = 0;
    bool fenster = false;
    ui.onShow<plan::SGPlanPosBearb01Frm>("SGPlanPosBearb01Frm", [&](plan::SGPlanPosBearb01Frm& w) {
        fenster = true;
        w.TabStrip.Tabs().Item(5).setSelected(true);
        ui.setFocus(w.Txt1);
        const std::string leer = w.Txt1.text();
        ui.onShow("LVSucheFrm", [&](forms::Form& f) {
            ++gezeigt;
            auto& suche = dynamic_cast<lv::LVSucheFrm&>(f);
            ui.type(suche.SS(0), "0102");
            ui.click(suche.CMD1(0));
        });
        ui.press(w.Txt1, forms::vbKeyF2, forms::vbCtrlMask);
        EXPECT_EQ(gezeigt, 1);
        EXPECT_NE(w.Txt1.text().find("0102\tDecke"), std::string::npos) << w.Txt1.text();
        EXPECT_NE(w.Txt1.text(), leer);

        const std::string gewaehlt = w.Txt1.text();
        ui.onShow("LVSucheFrm", [&](forms::Form& f) {
            ++gezeigt;
            ui.click(dynamic_cast<lv::LVSucheFrm&>(f).CMD1(1));
        });
        ui.press(w.Txt1, forms::vbKeyF2, forms::vbCtrlMask);
        EXPECT_EQ(gezeigt, 2);
        EXPECT_EQ(w.Txt1.text(), gewaehlt);
        ui.click(w.Cmd(1));
    });
    ui.click(ed.menBearbeiten(7));
    EXPECT_TRUE(fenster);
    forms::Unload(ed);
    forms::Unload(m);
}

TEST_F(KorvaneTest, LoadRunsItsStepsInOrder) {
    std::string log = (tmp_ / "trace.log").string();
    core::Reg_SetValue(core::HKEY_CURRENT_USER, kProg + "\\Tracing", "TraceLevel", base::Variant(std::string("3")));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, kProg + "\\Tracing", "TraceLogFile", base::Variant(log));
    ui::setRTFTextEditor({});
    ui::setTextFrmEditor({});
    EXPECT_FALSE(starten());
    // The load registered the text editors of the shared call wrappers.
    EXPECT_TRUE(ui::hasTextEditors());
    forms::Unload(app::MainWin());
    std::ifstream in(log, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    std::size_t vorher = 0;
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        auto pos = text.find("MDIMain: Load " + std::to_string(i) + ":");
        ASSERT_NE(pos, std::string::npos);
        EXPECT_GT(pos, vorher);
        vorher = pos;
    }
    EXPECT_NE(text.find("END SESSION", vorher), std::string::npos);
}

TEST_F(KorvaneTest, StatusBarHandlerActions) {
    ASSERT_FALSE(starten());
    auto& m = app::MainWin();
    auto& sb = m.StatusBarUI;
    struct Schritt {
        std::int32_t von, bis, pos;
        std::int32_t prozent;
    };
    const Schritt schritte[] = {{1, 200, 3, 1}, {1, 200, 101, 50}, {1, 200, 200, 100}, {5, 5, 5, 0}, {5, 5, 9, 0},
                                {0, 8, 1, 12},  {0, 8, 3, 38},     {0, 400, 2, 0}};
    for (const auto& s : schritte) {
        SCOPED_TRACE(std::to_string(s.von) + ".." + std::to_string(s.bis) + " @" + std::to_string(s.pos));
        m.StatusBar_Handler(1, s.von, s.bis, "Adressen werden exportiert");
        EXPECT_TRUE(sb.Panel("PROGRESS").Visible);
        EXPECT_FALSE(sb.Panel("KOMMENT").Visible);
        m.StatusBar_Handler(2, s.pos, 0, "");
        EXPECT_EQ(sb.Panel("PROGRESS").Value, s.prozent);
        EXPECT_EQ(sb.Panel("PROGRESS").Text, "Adressen werden exportiert");
        m.StatusBar_Handler(3, 0, 0, "");
        EXPECT_FALSE(sb.Panel("PROGRESS").Visible);
        EXPECT_TRUE(sb.Panel("KOMMENT").Visible);
        EXPECT_EQ(sb.Panel("PROGRESS").Value, 0);
        EXPECT_EQ(m.Spanne, 0);
    }
    // A loop that reports every tenth record: the bar shows each percent
    // as it is reached and the last one at the end, and a new text at once.
    m.StatusBar_Handler(1, 1, 100001, "Adressen werden selektiert");
    for (std::int32_t r = 1; r <= 100001; r += 10) {
        m.StatusBar_Handler(2, r, 0, "");
        if (r == 50001) {
            EXPECT_EQ(sb.Panel("PROGRESS").Value, 50);
            m.StatusBar_Handler(2, r, 0, "Hälfte");
            EXPECT_EQ(sb.Panel("PROGRESS").Text, "Hälfte");
        }
    }
    EXPECT_EQ(sb.Panel("PROGRESS").Value, 100);
    m.StatusBar_Handler(3, 0, 0, "");
    m.StatusBar_Handler(6, 0, 0, "Der SiGe-Plan wird geladen ... bitte warten!");
    EXPECT_EQ(sb.Panel("KOMMENT").Text, "Der SiGe-Plan wird geladen ... bitte warten!");
    m.StatusBar_Handler(7, 0, 0, "");
    EXPECT_EQ(sb.Panel("KOMMENT").Text, "");
    core::AktProjekt = "/home/a/Projekte/sehr/lange/Ordnernamen/hier/und/dort/Bauvorhaben Nord";
    m.StatusBar_Handler(4, 0, 0, "");
    EXPECT_EQ(sb.Panel("PROJ").Text, core::D_ShortPath(core::AktProjekt));
    EXPECT_NE(sb.Panel("PROJ").Text.find("....."), std::string::npos);
    EXPECT_EQ(sb.Panel("PROJ").Picture, "Open");
    m.StatusBar_Handler(5, 0, 0, "");
    EXPECT_EQ(sb.Panel("PROJ").Picture, "Closed");
    m.StatusBar_Handler(9, 0, 0, "x");  // unknown actions do nothing
    EXPECT_EQ(sb.Panel("KOMMENT").Text, "");
}

TEST_F(KorvaneTest, RecentListInsertMoveAndDrop) {
    ASSERT_FALSE(starten());
    auto& m = app::MainWin();
    std::vector<std::string> p;
    for (const char* n : {"A", "B", "C", "D", "E"}) p.push_back(planDatei(n, 5120));
    for (int i = 0; i < 4; ++i) m.OpenProjekt(p[i]);
    EXPECT_EQ(m.glUsrPrjSG[1], p[3]);
    EXPECT_EQ(m.glUsrPrjSG[4], p[0]);
    m.OpenProjekt(p[4]);  // a fifth drops the oldest
    EXPECT_EQ(m.glUsrPrjSG[1], p[4]);
    EXPECT_EQ(m.glUsrPrjSG[4], p[1]);
    EXPECT_EQ(regText("glUsrPrjSG(4)"), p[1]);
    EXPECT_EQ(regText("glUsrPrjSG(5)"), "");
    // Slot 3 to the top, in the stored letter case.
    std::string slot3 = m.glUsrPrjSG[3];
    std::string klein = slot3;
    for (auto& c : klein) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    m.OpenProjekt(klein);
    EXPECT_EQ(core::AktProjekt, slot3);
    EXPECT_EQ(m.glUsrPrjSG[1], slot3);
    EXPECT_EQ(m.glUsrPrjSG[2], p[4]);
    EXPECT_TRUE(m.menBearb.Enabled());
    EXPECT_EQ(m.menProjekt(4).Caption().substr(0, 3), "&1 ");
    EXPECT_TRUE(m.menProjekt(13).Visible());
    // A short plan file is refused and leaves the list.
    std::string kurz = planDatei("Kurz", 5119);
    ui.answerMsgBox(forms::vbOK);
    m.OpenProjekt(kurz);
    EXPECT_EQ(core::AktProjekt, "");
    EXPECT_FALSE(m.menBearb.Enabled());
    for (int i = 1; i <= 4; ++i) EXPECT_NE(m.glUsrPrjSG[i], kurz);
    EXPECT_EQ(ui.messageBoxes().back().style, 48);
    // A missing one too.
    ui.answerMsgBox(forms::vbOK);
    m.OpenProjekt((tmp_ / "P" / "Fehlt").string());
    EXPECT_EQ(core::AktProjekt, "");
    // An empty text closes and keeps the list.
    std::string erster = m.glUsrPrjSG[1];
    m.OpenProjekt("");
    EXPECT_EQ(m.glUsrPrjSG[1], erster);
}

TEST_F(KorvaneTest, OpenKeepsFolderAndNameBesideTheProjectAndTheListFollowsSettingAndRename) {
    ASSERT_FALSE(starten());
    auto& m = app::MainWin();
    std::vector<std::string> p;
    for (const char* n : {"A", "B", "C", "D"}) p.push_back(planDatei(n, 5120));
    for (const auto& x : p) m.OpenProjekt(x);
    EXPECT_EQ(core::AktProjekt, p[3]);
    EXPECT_EQ(core::AktProjektOrdner, (tmp_ / "P").string() + "/");
    EXPECT_EQ(core::AktProjektName, "D");
    // Closing empties the base path only.
    m.menProjekt_Click(2);
    EXPECT_EQ(core::AktProjekt, "");
    EXPECT_EQ(core::AktProjektName, "D");
    // One count for the list: the setting that the options dialog changes.
    for (int i = 4; i <= 7; ++i) EXPECT_TRUE(m.menProjekt(static_cast<int16_t>(i)).Visible()) << i;
    core::glUsrPrjAnz = 2;
    m.S_GetMenuEntries(m);
    EXPECT_TRUE(m.menProjekt(5).Visible());
    EXPECT_FALSE(m.menProjekt(6).Visible());
    EXPECT_FALSE(m.menProjekt(7).Visible());
    core::glUsrPrjAnz = 4;
    m.S_GetMenuEntries(m);
    // A project renamed in the project window keeps its slot under its new path.
    const std::string neu = (tmp_ / "P" / "Neu").string();
    std::string alt = p[1];
    for (auto& c : alt) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m.ProjektUmbenannt(alt, neu);
    EXPECT_EQ(m.glUsrPrjSG[3], neu);
    EXPECT_EQ(regText("glUsrPrjSG(3)"), neu);
    EXPECT_NE(m.menProjekt(6).Caption().find("Neu"), std::string::npos) << m.menProjekt(6).Caption();
}

TEST_F(KorvaneTest, RecentCaptionsAreShortenedAfterFiftyCharacters) {
    ASSERT_FALSE(starten());
    auto& m = app::MainWin();
    const std::string name20 = "Bauvorhaben_Nord_123";  // 20 characters
    std::string ordner = "/" + std::string(26, 'o') + "/";  // 3 + 28 + 20 = 51
    m.S_MenuCommand(ordner + name20, m);
    std::string cap = m.menProjekt(4).Caption();
    EXPECT_EQ(cap, ("&1 " + ordner).substr(0, 30) + "...../" + name20);
    std::string ordner27 = "/" + std::string(25, 'o') + "/";  // exactly 50
    m.S_MenuCommand(ordner27 + name20, m);
    EXPECT_EQ(m.menProjekt(4).Caption(), "&1 " + ordner27 + name20);
    // Choosing an entry by its (shortened) caption opens that slot.
    EXPECT_EQ(m.S_MenuCommand(m.menProjekt(5).Caption(), m), ordner + name20);
}

TEST_F(KorvaneTest, DeletingTheOnlyEntryHidesItAndTheSeparator) {
    ASSERT_FALSE(starten());
    auto& m = app::MainWin();
    m.S_MenuCommand("/x/Eins", m);
    EXPECT_TRUE(m.menProjekt(4).Visible());
    std::string weg = "/X/eins";
    m.S_DeleteFromMenu(weg);
    EXPECT_EQ(weg, "/X/EINS");
    EXPECT_EQ(m.glUsrPrjSG[1], "");
    EXPECT_FALSE(m.menProjekt(4).Visible());
    EXPECT_FALSE(m.menProjekt(13).Visible());
    EXPECT_EQ(regText("glUsrPrjSG(1)"), "");
}

TEST_F(KorvaneTest, SetUpInstallsTheHeaderLibraryAndNamesItWhereNoneIsChosen) {
    const fs::path bibliothek = tmp_ / "Korvane" / "PPStandard.dkf";
    ASSERT_TRUE(fs::exists(bibliothek));
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_LOCAL_MACHINE, core::Common, "glPPDruckKopfFile")),
              "PPStandard");
    // A chosen library and an edited file survive a second set-up.
    core::Reg_SetValue(core::HKEY_LOCAL_MACHINE, core::Common, "glPPDruckKopfFile", base::Variant("Eigene"));
    std::ofstream(bibliothek, std::ios::app) << "x";
    const auto groesse = fs::file_size(bibliothek);
    std::string fehler;
    ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (tmp_ / "Korvane").string(), fehler));
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_LOCAL_MACHINE, core::Common, "glPPDruckKopfFile")), "Eigene");
    EXPECT_EQ(fs::file_size(bibliothek), groesse);
}

// Text documents open in the text server, which the client finds through
// the class table that the set-up writes.
TEST_F(KorvaneTest, SetUpRegistersTheTextServer) {
    // The program folder's text server, not the build's.
    EXPECT_EQ(com::localServerPath("Textora.TextoraCls"), fs::absolute(tmp_ / "Korvane" / "Textora").string());
    EXPECT_EQ(com::localServerPath("{C745FDD0-CB70-4914-8FDB-84247320B96A}"),
              fs::absolute(tmp_ / "Korvane" / "Textora").string());
}

// The diagnostics control file that the build writes for this installation
// lies in the program folder after the set-up, with the product and its
// stamped components.
TEST_F(KorvaneTest, SetUpInstallsTheDiagnosticsControlFile) {
    const fs::path steuerdatei = tmp_ / "Korvane" / "Diagvel.ini";
    ASSERT_TRUE(fs::is_regular_file(steuerdatei));
    std::ifstream in(steuerdatei, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("[Products]\r\nProductList=Korvane\r\n"), std::string::npos);
    // The components by their names in the program folder.
    EXPECT_NE(text.find("File001=Korvane|"), std::string::npos);
    EXPECT_NE(text.find("=libUtilor.so|"), std::string::npos);
    EXPECT_EQ(text.find(CUSTRA_BINARY_DIR), std::string::npos);
}

// The file dialogs of plan-header templates and of the archive start in
// folders of their own that the set-up makes, never where the process
// happens to stand; folders chosen by the user survive a second set-up.
TEST_F(KorvaneTest, SetUpGivesTheTemplateAndArchiveDialogsTheirFolders) {
    const fs::path programm = tmp_ / "Korvane";
    struct Fall {
        const char* schluessel;
        const char* ordner;
    };
    for (const Fall& f : {Fall{"glDocVorlPf", "Dokumentvorlagen"}, Fall{"glArchPf", "Archiv"}}) {
        SCOPED_TRACE(f.schluessel);
        const std::string wert = base::CStr(core::Reg_GetValue(core::HKEY_LOCAL_MACHINE, kProg, f.schluessel));
        EXPECT_EQ(wert, (programm / f.ordner).string() + "/");
        EXPECT_TRUE(fs::is_directory(wert));
        core::Reg_SetValue(core::HKEY_LOCAL_MACHINE, kProg, f.schluessel, base::Variant("/eigen/"));
    }
    std::string fehler;
    ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", programm.string(), fehler));
    for (const char* k : {"glDocVorlPf", "glArchPf"})
        EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_LOCAL_MACHINE, kProg, k)), "/eigen/") << k;
}

TEST(Kommandozeile, Cases) {
    struct Fall {
        std::vector<std::string> args;
        std::string erwartet;
    };
    const Fall faelle[] = {
        {{"/AKTION=OPEN", "/DATEI=/home/a/Projekte/Bau1.PSG"}, "/home/a/Projekte/Bau1"},
        {{"/aktion=open", "/datei=/home/a/Bau1.psg"}, "/home/a/Bau1"},
        {{"/AKTION=OPEN", "/DATEI=\"/home/a/mit Leer/Bau1.PSG\""}, "/home/a/mit Leer/Bau1"},
        {{"/DATEI=/home/a/Bau1.PSG"}, ""},
        {{"/AKTION=OPEN", "/DATEI=x"}, ""},
        {{"/AKTION=SHOW", "/DATEI=/home/a/Bau1.PSG"}, ""},
        {{}, ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.args.empty() ? "none" : f.args.back());
        EXPECT_EQ(app::Kommandozeile(f.args, "/P/", nullptr), f.erwartet);
    }
    EXPECT_EQ(app::G_GetParameter("/AKTION=OPEN /DATEI=C:\\P\\Bau1.psg", "/DATEI="), "C:\\P\\Bau1.psg");
    EXPECT_EQ(app::G_GetParameter(" /aktion=open /DATEI=a ", "/AKTION="), "open");
    EXPECT_EQ(app::G_GetParameter("/AKTION=OPEN", "/DATEI="), "");
}

TEST_F(KorvaneTest, CommandLineArchiveIsRestoredThenOpenedFromTheProjectFolder) {
    std::string archiv;
    auto r = app::Kommandozeile({"/AKTION=OPEN", "/DATEI=/tmp/x/Bau1.PSGPRJ"}, "/P/", [&](const std::string& a) {
        archiv = a;
        return true;
    });
    EXPECT_EQ(archiv, "/tmp/x/Bau1.PSGPRJ");
    EXPECT_EQ(r, "/P/Bau1");
    EXPECT_EQ(app::Kommandozeile({"/AKTION=OPEN", "/DATEI=/tmp/x/Bau1.PSGPRJ"}, "/P/",
                                 [](const std::string&) { return false; }),
              "");
}

TEST_F(KorvaneTest, CommandLineRefusesOtherFiles) {
    ui.answerMsgBox(forms::vbOK, "(/TMP/PLAN.DOC) kann mit diesem Programm nicht geöffnet werden!");
    EXPECT_EQ(app::Kommandozeile({"/AKTION=OPEN", "/DATEI=/tmp/Plan.doc"}, "/P/", nullptr), "");
    auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Die in der Commandozeile übergebene Datei (/TMP/PLAN.DOC) kann mit diesem Programm "
                             "nicht geöffnet werden!");
    EXPECT_EQ(boxes[0].style, 64);
    EXPECT_EQ(boxes[0].caption, "Achtung");
}

TEST_F(KorvaneTest, CommandLineOpensThePlanAtStart) {
    std::string basis = planDatei("Bau1", 6000);
    forms::setCommandLine({"/AKTION=OPEN", "/DATEI=" + basis + ".PSG"});
    EXPECT_FALSE(starten());
    forms::setCommandLine({});
    EXPECT_EQ(core::AktProjekt, basis);
    EXPECT_TRUE(app::MainWin().menBearb.Enabled());
}

TEST_F(KorvaneTest, ExitQuestionOnlyForTheCloseBoxAndLastProjectWritten) {
    std::string basis = planDatei("Bau1", 6000);
    EXPECT_FALSE(starten());
    auto& m = app::MainWin();
    m.OpenProjekt(basis);
    ui.answerMsgBox(forms::vbNo, "Zelm Custra beenden ?");
    ui.closeBox(m);
    EXPECT_TRUE(m.isLoaded());
    EXPECT_EQ(ui.messageBoxes().back().style, 4132);
    EXPECT_EQ(ui.messageBoxes().back().caption, "Zelm Custra") << "the program's name, not the executable's";
    std::size_t boxen = ui.messageBoxes().size();
    m.menProjekt_Click(14);  // exit from the menu: no question
    EXPECT_EQ(ui.messageBoxes().size(), boxen);
    EXPECT_FALSE(m.isLoaded());
    EXPECT_EQ(regText("LastSiGeProj"), basis);
}

TEST_F(KorvaneTest, EndingWithoutProjectRemovesLastSiGeProj) {
    core::Reg_SetValue(core::HKEY_CURRENT_USER, kProg, "LastSiGeProj", base::Variant(std::string("/alt")));
    EXPECT_FALSE(starten());
    app::MainWin().menProjekt_Click(2);
    app::MainWin().menProjekt_Click(14);
    EXPECT_EQ(regText("LastSiGeProj"), "");
}

TEST_F(KorvaneTest, QMLProjOpensTheFirstRecentProjectAtStart) {
    std::string basis = planDatei("Zuletzt", 6000);
    core::Reg_SetValue(core::HKEY_CURRENT_USER, kProg, "glUsrPrjSG(1)", base::Variant(basis));
    for (const char* wert : {"-1", "0"}) {
        SCOPED_TRACE(wert);
        core::Reg_SetValue(core::HKEY_CURRENT_USER, kProg + "\\QMenü", "QMLProj", base::Variant(std::string(wert)));
        core::AktProjekt.clear();
        EXPECT_FALSE(starten());
        EXPECT_EQ(core::AktProjekt, std::string(wert) == "-1" ? basis : "");
        forms::Unload(app::MainWin());
    }
}

TEST_F(KorvaneTest, StartWithoutARecentProjectShowsTheClosedProjectPanel) {
    core::Reg_SetValue(core::HKEY_CURRENT_USER, kProg + "\\QMenü", "QMLProj", base::Variant(std::string("-1")));
    EXPECT_FALSE(starten());
    auto& pj = app::MainWin().StatusBarUI.Panel("PROJ");
    EXPECT_EQ(pj.Picture, "Closed");
    EXPECT_EQ(pj.Text, lang::Sprache().ResS(10));
    EXPECT_FALSE(pj.Text.empty());
}

} // namespace

namespace {

TEST_F(KorvaneTest, NewProjectOpenCloseAndReopenFromTheRecentList) {
    ASSERT_FALSE(starten());
    auto& m = app::MainWin();
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [&](project::frmNeuesProjekt& f) {
        ui.type(f.E1, "Neubau");
        ui.click(f.Cmd(0));
    });
    m.menProjekt_Click(0);
    std::string basis = core::glPrjPf + "Neubau";
    EXPECT_EQ(core::AktProjekt, basis);
    for (const char* ext : {".PSG", ".PSA", ".PGW", ".PSF", ".PLT"}) {
        SCOPED_TRACE(ext);
        ASSERT_TRUE(fs::exists(basis + ext));
        EXPECT_EQ(fs::file_size(basis + ext), fs::file_size(core::glStmPf + "SG_Default" + ext));
    }
    EXPECT_TRUE(fs::is_directory(basis + ".sgdocs"));
    EXPECT_EQ(m.glUsrPrjSG[1], basis);
    EXPECT_EQ(regText("glUsrPrjSG(1)"), basis);
    EXPECT_TRUE(m.menBearb.Enabled());
    EXPECT_EQ(m.StatusBarUI.Panel("PROJ").Picture, "Open");

    m.menProjekt_Click(2);
    EXPECT_EQ(core::AktProjekt, "");
    EXPECT_FALSE(m.menBearb.Enabled());
    EXPECT_EQ(m.StatusBarUI.Panel("PROJ").Picture, "Closed");
    EXPECT_TRUE(fs::exists(basis + ".PSG"));  // closing removes nothing

    ui.click(m.menProjekt(4));
    EXPECT_EQ(core::AktProjekt, basis);
    EXPECT_TRUE(m.menBearb.Enabled());

    // A second project of the same name is refused with 780/835.
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [&](project::frmNeuesProjekt& f) {
        ui.type(f.E1, "Neubau");
        ui.click(f.Cmd(0));
    });
    ui.answerMsgBox(forms::vbOK, "bereits vorhanden");
    m.menProjekt_Click(0);
    EXPECT_EQ(ui.messageBoxes().back().style, 16);
}

} // namespace

namespace {

// A project window that will not close (as when it waits on a window of its own).
struct BleibtOffen : forms::Form {
    BleibtOffen() : Form("GETabelleFrm") {}
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t) override { Cancel = weigern ? 1 : 0; }
    bool weigern = true;
};

bool geladen(const std::string& name) {
    for (auto* f : forms::Forms())
        if (f->Name() == name) return true;
    return false;
}

TEST_F(KorvaneTest, ClosingTheProjectClosesItsWindowsFirstAndARefusingWindowStopsIt) {
    ASSERT_FALSE(starten());
    auto& m = app::MainWin();
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [&](project::frmNeuesProjekt& f) {
        ui.type(f.E1, "Neubau");
        ui.click(f.Cmd(0));
    });
    m.menProjekt_Click(0);
    const std::string basis = core::glPrjPf + "Neubau";
    ASSERT_EQ(core::AktProjekt, basis);
    auto planOeffnen = [&] {
        ui.onShow<project::SGFirstFrm>("SGFirstFrm", [&](project::SGFirstFrm& f) {
            ui.click(f.Opt(2));  // build by hand
            ui.click(f.Cmd(0));
        });
        ui.click(m.menBearbeiten(2));
        ASSERT_TRUE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
    };
    planOeffnen();
    ui.click(m.menExtras(1));  // the drawing window belongs to no project
    ASSERT_TRUE(geladen("frmSGDraw"));
    fs::remove(basis + ".PSGA");

    // A window that refuses keeps the project open, its windows and menus too.
    {
        BleibtOffen offen;
        forms::Load(offen);
        ui.click(m.menProjekt(2));
        EXPECT_EQ(core::AktProjekt, basis);
        EXPECT_TRUE(m.menBearb.Enabled());
        EXPECT_EQ(m.StatusBarUI.Panel("PROJ").Picture, "Open");
        EXPECT_TRUE(offen.isLoaded());
        EXPECT_TRUE(plan::gSGBZPlanBearb02->isLoaded());
        // Project management runs the same close step: it does not open.
        ui.click(m.menProjekt(1));
        EXPECT_FALSE(geladen("SGPrjVWFrm"));
        EXPECT_EQ(core::AktProjekt, basis);
        offen.weigern = false;
        ASSERT_TRUE(forms::Unload(offen));
    }

    // Without a refusal the plan closes through its own unload (it stores
    // its view beside the plan), then the project; other windows stay.
    ui.click(m.menProjekt(2));
    EXPECT_FALSE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
    EXPECT_TRUE(fs::exists(basis + ".PSGA"));
    EXPECT_EQ(core::AktProjekt, "");
    EXPECT_FALSE(m.menBearb.Enabled());
    EXPECT_EQ(m.StatusBarUI.Panel("PROJ").Picture, "Closed");
    EXPECT_TRUE(geladen("frmSGDraw"));

    // Project management closes the open plan before it shows.
    ui.click(m.menProjekt(4));
    ASSERT_EQ(core::AktProjekt, basis);
    planOeffnen();
    ui.click(m.menProjekt(1));
    EXPECT_FALSE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
    EXPECT_TRUE(geladen("SGPrjVWFrm"));
    EXPECT_EQ(core::AktProjekt, "");

    // A new project closes the open plan first: its view goes beside its
    // own plan, not beside the new project's.
    ui.click(m.menProjekt(4));
    ASSERT_EQ(core::AktProjekt, basis);
    planOeffnen();
    fs::remove(basis + ".PSGA");
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [&](project::frmNeuesProjekt& f) {
        ui.type(f.E1, "Altbau");
        ui.click(f.Cmd(0));
    });
    m.menProjekt_Click(0);
    EXPECT_FALSE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
    EXPECT_TRUE(fs::exists(basis + ".PSGA"));
    EXPECT_FALSE(fs::exists(core::glPrjPf + "Altbau.PSGA"));
    EXPECT_EQ(core::AktProjekt, core::glPrjPf + "Altbau");
}

TEST_F(KorvaneTest, StatusPanelsActAsLinksOnlyWithoutChildWindows) {
    ASSERT_FALSE(starten());
    auto& m = app::MainWin();
    auto& sb = m.StatusBarUI;
    auto mitte = [&](const std::string& key) {
        double x = 0;
        for (auto& p : sb.Panels()) {
            if (p.Key == key) return x + sb.PanelWidth(key) / 2;
            x += sb.PanelWidth(p.Key);
        }
        return -1.0;
    };
    sb.MouseMove(0, 0, mitte("PROJ"), 10);
    EXPECT_TRUE(sb.Panel("PROJ").HotLook);
    EXPECT_EQ(sb.Panel("PROJ").ForeColor, 0xFF0000u);
    // A right click on the project link starts the new-project command.
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [&](project::frmNeuesProjekt& f) { ui.click(f.Cmd(1)); });
    sb.MouseDown(2, 0, mitte("PROJ"), 10);
    EXPECT_FALSE(sb.Panel("PROJ").HotLook);
    // The quick-menu picture panel toggles the panel.
    bool vorher = m.QMPic.Visible();
    sb.MouseMove(0, 0, mitte("STARTQM"), 10);
    sb.MouseDown(1, 0, mitte("STARTQM"), 10);
    EXPECT_EQ(m.QMPic.Visible(), !vorher);
    // With another window loaded the links stay plain.
    project::frmNeuesProjekt anderes;
    forms::Load(anderes);
    sb.MouseMove(0, 0, mitte("VERSION"), 10);
    EXPECT_FALSE(sb.Panel("VERSION").HotLook);
    sb.MouseDown(1, 0, mitte("STARTQM"), 10);
    EXPECT_EQ(m.QMPic.Visible(), !vorher);
    forms::Unload(anderes);
}

} // namespace

// ---------------------------------------------------------------- the started program

TEST_F(KorvaneTest, StartedProgramInstallsEveryHookItsModulesRelyOn) {
    core::setEngineDialogs(nullptr);
    ui::setMainWindow(nullptr);
    forms::App().Major = forms::App().Minor = forms::App().Revision = 0;
    std::string log = (tmp_ / "trace.log").string();
    core::Reg_SetValue(core::HKEY_CURRENT_USER, kProg + "\\Tracing", "TraceLevel", base::Variant(std::string("1")));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, kProg + "\\Tracing", "TraceLogFile", base::Variant(log));
    app::ProgrammEinrichten();
    EXPECT_FALSE(starten());
    auto& m = app::MainWin();
    // The trace header carries the build's version.
    {
        std::ifstream in(log, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string version = std::to_string(KORVANE_VERSION_MAJOR) + "." + std::to_string(KORVANE_VERSION_MINOR) +
                                    "." + std::to_string(KORVANE_VERSION_REVISION);
        EXPECT_NE(ss.str().find("Version=" + version + ";"), std::string::npos) << ss.str().substr(0, 400);
    }
    // The status bar draws in the screen font of the settings.
    EXPECT_EQ(m.StatusBarUI.font().Name, core::glScreenFont);
    EXPECT_EQ(m.StatusBarUI.canvasFont().faceName, core::glScreenFont);
    // Message boxes without a title of their own carry the product name.
    EXPECT_EQ(forms::App().Title, core::gProgName);
    EXPECT_EQ(forms::App().Title, "Zelm Custra");
    // The build's version reaches the runtime's program data.
    EXPECT_EQ(forms::App().Major, KORVANE_VERSION_MAJOR);
    EXPECT_EQ(forms::App().Minor, KORVANE_VERSION_MINOR);
    EXPECT_EQ(forms::App().Revision, KORVANE_VERSION_REVISION);
    EXPECT_EQ(forms::App().ProductName, "Zelm Custra");
    // The record engine reaches the windows, the documents folder its dialogs.
    EXPECT_EQ(core::engineDialogs(), &ui::uiDialogs());
    EXPECT_TRUE(static_cast<bool>(ui::uiDialogs().syncOptions));
    EXPECT_TRUE(static_cast<bool>(ui::uiDialogs().replaceFile));
    // The print routines below the plan reach the print choice dialog.
    ui.onShow("PPAuswahlFrm", [&](forms::Form& f) { ui.click(dynamic_cast<printing::PPAuswahlFrm&>(f).Cmd(1)); });
    {
        bool vorschau = false;
        std::int16_t nr = 1;
        base::Variant o1(""), o2("");
        EXPECT_TRUE(ui::ShowPPAuswahl(vorschau, nr, 0, o1, o2));
        EXPECT_TRUE(vorschau);
    }
    // The plan windows reach the print dialogs above them.
    EXPECT_TRUE(static_cast<bool>(plan::planDruckLink().SiGePlanDrucken));
    EXPECT_TRUE(static_cast<bool>(plan::planDruckLink().SpArDrucken));
    EXPECT_TRUE(static_cast<bool>(plan::planDruckLink().GewerkeDrucken));
    EXPECT_TRUE(static_cast<bool>(plan::planDruckLink().MusterWaehlen));
    EXPECT_TRUE(static_cast<bool>(plan::planDruckLink().AuszuschreibendePosDrucken));
    EXPECT_TRUE(static_cast<bool>(plan::planDruckLink().BauzeitenplanDrucken));
    EXPECT_TRUE(static_cast<bool>(plan::planDruckLink().PlankopfBearbeiten));
    // The plan editor's presentation dialogs, answered as the user would.
    {
        const plan::PlanDruckLink& link = plan::planDruckLink();
        ASSERT_TRUE(link.DarstellungBearbeiten && link.ZeitSkalaBearbeiten && link.SpaltenBeschriften &&
                    link.SkizzenTextBearbeiten);
        ui.onShow<printing::SGSpBeschFrm>("SGSpBeschFrm", [&](printing::SGSpBeschFrm& d) {
            EXPECT_EQ(d.Im(3).Text(), "Bauteil");
            d.Im(1).setText("Firma");
            ui.click(d.Cmd1(0));
        });
        std::array<std::string, 3> frei = {"&", "&", "Bauteil"};
        EXPECT_TRUE(link.SpaltenBeschriften(frei));
        EXPECT_EQ(frei, (std::array<std::string, 3>{"Firma", "&", "Bauteil"}));
        ui.onShow<printing::frmARBZPSkizzenTxt>("frmARBZPSkizzenTxt", [&](printing::frmARBZPSkizzenTxt& d) {
            EXPECT_EQ(d.Im.Text(), "Kran");
            d.Im.setText("Kran Nord");
            ui.click(d.Cmd(0));
        });
        plan::PlanSkizzenText text;
        text.Text = "Kran";
        text.ftName = "Arial";
        text.ftGroesse = 10;
        EXPECT_TRUE(link.SkizzenTextBearbeiten(text));
        EXPECT_EQ(text.Text, "Kran Nord");
        forms::Form fenster("SGBZPlanBearb02Frm");
        plantrel::PlantrelCtrl bzp(&fenster, "BZP", {0, 0, 4000, 3000});
        forms::Load(fenster);
        plan::PlanDarstellung darstellung;
        darstellung.TaskHoehe = 12;
        ui.onShow<printing::SGBZDarstellungFrm>("SGBZDarstellungFrm",
                                                [&](printing::SGBZDarstellungFrm& d) { ui.click(d.btnOK(1)); });
        EXPECT_FALSE(link.DarstellungBearbeiten(bzp, darstellung));
        EXPECT_EQ(darstellung.TaskHoehe, 12);
        ui.onShow<printing::BZZeitSkalaFrm>("BZZeitSkalaFrm", [&](printing::BZZeitSkalaFrm& d) { ui.closeBox(d); });
        plan::PlanZeitSkala skala{4000, 4100, 0, 0, 50};
        tembar::Tembar leiste(&fenster, "BZLst", {0, 0, 4000, 600});
        EXPECT_FALSE(link.ZeitSkalaBearbeiten(leiste.ctrl(), skala));
        EXPECT_EQ(skala.BeginDate, 4000);
        forms::Unload(fenster);
    }
    // The plan windows drag with the main window's ImLi pictures, the same
    // picture each time; numbers outside the list give none.
    {
        auto bild = plan::ZiehBild(2);
        ASSERT_NE(bild, nullptr);
        EXPECT_EQ(bild, plan::ZiehBild(2));
        const gfx::Image& soll = app::ImLi().listImages()(base::Variant(2)).Picture();
        EXPECT_EQ(bild->width(), soll.width());
        EXPECT_EQ(bild->pixel(16, 16), soll.pixel(16, 16));
        EXPECT_NE(plan::ZiehBild(1), bild);
        EXPECT_EQ(plan::ZiehBild(5), nullptr);
    }
    // Dialogs centre over the main window; the shared forms reach its help,
    // the tool image list and the progress service.
    EXPECT_EQ(ui::MainWindow(), &m);
    EXPECT_EQ(core::mainWindowLink(), &m);
    EXPECT_NE(ui::ToolImageList(), nullptr);
    // The installed program folder holds the program, so the about box dates
    // it; its picture comes from the main window's image list.
    EXPECT_TRUE(fs::is_symlink(tmp_ / "Korvane" / "Korvane"));
    {
        app::SGInfoFrm info;
        forms::Load(info);
        const std::string version = app::VersionsText(KORVANE_VERSION_MAJOR, KORVANE_VERSION_MINOR,
                                                      KORVANE_VERSION_REVISION, std::nullopt);
        EXPECT_EQ(info.L2(5).Caption().rfind(version + "   (", 0), 0u) << info.L2(5).Caption();
        EXPECT_FALSE(info.Image1.Picture().empty());
        forms::Unload(info);
    }
    forms::Unload(m);
    EXPECT_EQ(ui::MainWindow(), nullptr);
    EXPECT_EQ(core::mainWindowLink(), nullptr);
}

TEST_F(KorvaneTest, LoadFixesTheNumberSettingsBeforeTheMasks) {
    core::glNk2 = core::glNk3 = 0;
    core::glEPAnteilName = {};
    core::glPreisanteilAnz = 0;
    core::glPreisanteilBez = {};
    core::glOZSegmente[3] = 7;
    EXPECT_FALSE(starten());
    EXPECT_EQ(core::glNKPreis, 2);
    EXPECT_EQ(core::glNKEPAnteil, 2);
    EXPECT_EQ(core::glEPAnteilAnz, 2);
    EXPECT_EQ(core::glEPAnteilName[1], "Lohn");
    EXPECT_EQ(core::glEPAnteilName[2], "Sonstiges");
    EXPECT_EQ(core::glEPAnteilName[3], "");
    // The price shares the list legends caption their columns with.
    EXPECT_EQ(core::glPreisanteilAnz, 2);
    EXPECT_EQ(core::glPreisanteilBez, (std::array<std::string, 5>{"", "Lohn", "Sonstiges", "", ""}));
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(core::glOZSegmente[i], 0) << i;
    EXPECT_EQ(core::glMaske2Z, "#,0.00;;\\ \\");
    EXPECT_EQ(core::glMaske3Z, "#,0.00;;\\ \\");
}

TEST_F(KorvaneTest, InputFieldsFollowTheInsPanelAndTheInsertKeyReachesIt) {
    forms::setKeyToggled(forms::vbKeyInsert, true);
    EXPECT_FALSE(starten());
    auto& m = app::MainWin();
    // The setting's insert mode is the panel's state at start.
    EXPECT_EQ(forms::GetKeyState(forms::vbKeyInsert) & 1, core::glInsert ? 1 : 0);
    forms::setKeyToggled(forms::vbKeyInsert, true);
    entrel::Entrel feld(&m, "Feld", {0, 0, 1000, 300});
    feld.ctrl().setInsert(false);
    ui::E_InsertSync(feld);
    EXPECT_TRUE(feld.ctrl().Insert());
    // The Insert key toggles the panel, and the next field follows.
    forms::input::keyDown(m, forms::vbKeyInsert, 0);
    forms::input::keyUp(m, forms::vbKeyInsert, 0);
    EXPECT_EQ(forms::GetKeyState(forms::vbKeyInsert) & 1, 0);
    ui::E_InsertSync(feld);
    EXPECT_FALSE(feld.ctrl().Insert());
    // Without panels the fields are in overwrite mode.
    forms::setKeyToggled(forms::vbKeyInsert, true);
    forms::Unload(m);
    feld.ctrl().setInsert(true);
    ui::E_InsertSync(feld);
    EXPECT_FALSE(feld.ctrl().Insert());
}

TEST_F(KorvaneTest, LaterWorksTableFromTheMenuKeepsANewRecordAcrossReopening) {
    std::string basis = planDatei("Bau1", 6000);
    EXPECT_FALSE(starten());
    auto& m = app::MainWin();
    m.OpenProjekt(basis);
    ASSERT_TRUE(m.menBearbeiten(3).Enabled());
    ui.onShow<project::SGFirstFrm>("SGFirstFrm", [&](project::SGFirstFrm& f) {
        ui.click(f.Opt(2));  // build by hand
        ui.click(f.Cmd(0));
    });
    ui.click(m.menBearbeiten(3));
    auto& t = plan::SPATabelle();
    ASSERT_TRUE(t.isLoaded());
    ui.answerInputBox(std::string("01"));
    ui.click(t.menBearbeiten(0));
    ASSERT_EQ(t.SS.MaxRows(), 1);
    forms::Unload(t);
    EXPECT_FALSE(t.isLoaded());
    // Reopened: the record is in the file and in the table, no assistant.
    ui.click(m.menBearbeiten(3));
    auto& t2 = plan::SPATabelle();
    ASSERT_TRUE(t2.isLoaded());
    EXPECT_EQ(t2.SS.MaxRows(), 1);
    EXPECT_EQ(t2.SS.cellText(2, 1), "01        ");
    forms::Unload(t2);
    std::ifstream psa(basis + ".PSA", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(psa)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 21u * 128u);
    EXPECT_EQ(bytes.substr(20 * 128, 10), "01        ");
}

TEST_F(KorvaneTest, LaterWorksMaskTextFromTheMenuIsInTheFilesAfterReopening) {
    std::string basis = planDatei("Bau2", 6000);
    EXPECT_FALSE(starten());
    auto& m = app::MainWin();
    m.OpenProjekt(basis);
    ui.onShow<project::SGFirstFrm>("SGFirstFrm", [&](project::SGFirstFrm& f) {
        ui.click(f.Opt(2));  // build by hand
        ui.click(f.Cmd(0));
    });
    ui.click(m.menBearbeiten(3));
    auto& t = plan::SPATabelle();
    ASSERT_TRUE(t.isLoaded());
    ui.answerInputBox(std::string("01"));
    ui.click(t.menBearbeiten(0));
    ASSERT_EQ(t.SS.MaxRows(), 1);
    ui.onShow<plan::SPAMaskeFrm>("SPAMaskeFrm", [&](plan::SPAMaskeFrm& f) {
        ui.type(f.Txt(0), "Gerüst prüfen");
        ui.click(f.Cmd(0));
    });
    ui.click(t.menBearbeiten(4));
    EXPECT_EQ(t.SS.cellText(5, 1), "X");
    forms::Unload(t);
    // Reopened: the marker from the file, the text from the block file.
    ui.click(m.menBearbeiten(3));
    auto& t2 = plan::SPATabelle();
    ASSERT_TRUE(t2.isLoaded());
    EXPECT_EQ(t2.SS.cellText(5, 1), "X");
    // Changed and stored once more: the text keeps one paragraph.
    std::string gelesen;
    for (int runde = 0; runde < 2; ++runde) {
        ui.onShow<plan::SPAMaskeFrm>("SPAMaskeFrm", [&](plan::SPAMaskeFrm& f) {
            gelesen = f.Txt(0).text();
            f.Txt(0).setSelStart(0);
            ui.type(f.Txt(0), "!");
            ui.click(f.Cmd(0));
        });
        ui.click(t2.menBearbeiten(4));
    }
    EXPECT_EQ(gelesen, "!Gerüst prüfen\n");
    forms::Unload(t2);
    std::ifstream psa(basis + ".PSA", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(psa)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 21u * 128u);
    EXPECT_GT(plan::PSASatzAus(bytes.substr(20 * 128, 128)).TextStart(1), 0);
    EXPECT_GT(std::filesystem::file_size(basis + ".PSF"), 128u);
}

TEST_F(KorvaneTest, DrawingWindowAndPlanHeaderEditorOnTheStartedProgram) {
    EXPECT_FALSE(starten());
    auto& m = app::MainWin();
    // "&Zeichnungen": the drawing window, not modal, inside the main window.
    ASSERT_TRUE(m.menExtras(1).Enabled());
    ui.click(m.menExtras(1));
    ASSERT_TRUE(printing::gfrmSGDraw.exists());
    printing::frmSGDraw& z = *printing::gfrmSGDraw;
    EXPECT_TRUE(z.isLoaded());
    EXPECT_TRUE(z.Visible());
    EXPECT_FALSE(z.isModal());
    EXPECT_EQ(z.mdiParent(), &m);
    EXPECT_EQ(z.Dokumentname(), "Unbenannt");
    forms::Unload(z);
    EXPECT_FALSE(printing::gfrmSGDraw.exists());
    // The plan window's plan-header item: the drawing editor for templates
    // in the document-template folder, shown modally and unloaded after.
    bool gezeigt = false;
    ui.onShow<printing::DrawFrm>("DrawFrm", [&](printing::DrawFrm& f) {
        gezeigt = true;
        EXPECT_EQ(f.OPERATIONMODE(), 2);
        EXPECT_EQ(f.InitDir(), core::glDocVorlPf);
        EXPECT_TRUE(f.mEinfuegen.Visible());
        EXPECT_FALSE(f.menDatei(2).Visible());
        ui.click(f.menDatei(12));
    });
    plan::planDruckLink().PlankopfBearbeiten();
    EXPECT_TRUE(gezeigt);
    forms::Unload(m);
}

