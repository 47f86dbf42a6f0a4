// Tracing: switching on from the settings, the session lines, the trace
// tests and the global error message.
#include "core/Tracing.h"

#include "StartupTestSupport.h"
#include "lang/ResDatei.h"
#include "lang/YQ4SpracheCls.h"

#include <unistd.h>

using namespace core;

namespace {

// Gives the tests the settings that InitTracing reads and builds the exact text the log must hold.
// The expected lines carry a fixed time stamp, so comparing them only works while the clock stands
// at that moment.
class TracingTest : public startuptest::StartupTest {
protected:
    // A level or methods value of nullopt is not written, and one already in the key is not
    // removed either. A test that needs a missing value has to delete the key first.
    void setTracing(std::optional<std::string> level, std::optional<std::string> methods, std::string file)
    {
        std::string key = Programmschlüssel + "\\Tracing";
        if (level)
            Reg_SetValue(HKEY_CURRENT_USER, key, "TraceLevel", base::Variant(*level));
        if (methods)
            Reg_SetValue(HKEY_CURRENT_USER, key, "TraceMethods", base::Variant(*methods));
        Reg_SetValue(HKEY_CURRENT_USER, key, "TraceLogFile", base::Variant(file));
    }
    std::string logFile() const { return dir() + "/TraceLog.log"; }
    // "15.12.2026 10:20:30 - 123456 - <pid> - <module>: <text>" + CR LF.
    static std::string line(const std::string& modul, const std::string& text)
    {
        return "15.12.2026 10:20:30 - 123456 - " + std::to_string(getpid()) + " - " + modul + ": " + text + "\r\n";
    }
    std::string header() const
    {
        // Round brackets are needed here: with braces the string would be the two characters of
        // code 32 and "*" instead of 32 stars.
        std::string stars(32, '*');
        return line("", stars) + line("", "* NEW SESSION") + line("", stars) + line("", programLine());
    }
    // Mirrors the header: here the program line comes before the star block, there it comes after
    // it.
    std::string footer() const
    {
        std::string stars(32, '*');
        return line("", programLine()) + line("", stars) + line("", "* END SESSION") + line("", stars);
    }
    std::string programLine() const
    {
        // The thread number is expected to equal the process number, which on Linux holds only for
        // the main thread.
        return "Program=Korvane; Version=4.0.12; Path=" + dir() + "/programm; ThreadID=" + std::to_string(getpid());
    }
};

TEST_F(TracingTest, LevelsOutsideOneToThreeLeaveTracingOff)
{
    for (std::optional<std::string> level : {std::optional<std::string>("0"), std::optional<std::string>("4"),
                                             std::optional<std::string>("-1"), std::optional<std::string>()}) {
        SCOPED_TRACE(level.value_or("missing"));
        // Without this the last round, which writes no level, would still find the "-1" of the
        // round before.
        registry::deleteTree(registry::Hive::CurrentUser, Programmschlüssel + "\\Tracing");
        setTracing(level, "1", logFile());
        InitTracing();
        EXPECT_FALSE(glTraceOpen);
        EXPECT_FALSE(IsTraceMethods());
        EXPECT_FALSE(IsTracing());
        TraceWrite("M", "x");
    }
    // Checked after all rounds: neither InitTracing nor TraceWrite may have created the file while
    // tracing was off.
    EXPECT_FALSE(std::filesystem::exists(logFile()));
}

TEST_F(TracingTest, TraceTestsFollowLevelAndMethods)
{
    struct Case {
        const char* level;
        const char* methods;
        // Test 1 follows the methods setting, where "5" counts as on. Tests 2, 3 and 4 need at
        // least level 1, 2 and 3, and tests 0 and 5 stay false. At level 2, for example, tests 2
        // and 3 hold but 4 does not.
        bool tests[6];  // tests 0 to 5
    } cases[] = {
        {"1", "0", {false, false, true, false, false, false}},
        {"2", "0", {false, false, true, true, false, false}},
        {"3", "0", {false, false, true, true, true, false}},
        {"1", "5", {false, true, true, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + "/" + c.methods);
        // Ends the session of the round before, so that InitTracing starts again with this round's
        // settings.
        EndTracing();
        setTracing(c.level, c.methods, logFile());
        InitTracing();
        ASSERT_TRUE(glTraceOpen);
        for (int t = 0; t <= 5; ++t)
            EXPECT_EQ(IsTraceEnabled(t), c.tests[t]) << "test " << t;
        EXPECT_EQ(IsTraceMethods(), c.tests[1]);
        EXPECT_EQ(IsTracing(), c.tests[2]);
        EXPECT_EQ(IsTraceLevel2(), c.tests[3]);
        EXPECT_EQ(IsTraceLevel3(), c.tests[4]);
    }
}

TEST_F(TracingTest, TwoSessionsAppendToOneFile)
{
    setTracing("1", "1", logFile());
    InitTracing();
    TraceWrite("BIBModul01", "DB_Open()");
    // Level 1 does not pass test 3, so this text is missing from the expected log. The next call
    // asks for test 2 and is written.
    TraceIf("BIBModul01", "nur Stufe 2", 3);
    TraceIf("BIBModul01", "Stufe 1", 2);
    // The placeholder becomes 5 and "¶" becomes CR LF, so "weiter" stands on a line of its own
    // without a time stamp.
    TraceIf1("BIBModul01", "Wert={1}¶weiter", base::Variant(std::int32_t(5)), 2);
    TraceWrite2("BIBModul01", "{1}-{2}", base::Variant("a"), base::Variant(1.5));
    // True is written as "Wahr" and the empty value adds nothing, which gives "aWahrc".
    TraceWrite4("M", "{1}{2}{3}{4}", "a", base::Variant(true), "c", base::Variant());
    TraceIf3("M", "{1}|{2}|{3}", base::Variant(std::int16_t(1)), base::Variant(2.5), base::Variant("x"), 2);
    TraceWrite("Ümlaut", "größer");
    // TraceWrite takes no values, so a placeholder in its text has to come through unchanged.
    TraceWrite("M", "{1} bleibt");
    EndTracing();
    TraceWrite("M", "after the end");
    // A second start must append a whole new session to the same file, and the text written
    // between the sessions must be lost.
    InitTracing();
    TraceWrite("M", "second");
    EndTracing();

    std::string expected = header() + line("BIBModul01", "DB_Open()") + line("BIBModul01", "Stufe 1") +
                           line("BIBModul01", "Wert=5\r\nweiter") + line("BIBModul01", "a-1,5") +
                           line("M", "aWahrc") + line("M", "1|2,5|x") + line("Ümlaut", "größer") +
                           line("M", "{1} bleibt") + footer() + header() + line("M", "second") + footer();
    // The log holds ANSI bytes, so the expected text is converted as a whole before the
    // comparison; otherwise the umlauts would differ.
    EXPECT_EQ(readFile(logFile()), base::toAnsi(expected));
}

TEST_F(TracingTest, UnopenableLogLeavesTracingOffWithoutMessage)
{
    setTracing("3", "1", dir() + "/fehlt/TraceLog.log");
    InitTracing();
    EXPECT_FALSE(glTraceOpen);
    // A failed open resets the level and methods that were set to 3 and 1, so the trace tests do
    // not stay on without a file.
    EXPECT_EQ(glTraceLevel, 0);
    EXPECT_FALSE(glTraceMethods);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(dir() + "/fehlt"));
}

TEST_F(TracingTest, EmptyPathKeepsFlagsButWritesNothing)
{
    setTracing("2", "1", "");
    InitTracing();
    EXPECT_FALSE(glTraceOpen);
    // Unlike a path that cannot be opened, an empty path keeps level and methods, although no log
    // is open.
    EXPECT_TRUE(IsTraceLevel2());
    EXPECT_TRUE(IsTraceMethods());
}

TEST_F(TracingTest, TextLevelIsAnErrorThatSwitchesTracingOff)
{
    setTracing("hoch", "1", logFile());
    InitTracing();
    EXPECT_FALSE(glTraceOpen);
    EXPECT_EQ(glTraceLevel, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TracingTest, GlobalErrorMessageTracesAndShowsLanguageTexts)
{
    std::string key = lang::sprachSchluesselText("Austria");
    std::string red = lang::resDateiInhalt({{16775, "Modul"}, {17200, "Fehlernummer"}, {17205, "Fehler"}},
                                           base::CodePage::Windows1252);
    writeFile(dir() + "/Korvane_Austria.RED", lang::resDateiVerschluesseln(red, key));
    // The second resource file holds no texts but is encrypted with the same key as the first.
    writeFile(dir() + "/Korvane_Austria.REP",
              lang::resDateiVerschluesseln(lang::resDateiInhalt({}, base::CodePage::Windows1252), key));
    lang::YQ4SpracheCls sprache;
    ASSERT_EQ(sprache.InitResArrays(dir() + "/", "Korvane", "Austria", "Austria"), -1);
    setTracing("1", "0", logFile());
    InitTracing();
    GlobalErrorMessage(53, "Datei nicht gefunden", "ADRMailFrm.CmdAddAttachmentProc");
    GlobalErrorMessage(5, "", "M");
    EndTracing();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].style, lang::vbCritical);
    EXPECT_EQ(boxes[0].prompt, "Fehler:\r\n\r\nDatei nicht gefunden\r\n\r\nFehlernummer: 53\r\n"
                               "Modul: ADRMailFrm.CmdAddAttachmentProc");
    // An empty description keeps its place: the line breaks before and after it meet, which gives
    // four in a row.
    EXPECT_EQ(boxes[1].prompt, "Fehler:\r\n\r\n\r\n\r\nFehlernummer: 5\r\nModul: M");
    std::string log = readFile(logFile());
    // The log also holds the session lines and the second message, so the line is searched for. It
    // is logged under "BIBModul01"; the failing module stands only in its text.
    EXPECT_NE(log.find(base::toAnsi(line("BIBModul01", "GlobalErrorMessage: ErrorNumber=53; ErrorDescription=Datei "
                                                       "nicht gefunden; Module=ADRMailFrm.CmdAddAttachmentProc"))),
              std::string::npos);
}

} // namespace
