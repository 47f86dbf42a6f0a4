// The preview window on the test backend: the options InvisibleElements
// leaves, the zoom from and back to the registry, page navigation, closing
// and cancelling, the document structure and find text.
#include "printserver/PrevoraFrm.h"

#include "core/MailBrowser.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "platform/registry/Registry.h"
#include "printserver/PPExportFormatFrm.h"
#include "printserver/PPFindTextFrm.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "printserver/PrevoraExport.h"
#include "platform/forms/PrintSettingsBag.h"
#include "printserver/PrevoraToolPictures.h"
#include "native/dumpel/Dumpel.h"
#include "platform/base/Error.h"
#include "platform/comctl/ImageList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace prevora;

// A client that records what the print server tells it. One object serves the whole test and is
// subscribed again to each new instance, so its counters run on across the windows of a table.
struct Closed : PrevoraEvents {
    int closed = 0;
    int rebuildAsked = 0;
    // What the client answers to PageSettingsChanged (-1: it builds anew).
    std::int32_t settingsAnswer = 0;
    // The action codes in the order they arrived: in the tests below 2 comes from the page set-up
    // and 3 from the printer set-up.
    std::vector<std::int32_t> settings;
    void PreviewClosed() override { ++closed; }
    void PageSettingsChanged(std::int32_t& Action, std::int32_t& Result) override
    {
        settings.push_back(Action);
        Result = settingsAnswer;
    }
    void AfterPrintDocumentCanceled() override { ++rebuildAsked; }
};

// The control of a dialog by its name; a missing one fails the test.
forms::Control& named(forms::Form& f, const std::string& name)
{
    for (forms::Control* c : f.Controls())
        if (c->Name() == name)
            return *c;
    ADD_FAILURE() << "no control " << name;
    // The function returns a reference and has no null to give back, so it leaves the test body by
    // an exception once the failure is noted.
    throw std::runtime_error(name);
}

// Gives each test a print server instance with a recording client, a registry folder of its own
// and a PATH with nothing on it but a folder the test fills. Tests build a document with show(),
// which returns the loaded preview window, and then drive that window by command keys or simulated
// input.
class PreviewWindowTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("prevora-frm-" + std::to_string(::getpid()));
        // A folder left by an aborted run with the same process id would bring old settings along,
        // so it is removed first.
        fs::remove_all(dir);
        fs::create_directories(dir / "registry");
        fs::create_directories(dir / "bin");
        ::setenv("CUSTRA_REGISTRY_DIR", (dir / "registry").c_str(), 1);
        // PATH is replaced by the empty bin folder, so a mail helper installed on the machine is
        // not found and a test decides itself whether there is one. The old value is kept for
        // TearDown.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (dir / "bin").c_str(), 1);
        SetErrorLogPath((dir / "PREVORAErrors.log").string());
        // The tests compare German captions and messages, so the language texts are loaded before
        // a window appears.
        ASSERT_EQ(lang::Sprache().InitResArrays(CUSTRA_BINARY_DIR "/bin/", "Korvane", "Austria", "Austria"), -1);
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PreviewCtl().setPaperSize(9);
        PreviewCtl().killDoc();
        // The zoom lives in the shared preview control and would otherwise carry over from the
        // test before.
        PreviewCtl().zoomMode = 3;
        PreviewCtl().zoom = 100;
        PrevoraDocState().DocOpen = false;
        p = PrevoraCls::create();
        p->subscribe(&events);
    }
    void TearDown() override
    {
        // The instance is ended before the document is discarded, and both before the folder with
        // the registry and the log is deleted.
        p->Quit();
        p.reset();
        PreviewCtl().killDoc();
        SetErrorLogPath("");
        ::setenv("PATH", oldPath.c_str(), 1);
        ::unsetenv("CUSTRA_REGISTRY_DIR");
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }
    void setZoom(const std::string& value)
    {
        // The value is written straight to the registry instead of through ZoomSetting, so loading
        // is tested against a text the code under test did not produce.
        registry::createKey(registry::Hive::CurrentUser, PrevoraSettingsKey());
        registry::setValue(registry::Hive::CurrentUser, PrevoraSettingsKey(), "Zoom", registry::Value::string(value));
    }
    std::string zoomValue() const
    {
        const auto v = registry::getValue(registry::Hive::CurrentUser, PrevoraSettingsKey(), "Zoom");
        // "(none)" tells a missing value apart from a stored empty one.
        return v ? v->text() : "(none)";
    }
    // A document of pages holding the texts given (headings "<level>|text"),
    // shown on the screen.
    PrevoraFrm& show(const std::vector<std::vector<std::string>>& pages, bool end = true)
    {
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM;
        EXPECT_TRUE(p->StartDoc(mode, 1, "Liste", "H"));
        // The document starts with its first page open, so a page break comes before the second
        // and later pages and none at the end.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0)
                p->NewPage();
            for (const auto& t : pages[i]) {
                // The number before the bar becomes the text type: "3|Verankerung" prints
                // "Verankerung" as type 3. A text without a bar is printed as plain text.
                const auto bar = t.find('|');
                if (bar == std::string::npos)
                    p->text(0, t, AUSRICHTUNG_links, true);
                else
                    p->text(0, t.substr(bar + 1), AUSRICHTUNG_links, true, -1,
                            static_cast<PREVORA_TEXTTYPE>(std::stoi(t.substr(0, bar))));
            }
        }
        // With end false the document stays under construction, the state in which cancelling and
        // building the indexes are tested.
        if (end)
            p->EndDoc();
        EXPECT_NE(LoadedPrevoraWindow(), nullptr);
        return PrevoraWindow();
    }
    static std::string pageText(PrevoraFrm& w)
    {
        return w.SmartToolbar.Tools().Item(std::string("PAGE_N_OF_X")).Caption();
    }
    static bool shown(PrevoraFrm& w, const std::string& key)
    {
        // Some commands are toolbar tools and others menu entries, so the toolbar is asked first.
        // A key found in neither place counts as not shown.
        if (w.SmartToolbar.Tools().exists(key))
            return w.SmartToolbar.Tools().Item(key).Visible();
        const forms::Menu* m = w.entry(key);
        return m && m->Visible();
    }

    fs::path dir;
    std::string oldPath;
    std::shared_ptr<PrevoraCls> p;
    Closed events;
};

TEST_F(PreviewWindowTest, OptionsFollowInvisibleElementsAndTheMailHelper)
{
    const char* const keys[] = {"FIND",      "EXPORT",       "ARCHIV",           "SEND",        "SEPERATOR_OPTIONS1",
                                "PAGESETUP", "PRINTERSETUP", "SEPERATOR_OPTIONS", "DOCSTRUCTURE", "OPTIONS"};
    // The value is a set of bits. Going from 14 to 6 drops bit 8 and brings DOCSTRUCTURE back;
    // going from 6 to 2 drops bit 4 and brings PRINTERSETUP back. The separators come and go with
    // their groups. SEND also needs the mail helper.
    struct Case {
        std::int32_t invisible;
        bool mail;
        std::vector<bool> visible; // in the order of keys
    } const cases[] = {
        {14, true, {true, true, true, true, false, false, false, false, false, true}},
        {14, false, {true, true, true, false, false, false, false, false, false, true}},
        {6, true, {true, true, true, true, false, false, false, true, true, true}},
        {2, true, {true, true, true, true, true, false, true, true, true, true}},
        {255, true, {false, false, false, false, false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.invisible) + (c.mail ? " with mail" : " without mail"));
        // The helper of the row before is removed, so a row without mail really finds none.
        fs::remove(dir / "bin" / "xdg-email");
        if (c.mail) {
            std::ofstream(dir / "bin" / "xdg-email") << "#!/bin/sh\nexit 0\n";
            fs::permissions(dir / "bin" / "xdg-email", fs::perms::owner_all);
        }
        EXPECT_EQ(core::IsMAPIAvailable(), c.mail);
        // The options are set before the window loads, as the test expects them to be applied when
        // it is shown.
        p->setInvisibleElements(c.invisible);
        PrevoraFrm& w = show({{"Seite"}});
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            SCOPED_TRACE(keys[i]);
            EXPECT_EQ(shown(w, keys[i]), c.visible[i]);
        }
        // Navigation, page display, zoom, print and close are always there.
        for (const char* always : {"TOSTART", "PAGE_N_OF_X", "TOEND", "SEPSELECTION", "ZOOM", "PRINT", "CLOSE"})
            EXPECT_TRUE(shown(w, always)) << always;
        w.runCommand("CLOSE");
        EXPECT_EQ(LoadedPrevoraWindow(), nullptr);
        // Closing the window ended the print server instance as well, so the next row needs a new
        // one with the client subscribed again.
        p = PrevoraCls::create();
        p->subscribe(&events);
    }
}

TEST_F(PreviewWindowTest, SavedZoomIsAppliedAtLoadAndWrittenBackAtTheEnd)
{
    // The last two rows hold values that cannot be used: mode 3 and the neutral caption stay, yet
    // the end still writes the mode in force, so "X|3" is replaced by "U|4".
    struct Case {
        const char* saved;
        int mode, zoom;
        const char* caption;
        const char* written;
    } const cases[] = {
        {"U|1", 4, 100, " Seitenbreite", "U|1"}, {"U|2", 1, 100, " Mehrere Seiten", "U|2"},
        {"U|4", 3, 100, " Ganze Seite", "U|4"},  {"P|150", 0, 150, "150%", "P|150"},
        {"X|3", 3, 100, "Zoomfaktor  ", "U|4"},  {"U|7", 3, 100, "Zoomfaktor  ", "U|4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        // The control is put back to mode 3 before each row, so the mode checked after loading
        // does not stem from the row before.
        PreviewCtl().zoomMode = 3;
        PreviewCtl().zoom = 100;
        setZoom(c.saved);
        PrevoraFrm& w = show({{"Seite"}});
        EXPECT_EQ(PreviewCtl().zoomMode, c.mode);
        EXPECT_EQ(PreviewCtl().zoom, c.zoom);
        EXPECT_EQ(w.SmartToolbar.Tools().Item(std::string("ZOOM")).Caption(), c.caption);
        // Unloading the window is what writes the zoom back, so the registry is read after it.
        forms::Unload(w);
        EXPECT_EQ(zoomValue(), c.written);
        p = PrevoraCls::create();
        p->subscribe(&events);
    }
    // An entry chosen in the window is what the next window starts with.
    PrevoraFrm& w = show({{"Seite"}});
    // The menu opens inside the ZOOM command and waits for a choice, so the choice is queued
    // beforehand.
    ui.choosePopup("TWOPAGES");
    w.runCommand("ZOOM");
    EXPECT_EQ(PreviewCtl().zoomMode, 2);
    EXPECT_EQ(w.SmartToolbar.Tools().Item(std::string("ZOOM")).Caption(), " Zwei Seiten");
    // Alt+B is the page width's shortcut.
    ui.press(w, forms::vbKeyB, forms::vbAltMask);
    EXPECT_EQ(PreviewCtl().zoomMode, 4);
    w.runCommand("75%");
    EXPECT_EQ(w.SmartToolbar.Tools().Item(std::string("ZOOM")).Caption(), " 75%");
    forms::Unload(w);
    EXPECT_EQ(zoomValue(), "P|75");
}

TEST_F(PreviewWindowTest, NavigationStaysInsideTheDocument)
{
    std::vector<std::vector<std::string>> pages(12, std::vector<std::string>{"Text"});
    PrevoraFrm& w = show(pages);
    EXPECT_EQ(pageText(w), "1 von 12");
    // The X commands jump ten pages and stop at the ends: from 1 to 11, then 12 stays 12, and back
    // from 12 to 2, then to 1. An unknown key leaves the page as it is.
    struct Step {
        const char* key;
        const char* shows;
    } const steps[] = {{"PREV", "1 von 12"},   {"XTOEND", "11 von 12"}, {"NEXT", "12 von 12"}, {"XTOEND", "12 von 12"},
                       {"XTOSTART", "2 von 12"}, {"XTOSTART", "1 von 12"}, {"TOEND", "12 von 12"}, {"TOSTART", "1 von 12"},
                       {"UNBEKANNT", "1 von 12"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.key);
        w.runCommand(s.key);
        EXPECT_EQ(pageText(w), s.shows);
    }
    // The page check box marks the page shown.
    w.runCommand("NEXT");
    w.chkSelected.setValue(forms::vbChecked);
    // The list of marks counts from 0, so page 2, shown after one NEXT from page 1, is entry 1.
    EXPECT_TRUE(PrevoraDocState().SelectedPages.at(1));
    w.runCommand("NEXT");
    // The box follows the page shown: page 3 carries no mark, and going back to page 2 ticks it
    // again.
    EXPECT_EQ(w.chkSelected.Value(), forms::vbUnchecked);
    w.runCommand("PREV");
    EXPECT_EQ(w.chkSelected.Value(), forms::vbChecked);
}

TEST_F(PreviewWindowTest, ConfirmedPrinterSetupTellsTheClientAndShowsThePrinter)
{
    // With 0 nothing is hidden, so the printer set-up can be reached.
    p->setInvisibleElements(0);
    PrevoraFrm& w = show({{"Seite"}});
    ui.cancelDialog(forms::DialogKind::Printer);
    w.runCommand("PRINTERSETUP");
    // A cancelled dialog changes nothing, so the client must not hear of it.
    EXPECT_TRUE(events.settings.empty());
    ui.answerDialog(forms::DialogKind::Printer, [](forms::DialogRequest& r) {
        r.printerName = print::pdfPrinterName;
        return true;
    });
    w.runCommand("PRINTERSETUP");
    EXPECT_EQ(events.settings, std::vector<std::int32_t>{3});
    EXPECT_EQ(w.StatusBar.paneText(1), "Druck Custra PDF     ");
}

// The archive command starts in the archive folder of the print settings
// (made when missing), the export command in the export folder, whatever
// folder a dialog showed last.
TEST_F(PreviewWindowTest, ArchiveAndExportStartInTheirOwnFolders)
{
    p->setInvisibleElements(0);
    const std::string archiv = (dir / "Projekte" / "Bau.yqdocs").string();
    const std::string export_ = (dir / "Druckdokumente").string();
    // The export folder is created here and the archive folder is not. The later check that the
    // start folder exists thus proves that the archive command made it.
    fs::create_directories(export_);
    fs::create_directories(dir / "anderes Projekt.yqdocs");
    // The working directory points to a third folder, so a dialog that simply opened there would
    // show up as a wrong start folder.
    fs::current_path(dir / "anderes Projekt.yqdocs");
    forms::PrintSettingsBag bag;
    bag.WriteProperty("ArchivPath", base::Variant(archiv));
    bag.WriteProperty("ExportPath", base::Variant(export_));
    // The folders have to be known before the window runs its commands, so the settings go in
    // before show().
    p->InitStdSettings(bag);
    PrevoraFrm& w = show({{"Seite"}});
    struct Fall {
        const char* key;
        std::string ordner;
        bool mitName;
    };
    for (const Fall& f : {Fall{"ARCHIV", archiv, true}, Fall{"EXPORT", export_, false}}) {
        SCOPED_TRACE(f.key);
        forms::DialogRequest gefragt;
        ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
            gefragt = r;
            // The dialog is cancelled: what it was offered is all that matters, and no file gets
            // written.
            return false;
        });
        w.runCommand(f.key);
        EXPECT_EQ(gefragt.initDir, f.ordner + "/");
        EXPECT_TRUE(fs::is_directory(gefragt.initDir));
        // The archive command proposes a file name and the export command leaves it empty;
        // comparing the two flags covers both cases.
        EXPECT_EQ(gefragt.fileName.empty(), !f.mitName);
    }
    fs::current_path(dir);
}

TEST_F(PreviewWindowTest, PageSetupAppliesTheConfirmedPageAndTellsTheClient)
{
    p->setInvisibleElements(0);
    PrevoraFrm& w = show({{"Seite"}});
    ASSERT_TRUE(shown(w, "PAGESETUP"));
    preview::PreviewControl& c = PreviewCtl();
    c.setOrientation(0);
    // The control counts 5.67 units to a tenth of a millimetre, so 250 * 5.67 = 1417.5 stands for
    // 25 mm, which the dialog must show as "25".
    c.marginLeft = 250 * 5.67;
    // Cancelled: the control and the client stay as they were.
    ui.onShow<forms::Form>("CUserPageSetupDialog", [this](forms::Form& d) { ui.click(named(d, "C2")); });
    w.runCommand("PAGESETUP");
    // C2 cancels the dialog and C1 further down confirms it. Nothing may reach the client or the
    // control in the first case.
    EXPECT_TRUE(events.settings.empty());
    EXPECT_EQ(c.orientation(), 0);
    EXPECT_EQ(c.paperSize(), 9);
    // Confirmed: A5 landscape with a left margin of 30 mm.
    ui.onShow<forms::Form>("CUserPageSetupDialog", [this](forms::Form& d) {
        EXPECT_EQ(d.Caption(), "Seite einrichten");
        // The dialog starts on the control's page: A4, margin 25 mm.
        auto& papers = dynamic_cast<forms::ComboBox&>(named(d, "C1137"));
        EXPECT_EQ(papers.List(papers.ListIndex()), "A4");
        EXPECT_EQ(dynamic_cast<forms::TextBox&>(named(d, "C1155")).Text(), "25");
        // The printer is chosen by the printer set-up, not here.
        EXPECT_FALSE(named(d, "C1026").Enabled());
        for (int i = 0; i < papers.ListCount(); ++i)
            if (papers.List(i) == "A5")
                ui.select(papers, i);
        // This control switches to landscape, as the orientation of 1 checked after confirming
        // shows.
        ui.click(named(d, "C1057"));
        dynamic_cast<forms::TextBox&>(named(d, "C1155")).setText("30");
        ui.click(named(d, "C1"));
    });
    w.runCommand("PAGESETUP");
    EXPECT_EQ(events.settings, std::vector<std::int32_t>{2});
    // Paper size 11 is A5, where 9 was the A4 the test started with.
    EXPECT_EQ(c.paperSize(), 11);
    EXPECT_EQ(c.orientation(), 1);
    // 30 mm is 300 * 5.67 = 1701 units. One unit of tolerance allows for rounding on the way
    // through the dialog's text.
    EXPECT_NEAR(c.marginLeft, 300 * 5.67, 1.0);
    EXPECT_EQ(w.StatusBar.paneText(1), "Druck Custra PDF     ");
}

TEST_F(PreviewWindowTest, PrintCommandAsksTheClientToRebuildOnlyWhenItPostponedThePrint)
{
    std::vector<std::vector<int>> printed;
    // The sink receives the pages in place of a printer, and the test notes which page numbers
    // were sent.
    PreviewCtl().setPrintSink([&](const preview::Pages&, const std::vector<int>& numbers, const std::string&, int, int) {
        printed.push_back(numbers);
    });
    // The dialog turns the page to landscape: a settings change.
    SetPrintDialog([](const std::vector<std::string>*, std::string&, std::string&, PrintDialogRecord& rec) {
        rec.orientation = 2;
        rec.fieldMask = 0x1;
        return 1;
    });
    PrevoraFrm& w = show({{"Seite"}, {"Seite"}});
    // The client answers 0 to the change of settings, so both pages are printed at once and no
    // rebuild is asked for.
    w.runCommand("PRINT");
    EXPECT_EQ(events.rebuildAsked, 0);
    EXPECT_EQ(printed, (std::vector<std::vector<int>>{{1, 2}}));
    // The first print left the page in landscape. Back in portrait, the same dialog answer is a
    // change again and the client is asked once more.
    PreviewCtl().setOrientation(0);
    // With -1 the client takes over the rebuilding: the print is postponed, the number of prints
    // stays at 1 and the client is asked to build the document anew.
    events.settingsAnswer = -1;
    ui.press(w, forms::vbKeyF8);
    EXPECT_EQ(events.rebuildAsked, 1);
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_TRUE(PrevoraDocState().PrintPostponed);
    // The sink refers to a local vector, so it is removed before the test returns, together with
    // the dialog.
    SetPrintDialog(nullptr);
    PreviewCtl().setPrintSink(nullptr);
}

TEST_F(PreviewWindowTest, LandscapeChosenInThePrintDialogPrintedPortrait)
{
    std::vector<int> orientations;
    PreviewCtl().setPrintSink([&](const preview::Pages& pages, const std::vector<int>& numbers, const std::string&,
                                  int, int) {
        // The page numbers count from 1 and the pages from 0. The orientation is read from the
        // page itself, as that is what gets printed.
        for (int n : numbers)
            orientations.push_back(pages[static_cast<std::size_t>(n - 1)].orientation);
    });
    // The dialog counts orientation from 1 and the control from 0, so 2 chosen must print as 1. In
    // the last row the dialog also holds 2, but its field bit is missing and the page stays
    // portrait.
    struct Case {
        const char* what;
        std::int16_t chosen;  // the dialog's orientation, 1 portrait, 2 landscape
        std::int32_t mask;
        int printed;          // 0 portrait, 1 landscape
    } const cases[] = {
        {"landscape chosen", 2, 0x1, 1},
        {"portrait kept", 1, 0x1, 0},
        {"orientation not among the dialog's fields", 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from portrait, since a landscape choice before it would remain in the
        // shared control.
        PreviewCtl().setOrientation(0);
        SetPrintDialog([&](const std::vector<std::string>*, std::string&, std::string&, PrintDialogRecord& rec) {
            rec.orientation = c.chosen;
            rec.fieldMask = c.mask;
            return 1;
        });
        orientations.clear();
        PrevoraFrm& w = show({{"Seite"}, {"Seite"}});
        w.runCommand("PRINT");
        // Both pages have to be turned, not just the one on show.
        EXPECT_EQ(orientations, (std::vector<int>{c.printed, c.printed}));
        forms::Unload(w);
        p = PrevoraCls::create();
        p->subscribe(&events);
    }
    PreviewCtl().setOrientation(0);
    SetPrintDialog(nullptr);
    PreviewCtl().setPrintSink(nullptr);
}

TEST_F(PreviewWindowTest, FurtherPrinterChoicesAreTakenWhereTheDialogHoldsThem)
{
    PreviewCtl().setPrintSink([](const preview::Pages&, const std::vector<int>&, const std::string&, int, int) {});
    PreviewCtl().printerChoice = {};
    // A scale unlike the dialog's 75 makes it visible whether the old value was kept or replaced.
    PreviewCtl().printerChoice.scale = 90;
    std::vector<PrintDialogRecord> seen;
    std::int32_t mask = 0;
    SetPrintDialog([&](const std::vector<std::string>*, std::string&, std::string&, PrintDialogRecord& rec) {
        // The record is noted before it is changed, so seen holds what the control handed to the
        // dialog.
        seen.push_back(rec);
        rec.duplex = 3;
        rec.printQuality = -4;
        rec.collate = 1;
        rec.scale = 75;
        rec.colorMode = 2;
        rec.trueTypeOption = 2;
        rec.fieldMask = mask;
        return 1;
    });
    PrevoraFrm& w = show({{"Seite"}});
    // The values after a print are duplex, collation, colour, quality, scale and TrueType option.
    // Rows build on one another: the second takes just duplex 3 and colour 2 and keeps scale 90,
    // the third takes the remaining values too.
    struct Case {
        std::int32_t mask;
        preview::PreviewControl::PrinterChoice after;
    } const cases[] = {
        // Without their bits the dialog's values are not taken.
        {0, {1, 0, 0, 0, 90, 0}},
        {0x1000 | 0x800, {3, 0, 2, 0, 90, 0}},
        {0x1000 | 0x400 | 0x8000 | 0x10 | 0x800 | 0x4000, {3, 1, 2, -4, 75, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // The dialog function refers to this variable, so one function serves the three rows with
        // different masks.
        mask = c.mask;
        w.PrintDocumentProc();
        const auto& got = PreviewCtl().printerChoice;
        EXPECT_EQ(got.duplex, c.after.duplex);
        EXPECT_EQ(got.collate, c.after.collate);
        EXPECT_EQ(got.colorMode, c.after.colorMode);
        EXPECT_EQ(got.printQuality, c.after.printQuality);
        EXPECT_EQ(got.scale, c.after.scale);
        EXPECT_EQ(got.trueTypeOption, c.after.trueTypeOption);
    }
    // The dialog starts from the control's present choice.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].scale, 90);
    // The third dialog opens with the duplex and colour values that the second one had set.
    EXPECT_EQ(seen[2].duplex, 3);
    EXPECT_EQ(seen[2].colorMode, 2);
    SetPrintDialog(nullptr);
    PreviewCtl().setPrintSink(nullptr);
    PreviewCtl().printerChoice = {};
}

TEST_F(PreviewWindowTest, StillPictureStandsInForThePagesWhilePrinting)
{
    PrevoraFrm& w = show({{"Seite eins"}, {"Seite zwei"}});
    // The picture is taken before printing starts and serves as the measure for the one shown
    // during it.
    const gfx::Image before = forms::grabWindow(w.VSPrinter.hWnd());
    ASSERT_FALSE(before.isNull());
    struct Seen {
        bool picture, pages, tools, dumpShown;
        gfx::Image shows;
    };
    std::vector<Seen> seen;
    bool fail = false;
    PreviewCtl().setPrintSink([&](const preview::Pages&, const std::vector<int>&, const std::string&, int, int) {
        seen.push_back({w.PicBox.Visible(), w.VSPrinter.Visible(), w.SmartToolbar.Enabled(), w.ScreenDumpShown,
                        forms::grabWindow(w.PicBox.hWnd())});
        if (fail)
            base::raiseError(57, "Drucker antwortet nicht");
    });
    SetPrintDialog([](const std::vector<std::string>*, std::string&, std::string&, PrintDialogRecord&) { return 1; });
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "print fails" : "print succeeds");
        fail = failing;
        seen.clear();
        if (failing)
            ui.answerMsgBox(forms::vbOK, "PrintDocument");
        w.PrintDocumentProc();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0].picture);
        EXPECT_FALSE(seen[0].pages);
        // The toolbar is locked while printing, so no second command can start in between.
        EXPECT_FALSE(seen[0].tools);
        EXPECT_TRUE(seen[0].dumpShown);
        // The box shows the page display as it was, pixel for pixel.
        ASSERT_EQ(seen[0].shows.width(), before.width());
        ASSERT_EQ(seen[0].shows.height(), before.height());
        int differ = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                differ += seen[0].shows.pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(differ, 0);
        // Afterwards the pages are back and the picture is freed.
        EXPECT_FALSE(w.PicBox.Visible());
        EXPECT_TRUE(w.VSPrinter.Visible());
        EXPECT_TRUE(w.SmartToolbar.Enabled());
        EXPECT_FALSE(w.ScreenDumpShown);
        // A return of 0 shows that no stored picture is left to draw.
        EXPECT_EQ(DrawScreenDump(w.PicBox.hWnd(), 0, 0, 10, 10), 0);
    }
    SetPrintDialog(nullptr);
    PreviewCtl().setPrintSink(nullptr);
}

TEST_F(PreviewWindowTest, ToolsShowTheirOwnPicturesAndKeepTheirTips)
{
    PrevoraFrm& w = show({{"Seite"}});
    const comctl::ImageList* list = w.SmartToolbar.ImageList();
    // The toolbar must use the very list the tool pictures are kept in, not a copy, so the
    // addresses are compared.
    ASSERT_EQ(list, &PreviewToolPictures());
    const std::vector<std::string>& keys = PreviewToolPictureKeys();
    // Equal counts together with the lookups by key below mean that the list has no picture beyond
    // the named ones.
    ASSERT_EQ(list->listImages().Count(), static_cast<std::int32_t>(keys.size()));
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const comctl::Tool& tool = w.SmartToolbar.Tools().Item(key);
        EXPECT_EQ(tool.Image().stringValue(), key);
        EXPECT_FALSE(tool.ToolTipText().empty());
        // A drawing, not the bare mask colour, and unlike every other one.
        const gfx::Image& img = list->listImages().Item(base::Variant(key)).Picture();
        // Pixels that differ from the mask colour are counted; more than 12 of them are wanted, so
        // a few stray dots do not pass as a drawing.
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                drawn += img.pixel(x, y) != list->MaskColor();
        EXPECT_GT(drawn, 12);
        for (const std::string& other : keys) {
            if (other == key)
                continue;
            const gfx::Image& o = list->listImages().Item(base::Variant(other)).Picture();
            // Two pictures count as different from the first unequal pixel on, which ends both
            // loops early.
            bool same = true;
            for (int y = 0; y < img.height() && same; ++y)
                for (int x = 0; x < img.width() && same; ++x)
                    same = img.pixel(x, y) == o.pixel(x, y);
            EXPECT_FALSE(same) << other;
        }
    }
    // Navigation shows the picture alone; the others keep their captions.
    for (const char* nav : {"TOSTART", "XTOSTART", "PREV", "NEXT", "XTOEND", "TOEND"})
        EXPECT_EQ(w.SmartToolbar.Tools().Item(std::string(nav)).Caption(), "") << nav;
    // Without a caption the tip is the sole text of a navigation button, so it is checked against
    // the language text.
    EXPECT_EQ(w.SmartToolbar.Tools().Item(std::string("TOSTART")).ToolTipText(), lang::Sprache().ResS(13355));
    EXPECT_EQ(w.SmartToolbar.Tools().Item(std::string("CLOSE")).Caption(), lang::Sprache().ResS(35));
}

TEST_F(PreviewWindowTest, BringToTopKeepsAShownPreviewInFrontAndFindStaysOnTop)
{
    // Before the preview was ever shown nothing happens, no window appears.
    ASSERT_EQ(LoadedPrevoraWindow(), nullptr);
    p->BringToTop(true);
    EXPECT_EQ(LoadedPrevoraWindow(), nullptr);

    PrevoraFrm& w = show({{"Seite"}});
    ASSERT_TRUE(PrevoraDocState().PreviewShown);
    EXPECT_EQ(w.WindowState(), forms::vbMaximized);
    // The place and width are noted because moving the window to the front and back must leave the
    // maximized window where it is.
    const double left = w.Left(), top = w.Top(), width = w.Width();
    p->BringToTop(true);
    EXPECT_TRUE(w.TopMost());
    p->BringToTop(false);
    EXPECT_FALSE(w.TopMost());
    EXPECT_EQ(w.Left(), left);
    EXPECT_EQ(w.Top(), top);
    EXPECT_EQ(w.Width(), width);
    // The find window is opened after the preview has given up its place on top, and it must still
    // be topmost itself.
    w.runCommand("FIND");
    EXPECT_TRUE(FindTextWindow().TopMost());
    forms::Unload(FindTextWindow());
}

TEST_F(PreviewWindowTest, LoadHandsTheClientsAbortTextsToThePrintingWindow)
{
    // This is a reference to the control's own texts, so the checks after show() read what loading
    // the window has put there.
    preview::AbortTexts& texts = PreviewCtl().abortTexts;
    texts = preview::AbortTexts{};
    // The texts are set on the instance before the window loads, since loading passes them on. The
    // page and device texts are left unset on purpose to check their defaults.
    p->setAbortCaption("Mängelliste wird gedruckt");
    p->setAbortTextButton("Stopp");
    PrevoraFrm& w = show({{"Seite"}});
    EXPECT_EQ(texts.caption, "Mängelliste wird gedruckt");
    EXPECT_EQ(texts.button, "Stopp");
    // Empty texts keep the window's own.
    EXPECT_EQ(texts.page, "Es wird gerade Seite %d gedruckt.");
    EXPECT_EQ(texts.device, "Ausgabegerät:  %s auf %s");
    forms::Unload(w);
    // The shared control gets its default texts back, so later tests do not see this client's.
    texts = preview::AbortTexts{};
}

TEST_F(PreviewWindowTest, F1OpensTheHelpOfEachWindowOrSaysItIsNotInstalled)
{
    p->setInvisibleElements(0);
    PrevoraFrm& w = show({{"Seite"}});
    lang::YQ4AllgemCls& allgem = PrevoraAllgem();
    // The help folder and name belong to an object shared with other tests, so they are kept and
    // restored at the end.
    const std::string keepPfad = allgem.HelpPfad(), keepName = allgem.HelpName();
    // Without the host's help: the plain message, for the window and its dialogs.
    allgem.setHelpPfad((dir / "keine").string() + "/");
    allgem.setHelpName("Hilfe");
    ui.answerMsgBox(forms::vbOK, lang::kKeineHilfe);
    ui.press(w, forms::vbKeyF1);
    // The SEND command shows this dialog and returns after it has closed. The steps inside it are
    // therefore registered before the command runs, and Escape ends it.
    ui.onShow<PPExportFormatFrm>("PPExportFormatFrm", [this](PPExportFormatFrm& f) {
        ui.answerMsgBox(forms::vbOK, lang::kKeineHilfe);
        ui.press(f, forms::vbKeyF1);
        EXPECT_TRUE(f.Visible()); // F1 does not end the dialog
        ui.press(f, forms::vbKeyEscape);
    });
    w.runCommand("SEND");
    w.runCommand("FIND");
    ui.answerMsgBox(forms::vbOK, lang::kKeineHilfe);
    ui.press(FindTextWindow(), forms::vbKeyF1);
    // One message came from the preview, one from the format dialog and one from the find window.
    EXPECT_EQ(ui.messageBoxes().size(), 3u);
    // With the help installed the window's page opens.
    fs::create_directories(dir / "hilfe" / "Hilfe");
    std::ofstream(dir / "hilfe" / "Hilfe.BHK") << "";
    allgem.setHelpPfad((dir / "hilfe").string() + "/");
    std::vector<std::string> opened;
    // The replaced opener notes the page instead of starting a viewer. It refers to a local list,
    // so the previous one goes back in right after the key press.
    const lang::HelpOpener before = lang::setHelpOpener([&](const std::string& page) { opened.push_back(page); });
    ui.press(w, forms::vbKeyF1);
    lang::setHelpOpener(before);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find((dir / "hilfe" / "Hilfe").string()), std::string::npos) << opened[0];
    // The count is still 3: with the help in place the message does not appear again.
    EXPECT_EQ(ui.messageBoxes().size(), 3u);
    allgem.setHelpPfad(keepPfad);
    allgem.setHelpName(keepName);
}

TEST_F(PreviewWindowTest, IndexShowsItsProgressAndStatusWhileItIsBuilt)
{
    // The document is left open, because the table of contents and the index are added before
    // EndDoc.
    PrevoraFrm& w = show({{"Kran"}, {"Beton"}}, false);
    std::ofstream(dir / "woerter.txt") << "Kran\nBeton\nGerüst\n";
    struct Watch : PrevoraEvents {
        PrevoraFrm* w = nullptr;
        std::vector<std::string>* status = nullptr;
        // The status text is there just while a list is being built, so it is read from inside the
        // event for a new page, which falls in that time.
        void NewPage(PREVORA_PAGETYPE&) override { status->push_back(w->StatusBar.paneText(0)); }
    } watch;
    std::vector<std::string> status;
    watch.w = &w;
    watch.status = &status;
    p->subscribe(&watch);
    ASSERT_EQ(p->BuildTOC(), 1);
    // The table of contents clears its status when done. The index leaves its own text standing,
    // as the last check shows.
    EXPECT_EQ(w.StatusBar.paneText(0), "");
    ASSERT_EQ(p->BuildIndex((dir / "woerter.txt").string()), 1);
    // The client is a local object, so it is detached before the document goes on to its end.
    p->unsubscribe(&watch);
    p->EndDoc();
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0], " Inhaltsverzeichnis wird erstellt ...");
    EXPECT_FALSE(w.ProgressBar.Visible());
    // The word file has three lines and the bar ends at 3, although "Gerüst" does not occur in the
    // document.
    EXPECT_EQ(w.ProgressBar.Value(), 3);
    EXPECT_EQ(w.StatusBar.paneText(0), " Stichwortverzeichnis wird erstellt ...");
}

TEST_F(PreviewWindowTest, SheetsHigherThanTheDisplayScrollUntilTheirEnd)
{
    PrevoraFrm& w = show({{"Seite 1"}, {"Seite 2"}});
    w.runCommand("150%");
    preview::PreviewView& v = w.VSPrinter;
    // The distance is far beyond the sheet, so the position is held at the lower end, which
    // becomes the reference for the next steps.
    v.scrollBy(100000);
    const int bottom = v.scrollTop();
    EXPECT_GT(bottom, 0);
    v.scrollBy(100);
    // At the end a further step down has no effect, and nothing is saved up: 50 back moves exactly
    // 50.
    EXPECT_EQ(v.scrollTop(), bottom);
    v.scrollBy(-50);
    EXPECT_EQ(v.scrollTop(), bottom - 50);
    w.runCommand("NEXT");
    // A new page starts at its top even though the page before was scrolled down.
    EXPECT_EQ(v.scrollTop(), 0);
    // A whole page fits: nothing to scroll.
    w.runCommand("WHOLEPAGE");
    v.scrollBy(500);
    EXPECT_EQ(v.scrollTop(), 0);
}

TEST_F(PreviewWindowTest, CloseWhileSavingKeepsTheWindowAndEscWhileBuildingCancels)
{
    PrevoraFrm& w = show({{"Seite"}});
    // The flag is set by hand to imitate a save in progress. CLOSE then just records the wish to
    // cancel, since the window is still needed by the save.
    PrevoraDocState().SavingDocument = true;
    w.runCommand("CLOSE");
    EXPECT_TRUE(PrevoraDocState().Abgebrochen);
    EXPECT_NE(LoadedPrevoraWindow(), nullptr);
    PrevoraDocState().SavingDocument = false;

    p = PrevoraCls::create();
    p->subscribe(&events);
    PrevoraFrm& building = show({{"Seite 1"}}, false);
    // Printing and marking pages are locked until the document is complete.
    EXPECT_FALSE(building.SmartToolbar.Tools().Item(std::string("PRINT")).Enabled());
    EXPECT_FALSE(building.chkSelected.Enabled());
    ui.press(building, forms::vbKeyEscape);
    EXPECT_TRUE(PrevoraDocState().Abgebrochen);
    EXPECT_FALSE(PreviewCtl().docOpen());
    EXPECT_EQ(LoadedPrevoraWindow(), nullptr);
    // The count is 1 for both parts of the test: the close refused during saving sent no event,
    // the cancelled build sent one.
    EXPECT_EQ(events.closed, 1);
    // No event reaches a client until a new instance exists.
    EXPECT_EQ(CurrentPrevora(), nullptr);
}

TEST_F(PreviewWindowTest, StructureTreeListsTheHeadingsByLevelWithOrdinalAndPage)
{
    // A key is the running number of the heading and its page. "Anhang", type 5, uses up number 2
    // but gets no node, so the keys go from 1|1 to 3|2. The first heading type shifts the levels:
    // with TT_HEADER2 "Verankerung" stands on level 1 instead of 2.
    struct Case {
        PREVORA_TEXTTYPE first;
        std::vector<std::pair<std::string, int>> nodes; // key and tree level
    } const cases[] = {
        {TT_HEADER1, {{"0|1", 0}, {"1|1", 1}, {"3|2", 2}, {"4|3", 3}}},
        {TT_HEADER2, {{"0|1", 0}, {"1|1", 0}, {"3|2", 1}, {"4|3", 2}}},
        {TT_HEADER3, {{"0|1", 0}, {"1|1", 1}, {"3|2", 0}, {"4|3", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        p->setInvisibleElements(0);
        // The first heading type is set before the document is written and the window loads.
        p->setFirstHeadingType(c.first);
        PrevoraFrm& w = show({{"1|Baustelle", "2|Gerüst", "5|Anhang"}, {"3|Verankerung"}, {"4|Prüfung"}});
        w.runCommand("DOCSTRUCTURE");
        EXPECT_TRUE(w.TreeShown);
        EXPECT_TRUE(w.Tree.Visible());
        EXPECT_EQ(w.Tree.Caption(), "Dokumentstruktur");
        EXPECT_EQ(w.picSplitter.BackColor(), w.BackColor());
        EXPECT_EQ(w.picSplitter.BorderStyle(), 0);
        std::vector<std::pair<std::string, int>> got;
        for (const comctl::Node* node : w.Tree.shownNodes()) {
            int level = 0;
            // The depth of a node is found by counting its parents, as the expected list gives
            // levels from 0.
            for (const comctl::Node* up = node->Parent(); up; up = up->Parent())
                ++level;
            got.emplace_back(node->Key(), level);
        }
        EXPECT_EQ(got, c.nodes);
        EXPECT_EQ(w.Tree.Nodes().Item(std::string("3|2")).Text(), "Verankerung");
        // Dragging the splitter widens the tree, within the window.
        const double before = w.picSplitter.Left();
        ui.mouseDown(w.picSplitter, forms::vbLeftButton, 2, 10);
        ui.mouseMove(w.picSplitter, forms::vbLeftButton, 100, 10);
        ui.mouseUp(w.picSplitter, forms::vbLeftButton, 100, 10);
        EXPECT_GT(w.picSplitter.Left(), before);
        // After the drag the three parts must still join without gap or overlap: the tree ends
        // where the splitter begins, and the pages begin where it ends.
        EXPECT_NEAR(w.Tree.Width(), w.picSplitter.Left(), 1);
        EXPECT_NEAR(w.VSPrinter.Left(), w.picSplitter.Left() + w.picSplitter.Width(), 1);
        ui.mouseDown(w.picSplitter, forms::vbLeftButton, 2, 10);
        ui.mouseUp(w.picSplitter, forms::vbLeftButton, 100000, 10);
        // A drag far past the edge stops at nine tenths of the inner width, so some of the page
        // display stays visible.
        EXPECT_NEAR(w.picSplitter.Left(), 0.9 * w.ScaleWidth(), 1);
        // Choosing a node shows its page.
        comctl::Node& pruefung = w.Tree.Nodes().Item(std::string("4|3"));
        const forms::PixelRect r = w.Tree.nodeRect(pruefung);
        // The click lands 4 pixels inside the right end of the node at half its height, on the
        // entry and away from its left edge.
        ui.mouseDown(w.Tree, forms::vbLeftButton, r.right - 4, (r.top + r.bottom) / 2);
        ui.mouseUp(w.Tree, forms::vbLeftButton, r.right - 4, (r.top + r.bottom) / 2);
        EXPECT_EQ(pageText(w), "3 von 3");
        // The same command hides the tree again.
        w.runCommand("DOCSTRUCTURE");
        EXPECT_FALSE(w.TreeShown);
        EXPECT_FALSE(w.Tree.Visible());
        forms::Unload(w);
        p = PrevoraCls::create();
        p->subscribe(&events);
    }
}

TEST_F(PreviewWindowTest, FindMarksEachHitAndStartsAgainAfterTheLast)
{
    PrevoraFrm& w = show({{"Kran aufstellen", "Gerüst", "Kran abbauen"}, {"Beton"}, {"kran prüfen"}});
    w.runCommand("FIND");
    PPFindTextFrm& f = FindTextWindow();
    ASSERT_TRUE(f.isLoaded());
    f.txtSearchText.setText("Kran");
    f.chkCaseSensitive.setValue(forms::vbChecked);
    // The reference stays on the control's pages, so the marks can be read after each search
    // without fetching them again.
    const auto& pages = PreviewCtl().pages();
    ui.click(f.Cmd(0));
    EXPECT_EQ(pageText(w), "1 von 3");
    ASSERT_EQ(pages[0].overlay.size(), 1u);
    // The box is copied, because the next search replaces the mark it comes from.
    const gfx::Rect first = pages[0].overlay[0].box;
    ui.click(f.Cmd(0));
    // Two hits on one page: only the second is marked.
    ASSERT_EQ(pages[0].overlay.size(), 1u);
    EXPECT_GT(pages[0].overlay[0].box.top, first.top);
    EXPECT_EQ(pages[0].overlay[0].color, 200u);
    EXPECT_EQ(pages[0].overlay[0].penWidth, 40);
    // Matching case: "kran" on page 3 is no hit.
    ui.answerMsgBox(forms::vbOK, "'Kran' nicht gefunden");
    ui.click(f.Cmd(0));
    // Running out of hits ends the search, which is why the next click finds the first hit once
    // more.
    EXPECT_FALSE(f.SearchActive);
    ui.click(f.Cmd(0));
    EXPECT_EQ(pages[0].overlay[0].box, first);
    // Without matching case, after a change of the text, from the start again.
    f.chkCaseSensitive.setValue(forms::vbUnchecked);
    f.txtSearchText.setText("KRAN");
    ui.click(f.Cmd(0));
    EXPECT_EQ(pages[0].overlay[0].box, first);
    ui.click(f.Cmd(0));
    // The third click passes the second hit of page 1 and reaches the "kran" on page 3, now
    // accepted in either case.
    ui.click(f.Cmd(0));
    EXPECT_EQ(pageText(w), "3 von 3");
    EXPECT_EQ(pages[2].overlay.size(), 1u);
    // Moving on to page 3 leaves the mark on page 1 standing. Closing the find window clears both.
    EXPECT_EQ(pages[0].overlay.size(), 1u);
    forms::Unload(f);
    EXPECT_TRUE(pages[0].overlay.empty());
    EXPECT_TRUE(pages[2].overlay.empty());
}

TEST_F(PreviewWindowTest, FindScrollsAHitLowOnTheSheetIntoView)
{
    // The two hits stand in rows 6 and 56 of 60, so at 300% they cannot both be in view and the
    // second one needs scrolling.
    std::vector<std::string> rows(60, "Zeile");
    rows[5] = "Kran oben";
    rows[55] = "Kran unten";
    PrevoraFrm& w = show({rows});
    w.runCommand("300%");
    w.runCommand("FIND");
    PPFindTextFrm& f = FindTextWindow();
    f.txtSearchText.setText("Kran");
    // The zoom does not change during the search, so the scale and the height of the display are
    // read once. The scroll position does change and is read anew in onScreen.
    const double s = w.VSPrinter.scale();
    const int view = w.VSPrinter.clientHeight();
    const auto& page = PreviewCtl().pages()[0];
    // Where a box of the sheet stands in the display: top and bottom pixels.
    auto onScreen = [&](const gfx::Rect& b) {
        const double origin = 12 + page.offsetY * s - w.VSPrinter.scrollTop();
        // The lower limit lies one box height and 100 units beneath the hit, so the test asks for
        // some room under it and not just for the hit itself.
        return std::pair<double, double>{origin + b.top * s, origin + (b.bottom + b.height() + 100) * s};
    };
    for (const char* which : {"oben", "unten"}) {
        SCOPED_TRACE(which);
        ui.click(f.Cmd(0));
        ASSERT_EQ(page.overlay.size(), 1u);
        const auto [top, bottom] = onScreen(page.overlay[0].box);
        // One pixel of tolerance covers the rounding of the scroll position to whole pixels.
        EXPECT_GE(top, -1.0);
        EXPECT_LE(bottom, view + 1.0);
    }
    // The lower hit needed the sheet scrolled up.
    EXPECT_GT(w.VSPrinter.scrollTop(), 0);
    forms::Unload(f);
}

TEST_F(PreviewWindowTest, SendMailsTheDocumentInTheChosenFormatAndRemembersIt)
{
    const fs::path args = dir / "args";
    std::ofstream(dir / "bin" / "xdg-email") << "#!/bin/sh\n"
                                                ": > '" << args.string() << "'\n"
                                                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << args.string() << "'; done\n"
                                                "exit 0\n";
    fs::permissions(dir / "bin" / "xdg-email", fs::perms::owner_all);
    p->setInvisibleElements(0);
    p->setProgram("Korvane");
    p->setVer("2.1");
    PrevoraFrm& w = show({{"Seite"}});
    auto recorded = [&] {
        std::ifstream in(args);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    };
    // Gives the argument after --attach, or an empty text when there is none, so a send without an
    // attachment fails the comparison instead of reading past the end.
    auto attachment = [&] {
        const auto a = recorded();
        const auto at = std::find(a.begin(), a.end(), "--attach");
        return at == a.end() || at + 1 == a.end() ? std::string() : *(at + 1);
    };
    // The first send offers PDF; the user takes the saved print document.
    ui.onShow<PPExportFormatFrm>("PPExportFormatFrm", [this](PPExportFormatFrm& f) {
        EXPECT_TRUE(f.Opt(0).Value());
        ui.click(f.Opt(1));
        ui.click(f.Cmd(0));
    });
    w.runCommand("SEND");
    // The format is kept as the index of the option: 1 for the saved print document, whose file
    // gets the extension ZDD.
    EXPECT_EQ(w.LastSendFormat, 1);
    EXPECT_EQ(fs::path(attachment()).filename(), "Druck-Dokument.ZDD");
    const auto a = recorded();
    const auto body = std::find(a.begin(), a.end(), "--body");
    // The loop below starts one past this position, so the test must stop here if the argument is
    // missing.
    ASSERT_NE(body, a.end());
    // The mail text contains line breaks and is therefore spread over several lines of the file.
    // They are joined again up to the --attach that follows.
    std::string text;
    for (auto it = body + 1; it != a.end() && *it != "--attach"; ++it)
        text += *it + "\n";
    EXPECT_NE(text.find("Erstellt mit Korvane V 2.1."), std::string::npos) << text;
    EXPECT_NE(text.find("Weitere Informationen unter https://"), std::string::npos) << text;
    // The print server's own temporary file is gone.
    for (const auto& e : fs::directory_iterator(PrevoraTempFolder()))
        EXPECT_EQ(e.path().filename().string().rfind("PDF", 0), std::string::npos) << e.path();

    // The next send offers the saved print document; Escape cancels it.
    fs::remove(args);
    ui.onShow<PPExportFormatFrm>("PPExportFormatFrm", [this](PPExportFormatFrm& f) {
        // The choice of the first send is offered again.
        EXPECT_TRUE(f.Opt(1).Value());
        ui.press(f, forms::vbKeyEscape);
    });
    w.runCommand("SEND");
    // The file of arguments was deleted before, so its absence proves that the helper was not
    // started.
    EXPECT_FALSE(fs::exists(args));
    // The close box cancels too; PDF chosen with Ok is sent as PDF.
    ui.onShow<PPExportFormatFrm>("PPExportFormatFrm", [this](PPExportFormatFrm& f) { ui.closeBox(f); });
    w.runCommand("SEND");
    EXPECT_FALSE(fs::exists(args));
    ui.onShow<PPExportFormatFrm>("PPExportFormatFrm", [this](PPExportFormatFrm& f) {
        ui.click(f.Opt(0));
        ui.click(f.Cmd(0));
    });
    w.runCommand("SEND");
    // After two cancelled dialogs a confirmed one sends again, and the extension follows the
    // option chosen this time.
    EXPECT_EQ(fs::path(attachment()).filename(), "Druck-Dokument.PDF");
}

} // namespace
