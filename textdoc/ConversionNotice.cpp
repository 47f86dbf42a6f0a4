// The window shown while a file is converted.
#include "textdoc/ConversionNotice.h"

#include "platform/forms/Runtime.h"

#include <exception>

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
        form_ = std::make_unique<UmwandlungFrm>();
        form_->nameFile(fileName, saving);
        form_->Show(forms::vbModeless);
        // Painted now: the conversion holds the program until it ends.
        form_->Refresh();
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
    } catch (...) {
    }
}

} // namespace documents
