/*
 * Builds small projects through the automation-style calls, writes them out and compares the XML
 * with literal expected texts. A shared helper sets up dates and a seven-day calendar; a test then
 * adds tasks, calls toXml or save and hands the text to the XML reader, whose constructor already
 * checks that two parsers accept it. Other cases cover the error numbers of rejected input, names
 * that are not valid UTF-8, and what a failed save leaves on disk.
 */
#include "platform/msproject/MSProject.h"

#include "platform/base/Error.h"

#include "platform/msproject/testing/XmlLesen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using Xml = msproject::test::XmlLesen;

// The project belongs to app, so the returned reference is good only while app lives. It must be
// active before the calendar calls, which name no project. Base calendar 1 is Standard, Monday to
// Friday; turning on days 7 and 1 makes the copy work all week.
msproject::Project& neuesProjekt(msproject::Application& app)
{
    msproject::Project& p = app.addProject();
    app.setActiveProject(p);
    p.Name = "Bau";
    p.setProjectStart("05.01.2026");
    p.setProjectFinish("30.01.2026");
    app.BaseCalendarCreate("Kalendertage", p.baseCalendarName(1));
    app.BaseCalendarEditDays("Kalendertage", 7, true);
    app.BaseCalendarEditDays("Kalendertage", 1, true);
    return p;
}

TEST(MSProject, CalendarsTasksLinksAndOutline)
{
    msproject::Application app;
    msproject::Project& p = neuesProjekt(app);
    // Project holds its tasks by unique_ptr, so these references stay valid while later addTask
    // calls grow the list.
    auto& a = p.addTask("Gewerk", 1);
    auto& b = p.addTask("Gefahr", 2);
    auto& c = p.addTask("Maßnahme <&>", 3);
    for (auto* t : {&a, &b, &c})
        t->setCalendar("Kalendertage");
    c.setStart("10.01.2026");  // a Saturday: a working day of Kalendertage
    c.setDuration("3d");
    c.LinkPredecessors(a, msproject::kStartStart, "-2");
    c.SetField(msproject::kFieldText[5], "01.01");
    // Deeper than one below the task before is capped.
    c.OutlineIndent();
    // The task before is still at level 1, so the first indent took c to 2 and this one and the
    // next change nothing. Only after b moves to 2 can c reach 3.
    c.OutlineIndent();
    c.OutlineIndent();
    b.OutlineIndent();
    EXPECT_EQ(b.OutlineLevel(), 2);
    c.OutlineIndent();
    EXPECT_EQ(c.OutlineLevel(), 3);
    a.OutlineIndent();
    EXPECT_EQ(a.OutlineLevel(), 1);

    Xml x(p.toXml());
    EXPECT_EQ(x.one("/p:Project/p:Name"), "Bau");
    EXPECT_EQ(x.one("/p:Project/p:StartDate"), "2026-01-05T08:00:00");
    EXPECT_EQ(x.all("/p:Project/p:Calendars/p:Calendar/p:Name"), (std::vector<std::string>{"Standard", "Kalendertage"}));
    EXPECT_EQ(x.all("//p:Calendar[p:Name='Kalendertage']/p:WeekDays/p:WeekDay/p:DayWorking"),
              std::vector<std::string>(7, "1"));
    // Sunday comes first. The two zeros also show that editing the copy left Standard as it was.
    EXPECT_EQ(x.all("//p:Calendar[p:Name='Standard']/p:WeekDays/p:WeekDay/p:DayWorking"),
              (std::vector<std::string>{"0", "1", "1", "1", "1", "1", "0"}));
    EXPECT_EQ(x.all("//p:Task/p:CalendarUID"), std::vector<std::string>(3, "2"));
    EXPECT_EQ(x.all("//p:Task/p:OutlineLevel"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(x.all("//p:Task/p:OutlineNumber"), (std::vector<std::string>{"1", "1.1", "1.1.1"}));
    EXPECT_EQ(x.all("//p:Task/p:Summary"), (std::vector<std::string>{"1", "1", "0"}));
    EXPECT_EQ(x.one("//p:Task[p:ID=3]/p:Name"), "Maßnahme <&>");
    EXPECT_EQ(x.one("//p:Task[p:ID=3]/p:Start"), "2026-01-10T08:00:00");
    // The start day counts: three days are the 10th, 11th and 12th.
    EXPECT_EQ(x.one("//p:Task[p:ID=3]/p:Finish"), "2026-01-12T17:00:00");
    EXPECT_EQ(x.one("//p:Task[p:ID=3]/p:Duration"), "PT24H0M0S");
    EXPECT_EQ(x.one("//p:Task[p:ID=3]/p:PredecessorLink/p:PredecessorUID"), "1");
    EXPECT_EQ(x.one("//p:Task[p:ID=3]/p:PredecessorLink/p:Type"), "3");
    // The lag is written in tenths of a minute: -2 days x 8 hours x 60 x 10 = -9600.
    EXPECT_EQ(x.one("//p:Task[p:ID=3]/p:PredecessorLink/p:LinkLag"), "-9600");
    EXPECT_EQ(x.one("//p:Task[p:ID=3]/p:ExtendedAttribute[p:FieldID=188743746]/p:Value"), "01.01");
    EXPECT_EQ(x.all("//p:Assignment").size(), 0u);
}

TEST(MSProject, SplitsBecomeZeroWorkDaysOfAnAssignmentWithoutResource)
{
    msproject::Application app;
    msproject::Project& p = neuesProjekt(app);
    auto& t = p.addTask("Netze", 1);
    t.setCalendar("Kalendertage");
    t.setStart("05.01.2026");
    t.setDuration("4d");
    // Parts 05.-06., 09., 12. (gaps 07.-08. and 10.-11.).
    t.Split("06.01.2026", "09.01.2026");
    // This gap begins on the day the first one ends, leaving the 9th as a part of one day. The
    // four days of work fall on the 5th, 6th, 9th and 12th, so the finish moves from the 8th to
    // the 12th.
    t.Split("09.01.2026", "12.01.2026");
    Xml x(p.toXml());
    EXPECT_EQ(x.one("//p:Task/p:Finish"), "2026-01-12T17:00:00");
    EXPECT_EQ(x.one("//p:Assignment/p:ResourceUID"), "-65535");
    EXPECT_EQ(x.all("//p:Assignment/p:TimephasedData/p:Value"),
              (std::vector<std::string>{"PT8H0M0S", "PT8H0M0S", "PT0H0M0S", "PT0H0M0S", "PT8H0M0S", "PT0H0M0S",
                                        "PT0H0M0S", "PT8H0M0S"}));
}

TEST(MSProject, BadValuesRaise)
{
    msproject::Application app;
    msproject::Project& p = neuesProjekt(app);
    auto& t = p.addTask("x", 1);
    struct Fall {
        const char* was;
        std::function<void()> f;
        int nummer;
    } faelle[] = {
        {"date", [&] { t.setStart("31.02.2026"); }, 13},
        {"date text", [&] { t.setStart("2026-01-05"); }, 13},
        {"duration", [&] { t.setDuration("-1d"); }, 13},
        {"duration text", [&] { t.setDuration("drei"); }, 13},
        {"calendar", [&] { t.setCalendar("Mondkalender"); }, 5},
        {"field", [&] { t.SetField(1, "x"); }, 5},
        {"lag", [&] { t.LinkPredecessors(p.addTask("y", 2), 1, "2 Tage"); }, 13},
        {"self link", [&] { t.LinkPredecessors(t, 1, "0"); }, 5},
        {"position", [&] { p.addTask("z", 9); }, 5},
        {"split", [&] { t.Split("09.01.2026", "09.01.2026"); }, 5},
    };
    // The calls run here, in table order. The lag case adds a second task, so position 9 is then
    // tried against an allowed 1 to 3.
    for (auto& f : faelle) {
        SCOPED_TRACE(f.was);
        try {
            f.f();
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), f.nummer);
        }
    }
}

TEST(MSProject, NamesWithAnsiBytesOrBrokenUtf8StillGiveWellFormedXml)
{
    // Bytes that do not form valid UTF-8 are expected back as Windows-1252: F4 90 80 80 gives ô,
    // U+FFFD for the undefined 90, then two euro signs. EF BF BF does decode, but to a character
    // XML forbids, so it yields one U+FFFD, not three.
    struct Fall {
        const char* name;     // as the caller passes it
        const char* gelesen;  // as the file holds it
    } const faelle[] = {
        {"Maßnahme Geländer", "Maßnahme Geländer"},  // well-formed UTF-8 stays
        {"Gel\xE4nder", "Geländer"},                  // a Windows-1252 byte
        {"\x80 5", "€ 5"},
        {"\x81x\x9D", "\uFFFDx\uFFFD"},             // bytes the code page leaves undefined
        {"a\xC3", "aÃ"},                              // a cut-off character
        {"\xC0\xAF", "À¯"},                           // an overlong form
        {"\xED\xA0\x80", "í\u00A0€"},                 // a surrogate
        {"\xF4\x90\x80\x80", "ô\uFFFD€€"},          // beyond U+10FFFF
        {"ok\xEF\xBF\xBF", "ok\uFFFD"},               // a non-character
        {"Tab\tok\x01\x1F", "Tab\tok"},               // controls XML cannot hold
        {"\xF0\x9F\x98\x80", "\U0001F600"},           // four bytes, well-formed
    };
    msproject::Application app;
    msproject::Project& p = neuesProjekt(app);
    for (std::size_t i = 0; i < std::size(faelle); ++i)
        p.addTask(faelle[i].name, static_cast<std::int32_t>(i + 1));
    Xml x(p.toXml());
    const auto namen = x.all("//p:Task/p:Name");
    // Stops the test on a wrong count, because the loop below indexes namen by the table's size.
    ASSERT_EQ(namen.size(), std::size(faelle));
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        SCOPED_TRACE(faelle[i].gelesen);
        EXPECT_EQ(namen[i], faelle[i].gelesen);
    }
}

TEST(MSProject, SaveWritesBesideAndLeavesNoFileOnFailure)
{
    fs::path dir = fs::temp_directory_path() / ("msproject_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    msproject::Application app;
    msproject::Project& p = neuesProjekt(app);
    p.addTask("a", 1);
    const std::string ziel = (dir / "Plan.XML").string();
    p.save(ziel);
    std::ifstream in(ziel);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(Xml(text).one("//p:Task/p:Name"), "a");
    EXPECT_FALSE(fs::exists(ziel + ".~neu"));

    const std::string fehlt = (dir / "kein Ordner" / "Plan.XML").string();
    EXPECT_THROW(p.save(fehlt), base::RuntimeError);
    EXPECT_FALSE(fs::exists(fehlt));
    // A folder in the target's place: the rename fails, nothing is left.
    fs::create_directories(dir / "Ordner.XML" / "x");
    // Unlike with the missing folder above, the temporary file can be written here before the
    // rename fails, so save has to remove it itself.
    EXPECT_THROW(p.save((dir / "Ordner.XML").string()), base::RuntimeError);
    EXPECT_FALSE(fs::exists((dir / "Ordner.XML.~neu")));
    fs::remove_all(dir);
}

} // namespace
