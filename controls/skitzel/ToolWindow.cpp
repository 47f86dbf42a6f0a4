// The tool window: its pages, the mappings of its lists and the reports
// of the user's changes.
#include "controls/skitzel/ToolWindow.h"

#include "platform/base/CodePage.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Image.h"

#include <cstdlib>

namespace skitzel {

// Runs a two-page tool window that edits the dimension text on one page and colours, fill pattern,
// frame style and outline width on the other. The user's changes leave through SendToControl; the
// pen and brush messages carry no values, which are to be had from the getters. Setters that write
// into a list or text field clear a notify flag meanwhile, so a value coming from the control is
// not reported back. List positions tie everything together: the entry tables, the names,
// fillStyle, fillHatch and the index mappings must keep the same order.
const std::array<StyleEntry, 8>& FillPatternEntries()
{
    // The first two entries differ only in their text. These entries serve to paint the samples;
    // the brush style reported for a choice comes from fillStyle, where position 1 holds 0.
    static const std::array<StyleEntry, 8> entries = {{{1, 0xFFFFFF, 0, "Transparent"},
                                                       {1, 0xFFFFFF, 0, "Vollfarbe"},
                                                       {2, 0x000000, 3, ""},
                                                       {2, 0x000000, 4, ""},
                                                       {2, 0x000000, 5, ""},
                                                       {2, 0x000000, 2, ""},
                                                       {2, 0x000000, 0, ""},
                                                       {2, 0x000000, 1, ""}}};
    return entries;
}

const std::array<StyleEntry, 6>& FrameStyleEntries()
{
    // Position 0 holds style 5 and positions 1 to 5 hold styles 0 to 4. SetFrameStyle and
    // GetFrameStyle compute this shift instead of searching the table, so a reordering must change
    // them too.
    static const std::array<StyleEntry, 6> entries = {{{5, 0xFFFFFF, 0, "Keiner"},
                                                       {0, 0, 0, ""},
                                                       {1, 0, 0, ""},
                                                       {2, 0, 0, ""},
                                                       {3, 0, 0, ""},
                                                       {4, 0, 0, ""}}};
    return entries;
}

namespace {
// What the list items say, since they show their samples as text here.
constexpr const char* fillNames[] = {"Transparent", "Vollfarbe", "Schräg rückwärts", "Kreuz", "Schräg gekreuzt",
                                     "Schräg vorwärts", "Waagrecht", "Senkrecht"};
// Indexed in step with FrameStyleEntries in the constructor, so it needs a name for each entry
// there.
constexpr const char* styleNames[] = {"Keiner", "Durchgezogen", "Gestrichelt", "Gepunktet", "Strich-Punkt",
                                      "Strich-Punkt-Punkt"};
// Brush style and hatch of the fill entries.
constexpr std::int32_t fillStyle[] = {1, 0, 2, 2, 2, 2, 2, 2};
// SetFillPattern holds the inverse of this row: position 2 has hatch 3 here, and hatch 3 leads to
// position 2 there.
constexpr std::int32_t fillHatch[] = {0, 0, 3, 4, 5, 2, 0, 1};
} // namespace

// Fills the lists and the width field first and attaches the handlers afterwards, so the initial
// values reach no handler and send nothing to the control.
CToolWindow::CToolWindow(std::int32_t controlWindow) : Form("ToolWindow"), control_(controlWindow)
{
    setCaption("Toolfenster");
    setBorderStyle(forms::vbFixedToolWindow);
    Tabs.Tabs().Clear();
    Tabs.Tabs().Add(-1, "Beschriftung", "Beschriftung");
    Tabs.Tabs().Add(-1, "Eigenschaften", "Eigenschaften");
    Tabs.setFocusable(false);
    KoteLabel.setCaption("Beschriftung der Kote:");
    PreviewLabel.setCaption("Farbvorschau");
    FillLabel.setCaption("Füllmuster");
    StyleLabel.setCaption("Rahmenstil");
    WidthLabel.setCaption("Umrißbreite");
    // The lists show their samples as the items' pictures.
    auto sample = [](int kind, const StyleEntry& e) {
        auto img = std::make_shared<gfx::Image>(96, 16, 0xFFFFFF);
        auto dc = gfx::createImageCanvas(*img);
        PaintStyleSample(*dc, {0, 0, 96, 16}, kind, e, false);
        return std::shared_ptr<const gfx::Image>(img);
    };
    FillPattern.setStyle(2);
    for (std::size_t i = 0; i < FillPatternEntries().size(); ++i) {
        FillPattern.AddItem(fillNames[i]);
        FillPattern.setItemPicture(static_cast<std::int32_t>(i), sample(1, FillPatternEntries()[i]));
    }
    FrameStyle.setStyle(2);
    for (std::size_t i = 0; i < FrameStyleEntries().size(); ++i) {
        FrameStyle.AddItem(styleNames[i]);
        FrameStyle.setItemPicture(static_cast<std::int32_t>(i), sample(2, FrameStyleEntries()[i]));
    }
    Width.setText("1");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&KoteLabel, &DimensionText, &Palette, &Preview,
                                                                    &PreviewLabel, &FillLabel, &FillPattern, &StyleLabel,
                                                                    &FrameStyle, &WidthLabel, &Width})
        c->setFontSize(8);

    // Tab positions count from 1, so 2 is "Eigenschaften", the second one added; showPage relies
    // on the same numbers.
    Tabs.Click = [this] { showPage(Tabs.selectedIndex() == 2); };
    Palette.picked = [this](std::uint32_t color, bool frame) {
        // A pick counts only while the properties page is showing.
        if (!propertiesShown()) return;
        if (frame) {
            // The preview must change before the message goes out, since it is where GetFrameColor
            // reads; a control asking during the message then gets the new colour. The fill branch
            // keeps the same order.
            Preview.SetFrameColor(color);
            SendToControl(DBM_APPLYPEN, 0, 0);
        } else {
            Preview.SetFillColor(color);
            SendToControl(DBM_APPLYBRUSH, 0, 0);
        }
    };
    FillPattern.Click = [this] {
        if (listNotify_) SendToControl(DBM_APPLYBRUSH, 0, 0);
    };
    FrameStyle.Click = [this] {
        if (listNotify_) SendToControl(DBM_APPLYPEN, 0, 0);
    };
    Width.Change = [this] {
        if (widthNotify_) SendToControl(DBM_APPLYPEN, 0, 0);
    };
    DimensionText.Change = [this] {
        if (!textNotify_) return;
        const std::string text = base::toAnsi(DimensionText.Text());
        // The pointer refers to a local string and is valid only while the message is being
        // handled, so the receiver must copy the text if it keeps it.
        SendToControl(DBM_DIMENSIONTEXT, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
    };
    showPage(false);
}

std::intptr_t CToolWindow::SendToControl(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam)
{
    return control_ ? forms::SendMessage(control_, msg, wParam, lParam) : 0;
}

int CToolWindow::SetFillColor(std::uint32_t color)
{
    Preview.SetFillColor(color);
    return 1;
}

int CToolWindow::SetFrameColor(std::uint32_t color)
{
    Preview.SetFrameColor(color);
    return 1;
}

// Sets the width to 1 on loading, so a width given to the window earlier does not last beyond this
// point.
void CToolWindow::Form_Load()
{
    // The spin writes its position into the width field.
    WidthSpin.ensureWindow();
    spinnel::CSpinnelCtrl& ud = WidthSpin.ctrl();
    ud.setMin(1);
    ud.setMax(5);
    ud.setBuddyControlHwnd(Width.hWnd());
    ud.setSyncBuddy(true);
    // With the buddy synchronised, setting the spin writes into the width field, whose Change
    // handler would otherwise send DBM_APPLYPEN.
    widthNotify_ = false;
    ud.setValue(1);
    Width.setText("1");
    widthNotify_ = true;
}

void CToolWindow::SetOutlineWidth(std::int32_t width)
{
    widthNotify_ = false;
    // Keeps the low 16 bits, the size of the spin's position; 65537 would become 1.
    const auto position = static_cast<std::int16_t>(width & 0xFFFF);
    if (WidthSpin.ctrl().window()) WidthSpin.ctrl().setValue(position);
    // Once the spin has a window, the field shows the value the spin reports back, so the two
    // agree; before that it shows the position itself.
    Width.setText(std::to_string(WidthSpin.ctrl().window() ? WidthSpin.ctrl().Value() : position));
    widthNotify_ = true;
}

std::int32_t CToolWindow::GetOutlineWidth() const
{
    // The field must hold a number of the range 1 to 5.
    const std::string& t = Width.Text();
    if (t.empty()) return -1;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // The whole field must be a number: "3" gives 3, while "3x" stops at the x and gives -1, as do
    // "0" and "6".
    if (*end != 0 || v < 1 || v > 5) return -1;
    return static_cast<std::int32_t>(v);
}

void CToolWindow::SetFrameStyle(std::int32_t penStyle)
{
    listNotify_ = false;
    // Style 0 selects position 1, style 4 position 5 and style 5 position 0; other values clear
    // the selection with -1.
    FrameStyle.setListIndex(penStyle >= 0 && penStyle <= 4 ? penStyle + 1 : penStyle == 5 ? 0 : -1);
    listNotify_ = true;
}

std::int32_t CToolWindow::GetFrameStyle() const
{
    const std::int32_t i = FrameStyle.ListIndex();
    // No selection gives -1, which cannot be mistaken for a style, as those run from 0 to 5.
    if (i < 0 || i > 5) return -1;
    return i == 0 ? 5 : i - 1;
}

void CToolWindow::SetFillPattern(std::int32_t brushStyle, std::int32_t hatch)
{
    // Stays -1, which clears the selection, for a brush style or hatch the list does not offer,
    // such as style 2 with hatch 9.
    std::int32_t index = -1;
    if (brushStyle == 1) index = 0;
    else if (brushStyle == 0) index = 1;
    else if (brushStyle == 2 && hatch >= 0 && hatch <= 5) index = std::array<int, 6>{6, 7, 5, 2, 3, 4}[hatch];
    listNotify_ = false;
    FillPattern.setListIndex(index);
    listNotify_ = true;
}

int CToolWindow::GetFillPattern(std::int32_t* brushStyle, std::int32_t* hatch) const
{
    const std::int32_t i = FillPattern.ListIndex();
    // No selection and a null pointer both give 0, and then neither output is written.
    if (i < 0 || i > 7 || !brushStyle || !hatch) return 0;
    *brushStyle = fillStyle[i];
    *hatch = fillHatch[i];
    return 1;
}

void CToolWindow::SetDimensionText(const std::string& text)
{
    // Keeps the Change handler from sending the text back as DBM_DIMENSIONTEXT.
    textNotify_ = false;
    DimensionText.setText(text);
    textNotify_ = true;
}

void CToolWindow::ShowPropertiesPage() { showPage(true); }
void CToolWindow::ShowLabelPage() { showPage(false); }

void CToolWindow::showPage(bool properties)
{
    KoteLabel.setVisible(!properties);
    DimensionText.setVisible(!properties);
    // The palette must stay in this group, because propertiesShown takes its visibility as the
    // sign of the current page.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Palette, &Preview, &PreviewLabel, &FillLabel,
                                                                    &FillPattern, &StyleLabel, &FrameStyle,
                                                                    &WidthLabel, &Width, &WidthSpin})
        c->setVisible(properties);
    comctl::Tab& tab = Tabs.Tabs().Item(properties ? 2 : 1);
    // After a click on a tab that tab is already selected and the block is skipped. When code
    // changes the page, the handler is taken out while the tab is selected, so that it does not
    // call showPage again.
    if (Tabs.SelectedItem() != &tab) {
        auto click = std::move(Tabs.Click);
        Tabs.setSelectedItem(tab);
        Tabs.Click = std::move(click);
    }
}

void CToolWindow::Form_Resize()
{
    const double tx = forms::Screen().TwipsPerPixelX();
    const double ty = forms::Screen().TwipsPerPixelY();
    const int cx = static_cast<int>(ScaleWidth() / tx);
    const int cy = static_cast<int>(ScaleHeight() / ty);
    // Centres a column 120 pixels wide: a client width of 180 gives 30, and one below 120 gives a
    // negative start.
    const int x0 = (cx - 120) / 2;
    auto place = [&](forms::Control& c, double x, double y, double w, double h) {
        // Positions are computed in pixels and cut to whole ones before conversion to twips, so
        // controls land on pixel boundaries. With 15 twips per pixel, 17.5 becomes 17 and then
        // 255.
        c.Move(static_cast<int>(x) * tx, static_cast<int>(y) * ty, static_cast<int>(w) * tx, static_cast<int>(h) * ty);
    };
    place(Tabs, 0, 0, cx, cy);
    place(DimensionText, 0.1 * cx, 0.7 * cy, 0.8 * cx, 23);
    place(KoteLabel, 0.1 * cx, 0.5 * cy, 0.8 * cx, 32);
    place(Palette, x0, 50, 120, 46);
    place(Preview, x0 + 90, 106, 20, 14);
    place(PreviewLabel, x0, 106, 85, 14);
    place(FillLabel, x0, 131, 100, 20);
    place(FillPattern, x0, 151, 120, 23);
    place(StyleLabel, x0, 176, 100, 20);
    place(FrameStyle, x0, 196, 120, 23);
    place(WidthLabel, x0, 226, 80, 23);
    place(Width, x0 + 80, 226, 30, 23);
    // Overlaps the right edge of the width field by 4 pixels (106 against 80 + 30) and ends at
    // 120, flush with the column.
    place(WidthSpin, x0 + 106, 227, 14, 21);
}

void CToolWindow::Form_Unload(std::int16_t&)
{
    if (closedSent_) return;
    // Set before sending, so that an unload set off while the control handles the message does not
    // report a second time.
    closedSent_ = true;
    SendToControl(DBM_TOOLWINDOWCLOSED, 0, 0);
}

} // namespace skitzel
