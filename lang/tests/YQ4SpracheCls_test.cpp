// Language texts: loading, fallback, filling of untranslated entries, the
// lookup forms and the message box by text number.
#include "lang/YQ4SpracheCls.h"

#include "LangTestSupport.h"
#include "lang/YQ4AllgemCls.h"

#include "platform/forms/TestBackend.h"
#include "platform/forms/Types.h"

#include <gtest/gtest.h>

#include <thread>

using lang::ResEintrag;
using lang::YQ4SpracheCls;
using langtest::BoxRecorder;
using langtest::TempFolder;
using langtest::writeLanguageFile;

namespace {

// Loads enciphered language files from a temp folder and checks the texts that the lookups and the
// message box then give. The fixture writes the Austria pair, RED for the screen and REP for the
// printer; tests add, damage or remove files and then call load(), which gives -1 on success and 0
// on failure. A BoxRecorder has to be in place before load() to catch the messages of loading. The
// tables belong to the thread and not to the instance, so tests that need them empty use a thread
// of their own.
const std::vector<ResEintrag> kAustriaRed = {
    {100, "Datei"},        {200, "&Bearbeiten"}, {300, "Zeile 1¶Zeile 2"}, {400, "   "},
    {500, "?"},            {600, "Übernahme"},   {700, "Wert {1} von {2}, {3} und {4}"},
    {800, "Titel"},        {4711, "Austria-Text"}, {4712, " "},
};
// Number 100 has another text than in the screen table and 200 is absent, so a mix-up of the two
// tables shows at once.
const std::vector<ResEintrag> kAustriaRep = {{100, "Druck-Datei"}, {300, "P1¶P2"}};

// Writes both Austria files anew for each test, because some tests delete or overwrite them.
class SpracheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeLanguageFile(tmp.dir(), "Austria", "RED", kAustriaRed);
        writeLanguageFile(tmp.dir(), "Austria", "REP", kAustriaRep);
    }
    // The override is set through a free function and would otherwise still hold in the next test.
    void TearDown() override { lang::setIDEOverride(std::nullopt); }

    // "Korvane" is the first part of the file names that writeLanguageFile uses; both must agree,
    // or the files are not found.
    std::int16_t load(const std::string& screen, const std::string& print)
    {
        return sprache.InitResArrays(tmp.dir(), "Korvane", screen, print);
    }

    TempFolder tmp;
    YQ4SpracheCls sprache;
};

// Two markers tell the failures apart: ?N? stands for a number that is not in the table, ?T? for
// an entry whose text is blank or still "?". Both carry the number asked for.
TEST_F(SpracheTest, LookupFormsOfTheAustriaTable)
{
    BoxRecorder boxes;
    // Loading gives -1 for true and 0 for false.
    ASSERT_EQ(load("Austria", "Austria"), -1);
    EXPECT_TRUE(boxes.boxes.empty());

    struct Case {
        std::int32_t nr;
        std::string expected;
    } cases[] = {
        {100, "Datei"},
        {4711, "Austria-Text"},
        {4713, "?N?<4713>?N?"},  // unknown number
        {1, "?N?<1>?N?"},        // below the first entry
        {99999, "?N?<99999>?N?"},
        {400, "?T?<400>?T?"},   // blank text
        {4712, "?T?<4712>?T?"},
        {500, "?T?<500>?T?"},   // "?" in the Austria file itself stays untranslated
        {300, "Zeile 1\r\nZeile 2"},
        {-5, "?N?<-5>?N?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nr);
        EXPECT_EQ(sprache.ResS(c.nr), c.expected);
    }
    EXPECT_EQ(sprache.ResP(100), "Druck-Datei");
    EXPECT_EQ(sprache.ResP(300), "P1\r\nP2");
    // 200 is in the screen table, but a lookup for the printer does not fall back to it.
    EXPECT_EQ(sprache.ResP(200), "?N?<200>?N?");  // printer table is its own
}

TEST_F(SpracheTest, ShortcutOptions)
{
    BoxRecorder boxes;
    ASSERT_EQ(load("Austria", "Austria"), -1);
    // weg removes an existing "&"; her is the position, counted from 1, before which a new one is
    // put, and 0 puts none. For 200 with weg and her 2, "&Bearbeiten" becomes "Bearbeiten" and
    // then "B&earbeiten"; without weg the old "&" counts as character 1, which gives
    // "&&Bearbeiten".
    struct Case {
        std::int32_t nr;
        bool weg;
        std::int16_t her;
        std::string expected;
    } cases[] = {
        {100, false, 0, "Datei"},
        {100, false, 1, "&Datei"},
        {100, false, 3, "Da&tei"},
        {100, false, 5, "Date&i"},
        {100, false, 6, "Datei&"},   // just beyond the end
        {100, false, 40, "Datei&"},  // far beyond the end appends
        {200, false, 0, "&Bearbeiten"},
        {200, true, 0, "Bearbeiten"},
        {200, true, 2, "B&earbeiten"},  // existing "&" removed first, one inserted
        {200, false, 2, "&&Bearbeiten"},
        {600, false, 2, "Ü&bernahme"},  // positions count characters, not bytes
        {300, false, 8, "Zeile 1&\r\nZeile 2"},  // "¶" turns into CR LF after the insertion
        {4713, false, 1, "&?N?<4713>?N?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(sprache.ResS(c.nr, c.weg, c.her), c.expected);
    }
}

// A missing file is no failure: one message names the wanted file and the one used in its place,
// and loading goes on with the Austria texts.
TEST_F(SpracheTest, MissingLanguageFallsBackToAustriaWithMessage)
{
    BoxRecorder boxes;
    ASSERT_EQ(load("Deutschland", "Austria"), -1);
    // The printer file was asked for in Austria and is there, so it adds no second box.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].prompt, "Die Ressourcedatei ´" + tmp.dir() + "Korvane_Deutschland.RED´ ist nicht vorhanden.\r\n"
                                     "Es wird die Ressourcedatei ´" + tmp.dir() + "Korvane_Austria.RED´ verwendet!");
    EXPECT_EQ(boxes.boxes[0].title, "Fehler");
    EXPECT_EQ(boxes.boxes[0].style, lang::vbCritical);
    EXPECT_EQ(sprache.ResS(100), "Datei");
}

TEST_F(SpracheTest, LanguageNameIsRightTrimmedForTheFileName)
{
    writeLanguageFile(tmp.dir(), "Deutschland", "RED", {{100, "Datei DE"}});
    BoxRecorder boxes;
    // The key of "Deutschland   " is unknown (exact name), so the file fails
    // the marker test: the trimmed name finds the file, the raw name the key.
    EXPECT_EQ(load("Deutschland   ", "Austria"), 0);
    // One box for the unknown key, one for the file that could not be deciphered with it. Since
    // the file exists, there is no fallback to Austria, and the load fails.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].prompt, "Unbekannte Sprache!");
    EXPECT_NE(boxes.boxes[1].prompt.find("Korvane_Deutschland.RED´ ist beschädigt"), std::string::npos);
}

TEST_F(SpracheTest, UnknownLanguageShowsMessageForEachKind)
{
    BoxRecorder boxes;
    // Klingonisch: no key, no file: message, then the missing-file fallback.
    ASSERT_EQ(load("Klingonisch", "Klingonisch"), -1);
    // Two boxes for each kind of file, the language first and then the missing file, with the
    // screen's RED ahead of the printer's REP.
    ASSERT_EQ(boxes.boxes.size(), 4u);
    EXPECT_EQ(boxes.boxes[0].prompt, "Unbekannte Sprache!");
    EXPECT_EQ(boxes.boxes[0].title, "Achtung");
    EXPECT_EQ(boxes.boxes[0].style, lang::vbInformation);
    EXPECT_NE(boxes.boxes[1].prompt.find("Korvane_Klingonisch.RED´ ist nicht vorhanden"), std::string::npos);
    EXPECT_EQ(boxes.boxes[2].prompt, "Unbekannte Sprache!");
    EXPECT_NE(boxes.boxes[3].prompt.find("Korvane_Klingonisch.REP´ ist nicht vorhanden"), std::string::npos);
    EXPECT_EQ(sprache.ResP(100), "Druck-Datei");
}

// Each case puts another unusable Deutschland file in place. It must be reported once, make the
// load fail and leave the loaded table alone.
TEST_F(SpracheTest, DamagedFilesStopTheInitialisation)
{
    const std::string damaged = "´ ist beschädigt oder ungültig.\r\n"
                                "Falls das Problem weiterhin auftritt, wenden Sie sich an den technischen Support.\r\n"
                                "Die Programmausführung wird abgebrochen.";
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string good = lang::resDateiInhalt({{100, "Datei DE"}}, base::CodePage::Windows1252);
    std::string wrongMarker = good;
    // The head line is a count in a field of 14 characters followed by the marker, so position 14
    // is where the marker begins.
    wrongMarker.replace(14, 10, "XXXXXXXXXX");
    // The count says 1, but three entries follow.
    std::string tooManyLines = "1             " + std::string(lang::resDateiMarker()) +
                               "\r\n100           a\r\n200           b\r\n300           c";
    // Fourteen nines fill the whole count field and exceed a 32-bit integer.
    std::string hugeCount = "99999999999999" + std::string(lang::resDateiMarker()) + "\r\n";
    // The number fits its field and the marker is right; what is wrong is the sign of the count.
    std::string negativeCount = "-3            " + std::string(lang::resDateiMarker()) + "\r\n";
    const Case cases[] = {
        {"wrong key", lang::resDateiVerschluesseln(good, lang::sprachSchluesselText("England"))},
        {"wrong marker", lang::resDateiVerschluesseln(wrongMarker, lang::sprachSchluesselText("Deutschland"))},
        {"too many lines", lang::resDateiVerschluesseln(tooManyLines, lang::sprachSchluesselText("Deutschland"))},
        {"huge count", lang::resDateiVerschluesseln(hugeCount, lang::sprachSchluesselText("Deutschland"))},
        {"negative count", lang::resDateiVerschluesseln(negativeCount, lang::sprachSchluesselText("Deutschland"))},
        {"empty file", ""},
        {"truncated", lang::resDateiVerschluesseln(good, lang::sprachSchluesselText("Deutschland")).substr(0, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good load first, so that the table's survival can be seen.
        {
            // The inner scope ends this recorder before the next one starts, so boxes below holds
            // nothing but the messages of the damaged file.
            BoxRecorder quiet;
            ASSERT_EQ(load("Austria", "Austria"), -1);
        }
        langtest::writeBytes(tmp.dir() + "Korvane_Deutschland.RED", c.bytes);
        BoxRecorder boxes;
        EXPECT_EQ(load("Deutschland", "Austria"), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].prompt, "Die Ressoursedatei ´" + tmp.dir() + "Korvane_Deutschland.RED" + damaged);
        EXPECT_EQ(boxes.boxes[0].title, "Fehler");
        // "Datei" is the Austria text. "Datei DE" would mean that part of the rejected file had
        // reached the table.
        EXPECT_EQ(sprache.ResS(100), "Datei");  // the table stays as it was
    }
}

TEST_F(SpracheTest, MissingAustriaFileFailsWithoutFurtherMessage)
{
    // The screen file stays, so the failure comes from the printer file alone.
    std::filesystem::remove(tmp.dir() + "Korvane_Austria.REP");
    BoxRecorder boxes;
    EXPECT_EQ(load("Austria", "Austria"), 0);
    // The missing-file message names the Austria file twice; the read then fails silently.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].prompt.find("Korvane_Austria.REP´ ist nicht vorhanden"), std::string::npos);
}

// An entry that is exactly "?" takes the Austria text of the same number while loading. What
// Austria cannot supply ends as a marker: ?T? for 400, whose Austria text is blank, and ?N? for
// 4713, which Austria does not have.
TEST_F(SpracheTest, UntranslatedEntriesAreFilledFromAustria)
{
    writeLanguageFile(tmp.dir(), "Deutschland", "RED",
                      {{100, "Datei DE"}, {300, "?"}, {400, "?"}, {4711, "?"}, {4713, "?"}, {4714, " ? "}});
    writeLanguageFile(tmp.dir(), "Deutschland", "REP", {{100, "?"}, {300, "?"}});
    BoxRecorder boxes;
    ASSERT_EQ(load("Deutschland", "Deutschland"), -1);
    EXPECT_TRUE(boxes.boxes.empty());
    struct Case {
        std::int32_t nr;
        std::string expected;
    } cases[] = {
        {100, "Datei DE"},            // translated text stays
        {4711, "Austria-Text"},       // filled
        {300, "Zeile 1\r\nZeile 2"},  // filled with "¶" already turned into CR LF
        {400, "?T?<400>?T?"},         // Austria text blank
        {4713, "?N?<4713>?N?"},       // Austria lacks the number
        {4714, " ? "},                // not exactly "?": neither filled nor, right-trimmed, "?"
        {200, "?N?<200>?N?"},         // numbers of the Austria file alone are not added
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nr);
        EXPECT_EQ(sprache.ResS(c.nr), c.expected);
    }
    // Printer entries are filled from the Austria printer file: "Druck-Datei", not the screen's
    // "Datei".
    EXPECT_EQ(sprache.ResP(100), "Druck-Datei");
    EXPECT_EQ(sprache.ResP(300), "P1\r\nP2");
}

TEST_F(SpracheTest, DevelopmentRunKeepsUntranslatedEntriesVisible)
{
    writeLanguageFile(tmp.dir(), "Deutschland", "RED", {{100, "Datei DE"}, {4711, "?"}});
    // Has to come before load(), because the entries are filled during loading and not at the
    // lookup.
    lang::setIDEOverride(true);
    BoxRecorder boxes;
    ASSERT_EQ(load("Deutschland", "Austria"), -1);
    // The Austria file has "Austria-Text" for 4711; in a development run the gap is shown instead.
    EXPECT_EQ(sprache.ResS(4711), "?T?<4711>?T?");
    EXPECT_EQ(sprache.ResS(100), "Datei DE");
}

TEST_F(SpracheTest, FailedAustriaFillMakesInitialisationFalse)
{
    writeLanguageFile(tmp.dir(), "Deutschland", "RED", {{100, "Datei DE"}, {4711, "?"}});
    // The Deutschland file is sound. Austria's is needed merely to fill 4711, and that is enough
    // to make the whole load fail.
    langtest::writeBytes(tmp.dir() + "Korvane_Austria.RED", "kaputt");
    BoxRecorder boxes;
    EXPECT_EQ(load("Deutschland", "Austria"), 0);
}

TEST_F(SpracheTest, InstancesOnOneThreadShareTablesOtherThreadsDoNot)
{
    BoxRecorder boxes;
    ASSERT_EQ(load("Austria", "Austria"), -1);
    // Finds the texts loaded through sprache, since both instances look into the tables of this
    // thread.
    YQ4SpracheCls second;  // never loads, like the print server's instance
    EXPECT_EQ(second.ResS(100), "Datei");
    std::string otherThread;
    // The new thread starts with empty tables although this one has loaded. join() must come
    // before otherThread is read.
    std::thread([&] { otherThread = YQ4SpracheCls().ResS(100); }).join();
    EXPECT_EQ(otherThread, "?N?<100>?N?");
}

// The placeholders are filled one after the other, {1} first. A value "{2}" is therefore still
// replaced when the second value's turn comes, giving "Wert x von x", while a value "{1}" stays,
// because its own pass continues behind the insertion.
TEST_F(SpracheTest, MyMsgBoxFillsPlaceholders)
{
    BoxRecorder quiet;
    ASSERT_EQ(load("Austria", "Austria"), -1);
    struct Case {
        const char* name;
        std::int32_t titleNr;
        std::int32_t textNr;
        // Variants left at {} stand for values not given; their placeholders become empty, not
        // markers. Numbers and truth values appear in German form, 1.5 as "1,5" and true as
        // "Wahr".
        base::Variant f1, f2, f3, f4;
        std::string title;
        std::string prompt;
    } cases[] = {
        {"four values", 800, 700, base::Variant("a"), base::Variant(std::int32_t(5)), base::Variant(1.5),
         base::Variant(true), "Titel", "Wert a von 5, 1,5 und Wahr"},
        {"missing values are empty", 800, 700, {}, {}, {}, {}, "Titel", "Wert  von ,  und "},
        {"title 0 is empty", 0, 100, {}, {}, {}, {}, "", "Datei"},
        {"negative numbers are empty", -1, -1, {}, {}, {}, {}, "", ""},
        {"value holding {1} kept once", 800, 700, base::Variant("{1}"), base::Variant("x"), {}, {}, "Titel",
         "Wert {1} von x,  und "},
        {"value holding {2} is filled later", 800, 700, base::Variant("{2}"), base::Variant("x"), {}, {}, "Titel",
         "Wert x von x,  und "},
        {"pilcrow in a value breaks the line", 800, 700, base::Variant("A¶B"), {}, {}, {}, "Titel",
         "Wert A\r\nB von ,  und "},
        {"pilcrow in the text", 800, 300, {}, {}, {}, {}, "Titel", "Zeile 1\r\nZeile 2"},
        {"unknown numbers", 9, 9, {}, {}, {}, {}, "?N?<9>?N?", "?N?<9>?N?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder answers vbNo, so the result below shows that the answer is handed back to
        // the caller.
        BoxRecorder boxes(lang::vbNo);
        EXPECT_EQ(sprache.MyMsgBox(c.titleNr, c.textNr, lang::vbYesNo | lang::vbQuestion, c.f1, c.f2, c.f3, c.f4),
                  lang::vbNo);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, c.title);
        EXPECT_EQ(boxes.boxes[0].prompt, c.prompt);
        // The style reaches the box unchanged, buttons and icon together.
        EXPECT_EQ(boxes.boxes[0].style, lang::vbYesNo | lang::vbQuestion);
    }
}

TEST_F(SpracheTest, MyMsgBoxGoesThroughTheFormsRuntime)
{
    {
        // Lives only for the load. Its end puts the former handler back, so the box below goes to
        // the forms runtime and not to a recorder.
        BoxRecorder quiet;
        ASSERT_EQ(load("Austria", "Austria"), -1);
    }
    forms::TestBackend ui;
    ui.answerMsgBox(forms::vbNo, "Wert x von");
    // Only the first value is given; {2}, {3} and {4} become empty, which leaves "Wert x von ,
    // und ".
    EXPECT_EQ(sprache.MyMsgBox(800, 700, lang::vbYesNo, base::Variant("x")), lang::vbNo);
    auto shown = ui.messageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Titel");
    EXPECT_EQ(shown[0].text, "Wert x von ,  und ");
    EXPECT_EQ(shown[0].style, lang::vbYesNo);
    EXPECT_TRUE(ui.failures().empty());
}

// A lookup without a loaded table is allowed and gives the ?N? marker. weg and her work on the
// marker too: with her 1 the "&" goes before its first character.
TEST(SpracheThread, LookupBeforeAnyLoadGivesNumberNotFound)
{
    std::string text;
    // A thread of its own, because earlier tests may have filled the tables of the main thread.
    std::thread([&] { text = YQ4SpracheCls().ResS(17205, true, 1); }).join();
    EXPECT_EQ(text, "&?N?<17205>?N?");
}

TEST(SpracheInstalled, BuildInstallsTheAustriaFilesInTheProgramFolder)
{
    BoxRecorder boxes;
    YQ4SpracheCls sprache;
    // Reads the files in the build's bin folder and not those of a fixture, so the test needs a
    // finished build. The folder is given with a trailing "/", as dir() gives it elsewhere.
    ASSERT_EQ(sprache.InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria"), -1);
    EXPECT_TRUE(boxes.boxes.empty());
    // These two texts come from the installed Austria file; renumbering them there breaks this
    // test.
    EXPECT_EQ(sprache.ResS(3880), "Ja");
    EXPECT_EQ(sprache.ResS(3875), "Nein");
}

} // namespace
