// DatumSucheFrm: picks a date from a month calendar and hands it back as
// "dd.mm.yyyy". It opens with the corner that WindowPos names (1 top-left,
// 2 top-right, 3 bottom-left, 4 bottom-right) at the point (WindowKoordX,
// WindowKoordY) and keeps itself inside the main window; -1 for the point,
// or another mode, keeps it centred. Cancel (button 0, Esc) gives the
// preset back in its normal form; taking (button 1, Enter or a double
// click in the calendar, the close box) gives the calendar's date.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>

namespace ui {

// The month calendar: its value is a date (OLE date); it paints the month
// of its value with the day marked. A click on a day makes it the value;
// the arrow keys move it by a day (Left, Right) or a week (Up, Down), the
// Page keys by a month (to the month's last day where it is shorter).
class MonthView : public forms::PictureBox {
public:
    MonthView(forms::Parent p, std::string name, forms::Geometry g);
    std::string_view TypeName() const override { return "MonthView"; }
    bool canFocus() const override { return true; }
    double Value() const { return value_; }
    // Dates before 1753 or after 9999 are refused (error 380).
    void setValue(double date);
    // The day of the shown month under a point (pixels of the control);
    // 0 on the title, the weekday names and the empty cells.
    int dayAt(int x, int y) const;
    // A navigation key moves the value; false for any other key, and for a
    // move that would leave the calendar's range (the value stays).
    bool moveByKey(std::int16_t keyCode);

private:
    // Cell size in pixels: seven columns, a title row, the weekday names
    // and six weeks.
    int cellWidth() const;
    int cellHeight() const;
    // The cell (0 ..) of the month's first day: its weekday, Monday first.
    int firstCell() const;
    void paintMonth(gfx::Canvas& canvas);
    double value_ = 0;
};

class DatumSucheFrm : public forms::Form {
public:
    DatumSucheFrm();
    std::string Datum;
    std::int32_t WindowPos = 0;
    std::int32_t WindowKoordX = -1;
    std::int32_t WindowKoordY = -1;

    MonthView monthView{this, "MonthView", {0, 0, 3780, 2760}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    void Beenden(int mode);
    std::int32_t dayNumber_ = 0;
    bool calendarFocused_ = false;
};

// The wrapper: the preset date, the calling control's window, the
// placement mode and the point (twips of the control's client area, in and
// out). With a window and a mode above 0 the point moves two caption
// heights down and into the main window's client coordinates; a failed
// mapping keeps the picker centred. Returns the chosen date text.
std::string ShowDatumSuche(const std::string& preset, std::int32_t hwnd, std::int32_t placementMode, std::int32_t& x,
                           std::int32_t& y);

} // namespace ui
