// The started program on the test backend: the local profile at a start
// without arguments, saving the report, starting again with the saved file,
// a foreign file or a missing control file ending the start, the command
// enabling in the menu, and key scrolling in the window.
#include "diagnostics/CAboutDlg.h"
#include "diagnostics/CMainFrame.h"
#include "diagnostics/DiagvelCommands.h"
#include "diagnostics/DiagvelDoc.h"
#include "diagnostics/DiagvelStart.h"
#include "diagnostics/DiagUtils.h"

#include "DiagTestSupport.h"
#include "platform/files/Process.h"

#include <chrono>
#include <optional>
#include <thread>

namespace {

using namespace diagnostics;
namespace fs = std::filesystem;

class ProgramTest : public diagtest::DiagTest {
protected:
    void SetUp() override
    {
        DiagTest::SetUp();
        ::setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
        // The user's documents folder of the desktop's user folders: none
        // configured, so ~/Documents.
        ::setenv("XDG_CONFIG_HOME", path("config").c_str(), 1);
        if (const char* h = std::getenv("HOME"))
            home_ = h;
        ::setenv("HOME", path("home").c_str(), 1);
        fs::create_directories(path("home/Documents"));
    }
    std::optional<std::string> home_;
    void TearDown() override
    {
        ::unsetenv("XDG_CACHE_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        if (home_)
            ::setenv("HOME", home_->c_str(), 1);
        DiagTest::TearDown();
    }
};

TEST_F(ProgramTest, LocalProfileSaveAndReopen)
{
    controlFile("[Products]\nProductList=\n[Hotline]\nHotlineFaxNumber=01 234 56\nHotlineMailName=Hotline\n"
                "HotlineMailAddress=SMTP:hotline@custra.de\n");
    // A mail folder an earlier run left goes at the start.
    fs::create_directories(path("cache/Diagvel/mail-alt"));
    CDiagvelDoc doc;
    std::unique_ptr<CMainFrame> frame;
    ASSERT_TRUE(StartDiagvel(doc, frame, {}));
    EXPECT_FALSE(fs::exists(path("cache/Diagvel/mail-alt")));
    EXPECT_EQ(frame->Caption(), "Lokales Profil - Quillmarode Diagnose (V1.0.1.41)");
    EXPECT_EQ(frame->WindowState(), forms::vbMaximized);
    EXPECT_EQ(doc.m_strHotlineFaxNumber, "01 234 56");
    EXPECT_EQ(doc.m_strHotlineMailAddress, "SMTP:hotline@custra.de");
    // No products: the chosen-file registration is disabled, the rest not.
    EXPECT_FALSE(frame->MenuItem(cmdRegisterChosen)->Enabled());
    EXPECT_TRUE(frame->MenuItem(cmdRegisterDlls)->Enabled());
    EXPECT_FALSE(frame->MenuItem(cmdConfigureUpdate)->Enabled());
    EXPECT_EQ(frame->MenuItem(cmdPrint)->Caption(), "&Drucken...");
    EXPECT_EQ(frame->MenuItem(cmdPrint)->shortcutText(), "Strg+P");

    // The save dialog offers the user's documents folder, not the program
    // folder the program runs in.
    const std::string saved = path("Profil.yq4d");
    std::string proposed;
    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
        proposed = r.fileName;
        r.fileName = saved;
        return true;
    });
    frame->Execute(cmdSaveAs);
    EXPECT_EQ(proposed, path("home") + "/Documents/Lokales Profil");
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(frame->Caption(), "Profil.yq4d - Quillmarode Diagnose (V1.0.1.41)");
    EXPECT_EQ(read(saved).substr(1, 8), "YQD V001");
    forms::Unload(*frame);

    // A new start with the report file (a double click on it): nothing of
    // the first run's control file is left in the process, and the hot-line
    // recipient still comes from the product's settings. The frame shows
    // before the report fills it.
    g_strControlFile.clear();
    ResetControlFilePath();
    CDiagvelDoc again;
    std::unique_ptr<CMainFrame> second;
    bool frameBeforeReport = false;
    ui.onDoEvents([&] {
        for (forms::Form* f : forms::Forms())
            if (f->Name() == "CMainFrame" && f->Visible() && again.m_title.empty())
                frameBeforeReport = true;
    });
    ASSERT_TRUE(StartDiagvel(again, second, {saved}));
    ui.onDoEvents({});
    EXPECT_TRUE(frameBeforeReport);
    EXPECT_EQ(again.m_strHotlineMailAddress, "SMTP:hotline@custra.de");
    EXPECT_EQ(again.m_strHotlineMailName, "Hotline");
    EXPECT_EQ(again.m_title, "Profil.yq4d");
    EXPECT_EQ(static_cast<const SystemData&>(again), static_cast<const SystemData&>(doc));
    forms::Unload(*second);
}

TEST_F(ProgramTest, ToolBarButtonsShowPicturesNotCaptions)
{
    controlFile("[Products]\nProductList=\n");
    CDiagvelDoc doc;
    std::unique_ptr<CMainFrame> frame;
    ASSERT_TRUE(StartDiagvel(doc, frame, {}));
    const comctl::ImageList& list = frame->toolPictures;
    ASSERT_EQ(frame->toolBar.ImageList(), &frame->toolPictures);
    EXPECT_EQ(list.ImageWidth(), 16);
    EXPECT_EQ(list.ImageHeight(), 15);

    const auto table = ToolBarTable();
    ASSERT_EQ(frame->toolBar.Tools().Count(), static_cast<std::int32_t>(table.size()));
    std::vector<const gfx::Image*> seen;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const comctl::Tool& t = frame->toolBar.Tools()(base::Variant(static_cast<std::int32_t>(i + 1)));
        SCOPED_TRACE(table[i]);
        if (table[i] == 0) {
            EXPECT_EQ(t.Style(), comctl::ToolStyle::Separator);
            continue;
        }
        EXPECT_EQ(t.Key(), std::to_string(table[i]));
        EXPECT_EQ(t.Caption(), "");
        EXPECT_FALSE(t.ToolTipText().empty());
        ASSERT_TRUE(t.Image().isString());
        ASSERT_TRUE(list.listImages().exists(t.Image().stringValue()));
        const gfx::Image& img = list.listImages()(t.Image()).Picture();
        EXPECT_EQ(img.width(), 16);
        EXPECT_EQ(img.height(), 15);
        // Something is drawn on the mask colour, and no two buttons look alike.
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                drawn += img.pixel(x, y) != list.MaskColor() ? 1 : 0;
        EXPECT_GT(drawn, 12);
        for (const gfx::Image* other : seen) {
            bool same = true;
            for (int y = 0; y < img.height() && same; ++y)
                for (int x = 0; x < img.width() && same; ++x)
                    same = img.pixel(x, y) == other->pixel(x, y);
            EXPECT_FALSE(same);
        }
        seen.push_back(&img);
    }
    EXPECT_EQ(seen.size(), 7u);
}

TEST_F(ProgramTest, StartEndsForAForeignFileAndWithoutControlFile)
{
    const std::string foreign = write("fremd.yq4d", std::string("\x08YQD V009", 9) + std::string(20, '\0'));
    CDiagvelDoc doc;
    std::unique_ptr<CMainFrame> frame;
    ui.answerMsgBox(forms::vbOK, "Die Datei 'fremd.yq4d' kann mit diesem Programm nicht geöffnet werden!");
    EXPECT_FALSE(StartDiagvel(doc, frame, {foreign}));
    EXPECT_EQ(frame, nullptr);
    ui.answerMsgBox(forms::vbOK, "Es konnte keine Steuerdatei im Verzeichnis");
    EXPECT_FALSE(StartDiagvel(doc, frame, {}));
    EXPECT_EQ(frame, nullptr);
}

TEST_F(ProgramTest, OpenFromTheMenuKeepsTheReportWhenRefused)
{
    controlFile("[Products]\nProductList=\n");
    CDiagvelDoc doc;
    std::unique_ptr<CMainFrame> frame;
    ASSERT_TRUE(StartDiagvel(doc, frame, {}));
    const std::string foreign = write("anders.yq4d", std::string("\x08YQD V00l", 9));
    ui.answerFile(forms::DialogKind::Open, foreign);
    ui.answerMsgBox(forms::vbOK, "Die Datei 'anders.yq4d' kann mit diesem Programm nicht geöffnet werden!");
    frame->Execute(cmdOpen);
    EXPECT_EQ(frame->Caption(), "Lokales Profil - Quillmarode Diagnose (V1.0.1.41)");
    forms::Unload(*frame);
}

TEST_F(ProgramTest, TheAboutCommandShowedAMessageBoxInsteadOfItsDialog)
{
    controlFile("[Products]\nProductList=\n");
    CDiagvelDoc doc;
    std::unique_ptr<CMainFrame> frame;
    ASSERT_TRUE(StartDiagvel(doc, frame, {}));
    // OK, Esc and the close box each end the modal dialog.
    for (const char* weg : {"OK", "Esc", "close box"}) {
        SCOPED_TRACE(weg);
        int gezeigt = 0;
        ui.onShow<CAboutDlg>("CAboutDlg", [&](CAboutDlg& d) {
            ++gezeigt;
            EXPECT_EQ(d.Caption(), "Info über Diagvel");
            EXPECT_EQ(d.versionLabel.Caption(), "Diagvel Version 1.0");
            EXPECT_EQ(d.okButton.Caption(), "OK");
            EXPECT_TRUE(d.okButton.Default());
            EXPECT_EQ(d.owner(), frame.get());
            const std::string w(weg);
            if (w == "OK")
                ui.click(d.okButton);
            else if (w == "Esc")
                ui.press(d.okButton, forms::vbKeyEscape);
            else
                ui.closeBox(d);
        });
        frame->Execute(cmdAbout);
        EXPECT_EQ(gezeigt, 1);
    }
    EXPECT_TRUE(ui.messageBoxes().empty());
    forms::Unload(*frame);
}

TEST_F(ProgramTest, KeysScrollTheReportAndReturnToTheLeftEdge)
{
    controlFile("[Products]\nProductList=\n");
    CDiagvelDoc doc;
    std::unique_ptr<CMainFrame> frame;
    ASSERT_TRUE(StartDiagvel(doc, frame, {}));
    ASSERT_GT(frame->vScroll.Max(), 20);
    ASSERT_GT(frame->hScroll.Max(), 0);
    frame->hScroll.setValue(frame->hScroll.Max());
    ui.press(*frame, vkDown);
    EXPECT_EQ(frame->vScroll.Value(), 9);
    EXPECT_EQ(frame->hScroll.Value(), 0);
    frame->hScroll.setValue(1);
    ui.press(*frame, 'A'); // any key returns to the left edge, the position stays
    EXPECT_EQ(frame->vScroll.Value(), 9);
    EXPECT_EQ(frame->hScroll.Value(), 0);
    ui.press(*frame, vkEnd);
    EXPECT_EQ(frame->vScroll.Value(), frame->vScroll.Max());
    ui.press(*frame, vkDown); // at the end it stays
    EXPECT_EQ(frame->vScroll.Value(), frame->vScroll.Max());
    ui.press(*frame, vkHome);
    EXPECT_EQ(frame->vScroll.Value(), 0);
    // Strg+S saves, though no menu item names it.
    ui.answerFile(forms::DialogKind::Save, path("Taste.yq4d"));
    ui.press(*frame, 'S', forms::vbCtrlMask);
    EXPECT_TRUE(fs::exists(path("Taste.yq4d")));
    forms::Unload(*frame);
}

TEST_F(ProgramTest, RegistrationWritesTheMimeTypeAndTheDesktopEntry)
{
    ASSERT_TRUE(RegisterReportFileType(path("share"), "/opt/zelm/bin/Diagvel"));
    const std::string mime = read(path("share/mime/packages/Diagvel.Document.xml"));
    EXPECT_NE(mime.find("<glob pattern=\"*.yq4d\"/>"), std::string::npos);
    EXPECT_NE(mime.find("Zelm Quillmarode - Diagnoseprotokoll"), std::string::npos);
    const std::string entry = read(path("share/applications/Diagvel.desktop"));
    EXPECT_NE(entry.find("Exec=\"/opt/zelm/bin/Diagvel\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find(std::string("MimeType=") + reportMimeType + ";\n"), std::string::npos);
    // Run at every start: the same files stay.
    const auto stamp = fs::last_write_time(path("share/applications/Diagvel.desktop"));
    ASSERT_TRUE(RegisterReportFileType(path("share"), "/opt/zelm/bin/Diagvel"));
    EXPECT_EQ(fs::last_write_time(path("share/applications/Diagvel.desktop")), stamp);
    // For all users under /usr or /opt, else in the user's data folder.
    EXPECT_EQ(RegistrationDataFolder("/opt/zelm/bin/Diagvel"), "/usr/local/share");
    ::setenv("XDG_DATA_HOME", path("daten").c_str(), 1);
    EXPECT_EQ(RegistrationDataFolder("/home/a/zelm/Diagvel"), path("daten"));
    ::unsetenv("XDG_DATA_HOME");
}

// Waits (30 s at most) until file exists and is not older than source.
bool cacheMade(const fs::path& file, const fs::path& source)
{
    for (int i = 0; i < 1500; ++i) {
        std::error_code ec, ec2;
        const auto made = fs::last_write_time(file, ec);
        if (!ec && made >= fs::last_write_time(source, ec2) && !ec2)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_F(ProgramTest, RegistrationStartsTheDesktopToolsOnlyWhereAFileChangedOrItsCacheIsBehind)
{
    const bool mimeTool = !files::findInPath("update-mime-database").empty();
    const bool desktopTool = !files::findInPath("update-desktop-database").empty();
    if (!mimeTool && !desktopTool)
        GTEST_SKIP() << "neither update-mime-database nor update-desktop-database is on PATH";
    const fs::path mimeCache = path("share/mime/mime.cache");
    const fs::path desktopCache = path("share/applications/mimeinfo.cache");
    const fs::path mimeFile = path("share/mime/packages/Diagvel.Document.xml");
    const fs::path desktopFile = path("share/applications/Diagvel.desktop");
    using Tools = std::vector<std::string>;
    // The tools of the list that are on PATH.
    const auto onPath = [&](Tools tools) {
        std::erase_if(tools, [&](const std::string& t) {
            return t == "update-mime-database" ? !mimeTool : !desktopTool;
        });
        return tools;
    };
    Tools started;
    ASSERT_TRUE(RegisterReportFileType(path("share"), "/opt/zelm/bin/Diagvel", &started));
    EXPECT_EQ(started, onPath({"update-mime-database", "update-desktop-database"}));
    // The tools run on their own and make the desktop's caches.
    if (mimeTool) {
        ASSERT_TRUE(cacheMade(mimeCache, mimeFile));
    }
    if (desktopTool) {
        ASSERT_TRUE(cacheMade(desktopCache, desktopFile));
        EXPECT_NE(read(desktopCache.string()).find(std::string(reportMimeType) + "=Diagvel.desktop"),
                  std::string::npos);
    }
    // Nothing changed: no tool runs, not even one whose cache is missing
    // because it is not installed.
    started.clear();
    ASSERT_TRUE(RegisterReportFileType(path("share"), "/opt/zelm/bin/Diagvel", &started));
    EXPECT_EQ(started, Tools{});
    // Another program folder changes the desktop entry only.
    ASSERT_TRUE(RegisterReportFileType(path("share"), "/opt/zelm2/bin/Diagvel", &started));
    EXPECT_EQ(started, onPath({"update-desktop-database"}));
    if (desktopTool) {
        ASSERT_TRUE(cacheMade(desktopCache, desktopFile));
    }
    if (mimeTool) {
        // A cache that went missing is made again though the file stayed.
        fs::remove(mimeCache);
        started.clear();
        ASSERT_TRUE(RegisterReportFileType(path("share"), "/opt/zelm2/bin/Diagvel", &started));
        EXPECT_EQ(started, Tools{"update-mime-database"});
        EXPECT_TRUE(cacheMade(mimeCache, mimeFile));
    }
}

TEST_F(ProgramTest, TheLockKeyPanesStayedEmpty)
{
    // Caps, num and scroll lock show "UF", "NUM" and "RF" while they are on.
    controlFile("[Products]\nProductList=\n");
    CDiagvelDoc doc;
    std::unique_ptr<CMainFrame> frame;
    ASSERT_TRUE(StartDiagvel(doc, frame, {}));
    const struct {
        std::int16_t key;
        int pane;
        const char* text;
    } keys[] = {{forms::vbKeyCapital, 1, "UF"}, {forms::vbKeyNumlock, 2, "NUM"}, {forms::vbKeyScrollLock, 3, "RF"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.text);
        const bool on = (forms::GetKeyState(k.key) & 1) != 0;
        EXPECT_EQ(frame->statusBar.paneText(k.pane), on ? k.text : "");
        ui.press(*frame, k.key);
        EXPECT_EQ(frame->statusBar.paneText(k.pane), on ? "" : k.text);
        ui.press(*frame, k.key);
        EXPECT_EQ(frame->statusBar.paneText(k.pane), on ? k.text : "");
    }
    forms::Unload(*frame);
}

} // namespace
