// The tool bar: a row of tools (buttons with a picture of an image list and
// an optional caption, check buttons, button groups, separators and
// placeholders), painted on gfx::Canvas.
//
// Tools are numbered from 1 in their order and found by key, as the classic
// collections are: a bad position raises 35600, an unknown key 35601, a key
// already used 35602. A tool stays at its address while it is in the bar.
//
// Input. Moving the mouse over an enabled tool lights it (hot tracking) and
// makes its tip the bar's ToolTipText; pressing the left button on it shows
// it pressed, and releasing the button over the same tool clicks it: a
// check tool toggles its Value, a button-group tool becomes the pressed one
// of its group (the unbroken run of group tools it stands in), then
// ButtonClick fires with the tool. Pressing the left button on a drop-down
// tool fires ButtonDropDown at once (the whole button opens its menu) and
// no ButtonClick; a drop-down tool shows its Value like a check tool. With
// separate drop-down arrows (setSeparateDropDownArrows) a drop-down tool is
// a split button: only a press on its arrow opens the menu, its face is
// pressed and clicked as a plain button's.
// Separators, placeholders, disabled and hidden tools take no clicks.
//
// Layout, in pixels: tools stand left to right from 2 pixels in, hidden
// ones take no room; a button is its picture and caption plus 7 pixels wide
// (at least 23, or its fixed width with width mode 2), a drop-down tool
// 10 pixels more for its arrow, a separator 8
// pixels, a placeholder its fixed width (0 without one); every tool is as
// high as the highest button (picture or caption plus 6 pixels, at least
// 22), centred in the bar's height.
#pragma once

#include "platform/base/Variant.h"
#include "platform/forms/CustomControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace comctl {

class ImageList;
class ToolBar;

// The kinds of tools, with the classic tool-bar numbers.
enum class ToolStyle : std::int16_t {
    Button = 0,       // plain push button
    Check = 1,        // stays pressed until clicked again
    ButtonGroup = 2,  // one of its group stays pressed
    Separator = 3,    // a gap with an etched line
    Placeholder = 4,  // room of a fixed width that shows its caption
    DropDown = 5,     // opens a menu (ButtonDropDown): on the whole button or its arrow
};

// Value of check and group tools.
inline constexpr std::int16_t tbrUnpressed = 0;
inline constexpr std::int16_t tbrPressed = 1;
// Width modes: the width follows the picture and caption, or is fixed.
inline constexpr std::int16_t tbrWidthAuto = 0;
inline constexpr std::int16_t tbrWidthFixed = 2;

class Tool {
public:
    // Position in Tools, from 1.
    std::int32_t Index() const noexcept { return index_; }
    const std::string& Key() const noexcept { return key_; }
    ToolStyle Style() const noexcept { return style_; }
    // The caption beside the picture ("" none); a placeholder shows it as
    // its text.
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string caption);
    // The picture: a position or key in the bar's image list; Empty, 0 or
    // "" for none. It is looked up when painted, so a picture the list does
    // not hold shows nothing.
    const base::Variant& Image() const noexcept { return image_; }
    void setImage(base::Variant image);
    const std::string& ToolTipText() const noexcept { return tip_; }
    void setToolTipText(std::string tip);
    bool Enabled() const noexcept { return enabled_; }
    void setEnabled(bool on);
    bool Visible() const noexcept { return visible_; }
    void setVisible(bool on);
    // tbrPressed or tbrUnpressed (other values raise 380). Pressing a group
    // tool releases the other tools of its group. Plain buttons keep the
    // value but never show it.
    std::int16_t Value() const noexcept { return value_; }
    void setValue(std::int16_t value);
    // Fixed width in twips, used with width mode tbrWidthFixed; below 0: 380.
    float Width() const noexcept { return width_; }
    void setWidth(float twips);
    // tbrWidthAuto or tbrWidthFixed; other values raise 380.
    std::int16_t WidthMode() const noexcept { return widthMode_; }
    void setWidthMode(std::int16_t mode);
    std::string Tag;

    // Where the tool stands now, in twips of the bar's client area (0 for
    // a hidden tool).
    double Left() const;
    double Top() const;
    double Height() const;
    double actualWidth() const;

private:
    friend class Tools;
    friend class ToolBar;
    explicit Tool(ToolBar& owner) : owner_(&owner) {}
    ToolBar* owner_;
    std::int32_t index_ = 0;
    std::string key_;
    ToolStyle style_ = ToolStyle::Button;
    std::string caption_;
    base::Variant image_;
    std::string tip_;
    bool enabled_ = true;
    bool visible_ = true;
    std::int16_t value_ = tbrUnpressed;
    float width_ = 0;
    std::int16_t widthMode_ = tbrWidthAuto;
};

class Tools {
public:
    // Inserts a tool before position index (a number 1 .. Count + 1, Empty
    // appends; else 35600). key: Empty or "" for none, a used key raises
    // 35602; style: a ToolStyle number 0..5, else 380; image as Tool::Image.
    Tool& Add(const base::Variant& index = {}, const base::Variant& key = {}, const std::string& caption = {},
              std::int16_t style = 0, const base::Variant& image = {});
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
    // By position (a number 1..Count, else 35600) or key (a text, exact;
    // unknown or "" 35601); Empty or Null 13.
    Tool& Item(const base::Variant& indexOrKey) const;
    Tool& operator()(const base::Variant& indexOrKey) const { return Item(indexOrKey); }
    bool exists(const std::string& key) const;
    void Remove(const base::Variant& indexOrKey);
    void Clear();

private:
    friend class ToolBar;
    explicit Tools(ToolBar& owner) : owner_(&owner) {}
    std::int32_t positionOf(const base::Variant& indexOrKey) const;
    void renumber();
    ToolBar* owner_;
    std::vector<std::unique_ptr<Tool>> items_;
};

class ToolBar : public forms::CustomControl {
public:
    ToolBar(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~ToolBar() override;
    std::string_view TypeName() const override { return "Toolbar"; }
    bool canFocus() const override { return false; }

    comctl::Tools& Tools() noexcept { return tools_; }
    const comctl::Tools& Tools() const noexcept { return tools_; }

    // The image list the tools' pictures come from; nullptr none. The list
    // must outlive the bar or be unset first.
    comctl::ImageList* ImageList() const noexcept { return images_; }
    void setImageList(comctl::ImageList* list);

    // Off (the default): a drop-down tool opens its menu wherever it is
    // pressed. On: only its arrow (the right 10 pixels) does; its face
    // clicks like a button, and face and arrow are edged apart.
    bool separateDropDownArrows() const noexcept { return separateArrows_; }
    void setSeparateDropDownArrows(bool on);

    // The height of the tools in twips (see the layout above).
    double ButtonHeight() const;

    // Docking (vbAlignNone, vbAlignTop ...): a docked bar spans its form's
    // client area along that edge whenever the form is laid out.
    std::int16_t Align() const noexcept { return align_; }
    void setAlign(std::int16_t align) { align_ = align; }
    std::int16_t dockedAlign() const override { return align_; }

    // The tool under the point (pixels of the client area); nullptr over
    // no tool or a hidden one.
    Tool* toolAtPixel(int x, int y) const;
    // The tool that is lit or shown pressed now; nullptr none.
    Tool* hotTool() const noexcept { return hot_; }
    Tool* pressedTool() const noexcept { return pressed_; }

    // A click on an enabled button, check or group tool, or on the face of a
    // drop-down tool whose arrow is separate (see the file comment).
    forms::Event<Tool& /*Button*/> ButtonClick;
    // The left button went down on an enabled drop-down tool (on its arrow
    // when the arrows are separate).
    forms::Event<Tool& /*Button*/> ButtonDropDown;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    // Paints the bar as it shows now, one canvas unit per screen pixel.
    void paint(gfx::Canvas& canvas) const;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

    // Tool rectangles in pixels, one per tool in order (empty for hidden ones).
    std::vector<forms::PixelRect> toolRects() const;

private:
    friend class Tool;
    friend class comctl::Tools;
    void contentChanged();
    void toolRemoved(const Tool* tool);
    void pressInGroup(Tool& tool);
    void mouseMove(int x, int y, bool leftDown);
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);
    void setHot(Tool* tool);
    int buttonHeightPixels() const;

    comctl::Tools tools_;
    comctl::ImageList* images_ = nullptr;
    Tool* hot_ = nullptr;      // lit by the mouse
    Tool* pressed_ = nullptr;  // left button went down on it
    bool pressedInside_ = false;
    bool separateArrows_ = false;
    std::int16_t align_ = 0;
};

} // namespace comctl
