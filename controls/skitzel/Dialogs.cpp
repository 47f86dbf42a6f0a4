// The drawing control's dialogs as forms at their template positions.
#include "controls/skitzel/Dialogs.h"

#include "platform/forms/CommonDialog.h"
#include "platform/forms/Backend.h"
#include "platform/forms/DialogUnits.h"
#include "platform/forms/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace skitzel {

using forms::dialogUnits;

namespace {

// Colours hold red in the lowest byte, so "Rot" is 0x0000FF and "Blau" is 0xFF0000. The position
// in the table below is also the list index in the Color box: the constructor adds the names in
// this order, and showSample and takeFont look the colour up by ListIndex. Reordering is harmless
// only while both use the same table.
struct NamedColor {
    const char* name;
    std::uint32_t color;
};
// The colours of the colour list, as the font dialog offers them.
constexpr NamedColor fontColors[] = {
    {"Schwarz", 0x000000}, {"Dunkelrot", 0x000080}, {"Grün", 0x008000},    {"Oliv", 0x008080},
    {"Marineblau", 0x800000}, {"Violett", 0x800080}, {"Blaugrün", 0x808000}, {"Grau", 0x808080},
    {"Silber", 0xC0C0C0},  {"Rot", 0x0000FF},       {"Hellgrün", 0x00FF00}, {"Gelb", 0x00FFFF},
    {"Blau", 0xFF0000},    {"Fuchsia", 0xFF00FF},   {"Aquamarin", 0xFFFF00}, {"Weiß", 0xFFFFFF},
};
// The index is a small code: bit 0 means italic, 2 and above means bold, so "Fett Kursiv" is 2 + 1
// = 3. Form_Load, showSample and takeFont all compute with it, so the order must stay.
constexpr const char* fontStyles[] = {"Standard", "Kursiv", "Fett", "Fett Kursiv"};

// An inch has 1440 twips, so 15 twips per pixel give 96 pixels per inch. Rounding absorbs a
// fractional twips value.
int logPixelsY() { return static_cast<int>(std::lround(1440.0 / forms::Screen().TwipsPerPixelY())); }

} // namespace

// Works on its own copy and cuts blanks, tabs and line ends from the end only; leading ones stay.
// Text made of nothing else comes back empty.
std::string TrimTrailingSpace(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// ------------------------------------------------------------ text dialog

CMyFontDialog::CMyFontDialog() : Form("MyFontDialog")
{
    setCaption("Text bearbeiten");
    setBorderStyle(forms::vbFixedDialog);
    setClientSize(267 * forms::twipsPerDialogUnitX, 220 * forms::twipsPerDialogUnitY);
    // Positions below are in the template's dialog units; dialogUnits turns them into the geometry
    // that Move takes.
    auto at = [](forms::Control& c, double x, double y, double w, double h) {
        const forms::Geometry g = dialogUnits(x, y, w, h);
        c.Move(g.Left, g.Top, g.Width, g.Height);
    };
    FontLabel.setCaption("S&chriftart:");
    at(FontLabel, 7, 7, 40, 9);
    at(FontName, 7, 16, 98, 12);
    // Style 2 is a pure drop-down list: the user can pick but not type, so ListIndex is enough to
    // read the choice.
    FontName.setStyle(2);
    StyleLabel.setCaption("Sch&riftschnitt:");
    at(StyleLabel, 110, 7, 44, 9);
    at(FontStyle, 110, 16, 62, 12);
    FontStyle.setStyle(2);
    for (const char* s : fontStyles) FontStyle.AddItem(s);
    SizeLabel.setCaption("&Grad:");
    at(SizeLabel, 177, 7, 30, 9);
    at(FontSize, 177, 16, 27, 12);
    // Style 0 lets the user type a size that is not in the list, which is why the size is read
    // from Text and not from ListIndex.
    FontSize.setStyle(0);
    for (int s : fontDialogSizes) FontSize.AddItem(std::to_string(s));
    OkButton.setCaption("OK");
    OkButton.setDefault(true);
    at(OkButton, 213, 16, 45, 14);
    CancelButton.setCaption("Abbrechen");
    CancelButton.setCancel(true);
    at(CancelButton, 213, 32, 45, 14);
    Effects.setCaption("Darstellung");
    at(Effects, 7, 97, 93, 72);
    StrikeOut.setCaption("&Durchgestrichen");
    at(StrikeOut, 13, 110, 66, 10);
    Underline.setCaption("&Unterstrichen");
    at(Underline, 13, 123, 65, 10);
    ColorLabel.setCaption("&Farbe:");
    at(ColorLabel, 13, 136, 30, 9);
    at(Color, 13, 146, 82, 12);
    Color.setStyle(2);
    for (const NamedColor& c : fontColors) Color.AddItem(c.name);
    SampleFrame.setCaption("Muster");
    at(SampleFrame, 102, 97, 91, 43);
    // The sample shows its text in the chosen font, as the font dialog
    // draws it over the hidden template label.
    Sample.setCaption("AaBbYyZz");
    Sample.setAlignment(forms::vbCenter);
    at(Sample, 109, 110, 77, 23);
    TextLabel.setCaption("&Text");
    at(TextLabel, 7, 172, 19, 8);
    Text.setMultiLine(true);
    at(Text, 7, 181, 251, 31);
    AlignFrame.setCaption("Ausrichtung");
    at(AlignFrame, 195, 97, 68, 43);
    AlignLeft.setCaption("Linksbündig");
    at(AlignLeft, 200, 106, 61, 10);
    AlignCenter.setCaption("Zentriert");
    at(AlignCenter, 200, 117, 61, 10);
    AlignRight.setCaption("Rechtsbündig");
    at(AlignRight, 200, 128, 61, 10);
    AutoSize.setCaption("Objektgröße an Textgröße anpassen");
    at(AutoSize, 110, 160, 139, 9);
    // Group boxes stay behind what they frame.
    for (forms::Frame* f : {&Effects, &SampleFrame, &AlignFrame}) f->ZOrder(1);

    for (forms::Control* c : std::initializer_list<forms::Control*>{&FontName, &FontStyle, &FontSize, &StrikeOut,
                                                                    &Underline, &Color})
        c->Click = [this] { showSample(); };
    // Typing a size raises Change, not Click, so the sample needs this second handler to follow
    // the keyboard.
    FontSize.Change = [this] { showSample(); };
    // takeFont runs only here, so Cancel leaves m_lf and m_color as they were. Hide ends the modal
    // Show, and DoModal then unloads the form.
    OkButton.Click = [this] {
        takeFont();
        result_ = IDOK;
        Hide();
    };
    CancelButton.Click = [this] {
        result_ = IDCANCEL;
        Hide();
    };
}

void CMyFontDialog::Form_Load()
{
    // The families of the screen's font list; the field's own face first.
    const auto& screen = forms::Screen();
    int chosen = -1;
    for (int i = 0; i < screen.FontCount(); ++i) {
        FontName.AddItem(screen.Fonts(i));
        if (screen.Fonts(i) == m_lf.faceName) chosen = i;
    }
    // A face the screen does not list is put in at index 0, so that OK without a change keeps it.
    // With an empty face name nothing is selected, and takeFont then leaves the name alone.
    if (chosen < 0 && !m_lf.faceName.empty()) {
        FontName.AddItem(m_lf.faceName, 0);
        chosen = 0;
    }
    FontName.setListIndex(chosen);
    // Bold starts at weight 700: 700 with italic selects 2 + 1 = 3. A weight of 600 shows as
    // "Standard", and takeFont writes it back as 400.
    FontStyle.setListIndex((m_lf.weight >= 700 ? 2 : 0) + (m_lf.italic ? 1 : 0));
    // The sign of the height is ignored here: -16 at 96 pixels per inch gives 16 * 72 / 96 = 12
    // points. Height 0 stands for no size given and shows 10.
    const int points = m_lf.height == 0 ? 10 : static_cast<int>(std::lround(std::abs(m_lf.height) * 72.0 / logPixelsY()));
    FontSize.setText(std::to_string(points));
    StrikeOut.setValue(m_lf.strikeOut ? forms::vbChecked : forms::vbUnchecked);
    Underline.setValue(m_lf.underline ? forms::vbChecked : forms::vbUnchecked);
    // A colour that is not in the table selects index 0, black, and OK then stores black.
    int colorIndex = 0;
    for (int i = 0; i < static_cast<int>(std::size(fontColors)); ++i)
        if (fontColors[i].color == m_color) colorIndex = i;
    Color.setListIndex(colorIndex);
    Text.setText(text_);
    (alignment_ == 2 ? AlignCenter : alignment_ == 3 ? AlignRight : AlignLeft).setValue(true);
    AutoSize.setValue(autoSize_ ? forms::vbChecked : forms::vbUnchecked);
    Text.setEnabled(textEnabled_);
    showSample();
}

// Starts from the sample's present font and replaces what the fields define, so a list without a
// selection keeps the earlier face or colour.
void CMyFontDialog::showSample()
{
    forms::Font font = Sample.font();
    if (FontName.ListIndex() >= 0) font.Name = FontName.List(FontName.ListIndex());
    // Without a selection ListIndex is -1; max turns that into 0, "Standard".
    const int style = std::max(0, FontStyle.ListIndex());
    font.Bold = style >= 2;
    font.Weight = font.Bold ? 700 : 400;
    font.Italic = (style & 1) != 0;
    // atoi gives 0 for an empty or non-numeric field, so the sample keeps its last size while the
    // user is still typing.
    if (const int points = std::atoi(FontSize.Text().c_str()); points > 0) font.Size = points;
    font.Strikethrough = StrikeOut.Value() == forms::vbChecked;
    font.Underline = Underline.Value() == forms::vbChecked;
    Sample.setFont(font);
    if (Color.ListIndex() >= 0) Sample.setForeColor(fontColors[Color.ListIndex()].color);
}

// The reverse of the font part of Form_Load. Fields without a usable value leave their member
// unchanged.
void CMyFontDialog::takeFont()
{
    if (FontName.ListIndex() >= 0) m_lf.faceName = FontName.List(FontName.ListIndex());
    const int style = std::max(0, FontStyle.ListIndex());
    m_lf.weight = style >= 2 ? 700 : 400;
    m_lf.italic = (style & 1) ? 1 : 0;
    const int points = std::atoi(FontSize.Text().c_str());
    // A negative height means character height without internal leading, as in a Windows LOGFONT.
    // 10 points at 96 pixels per inch give 13.33, stored as -13; Form_Load turns that back into
    // 9.75, rounded to 10.
    if (points > 0) m_lf.height = -static_cast<int>(std::lround(points * logPixelsY() / 72.0));
    m_lf.strikeOut = StrikeOut.Value() == forms::vbChecked ? 1 : 0;
    m_lf.underline = Underline.Value() == forms::vbChecked ? 1 : 0;
    if (Color.ListIndex() >= 0) m_color = fontColors[Color.ListIndex()].color;
}

void CMyFontDialog::Form_Unload(std::int16_t&)
{
    // Read back after OK and Cancel alike; callers use it after OK only.
    text_ = TrimTrailingSpace(Text.Text());
    // alignment_ counts 1 left, 2 centred, 3 right, and keeps its old value if no option is set.
    if (AlignLeft.Value()) alignment_ = 1;
    else if (AlignCenter.Value()) alignment_ = 2;
    else if (AlignRight.Value()) alignment_ = 3;
    autoSize_ = AutoSize.Value() == forms::vbChecked;
}

int CMyFontDialog::DoModal()
{
    // Preset so that a dialog ended without either button counts as cancelled.
    result_ = IDCANCEL;
    Show(forms::vbModal);
    // Hide leaves the form loaded. Unloading it runs Form_Unload, which copies text, alignment and
    // AutoSize into the members, so these are current only once DoModal has returned.
    if (isLoaded()) forms::Unload(*this);
    return result_;
}

// ------------------------------------------------------------ grid dialog

CGridDialog::CGridDialog() : Form("GridDialog")
{
    setCaption("Gitternetz");
    setBorderStyle(forms::vbFixedDialog);
    setClientSize(159 * forms::twipsPerDialogUnitX, 109 * forms::twipsPerDialogUnitY);
    auto at = [](forms::Control& c, double x, double y, double w, double h) {
        const forms::Geometry g = dialogUnits(x, y, w, h);
        c.Move(g.Left, g.Top, g.Width, g.Height);
    };
    OkButton.setCaption("OK");
    OkButton.setDefault(true);
    at(OkButton, 47, 88, 50, 14);
    CancelButton.setCaption("Abbrechen");
    CancelButton.setCancel(true);
    at(CancelButton, 102, 88, 50, 14);
    Snap.setCaption("Objekte am Raster ausrichten");
    at(Snap, 20, 18, 119, 11);
    LabelX.setCaption("Abstand horizontal:");
    at(LabelX, 20, 49, 70, 12);
    LabelY.setCaption("Abstand vertikal:");
    at(LabelY, 20, 65, 58, 12);
    at(SpacingX, 106, 49, 31, 12);
    at(SpinX, 137, 49, 8, 12);
    at(SpacingY, 106, 65, 31, 12);
    at(SpinY, 137, 65, 8, 12);
    AlignOptions.setCaption("Optionen für Ausrichtung");
    at(AlignOptions, 7, 7, 145, 27);
    GridOptions.setCaption("Rastereinstellungen");
    at(GridOptions, 7, 39, 145, 43);
    AlignOptions.ZOrder(1);
    GridOptions.ZOrder(1);
    OkButton.Click = [this] {
        result_ = IDOK;
        Hide();
    };
    CancelButton.Click = [this] {
        result_ = IDCANCEL;
        Hide();
    };
}

void CGridDialog::Form_Load()
{
    const struct {
        spinnel::Spinnel& spin;
        forms::TextBox& edit;
        int value;
    } pairs[] = {{SpinX, SpacingX, m_nSpacingX}, {SpinY, SpacingY, m_nSpacingY}};
    for (const auto& p : pairs) {
        // The spin's window is made before its control is set up. Range and buddy are set ahead of
        // the value, and 5 to 100 must match the check in Form_Unload.
        p.spin.ensureWindow();
        spinnel::CSpinnelCtrl& ud = p.spin.ctrl();
        ud.setMin(5);
        ud.setMax(100);
        ud.setBuddyControlHwnd(p.edit.hWnd());
        ud.setSyncBuddy(true);
        ud.setValue(static_cast<std::int16_t>(p.value & 0xFFFF));
        // The field shows the value read back from the spin, not the member, so the two agree from
        // the start.
        p.edit.setText(std::to_string(ud.Value()));
    }
    Snap.setValue(m_nSnapInOut ? forms::vbChecked : forms::vbUnchecked);
}

// Runs after Cancel too, so the members may then hold edited values; the result of DoModal tells
// whether they count.
void CGridDialog::Form_Unload(std::int16_t&)
{
    m_nSnapInOut = Snap.Value() == forms::vbChecked ? 1 : 0;
    // A field without a spacing of the spin's range keeps the old value.
    auto read = [](const forms::TextBox& edit, int old) {
        const std::string& t = edit.Text();
        char* end = nullptr;
        const long v = std::strtol(t.c_str(), &end, 10);
        // The whole field must be a number: "12a" stops at the "a" and keeps the old spacing, as
        // do an empty field, "4" and "101". A number too large for long is clamped by strtol and
        // fails the range check.
        if (t.empty() || *end != 0 || v < 5 || v > 100) return old;
        return static_cast<int>(v);
    };
    m_nSpacingX = read(SpacingX, m_nSpacingX);
    m_nSpacingY = read(SpacingY, m_nSpacingY);
}

int CGridDialog::DoModal()
{
    result_ = IDCANCEL;
    Show(forms::vbModal);
    if (isLoaded()) forms::Unload(*this);
    return result_;
}

// --------------------------------------------------------- picture dialog

PictureChoice ChoosePictureFile()
{
    forms::DialogRequest r;
    r.kind = forms::DialogKind::Open;
    r.filter = pictureFilter;
    r.flags = forms::cdlOFNHideReadOnly;
    r.checkBoxCaption = "Bitmap in seiner Originalgröße einfügen";
    r.checkBoxExtension = "bmp";
    // The box belongs to the bmp extension and starts disabled, as no file is chosen yet.
    r.checkBoxEnabled = false;
    // The request also carries the answer: ok, the file name and the state of the check box are
    // read from r afterwards.
    forms::backend().commonDialog(r);
    PictureChoice c;
    if (!r.ok) return c;
    c.result = IDOK;
    c.path = r.fileName;
    // A tick counts only while the box is enabled; one left in a disabled box gives false.
    c.originalSize = r.checkBoxEnabled && r.checkBoxValue;
    return c;
}

} // namespace skitzel
