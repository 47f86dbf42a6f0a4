// The client's window on the Qt backend (offscreen), through a whole run
// against the loopback server: the question before the transfer is
// answered through the real message box, and the window is saved as a
// picture while the run waits for it and after the run.
#include "../LoopbackServer.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtWidgetFactory.h"
#include "platform/qt/testing/QtTesting.h"
#include "platform/registry/Registry.h"
#include "update/NovalinkFrm.h"
#include "update/NovalinkStart.h"
#include "update/UpdateProtocol.h"

#include <gtest/gtest.h>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace novalink;
namespace qt = qtbackend::test;

// Builds the table of system functions that the window is given, each a fixed answer without
// touching the machine, so the run goes the same way on every computer. A process count of 1 comes
// back just for the name novalink, and 0 for other names.
UtilorFunctions library()
{
    UtilorFunctions f;
    f.GetOSVersionString = [](char* b, std::int32_t) -> std::int32_t {
        std::memcpy(b, "Linux", 5);
        return 1;
    };
    f.IsUserAdministrator = []() -> std::int32_t { return 1; };
    f.IsTerminalServicesEnabled = []() -> std::int16_t { return 0; };
    f.GetProcessCount = [](const char* name) -> std::int32_t { return std::string(name) == "novalink" ? 1 : 0; };
    f.TSGetProcInstances = [](const char*) -> std::int16_t { return 0; };
    f.GetFileVersion = [](const char*, std::uint32_t*, std::uint32_t*) -> std::int16_t { return 0; };
    f.CompareFileVersionByNumber = [](std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) -> std::int32_t {
        return 0;
    };
    f.RegisterFile = [](const char*) -> std::int16_t { return 1; };
    return f;
}

TEST(NovalinkQt, RunThroughTheWindow)
{
    base::test::TempFolder tmp{"novalink-qt"};
    const std::string root = tmp / "srv", prog = tmp / "prog", client = tmp / "client";
    for (const auto& d : {root, root + "/upd", prog, client})
        std::filesystem::create_directories(d);
    ::setenv("CUSTRA_REGISTRY_DIR", (tmp / "reg").c_str(), 1);
    ::setenv("CUSTRA_SECRET_DIR", (tmp / "secrets").c_str(), 1);
    ::unsetenv("http_proxy");
    // Needs minisign on the path. -W makes a key without a password, since a prompt would block
    // the test. The public key goes into the program folder, while the secret key stays outside it
    // in the temporary folder.
    ASSERT_EQ(std::system(("minisign -G -W -f -p " + prog + "/novalink.pub -s " + tmp.path() + "/k.key >/dev/null 2>&1").c_str()), 0);
    const std::string bytes(300000, 'n');
    std::ofstream(root + "/upd/A.DLL", std::ios::binary) << bytes;
    // The signature is written beside the file as A.DLL.minisig, in the folder the server serves.
    // Its trusted comment is built from the same name, folder key and 4-1 that the File001 entry
    // below carries, so change them together.
    ASSERT_EQ(std::system(("minisign -S -s " + tmp.path() + "/k.key -m " + root + "/upd/A.DLL -t '" +
                           trustedCommentFor("A.DLL", "glExePf", "4-1") + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    // The server's answer offers 4.00.013 to a client that reports 4.00.012, with one file. The
    // size is taken from bytes, so it follows the content if that is changed.
    std::ofstream(root + "/answer.txt", std::ios::binary)
        << kDefaultIdentLine << "\r\n[Common]\r\nCHK-Status=0\r\nUpdateStatus=-1\r\nSessionID=Q\r\n[Info]\r\n"
        << "Version=4.00.013\r\nTOTDURL=\r\n[Files]\r\nFileCount=1\r\nFile001=x|A.DLL|4-1|01.02.2030|10:00:00|"
        << bytes.size() << "|glExePf|upd/|0|0|1|0|\r\n";
    int port = 0;
    // The port is filled in by the call. It starts at 0, so the check below fails if no port came
    // back, and the address in the registry can be written only after this.
    const pid_t server = novalink::test::startUpdateServer(std::string(CUSTRA_SOURCE_DIR) + "/update/tests/data/update_server.py",
                                                           root, tmp / "requests.log", port);
    ASSERT_GT(port, 0);
    registry::createKey(registry::Hive::LocalMachine, commonKey());
    registry::setValue(registry::Hive::LocalMachine, commonKey(), "LUServer(1)",
                       registry::Value::string("http://127.0.0.1:" + std::to_string(port)));
    registry::setValue(registry::Hive::LocalMachine, commonKey(), "LUProxyOption", registry::Value::string("1"));
    // Name and version must match /gProgName and /gProgVersion on the command line below. The
    // value glExePf under this key is what ties the folder key in File001 to prog, where A.DLL is
    // expected after the run.
    const std::string key = programKey("Zelm Custra", "4.00.012");
    registry::createKey(registry::Hive::LocalMachine, key);
    registry::setValue(registry::Hive::LocalMachine, key, "glExePf", registry::Value::string(prog));

    // Declared before the window so that it is destroyed after it.
    qtbackend::Session session;
    NovalinkFrm w(" /gProgName=Zelm Custra /gEXEName=Korvane /gProgVersion=4.00.012 /LUStartPrg=LURUNMAN /LUUpdateArt=",
                  library());
    w.setClientFolder(client + "/");
    w.Show();
    qtbackend::processEvents();
    ASSERT_TRUE(w.started());
    const std::string during = std::string(CUSTRA_BINARY_DIR) + "/novalink_during_run.png";
    const std::string after = std::string(CUSTRA_BINARY_DIR) + "/novalink_after_run.png";
    // Pictures left by an earlier run would otherwise satisfy the load checks below, even if
    // nothing was saved this time.
    std::filesystem::remove(during);
    std::filesystem::remove(after);

    std::string question, done;
    // Registered before the click, because the message box opens while the click is still being
    // handled and the code after it has to wait. The handler for the second box is set up before
    // OK is pressed on the first, since that press lets the run go on to its end.
    qt::whenModalShown([&] {
        question = qt::messageBoxText();
        qtbackend::saveFormImage(w, during);
        qt::whenModalShown([&] {
            done = qt::messageBoxText();
            qt::pressMessageBoxButton("OK");
        });
        qt::pressMessageBoxButton("OK");
    });
    qtbackend::sendClick(w.Command1(0));
    qtbackend::processEvents();
    ASSERT_TRUE(qtbackend::saveFormImage(w, after));

    // 300000 bytes appear with the German thousands point, as 300.000.
    EXPECT_NE(question.find("sind 300.000 Bytes zu übertragen."), std::string::npos) << question;
    EXPECT_EQ(done, "Das Update für das Programm Zelm Custra wurde durchgeführt.\n\n");
    EXPECT_EQ(base::test::readFile(prog + "/A.DLL"), bytes);
    EXPECT_EQ(w.lastRun().errorCode, 0);
    EXPECT_NE(w.info.Text().find("A.DLL wurde erfolgreich kopiert."), std::string::npos);
    EXPECT_TRUE(w.PB(0).Visible());
    EXPECT_FALSE(gfx::Image::load(during).isNull());
    EXPECT_FALSE(gfx::Image::load(after).isNull());
    EXPECT_TRUE(qtbackend::controlsOutsideClientArea(w).empty());

    // A log line wider than the log is read whole: the horizontal scroll
    // bar shows, inside the tab strip where nothing covers it, and scrolled
    // to its end it brings the line's end into view.
    {
        // The line has 212 characters: 22 before the run of x, 150 x and 40 after it.
        w.AddInfoLine("Die Datei /opt/custra/" + std::string(150, 'x') + "/A.DLL konnte nicht kopiert werden. ENDE");
        qtbackend::processEvents();
        auto* log = qobject_cast<QPlainTextEdit*>(qtbackend::widgetOf(w.info));
        ASSERT_NE(log, nullptr);
        QScrollBar* quer = log->horizontalScrollBar();
        EXPECT_TRUE(quer->isVisible());
        EXPECT_TRUE(log->verticalScrollBar()->isVisible());
        // A maximum of 0 would mean that the line fits and there is nothing to scroll.
        ASSERT_GT(quer->maximum(), 0);
        QWidget* strip = qtbackend::widgetOf(w.TabStrip1);
        ASSERT_NE(strip, nullptr);
        // Both rectangles are mapped to window coordinates, as positions relative to different
        // parents can't be compared.
        const QRect stripRect(strip->mapTo(strip->window(), QPoint(0, 0)), strip->size());
        const QRect barRect(quer->mapTo(quer->window(), QPoint(0, 0)), quer->size());
        EXPECT_TRUE(stripRect.contains(barRect)) << barRect.top() << " " << barRect.bottom() << " " << stripRect.bottom();
        // childAt returns the topmost visible child at that point, so a control lying over the bar
        // would be found instead of it.
        EXPECT_EQ(quer->window()->childAt(barRect.center()), quer);
        quer->setValue(quer->maximum());
        qtbackend::processEvents();
        QTextCursor ende(log->document()->firstBlock());  // the newest line stands on top
        ende.movePosition(QTextCursor::EndOfBlock);
        // cursorRect is given in viewport coordinates, so it can be compared with the viewport's
        // rectangle directly.
        EXPECT_TRUE(log->viewport()->rect().contains(log->cursorRect(ende).center()));
        ASSERT_TRUE(qtbackend::saveFormImage(w, std::string(CUSTRA_BINARY_DIR) + "/novalink_lange_zeile.png"));
    }

    // The other two pages of the tab strip, each shown over the strip's client area.
    struct Page {
        std::int32_t tab;
        const char* file;
        forms::Control* page;
    };
    // The number is the tab's index in Tabs(), and the pointer is the control that must be visible
    // once that tab is selected. The log must be hidden on both.
    const Page pages[] = {{2, "novalink_tipps.png", &w.WebBrowser1}, {3, "novalink_verbindungsoptionen.png", &w.Optionen}};
    for (const Page& p : pages) {
        SCOPED_TRACE(p.file);
        w.TabStrip1.setSelectedItem(w.TabStrip1.Tabs().Item(p.tab));
        qtbackend::processEvents();
        EXPECT_TRUE(p.page->Visible());
        EXPECT_FALSE(w.info.Visible());
        const std::string file = std::string(CUSTRA_BINARY_DIR) + "/" + p.file;
        ASSERT_TRUE(qtbackend::saveFormImage(w, file));
        EXPECT_FALSE(gfx::Image::load(file).isNull());
        const auto outside = qtbackend::controlsOutsideClientArea(w);
        // front() may not be called on an empty list, hence the choice in the message, which names
        // the first offender.
        EXPECT_TRUE(outside.empty()) << (outside.empty() ? "" : outside.front());
        const auto wide = qtbackend::captionsWiderThanControls(w);
        EXPECT_TRUE(wide.empty()) << (wide.empty() ? "" : wide.front());
    }

    // The window is unloaded while the server still runs. Then the server is ended and waited for,
    // so that no zombie process stays behind; its exit status is ignored.
    forms::Unload(w);
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
}

}  // namespace
