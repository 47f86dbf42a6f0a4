// The companions of the word-processor control: the ruler (indents and tab
// stops by mouse), the button bar (character and paragraph formats of the
// selection) and the status bar (page, line, column, zoom with its steps).
// Each works on the control it is attached to (TextControl::setRuler ...);
// without one it paints empty and ignores the mouse.
#pragma once

#include "platform/base/Variant.h"
#include "platform/forms/CustomControl.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wordproc {

class TextControl;

// Members a caller sets that only the bought companions knew: kept by id so
// that reading gives the value back.
class KeptValues {
public:
    void set(int id, const base::Variant& v);
    // Empty when never set.
    base::Variant get(int id) const;

private:
    std::vector<std::pair<int, base::Variant>> values_;
};

// The ruler: a centimetre scale over the text area with the markers of the
// paragraph at the caret: first-line indent (top triangle), left indent
// (bottom triangle), right indent, and the tab stops. Dragging a marker
// moves it; a press on the scale beside the markers sets a tab stop there
// (the first free of the 14); a tab stop dragged off the ruler is cleared.
class Ruler : public forms::CustomControl {
public:
    Ruler(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "TXRuler"; }
    void attach(TextControl* control) { control_ = control; Invalidate(); }
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

private:
    enum class Drag { None, First, Left, Right, Tab };
    // The marker under a pixel x (and the tab's index for Tab).
    Drag hit(int x, int y, int& tab) const;
    void drop(int x, int y);
    TextControl* control_ = nullptr;
    Drag drag_ = Drag::None;
    int dragTab_ = -1;
};

// The button bar: bold, italic, underline, the four alignments and bullets
// and numbers, each showing the state of the selection.
class ButtonBar : public forms::CustomControl {
public:
    ButtonBar(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "TXButtonBar"; }
    void attach(TextControl* control) { control_ = control; Invalidate(); }
    std::int16_t BorderStyle() const { return border_; }
    void setBorderStyle(std::int16_t s) { border_ = s; Invalidate(); }
    void setProperty(int dispid, const base::Variant& v) { kept_.set(dispid, v); }
    base::Variant property(int dispid) const { return kept_.get(dispid); }
    // The button under a pixel x, -1 for none; pressing it (as a click does).
    int buttonAt(int x) const;
    void press(int button);
    static constexpr int buttonCount = 9;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

private:
    bool isDown(int button) const;
    TextControl* control_ = nullptr;
    std::int16_t border_ = 1;
    KeptValues kept_;
};

// The status bar: "<page caption> n/m", "<line caption> n", "<column
// caption> n", the zoom in percent and its two step buttons. A press on
// "-" raises ZoomStep with 2, on "+" with 1 (the window decides the step).
class StatusBar : public forms::CustomControl {
public:
    StatusBar(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "TXStatusBar"; }
    void attach(TextControl* control) { control_ = control; Invalidate(); }
    // Captions: 7 line, 8 column, 9 page; other ids are kept.
    void setProperty(int dispid, const base::Variant& v);
    base::Variant property(int dispid) const;
    void showPosition(int line, int column, int page, int pages, int zoom);
    // The texts shown, left to right (tests and painting).
    std::vector<std::string> fields() const;

    forms::Event<std::int16_t> ZoomStep;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

private:
    TextControl* control_ = nullptr;
    std::string lineCaption_ = "Zeile";
    std::string columnCaption_ = "Spalte";
    std::string pageCaption_ = "Seite";
    int line_ = 1, column_ = 1, page_ = 1, pages_ = 1, zoom_ = 100;
    KeptValues kept_;
};

} // namespace wordproc
