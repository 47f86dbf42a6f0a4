// DateiUberschrDlgFrm: asks, for one file, whether the existing file of the
// destination folder is replaced by the same-named new one; shows both
// files' sizes and last-write times. Yes gives Overwrite true; No and the
// close box false. It reappears where the user left it (when that place is
// on the screen).
#pragma once

#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <string>

namespace documents {

class DateiUberschrDlgFrm : public forms::Form {
public:
    DateiUberschrDlgFrm();

    void setSourceFile(const std::string& p) { source_ = p; }
    const std::string& SourceFile() const { return source_; }
    void setDestFile(const std::string& p) { dest_ = p; }
    const std::string& DestFile() const { return dest_; }
    // Keeps only the last folder of the path (one closing "/" removed).
    void setDestFolder(const std::string& folder);
    const std::string& destFolderName() const { return destFolder_; }
    bool Overwrite() const { return overwrite_; }

    // "<size> Byte", line break, "geändert: <long date>, <long time>".
    static std::string FileDetails(const std::string& path);

    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ControlArray<forms::Image> Img{this, "Img"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void showFileIcon(std::int16_t index, const std::string& file);

    std::string source_;
    std::string dest_;
    std::string destFolder_;
    bool overwrite_ = false;
    std::string iconFolder_; // the icons' picture files while the dialog is loaded
};

} // namespace documents
