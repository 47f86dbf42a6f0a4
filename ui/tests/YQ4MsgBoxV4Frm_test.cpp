// The message box with options: button sets, icons and default buttons of
// the style word, and the "don't show again" choice in the registry.
#include "UiTestSupport.h"

#include "core/RegAccess.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "ui/FormLayout.h"
#include "ui/YQ4MsgBoxV4Frm.h"

#include <algorithm>
#include <cmath>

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

namespace {

// Line width and height in pixels of text in font, measured line by line.
struct Lines {
    int widest = 0;
    int lineHeight = 0;
};
Lines measureLines(const std::vector<std::string>& lines, const forms::Font& font)
{
    gfx::Image image(1, 1);
    auto canvas = gfx::createImageCanvas(image, 96);
    gfx::Font f;
    f.faceName = font.Name;
    f.height = canvas->fontHeightForPoints(font.Size);
    canvas->selectFont(f);
    Lines l;
    l.lineHeight = canvas->textMetrics().height;
    for (const auto& s : lines)
        l.widest = std::max(l.widest, canvas->textExtent(s).cx);
    return l;
}

} // namespace

TEST_F(UiTest, MsgBoxV4SizesTheTextLabelByTheMeasuredText)
{
    ui.setTwipsPerPixel(15);
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"short", {"Kurz"}},
        {"multi-line", {"Die Datei wurde gespeichert.", "Soll sie jetzt auch gedruckt werden?", "Ja"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const auto& l : c.lines)
            text += (text.empty() ? "" : "\r\n") + l;
        ui.onShow<ui::YQ4MsgBoxV4Frm>("YQ4MsgBoxV4Frm", [&](ui::YQ4MsgBoxV4Frm& f) {
            Lines m = measureLines(c.lines, f.font());
            ASSERT_GT(m.widest, 0);
            EXPECT_EQ(f.lblText.Width(), m.widest * 15.0);
            EXPECT_EQ(f.lblText.Height(), static_cast<double>(c.lines.size() * m.lineHeight * 15));
            // The window follows: the text plus the margins, the buttons below it.
            const double g = ui::L_GetSystemMetrics(32), v = ui::L_GetSystemMetrics(33), cap = ui::L_GetSystemMetrics(4);
            const double row = 2 * g + 2 * f.Cmd(1).Width() + g;  // two buttons
            EXPECT_DOUBLE_EQ(f.Width(), std::max(row, f.lblText.Left() + f.lblText.Width() + 2 * g) + 2 * g);
            const double bottom = std::max(f.lblText.Top() + f.lblText.Height(), f.PictureIcon.Top() + f.PictureIcon.Height());
            EXPECT_DOUBLE_EQ(f.Height(), bottom + 10 * v + f.Cmd(1).Height() + cap);
            ui.click(f.Cmd(1));
        });
        EXPECT_EQ(ui::ShowDialog(text, 1 + 32, "T"), 1);
    }
}

TEST_F(UiTest, MsgBoxV4BreaksALongLineAtWordsWithinHalfTheScreen)
{
    ui.setTwipsPerPixel(15);
    std::string para;
    for (int i = 0; i < 60; ++i)
        para += "Baustelle ";
    const std::string longWord(400, 'W');
    ui.onShow<ui::YQ4MsgBoxV4Frm>("YQ4MsgBoxV4Frm", [&](ui::YQ4MsgBoxV4Frm& f) {
        Lines m = measureLines({"Baustelle"}, f.font());
        const double half = forms::Screen().Width() / 2;
        EXPECT_LE(f.lblText.Width(), half);
        EXPECT_GT(f.lblText.Width(), half - m.widest * 15.0 * 2);  // the lines fill the width
        // Several whole lines: a multiple of the line height.
        EXPECT_GE(f.lblText.Height(), 3 * m.lineHeight * 15.0);
        EXPECT_EQ(std::fmod(f.lblText.Height(), m.lineHeight * 15.0), 0.0);
        ui.click(f.Cmd(1));
    });
    EXPECT_EQ(ui::ShowDialog(para, 0, "T"), 1);
    // One word wider than half the screen is not broken: the label widens.
    ui.onShow<ui::YQ4MsgBoxV4Frm>("YQ4MsgBoxV4Frm", [&](ui::YQ4MsgBoxV4Frm& f) {
        Lines m = measureLines({longWord}, f.font());
        EXPECT_GT(f.lblText.Width(), forms::Screen().Width() / 2);
        EXPECT_EQ(f.lblText.Width(), m.widest * 15.0);
        EXPECT_EQ(f.lblText.Height(), m.lineHeight * 15.0);
        ui.click(f.Cmd(1));
    });
    EXPECT_EQ(ui::ShowDialog(longWord, 0, "T"), 1);
}
