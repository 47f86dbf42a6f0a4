// The quick-menu side panel of the main window: building it from the model,
// its item commands (with the desktop's opener replaced so that the test
// sees every argument list, and a recording browser and mail program), the give-way contract with child windows, the
// persistence of its settings and the items and menu commands whose windows
// this program does not have.
#include "ProgrammUmgebung.h"
#include "app/Einrichtung.h"
#include "app/INetAdrFrm.h"
#include "app/QMAnpassenFrm.h"
#include "address/ADRBearbeitenFrm.h"
#include "address/ADRDruckenFrm.h"
#include "address/ADRV3Cls.h"
#include "exim/ExImContr2Frm.h"
#include "exim/frmAdrCsv.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "core/MailBrowser.h"
#include "app/MDIMain.h"
#include "app/QuickMenue.h"
#include "core/DB_Datei.h"
#include "RecordingDesktop.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "app/SGInfoFrm.h"
#include "app/modSGSolo.h"
#include "project/SGAllgProjDat01Frm.h"
#include "project/SGFirstFrm.h"
#include "project/SGPrjVWFrm.h"
#include "project/frmNeuesProjekt.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/MessageBoxLink.h"
#include "lang/YQ4AllgemCls.h"
#include "ui/AllgemLink.h"
#include "platform/base/Variant.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"

#include "documents/TXDokuVwFrm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Starts the program in a temporary folder, plays the user on the quick-menu panel with mouse
// events on its rows, and checks what is started, opened, shown or stored. The fixture replaces
// the clock and the desktop queries with functions that read its members, so a test flips a bool
// and the next rebuild or click sees it; start requests collect in aufrufe_. The panel takes its
// stored settings when it is built, so a test writes them before starten() or calls
// InitQuickMenü() afterwards. The last two tests do without the main window.
const std::string kProg = "Software\\ING. ZELM - Die Quillmarode GmbH\\Zelm Custra\\4.0";
const std::string kQM = kProg + "\\QMenü";

std::string regText(const std::string& key, const std::string& name) {
    return base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, key, name));
}
// Flags are stored as text, so the tests pass "-1" and "0" here and compare with the same strings
// through regText.
void regSet(const std::string& key, const std::string& name, const std::string& value) {
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, name, base::Variant(value));
}
// Whether f is still one of the loaded forms; an unloaded one is deleted
// once the click that closed it is handled, so it is not asked itself.
bool nochGeladen(const forms::Form* f) {
    const std::vector<forms::Form*> offen = forms::Forms();
    return std::find(offen.begin(), offen.end(), f) != offen.end();
}

// A window over the main window that keeps the panel contract.
class Kind : public forms::Form {
public:
    explicit Kind(std::string name) : Form(std::move(name)) {}

protected:
    // Loading makes the background, and the panel if it is not on top, step back. Unloading passes
    // false, so the main window brings them back after the last child window has gone and not
    // after the first.
    void Form_Load() override { app::MainWin().QMggfWeg(); }
    void Form_Unload(std::int16_t&) override { app::MainWin().QMggfHer(false); }
};

class PanelTest : public forms::FormsTest {
protected:
    void SetUp() override {
        std::string fehler;
        ASSERT_TRUE(umgebung_.einrichten(tmp_, fehler)) << fehler;
        // Each reading of the time is one later than the one before (1001, 1002 and so on), so
        // time passes for the program without real waiting.
        app::startUmgebung().Tageszeit = [this] { return zeit_ += 1.0; };
        // The functions below capture the fixture and read its members when they are called, not
        // when they are installed. A test can therefore change an answer between building the
        // panel and clicking on it.
        auto& u = app::quickMenüUmgebung();
        u.BrowserDa = [this] { return browser_; };
        u.MailDa = [this] { return mail_; };
        u.RegistriertesProgramm = [this](const std::string& ext) {
            // && binds tighter than || and both tighter than ?:, so this reads as ((rtf) or (csv))
            // ? name : nothing. Other extensions, or a kind whose switch is off, get no program.
            return (ext == ".rtf" && rtf_) || (ext == ".csv" && csv_) ? "office.desktop" : "";
        };
        u.Starten = [this](const std::string& program, const std::vector<std::string>& args) {
            std::vector<std::string> call{program};
            call.insert(call.end(), args.begin(), args.end());
            aufrufe_.push_back(call);
            return starterOk_;
        };
        u.ProgrammStarten = [this](const std::string& program, const std::vector<std::string>& args) {
            // The marker in front tells a program started directly from a document handed to the
            // opener: {"(Programm)", path} against {"xdg-open", path}.
            std::vector<std::string> call{"(Programm)", program};
            call.insert(call.end(), args.begin(), args.end());
            aufrufe_.push_back(call);
            return starterOk_;
        };
        // The current project and the browser path are globals that outlive a test. The project is
        // emptied here, and the browser path is kept aside and put back in TearDown.
        core::AktProjekt.clear();
        altBrowser_ = core::gBrowserPfad;
        core::gBrowserPfad.clear();  // no browser unless a test lays one out
    }
    void TearDown() override {
        core::gBrowserPfad = altBrowser_;
        umgebung_.zurückgeben();
        FormsTest::TearDown();
    }
    // The reference is good while the main window is loaded. Tests that leave the program through
    // the panel may afterwards pass its address to nochGeladen, but not use the window.
    app::MDIMain& starten() {
        app::Main();
        return app::MainWin();
    }
    // Left press and release on the middle of the entry's row.
    void klick(comctl::SmartList& liste, const std::string& key) {
        // The list itself says where the row lies, so the click follows the current layout. A row
        // without an area fails here with its key; the ASSERT leaves just this helper, and the
        // calling test goes on.
        gfx::Rect r = liste.EntryRect(liste.Entry(key));
        ASSERT_FALSE(r.isEmpty()) << key;
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        ui.mouseDown(liste, forms::vbLeftButton, x, y);
        ui.mouseUp(liste, forms::vbLeftButton, x, y);
    }
    // The list number p is 0 for editing, 1 for administration and 2 for the links, the order of
    // the groups in the panel.
    void klick(int16_t p, const std::string& key) { klick(app::MainWin().QMChildSUI(p), key); }
    // Looks at the loaded forms by name, so a form that is loaded but hidden counts as open too.
    bool offen(const std::string& name) {
        for (auto* f : forms::Forms())
            if (f->Name() == name) return true;
        return false;
    }
    app::MDIMain& mitAdresseHuber();

    // tmp_ is made from ordner_, and members are initialised in the order of their declaration, so
    // ordner_ has to stay in front of it.
    base::test::TempFolder ordner_{"korvane-panel"};
    fs::path tmp_{ordner_.path()};
    korvanetest::ProgrammUmgebung umgebung_;
    std::string altBrowser_;
    double zeit_ = 1000;
    bool browser_ = true, mail_ = true, rtf_ = true, csv_ = true, starterOk_ = true;
    // One entry for each start request, also for one that is answered with failure: the program or
    // the marker first, then the arguments.
    std::vector<std::vector<std::string>> aufrufe_;
};

TEST_F(PanelTest, PanelHoldsTheThreeGroupsWithTheirItemListsUnderThem) {
    auto& m = starten();
    auto& g = m.QMParentSUI;
    ASSERT_EQ(g.Count(), 3);
    const char* keys[] = {"TW4_BEA", "TW4_VW", "TW4_VERK"};
    const char* captions[] = {"Bearbeiten", "Verwaltung", "Verknüpfungen"};
    const int anzahl[] = {8, 3, 8};
    // Entry rectangles are in pixels while control positions are in twips; this factor turns the
    // lower edge of a group header into the Top expected of its list.
    const double tpp = forms::Screen().TwipsPerPixelY();
    for (int16_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(keys[p]);
        // List entries count from 1 and the control array from 0, so group p is entry p + 1.
        auto& e = g.Entry(p + 1);
        EXPECT_EQ(e.Key(), keys[p]);
        EXPECT_EQ(e.Caption(), captions[p]);
        EXPECT_EQ(e.Kind(), 1301);
        // The value of a group entry is the name of the list control that hangs under it, for
        // example "QMChildSUI(0)" for the editing group.
        EXPECT_EQ(base::CStr(e.Value()), "QMChildSUI(" + std::to_string(p) + ")");
        auto& l = m.QMChildSUI(p);
        ASSERT_EQ(l.Count(), anzahl[p]);
        EXPECT_EQ(l.Entry(1).Key(), std::string(keys[p]) + "_01");
        EXPECT_EQ(l.Entry(1).Kind(), 400);
        EXPECT_EQ(l.Entry(1).ToolTipText(), " ");
        EXPECT_EQ(l.BackStyle(), 0);
        // The list sits under its group's header.
        EXPECT_TRUE(l.Visible());
        EXPECT_DOUBLE_EQ(l.Top(), g.Top() + g.EntryRect(e).bottom * tpp);
    }
    EXPECT_EQ(m.QMChildSUI(0).Entry(5).PictureKey(), "QM_SG_ÄProt");
    EXPECT_EQ(m.QMChildSUI(2).Entry(2).Caption(), "Zelm E-Mail");
    // Panel width a seventh of the screen, the group font scaled.
    EXPECT_DOUBLE_EQ(m.QMPic.Width(), forms::Screen().Width() / 7);
    EXPECT_EQ(m.QMPic.font().Name, core::glScreenFont);
    EXPECT_DOUBLE_EQ(m.QMParentSUI.font().Size, m.QMPic.font().Size * core::FormScaleFactor);
    EXPECT_TRUE(m.QMPic.Visible());
    EXPECT_TRUE(m.Pic4Hintergrund.Visible());
}

TEST_F(PanelTest, TheEditingGroupFollowsTheProjectState) {
    auto& m = starten();
    EXPECT_FALSE(m.QMParentSUI.Entry("TW4_BEA").Enabled());
    EXPECT_FALSE(m.QMChildSUI(0).Enabled());
    fs::create_directories(tmp_ / "P");
    // A placeholder plan file: 6000 zero bytes are enough for OpenProjekt to accept the project.
    // Several tests below use the same trick when they need an open project but none of its
    // contents.
    std::ofstream(tmp_ / "P" / "Bau.PSG", std::ios::binary) << std::string(6000, '\0');
    // The project is named by its path without the extension.
    m.OpenProjekt((tmp_ / "P" / "Bau").string());
    EXPECT_TRUE(m.QMParentSUI.Entry("TW4_BEA").Enabled());
    EXPECT_TRUE(m.QMChildSUI(0).Enabled());
    m.InitQuickMenü();  // a rebuild with a project open keeps the group usable
    EXPECT_TRUE(m.QMParentSUI.Entry("TW4_BEA").Enabled());
    // This command closes the project. The rebuild that follows checks that InitQuickMenü asks for
    // the project state anew, in the closed case as in the open one above.
    m.menProjekt_Click(2);
    EXPECT_FALSE(m.QMParentSUI.Entry("TW4_BEA").Enabled());
    EXPECT_FALSE(m.QMChildSUI(0).Enabled());
    m.InitQuickMenü();
    EXPECT_FALSE(m.QMParentSUI.Entry("TW4_BEA").Enabled());
}

TEST_F(PanelTest, LinkItemsGoToTheBrowserAndTheMailProgram) {
    starten();
    apptest::RecordingDesktop desktop(tmp_.string());
    regSet(core::Common, "UsrName", "Maria Muster");
    core::glUsr = "MM";
    // A bystander window: panel items of the other groups close what is open, so its survival at
    // the end shows that the link items skip that step.
    Kind anderes("Anderes");
    forms::Load(anderes);

    klick(2, "TW4_VERK_01");
    EXPECT_EQ(desktop.browserStarts(), "1|https://www.quillmarode.at|\n");

    regSet(core::Common, "INETMail", "mailto:support@example.at");
    klick(2, "TW4_VERK_02");
    const std::vector<std::string> mail = desktop.mailArgumente();
    ASSERT_FALSE(mail.empty());
    // The prefix of the setting is not doubled, and the @ arrives percent-encoded as %40.
    EXPECT_EQ(mail.back(), "mailto:support%40example.at");
    // The text is the argument after "--body", so both the option and its successor must exist
    // before body[1] is read.
    const auto body = std::find(mail.begin(), mail.end(), "--body");
    ASSERT_NE(body, mail.end());
    ASSERT_NE(body + 1, mail.end());
    // rfind with position 0 can match at the very start alone, so a result of 0 means "begins
    // with". The comparison stops after the version label because the number and date behind it
    // change with the build.
    EXPECT_EQ(body[1].rfind("Ansprechperson: Maria Muster MM\r\nAnschrift: \r\nPLZ: \r\nOrt: \r\nTel: \r\nFax: \r\n"
                            "Version     : ",
                            0),
              0u)
        << body[1];
    // The mail helper's signature follows the version line.
    EXPECT_NE(body[1].find(")\r\n\r\n\r\nErstellt mit "), std::string::npos) << body[1];
    // Neither a subject nor an attachment may be handed to the mail program for this item.
    EXPECT_EQ(std::find(mail.begin(), mail.end(), "--subject"), mail.end());
    EXPECT_EQ(std::find(mail.begin(), mail.end(), "--attach"), mail.end());
    EXPECT_TRUE(aufrufe_.empty());  // nothing through the desktop's opener

    // Links and mail leave the other windows open.
    EXPECT_TRUE(anderes.isLoaded());
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(PanelTest, RegisteredProgramsGetAFreshEmptyDocumentOfTheirKind) {
    auto& m = starten();
    (void)m;
    // The second click finds Neu.rtf already there and moves on to "Neu 2.rtf", so an earlier
    // document is not overwritten. The csv file has a name series of its own and starts again
    // without a number.
    klick(2, "TW4_VERK_07");
    klick(2, "TW4_VERK_07");
    klick(2, "TW4_VERK_08");
    ASSERT_EQ(aufrufe_.size(), 3u);
    const std::string tmp = core::glTmpPf;
    EXPECT_EQ(aufrufe_[0], (std::vector<std::string>{"xdg-open", tmp + "Neu.rtf"}));
    EXPECT_EQ(aufrufe_[1], (std::vector<std::string>{"xdg-open", tmp + "Neu 2.rtf"}));
    EXPECT_EQ(aufrufe_[2], (std::vector<std::string>{"xdg-open", tmp + "Neu.csv"}));
    std::ifstream in(tmp + "Neu.rtf", std::ios::binary);
    std::string inhalt((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The new document is not a zero-length file: it begins with the RTF signature, so the program
    // it is handed to can recognise it.
    EXPECT_EQ(inhalt.rfind("{\\rtf1", 0), 0u);
    // Registration gone at click time: nothing is started.
    rtf_ = false;
    // The panel has not been rebuilt, so the item is still enabled; the click has to ask for the
    // registered program again and give up by itself.
    klick(2, "TW4_VERK_07");
    EXPECT_EQ(aufrufe_.size(), 3u);
}

TEST_F(PanelTest, SiblingProgramsAreDisabledWhenMissingAndReportedWhenGoneSince) {
    auto& m = starten();
    // The reference is used across InitQuickMenü calls: a rebuild refills the same list control
    // and does not replace it.
    auto& l = m.QMChildSUI(2);
    EXPECT_FALSE(l.Entry("TW4_VERK_05").Enabled());
    EXPECT_FALSE(l.Entry("TW4_VERK_06").Enabled());
    EXPECT_EQ(l.Entry("TW4_VERK_05").ToolTipText(), "Zelm Primeva ist nicht installiert");
    klick(l, "TW4_VERK_05");  // disabled: nothing
    EXPECT_TRUE(aufrufe_.empty());

    std::string primeva = core::glExePf + "YQ4_4.EXE";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // rebuild looks for it. Its content does not matter for enabling the item.
    std::ofstream(primeva) << "x";
    m.InitQuickMenü();
    ASSERT_TRUE(l.Entry("TW4_VERK_05").Enabled());
    EXPECT_FALSE(l.Entry("TW4_VERK_06").Enabled());
    klick(l, "TW4_VERK_05");
    ASSERT_EQ(aufrufe_.size(), 1u);
    // Started as a program of its own, not handed to the desktop's opener.
    EXPECT_EQ(aufrufe_[0], (std::vector<std::string>{"(Programm)", primeva}));
    // The start is still recorded when it fails, so the list grows to two entries. The pop_back
    // below brings it back to one, which lets the last check show that nothing was added.
    starterOk_ = false;
    ui.answerMsgBox(forms::vbOK, "konnte nicht gestartet werden");
    klick(l, "TW4_VERK_05");
    ASSERT_EQ(aufrufe_.size(), 2u);
    EXPECT_EQ(ui.messageBoxes().back().text, "Das Programm Zelm Primeva (" + primeva + ") konnte nicht gestartet werden.");
    starterOk_ = true;
    aufrufe_.pop_back();

    // Removed without a rebuild: the item stays enabled, so the click itself must notice that the
    // program has gone, report it and start nothing.
    fs::remove(primeva);
    ui.answerMsgBox(forms::vbOK, "ist nicht installiert");
    klick(l, "TW4_VERK_05");
    EXPECT_EQ(aufrufe_.size(), 1u);
    EXPECT_EQ(ui.messageBoxes().back().text, "Das Programm Zelm Primeva (" + primeva + ") ist nicht installiert.");
}

TEST_F(PanelTest, RefusedAddressesAndFailedOpenersAreReported) {
    auto& m = starten();
    (void)m;
    apptest::RecordingDesktop desktop(tmp_.string());
    // An address that is not a web address is refused with a message and never reaches the
    // browser. The setting is read at click time, so no rebuild is needed after changing it.
    regSet(core::Common, "INETLink", "file:///etc/passwd");
    ui.answerMsgBox(forms::vbOK, "kann nicht geöffnet werden");
    klick(2, "TW4_VERK_01");
    EXPECT_EQ(desktop.browserStarts(false), "1|ENDE|\n");
    // An address that carries further mail fields, here a second recipient, is refused as a whole
    // and not shortened to the part before the question mark.
    regSet(core::Common, "INETMail", "mailto:a@b.at?cc=x@y.at");
    ui.answerMsgBox(forms::vbOK, "kann nicht verwendet werden");
    klick(2, "TW4_VERK_02");
    EXPECT_TRUE(desktop.mailArgumente().empty());

    regSet(core::Common, "INETLink", "https://www.example.at");
    // The address is fine this time but the browser path points to a file that does not exist, so
    // the start itself fails. The message then names the address and has the exclamation icon
    // (style 48).
    core::gBrowserPfad = desktop.bin() + "/fehlt";
    ui.answerMsgBox(forms::vbOK, "Die Adresse \"https://www.example.at\" konnte nicht geöffnet werden.");
    klick(2, "TW4_VERK_01");
    EXPECT_EQ(ui.messageBoxes().back().style, 48);
    // Counting from here separates the two remaining cases: a missing browser adds no box, a
    // missing mail program adds exactly two.
    const std::size_t boxen = ui.messageBoxes().size();
    core::gBrowserPfad.clear();  // no browser found: nothing starts, nothing is said
    klick(2, "TW4_VERK_01");
    EXPECT_EQ(ui.messageBoxes().size(), boxen);

    // No mail program: the mail helper says so.
    desktop.mailProgramm(false);
    regSet(core::Common, "INETMail", "mailto:a@b.at");
    // Two boxes come one after the other, the helper's own and then the general one, and their
    // answers are queued in that order.
    ui.answerMsgBox(forms::vbOK, "Die Mailsystem-DLL ist ungültig.");
    ui.answerMsgBox(forms::vbOK, "Es ist kein E-Mail-Programm verfügbar!");
    klick(2, "TW4_VERK_02");
    EXPECT_EQ(ui.messageBoxes().size(), boxen + 2);
    EXPECT_TRUE(aufrufe_.empty());
}

TEST_F(PanelTest, LinkAvailabilityDisablesTheItemsAtBuildTime) {
    struct Fall {
        const char* name;
        bool browser, mail, rtf, csv;
        // The order matters: the keys are collected in the order of the loop below and the two
        // vectors are compared element by element.
        std::vector<std::string> aus;  // disabled among items 1-4, 7, 8
    };
    const Fall faelle[] = {
        {"everything there", true, true, true, true, {}},
        {"no browser", false, true, true, true, {"TW4_VERK_01", "TW4_VERK_03"}},
        {"no mail", true, false, true, true, {"TW4_VERK_02", "TW4_VERK_04"}},
        {"no rtf program", true, true, false, true, {"TW4_VERK_07"}},
        {"no csv program", true, true, true, false, {"TW4_VERK_08"}},
        {"nothing", false, false, false, false,
         {"TW4_VERK_01", "TW4_VERK_02", "TW4_VERK_03", "TW4_VERK_04", "TW4_VERK_07", "TW4_VERK_08"}},
    };
    auto& m = starten();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case sets all four switches, so nothing carries over from the case before. The
        // browser decides items 1 and 3, the mail program 2 and 4, and the registered programs 7
        // and 8.
        browser_ = f.browser;
        mail_ = f.mail;
        rtf_ = f.rtf;
        csv_ = f.csv;
        m.InitQuickMenü();
        std::vector<std::string> aus;
        // Items 5 and 6 are left out because they depend on program files in the program folder
        // and not on these switches.
        for (const char* key : {"TW4_VERK_01", "TW4_VERK_02", "TW4_VERK_03", "TW4_VERK_04", "TW4_VERK_07", "TW4_VERK_08"}) {
            auto& e = m.QMChildSUI(2).Entry(key);
            if (!e.Enabled()) aus.push_back(key);
            EXPECT_TRUE(e.Visible());  // disabled, never hidden
        }
        EXPECT_EQ(aus, f.aus);
    }
}

TEST_F(PanelTest, InternetListsOpenModelessAndOtherItemsCloseOpenWindowsFirst) {
    auto& m = starten();
    klick(2, "TW4_VERK_03");
    ASSERT_NE(app::OffenesINetAdrFrm(), nullptr);
    // Both link lists use the same window class; Aktion tells them apart, 1 for the web addresses
    // and 2 for the mail addresses.
    EXPECT_EQ(app::OffenesINetAdrFrm()->Aktion(), 1);
    EXPECT_TRUE(app::OffenesINetAdrFrm()->MDIChild());
    // The web link leaves it open; the mail list replaces it.
    klick(2, "TW4_VERK_01");
    ASSERT_NE(app::OffenesINetAdrFrm(), nullptr);
    klick(2, "TW4_VERK_04");
    ASSERT_NE(app::OffenesINetAdrFrm(), nullptr);
    EXPECT_EQ(app::OffenesINetAdrFrm()->Aktion(), 2);
    // Exit from the administration group: every window closes, then the
    // main window, without the exit question.
    klick(1, "TW4_VW_03");
    EXPECT_EQ(app::OffenesINetAdrFrm(), nullptr);
    // The main window may be gone by now, so just its address is compared.
    EXPECT_FALSE(nochGeladen(&m));
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(PanelTest, EditingAndAdministrationItemsOpenTheirWindowsAfterClosingTheOpenOnes) {
    auto& m = starten();
    // The handler has to be in place before the command runs: the dialog is modal, so
    // menProjekt_Click returns after the handler has typed the name and pressed the button.
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [&](project::frmNeuesProjekt& f) {
        ui.type(f.E1, "Neubau");
        ui.click(f.Cmd(0));
    });
    m.menProjekt_Click(0);
    // A new project becomes the current one at once, and that enables the editing group for the
    // clicks that follow.
    ASSERT_EQ(core::AktProjekt, core::glPrjPf + "Neubau");
    ASSERT_TRUE(m.QMChildSUI(0).Enabled());
    klick(0, "TW4_BEA_01");
    EXPECT_TRUE(offen("SGAllgProjDat01Frm"));
    klick(0, "TW4_BEA_05");
    // The second item of the group first closes the window that the first one opened, so the two
    // are not open side by side.
    EXPECT_FALSE(offen("SGAllgProjDat01Frm"));
    EXPECT_TRUE(offen("SGAendProtFrm"));
    // Project management closes the project before its window shows.
    klick(1, "TW4_VW_01");
    EXPECT_FALSE(offen("SGAendProtFrm"));
    EXPECT_TRUE(offen("SGPrjVWFrm"));
    EXPECT_EQ(core::AktProjekt, "");
    EXPECT_FALSE(m.QMChildSUI(0).Enabled());
    EXPECT_TRUE(aufrufe_.empty());
}

// The windows an item closes are named in the status bar (they were saved as
// they closed); hidden windows and the links' items say nothing.
TEST_F(PanelTest, AnItemThatClosesOpenWindowsSaysWhichInTheStatusBar) {
    auto& m = starten();
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [&](project::frmNeuesProjekt& f) {
        ui.type(f.E1, "Neubau");
        ui.click(f.Cmd(0));
    });
    m.menProjekt_Click(0);
    // The names serve to find the windows again, the captions are what the status bar would show;
    // keeping them different shows which of the two the message uses.
    Kind plan("PlanKind"), versteckt("VerstecktKind");
    plan.setCaption("SiGe-Plan erfassen");
    versteckt.setCaption("Versteckt");
    plan.Show();
    // Loaded but not shown. It is closed like the visible window, yet its caption must not turn up
    // in the message.
    forms::Load(versteckt);
    // Empties the comment panel, so that the text checked afterwards can come from the click
    // alone. The same call before the web link makes an empty panel there a real result.
    m.StatusBar_Handler(7, 0, 0, "");
    klick(0, "TW4_BEA_05");
    EXPECT_TRUE(offen("SGAendProtFrm"));
    EXPECT_FALSE(offen("PlanKind"));
    EXPECT_FALSE(offen("VerstecktKind"));
    EXPECT_EQ(m.StatusBarUI.Panel("KOMMENT").Text, "Gespeichert und geschlossen: SiGe-Plan erfassen");
    m.StatusBar_Handler(7, 0, 0, "");
    klick(2, "TW4_VERK_01");  // the web link leaves the change log open
    EXPECT_TRUE(offen("SGAendProtFrm"));
    EXPECT_EQ(m.StatusBarUI.Panel("KOMMENT").Text, "");
}

TEST_F(PanelTest, AHiddenItemKeepsThePositionsOfTheOthers) {
    // Written before the program starts because the panel reads the flags while it is being built.
    regSet(kQM, "TW4_VW_01", "0");
    regSet(kQM, "TW4_VERK_01", "Nein");  // the language's no-text hides too
    auto& m = starten();
    EXPECT_FALSE(m.QMChildSUI(1).Entry("TW4_VW_01").Visible());
    EXPECT_FALSE(m.QMChildSUI(2).Entry("TW4_VERK_01").Visible());
    EXPECT_TRUE(m.QMChildSUI(2).Entry("TW4_VERK_02").Visible());
    apptest::RecordingDesktop desktop(tmp_.string());
    // If a click were matched by its position among the visible rows, the second item would now
    // run the command of the hidden first one.
    klick(2, "TW4_VERK_02");  // still the mail, not the web link
    const std::vector<std::string> mail = desktop.mailArgumente();
    ASSERT_FALSE(mail.empty());
    EXPECT_EQ(mail.back(), "mailto:office%40quillmarode.at");
    klick(1, "TW4_VW_03");  // still the exit
    EXPECT_FALSE(nochGeladen(&m));
}

TEST_F(PanelTest, PanelAndBackgroundGiveWayToChildWindowsUnlessOnTop) {
    struct Fall {
        const char* show;
        const char* onTop;
        // Expected while at least one child window is loaded. With QMShow "0" the panel stays away
        // in both phases whatever QMOnTop says; QMOnTop makes a difference just for a panel that
        // is shown.
        bool panelMitKind;   // while a child window is loaded
        bool panelDanach;    // after the last one closed
    };
    const Fall faelle[] = {
        {"-1", "-1", true, true},
        {"-1", "0", false, true},
        {"0", "-1", false, false},
        {"0", "0", false, false},
    };
    auto& m = starten();
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string("QMShow ") + f.show + ", QMOnTop " + f.onTop);
        regSet(kQM, "QMShow", f.show);
        regSet(kQM, "QMOnTop", f.onTop);
        // The rebuild takes the two flags from the registry, and QMggfHer(false) then applies
        // them. No child window is loaded at this point, so each case starts from its resting
        // state.
        m.InitQuickMenü();
        m.QMggfHer(false);
        Kind eins("Eins"), zwei("Zwei");
        forms::Load(eins);
        EXPECT_FALSE(m.Pic4Hintergrund.Visible());
        EXPECT_EQ(m.QMPic.Visible(), f.panelMitKind);
        forms::Load(zwei);
        // For the case "-1"/"0" the panel goes when Eins loads, stays away here because Zwei is
        // still loaded, and returns when Zwei is unloaded.
        forms::Unload(eins);  // another child stays: nothing comes back
        EXPECT_FALSE(m.Pic4Hintergrund.Visible());
        EXPECT_EQ(m.QMPic.Visible(), f.panelMitKind);
        forms::Unload(zwei);
        EXPECT_TRUE(m.Pic4Hintergrund.Visible());
        EXPECT_EQ(m.QMPic.Visible(), f.panelDanach);
        // The background fills what the panel leaves.
        double w = m.QMPic.Visible() ? std::round(m.QMPic.Width()) : 0;
        EXPECT_DOUBLE_EQ(m.Pic4Hintergrund.Left(), w);
    }
    // Only a flag of exactly -1 lets the panel give way.
    m.QMShow = 1;
    m.QMOnTop = 0;
    m.QMPic.setVisible(true);
    {
        Kind drei("Drei");
        forms::Load(drei);
        EXPECT_TRUE(m.QMPic.Visible());
        EXPECT_FALSE(m.Pic4Hintergrund.Visible());
        forms::Unload(drei);
    }
    // The caller that skips the count brings the panel back at once.
    regSet(kQM, "QMShow", "-1");
    regSet(kQM, "QMOnTop", "0");
    m.InitQuickMenü();
    Kind eins("Eins"), zwei("Zwei");
    forms::Load(eins);
    forms::Load(zwei);
    // Both child windows are still loaded, so with false this call would change nothing.
    m.QMggfHer(true);
    EXPECT_TRUE(m.QMPic.Visible());
    EXPECT_TRUE(m.Pic4Hintergrund.Visible());
}

// The panel and the status bar are docked: a maximised child window fills
// what they leave, beside the panel when it stays on top, over the whole
// width when it gives way.
TEST_F(PanelTest, AMaximisedChildWindowLeavesRoomForThePanelOnTop) {
    auto& m = starten();
    // The inner width is the outer width less the frame on both sides; panel and child window have
    // to share it without a gap.
    const double client = m.Width() - 2 * m.frameWidth();
    for (const char* onTop : {"-1", "0"}) {
        SCOPED_TRACE(std::string("QMOnTop ") + onTop);
        regSet(kQM, "QMShow", "-1");
        regSet(kQM, "QMOnTop", onTop);
        m.InitQuickMenü();
        m.QMggfHer(false);
        ASSERT_TRUE(m.QMPic.Visible());
        Kind kind("Kind");
        kind.setMDIChild(true);
        kind.setWindowState(forms::vbMaximized);
        kind.Show();
        // Measured after the child window is shown, because that is when a panel that is not on
        // top disappears; it then takes no width at all.
        const double panel = m.QMPic.Visible() ? m.QMPic.Width() : 0;
        EXPECT_EQ(m.QMPic.Visible(), std::string(onTop) == "-1");
        EXPECT_DOUBLE_EQ(m.ScaleWidth(), client - panel);
        EXPECT_DOUBLE_EQ(kind.ScaleWidth(), m.ScaleWidth());
        // Above the status bar, which spans the whole width under the panel.
        EXPECT_DOUBLE_EQ(kind.ScaleHeight(), m.StatusBarUI.Top());
        EXPECT_DOUBLE_EQ(m.StatusBarUI.Left(), 0);
        EXPECT_DOUBLE_EQ(m.StatusBarUI.Width(), client);
        if (m.QMPic.Visible()) {
            EXPECT_DOUBLE_EQ(m.QMPic.Top() + m.QMPic.Height(), m.StatusBarUI.Top());
        }
        forms::Unload(kind);
        // Unloading the last child window restores the panel, also in the round in which it had
        // stayed visible all along.
        EXPECT_TRUE(m.QMPic.Visible());
    }
}

TEST_F(PanelTest, TheSharedFormsReachTheMainWindowsGeneralRoutinesWhileItIsLoaded) {
    auto& m = starten();
    // One instance: the one the main window gave help folder, name and temp folder.
    lang::YQ4AllgemCls& allgem = ui::Allgem();
    EXPECT_EQ(allgem.HelpPfad(), core::glExePf);
    EXPECT_EQ(allgem.HelpName(), "TW4_4-Help");
    EXPECT_EQ(allgem.TempPfad(), core::glTmpPf);
    // The print server's windows open the same help.
    EXPECT_EQ(prevora::PrevoraAllgem().HelpPfad(), core::glExePf);
    EXPECT_EQ(prevora::PrevoraAllgem().HelpName(), "TW4_4-Help");
    forms::Unload(m);
    EXPECT_NE(&ui::Allgem(), &allgem);  // back to the default instance
    EXPECT_EQ(ui::Allgem().HelpName(), "");
}

TEST_F(PanelTest, AboutBoxAndProjectWindowsLetThePanelGiveWayAndBringItBack) {
    regSet(kQM, "QMShow", "-1");
    regSet(kQM, "QMOnTop", "0");
    auto& m = starten();
    ASSERT_TRUE(m.QMPic.Visible());
    ASSERT_TRUE(m.Pic4Hintergrund.Visible());
    // The about box, modal over the main window.
    bool gezeigt = false;
    ui.onShow<app::SGInfoFrm>("SGInfoFrm", [&](app::SGInfoFrm& f) {
        gezeigt = true;
        EXPECT_FALSE(m.QMPic.Visible());
        EXPECT_FALSE(m.Pic4Hintergrund.Visible());
        ui.click(f.Command1(0));
    });
    // Returns after the box has closed, because it is modal, so the next lines already see the
    // state after the panel's return.
    m.menHilfe_Click(1);
    EXPECT_TRUE(gezeigt);
    EXPECT_TRUE(m.QMPic.Visible());
    EXPECT_TRUE(m.Pic4Hintergrund.Visible());
    // A project window of the editing group, opened from the panel.
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [&](project::frmNeuesProjekt& f) {
        EXPECT_FALSE(m.QMPic.Visible());
        ui.type(f.E1, "Neubau");
        ui.click(f.Cmd(0));
    });
    m.menProjekt_Click(0);
    ASSERT_EQ(core::AktProjekt, core::glPrjPf + "Neubau");
    EXPECT_TRUE(m.QMPic.Visible());
    klick(0, "TW4_BEA_01");
    // The form is searched by name among the loaded ones. The result is null if it is missing or
    // is of another type, and the ASSERT below stops the test in both cases.
    auto* daten = dynamic_cast<project::SGAllgProjDat01Frm*>(
        [&]() -> forms::Form* {
            for (auto* f : forms::Forms())
                if (f->Name() == "SGAllgProjDat01Frm") return f;
            return nullptr;
        }());
    ASSERT_NE(daten, nullptr);
    EXPECT_FALSE(m.QMPic.Visible());
    EXPECT_FALSE(m.Pic4Hintergrund.Visible());
    // This button closes the project window, whose unloading brings panel and background back.
    ui.click(daten->Cmd(1));
    EXPECT_TRUE(m.QMPic.Visible());
    EXPECT_TRUE(m.Pic4Hintergrund.Visible());
}

TEST_F(PanelTest, SettingsSurviveAModelRestartAndTheWindowsCopiesStayLocal) {
    regSet(kQM, "QMShow", "0");
    regSet(kQM, "QMOnTop", "0");
    regSet(kQM, "QMLProj", "0");
    auto& m = starten();
    EXPECT_EQ(m.QMShow, 0);
    EXPECT_EQ(m.QMOnTop, 0);
    EXPECT_EQ(m.QMLProj, 0);
    EXPECT_FALSE(m.QMPic.Visible());
    // The status bar's toggle changes the window's copy only.
    m.QMShow = static_cast<int16_t>(~m.QMShow);
    // Changing the flag alone shows nothing; this call applies it to the panel.
    m.QMggfHer(false);
    EXPECT_TRUE(m.QMPic.Visible());
    EXPECT_EQ(regText(kQM, "QMShow"), "0");
    m.InitQuickMenü();  // the rebuild takes the stored flags again
    EXPECT_EQ(m.QMShow, 0);
    forms::Unload(m);
    {
        // A model reads its options when it is made and writes them back when it ends. The braces
        // therefore matter: the registry checks after them need the model to be gone.
        app::QuickMenüCls qm;
        EXPECT_EQ(qm.QMShow, 0);
        EXPECT_EQ(qm.QMOnTop, 0);
        EXPECT_EQ(qm.QMLProj, 0);
        EXPECT_EQ(qm.QMHGGrafik, "");
        qm.QMShow = -1;
        qm.QMHGGrafik = (tmp_ / "bild.png").string();
        qm.CreateArrays();
        // Item choices are written at once by this call, unlike the option fields above, which
        // wait for the end of the model. CreateArrays has to come before it.
        qm.PutRegValues("TW4_BEA_03", core::glQMNeinText);
    }
    EXPECT_EQ(regText(kQM, "QMShow"), "-1");
    EXPECT_EQ(regText(kQM, "TW4_BEA_03"), "0");
    {
        app::QuickMenüCls qm;
        EXPECT_EQ(qm.QMShow, -1);
        EXPECT_EQ(qm.QMHGGrafik, (tmp_ / "bild.png").string());
        qm.CreateArrays();
        std::string key, caption, id;
        bool shown = true;
        qm.GetQMChildArray(3, "TW4_BEA", key, caption, id, shown);
        EXPECT_FALSE(shown);
        qm.QMHGGrafik.clear();
    }
    // An empty picture path removes the value.
    auto werte = core::Reg_GetValue(core::HKEY_CURRENT_USER, kQM, "QMHGGrafik", base::Variant(std::string("fehlt")));
    EXPECT_EQ(base::CStr(werte), "fehlt");
}

TEST_F(PanelTest, PutRegValuesStoresTheChoiceAsAFlag) {
    starten();
    ASSERT_EQ(core::glQMJaText, "Ja");
    struct Fall {
        const char* wert;
        const char* gespeichert;
    };
    // Two texts give "-1": the exact yes-text and "-1" itself. Other case, the number 1 and an
    // empty text all end as "0".
    const Fall faelle[] = {{"Ja", "-1"}, {"ja", "0"}, {"JA", "0"}, {"Nein", "0"}, {"-1", "-1"}, {"1", "0"}, {"", "0"}};
    app::QuickMenüCls qm;
    qm.CreateArrays();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert);
        qm.PutRegValues("TW4_VERK_02", f.wert);
        EXPECT_EQ(regText(kQM, "TW4_VERK_02"), f.gespeichert);
    }
    // Rows outside the tables raise 9; an unknown group writes nothing.
    std::string key = "k", caption = "c", id = "i";
    bool shown = false;
    // There are three groups, and the administration group has three items, so 4 is the first
    // number out of range in both calls. Error 9 is "subscript out of range".
    EXPECT_EQ(base::test::errorNumberOf([&] { qm.GetQMParentArray(4, key, caption); }), 9);
    EXPECT_EQ(base::test::errorNumberOf([&] { qm.GetQMChildArray(4, "TW4_VW", key, caption, id, shown); }), 9);
    // This is the key of an item and not of a group. It is treated as an unknown group: no error,
    // no output, and a count of 0.
    qm.GetQMChildArray(1, "TW4_VW_01", key, caption, id, shown);
    EXPECT_EQ(key + caption + id, "kci");
    EXPECT_EQ(qm.GetQMChildCounter("TW4_VW_01"), 0);
}

TEST_F(PanelTest, BackgroundPictureFromTheSetting) {
    std::string png = (tmp_ / "hg.png").string();
    gfx::Image(40, 20, gfx::rgb(0, 0, 255)).save(png);
    regSet(kQM, "QMHGGrafik", png);
    auto& m = starten();
    EXPECT_EQ(m.HGPic.Picture(), png);
    // The picture is shown at its own size, 40 pixels converted to twips, and is not stretched to
    // the background.
    EXPECT_DOUBLE_EQ(m.HGPic.Width(), 40 * forms::Screen().TwipsPerPixelX());
    // Centred in the background.
    EXPECT_DOUBLE_EQ(m.HGPic.Left(), (m.Pic4Hintergrund.Width() - m.HGPic.Width()) / 2);
    // An unreadable picture leaves the old one; an empty file clears it.
    std::string kaputt = (tmp_ / "kaputt.png").string();
    std::ofstream(kaputt) << "kein Bild";
    regSet(kQM, "QMHGGrafik", kaputt);
    // An unreadable file that has content counts as an error, so the picture shown before stays,
    // whereas the zero-length file below is taken as "no picture".
    m.InitQuickMenü();
    EXPECT_EQ(m.HGPic.Picture(), png);
    std::string leer = (tmp_ / "leer.png").string();
    // The braces are needed: with round brackets the statement would declare a new stream named
    // leer and create no file.
    std::ofstream{leer};
    regSet(kQM, "QMHGGrafik", leer);
    m.InitQuickMenü();
    EXPECT_EQ(m.HGPic.Picture(), "");
}

TEST_F(PanelTest, PrintFileViewerOpensASavedPrintDocument) {
    auto& m = starten();
    // A saved print document in the program's folder of print documents.
    ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
    const std::string zdd = core::glDruDokPf + "Liste.ZDD";
    {
        // Builds the document without showing it and saves it. Killing the document in the shared
        // preview control at the end makes sure that the page found later was read from the file.
        auto p = prevora::PrevoraCls::create();
        prevora::PREVORA_PREVIEWMODE mode = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(p->StartDoc(mode, 1, "Liste", "H"));
        p->text(0, "Gespeicherte Liste");
        p->EndDoc();
        p->SaveDocument(zdd, prevora::DOCTYPE_ZDD);
        p->Quit();
        prevora::PreviewCtl().killDoc();
    }
    // The answer to the file dialog is queued first, because the menu click opens the dialog and
    // does not return before it is answered.
    ui.answerFile(forms::DialogKind::Open, zdd);
    ui.click(m.menExtras(7));
    ASSERT_EQ(prevora::PreviewCtl().pageCount(), 1);
    EXPECT_EQ(prevora::PreviewCtl().pages()[0].runs.at(0).text, "Gespeicherte Liste");
    EXPECT_TRUE(offen("PrevoraFrm"));
    // The preview control is shared by the whole test program, so the viewer is ended and the
    // document dropped before the next test.
    if (auto cur = prevora::CurrentPrevora()) cur->Quit();
    prevora::PreviewCtl().killDoc();
}

TEST_F(PanelTest, CommandsWithoutTheirWindowsAreDisabled) {
    auto& m = starten();
    fs::create_directories(tmp_ / "P");
    std::ofstream(tmp_ / "P" / "Bau.PSG", std::ios::binary) << std::string(6000, '\0');
    m.OpenProjekt((tmp_ / "P" / "Bau").string());
    struct Fall {
        // A reference to the control array of the window, so the table must not outlive the main
        // window.
        forms::ControlArray<forms::Menu>& menu;
        int16_t index;
        bool an;
    };
    const Fall faelle[] = {
        {m.menProjekt, 0, true},     {m.menProjekt, 1, true},      {m.menProjekt, 2, true},
        {m.menProjekt, 14, true},    {m.menBearbeiten, 0, true},   {m.menBearbeiten, 2, true},
        {m.menBearbeiten, 3, true},  {m.menBearbeiten, 5, true},  {m.menBearbeiten, 7, true},
        {m.menBearbeiten, 9, true},  {m.menExtras, 0, true},       {m.menExtras, 1, true},
        // Novalink: the set-up installs the client into the program folder.
        {m.menExtras, 3, true},      {m.menExtras, 7, true},       {m.menExtras, 9, true},
        {m.menHilfe, 1, true},
    };
    for (const auto& f : faelle) {
        // The caption names the failing command, which the bare index in the table would not.
        SCOPED_TRACE(f.menu(f.index).Caption());
        EXPECT_EQ(f.menu(f.index).Enabled(), f.an);
    }
    EXPECT_TRUE(m.QMChildSUI(1).Entry("TW4_VW_02").Enabled());
    EXPECT_FALSE(m.QMChildSUI(2).Entry("TW4_VERK_05").Enabled());  // its program is not installed
    for (const char* key : {"TW4_BEA_01", "TW4_BEA_02", "TW4_BEA_03", "TW4_BEA_04", "TW4_BEA_05", "TW4_BEA_06",
                            "TW4_BEA_07", "TW4_BEA_08"})
        EXPECT_TRUE(m.QMChildSUI(0).Entry(key).Enabled());
    // A click on a disabled item neither closes windows nor runs anything.
    Kind anderes("Anderes");
    forms::Load(anderes);
    // The disabled row still has an area, so the press really reaches the list; the bystander
    // window shows that the click stopped before the step that closes the others.
    klick(2, "TW4_VERK_05");
    EXPECT_TRUE(anderes.isLoaded());
}

TEST_F(PanelTest, TheMenuItemAndTheQuickMenuItemShowTheDocumentManagerNotModal) {
    // Comes before the start, in the order in which the program itself sets up its parts.
    app::ProgrammEinrichten();
    auto& m = starten();
    fs::create_directories(tmp_ / "P" / "Bau.sgdocs" / "Fotos");
    std::ofstream(tmp_ / "P" / "Bau.PSG", std::ios::binary) << std::string(6000, '\0');
    m.OpenProjekt((tmp_ / "P" / "Bau").string());
    // Without a master-data folder the old-texts migration before the
    // window has nothing to do (the placeholder plan file holds no records).
    core::glStmPf = (tmp_ / "fehlt").string() + "/";
    // Two ways to the same window. The loop unloads it at the end of each round, so the second way
    // cannot pass on a window left by the first.
    const std::function<void()> wege[] = {[&] { ui.click(m.menBearbeiten(5)); }, [&] { klick(0, "TW4_BEA_04"); }};
    for (std::size_t i = 0; i < std::size(wege); ++i) {
        SCOPED_TRACE(i);
        wege[i]();
        // The click came back while the window stays open: not modal.
        ASSERT_TRUE(offen("TXDokuVwFrm"));
        auto* d = m.Dokumentverwaltung();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Aktion(), 1);
        // The window works on the documents folder beside the plan file, which has the name of the
        // project and the ending ".sgdocs".
        EXPECT_EQ(d->m_RootPath(), (tmp_ / "P" / "Bau.sgdocs").string());
        EXPECT_EQ(d->SmartTree.Nodes().Count(), 2);
        forms::Unload(*d);
        EXPECT_FALSE(offen("TXDokuVwFrm"));
    }
}

TEST_F(PanelTest, TheExtrasItemAndBothQuickMenuItemsOpenTheAddressWindow) {
    auto& m = starten();
    fs::create_directories(tmp_ / "P");
    std::ofstream(tmp_ / "P" / "Bau.PSG", std::ios::binary) << std::string(6000, '\0');
    m.OpenProjekt((tmp_ / "P" / "Bau").string());  // the editing group needs a project
    fs::create_directories(tmp_ / "ADR");
    core::glAdrPf = (tmp_ / "ADR").string() + "/";
    {
        // The address file is filled and closed again in this block before the window opens the
        // same file.
        address::ADRV3Cls a;
        ASSERT_TRUE(a.OpenADR(100));
        std::string match = "HUBER";
        ASSERT_GT(a.NewADR(match), 0);
        a.CloseADR();
    }
    // The three ways are the extras menu, the editing group and the administration group. The
    // match code in the window shows that it has really opened the address file prepared above.
    const std::function<void()> wege[] = {[&] { ui.click(m.menExtras(0)); }, [&] { klick(0, "TW4_BEA_07"); },
                                          [&] { klick(1, "TW4_VW_02"); }};
    for (std::size_t i = 0; i < std::size(wege); ++i) {
        SCOPED_TRACE(i);
        wege[i]();
        ASSERT_TRUE(offen("ADRBearbeitenFrm"));
        EXPECT_EQ(address::AdressFenster().LMatch.Caption(), "HUBER");
        forms::Unload(address::AdressFenster());
        EXPECT_FALSE(offen("ADRBearbeitenFrm"));
    }
}

// The started program with a project and the address file holding HUBER
// in Wien.
app::MDIMain& PanelTest::mitAdresseHuber() {
    app::ProgrammEinrichten();  // what Korvane's main installs, the controller among it
    auto& m = starten();
    fs::create_directories(tmp_ / "P");
    std::ofstream(tmp_ / "P" / "Bau.PSG", std::ios::binary) << std::string(6000, '\0');
    m.OpenProjekt((tmp_ / "P" / "Bau").string());
    fs::create_directories(tmp_ / "ADR");
    core::glAdrPf = (tmp_ / "ADR").string() + "/";
    address::ADRV3Cls a;
    // EXPECT is used here because ASSERT returns without a value and so cannot stand in a function
    // that returns a reference. The tests check HasFailure() after the call instead.
    EXPECT_TRUE(a.OpenADR(100));
    std::string match = "HUBER";
    std::int32_t nr = a.NewADR(match);
    EXPECT_GT(nr, 0);
    a.GetIndexADR();
    // The record is read before the town is set, so that PutADR writes back the whole record with
    // this one field changed.
    a.GetADR(nr);
    a.setOrt("Wien");
    a.PutADR();
    a.CloseADR();
    return m;
}

TEST_F(PanelTest, TheAddressWindowsOfficeImportRunsTheExchangeControllerOnItsStore) {
    auto& m = mitAdresseHuber();
    ASSERT_FALSE(HasFailure());
    const std::string res5115 = lang::Sprache().ResS(5115);
    const std::string quelle = (tmp_ / "in.txt").string();
    // Tab-separated lines in the ANSI code page. The first line holds the field names, which is
    // what lets the fields be paired by name; the town Linz differs from the stored Wien, so an
    // update can be seen.
    std::ofstream(quelle, std::ios::binary) << base::toAnsi(res5115 + "\tOrt\r\nHUBER\tLinz\r\n");
    ui.click(m.menExtras(0));
    ASSERT_TRUE(offen("ADRBearbeitenFrm"));
    address::ADRBearbeitenFrm& f = address::AdressFenster();
    ASSERT_TRUE(f.menExportImport(0).Enabled());
    // Data exchange > Office interface > address import: the file, the
    // pairing by name, "update existing addresses", the completion box.
    ui.answerFile(forms::DialogKind::Open, quelle);
    bool feldfenster = false;
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& w) {
        feldfenster = true;
        ui.click(w.Cmd1(7));
        // Registered between the two clicks: the question about existing addresses and the
        // completion box both belong to the run that the last click starts, and that click returns
        // when the run is over.
        ui.onShow<exim::ExImContr2Frm>("ExImContr2Frm", [&](exim::ExImContr2Frm& d) {
            ASSERT_EQ(d.List1.ListCount(), 1);
            d.List1.setSelected(0, true);
            ui.click(d.Command1(0));
        });
        ui.answerMsgBox(forms::vbOK, lang::Sprache().ResS(6150));
        ui.click(w.Cmd1(0));
    });
    ui.click(f.menExportImport(0));
    EXPECT_TRUE(feldfenster);
    EXPECT_EQ(f.LMatch.Caption(), "HUBER");
    forms::Unload(f);
    // Read through a fresh object after the window is unloaded, so the check sees what is in the
    // file and not what the window had in memory.
    address::ADRV3Cls a;
    ASSERT_TRUE(a.OpenADR(102));
    std::string match = "HUBER";
    std::int32_t nr = a.AdrSatzNrvonMatch(match);
    ASSERT_GT(nr, 1);
    a.GetADR(nr);
    EXPECT_EQ(a.Ort(), "Linz");
    a.CloseADR();
}

TEST_F(PanelTest, TheAddressWindowsOfficeExportChoosesItsAddressesInThePrintWizard) {
    auto& m = mitAdresseHuber();
    ASSERT_FALSE(HasFailure());
    const std::string res5115 = lang::Sprache().ResS(5115);
    const std::string ziel = (tmp_ / "out.txt").string();
    ui.click(m.menExtras(0));
    ASSERT_TRUE(offen("ADRBearbeitenFrm"));
    address::ADRBearbeitenFrm& f = address::AdressFenster();
    ASSERT_TRUE(f.menExportImport(1).Enabled());
    // Data exchange > Office interface > address export of the match code:
    // the run asks the wizard which addresses to write; it hands HUBER over.
    bool assistent = false;
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& w) {
        // Leaves the first field alone selected, whatever the list had selected before; the next
        // two clicks take it over into the export.
        for (std::int32_t i = 0; i < w.List1(0).ListCount(); ++i)
            w.List1(0).setSelected(i, i == 0);
        ui.click(w.List1(0));
        ui.click(w.Cmd1(5));
        // The answers are laid out in the order of the run: the box about fields left over, the
        // target file, the wizard, the completion box. They must all be there before the click on
        // Cmd1(0).
        ui.answerMsgBox(forms::vbOK);  // fields left over
        ui.answerFile(forms::DialogKind::Save, ziel);
        ui.onShow<address::ADRDruckenFrm>("ADRDruckenFrm", [&](address::ADRDruckenFrm& d) {
            assistent = true;
            EXPECT_EQ(d.Schritt(), 1);  // the hand-over starts on the criteria
            ui.click(d.Cmd(1));
            // HUBER is the one address in the file, so the selection must come to exactly one row.
            ASSERT_EQ(d.SS.MaxRows(), 1);
            ui.click(d.CmdPrint(0));
        });
        ui.answerMsgBox(forms::vbOK, lang::Sprache().ResS(6150));
        ui.click(w.Cmd1(0));
    });
    ui.click(f.menExportImport(1));
    EXPECT_TRUE(assistent);
    EXPECT_EQ(f.LMatch.Caption(), "HUBER");
    forms::Unload(f);
    std::ifstream in(ziel, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One field was chosen, so there is one heading and one value. A tab stands behind each of
    // them before the line end, and the text is in the ANSI code page.
    EXPECT_EQ(text, base::toAnsi(res5115 + "\t\r\nHUBER\t\r\n"));
}

TEST_F(PanelTest, SiGePlanMenuAndQuickMenuOpenThePlanEditor) {
    auto& m = starten();
    fs::create_directories(tmp_ / "P");
    for (const char* ext : {".PSG", ".PSF"}) {
        std::string datei = (tmp_ / "P" / "Bau").string() + ext;
        int16_t kanal = 0;
        int32_t letzter = 0;
        bool offen = false;
        // DB_Open creates the files, so they are valid databases without records, unlike the
        // zero-filled placeholder used elsewhere. This test needs that because the plan is really
        // read.
        core::DB_Open(datei, core::DBZugriffKeine, kanal, letzter, offen);  // a new, empty file
    }
    m.OpenProjekt((tmp_ / "P" / "Bau").string());
    // A plan without positions: the editor's start assistant comes first.
    ui.onShow("SGFirstFrm", [](forms::Form& f) { forms::Unload(f); });
    ui.click(m.menBearbeiten(2));
    EXPECT_FALSE(plan::gSGBZPlanBearb02->isLoaded());
    ui.onShow("SGFirstFrm", [](forms::Form& f) { forms::Unload(f); });
    klick(0, "TW4_BEA_02");
    EXPECT_FALSE(plan::gSGBZPlanBearb02->isLoaded());
}

// Opening a project from the project window opens its plan as well; a
// project that the main window refuses opens no plan.
TEST_F(PanelTest, TheProjectWindowOpensTheChosenProjectsPlan) {
    auto& m = starten();
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [&](project::frmNeuesProjekt& f) {
        ui.type(f.E1, "Neubau");
        ui.click(f.Cmd(0));
    });
    m.menProjekt_Click(0);
    ASSERT_EQ(core::AktProjekt, core::glPrjPf + "Neubau");
    // Opens project management and finds its window by type. The reference ends with that window,
    // so the second half of the test calls this again and does not reuse vw.
    auto verwaltung = [&]() -> project::SGPrjVWFrm& {
        m.menProjekt_Click(1);
        for (auto* f : forms::Forms())
            if (auto* p = dynamic_cast<project::SGPrjVWFrm*>(f)) return *p;
        throw std::runtime_error("no project window");
    };
    project::SGPrjVWFrm& vw = verwaltung();
    EXPECT_TRUE(core::AktProjekt.empty());  // project management closes the project first
    // The list shows the projects in the order of Projekte(), so the position found there is the
    // row to select.
    ui.select(vw.Lst, int32_t(std::find(vw.Projekte().begin(), vw.Projekte().end(), "Neubau") - vw.Projekte().begin()));
    // The template's plan has no positions: the start assistant, built by hand.
    bool assistent = false;
    ui.onShow("SGFirstFrm", [&](forms::Form& frm) {
        assistent = true;
        EXPECT_EQ(m.StatusBarUI.Panel("KOMMENT").Text, "Der SiGe-Plan wird geladen ... bitte warten!");
        auto& a = dynamic_cast<project::SGFirstFrm&>(frm);
        // With this choice the assistant ends in an empty plan that is edited by hand, and the
        // editor opens, unlike after the plain unload in the test before.
        a.Opt(2).setValue(true);
        ui.click(a.Cmd(0));
    });
    ui.click(vw.Cmd(project::SGPrjVWFrm::Oeffnen));
    EXPECT_TRUE(assistent);
    EXPECT_EQ(core::AktProjekt, core::glPrjPf + "Neubau");
    // exists() is asked first, so that the check itself does not reach through the holder when
    // there is no window.
    ASSERT_TRUE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
    EXPECT_NE(plan::gSGBZPlanBearb02->PSGKan, 0);
    EXPECT_EQ(m.StatusBarUI.Panel("KOMMENT").Text, "");  // the loading comment is gone again
    forms::Unload(*plan::gSGBZPlanBearb02);
    // A project whose plan file has gone is refused: no plan window.
    project::SGPrjVWFrm& vw2 = verwaltung();
    ui.select(vw2.Lst, int32_t(std::find(vw2.Projekte().begin(), vw2.Projekte().end(), "Neubau") - vw2.Projekte().begin()));
    // Deleted after the window has listed its projects, so the entry can still be chosen and the
    // refusal has to come from opening it.
    fs::remove(core::glPrjPf + "Neubau.PSG");
    ui.answerMsgBox(forms::vbOK, "nicht vorhanden");  // and nothing else is shown
    ui.click(vw2.Cmd(project::SGPrjVWFrm::Oeffnen));
    EXPECT_TRUE(core::AktProjekt.empty());
    EXPECT_FALSE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
}

TEST_F(PanelTest, HelpTopicsWithoutTheHelpInstalledSayItIsMissing) {
    auto* m = &starten();
    std::vector<std::string> seiten;
    // Keeps the former opener and records the pages instead of showing them. The function refers
    // to seiten, so it must be taken out again before that vector goes.
    auto alt = lang::setHelpOpener([&](const std::string& page) { seiten.push_back(page); });
    // No help index: F1 and the menu say so in words, no file error.
    ASSERT_TRUE(m->menHilfe(0).Enabled());
    ui.answerMsgBox(forms::vbOK, ui::kKeineHilfe);
    ui.press(*m, forms::vbKeyF1);
    ASSERT_FALSE(ui.messageBoxes().empty());
    EXPECT_EQ(ui.messageBoxes().back().text, ui::kKeineHilfe);
    EXPECT_EQ(ui.messageBoxes().back().style, forms::vbInformation);
    EXPECT_TRUE(seiten.empty());
    // An empty index file is enough: the help counts as installed as soon as the file is there.
    std::ofstream(core::glExePf + "TW4_4-Help.BHK") << "";
    ui.click(m->menHilfe(0));
    lang::setHelpOpener(alt);
    ASSERT_EQ(seiten.size(), 1u);
    EXPECT_EQ(seiten[0], core::glExePf + "TW4_4-Help/index.html");
}

TEST_F(PanelTest, RightButtonOnTheItemsOpensTheCustomisationOnlyFromTheMainWindow) {
    regSet(kQM, "QMOnTop", "0");
    auto& m = starten();
    auto& l = m.QMChildSUI(1);
    // Taken once while the first row is visible. The later presses reuse the point, although the
    // row is hidden by then.
    gfx::Rect r = l.EntryRect(l.Entry(1));
    bool gezeigt = false;
    ui.onShow("QMAnpassenFrm", [&](forms::Form& f) {
        gezeigt = true;
        // The panel has given way; a choice stored meanwhile shows afterwards.
        EXPECT_FALSE(m.QMPic.Visible());
        EXPECT_FALSE(m.Pic4Hintergrund.Visible());
        // Stored behind the dialog's back and followed by a cancel: the main window rebuilds the
        // panel after the dialog however it was closed, so the hidden item shows up in the checks
        // below.
        regSet(kQM, "TW4_VW_01", "0");
        ui.click(dynamic_cast<app::QMAnpassenFrm&>(f).CMD1(1));  // "&Abbruch"
    });
    ui.mouseDown(l, forms::vbRightButton, 10, r.top + 5);
    ui.mouseUp(l, forms::vbRightButton, 10, r.top + 5);
    EXPECT_TRUE(gezeigt);
    EXPECT_FALSE(m.QMChildSUI(1).Entry("TW4_VW_01").Visible());
    EXPECT_TRUE(m.QMPic.Visible());
    EXPECT_TRUE(m.Pic4Hintergrund.Visible());
    // The left button is an item click; with a child window active the
    // right button opens nothing.
    std::size_t vorher = ui.shown().size();
    Kind anderes("Anderes");
    anderes.Show();
    ui.mouseDown(l, forms::vbRightButton, 10, r.top + 5);
    ui.mouseUp(l, forms::vbRightButton, 10, r.top + 5);
    EXPECT_EQ(ui.shown().size(), vorher);
    forms::Unload(anderes);
    ui.mouseUp(l, forms::vbLeftButton, 10, r.top + 5);
    EXPECT_EQ(ui.shown().size(), vorher);
}

TEST(QMSupportMail, RecipientAndBody) {
    // The version parts are padded to fixed widths, the second to two digits and the third to
    // three: 4, 1, 7 becomes "4.01.007".
    std::string text = app::QMSupportMailText("Eva", "EV", app::QMSupportMailVersion("Zelm Custra", 4, 1, 7, "15.12.2026 10:00:00"));
    EXPECT_EQ(text, "Ansprechperson: Eva EV\r\nAnschrift: \r\nPLZ: \r\nOrt: \r\nTel: \r\nFax: \r\n"
                    "Version     : Zelm Custra 4.01.007 (15.12.2026 10:00:00)\r\n");
    struct Fall {
        const char* setting;
        const char* adresse;  // "" refused
    };
    const Fall faelle[] = {
        {"mailto:office@quillmarode.at", "office@quillmarode.at"},
        {"office@quillmarode.at", "office@quillmarode.at"},
        {"  mailto:mailto:x@y.at ", "x@y.at"},
        {"mailto:", ""},
        {"a b@y.at", ""},
        {"x@y.at?bcc=z@y.at", ""},
        {"x@y.at&body=", ""},
        {"x@y.at\n", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.setting);
        EXPECT_EQ(app::QMSupportMailEmpfänger(f.setting), f.adresse);
    }
}

} // namespace

namespace {

// The desktop's default programs are asked once per file kind: rebuilding
// the panel (as saving the options does) starts no further queries until
// the answers are forgotten.
TEST(QuickMenuDesktop, DefaultProgramsAreAskedOnceUntilForgotten) {
    base::test::TempFolder ordner("qm-desktop");
    const fs::path bin = fs::path(ordner.path()) / "bin";
    const fs::path daten = fs::path(ordner.path()) / "daten";
    fs::create_directories(bin);
    fs::create_directories(daten / "applications");
    const fs::path zähler = fs::path(ordner.path()) / "anfragen";
    auto skript = [&](const char* name, const std::string& text) {
        std::ofstream(bin / name) << "#!/bin/sh\n" << text;
        fs::permissions(bin / name, fs::perms::owner_all);
    };
    skript("xdg-mime", "echo \"$3\" >> '" + zähler.string() + "'\necho fake.desktop\n");
    skript("xdg-email", "exit 0\n");
    skript("fakeprog", "exit 0\n");
    // The desktop entry leads from that name to the program: the %U placeholder is dropped and
    // fakeprog is found through PATH.
    std::ofstream(daten / "applications" / "fake.desktop") << "[Desktop Entry]\nExec=fakeprog %U\n";
    // The old values are copied before setenv, which may make the pointers from getenv invalid.
    // Afterwards altDaten just tells whether the variable was set at all.
    const std::string altPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const char* altDaten = std::getenv("XDG_DATA_HOME");
    const std::string altDatenWert = altDaten ? altDaten : "";
    // The folder with the scripts comes first, so they win over installed programs of the same
    // name, while the shell's own tools can still be found.
    setenv("PATH", (bin.string() + ":" + altPath).c_str(), 1);
    setenv("XDG_DATA_HOME", daten.string().c_str(), 1);
    // Drops answers that may have been remembered earlier in the same process, which would keep
    // the count at zero.
    app::DesktopAntwortenVergessen();
    auto zeilen = [&] {
        std::ifstream in(zähler);
        int n = 0;
        for (std::string z; std::getline(in, z);) ++n;
        return n;
    };
    const auto& u = app::quickMenüUmgebung();
    ASSERT_TRUE(u.BrowserDa);
    for (int runde = 0; runde < 3; ++runde) {
        EXPECT_TRUE(u.BrowserDa());
        EXPECT_TRUE(u.MailDa());  // xdg-email is there
        EXPECT_EQ(u.RegistriertesProgramm(".rtf"), (bin / "fakeprog").string());
    }
    // Without the memory three rounds with two queries each would leave six lines. The mail check
    // adds none, as it does not ask xdg-mime.
    EXPECT_EQ(zeilen(), 2);  // text/html, application/rtf: once each
    EXPECT_EQ(core::gBrowserPfad, (bin / "fakeprog").string());  // links start this browser
    app::DesktopAntwortenVergessen();
    EXPECT_TRUE(u.BrowserDa());
    // Forgetting leads to one new query for the one question asked since, so the count goes from 2
    // to 3.
    EXPECT_EQ(zeilen(), 3);
    // The remembered paths point into the temporary folder, so they are dropped along with the
    // browser path before the environment is put back.
    app::DesktopAntwortenVergessen();
    core::gBrowserPfad.clear();
    setenv("PATH", altPath.c_str(), 1);
    // A variable that was not set before is removed and not set to an empty text, so later code
    // finds the environment as it was.
    if (altDaten)
        setenv("XDG_DATA_HOME", altDatenWert.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
