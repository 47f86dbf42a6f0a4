// The new-record key dialog on an address file in a temporary folder.
#include "UiTestSupport.h"

#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/Settings.h"
#include "platform/files/FileNumbers.h"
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
