// YQ4RTFTextFrm: the modal editor of one formatted text of the main
// program. The caller sets the properties, shows the window modally, reads
// pRTFText, pOk and pChanged and unloads it. The window hosts the
// word-processor control with its button bar, ruler and status bar, a tool
// bar (format copy, spell check, print) and OK / Cancel. F2 (Ctrl+F2)
// inserts a position line of the LV file pSuchProj (pSuchProj2) at the
// caret through the registered LV search. Esc and the close box hide the
// window as OK does; only Cancel clears pOk. It never writes a file.
//
// Format copy: the tool "ID_FORMAT" takes the selection's character format
// (and its first paragraph's format when the selection reaches over a
// paragraph end) and the next mouse selection receives it; mode 1 copies
// once, mode 2 (the tool bar's notification while the tool is pressed)
// until the tool is pressed again.
#pragma once

#include "textdoc/FormatCopy.h"
#include "platform/base/Variant.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/wordproc/Companions.h"
#include "platform/wordproc/TextControl.h"

#include <array>
#include <cstdint>
#include <string>

namespace documents {

class YQ4RTFTextFrm : public forms::Form {
public:
    YQ4RTFTextFrm();

    void setpRTFText(const base::Variant& v) { rtfToLoad_ = base::CStr(v); }
    // Puts the value into the editor as its plain text (loads the window first).
    void setPText(const base::Variant& v);
    void setpCapt(const base::Variant& v) { capt_ = base::CStr(v); }
    void setpFontName(const base::Variant& v) { fontName_ = base::CStr(v); }
    void setpFontSize(const base::Variant& v) { fontSize_ = static_cast<float>(v.numberValue()); }
    void setpIndentL(const base::Variant& v) { indentL_ = static_cast<float>(v.numberValue()); }
    void setpIndentR(const base::Variant& v) { indentR_ = static_cast<float>(v.numberValue()); }
    void setpSuchType(const std::string& s) { suchType_ = s; }
    void setpSuchProj(const std::string& s) { suchProj_ = s; }
    void setpSuchProj2(const std::string& s) { suchProj2_ = s; }
    // The edited text as RTF; Empty when the editor holds no text (a single
    // LF counts as none and empties the editor).
    base::Variant pRTFText();
    // True when the plain text differs from the one loaded.
    base::Variant pChanged() const;
    base::Variant pOk() const { return base::Variant(static_cast<std::int16_t>(ok_ ? -1 : 0)); }
    // text through the editor: replaced by its plain text; the editor is emptied.
    void RTF2Text(std::string& text);

    std::int32_t formatCopyMode() const { return copyMode_; }

    wordproc::ButtonBar TxtBut1{this, "TxtBut1", {0, 0, 5000, 390}};
    wordproc::Ruler TXRuler1{this, "TXRuler1", {0, 390, 9000, 330}};
    wordproc::TextControl Txt1{this, "Txt1", {0, 720, 9000, 3500}};
    wordproc::StatusBar TXStatBar1{this, "TXStatBar1", {0, 4220, 9000, 300}};
    forms::PictureBox picToBa{this, "picToBa", {5100, 0, 1500, 390}};
    comctl::ToolBar ToBa{picToBa, "ToBa", {0, 0, 1500, 390}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    void InitToolBar();
    void SetFormatCopyMode(std::int32_t mode);
    base::Variant CopyFormatProc(std::int32_t action);
    void editorKeyDown(std::int16_t& keyCode, std::int16_t& shift);
    void editorKeyUp(std::int16_t keyCode, std::int16_t shift);
    void insertLV(std::int16_t shift);
    // F2 with the search kind "TB": a text block of the library at the selection.
    void insertTB();
    void printText();
    void toolClick(const std::string& key);

    bool loaded_ = false;
    bool ok_ = true;
    std::string rtfToLoad_;
    std::string capt_;
    std::string fontName_;
    float fontSize_ = 0;
    float indentL_ = 0;
    float indentR_ = 0;
    std::string loadedPlain_;
    std::string suchType_;
    std::string suchProj_;
    std::string suchProj2_;
    // The format store of the format copy.
    std::int32_t copyMode_ = 0;
    documents::FormatCopy formatCopy_;
};

// Registers the RTF text editor and the note editor with the call wrappers
// of ui/TextEditors.h (the main window does it when it loads).
void installTextEditors();

} // namespace documents
