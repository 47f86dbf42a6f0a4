// The printing-in-progress window of the preview control.
#include "platform/preview/PrintAbortWindow.h"

#include "platform/forms/Runtime.h"

namespace preview {
namespace {

std::string replaceFirst(std::string text, const std::string& mark, const std::string& by)
{
    const auto at = text.find(mark);
    if (at != std::string::npos)
        text.replace(at, mark.size(), by);
    return text;
}

} // namespace

PrintAbortWindow::PrintAbortWindow(AbortTexts texts) : Form("PrintAbortWindow"), texts_(std::move(texts))
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setStartUpPosition(forms::vbStartUpScreen);
    setClientSize(5280, 1620);
    cmdAbbrechen.setCancel(true);
    cmdAbbrechen.Click = [this] { cancelled_ = true; };
}

std::string PrintAbortWindow::pageLine(const std::string& text, int n)
{
    return replaceFirst(text, "%d", std::to_string(n));
}

std::string PrintAbortWindow::deviceLine(const std::string& text, const std::string& printer, const std::string& port)
{
    // The printer's name goes in first, so a "%s" inside it stays as it is.
    const auto first = text.find("%s");
    if (first == std::string::npos)
        return text;
    const std::string rest = replaceFirst(text.substr(first + 2), "%s", port);
    return text.substr(0, first) + printer + rest;
}

void PrintAbortWindow::begin(const std::string& printer, const std::string& port)
{
    cancelled_ = false;
    setCaption(texts_.caption);
    lblPage.setCaption({});
    lblDevice.setCaption(deviceLine(texts_.device, printer, port));
    cmdAbbrechen.setCaption(texts_.button);
    // Over a modal form (a dialog that prints) the window belongs to it, as
    // a control's own window does; otherwise it stands on its own.
    forms::Form* modal = forms::Screen().ActiveForm();
    if (!modal || modal == this || !modal->isModal() || !modal->Visible()) {
        modal = nullptr;
        for (forms::Form* f : forms::Forms())
            if (f != this && f->isModal() && f->Visible())
                modal = f;  // the last one shown
    }
    if (modal)
        ShowOwned(*modal);
    else
        Show(forms::vbModeless);
}

bool PrintAbortWindow::page(int n)
{
    lblPage.setCaption(pageLine(texts_.page, n));
    forms::DoEvents();
    return !cancelled_;
}

void PrintAbortWindow::Form_QueryUnload(std::int16_t&, std::int16_t UnloadMode)
{
    if (UnloadMode == forms::vbFormControlMenu)
        cancelled_ = true;
}

void PrintAbortWindow::end()
{
    if (isLoaded())
        forms::Unload(*this);
}

} // namespace preview
