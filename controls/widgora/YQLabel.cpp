// The label user control.
#include "controls/widgora/YQLabel.h"

#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"

namespace widgora {

namespace {
// Paints a label from stored properties. Setters store a value and mark the property as changed,
// and those that alter the picture also ask for a repaint; OnPaint then fills the background,
// draws the border and writes the caption into textRect_. That rectangle is cached, so whatever
// changes the size, BorderStyle or Appearance has to run computeTextRect before the next paint.
// InitProperties and ReadProperties set the state without marking changes, and recompute the
// rectangle once at their end.
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;

// GetSystemMetrics returns 0 when it fails, so zero and below give way to the fallback and a
// border never counts as having no thickness.
int metricOr(int index, int fallback)
{
    const int v = forms::GetSystemMetrics(index);
    return v > 0 ? v : fallback;
}
} // namespace

YQLabel::YQLabel(forms::Parent parent, std::string name, forms::Geometry geometry)
    : WidgoraControl(parent, std::move(name), geometry)
{
    setFocusable(false);
    // The platform style is always there on our runtime; the designer turns
    // it off when the properties are read.
    useStyle_ = true;
    // Resolved once here, unlike the back and text colours, which OnPaint resolves at each paint.
    greyText_ = gfx::resolveColor(forms::vbGrayText);
    computeTextRect();
}

BorderMetrics YQLabel::metrics() const
{
    // The values are matched by position: border width and height, then edge width and height,
    // with one and two pixels as fallbacks.
    return {metricOr(forms::SM_CXBORDER, 1), metricOr(forms::SM_CYBORDER, 1), metricOr(SM_CXEDGE, 2),
            metricOr(SM_CYEDGE, 2)};
}

// Converts the control's size from twips to a pixel box and lets the border settings decide the
// caption's part of it. The metrics are asked for anew on each call.
void YQLabel::computeTextRect()
{
    textRect_ = labelTextRect(labelFullRect(Width(), Height(), twipsPerPixelX(), twipsPerPixelY()), borderStyle_,
                              appearance_, metrics());
}

void YQLabel::sizeChanged()
{
    computeTextRect();
    Invalidate();
}

// Needs no new text rectangle: the alignment only enters the format flags that OnPaint passes when
// it draws.
void YQLabel::setAlignment(std::int32_t v)
{
    alignment_ = v;
    Invalidate();
    PropertyChanged("Alignment");
}

void YQLabel::setAppearance(std::int32_t v)
{
    appearance_ = v;
    computeTextRect();
    Invalidate();
    PropertyChanged("Appearance");
}

void YQLabel::setAutoSize(bool v)
{
    autoSize_ = v;
    PropertyChanged("AutoSize");
}

void YQLabel::setBackColor(forms::OLE_COLOR c)
{
    backColor_ = c;
    Invalidate();
    PropertyChanged("BackColor");
}

void YQLabel::setBackStyle(std::int32_t v)
{
    backStyle_ = v;
    PropertyChanged("BackStyle");
}

void YQLabel::setBorderStyle(std::int32_t v)
{
    borderStyle_ = v;
    computeTextRect();
    Invalidate();
    PropertyChanged("BorderStyle");
}

void YQLabel::setCaption(const std::string& text)
{
    caption_ = addon::QPTrim(text);
    // Raised after the new caption is stored, so a handler reading Caption sees the trimmed text.
    // It is raised even when the text is the same, so a handler that always sets Caption again
    // would recurse without end.
    if (Change)
        Change();
    Invalidate();
    PropertyChanged("Caption");
}

void YQLabel::setEnabled(bool on)
{
    // The base class holds the state; the repaint is needed because Enabled selects both the text
    // colour and the styled border colour.
    WidgoraControl::setEnabled(on);
    Invalidate();
    PropertyChanged("Enabled");
}

void YQLabel::setFont(const forms::Font& f)
{
    WidgoraControl::setFont(f);
    Invalidate();
    PropertyChanged("Font");
}

void YQLabel::setFontBold(bool v)
{
    WidgoraControl::setFontBold(v);
    Invalidate();
    PropertyChanged("FontBold");
}

void YQLabel::setFontItalic(bool v)
{
    WidgoraControl::setFontItalic(v);
    Invalidate();
    PropertyChanged("FontItalic");
}

void YQLabel::setFontName(const std::string& v)
{
    WidgoraControl::setFontName(v);
    Invalidate();
    PropertyChanged("FontName");
}

void YQLabel::setFontSize(double v)
{
    WidgoraControl::setFontSize(v);
    Invalidate();
    PropertyChanged("FontSize");
}

void YQLabel::setFontStrikethru(bool v)
{
    forms::Font f = font();
    f.Strikethrough = v;
    // Calls the base version on purpose: this class's own setFont would also mark "Font" as
    // changed.
    WidgoraControl::setFont(f);
    Invalidate();
    PropertyChanged("FontStrikethru");
}

void YQLabel::setFontUnderline(bool v)
{
    WidgoraControl::setFontUnderline(v);
    Invalidate();
    PropertyChanged("FontUnderline");
}

void YQLabel::setForeColor(forms::OLE_COLOR c)
{
    WidgoraControl::setForeColor(c);
    Invalidate();
    PropertyChanged("ForeColor");
}

void YQLabel::setMousePointer(std::int16_t p)
{
    WidgoraControl::setMousePointer(p);
    PropertyChanged("MousePointer");
}

void YQLabel::setVertAlign(std::int16_t v)
{
    vertAlign_ = v < 0 ? 0 : v > 2 ? 2 : v;
    Invalidate();
    PropertyChanged("VertAlign");
}

void YQLabel::setMarginLeft(std::int16_t v)
{
    marginLeft_ = v < 0 ? 0 : v;
    PropertyChanged("MarginLeft");
}

void YQLabel::setOLEDropMode(std::int16_t m)
{
    WidgoraControl::setOLEDropMode(m);
    PropertyChanged("OLEDropMode");
}

// Uses the same defaults as ReadProperties except for the caption, which is the control's name
// here and "Label1" there.
void YQLabel::InitProperties()
{
    alignment_ = 0;
    appearance_ = 1;
    autoSize_ = false;
    backColor_ = forms::vbButtonFace;
    backStyle_ = 1;
    borderStyle_ = 0;
    caption_ = Name(); // the extender's name
    vertAlign_ = 0;
    marginLeft_ = 0;
    WidgoraControl::setOLEDropMode(0);
    WidgoraControl::setMousePointer(0);
    computeTextRect();
}

void YQLabel::ReadProperties(const controls::PropertyBag& bag)
{
    alignment_ = bag.readInt("Alignment", 0);
    appearance_ = bag.readInt("Appearance", 1);
    autoSize_ = bag.readBool("AutoSize", false);
    backColor_ = static_cast<forms::OLE_COLOR>(bag.readInt("BackColor", static_cast<std::int32_t>(forms::vbButtonFace)));
    backStyle_ = bag.readInt("BackStyle", 1);
    borderStyle_ = bag.readInt("BorderStyle", 0);
    caption_ = bag.readString("Caption", "Label1"); // as stored, not trimmed
    WidgoraControl::setEnabled(bag.readBool("Enabled", true));
    forms::Font f = readFont(bag, "MyFont", ambientFont());
    // The single font keys override what MyFont supplied, even when they are missing: a bag
    // holding only MyFont with Arial 12 still reads as MS Sans Serif 8. Of the seven saved parts
    // only the character set survives from MyFont.
    f.Bold = bag.readBool("FontBold", false);
    f.Weight = f.Bold ? 700 : 400;
    f.Italic = bag.readBool("FontItalic", false);
    f.Name = bag.readString("FontName", "MS Sans Serif");
    f.Size = bag.readDouble("FontSize", 8);
    f.Strikethrough = bag.readBool("FontStrikethru", false);
    f.Underline = bag.readBool("FontUnderline", false);
    WidgoraControl::setFont(f);
    WidgoraControl::setForeColor(
        static_cast<forms::OLE_COLOR>(bag.readInt("ForeColor", static_cast<std::int32_t>(forms::vbButtonText))));
    WidgoraControl::setMousePointer(static_cast<std::int16_t>(bag.readInt("MousePointer", 0)));
    vertAlign_ = static_cast<std::int16_t>(bag.readInt("VertAlign", 0)); // not clamped when read
    marginLeft_ = static_cast<std::int16_t>(bag.readInt("MarginLeft", 0));
    WidgoraControl::setOLEDropMode(static_cast<std::int16_t>(bag.readInt("OLEDropMode", 0)));
    // The style is only ever switched off here, not back on, so the ambient user mode must be set
    // before the properties are read.
    if (!ambientUserMode())
        useStyle_ = false; // the designer shows the classic border
    computeTextRect();
    Invalidate();
}

// Each default must equal the one in ReadProperties, since a value equal to it is left out. The
// font is saved twice: MyFont is compared with the form's font, the single keys with fixed
// defaults. An 8-point font therefore writes no FontSize, while 12 points writes 12.
void YQLabel::WriteProperties(controls::PropertyBag& bag) const
{
    writeInt(bag, "Alignment", alignment_, 0);
    writeInt(bag, "Appearance", appearance_, 1);
    writeBool(bag, "AutoSize", autoSize_, false);
    writeInt(bag, "BackColor", static_cast<std::int32_t>(backColor_), static_cast<std::int32_t>(forms::vbButtonFace));
    writeInt(bag, "BackStyle", backStyle_, 1);
    writeInt(bag, "BorderStyle", borderStyle_, 0);
    writeString(bag, "Caption", caption_, "Label1");
    writeBool(bag, "Enabled", Enabled(), true);
    writeFont(bag, "MyFont", font(), ambientFont());
    writeBool(bag, "FontBold", font().Bold, false);
    writeBool(bag, "FontItalic", font().Italic, false);
    writeString(bag, "FontName", font().Name, "MS Sans Serif");
    writeDouble(bag, "FontSize", font().Size, 8);
    writeBool(bag, "FontStrikethru", font().Strikethrough, false);
    writeBool(bag, "FontUnderline", font().Underline, false);
    writeInt(bag, "ForeColor", static_cast<std::int32_t>(ForeColor()), static_cast<std::int32_t>(forms::vbButtonText));
    writeInt(bag, "MousePointer", MousePointer(), 0);
    writeInt(bag, "VertAlign", vertAlign_, 0);
    writeInt(bag, "MarginLeft", marginLeft_, 0);
    writeInt(bag, "OLEDropMode", OLEDropMode(), 0);
}

// Repaints the whole label whatever part is dirty. The background goes first because it covers the
// old caption and border.
void YQLabel::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&)
{
    const PixelBox full = labelFullRect(Width(), Height(), twipsPerPixelX(), twipsPerPixelY());
    const gfx::Rect outer{full.left, full.top, full.right, full.bottom};
    canvas.fillRect(outer, gfx::solidBrush(gfx::resolveColor(backColor_)));
    // Only the value 1 draws a border. The platform style takes precedence over Appearance, which
    // matters only when the style is off.
    if (borderStyle_ == 1) {
        if (useStyle_)
            canvas.frameRect(outer, gfx::solidBrush(styleEditBorderColour(Enabled())));
        else if (appearance_ == 1)
            canvas.drawEdge(outer, gfx::edge::Sunken, gfx::edge::BfRect);
        else
            canvas.frameRect(outer, gfx::solidBrush(0x000000));
    }
    // Leaves before any canvas setting is changed, so there is nothing to restore.
    if (caption_.empty())
        return;
    gfx::Font f;
    f.faceName = font().Name;
    // The size is held in points, and the canvas converts it to its own height units.
    f.height = canvas.fontHeightForPoints(font().Size);
    f.weight = font().Bold ? 700 : 400;
    f.italic = font().Italic;
    f.underline = font().Underline;
    f.strikeOut = font().Strikethrough;
    // The previous font, background mode and text colour are kept for the restore at the end.
    const gfx::Font oldFont = canvas.selectFont(f);
    const gfx::BkMode oldMode = canvas.setBkMode(gfx::BkMode::Transparent);
    const gfx::Color oldText =
        canvas.setTextColor(Enabled() ? gfx::resolveColor(ForeColor()) : greyText_);
    gfx::Rect r{textRect_.left, textRect_.top, textRect_.right, textRect_.bottom};
    // The caption is drawn as 8-bit text: characters outside the code page show as "?".
    canvas.drawText(base::fromAnsi(base::toAnsi(caption_)), r, labelTextFormat(alignment_, vertAlign_));
    // The canvas belongs to the caller, so it is handed back with the settings it came with.
    canvas.setTextColor(oldText);
    canvas.setBkMode(oldMode);
    canvas.selectFont(oldFont);
}

} // namespace widgora
