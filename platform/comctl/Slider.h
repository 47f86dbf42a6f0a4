// The slider (track bar) of the common controls: a thumb on a track between
// Min and Max, with tick marks every TickFrequency.
//
// Value always lies between Min and Max: a value set outside is clamped to
// the nearer end, and moving Min above Max (or Max below Min) takes the
// other end along. Events: Scroll follows every move of the thumb by the
// user (keys, a press on the track, dragging); Change follows every change
// of Value, from code at once, from the user when the move is done (after
// the key, at the release of the mouse button). Click is the stock one.
//
// Keys while it has the focus: Left / Up one SmallChange down, Right / Down
// one SmallChange up, PageUp / PageDown one LargeChange, Home Min, End Max.
// A press on the track beside the thumb moves one LargeChange towards the
// pointer; a press on the thumb drags it.
#pragma once

#include "platform/forms/CustomControl.h"

#include <cstdint>
#include <string>

namespace comctl {

// Orientation.
inline constexpr std::int16_t ccOrientationHorizontal = 0;
inline constexpr std::int16_t ccOrientationVertical = 1;
// TickStyle.
inline constexpr std::int16_t sldBottomRight = 0;
inline constexpr std::int16_t sldTopLeft = 1;
inline constexpr std::int16_t sldBoth = 2;
inline constexpr std::int16_t sldNoTicks = 3;

class Slider : public forms::CustomControl {
public:
    Slider(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "Slider"; }

    std::int32_t Min() const noexcept { return min_; }
    void setMin(std::int32_t v);
    std::int32_t Max() const noexcept { return max_; }
    void setMax(std::int32_t v);
    std::int32_t Value() const noexcept { return value_; }
    // Clamped into Min .. Max; fires Change when the value changed.
    void setValue(std::int32_t v);
    // Steps of the arrow keys and of the page keys / track presses; negative
    // values raise 380.
    std::int32_t SmallChange() const noexcept { return small_; }
    void setSmallChange(std::int32_t v);
    std::int32_t LargeChange() const noexcept { return large_; }
    void setLargeChange(std::int32_t v);
    // Distance of the tick marks in values; 0 draws only the two ends.
    std::int32_t TickFrequency() const noexcept { return tickFrequency_; }
    void setTickFrequency(std::int32_t v);
    std::int16_t TickStyle() const noexcept { return tickStyle_; }
    void setTickStyle(std::int16_t s);
    std::int16_t Orientation() const noexcept { return orientation_; }
    void setOrientation(std::int16_t o);

    // While the user moves the thumb.
    forms::Event<> Scroll;

    // The thumb's rectangle and the track's usable span in pixels (for
    // painting and hit tests).
    forms::PixelRect thumbRect() const;
    // The value at a pixel position along the track (clamped).
    std::int32_t valueAt(int x, int y) const;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    // Paints the slider as it shows now at one pixel per screen pixel.
    void paint(gfx::Canvas& canvas) const;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

private:
    // A move by the user: sets the value, raises Scroll when it moved.
    void userMove(std::int32_t v);
    // The end of a user's move: Change when Value differs from its start.
    void userDone();
    // Track span along the orientation: first and last pixel of the
    // thumb's centre.
    void trackSpan(int& from, int& to) const;

    std::int32_t min_ = 0;
    std::int32_t max_ = 10;
    std::int32_t value_ = 0;
    std::int32_t small_ = 1;
    std::int32_t large_ = 5;
    std::int32_t tickFrequency_ = 1;
    std::int16_t tickStyle_ = sldBottomRight;
    std::int16_t orientation_ = ccOrientationHorizontal;
    // The value when the user's move began (Change at its end).
    std::int32_t moveStart_ = 0;
    bool dragging_ = false;
    // Where the pointer grabbed the thumb, relative to its centre.
    int grabOffset_ = 0;
    bool hasFocus_ = false;
};

} // namespace comctl
