// The tracing values and the Escape option of a product in the current
// user's registry, and the comment line built from them.
#include "diagnostics/Product.h"

#include "DiagTestSupport.h"

namespace {

using namespace diagnostics;
using registry::Hive;

// Checks how a product stores its trace settings and its Escape option, reads them back and turns
// them into a comment line. Tests either write through the product's setters or put raw texts in
// the registry with traceValue, which allows contents a setter would not produce. Products made by
// the fixture share the same keys, so what one writes another can read; they differ only in the
// two capability flags, which decide whether the values count at all.
class TracingTest : public diagtest::DiagTest {
protected:
    CProduct product(bool tracing, bool configuration)
    {
        CProduct p;
        p.m_strProgramKey = "Software\\Zelm\\Custra\\4.0";
        // The settings root ends in a backslash and the program key does not. The option lies in
        // Common below the root, the trace values in Tracing below the program key.
        p.m_strSettingsRoot = "Software\\Zelm\\";
        p.m_supportsTracing = tracing ? 1 : 0;
        p.m_supportsProductConfiguration = configuration ? 1 : 0;
        return p;
    }
    void traceValue(const char* name, const std::string& text)
    {
        registry::setValue(Hive::CurrentUser, "Software\\Zelm\\Custra\\4.0\\Tracing", name,
                           registry::Value::string(text));
    }
};

TEST_F(TracingTest, TraceLevelReadsLeadingDigitsInsideTheRange)
{
    // Digits are read from the start up to the first other character, so "2x" gives 2 and "03"
    // gives 3, while a leading blank, sign or letter gives 0. A number out of range, such as 7 or
    // one too long for an int, counts as 0 and is not cut to the highest level.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"1", 1}, {"3", 3}, {"7", 0}, {"-1", 0}, {"2x", 2},
                                                 {"x2", 0}, {"", 0}, {" 2", 0}, {"03", 3}, {"99999999999", 0}};
    // One product serves all cases, so each call has to read the registry afresh.
    const CProduct p = product(true, false);
    for (const auto& [text, level] : cases) {
        SCOPED_TRACE(text);
        traceValue("TraceLevel", text);
        EXPECT_EQ(p.GetTraceLevel(), level);
    }
    registry::deleteValue(Hive::CurrentUser, "Software\\Zelm\\Custra\\4.0\\Tracing", "TraceLevel");
    EXPECT_EQ(p.GetTraceLevel(), 0);
}

TEST_F(TracingTest, ValuesAreWrittenAsTextsOnlyWithTheCapability)
{
    CProduct p = product(true, true);
    p.SetTraceLevel(2);
    p.SetTraceMethods(true);
    p.SetTraceLogFile("/var/log/k.log");
    p.SetMdiChildEscUnload(true);
    const std::string tracing = "Software\\Zelm\\Custra\\4.0\\Tracing";
    EXPECT_EQ(registry::getValue(Hive::CurrentUser, tracing, "TraceLevel"), registry::Value::string("2"));
    EXPECT_EQ(registry::getValue(Hive::CurrentUser, tracing, "TraceMethods"), registry::Value::string("1"));
    EXPECT_EQ(registry::getValue(Hive::CurrentUser, tracing, "TraceLogFile"), registry::Value::string("/var/log/k.log"));
    // Stored under Common and not under the program's version key.
    EXPECT_EQ(registry::getValue(Hive::CurrentUser, "Software\\Zelm\\Common", "MdiChildEscUnload"),
              registry::Value::string("1"));
    EXPECT_EQ(p.GetTraceLevel(), 2);
    EXPECT_TRUE(p.GetTraceMethods());
    EXPECT_EQ(p.GetTraceLogFile(), "/var/log/k.log");
    EXPECT_TRUE(p.GetMdiChildEscUnload());
    p.SetTraceMethods(false);
    p.SetMdiChildEscUnload(false);
    EXPECT_FALSE(p.GetTraceMethods());
    EXPECT_FALSE(p.GetMdiChildEscUnload());

    // Without the capabilities every read is empty and every write does nothing.
    CProduct none = product(false, false);
    // Switched on again so that the false answers below come from the lacking capability and not
    // from stored zeros; the level is still 2 from above.
    p.SetTraceMethods(true);
    p.SetMdiChildEscUnload(true);
    EXPECT_EQ(none.GetTraceLevel(), 0);
    EXPECT_FALSE(none.GetTraceMethods());
    EXPECT_EQ(none.GetTraceLogFile(), "");
    EXPECT_FALSE(none.GetMdiChildEscUnload());
    none.SetTraceLevel(3);
    none.SetMdiChildEscUnload(false);
    // The values are read through the capable product, which shows that the writes of the other
    // one never reached the registry.
    EXPECT_EQ(p.GetTraceLevel(), 2);
    EXPECT_TRUE(p.GetMdiChildEscUnload());
}

TEST_F(TracingTest, CommentLine)
{
    // 2048 bytes are 2048 / 1024 = 2.0 KB, the size expected in the first case.
    write("trace/2k.log", std::string(2048, 'x'));
    struct Case {
        const char* name;
        bool tracing, configuration;
        const char* level;
        std::string log;
        const char* escape;
        const char* comment;
    };
    // Tracing counts as active only with a level inside the range and a log path that is not
    // empty. The file itself may be missing, which only drops the size. The two parts are joined
    // by "; " only when both are present.
    const Case cases[] = {
        {"both", true, true, "2", path("trace/2k.log"), "1", "Tracing Aktiv (2.0 KB); EscUnload Aktiv"},
        {"missing log file: no size", true, false, "1", path("trace/fehlt.log"), "0", "Tracing Aktiv"},
        {"empty log path: off", true, true, "3", "", "0", ""},
        {"level 0: off", true, true, "0", path("trace/2k.log"), "0", ""},
        {"level 7: off", true, true, "7", path("trace/2k.log"), "1", "EscUnload Aktiv"},
        {"only the option", true, true, "0", "", "1", "EscUnload Aktiv"},
        {"no capabilities", false, false, "2", path("trace/2k.log"), "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three values are rewritten for each case, so nothing is left over from the one
        // before.
        traceValue("TraceLevel", c.level);
        traceValue("TraceLogFile", c.log);
        registry::setValue(Hive::CurrentUser, "Software\\Zelm\\Common", "MdiChildEscUnload",
                           registry::Value::string(c.escape));
        EXPECT_EQ(product(c.tracing, c.configuration).BuildComment(), c.comment);
    }
}

TEST_F(TracingTest, DefaultTraceLogFileInTheTempFolder)
{
    // A slash is added only where the folder lacks one; an empty folder therefore gives a path in
    // the root.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/a/Temp/", "/home/a/Temp/TraceLog.log"}, {"/home/a/Temp", "/home/a/Temp/TraceLog.log"},
        {"", "/TraceLog.log"}};
    for (const auto& [folder, log] : cases) {
        SCOPED_TRACE(folder);
        CProduct p;
        p.m_strTempFolder = folder;
        EXPECT_EQ(p.GetDefaultTraceLogFile(), log);
    }
}

} // namespace
