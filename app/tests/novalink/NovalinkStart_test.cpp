// Extras > Novalink on the started program. Choosing it ends the program,
// whose runtime then stays ended for the rest of the process, so this test
// has a program of its own.
#include "KorvaneTestSupport.h"

#include "app/MDIMain.h"
#include "core/Settings.h"
#include "platform/forms/Runtime.h"

#include <sys/stat.h>

#include <iterator>

namespace {

using korvanetest::KorvaneTest;
namespace fs = std::filesystem;

TEST_F(KorvaneTest, NovalinkItemNeedsTheClientAndHandsOverToIt) {
    // The set-up put the client and the utility library into the program
    // folder (links to the built ones): taken away, the item stays disabled.
    const fs::path installed = tmp_ / "Korvane";
    ASSERT_TRUE(fs::exists(installed / "Novalink"));
    ASSERT_TRUE(fs::exists(installed / "libUtilor.so"));
    fs::remove(installed / "Novalink");
    fs::remove(installed / "libUtilor.so");
    ASSERT_FALSE(starten());
    EXPECT_FALSE(app::MainWin().menExtras(9).Enabled());
    for (auto* f : forms::Forms()) forms::Unload(*f);

    // With it the item is enabled; choosing it asks, starts the copy of the
    // client (which records its arguments into a pipe) and ends the program.
    const std::string folder = core::glExePf;
    ASSERT_FALSE(folder.empty());
    const fs::path fifo = tmp_ / "args.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(fs::path(folder) / "Novalink")
        << "#!/bin/sh\nexec </dev/null >/dev/null 2>&1\nprintf '%s\\n' \"$0\" \"$@\" > '" << fifo.string() << "'\n";
    fs::permissions(fs::path(folder) / "Novalink", fs::perms::owner_all);
    std::ofstream(fs::path(folder) / "libUtilor.so") << "lib";
    setenv("TMPDIR", (tmp_ / "temp").c_str(), 1);
    fs::create_directories(tmp_ / "temp");
    ASSERT_FALSE(starten());
    auto& m = app::MainWin();
    ASSERT_TRUE(m.menExtras(9).Enabled());
    ui.answerMsgBox(forms::vbOK, "nun beendet werden.");
    bool ended = false;
    try {
        ui.click(m.menExtras(9));
    } catch (const forms::ProgramEnd&) {
        ended = true;
    }
    unsetenv("TMPDIR");
    EXPECT_TRUE(ended || forms::programEnded());
    std::ifstream in(fifo);
    const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The copy in the temporary folder runs, not the installed client.
    EXPECT_EQ(args.rfind((tmp_ / "temp").string(), 0), 0u) << args;
    EXPECT_NE(args.find("/gEXEName=Korvane\n"), std::string::npos) << args;
    EXPECT_EQ(args.find("StartAsService"), std::string::npos) << args;
    // The program has ended: its windows go without their closing steps.
    forms::resetRuntime();
}

} // namespace
