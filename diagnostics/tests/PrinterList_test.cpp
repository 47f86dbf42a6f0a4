// The printer list: the scheduler's queue data mapped onto the classic
// attribute and status bits and their texts, and the list of a private
// scheduler with two queues, one the default and one stopped.
#include "diagnostics/PrinterList.h"

#include "platform/print/QueueDetails.h"
#include "platform/print/testing/CupsEnvironment.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace diagnostics;

print::QueueDetails queue(std::uint32_t type, int state, std::vector<std::string> reasons, bool isDefault = false)
{
    print::QueueDetails q;
    q.name = "Q";
    q.printerType = type;
    q.state = state;
    q.stateReasons = std::move(reasons);
    q.isDefault = isDefault;
    return q;
}

TEST(PrinterMapping, AttributesFromPrinterType)
{
    struct Case {
        const char* name;
        print::QueueDetails q;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {"local, shared, default", queue(0x0, 3, {}, true), 0x4D},
        {"local, not shared", queue(0x200000, 3, {}), 0x41},
        {"remote", queue(0x2 | 0x200000, 3, {}), 0x11},
        {"rejecting jobs", queue(0x80000 | 0x200000, 3, {}), 0x441},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AttributesFromQueue(c.q), c.bits);
    }
}

TEST(PrinterMapping, StatusFromStateAndReasons)
{
    struct Case {
        const char* name;
        print::QueueDetails q;
        std::uint32_t bits;
        bool broken;
    };
    const Case cases[] = {
        {"idle", queue(0, 3, {}), 0, false},
        {"processing", queue(0, 4, {}), 0x400, false},
        {"stopped", queue(0, 5, {"paused"}), 0x1, false},
        {"jam and no paper", queue(0, 3, {"media-jam-error", "media-empty-warning"}), 0x8 | 0x10 | 0x2, false},
        {"toner low, report", queue(0, 3, {"toner-low-report"}), 0x20000, false},
        {"marker supply empty", queue(0, 3, {"marker-supply-empty-warning"}), 0x40000, false},
        {"door open", queue(0, 3, {"door-open"}), 0x400000, false},
        {"offline", queue(0, 3, {"offline-report"}), 0x80, false},
        {"output full", queue(0, 3, {"output-area-full-warning"}), 0x800, false},
        {"missing filter", queue(0, 5, {"cups-missing-filter-warning"}), 0x1 | 0x100000, true},
        {"unknown reason", queue(0, 3, {"vendor-special"}), 0, false},
        {"unknown error", queue(0, 3, {"other-error"}), 0x2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusFromQueue(c.q), c.bits);
        EXPECT_EQ(DriverBrokenFromQueue(c.q), c.broken);
    }
}

TEST(PrinterMapping, TextsFollowTheTableOrder)
{
    struct Case {
        std::uint32_t attributes, status;
        std::int32_t broken;
        const char* attributeText;
        const char* statusText;
    };
    const Case cases[] = {
        {0x44, 0, 0, "Standard-Drucker; Lokaler Drucker; ", "Drucker ist bereit"},
        {0x40 | 0x4, 0, 1, "Standard-Drucker; Lokaler Drucker; ", "Drucker ist bereit"}, // status 0 wins
        {0x0, 0x18, 0, "", "Papierstau; Kein Papier mehr; "},
        {0x0, 0x18, 1, "", "Der Druckertreiber muß neu installiert werden !!!"},
        {0x3FFF, 0x01FFFFFF, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        CPrinterList list;
        PrinterEntry p;
        p.attributes = c.attributes;
        p.status = c.status;
        p.driverBroken = c.broken;
        list.Add(p, {});
        list.BuildTexts();
        if (c.attributeText) {
            EXPECT_EQ(list.GetPrinter(0)->attributeText, c.attributeText);
            EXPECT_EQ(list.GetPrinter(0)->statusText, c.statusText);
            continue;
        }
        // Every bit: all 14 and all 25 texts, each once, in table order.
        std::string all;
        for (const BitText& t : PrinterAttributeTexts)
            all += std::string(t.text) + "; ";
        EXPECT_EQ(list.GetPrinter(0)->attributeText, all);
        all.clear();
        for (const BitText& t : PrinterStatusTexts)
            all += std::string(t.text) + "; ";
        EXPECT_EQ(list.GetPrinter(0)->statusText, all);
    }
    EXPECT_EQ(std::string(PrinterAttributeTexts[0].text), "Standard-Drucker");
    EXPECT_EQ(PrinterAttributeTexts[13].bit, 0x1000u);
    EXPECT_EQ(std::string(PrinterStatusTexts[24].text), "Drucker wärmt auf");
    EXPECT_EQ(PrinterStatusTexts[15].bit, 0x1u);
}

TEST(PrinterMapping, IndexesOutsideTheListGiveNothing)
{
    CPrinterList list;
    EXPECT_EQ(list.GetCount(), -1);
    EXPECT_EQ(list.GetPrinter(0), nullptr);
    list.Add({}, {});
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_NE(list.GetPrinter(0), nullptr);
    EXPECT_EQ(list.GetPrinter(1), nullptr);
    EXPECT_EQ(list.GetDriver(-1), nullptr);
}

int run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrinterList, PrivateSchedulerWithADefaultAndAStoppedQueue)
{
    NEED_PRIVATE_CUPS();
    ASSERT_EQ(run({"/usr/sbin/lpadmin", "-p", "Zweiter", "-E", "-v", "file:///dev/null", "-o",
                   "printer-is-shared=false"}),
              0);
    ASSERT_EQ(run({"/usr/sbin/lpadmin", "-p", print::testing::testQueue, "-o", "printer-is-shared=false"}), 0);
    ASSERT_EQ(run({"/usr/sbin/lpadmin", "-d", print::testing::testQueue}), 0);
    ASSERT_EQ(run({"/usr/sbin/cupsdisable", "Zweiter"}), 0);

    CPrinterList list;
    list.Enumerate();
    ASSERT_EQ(list.GetCount(), 3);
    int test = -1, second = -1;
    for (int i = 0; i < 2; ++i)
        (list.GetPrinter(i)->printerName == "Zweiter" ? second : test) = i;
    ASSERT_GE(test, 0);
    ASSERT_GE(second, 0);
    const PrinterEntry& t = *list.GetPrinter(test);
    EXPECT_EQ(t.printerName, print::testing::testQueue);
    EXPECT_EQ(t.server, "Lokal");
    EXPECT_EQ(t.port, "file:///dev/null");
    EXPECT_EQ(t.isDefault, 1);
    EXPECT_EQ(t.driverName, "Custra Test Printer");
    EXPECT_EQ(t.attributeText, "Standard-Drucker; Druckaufträge laufen über Spooler; Lokaler Drucker; ");
    EXPECT_EQ(t.statusText, "Drucker ist bereit");
    const PrinterDriverEntry& td = *list.GetDriver(test);
    EXPECT_EQ(td.versionText, "1.0; ");
    EXPECT_EQ(td.languageText, "English; ");
    EXPECT_NE(td.driverFile.find("/ppd/CustraTest.ppd"), std::string::npos) << td.driverFile;

    const PrinterEntry& s = *list.GetPrinter(second);
    EXPECT_EQ(s.isDefault, 0);
    EXPECT_EQ(s.attributeText, "Druckaufträge laufen über Spooler; Lokaler Drucker; ");
    EXPECT_EQ(s.statusText, "Drucker ist angehaltent; ");
    EXPECT_EQ(s.driverBroken, 0); // no PPD, and not broken for that
    EXPECT_EQ(list.GetDriver(second)->driverFile, "");

    // The built-in PDF printer comes last, local, not the default here.
    const PrinterEntry& pdf = *list.GetPrinter(2);
    EXPECT_EQ(pdf.printerName, "Custra PDF");
    EXPECT_EQ(pdf.server, "Lokal");
    EXPECT_EQ(pdf.isDefault, 0);
    EXPECT_EQ(pdf.attributeText, "Lokaler Drucker; ");
    EXPECT_EQ(pdf.statusText, "Drucker ist bereit");
}

} // namespace
