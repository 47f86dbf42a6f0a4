// The date picker.
#include "ui/DatumSucheFrm.h"

#include "core/ValueHelpers.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Variant.h"
#include "platform/gfx/Canvas.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Lets the user pick a day from a painted month calendar and hands it back as text. ShowDatumSuche
// writes the preset, placement mode and point into the single picker and shows it modally;
// Form_Load reads these inputs, so they must be set before Show. Every way of finishing runs
// through Beenden, which stores the text in the form and in gLastDatum and hides the window.
// MonthView keeps one date, value_, from which painting, hit testing and key moves all derive the
// shown month.
forms::FormRef<DatumSucheFrm> gDatumSuche;
constexpr double kDay0 = 29221;  // OLE date of day number 0 (1 January 1980)
// The answer of the last Beenden, for a picker that the close box unloaded.
std::string gLastDatum;
} // namespace

MonthView::MonthView(forms::Parent p, std::string name, forms::Geometry g) : PictureBox(p, std::move(name), g)
{
    value_ = std::floor(base::Date());
    Paint = [this](gfx::Canvas& c) { paintMonth(c); };
    MouseDown = [this](std::int16_t button, std::int16_t, double x, double y) {
        if (button != forms::vbLeftButton)
            return;
        // The mouse position arrives in twips while dayAt counts in pixels. A result of 0 means no
        // day was hit, and the date stays as it is.
        const int day = dayAt(static_cast<int>(x / forms::Screen().TwipsPerPixelX()),
                              static_cast<int>(y / forms::Screen().TwipsPerPixelY()));
        if (day > 0)
            setValue(base::DateSerial(base::Year(value_), base::Month(value_), day));
    };
}

void MonthView::setValue(double date)
{
    // Checked before the assignment, so a refused date leaves the old value in place. The floor
    // below drops any time of day.
    if (date < -53690 || date > 2958465)  // 1.1.1753 .. 31.12.9999
        base::raiseError(380, "MonthView.Value");
    value_ = std::floor(date);
    Refresh();
}

int MonthView::cellWidth() const { return static_cast<int>(Width() / forms::Screen().TwipsPerPixelX() / 7); }
int MonthView::cellHeight() const { return static_cast<int>(Height() / forms::Screen().TwipsPerPixelY() / 8); }

// With 2 as its second argument Weekday counts Monday as 1, so a month that starts on a Wednesday
// gives 3 - 1 = 2.
int MonthView::firstCell() const
{
    const double first = base::DateSerial(base::Year(value_), base::Month(value_), 1);
    return base::Weekday(first, 2) - 1;
}

int MonthView::dayAt(int x, int y) const
{
    const int w = cellWidth(), h = cellHeight();
    // Negative x must go before the division, which rounds toward zero and would put it into
    // column 0. Pixels to the right of the seventh column are left over from rounding the cell
    // width down.
    if (w <= 0 || h <= 0 || x < 0 || y < 2 * h || x >= 7 * w)
        return 0;
    // With firstCell() 2, a point in column 2 of the first week gives 0 * 7 + 2 - 2 + 1 = 1;
    // column 1 gives 0, an empty cell.
    const int day = (y / h - 2) * 7 + x / w - firstCell() + 1;
    return day >= 1 && day <= base::daysInMonth(base::Year(value_), base::Month(value_)) ? day : 0;
}

bool MonthView::moveByKey(std::int16_t keyCode)
{
    double to = value_;
    switch (keyCode) {
    case forms::vbKeyLeft: to -= 1; break;
    case forms::vbKeyRight: to += 1; break;
    case forms::vbKeyUp: to -= 7; break;
    case forms::vbKeyDown: to += 7; break;
    case forms::vbKeyPageUp:
    case forms::vbKeyPageDown: {
        int y = base::Year(value_), m = base::Month(value_) + (keyCode == forms::vbKeyPageUp ? -1 : 1);
        // The month is wrapped into 1..12 before its length is asked for. Page Up from 31 March
        // 2026 gives 28 February 2026; Page Down from 31 December gives 31 January of the next
        // year.
        if (m < 1)
            m = 12, --y;
        if (m > 12)
            m = 1, ++y;
        to = base::DateSerial(y, m, std::min(base::Day(value_), base::daysInMonth(y, m)));
        break;
    }
    default: return false;
    }
    // Same limits as setValue, tested here so that a key at the edge of the range returns false
    // instead of raising error 380.
    if (to < -53690 || to > 2958465)
        return false;
    setValue(to);
    return true;
}

void MonthView::paintMonth(gfx::Canvas& canvas)
{
    static const char* names[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    const int cellW = cellWidth(), cellH = cellHeight();
    gfx::Rect title{0, 0, cellW * 7, cellH};
    canvas.drawText(base::Format(base::Variant::date(value_), "mmmm yyyy"), title, gfx::dt::Center | gfx::dt::SingleLine);
    for (int d = 0; d < 7; ++d) {
        gfx::Rect r{d * cellW, cellH, (d + 1) * cellW, 2 * cellH};
        canvas.drawText(names[d], r, gfx::dt::Center | gfx::dt::SingleLine);
    }
    const int offset = firstCell();
    for (int day = 1; day <= base::daysInMonth(base::Year(value_), base::Month(value_)); ++day) {
        // Cells count from 0 across the six week rows. With offset 2, day 6 falls in cell 7:
        // column 0, one row below the first week.
        int cell = offset + day - 1;
        gfx::Rect r{(cell % 7) * cellW, (2 + cell / 7) * cellH, (cell % 7 + 1) * cellW, (3 + cell / 7) * cellH};
        if (day == base::Day(value_))
            canvas.rectangle(r.left, r.top, r.right, r.bottom);
        canvas.drawText(std::to_string(day), r, gfx::dt::Center | gfx::dt::SingleLine);
    }
}

DatumSucheFrm::DatumSucheFrm() : Form("DatumSucheFrm")
{
    setCaption("Datumauswahl");
    setBorderStyle(forms::vbFixedDialog);
    setKeyPreview(true);
    Cmd.add(0, {0, 0, 1095, 330}).setCaption("&Abbrechen");
    Cmd.add(1, {0, 0, 1095, 330}).setCaption("&Ok");
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) { Beenden(i); });
    // Once the calendar has had the focus, releasing the mouse on a button also ends the dialog.
    // If Click follows, Beenden merely writes the same text again.
    Cmd.on(&forms::CommandButton::MouseUp, [this](std::int16_t i, std::int16_t, std::int16_t, double, double) {
        if (calendarFocused_)
            Beenden(i);
    });
    monthView.GotFocus = [this] { calendarFocused_ = true; };
    monthView.DblClick = [this] { Beenden(1); };
    monthView.KeyDown = [this](std::int16_t& k, std::int16_t) {
        // A key the calendar has used is set to 0 so that nothing else acts on it; other keys pass
        // on unchanged.
        if (k == forms::vbKeyReturn)
            Beenden(1);
        else if (monthView.moveByKey(k))
            k = 0;
    };
}

void DatumSucheFrm::Form_Load()
{
    monthView.Move(0, 0);
    L_FormAnpassen(*this);
    const double g = L_GetSystemMetrics(32), v = L_GetSystemMetrics(33), c = L_GetSystemMetrics(4);
    // The form gets its final size before it is centred and before the corner placement below,
    // since both depend on Width and Height.
    setWidth(monthView.Width() + 2 * g);
    setHeight(monthView.Height() + c + 3 * v + Cmd(0).Height());
    Cmd(1).Move(monthView.Width() - Cmd(1).Width(), monthView.Top() + monthView.Height() + v);
    Cmd(0).Move(Cmd(1).Left() - Cmd(0).Width() - g, Cmd(1).Top());
    L_FormZentrieren(*this, MainWindow());
    dayNumber_ = core::G_Datum2Num(base::Variant(Datum));
    try {
        // Day numbers below 1 open the calendar on today; 1 gives 29222, which is 2 January 1980.
        monthView.setValue(dayNumber_ < 1 ? std::floor(base::Date()) : kDay0 + dayNumber_);
    } catch (const base::RuntimeError&) {
        // A date the calendar refuses is passed over.
    }
    // The point names the corner chosen by WindowPos. With a form 4000 wide and 3500 high, point
    // (6000, 5000) and mode 4 move it to (2000, 1500).
    if (WindowKoordX != -1 && WindowKoordY != -1) {
        switch (WindowPos) {
        case 1: Move(WindowKoordX, WindowKoordY); break;
        case 2: Move(WindowKoordX - Width(), WindowKoordY); break;
        case 3: Move(WindowKoordX, WindowKoordY - Height()); break;
        case 4: Move(WindowKoordX - Width(), WindowKoordY - Height()); break;
        default: break;
        }
    }
    forms::Form* main = MainWindow();
    const double mainW = main ? main->Width() : forms::Screen().Width();
    const double mainH = main ? main->Height() : forms::Screen().Height();
    if (Top() < 0)
        setTop(c);
    if (Left() < 0)
        setLeft(c);
    // Pulled back with a gap of one caption height: main width 12000, form width 4000, Left 9000
    // and c 300 give a new Left of 7700.
    if (Left() + Width() > mainW)
        setLeft(mainW - Width() - c);
    if (Top() + Height() > mainH)
        setTop(mainH - Height() - c);
}

void DatumSucheFrm::Beenden(int mode)
{
    // Cancel rebuilds the text from the day number read at load, not from the calendar; day number
    // 0 counts as no date and gives an empty text.
    if (mode == 0)
        Datum = dayNumber_ == 0 ? std::string() : core::G_Num2Datum(dayNumber_);
    else
        Datum = base::Format(base::Variant::date(monthView.Value()), "dd.mm.yyyy");
    gLastDatum = Datum;
    Hide();
}

void DatumSucheFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape)
        Beenden(0);
}

void DatumSucheFrm::Form_QueryUnload(std::int16_t&, std::int16_t UnloadMode)
{
    // Other unload reasons, such as the Unload in ShowDatumSuche, leave the answer alone. Cancel
    // is not set, so the form goes away after Beenden and only gLastDatum still holds the text.
    if (UnloadMode == forms::vbFormControlMenu)
        Beenden(1);
}

std::string ShowDatumSuche(const std::string& preset, std::int32_t hwnd, std::int32_t placementMode, std::int32_t& x,
                           std::int32_t& y)
{
    DatumSucheFrm& f = *gDatumSuche;
    f.Datum = preset;
    f.WindowPos = placementMode;
    if (hwnd > 0 && placementMode > 0) {
        y += 2 * L_GetSystemMetrics(4);
        forms::Form* main = MainWindow();
        // Mode 0 matches no corner in Form_Load, so the picker stays centred. Without a window
        // handle the point is used as passed in.
        if (!main || L_MapPointTwips(hwnd, main->hWnd(), x, y) == 0)
            f.WindowPos = 0;
    }
    f.WindowKoordX = x;
    f.WindowKoordY = y;
    f.Show(forms::vbModal, MainWindow());
    // The close box took the date and unloaded the picker.
    if (!gDatumSuche.exists())
        return gLastDatum;
    // Copied before Unload, which ends the form that holds it. Unloading also makes the next call
    // run Form_Load again with its new inputs.
    std::string d = gDatumSuche->Datum;
    forms::Unload(*gDatumSuche);
    return d;
}

} // namespace ui
