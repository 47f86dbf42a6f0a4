// The text-block library read by the client's text-block event and by the
// RTF editor's "TB" insertion, against files laid out by hand.
#include "documents/TextBausteine.h"

#include "documents/TXAllgCls.h"
#include "documents/YQ4RTFTextFrm.h"
#include "documents/tests/TXAllgSupport.h"
#include "ui/FormLayout.h"
#include "ui/TextEditors.h"

#include <gtest/gtest.h>

namespace {

using txtest::le32;

class TextBausteinTest : public txtest::TXAllgTest {
protected:
    void SetUp() override
    {
        TXAllgTest::SetUp();
        core::FormScaleFactor = 1.0;
    }
    void TearDown() override
    {
        documents::setShowTextBausteinAuswahl({});
        ui::setRTFTextEditor({});
        TXAllgTest::TearDown();
    }
    // A TBVSatz of 228 bytes: key at 0 (10), chain start at 104.
    static std::string tbvSatz(const std::string& key, std::int32_t start)
    {
        std::string s(228, ' ');
        s.replace(0, key.size(), key);
        s.replace(104, 4, le32(start));
        return s;
    }
    // The library: record 2 a block with a two-block text, record 3 one
    // without a text (start 0). The text's blocks are 2 and 3 of the .TBF.
    void writeLibrary(const std::string& text)
    {
        writeFile(core::glTextbausteinPf + ".TBV",
                  recordFile(2, 228, {tbvSatz("BRIEF01   ", 2), tbvSatz("LEER      ", 0)}));
        std::string t = text;
        t.resize(214, ' ');
        writeFile(core::glTextbausteinPf + ".TBF",
                  recordFile(2, 128, {block(2, 3, 1, 'T', "BRIEF01   ", t.substr(0, 107)),
                                      block(2, 0, 2, 'T', "BRIEF01   ", t.substr(107))}));
    }
    // No channel beyond those open before (a client's address store).
    void expectChannelsClosed(const decltype(core::DBKanal)& before = {})
    {
        for (std::size_t k = 1; k < core::DBKanal.size(); ++k)
            EXPECT_EQ(core::DBKanal[k].Zugriffsart, before[k].Zugriffsart) << "channel " << k;
    }
    // The chooser answering with record nr (0: cancelled); records what it was asked.
    void choose(std::int32_t nr)
    {
        documents::setShowTextBausteinAuswahl(
            [this, nr](const std::string& tbNr, const std::string& filter, bool topMost, std::uint32_t,
                       std::int32_t& saNr) {
                asked.push_back(tbNr + "|" + filter + "|" + (topMost ? "top" : "normal"));
                saNr = nr;
                return nr != 0;
            });
    }
    std::vector<std::string> asked;
};

TEST_F(TextBausteinTest, TextOfARecordIsItsChainJoinedWithoutTrailingBlanks)
{
    const std::string rtf = "{\\rtf1\\ansi Sehr geehrte Damen und Herren, wir best\xE4tigen den Auftrag "
                            "und bitten um R\xFC" "ckruf bis Ende der Woche.}";
    ASSERT_GT(rtf.size(), 107u);
    writeLibrary(rtf);
    const std::string expected = "{\\rtf1\\ansi Sehr geehrte Damen und Herren, wir best\xC3\xA4tigen den Auftrag "
                                 "und bitten um R\xC3\xBC" "ckruf bis Ende der Woche.}";
    EXPECT_EQ(documents::TextbausteinLesen(2), expected);
    EXPECT_EQ(documents::TextbausteinLesen(3), "");
    expectChannelsClosed();
}

TEST_F(TextBausteinTest, MissingLibraryGivesNothingAndCreatesNoFile)
{
    EXPECT_EQ(documents::TextbausteinLesen(2), "");
    EXPECT_FALSE(std::filesystem::exists(core::glTextbausteinPf + ".TBV"));
    EXPECT_FALSE(std::filesystem::exists(core::glTextbausteinPf + ".TBF"));
}

TEST_F(TextBausteinTest, ChooserWithoutWindowAnswersCancelled)
{
    bool ok = true;
    std::int32_t nr = 5;
    EXPECT_FALSE(documents::ShowTextBausteinAuswahl("", "XXXXXXX", ok, nr, false));
    EXPECT_FALSE(ok);
    EXPECT_EQ(nr, 0);
    // Confirmed without a record counts as cancelled.
    documents::setShowTextBausteinAuswahl([](const std::string&, const std::string&, bool, std::uint32_t,
                                             std::int32_t& n) {
        n = 0;
        return true;
    });
    EXPECT_FALSE(documents::ShowTextBausteinAuswahl("", "XXXXXXX", ok, nr, false));
}

TEST_F(TextBausteinTest, ClientAnswersTheTextBlockEventFromTheLibrary)
{
    writeLibrary("{\\rtf1 Baustein}");
    auto client = std::make_shared<documents::TXAllgCls>();
    const auto before = core::DBKanal;
    std::string text = "vorher";
    choose(0);
    client->m_Textora_OnInsertTextModule(text);
    EXPECT_EQ(text, "vorher");
    choose(2);
    client->m_Textora_OnInsertTextModule(text);
    EXPECT_EQ(text, "{\\rtf1 Baustein}");
    EXPECT_EQ(asked, (std::vector<std::string>{"|   X   |top", "|   X   |top"}));
    expectChannelsClosed(before);
}

TEST_F(TextBausteinTest, RtfEditorInsertsTheChosenBlockAtTheSelection)
{
    writeLibrary("{\\rtf1 eingef\\'fcgt}");
    documents::installTextEditors();
    choose(2);
    ui::RTFTextAuftrag a;
    a.RTFText = "Text";
    a.SuchType = "TB";
    ui.onShow<documents::YQ4RTFTextFrm>("YQ4RTFTextFrm", [this](documents::YQ4RTFTextFrm& f) {
        f.Txt1.setSelStart(4);
        ui.press(f.Txt1, forms::vbKeyF2);
        EXPECT_EQ(f.Txt1.text(), "Texteingef\u00fcgt");
        f.Cmd(0).Click();
    });
    const auto r = ui::ShowRTFText(a);
    EXPECT_TRUE(r.Changed);
    EXPECT_EQ(asked, (std::vector<std::string>{"|XXXXXXX|normal"}));
    expectChannelsClosed();
}

} // namespace
