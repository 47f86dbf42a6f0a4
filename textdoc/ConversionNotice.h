// A small window that stands while LibreOffice converts a Word or HTML
// file (which takes seconds): it names the file and whether it is opened
// or saved, and goes when the conversion ends, however it ends.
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
    forms::Label Hinweis{this, "Hinweis", {240, 240, 5520, 480}};
};

class ConversionNotice {
public:
    ConversionNotice(const std::string& fileName, bool saving);
    ~ConversionNotice();
    ConversionNotice(const ConversionNotice&) = delete;
    ConversionNotice& operator=(const ConversionNotice&) = delete;

private:
    std::unique_ptr<UmwandlungFrm> form_;
};

} // namespace documents
