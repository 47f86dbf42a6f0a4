// The message box with options: button sets, icons and default buttons of
// the style word, and the "don't show again" choice in the registry.
#include "UiTestSupport.h"

#include "core/RegAccess.h"
#include "ui/YQ4MsgBoxV4Frm.h"

using uitest::UiTest;

TEST_F(UiTest, MsgBoxV4StylesGiveButtonsIconAndDefault)
{
    struct Case {
        std::int32_t style;
        std::vector<std::int32_t> answers;
        std::int16_t defaultButton;
        const char* icon;
        int press;  // 1-based button
    } cases[] = {
        {1 + 48 + 256, {1, 2}, 2, "ID_EXCLAMATION", 2},
        {4 + 512, {6, 7}, 0, "", 1},  // button 3 does not exist: no default
        {10, {11, 12, 2}, 1, "", 1},
        {16, {1}, 1, "ID_CRITICAL", 1},
        {2 + 32 + 768, {3, 4, 5}, 0, "ID_QUESTION", 3},
        {8, {6, 7, 8, 9}, 1, "", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        ui.onShow<ui::YQ4MsgBoxV4Frm>("YQ4MsgBoxV4Frm", [&](ui::YQ4MsgBoxV4Frm& f) {
            EXPECT_EQ(f.answers(), c.answers);
            EXPECT_EQ(f.defaultButton(), c.defaultButton);
            EXPECT_EQ(f.PictureIcon.Visible(), *c.icon != 0);
            EXPECT_EQ(f.PictureIcon.Tag(), c.icon);
            EXPECT_FALSE(f.chkDontShowAgain.Visible());
            for (size_t k = 1; k <= 4; ++k)
                EXPECT_EQ(f.Cmd(static_cast<std::int16_t>(k)).Visible(), k <= c.answers.size());
            // Left to right in the order of the set.
            for (size_t k = 2; k <= c.answers.size(); ++k)
                EXPECT_GT(f.Cmd(static_cast<std::int16_t>(k)).Left(), f.Cmd(static_cast<std::int16_t>(k - 1)).Left());
            ui.click(f.Cmd(static_cast<std::int16_t>(c.press)));
        });
        EXPECT_EQ(ui::ShowDialog("Text", c.style, "Titel"), c.answers[static_cast<size_t>(c.press - 1)]);
    }
}

TEST_F(UiTest, MsgBoxV4TitleTextPlacementAndCloseBox)
{
    ui.onShow<ui::YQ4MsgBoxV4Frm>("YQ4MsgBoxV4Frm", [&](ui::YQ4MsgBoxV4Frm& f) {
        EXPECT_EQ(f.Caption(), "Zelm Custra");  // an empty title: the product name
        // One short line beside the icon is centred on it.
        EXPECT_LT(f.lblText.Height(), f.PictureIcon.Height());
        EXPECT_DOUBLE_EQ(f.lblText.Top() + f.lblText.Height() / 2, f.PictureIcon.Top() + f.PictureIcon.Height() / 2);
        ui.closeBox(f);
    });
    EXPECT_EQ(ui::ShowDialog("Kurz", 64, ""), 0);
    std::string longText(1200, 'x');
    for (size_t i = 5; i < longText.size(); i += 6)
        longText[i] = ' ';
    ui.onShow<ui::YQ4MsgBoxV4Frm>("YQ4MsgBoxV4Frm", [&](ui::YQ4MsgBoxV4Frm& f) {
        EXPECT_LE(f.lblText.Width(), forms::Screen().Width() / 2);  // wraps at half the screen
        EXPECT_GT(f.lblText.Height(), f.PictureIcon.Height());
        EXPECT_EQ(f.lblText.Top(), f.PictureIcon.Top());  // taller than the icon: at its top
        ui.click(f.Cmd(1));
    });
    EXPECT_EQ(ui::ShowDialog(longText, 64, "T"), 1);
}

TEST_F(UiTest, DontShowAgainIsRememberedPerDialogId)
{
    // An empty id shows nothing.
    EXPECT_EQ(ui::ShowCheckDialog("Text", "", 4, "T", 7), 7);
    ui.onShow<ui::YQ4MsgBoxV4Frm>("YQ4MsgBoxV4Frm", [&](ui::YQ4MsgBoxV4Frm& f) {
        EXPECT_TRUE(f.chkDontShowAgain.Visible());
        ui.click(f.Cmd(1));  // shown, not ticked
    });
    EXPECT_EQ(ui::ShowCheckDialog("Text", "Hinweis1", 4, "T", 7), 6);
    ui.onShow<ui::YQ4MsgBoxV4Frm>("YQ4MsgBoxV4Frm", [&](ui::YQ4MsgBoxV4Frm& f) {
        ui.click(f.chkDontShowAgain);
        ui.click(f.Cmd(2));
    });
    EXPECT_EQ(ui::ShowCheckDialog("Text", "Hinweis1", 4, "T", 6), 7);
    EXPECT_EQ(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel + "\\DontShowAgain",
                                            "Hinweis1", base::Variant())),
              "1");
    // Switched off: the default at once, no box.
    EXPECT_EQ(ui::ShowCheckDialog("Text", "Hinweis1", 4, "T", 42), 42);
    // Another id is still shown.
    ui.onShow<ui::YQ4MsgBoxV4Frm>("YQ4MsgBoxV4Frm", [&](ui::YQ4MsgBoxV4Frm& f) { ui.click(f.Cmd(1)); });
    EXPECT_EQ(ui::ShowCheckDialog("Text", "Hinweis2", 0, "T", 9), 1);
}
