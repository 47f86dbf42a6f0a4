// The simple progress window.
#include "ui/SimpleProgressFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "ui/FormLayout.h"

#include <exception>

namespace ui {

// Shows the state of a long operation as two text lines and a bar, each updated from outside
// through its own setter. Loading the form fits and centres it and fills the two fixed labels. The
// setters repaint their control at once, so that a change shows while the caller is still working.
// InitProgress sets the range that setProgress and IncProgress then keep to.
SimpleProgressFrm::SimpleProgressFrm() : Form("SimpleProgressFrm")
{
    setBorderStyle(forms::vbFixedSingle);
    setCaption("Status");
    setClientSize(5715, 1305);
    L.add(0, {120, 180, 915, 255});
    L.add(1, {120, 480, 1215, 255});
}

void SimpleProgressFrm::Form_Load()
{
    L_FormAnpassen(*this);
    L_FormZentrieren(*this, MainWindow());
    L(0).setCaption(lang::Sprache().ResS(7420) + ":");
    L(1).setCaption(lang::Sprache().ResS(27525) + ":");
}

void SimpleProgressFrm::setTaskText(const std::string& text)
{
    lblTask.setCaption(text);
    lblTask.Refresh();
}

void SimpleProgressFrm::setActionText(const std::string& text)
{
    lblAktion.setCaption(text);
    lblAktion.Refresh();
}

void SimpleProgressFrm::setProgress(std::int16_t value)
{
    if (value < ProgressBar.Min() || value > ProgressBar.Max())
        return;
    ProgressBar.setValue(value);
    ProgressBar.Refresh();
}

std::int16_t SimpleProgressFrm::Progress() const { return static_cast<std::int16_t>(ProgressBar.Value()); }

void SimpleProgressFrm::InitProgress(std::int16_t minimum, std::int16_t maximum, std::int16_t start)
{
    // Each step on its own: a range the bar refuses leaves the rest to run.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
            // passed over, as the next step may still apply
        }
    };
    // The value goes to the old minimum before the range changes: with 0 to 100 at 80, a new
    // maximum of 10 would otherwise lie below the current value.
    step([&] { ProgressBar.setValue(ProgressBar.Min()); });
    step([&] { ProgressBar.setMax(maximum); });
    step([&] { ProgressBar.setMin(minimum); });
    step([&] { ProgressBar.setValue(start); });
}

void SimpleProgressFrm::IncProgress(std::int16_t step)
{
    double next = ProgressBar.Value() + step;
    // The step is capped here, not ignored as in setProgress: 95 plus 10 with a maximum of 100
    // gives 100.
    ProgressBar.setValue(next < ProgressBar.Max() ? next : ProgressBar.Max());
    ProgressBar.Refresh();
}

} // namespace ui
