// The rulers along the top and left edges of the drawing control's drawing
// area: labels in drawing units or millimetres, ticks, the scroll offset
// and a dotted marker at the pointer. A ruler coordinate is the control's
// logical coordinate less 22. The control paints them in its ruler bands.
//
// What stays true:
// - Nothing but the background is drawn while extent or range is negative.
// - Offset and marker change only while the ruler is visible.
// - A marker move repaints only the band around the old and new position.
#pragma once

#include "platform/gfx/Canvas.h"

#include <string>
#include <utility>
#include <vector>

namespace skitzel {

class CRuler {
public:
    virtual ~CRuler() = default;

    void setVisible(bool on) { visible_ = on; }
    bool visible() const { return visible_; }
    void SetExtent(int extent) { m_nExtent = extent; }
    virtual void SetRange(double range) { m_dRange = range; }
    void SetUnits(int flags) { m_nUnits = flags; }
    int Units() const { return m_nUnits; }
    int Offset() const { return m_nOffset; }
    int Marker() const { return m_nMarker; }

    // Stores the scroll offset (visible only); true when it was taken.
    bool ScrollTo(int position);
    // Stores the marker (negative gives 0, visible only) and returns the
    // band to repaint in ruler coordinates; empty when hidden.
    gfx::Rect SetMarker(int position);

    double ToDisplayUnits(double v) const { return (m_nUnits & 1) ? v * 0.35277723881255185 : v; }
    // A carriage return between every two characters: one per line.
    static std::string VerticalText(const std::string& text);

    // The label step for the ruler's font on dc.
    int TickStep(gfx::Canvas& dc) const;
    virtual bool LabelFits(gfx::Canvas& dc, int count, int step, int mode) const;
    // The labels at the ticks from..to (ruler coordinates) with their positions.
    std::vector<std::pair<int, std::string>> Labels(gfx::Canvas& dc, int from, int to) const;

    // Paints the ruler's client rectangle (its size in pixels) on dc with
    // (0, 0) at the ruler's top left: background, ticks, labels, marker.
    void Paint(gfx::Canvas& dc, int width, int height) const;

    static gfx::Font rulerFont();

protected:
    virtual void Draw(gfx::Canvas& dc, int left, int top, int right, int bottom, int step) const = 0;
    virtual void DrawMarker(gfx::Canvas& dc, int left, int top, int right, int bottom) const = 0;
    virtual gfx::Rect markerBand(int from, int to) const = 0;
    virtual int lengthOf(int width, int height) const = 0;
    std::string label(int position) const;

    int m_nExtent = -1;
    double m_dRange = -1.0;
    int m_nUnits = 0;
    int m_nOffset = 0;
    int m_nMarker = 0;
    bool visible_ = false;
};

class CHorzRuler : public CRuler {
protected:
    void Draw(gfx::Canvas& dc, int left, int top, int right, int bottom, int step) const override;
    void DrawMarker(gfx::Canvas& dc, int left, int top, int right, int bottom) const override;
    gfx::Rect markerBand(int from, int to) const override;
    int lengthOf(int width, int) const override { return width; }
};

class CVertRuler : public CRuler {
public:
    bool LabelFits(gfx::Canvas& dc, int count, int step, int mode) const override;

protected:
    void Draw(gfx::Canvas& dc, int left, int top, int right, int bottom, int step) const override;
    void DrawMarker(gfx::Canvas& dc, int left, int top, int right, int bottom) const override;
    gfx::Rect markerBand(int from, int to) const override;
    int lengthOf(int, int height) const override { return height; }
};

} // namespace skitzel
