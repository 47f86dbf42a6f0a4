// A small window that stands while LibreOffice converts a Word or HTML
// file (which takes seconds): it names the file and whether it is opened
// or saved, and goes when the conversion ends, however it ends. It is
// painted before the conversion starts, which holds the program until it
// ends: a window shown just before would stand there blank.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <memory>
#include <string>

namespace documents {

class UmwandlungFrm : public forms::Form {
public:
    UmwandlungFrm();
    // The note names the file (without its folder) and whether it is
    // opened or saved.
    void nameFile(const std::string& fileName, bool saving);
    // Whether the window has been painted since it was shown.
    bool painted() const noexcept { return painted_; }
    forms::Label Hinweis{this, "Hinweis", {240, 240, 5520, 480}};

protected:
    void Form_Paint(gfx::Canvas&) override { painted_ = true; }

private:
    bool painted_ = false;
};

class ConversionNotice {
public:
    ConversionNotice(const std::string& fileName, bool saving);
    ~ConversionNotice();
    ConversionNotice(const ConversionNotice&) = delete;
    ConversionNotice& operator=(const ConversionNotice&) = delete;

private:
    std::unique_ptr<UmwandlungFrm> form_;
    // The window that was active before the notice: it is active again
    // when the notice goes, so that its keys and menus work on.
    forms::Form* before_ = nullptr;
};

} // namespace documents
