// The spell check of a control's text through the spelling dialog.
#include "lang/RechtschreibFrm.h"
#include "lang/YQ4AllgemCls.h"

#include "platform/forms/TestSupport.h"

#include <fstream>

namespace {

class SpellTest : public forms::FormsTest {
protected:
    void TearDown() override
    {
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
    host.Txt.setText("Das Hauss ist grün, das Hauss.\r\nZweite Zeyle und Fehlr.");
    // First unknown word: change it to the first suggestion (prefilled).
    ui.onShow<lang::RechtschreibFrm>("RechtschreibFrm", [&](lang::RechtschreibFrm& f) {
        EXPECT_EQ(f.LWort.Caption(), "Nicht im Wörterbuch: Hauss");
        EXPECT_GT(f.LstVorschlag.ListCount(), 0);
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
        ui.click(f.Cmd(1));
    });
    ui.onShow<lang::RechtschreibFrm>("RechtschreibFrm", [&](lang::RechtschreibFrm& f) {
        EXPECT_EQ(f.LWort.Caption(), "Nicht im Wörterbuch: Fehlr");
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

TEST_F(SpellTest, ContextHelpOfARuntimeForm)
{
    std::string dir = ::testing::TempDir();
    std::string index(135, ' ');
    index.replace(0, 30, std::string(23, ' ') + "PLANFRM");
    index.replace(30, 10, "plan.htm  ");
    std::ofstream(dir + "HilfeF.BHK", std::ios::binary) << index;
    std::vector<std::string> pages;
    auto old = lang::setHelpOpener([&](const std::string& p) { pages.push_back(p); });
    forms::Form form("PlanFrm");
    lang::YQ4AllgemCls allg;
    allg.setHelpPfad(dir);
    allg.setHelpName("HilfeF");
    allg.ContextHelp(form);
    form.setHelpContextID(17);
    allg.ContextHelp(form);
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
    lang::YQ4AllgemCls().RechtschreibPrüfungInWord(lang::RTFText, host.Txt);
    EXPECT_EQ(host.Txt.Text(), "Hauss");
    auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fehler 429");
    EXPECT_EQ(boxes[0].style, forms::vbCritical);
}

} // namespace
