// Word files through the real Textora program: its saves and loads of
// Word files go to one LibreOffice kept while the server runs, and that
// office ends with the server.
#include "platform/base/Variant.h"
#include "platform/base/testing/ProcessState.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/com/Activation.h"
#include "platform/files/Office.h"
#include "platform/files/Process.h"
#include "platform/files/testing/OfficeProcesses.h"
#include "textserver/TextoraProxy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using base::Variant;
using base::test::parentOf;
using files::test::officesOf;
using com::Value;

// One server process does all the Word work. The test notes which office belongs to it after each
// of two saves and one load, expects the same process id three times, then quits the server and
// waits for that id to vanish. It is skipped where no LibreOffice is found.
TEST(TextoraWord, TheServersWordFilesGoThroughOneOfficeThatEndsWithTheServer)
{
    if (files::officeProgram().empty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    base::test::TempFolder tmp("textora-word");
    // The environment is set before the server is registered and created, because a child process
    // inherits the variables as they stand when it starts.
    setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
    com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, TEXTORA_PROGRAM);
    auto s = std::make_unique<textserver::proxy::TextoraCls>();
    s->let("UseDocTemplate", Value(Variant(false)));
    s->let("ShowSaveChangesMsg", Value(Variant(false)));
    s->method("NewDoc");
    s->let("Text", Value(Variant("Absturzsicherung am Gerüst")));
    const int server = s->processId();
    std::vector<int> offices;
    for (const char* name : {"Brief.doc", "Brief2.doc"}) {
        const std::string path = tmp / name;
        EXPECT_EQ(base::CLng(s->method("SaveDocument", {Value(Variant(path)), Value(Variant(std::int32_t{9}))})
                                 .variant),
                  1)
            << name;
        // A return of 1 does not show what was written, so the file's first four bytes are
        // compared as well.
        EXPECT_EQ(files::runAndRead("head", {"-c", "4", path}, 10000).output, "\xD0\xCF\x11\xE0") << name;
        // Anything but exactly one office is noted as 0, which fails either the check for a kept
        // office or the comparison of the three.
        offices.push_back(officesOf(server).size() == 1 ? officesOf(server).front() : 0);
    }
    const std::string path = tmp / "Brief.doc";
    EXPECT_NE(base::CLng(s->method("LoadDocument", {Value(Variant(path)), Value(Variant(std::int32_t{9}))}).variant),
              0);
    // The 27 are bytes, not letters: the text has 26 letters and "ü" takes two bytes in UTF-8.
    EXPECT_EQ(base::CStr(s->get("Text")).substr(0, 27), "Absturzsicherung am Gerüst");
    offices.push_back(officesOf(server).size() == 1 ? officesOf(server).front() : 0);
    ASSERT_NE(offices.front(), 0) << "no office kept (python3-uno installed?)";
    EXPECT_EQ(offices, std::vector<int>(3, offices.front())) << "one office for all three";
    s->method("Quit");
    s.reset();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The office may end a little after the server, so its id is polled every 20 ms for at most 60
    // seconds.
    while (parentOf(offices.front()) != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(parentOf(offices.front()), 0) << "the office ended with the server";
    unsetenv("CUSTRA_REGISTRY_DIR");
}

} // namespace
