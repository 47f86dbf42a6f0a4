/*
 * Checks the decisions taken from the command line at the client's start: reading switches,
 * recognising a service start, building the server list, choosing the update kinds and the
 * registry key, and answering the program that started the client. Apart from the last, the tests
 * are tables of plain inputs and results that share no state. The last test works on a real pipe
 * and on environment variables of the whole process, so it saves and restores the loader path
 * around its steps.
 */
#include "update/NovalinkStart.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace novalink {
namespace {

TEST(GetCommandLineParameter, ValuesAsTheClientReadsThem)
{
    struct Row {
        const char* line;
        const char* name;
        const char* value;
    };
    // The first "name=" found anywhere in the line counts, and its value runs to the next "/" or
    // the end, with outer blanks removed. Blanks inside stay: "Zelm Custra " becomes "Zelm
    // Custra". A missing switch and an empty one give the same empty text.
    const Row rows[] = {
        {" /gProgName=Zelm Custra /gEXEName=Korvane /gProgVersion=4.00.012", "gProgName", "Zelm Custra"},
        {"/gProgName=Zelm Custra/gEXEName=Korvane", "gProgName", "Zelm Custra"},  // no blank before next switch
        {"/gProgName=Zelm Custra/gEXEName=Korvane", "gEXEName", "Korvane"},
        {"/LUStartPrg=a/b /gEXEName=K", "LUStartPrg", "a"},                  // a "/" in a value cuts it
        {"/User=gEXEName=X /gEXEName=Korvane", "gEXEName", "X"},             // found inside an earlier value
        {"/gProgName=A", "gEXEName", ""},                                    // missing
        {"gProgName", "gProgName", ""},                                      // the name alone
        {"/gProgName=", "gProgName", ""},
        {"/gprogname=A", "gProgName", ""},                                   // case matters
        {"   /gProgVersion=  4.00.012   ", "gProgVersion", "4.00.012"},
        {"/LUUpdateArt= /StartAsService=1", "LUUpdateArt", ""},
        {"/LUUpdateArt= /StartAsService=1", "StartAsService", "1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.line) + " | " + r.name);
        EXPECT_EQ(GetCommandLineParameter(r.line, r.name), r.value);
    }
}

TEST(StartAsService, TruthOfTheSwitch)
{
    struct Row {
        const char* value;
        bool service;
    };
    // The whole trimmed text is compared, ignoring case, so "11" is no service start although it
    // begins with 1.
    const Row rows[] = {{"1", true}, {"WAHR", true}, {"wahr", true}, {" true ", true}, {"yes", false},
                        {"0", false}, {"", false}, {"11", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(isServiceStart(r.value), r.service);
    }
}

TEST(ServerList, EntriesNormalised)
{
    struct Row {
        const char* entry;
        const char* server;
    };
    const Row rows[] = {
        {"update.zelm.at", "HTTP://UPDATE.ZELM.AT/"},
        {"http://update.zelm.at", "HTTP://UPDATE.ZELM.AT/"},
        {"https://x", "HTTPS://X/"},  // the secure scheme stays, no second scheme in front
        {"HTTPS://x/", "HTTPS://X/"},
        {"  srv\\  ", "HTTP://SRV\\"},
        {"httpx://srv", "HTTP://HTTPX://SRV/"},
        {"   ", ""},
        {"", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        EXPECT_EQ(normaliseServer(r.entry), r.server);
    }
}

TEST(ServerList, EmptyEntriesSkippedAndRecentIndexChecked)
{
    // Ten slots with only slot 1 filled: the result has one entry, at index 0.
    std::vector<std::string> values(10);
    values[1] = "srv";
    const auto list = buildServerList(values);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], "HTTP://SRV/");
    struct Row {
        const char* recent;
        int count;
        int index;
    };
    // An index is accepted from 0 up to count - 1: "1" of 2 stays 1, "2" of 2 is one too far.
    // Whatever is out of range or no number falls back to the first server.
    const Row rows[] = {{"1", 1, 0}, {"0", 1, 0}, {"1", 2, 1}, {"2", 2, 0}, {"", 3, 0}, {"-1", 3, 0}, {"x", 3, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.recent) + " of " + std::to_string(r.count));
        EXPECT_EQ(selectedServerIndex(r.recent, r.count), r.index);
    }
}

TEST(UpdateKinds, FromTheSwitchAndTheTerminalServer)
{
    struct Row {
        const char* art;
        bool terminal;
        bool pcEnabled, distEnabled, pcSelected;
    };
    // N stands for this computer, V for the distributable files, and an empty switch allows both.
    // A terminal server turns off both kinds, whatever the switch says.
    const Row rows[] = {
        {"", false, true, true, true},       {"NV", false, true, true, true},
        {"V", false, false, true, false},    {"N", false, true, false, true},
        {"x", false, false, false, false},   {"nv", false, false, false, false},  // letters compared exactly
        {"NV", true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.art) + (r.terminal ? " terminal" : ""));
        const UpdateKinds k = chooseUpdateKinds(r.art, r.terminal);
        EXPECT_EQ(k.thisPcEnabled, r.pcEnabled);
        EXPECT_EQ(k.distributableEnabled, r.distEnabled);
        EXPECT_EQ(k.thisPcSelected, r.pcSelected);
    }
}

TEST(ProgramKey, ByTheVersionsFirstCharacter)
{
    // Only the first character is looked at: "3.10.001" leads to the key ending in 3.0. Other
    // versions yield an empty key, with which the settings reader leaves the program folders
    // empty.
    EXPECT_EQ(programKey("Zelm Custra", "4.00.012"), "Software\\ING. ZELM - Die Quillmarode GmbH\\Zelm Custra\\4.0");
    EXPECT_EQ(programKey("Zelm Custra", "3.10.001"), "Software\\ING. ZELM - Die Quillmarode GmbH\\Zelm Custra\\3.0");
    EXPECT_EQ(programKey("Zelm Custra", "5.00.000"), "");
    EXPECT_EQ(programKey("Zelm Custra", ""), "");
}

// The copy the main program started answers on the descriptor it was
// given, once, and hands nothing of the hand-over on: the descriptor is
// closed, its variable gone, the program folder out of the loader's path.
TEST(AnswerStarter, AnswersOnceAndHandsNothingOn)
{
    struct Row {
        const char* path;  // LD_LIBRARY_PATH as the starter set it
        const char* left;  // nullptr: unset afterwards
    };
    const Row rows[] = {{"/opt/custra/Korvane", nullptr}, {"/opt/custra/Korvane:/usr/local/lib", "/usr/local/lib"}};
    const char* before = std::getenv("LD_LIBRARY_PATH");
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        int p[2];
        // The test keeps the reading end p[0]; the number of the writing end p[1] travels through
        // the environment, as it would to a started process.
        ASSERT_EQ(::pipe(p), 0);
        ::setenv("CUSTRA_START_NOTIFY_FD", std::to_string(p[1]).c_str(), 1);
        ::setenv("LD_LIBRARY_PATH", r.path, 1);
        answerStarter("1");
        // Larger than the single byte expected, so a longer answer would show up in the count read
        // returns.
        char buffer[8] = {};
        EXPECT_EQ(::read(p[0], buffer, sizeof buffer), 1);
        EXPECT_EQ(buffer[0], '1');
        // End of file is reported only once every writing end is closed. The test does not close
        // p[1] itself, so answerStarter must have done it; otherwise this read would block.
        EXPECT_EQ(::read(p[0], buffer, sizeof buffer), 0);  // the client's end is closed
        ::close(p[0]);
        EXPECT_EQ(std::getenv("CUSTRA_START_NOTIFY_FD"), nullptr);
        const char* left = std::getenv("LD_LIBRARY_PATH");
        if (r.left)
            EXPECT_STREQ(left, r.left);
        else
            EXPECT_EQ(left, nullptr);
    }
    // Not started by the main program: nothing changes.
    ::setenv("LD_LIBRARY_PATH", "/usr/local/lib", 1);
    // The descriptor variable was removed in the loop. Without it the path is left alone, even
    // though its first entry could be mistaken for a program folder.
    answerStarter("1");
    EXPECT_STREQ(std::getenv("LD_LIBRARY_PATH"), "/usr/local/lib");
    // Later tests in this process, and the programs they start, get the loader path they would
    // have had without this test.
    if (saved)
        ::setenv("LD_LIBRARY_PATH", saved->c_str(), 1);
    else
        ::unsetenv("LD_LIBRARY_PATH");
}

}  // namespace
}  // namespace novalink
