// The drawing control's dialogs: "Text bearbeiten" (text, font, colour,
// alignment and auto-size of text fields), "Gitternetz" (snapping and grid
// spacing) and the picture file dialog with its original-size check box.
// Each is filled by its caller, shown modally and read back.
#pragma once

#include "controls/skitzel/DrawObject.h"
#include "controls/spinnel/Spinnel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <array>
#include <cstdint>
#include <string>

namespace skitzel {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// The sizes the size list offers.
inline constexpr std::array<int, 16> fontDialogSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

class CMyFontDialog : public forms::Form {
public:
    CMyFontDialog();
    // Outside 1..3 stores 1 (left).
    void SetAlignment(int alignment) { alignment_ = alignment >= 1 && alignment <= 3 ? alignment : 1; }
    int GetAlignment() const { return alignment_; }
    void SetAutoSize(bool on) { autoSize_ = on; }
    bool GetAutoSize() const { return autoSize_; }
    void SetText(const std::string& text) { text_ = text; }
    const std::string& GetText() const { return text_; }
    void SetTextEnabled(bool on) { textEnabled_ = on; }
    // The font (lfHeight in logical units at the screen's resolution) and colour.
    LogFont m_lf;
    std::uint32_t m_color = 0;
    // IDOK or IDCANCEL.
    int DoModal();

    forms::Label FontLabel{this, "FontLabel"};
    forms::ComboBox FontName{this, "FontName"};
    forms::Label StyleLabel{this, "StyleLabel"};
    forms::ComboBox FontStyle{this, "FontStyle"};
    forms::Label SizeLabel{this, "SizeLabel"};
    forms::ComboBox FontSize{this, "FontSize"};
    forms::CommandButton OkButton{this, "OkButton"};
    forms::CommandButton CancelButton{this, "CancelButton"};
    forms::Frame Effects{this, "Effects"};
    forms::CheckBox StrikeOut{this, "StrikeOut"};
    forms::CheckBox Underline{this, "Underline"};
    forms::Label ColorLabel{this, "ColorLabel"};
    forms::ComboBox Color{this, "Color"};
    forms::Frame SampleFrame{this, "SampleFrame"};
    forms::Label Sample{this, "Sample"};
    forms::Label TextLabel{this, "TextLabel"};
    forms::TextBox Text{this, "Text"};
    forms::Frame AlignFrame{this, "AlignFrame"};
    forms::OptionButton AlignLeft{this, "AlignLeft"};
    forms::OptionButton AlignCenter{this, "AlignCenter"};
    forms::OptionButton AlignRight{this, "AlignRight"};
    forms::CheckBox AutoSize{this, "AutoSize"};

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void takeFont();
    // The sample text in the font and colour chosen so far.
    void showSample();
    int alignment_ = 1;
    bool autoSize_ = false;
    std::string text_;
    bool textEnabled_ = true;
    int result_ = IDCANCEL;
};

class CGridDialog : public forms::Form {
public:
    CGridDialog();
    int m_nSpacingX = 10;
    int m_nSpacingY = 10;
    int m_nSnapInOut = 0;
    int DoModal();

    forms::CommandButton OkButton{this, "OkButton"};
    forms::CommandButton CancelButton{this, "CancelButton"};
    forms::CheckBox Snap{this, "Snap"};
    forms::Label LabelX{this, "LabelX"};
    forms::Label LabelY{this, "LabelY"};
    forms::TextBox SpacingX{this, "SpacingX"};
    spinnel::Spinnel SpinX{this, "SpinX"};
    forms::TextBox SpacingY{this, "SpacingY"};
    spinnel::Spinnel SpinY{this, "SpinY"};
    forms::Frame AlignOptions{this, "AlignOptions"};
    forms::Frame GridOptions{this, "GridOptions"};

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    int result_ = IDCANCEL;
};

// The open dialog for pictures: 1 (OK) with the chosen path and whether a
// bitmap goes in at its original size, else 2. The check box is enabled
// only while a ".bmp" file is selected.
struct PictureChoice {
    int result = IDCANCEL;
    std::string path;
    bool originalSize = false;
};
PictureChoice ChoosePictureFile();
inline constexpr const char* pictureFilter =
    "Windows Bitmap (*.bmp)|*.BMP|Extended Windows Meta Files (*.emf)|*.emf|Windows Meta Files (*.wmf)|*.wmf";

// Trailing blanks, tabs and line breaks removed.
std::string TrimTrailingSpace(std::string text);

} // namespace skitzel
