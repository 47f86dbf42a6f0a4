// CUPS is asked once per process: a scheduler that takes every connection
// and never answers costs one query, not one per call, and a query started
// in the background is the answer a caller meanwhile waits for (a short
// while: a hung scheduler leaves its printers unknown).
#include "platform/print/PrinterAnswers.h"
#include "platform/print/Printers.h"

#include "platform/print/testing/CupsEnvironment.h"
#include "platform/print/testing/SilentScheduler.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace print {
namespace {

// Points this thread's CUPS at the silent server and back afterwards.
class PrinterAnswersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        cupsSetServer(server.path().c_str());
        forgetPrinters();
    }
    void TearDown() override
    {
        forgetPrinters();
        cupsSetServer(nullptr);
    }
    testing::SilentScheduler server{(std::filesystem::temp_directory_path() /
                                     ("stumm-" + std::to_string(::getpid()) + ".sock")).string()};
};

TEST_F(PrinterAnswersTest, ASchedulerThatDoesNotAnswerIsAskedOnce)
{
    // The first call waits a short while for the query and then goes on
    // without the scheduler's printers: only the PDF printer, the default.
    const auto erste = printers();
    ASSERT_EQ(erste.size(), 1u);
    EXPECT_TRUE(erste[0].isPdf);
    EXPECT_TRUE(erste[0].isDefault);
    EXPECT_EQ(defaultPrinter().deviceName, pdfPrinterName);
    EXPECT_TRUE(findPrinter(pdfPrinterName));
    EXPECT_EQ(printers().size(), 1u);
    // Forgetting waits for the query under way; up to then it was the only
    // one (libcups may open more than one connection for it).
    forgetPrinters();
    const int eine = server.connections();
    ASSERT_GE(eine, 1);
    // Asked again once after forgetting, however often it is called.
    printers();
    printers();
    EXPECT_EQ(printers().size(), 1u);
    forgetPrinters();
    EXPECT_EQ(server.connections(), 2 * eine);
}

// The query runs in a thread of its own: it asks the scheduler that the
// calling thread has set, not the environment's or the default one.
TEST_F(PrinterAnswersTest, TheQueryAsksTheCallersScheduler)
{
    const char* vorher = std::getenv("CUPS_SERVER");
    const std::string alt = vorher ? vorher : "";
    ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    printers();
    forgetPrinters();
    if (vorher)
        ::setenv("CUPS_SERVER", alt.c_str(), 1);
    else
        ::unsetenv("CUPS_SERVER");
    EXPECT_GE(server.connections(), 1);
}

TEST_F(PrinterAnswersTest, MarginsOfAPrinterAreAskedOncePerPaper)
{
    PrinterInfo cups;
    cups.deviceName = "Baubuero";
    cups.driverName = "CUPS";
    const gfx::DeviceCaps a4 = pageCaps(cups, 9, Orientation::Portrait, 600);
    const int eine = server.connections();
    ASSERT_GE(eine, 1);
    // Unknown margins are none: the whole sheet.
    EXPECT_EQ(a4.width, a4.physicalWidth);
    // The same paper turned and at another resolution: the kept answer.
    const gfx::DeviceCaps quer = pageCaps(cups, 9, Orientation::Landscape, 300);
    EXPECT_EQ(quer.width, quer.physicalWidth);
    EXPECT_EQ(server.connections(), eine);
    pageCaps(cups, 8, Orientation::Portrait, 600); // another paper
    EXPECT_EQ(server.connections(), 2 * eine);
}

TEST_F(PrinterAnswersTest, CallersWhileTheBackgroundQueryRunsShareItsAnswer)
{
    // The background query asks the scheduler of the thread that started
    // it; the other threads' callers only wait for what it answers.
    const char* vorher = std::getenv("CUPS_SERVER");
    const std::string alt = vorher ? vorher : "";
    ::setenv("CUPS_SERVER", server.path().c_str(), 1);
    prefetchPrinters();
    std::vector<std::thread> rufer;
    std::atomic<int> nurPdf{0};
    for (int i = 0; i < 4; ++i)
        rufer.emplace_back([&] {
            cupsSetServer(server.path().c_str());
            nurPdf += printers().size() == 1 ? 1 : 0;
        });
    for (auto& t : rufer)
        t.join();
    if (vorher)
        ::setenv("CUPS_SERVER", alt.c_str(), 1);
    else
        ::unsetenv("CUPS_SERVER");
    EXPECT_EQ(nurPdf, 4);
    printers();
    // As many connections as one query makes, not five times as many.
    forgetPrinters();
    const int gemeinsam = server.connections();
    ASSERT_GE(gemeinsam, 1);
    printers();
    forgetPrinters();
    EXPECT_EQ(server.connections(), 2 * gemeinsam);
}

} // namespace
} // namespace print
