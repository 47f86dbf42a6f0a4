// The spell check of a control's text through the spelling dialog: plain
// text, and the text runs of a control's RTF content.
#include "lang/RechtschreibFrm.h"
#include "lang/YQ4AllgemCls.h"

#include "platform/base/Error.h"
#include "platform/base/SystemLibrary.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Whether hunspell was in the process before main(): a program that links
// the spell check must not load it at its start.
const bool hunspellLoadedAtStart = base::SystemLibrary::isLoaded("libhunspell-1.7.so.0");

// Runs the spell check of a control's text with scripted dialogs and message boxes and compares
// what the control holds afterwards. The dialog handlers and box answers are queued on ui before
// the check is called, because that call brings the dialogs up. SpellTest works on a plain text
// box; RtfSpellTest adds a control double whose Save and Load pass RTF through a temp file, and
// its tests also look at whether that file is gone again. One test here follows the context help
// of a form instead.
class SpellTest : public forms::FormsTest {
protected:
    void TearDown() override
    {
        // The dictionary folder is set through a free function and not on the fixture, so a folder
        // set by one test would still apply to the next.
        lang::setSpellDictionaryFolder("");
        FormsTest::TearDown();
    }
    struct Host : forms::Form {
        Host() : Form("Host") {}
        forms::TextBox Txt{this, "Txt", {100, 100, 3000, 300}};
    };
};

TEST_F(SpellTest, UnknownWordsAreChangedIgnoredOrTheCheckCancelled)
{
    Host host;
    host.Show();
    // "Hauss" stands here twice, "Zeyle" and "Fehlr" once: four questions, answered by the four
    // handlers below in the order of the text.
    host.Txt.setText("Das Hauss ist grün, das Hauss.\r\nZweite Zeyle und Fehlr.");
    // First unknown word: change it to the first suggestion (prefilled).
    ui.onShow<lang::RechtschreibFrm>("RechtschreibFrm", [&](lang::RechtschreibFrm& f) {
        EXPECT_EQ(f.LWort.Caption(), "Nicht im Wörterbuch: Hauss");
        // Asks for some suggestion but not for a certain one, which would depend on the dictionary
        // in use.
        EXPECT_GT(f.LstVorschlag.ListCount(), 0);
        // Typed in explicitly, so the result does not rest on which suggestion was prefilled.
        f.TxtWort.setText("Haus");
        ui.click(f.Cmd(0));
    });
    // The same word again is asked again (only "Ignorieren" remembers): change too.
    ui.onShow<lang::RechtschreibFrm>("RechtschreibFrm", [&](lang::RechtschreibFrm& f) {
        f.TxtWort.setText("Haus");
        ui.click(f.Cmd(0));
    });
    ui.onShow<lang::RechtschreibFrm>("RechtschreibFrm", [&](lang::RechtschreibFrm& f) {
        EXPECT_EQ(f.LWort.Caption(), "Nicht im Wörterbuch: Zeyle");
        // Cmd(1) leaves "Zeyle" as it is and the check goes on to the next word.
        ui.click(f.Cmd(1));
    });
    ui.onShow<lang::RechtschreibFrm>("RechtschreibFrm", [&](lang::RechtschreibFrm& f) {
        EXPECT_EQ(f.LWort.Caption(), "Nicht im Wörterbuch: Fehlr");
        // Cmd(2) ends the check at "Fehlr". The changes made before it stay, and the completion
        // message still comes.
        ui.click(f.Cmd(2));
    });
    ui.answerMsgBox(forms::vbOK, "Die Rechtschreibprüfung ist abgeschlossen!");
    lang::YQ4AllgemCls().RechtschreibPrüfungInWord(lang::NURTEXT, host.Txt);
    EXPECT_EQ(host.Txt.Text(), "Das Haus ist grün, das Haus.\r\nZweite Zeyle und Fehlr.");
    auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Rechtschreibprüfung");
    EXPECT_EQ(boxes[0].style, forms::vbInformation);
}

TEST_F(SpellTest, HunspellIsLoadedByTheFirstCheckNotAtTheProgramsStart)
{
    // The flag was filled before any test ran, so this holds in whatever order the tests are run.
    EXPECT_FALSE(hunspellLoadedAtStart);
    Host host;
    host.Show();
    host.Txt.setText("Das Haus ist grün.");
    ui.answerMsgBox(forms::vbOK, "Die Rechtschreibprüfung ist abgeschlossen!");
    lang::YQ4AllgemCls().RechtschreibPrüfungInWord(lang::NURTEXT, host.Txt);
    EXPECT_EQ(host.Txt.Text(), "Das Haus ist grün.");
    EXPECT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_TRUE(base::SystemLibrary::isLoaded("libhunspell-1.7.so.0"));
}

TEST_F(SpellTest, ContextHelpOfARuntimeForm)
{
    std::string dir = ::testing::TempDir();
    // One index record of 135 bytes: a key of 30 bytes, right-aligned, then the topic. "PLANFRM"
    // has 7 letters, so 23 blanks go before it.
    std::string index(135, ' ');
    index.replace(0, 30, std::string(23, ' ') + "PLANFRM");
    // Ten characters replace ten, so the record keeps its 135 bytes. The two blanks are padding
    // and do not appear in the opened page name.
    index.replace(30, 10, "plan.htm  ");
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // ContextHelp reads it.
    std::ofstream(dir + "HilfeF.BHK", std::ios::binary) << index;
    std::vector<std::string> pages;
    auto old = lang::setHelpOpener([&](const std::string& p) { pages.push_back(p); });
    forms::Form form("PlanFrm");
    lang::YQ4AllgemCls allg;
    allg.setHelpPfad(dir);
    allg.setHelpName("HilfeF");
    // No help context ID is set yet, so the name "PlanFrm" is looked up and finds the record
    // PLANFRM.
    allg.ContextHelp(form);
    // 17 is not in the index. The start page opens then; the form's name, which would be found, is
    // not tried as a second choice.
    form.setHelpContextID(17);
    allg.ContextHelp(form);
    // Put back before the first ASSERT, which may leave the test early: the handler holds a
    // reference to the local pages.
    lang::setHelpOpener(std::move(old));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], dir + "HilfeF/plan.htm");
    EXPECT_EQ(pages[1], dir + "HilfeF/index.html");
}

TEST_F(SpellTest, WithoutDictionariesTheTextStaysAndAnErrorIsShown)
{
    Host host;
    host.Show();
    host.Txt.setText("Hauss");
    lang::setSpellDictionaryFolder("/nonexistent-dictionaries");
    ui.answerMsgBox(forms::vbOK, "wenn Microsoft Word auf dem PC installiert ist.");
    // A plain text box cannot save RTF and would give error 438, as the RTF tests show. Getting
    // 429 here means that the missing dictionaries are noticed first.
    lang::YQ4AllgemCls().RechtschreibPrüfungInWord(lang::RTFText, host.Txt);
    EXPECT_EQ(host.Txt.Text(), "Hauss");
    auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fehler 429");
    EXPECT_EQ(boxes[0].style, forms::vbCritical);
}

} // namespace

namespace {

// A control that holds RTF and saves and loads it as the word processor
// does; its failures can be switched on.
class RtfBox : public forms::TextBox, public lang::RtfTextControl {
public:
    using forms::TextBox::TextBox;
    void Save(const std::string& file, std::int16_t format) override
    {
        saved.push_back(file);
        EXPECT_EQ(format, lang::txRTF);
        EXPECT_TRUE(std::filesystem::exists(file));  // made before, empty
        EXPECT_EQ(std::filesystem::file_size(file), 0u);
        // Thrown after the path is recorded but before anything is written, so a failed save
        // leaves the empty file behind for the check to remove.
        if (saveError)
            throw base::RuntimeError(saveError, {}, "Save " + file);
        // The unnamed stream closes at once, so the content is in the file when Save returns and
        // the check reads it.
        std::ofstream(file, std::ios::binary) << rtf;
    }
    void Load(const std::string& file, std::int16_t format) override
    {
        EXPECT_EQ(format, lang::txRTF);
        // Counted before the failure, so a load that throws still counts as one; rtf keeps its old
        // value in that case.
        ++loads;
        if (loadError)
            throw base::RuntimeError(loadError, {}, "Load " + file);
        std::ifstream in(file, std::ios::binary);
        rtf.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string loadWarning() const override { return warning; }
    std::string rtf;
    std::string warning; // what Load reports about a cut-off file
    // Paths in the order of the Save calls, those of failed saves included.
    std::vector<std::string> saved;
    int loads = 0;
    // Error number that Save throws; 0 lets it succeed. loadError does the same for Load.
    int saveError = 0;
    int loadError = 0;
};

// Reads a test data file byte for byte. A file that cannot be opened gives an empty string and no
// error, so the caller has to check for that.
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(CUSTRA_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Shows a form with an RTF control and a plain text box before each test and points the temp path
// of allg at a folder of its own, so that a file left behind by the check can be seen.
class RtfSpellTest : public forms::FormsTest {
protected:
    struct Host : forms::Form {
        Host() : Form("Host") {}
        RtfBox Rtf{this, "Rtf", {100, 100, 6000, 3000}};
        forms::TextBox Txt{this, "Txt", {100, 3200, 3000, 300}};
    };
    RtfSpellTest()
    {
        // path() comes without a trailing "/", and the temp path is handed over with one.
        allg.setTempPfad(tmp.path() + "/");
        host.Show();
    }
    // Changes the asked word to neu.
    void change(const std::string& asked, const std::string& neu)
    {
        // The handler runs later, inside the check, when the parameters of change() are gone;
        // hence the copies of asked and neu. Calls must come in the order in which the words are
        // asked.
        ui.onShow<lang::RechtschreibFrm>("RechtschreibFrm", [=, this](lang::RechtschreibFrm& f) {
            EXPECT_EQ(f.LWort.Caption(), "Nicht im Wörterbuch: " + asked);
            f.TxtWort.setText(neu);
            ui.click(f.Cmd(0));
        });
    }
    std::vector<std::string> leftInTemp() const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
            out.push_back(e.path().filename().string());
        return out;
    }
    // Declared before allg and host, so the folder is there when the constructor uses it and is
    // destroyed after them.
    base::test::TempFolder tmp{"rtfspell"};
    lang::YQ4AllgemCls allg;
    Host host;
};

TEST_F(RtfSpellTest, WordsOfTheTextRunsAreCorrectedInPlaceAndTheFormattingStays)
{
    const std::string brief = fixture("Baustellenbrief.rtf");
    // fixture() gives an empty string for a missing file; stopping here keeps that from showing up
    // as missing dialogs.
    ASSERT_FALSE(brief.empty());
    host.Rtf.rtf = brief;
    // Asked in document order; the font table and the generator are not text.
    change("Hauss", "Haus");
    change("Zeyle", "Zeile");
    change("Türr", "Tür");
    // Picked for its characters: "ä" fits the code page, the braces are RTF syntax and must be
    // escaped, and "č" needs a Unicode escape.
    change("Fehlr", "Fähre{č}");
    ui.answerMsgBox(forms::vbOK, "Die Rechtschreibprüfung ist abgeschlossen!");
    allg.RechtschreibPrüfungInWord(lang::RTFText, host.Rtf);

    // Built from the original by four replacements, so a change to any other byte of the file
    // fails the comparison.
    std::string expected = brief;
    auto swap = [&](const std::string& alt, const std::string& neu) {
        auto at = expected.find(alt);
        ASSERT_NE(at, std::string::npos) << alt;
        expected.replace(at, alt.size(), neu);
    };
    swap("{\\b Hauss}", "{\\b Haus}");
    swap("Zeyle}", "Zeile}");
    // The "ü" of the source is a Unicode escape (252) followed by its fallback byte fc. Both count
    // as one letter of the asked word "Türr", and the corrected word carries the byte form alone.
    swap("T\\u252\\'fcrr", "T\\'fcr");
    swap("Feh\nlr", "F\\'e4hre\\{{\\uc1\\u269?}\\}");
    EXPECT_EQ(host.Rtf.rtf, expected);

    // One file "Temp" + four hex digits + ".tmp" in the temp folder, gone again.
    ASSERT_EQ(host.Rtf.saved.size(), 1u);
    const std::filesystem::path used(host.Rtf.saved[0]);
    EXPECT_EQ(used.parent_path().string(), tmp.path());
    const std::string name = used.filename().string();
    // "Temp", four digits and ".tmp" make 4 + 4 + 4 = 12 characters.
    EXPECT_EQ(name.size(), 12u);
    EXPECT_EQ(name.rfind("Temp", 0), 0u);
    EXPECT_EQ(name.substr(8), ".tmp");
    // The search starts behind "Temp"; the first character that is no upper-case hex digit must be
    // the dot at index 8.
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 4), 8u);
    // Four corrections, but the control is loaded once, at the end.
    EXPECT_EQ(host.Rtf.loads, 1);
    EXPECT_TRUE(leftInTemp().empty());
    EXPECT_EQ(forms::Screen().ActiveControl(), &host.Rtf);
}

TEST_F(RtfSpellTest, AFailingStepIsReportedInPlaceOfTheCompletionMessage)
{
    struct Case {
        const char* what;
        int saveError;
        int loadError;
        bool plainTextBox;
        int number;
        int loads;
    } cases[] = {
        // The content never reached the file: the control is not loaded.
        {"the save fails", 70, 0, false, 70, 0},
        {"the load fails", 0, 75, false, 75, 1},
        {"the control cannot save RTF", 0, 0, true, 438, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host serves all three cases, so content, errors and the load counter are set anew in
        // each round. The RTF holds known words, so no dialog gets in the way of the failure.
        host.Rtf.rtf = "{\\rtf1\\ansi Das Haus}";
        host.Rtf.saveError = c.saveError;
        host.Rtf.loadError = c.loadError;
        host.Rtf.loads = 0;
        host.Txt.setText("Hauss");
        // No text is given since it differs from case to case; it is compared below.
        ui.answerMsgBox(forms::vbOK);
        allg.RechtschreibPrüfungInWord(lang::RTFText, c.plainTextBox ? static_cast<forms::Control&>(host.Txt)
                                                                     : static_cast<forms::Control&>(host.Rtf));
        auto boxes = ui.messageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().caption, "Fehler " + std::to_string(c.number));
        EXPECT_EQ(boxes.back().text, base::errorDescription(c.number));
        EXPECT_EQ(boxes.back().style, forms::vbCritical);
        // Neither failure may cost the user the content: the control still holds what it had
        // before.
        EXPECT_EQ(host.Rtf.rtf, "{\\rtf1\\ansi Das Haus}");
        EXPECT_EQ(host.Txt.Text(), "Hauss");
        EXPECT_EQ(host.Rtf.loads, c.loads);
        EXPECT_TRUE(leftInTemp().empty());
    }
}

TEST_F(RtfSpellTest, AFileThatCameBackCutOffIsReportedInsteadOfAFinishedCheck)
{
    host.Rtf.rtf = "{\\rtf1\\ansi Das Haus}";
    // Load itself succeeds here; the warning alone has to turn the finished check into an error.
    host.Rtf.warning = "Brief.rtf: Der RTF-Text endet bei Byte 12, bevor alle Gruppen geschlossen sind.";
    ui.answerMsgBox(forms::vbOK, "Brief.rtf: Der RTF-Text endet bei Byte 12");
    allg.RechtschreibPrüfungInWord(lang::RTFText, host.Rtf);
    auto boxes = ui.messageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, host.Rtf.warning);
    EXPECT_EQ(boxes.back().caption, "Fehler 20029");
    EXPECT_EQ(boxes.back().style, forms::vbCritical);
    // Looks through all boxes, so a completion message shown ahead of the error would be found
    // too.
    EXPECT_TRUE(std::none_of(boxes.begin(), boxes.end(), [](const auto& b) {
        return b.text == "Die Rechtschreibprüfung ist abgeschlossen!";
    }));
    EXPECT_EQ(host.Rtf.loads, 1);
    EXPECT_TRUE(leftInTemp().empty());
}

TEST_F(RtfSpellTest, WithoutATempFileNothingIsCheckedAndNothingShown)
{
    // A folder that does not exist and an empty path: neither gives a temp file.
    for (const std::string& folder : {tmp.path() + "/fehlt/", std::string()}) {
        SCOPED_TRACE(folder);
        allg.setTempPfad(folder);
        // "Hauss" would bring up the dialog if the check got as far as the words, so its absence
        // below shows that the check stopped earlier.
        host.Rtf.rtf = "{\\rtf1\\ansi Das Hauss}";
        allg.RechtschreibPrüfungInWord(lang::RTFText, host.Rtf);
        EXPECT_TRUE(host.Rtf.saved.empty());
        EXPECT_EQ(host.Rtf.rtf, "{\\rtf1\\ansi Das Hauss}");
        EXPECT_TRUE(std::none_of(ui.shown().begin(), ui.shown().end(),
                                 [](const auto& s) { return s.name == "RechtschreibFrm"; }));
        EXPECT_TRUE(ui.messageBoxes().empty());
    }
}

} // namespace
