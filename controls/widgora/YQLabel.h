// YQLabel: the owner-drawn label of the forms. It paints its caption itself
// (left, right or centred; top, middle or bottom; word wrap; grey when
// disabled) with an optional border: under the platform style a line in the
// style's edit-border colour, otherwise a sunken edge or a thin black line.
// Mouse and drag events are its window's own.
#pragma once

#include "controls/widgora/LabelGeometry.h"
#include "controls/widgora/WidgoraControl.h"

namespace widgora {

class YQLabel : public WidgoraControl {
public:
    YQLabel(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "YQLabel"; }
    bool canFocus() const override { return false; }

    std::int32_t Alignment() const { return alignment_; }
    void setAlignment(std::int32_t v);
    std::int32_t Appearance() const { return appearance_; }
    void setAppearance(std::int32_t v);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool v);
    forms::OLE_COLOR BackColor() const { return backColor_; }
    void setBackColor(forms::OLE_COLOR c) override;
    std::int32_t BackStyle() const { return backStyle_; }
    void setBackStyle(std::int32_t v);
    std::int32_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(std::int32_t v);
    const std::string& Caption() const { return caption_; }
    // Trims leading and trailing blanks, raises Change, repaints.
    void setCaption(const std::string& text);
    void setEnabled(bool on) override;
    void setFont(const forms::Font& f) override;
    bool FontBold() const { return font().Bold; }
    void setFontBold(bool v);
    bool FontItalic() const { return font().Italic; }
    void setFontItalic(bool v);
    const std::string& FontName() const { return font().Name; }
    void setFontName(const std::string& v);
    double FontSize() const { return font().Size; }
    void setFontSize(double v);
    bool FontStrikethru() const { return font().Strikethrough; }
    void setFontStrikethru(bool v);
    bool FontUnderline() const { return font().Underline; }
    void setFontUnderline(bool v);
    void setForeColor(forms::OLE_COLOR c) override;
    void setMousePointer(std::int16_t p);
    std::int16_t VertAlign() const { return vertAlign_; }
    // Below 0 becomes 0, above 2 becomes 2.
    void setVertAlign(std::int16_t v);
    std::int16_t MarginLeft() const { return marginLeft_; }
    // Below 0 becomes 0.
    void setMarginLeft(std::int16_t v);
    void setOLEDropMode(std::int16_t m);

    // Whether the border is drawn in the platform style.
    bool usesStyle() const { return useStyle_; }
    // The caption's rectangle in pixels.
    const PixelBox& textRect() const { return textRect_; }

    void InitProperties() override;
    void ReadProperties(const controls::PropertyBag& bag) override;
    void WriteProperties(controls::PropertyBag& bag) const override;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;

protected:
    void sizeChanged() override;

private:
    void computeTextRect();
    BorderMetrics metrics() const;

    std::string caption_;
    std::int32_t alignment_ = 0;
    std::int32_t appearance_ = 1;
    bool autoSize_ = false;
    forms::OLE_COLOR backColor_ = forms::vbButtonFace;
    std::int32_t backStyle_ = 1;
    std::int32_t borderStyle_ = 0;
    std::int16_t vertAlign_ = 0;
    std::int16_t marginLeft_ = 0;
    bool useStyle_ = true;
    forms::OLE_COLOR greyText_ = 0; // the grey-text colour, read at creation
    PixelBox textRect_;
};

} // namespace widgora
