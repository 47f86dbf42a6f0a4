// The new-record key dialog on an address file in a temporary folder.
#include "UiTestSupport.h"

#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/Settings.h"
#include "platform/files/FileNumbers.h"
#include "HelpTestSupport.h"
#include "ui/YQ4SatzNewFrm.h"

#include <filesystem>

using uitest::UiTest;

namespace {

class SatzNewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        core::glAdrPf = dir + "/";
        core::glUsr = "TESTER";
    }
    void TearDown() override
    {
        files::Close();
        for (auto& k : core::DBKanal)
            k = core::DBKanalEintrag();
        UiTest::TearDown();
    }
    // Opens the dialog for an address, types key, confirms with Enter (or
    // OK) and returns the dialog's answers.
    struct Answer {
        bool ok;
        std::int32_t saNr;
        std::string match;
    };
    Answer create(const std::string& key, bool withEnter, bool expectRefusal = false)
    {
        forms::FormRef<ui::YQ4SatzNewFrm> dlg;
        dlg->setPAktion(core::SatzartADR);
        dlg->setPMatch("");
        ui.onShow<ui::YQ4SatzNewFrm>("YQ4SatzNewFrm", [&](ui::YQ4SatzNewFrm& f) {
            EXPECT_EQ(f.E1.ctrl().MaxLength(), 10);
            ui.type(f.E1, key);
            if (withEnter)
                ui.press(f.E1, forms::vbKeyReturn);
            else
                ui.click(f.CMD1(0));
            if (f.Visible())
                ui.click(f.CMD1(1));  // refused: the user cancels
        });
        if (expectRefusal)
            ui.answerMsgBox(forms::vbOK, "\xC2\xB4" + key + "\xC2\xB4");
        dlg->Show(forms::vbModal);
        Answer a{dlg->pMatchOk(), dlg->pSaNr(), dlg->pMatch()};
        forms::Unload(*dlg);
        return a;
    }
};

} // namespace

TEST_F(SatzNewTest, NewKeysAreInsertedAtTheirSortedPlaceAndDuplicatesRefused)
{
    Answer b = create("meier", true);
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(b.match, "MEIER");  // typed in upper case
    Answer a = create("adler", false);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.saNr, b.saNr);  // sorted before MEIER, which moves up
    Answer again = create("MEIER", true, true);
    EXPECT_FALSE(again.ok);
    auto boxes = ui.messageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().style & 0x70, 16);
}

TEST_F(SatzNewTest, ABlankKeyDoesNothingAndKeepsTheDialogOpen)
{
    forms::FormRef<ui::YQ4SatzNewFrm> dlg;
    dlg->setPAktion(core::SatzartADR);
    ui.onShow<ui::YQ4SatzNewFrm>("YQ4SatzNewFrm", [&](ui::YQ4SatzNewFrm& f) {
        ui.type(f.E1, "   ");
        ui.click(f.CMD1(0));
        EXPECT_TRUE(f.Visible());
        EXPECT_FALSE(f.pMatchOk());
        ui.press(f.E1, forms::vbKeyEscape);
    });
    dlg->Show(forms::vbModal);
    EXPECT_FALSE(dlg->pMatchOk());
    EXPECT_FALSE(std::filesystem::exists(dir + "/STAMM___.ADR"));
    forms::Unload(*dlg);
}

TEST_F(SatzNewTest, F1OpensTheHelpTopicOfTheAddressKey)
{
    uitest::HelpIndex help(dir, {{"1007004", "html\\adresse_neu.htm"}, {"YQ4SatzNewFrm", "html\\falsch.htm"}});
    forms::FormRef<ui::YQ4SatzNewFrm> dlg;
    dlg->setPAktion(core::SatzartADR);
    ui.onShow<ui::YQ4SatzNewFrm>("YQ4SatzNewFrm", [&](ui::YQ4SatzNewFrm& f) {
        ui.press(f.E1, forms::vbKeyF1);
        EXPECT_TRUE(f.Visible());  // help leaves the dialog open
        ui.press(f.E1, forms::vbKeyEscape);
    });
    dlg->Show(forms::vbModal);
    forms::Unload(*dlg);
    // The topic of the help context id, not of the form's name.
    EXPECT_EQ(help.pages, std::vector<std::string>{help.page("html/adresse_neu.htm")});
}

TEST_F(SatzNewTest, AnAddressFileThatCannotBeOpenedKeepsTheDialogOpenWithoutHourglass)
{
    // A folder where the address file should be: the open fails, the error
    // dialog (unregistered here: cancel) has told the user.
    std::filesystem::create_directories(dir + "/STAMM___.ADR");
    forms::FormRef<ui::YQ4SatzNewFrm> dlg;
    dlg->setPAktion(core::SatzartADR);
    ui.onShow<ui::YQ4SatzNewFrm>("YQ4SatzNewFrm", [&](ui::YQ4SatzNewFrm& f) {
        ui.type(f.E1, "meier");
        ui.press(f.E1, forms::vbKeyReturn);
        EXPECT_TRUE(f.Visible());
        EXPECT_FALSE(f.pMatchOk());
        EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
        ui.press(f.E1, forms::vbKeyEscape);
    });
    dlg->Show(forms::vbModal);
    EXPECT_FALSE(dlg->pMatchOk());
    forms::Unload(*dlg);
    for (const auto& k : core::DBKanal)
        EXPECT_EQ(k.Zugriffsart, 0);  // no channel left open
}
