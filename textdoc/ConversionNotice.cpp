// The window shown while a file is converted.
#include "textdoc/ConversionNotice.h"

#include "platform/forms/Runtime.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

namespace documents {

UmwandlungFrm::UmwandlungFrm() : Form("UmwandlungFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setCaption("Bitte warten");
    setClientSize(6000, 960);
    Hinweis.setWordWrap(true);
}

void UmwandlungFrm::nameFile(const std::string& fileName, bool saving)
{
    const auto slash = fileName.rfind('/');
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    Hinweis.setCaption(saving ? "´" + name + "´ wird mit LibreOffice gespeichert ..."
                              : "´" + name + "´ wird mit LibreOffice geöffnet ...");
}

ConversionNotice::ConversionNotice(const std::string& fileName, bool saving)
{
    try {
        before_ = forms::Screen().ActiveForm();
        form_ = std::make_unique<UmwandlungFrm>();
        form_->nameFile(fileName, saving);
        form_->Show(forms::vbModeless);
        // Painted now: the conversion holds the program until it ends. The
        // windowing system shows a new window some moments after it was
        // asked to: until then its events are let through (a second at
        // most, so that a window that is never shown holds nothing up).
        forms::paintOnWindow(form_->hWnd(), [](gfx::Canvas&) {});
        for (int i = 0; i < 100 && !form_->painted(); ++i) {
            forms::DoEvents();
            if (!form_->painted())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    } catch (const std::exception&) {
        form_.reset(); // without the window the conversion runs all the same
    }
}

ConversionNotice::~ConversionNotice()
{
    if (!form_)
        return;
    try {
        forms::Unload(*form_);
        // Closing the notice left no window active (keys reached no one,
        // Ctrl+O in the editor did nothing after a save as Word).
        const std::vector<forms::Form*> shown = forms::Forms();
        if (before_ && std::find(shown.begin(), shown.end(), before_) != shown.end() && before_->Visible())
            before_->Show(forms::vbModeless); // to the front and active again
    } catch (...) {
    }
}

} // namespace documents
