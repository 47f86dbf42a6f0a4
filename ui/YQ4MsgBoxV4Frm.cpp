// The message box with options.
#include "ui/YQ4MsgBoxV4Frm.h"

#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// Answer value and caption text of each button set, left to right.
std::vector<std::pair<std::int32_t, std::int32_t>> buttonSet(std::int32_t set)
{
    // The first number is the answer returned, the second the number of the caption text. The same
    // caption can carry different answers: text 815 answers 2 in set 1 but 3 in set 2. A set may
    // have at most four entries, the number of buttons on the form; an unknown set gives a box
    // without buttons.
    switch (set) {
    case 0: return {{1, 820}};
    case 1: return {{1, 820}, {2, 815}};
    case 2: return {{3, 815}, {4, 2370}, {5, 4895}};
    case 3: return {{6, 14690}, {7, 14695}, {2, 815}};
    case 4: return {{6, 14690}, {7, 14695}};
    case 5: return {{4, 2370}, {2, 815}};
    case 6: return {{6, 14690}, {7, 14695}, {8, 31565}};
    case 7: return {{6, 14690}, {7, 14695}, {9, 31570}};
    case 8: return {{6, 14690}, {7, 14695}, {8, 31565}, {9, 31570}};
    case 9: return {{1, 820}, {10, 31560}};
    case 10: return {{11, 31575}, {12, 1420}, {2, 815}};
    default: return {};
    }
}

} // namespace

std::pair<int, int> MsgBoxTextPixels(const std::string& text, const forms::Font& font, int maxWidthPx)
{
    // A scratch canvas at the screen's resolution, so that the pixels
    // are the screen's.
    const double tpp = forms::Screen().TwipsPerPixelX();
    gfx::Image image(1, 1);
    // Turns twips per pixel into dots per inch: 15 twips give 1440 / 15 = 96. A value of 0 or less
    // falls back to 15.
    auto canvas = gfx::createImageCanvas(image, static_cast<int>(std::lround(1440.0 / (tpp > 0 ? tpp : 15))));
    gfx::Font f;
    f.faceName = font.Name;
    f.height = canvas->fontHeightForPoints(font.Size);
    f.weight = font.Bold ? 700 : 400;
    f.italic = font.Italic;
    f.underline = font.Underline;
    f.strikeOut = font.Strikethrough;
    canvas->selectFont(f);
    // The label draws the text as 8-bit text, so it is measured as such.
    gfx::Rect r{0, 0, maxWidthPx, 0};
    // With CalcRect nothing is drawn; the call adjusts r to the wrapped text, so its width is read
    // from r afterwards.
    const int height = canvas->drawText(base::fromAnsi(base::toAnsi(text)), r, gfx::dt::WordBreak | gfx::dt::CalcRect);
    return {r.width(), height};
}

YQ4MsgBoxV4Frm::YQ4MsgBoxV4Frm() : Form("YQ4MsgBoxV4Frm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    chkDontShowAgain.setTabIndex(5);
    const double lefts[4] = {2220, 3480, 4740, 6000};
    // The buttons are numbered from 1, the tab order from 0. Form_Load places them anew for each
    // box, but their width and height stay in use.
    for (std::int16_t k = 1; k <= 4; ++k)
        Cmd.add(k, {lefts[k - 1], 1800, 1095, 315}).setTabIndex(static_cast<std::int16_t>(k - 1));
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t k) {
        // Button k answers with entry k - 1 of the list Form_Load built from the button set.
        if (k >= 1 && static_cast<size_t>(k) <= answers_.size())
            answer_ = answers_[static_cast<size_t>(k - 1)];
        Hide();
    });
}

// Just stores the inputs; Form_Load turns them into the layout, so this has to be called before
// the box is shown.
void YQ4MsgBoxV4Frm::prepare(const std::string& text, std::int32_t style, const std::string& title,
                             const std::string& dialogId)
{
    text_ = text;
    style_ = style;
    title_ = title;
    dialogId_ = dialogId;
}

void YQ4MsgBoxV4Frm::Form_Load()
{
    answer_ = 0;
    L_FormAnpassen(*this);
    // The form takes over the label's font, because the measurement below uses the form's font and
    // must match what the label draws.
    setFont(lblText.font());
    setCaption(title_);
    lblText.setCaption(text_);
    // Measured in a rectangle half the screen wide, with breaks at words.
    const double tppX = forms::Screen().TwipsPerPixelX(), tppY = forms::Screen().TwipsPerPixelY();
    // In pixels: a screen 28800 twips wide at 15 twips per pixel gives 960.
    const int halfScreen = static_cast<int>(forms::Screen().Width() / tppX / 2);
    auto [w, h] = MsgBoxTextPixels(text_, font(), halfScreen);
    // A text without measurable height leaves the label at its designed size; otherwise the pixels
    // are converted back to twips.
    if (h >= 1)
        lblText.Move(lblText.Left(), lblText.Top(), w * tppX, h * tppY);

    PictureIcon.setVisible(false);
    // The style packs three choices: the lowest hex digit is the button set, the second the icon,
    // the third the default button. Style 292 is 0x124: set 4, the question icon and button 2 as
    // default.
    switch (style_ & 0xF0) {
    case 16: icon_ = "ID_CRITICAL"; break;
    case 32: icon_ = "ID_QUESTION"; break;
    case 48: icon_ = "ID_EXCLAMATION"; break;
    case 64: icon_ = "ID_INFORMATION"; break;
    default: icon_.clear(); break;
    }
    PictureIcon.setVisible(!icon_.empty());
    PictureIcon.setTag(icon_);
    const bool hasIcon = (style_ & 0xF0) != 0;

    auto set = buttonSet(style_ & 0xF);
    answers_.clear();
    const double g = L_GetSystemMetrics(32);
    const double v = L_GetSystemMetrics(33);
    const double c = L_GetSystemMetrics(4);
    if (hasIcon) {
        // A label lower than the icon is centred beside it: 195 against 480 moves it down by
        // 142.5. A taller one starts level with the icon.
        double top = lblText.Height() < PictureIcon.Height()
                         ? PictureIcon.Top() + (PictureIcon.Height() - lblText.Height()) / 2
                         : PictureIcon.Top();
        lblText.Move(PictureIcon.Left() + PictureIcon.Width() + 7 * g, top);
    } else {
        lblText.setLeft(4 * g);
    }
    chkDontShowAgain.setCaption(lang::Sprache().ResS(31555));
    chkDontShowAgain.setVisible(false);
    for (auto* b : Cmd.elements())
        b->setVisible(false);
    const int n = static_cast<int>(set.size());
    const double Wb = Cmd(1).Width();
    // The button row with its gaps and g at both ends: three buttons of 1095 with g = 60 need 120
    // + 3285 + 120 = 3525. The window is as wide as this or the text, whichever is more.
    const double row = (n - 1) * g + n * Wb + 2 * g;
    setWidth(std::max(row, lblText.Left() + lblText.Width() + 2 * g) + 2 * g);
    // The icon's area counts even when no icon is shown, so a short text does not shrink the box
    // below it.
    const double bottom = std::max(lblText.Top() + lblText.Height(), PictureIcon.Top() + PictureIcon.Height());
    const bool check = !dialogId_.empty();
    setHeight(bottom + 10 * v + Cmd(1).Height() + c + (check ? 4 * v : 0));
    const double x0 = std::round(Width() / 2 - row / 2);
    // With a check box the window is 4 * v higher and the buttons move up by the same amount,
    // which leaves room below them.
    const double y = std::round(Height() - 5 * v - Cmd(1).Height() - c) - (check ? 4 * v : 0);
    for (int k = 1; k <= n; ++k) {
        auto& b = Cmd(static_cast<std::int16_t>(k));
        b.Move(x0 + (k - 1) * (Wb + g), y);
        b.setVisible(true);
        b.setCaption(lang::Sprache().ResS(set[static_cast<size_t>(k - 1)].second));
        // Filled in button order, since the click handler looks up the answer by button number.
        answers_.push_back(set[static_cast<size_t>(k - 1)].first);
    }
    if (check) {
        chkDontShowAgain.Move(PictureIcon.Left(), Cmd(1).Top() + Cmd(1).Height() + 2 * v);
        chkDontShowAgain.setVisible(true);
    }
    default_ = 0;
    switch (style_ & 0xF00) {
    case 0: default_ = 1; break;
    case 256: default_ = 2; break;
    case 512: default_ = 3; break;
    case 768: default_ = 4; break;
    default: break;
    }
    // A default beyond the buttons shown is dropped: style 512 asks for button 3, but set 4 has
    // two, so no button gets the focus explicitly.
    if (default_ > n)
        default_ = 0;
    L_FormZentrieren(*this, MainWindow());
}

// The focus is set here and not in Form_Load, because a control can take it only once the window
// is visible.
void YQ4MsgBoxV4Frm::Form_Activate()
{
    if (default_ > 0)
        L_SetFocus(Cmd(default_));
}

namespace {

forms::FormRef<YQ4MsgBoxV4Frm> gMsgBoxV4;

// One showing on a newly loaded box; ticked tells whether the check box
// was ticked.
std::int32_t showBox(const std::string& text, std::int32_t style, const std::string& title,
                     const std::string& dialogId, bool& ticked)
{
    YQ4MsgBoxV4Frm& box = *gMsgBoxV4;
    // prepare must come before Show, which loads the form; an empty title is replaced by the
    // program's name.
    box.prepare(text, style, title.empty() ? core::gProgName : title, dialogId);
    box.Show(forms::vbModal, MainWindow());
    ticked = false;
    if (!gMsgBoxV4.exists())
        return 0;  // closed with the close box
    // Answer and tick are both read before the unload, which also makes the next call start on a
    // fresh form.
    std::int32_t answer = gMsgBoxV4->answer();
    ticked = gMsgBoxV4->dontShowAgain();
    forms::Unload(*gMsgBoxV4);
    return answer;
}

} // namespace

std::int32_t ShowDialog(const std::string& text, std::int32_t style, const std::string& title)
{
    bool ticked = false;
    // The empty dialog id keeps the check box out of the layout.
    return showBox(text, style, title, "", ticked);
}

std::int32_t ShowCheckDialog(const std::string& text, const std::string& dialogId, std::int32_t style,
                             const std::string& title, std::int32_t defaultValue)
{
    // Without an id there is nothing to store the user's choice under, so the default is returned
    // and no box appears.
    if (dialogId.empty())
        return defaultValue;
    const std::string key = core::Programmschlüssel + "\\DontShowAgain";
    std::string state = base::CStr(
        core::Reg_GetValue(core::HKEY_CURRENT_USER, key, dialogId, base::Variant(std::string("0"))));
    // The user has ticked this dialog away earlier. The result is the caller's default, not the
    // answer given at that time, which is not stored.
    if (state == "1")
        return defaultValue;
    bool ticked = false;
    std::int32_t answer = showBox(text, style, title, dialogId, ticked);
    // The tick is stored whichever button was pressed. After the close box ticked is false, so the
    // dialog appears again next time.
    if (ticked)
        core::Reg_SetValue(core::HKEY_CURRENT_USER, key, dialogId, base::Variant(std::string("1")));
    return answer;
}

} // namespace ui
