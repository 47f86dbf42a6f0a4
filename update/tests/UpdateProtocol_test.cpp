/*
 * Checks the texts exchanged with the update server. On the way out these are the form bodies and
 * download addresses; on the way back, the answer file, which is checked step by step and split
 * into file entries, whose fields are parsed and refused if malformed or unsafe. The answer tests
 * write their file byte by byte, because line ends, key names and value lengths all matter to the
 * reader. The last test compares the trusted comment of a signature with an entry and checks the
 * German sentence that explains the difference.
 */
#include "update/UpdateProtocol.h"

#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace novalink {
namespace {

// A std::string copy, so the tests can join further text to it with +.
const std::string kIdent(kDefaultIdentLine);

TEST(Bodies, FieldsInTheirOrderValuesRaw)
{
    // The byte B4 passes through without percent encoding, and an empty value keeps its field
    // name, so the server still finds every field in its place.
    EXPECT_EQ(startUpdateBody("\xB4", "K", "L", "", "Korvane"),
              "CGI_AP_Aktion=START UPDATE&CGI_AP_Version=\xB4&CGI_AP_Produkt=K&CGI_AP_OSVersion=L&"
              "CGI_AP_WindowsUserName=&CGI_AP_LUStartPrg=Korvane");
    EXPECT_EQ(getFileBody("upd/A.DLL", "S-1", 0, 1024),
              "CGI_AP_Aktion=GET FILE&CGI_AP_FileToGo=upd/A.DLL&CGI_AP_SessionID=S-1&CGI_AP_ErrorCode=0&"
              "CGI_AP_FileSize=1024");
    // Written as a difference because 2147483648 does not fit an int, so negating it would not
    // give an int constant. The smallest size must appear with all its digits and its sign.
    EXPECT_EQ(getFileBody("B", "", 7, -2147483647 - 1),
              "CGI_AP_Aktion=GET FILE&CGI_AP_FileToGo=B&CGI_AP_SessionID=&CGI_AP_ErrorCode=7&"
              "CGI_AP_FileSize=-2147483648");
    EXPECT_EQ(endUpdateBody(10, "S-1"), "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=10&CGI_AP_SessionID=S-1");
    // The server address already ends with a slash, so the path is appended without one.
    EXPECT_EQ(cgiEndpoint("HTTP://SRV/"), "HTTP://SRV/cgi-bin/novalink_cgi.exe");
}

TEST(Bodies, DownloadAddressEncodesPathAndName)
{
    // Outer blanks are removed from path and name separately, before they are joined.
    EXPECT_EQ(downloadAddress("HTTP://SRV/", " upd/4.0/ ", " A.DLL "), "HTTP://SRV/upd/4.0/A.DLL");
    // Unencoded, "#" and "?" would end the path and the server would look for "x". The slash
    // between folder and name stays a separator.
    EXPECT_EQ(downloadAddress("HTTP://SRV/", "a b/", "x#y?.dll"), "HTTP://SRV/a%20b/x%23y%3F.dll");
    // The single ANSI byte becomes one escape; it is not turned into UTF-8 first, which would give
    // two.
    EXPECT_EQ(downloadAddress("HTTP://SRV/", "", "\xE4.txt"), "HTTP://SRV/%E4.txt");
}

TEST(EntryField, FieldsBetweenBars)
{
    // A field needs a bar on both sides. Counting from the text before the first bar as 0, field 3
    // lies between two adjacent bars and is empty but present.
    const std::string entry = "x|A|B||D|";
    EXPECT_EQ(GetEntryField(entry, 1), "A");
    EXPECT_EQ(GetEntryField(entry, 3), "");
    EXPECT_EQ(GetEntryField(entry, 4), "D");
    // Nothing closes a fifth field, so it is missing, which is different from the empty field 3.
    EXPECT_EQ(GetEntryField(entry, 5), std::nullopt);
    EXPECT_EQ(GetEntryField("x|A", 1), std::nullopt);
    // The text before the first bar has no bar in front of it and cannot be fetched.
    EXPECT_EQ(GetEntryField(entry, 0), std::nullopt);
}

TEST(Entry, WellFormedEntryParsed)
{
    UpdateFileEntry e;
    // The version's high part holds two 16-bit numbers: 262144 is 4 * 65536, that is 4.0. The four
    // flags at the end are, in order, open, register, this computer and distributable, and they
    // alternate enough here to expose some swaps.
    ASSERT_EQ(parseEntry("x|A.DLL|262144-0|01.02.2005|10:00:00|1024|glExePf|upd/|False|True|True|False|", e),
              EntryError::None);
    EXPECT_EQ(e.fileName, "A.DLL");
    EXPECT_TRUE(e.hasVersion());
    EXPECT_EQ(e.versionHigh(), 262144u);
    EXPECT_EQ(e.versionLow(), 0u);
    EXPECT_EQ(e.size, 1024);
    EXPECT_EQ(e.targetKey, "glExePf");
    EXPECT_EQ(e.serverPath, "upd/");
    EXPECT_FALSE(e.openFlag);
    EXPECT_TRUE(e.registerFlag);
    EXPECT_TRUE(e.thisPcFlag);
    EXPECT_FALSE(e.distributableFlag);
    EXPECT_EQ(e.stamp.year, 2005);
    EXPECT_EQ(e.stamp.month, 2);
    EXPECT_EQ(e.stamp.day, 1);
    EXPECT_EQ(e.stamp.hour, 10);
}

TEST(Entry, MalformedAndUnsafeEntries)
{
    struct Row {
        const char* entry;
        EntryError error;
    };
    // The first row lacks only its closing bar. 2147483648 is one more than an int holds, 2005 is
    // no leap year while 2004 is, and hour 24 does not exist. Names may contain no folder, and
    // server paths may neither climb up nor start at the root. The last two rows show what is
    // still accepted: a version without a low part or none at all, a size of 0, and a target key
    // that the parser does not look up.
    const Row rows[] = {
        {"x|A.DLL|1-0|01.02.2005|10:00:00|1024|glExePf|upd/|False|True|True|False", EntryError::Malformed},
        {"x|A.DLL|1-0|01.02.2005|10:00:00|1k|glExePf|upd/|False|True|True|False|", EntryError::Malformed},
        {"x|A.DLL|1-0|01.02.2005|10:00:00|2147483648|glExePf||0|0|1|0|", EntryError::Malformed},
        {"x|A.DLL|a-0|01.02.2005|10:00:00|1|glExePf||0|0|1|0|", EntryError::Malformed},
        {"x|A.DLL|1-0|01.02.2005|10:00:00|1|glExePf||ja|0|1|0|", EntryError::Malformed},
        {"x|A.DLL|1-0|2005-02-01|10:00:00|1|glExePf||0|0|1|0|", EntryError::Malformed},
        {"x|A.DLL|1-0|29.02.2005|10:00:00|1|glExePf||0|0|1|0|", EntryError::Malformed},
        {"x|A.DLL|1-0|01.02.2005|24:00:00|1|glExePf||0|0|1|0|", EntryError::Malformed},
        {"x|../A.DLL|1-0|01.02.2005|10:00:00|1|glExePf||0|0|1|0|", EntryError::UnsafeName},
        {"x|sub/A.DLL|1-0|01.02.2005|10:00:00|1|glExePf||0|0|1|0|", EntryError::UnsafeName},
        {"x|..|1-0|01.02.2005|10:00:00|1|glExePf||0|0|1|0|", EntryError::UnsafeName},
        {"x| |1-0|01.02.2005|10:00:00|1|glExePf||0|0|1|0|", EntryError::UnsafeName},
        {"x|A.DLL|1-0|01.02.2005|10:00:00|1|glExePf|../etc/|0|0|1|0|", EntryError::UnsafeName},
        {"x|A.DLL|1-0|01.02.2005|10:00:00|1|glExePf|/etc/|0|0|1|0|", EntryError::UnsafeName},
        {"x|A.DLL|1|01.02.2005|10:00:00|1|glExePf|a/b/|WAHR|falsch|-1|TRUE|", EntryError::None},
        {"x|A.DLL||29.02.2004|23:59:59|0|any||0|0|1|0|", EntryError::None},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        UpdateFileEntry e;
        EXPECT_EQ(parseEntry(r.entry, e), r.error);
    }
    UpdateFileEntry e;
    // One character over the limit; substr(1) below drops one and leaves 256, which is accepted.
    const std::string longName(257, 'a');
    EXPECT_EQ(parseEntry("x|" + longName + "|1-0|01.02.2005|10:00:00|1|glExePf||0|0|1|0|", e), EntryError::UnsafeName);
    EXPECT_EQ(parseEntry("x|" + longName.substr(1) + "|1-0|01.02.2005|10:00:00|1|glExePf||0|0|1|0|", e),
              EntryError::None);
}

TEST(Entry, KeysHaveAtLeastThreeDigits)
{
    EXPECT_EQ(entryKey(1), "File001");
    EXPECT_EQ(entryKey(42), "File042");
    EXPECT_EQ(entryKey(999), "File999");
    // The number is padded to three digits but never cut, so the thousandth entry keeps a key of
    // its own.
    EXPECT_EQ(entryKey(1000), "File1000");
}

TEST(Entry, TruthValues)
{
    struct Row {
        const char* text;
        std::optional<bool> value;
    };
    // Whole numbers other than 0 are true, and the words count in German and English whatever
    // their case. Anything else gives no value instead of false, which lets parseEntry reject the
    // entry.
    const Row rows[] = {{"True", true},   {"FALSE", false}, {"wahr", true}, {"Falsch", false}, {"0", false},
                        {"-1", true},     {"17", true},     {"", std::nullopt}, {"yes", std::nullopt},
                        {"1.5", std::nullopt}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(parseTruthValue(r.text), r.value);
    }
}

class Answer : public ::testing::Test {
protected:
    base::test::TempFolder tmp;
    // One file name for all tests of the fixture; each test has its own temporary folder, so they
    // cannot see each other's answers.
    std::string path() const { return tmp.path() + "/update.txt"; }
};

TEST_F(Answer, FullAnswerRead)
{
    // The first entry's key is written "file001" although entryKey gives "File001": keys are found
    // regardless of case. The second entry has no version and no server path, which is allowed.
    base::test::writeFile(path(), kIdent + "\r\n[Common]\r\nCHK-Status=0\r\nUpdateStatus=-1\r\nSessionID=S-77\r\n[Info]\r\n"
                          "Version=4.00.013\r\nTOTDURL=http://tips/\r\n[Files]\r\nFileCount=2\r\n"
                          "file001=x|A.DLL|1-0|01.02.2005|10:00:00|3|glExePf|upd/|0|0|1|0|\r\n"
                          "File002=x|B.TXT||01.02.2005|10:00:00|5|glAdrPf||0|0|1|1|\r\n");
    UpdateAnswer a;
    ASSERT_EQ(readAnswer(path(), kIdent, a), AnswerCheck::Ok);
    EXPECT_EQ(a.sessionId, "S-77");
    EXPECT_EQ(a.version, "4.00.013");
    EXPECT_EQ(a.totdUrl, "http://tips/");
    ASSERT_EQ(a.entries.size(), 2u);
    EXPECT_EQ(a.entries[0].fileName, "A.DLL");
    EXPECT_EQ(a.entries[1].size, 5);
}

TEST_F(Answer, ChecksInTheirOrder)
{
    // The beginning that gets a row past the identification check, so the following lines decide
    // its result.
    const std::string head = kIdent + "\r\n[Common]\r\n";
    struct Row {
        const char* name;
        std::string bytes;
        AnswerCheck check;
    };
    // The checks run from the identification line through CHK-Status and UpdateStatus to the file
    // list, and the first failure is reported. "chk 400" shows this: its UpdateStatus of -1 would
    // announce an update, but the earlier value ends the check. The identification must match in
    // case and end with CR LF. A count of 0 is a valid answer, while a missing count is not.
    const Row rows[] = {
        {"empty file", "", AnswerCheck::WrongIdent},
        {"line feeds only", kIdent + "\n[Common]\nCHK-Status=0\nUpdateStatus=2\n", AnswerCheck::WrongIdent},
        {"other case", "zelm" + kIdent.substr(4) + "\r\n", AnswerCheck::WrongIdent},
        {"chk 400", head + "CHK-Status=400\r\nUpdateStatus=-1\r\n", AnswerCheck::NoUpdateFound},
        {"chk no number", head + "CHK-Status=ok\r\n", AnswerCheck::Unusable},
        {"status 1", head + "CHK-Status=0\r\nUpdateStatus=1\r\n", AnswerCheck::NoUpdate},
        {"status 2", head + "CHK-Status=0\r\nUpdateStatus=2\r\n", AnswerCheck::UpToDate},
        {"status 3", head + "CHK-Status=0\r\nUpdateStatus=3\r\n", AnswerCheck::UnknownStatus},
        {"status missing", head + "CHK-Status=0\r\n", AnswerCheck::Unusable},
        {"count missing", head + "CHK-Status=0\r\nUpdateStatus=-1\r\n", AnswerCheck::Unusable},
        {"count 0", head + "CHK-Status=0\r\nUpdateStatus=-1\r\n[Files]\r\nFileCount=0\r\n", AnswerCheck::Ok},
        {"entry missing", head + "CHK-Status=0\r\nUpdateStatus=-1\r\n[Files]\r\nFileCount=1\r\n",
         AnswerCheck::Unusable},
        {"unsafe entry",
         head + "CHK-Status=0\r\nUpdateStatus=-1\r\n[Files]\r\nFileCount=1\r\n"
                "File001=x|/etc/passwd|1-0|01.02.2005|10:00:00|3|glExePf||0|0|1|0|\r\n",
         AnswerCheck::UnsafeEntry},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        base::test::writeFile(path(), r.bytes);
        // A fresh object for each row, so nothing read from the row before can fill a gap.
        UpdateAnswer a;
        EXPECT_EQ(readAnswer(path(), kIdent, a), r.check);
    }
    UpdateAnswer a;
    // A file that is not there is told apart from an empty one, which fails at the identification.
    EXPECT_EQ(readAnswer(tmp.path() + "/none.txt", kIdent, a), AnswerCheck::Missing);
}

TEST_F(Answer, LongValueSeenWithItsFirst254Characters)
{
    // The value has 300 characters. It is shortened without an error, and the answer as a whole
    // stays usable.
    base::test::writeFile(path(), kIdent + "\r\n[Common]\r\nCHK-Status=0\r\nUpdateStatus=2\r\nSessionID=" + std::string(300, 's') +
                     "\r\n");
    UpdateAnswer a;
    ASSERT_EQ(readAnswer(path(), kIdent, a), AnswerCheck::UpToDate);
    EXPECT_EQ(a.sessionId, std::string(254, 's'));
}

TEST_F(Answer, ThousandthEntryUnderFile1000)
{
    std::string bytes = kIdent + "\r\n[Common]\r\nCHK-Status=0\r\nUpdateStatus=-1\r\n[Files]\r\nFileCount=1000\r\n";
    // Entries are numbered from 1, so the last one is File1000 and a reader expecting exactly
    // three digits would not find it.
    for (int n = 1; n <= 1000; ++n)
        bytes += entryKey(n) + "=x|F" + std::to_string(n) + "||01.02.2005|10:00:00|1|glExePf||0|0|1|0|\r\n";
    base::test::writeFile(path(), bytes);
    UpdateAnswer a;
    ASSERT_EQ(readAnswer(path(), kIdent, a), AnswerCheck::Ok);
    ASSERT_EQ(a.entries.size(), 1000u);
    EXPECT_EQ(a.entries.back().fileName, "F1000");
}

// The log names what of a signature's comment does not fit the offered
// entry: each differing field with its signed and offered value, several
// joined; a comment not understood is quoted.
TEST(SignatureComment, TheMismatchNamesEachFieldThatDiffers)
{
    // The offered side. Date and time are set as texts, because the sentence about a differing
    // date quotes them as they are.
    UpdateFileEntry e;
    e.fileName = "A.DLL";
    e.targetKey = "glExePf";
    e.version = "4-1";
    e.date = "01.02.2006";
    e.time = "10:00:00";
    const std::string a = "Die Signatur der Datei A.DLL ";
    // Comment fields are separated by tabs. An empty version field is understood as signed without
    // a version, whereas a comment lacking that field, or using "ziel" for "target", is not
    // understood and is quoted whole. With three differences, the first two are joined by a comma
    // and the last by "und".
    const struct {
        const char* comment;
        std::string sentence;
    } rows[] = {
        {"file:B.DLL\ttarget:glExePf\tversion:4-1", a + "gilt für die Datei B.DLL."},
        {"file:A.DLL\ttarget:glPrjPf\tversion:4-1", a + "gilt für das Ziel glPrjPf statt glExePf."},
        {"file:A.DLL\ttarget:glExePf\tversion:", a + "gilt für keine Version statt 4-1."},
        {"file:A.DLL\ttarget:glExePf\tversion:4-1\tdate:01.02.2005 10:00:00",
         a + "gilt für das Datum 01.02.2005 10:00:00 statt 01.02.2006 10:00:00."},
        {"file:B.DLL\ttarget:glPrjPf\tversion:4-2",
         a + "gilt für die Datei B.DLL, das Ziel glPrjPf statt glExePf und die Version 4-2 statt 4-1."},
        {"file:A.DLL\ttarget:glExePf", a + "trägt einen Kommentar, der nicht verstanden wird (\"file:A.DLL\ttarget:glExePf\")."},
        {"file:A.DLL\tziel:glExePf\tversion:4-1",
         a + "trägt einen Kommentar, der nicht verstanden wird (\"file:A.DLL\tziel:glExePf\tversion:4-1\")."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.comment);
        // Comments that are not understood are refused with the same result as those for another
        // entry; only the sentence tells them apart.
        EXPECT_EQ(trustedCommentFits(r.comment, e), CommentFit::OtherEntry);
        EXPECT_EQ(commentMismatch(r.comment, e), r.sentence);
    }
}

}  // namespace
}  // namespace novalink
