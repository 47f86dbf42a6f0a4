// The editor window of a Textora process: the word-processor control with
// its button bar, ruler and status bar, the hidden scratch control and the
// address-match button. Its load opens the editor for the client
// (EditorInitialised), its unload closes the document, raises OnClosed and
// lets the server object go; the control's notifications become the
// document-changed flag and the insert-mode switch.
//
// The window exists once per process, created hidden on first use
// (Editor()); the menus and tool bars come with the editor commands.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/wordproc/Companions.h"
#include "platform/wordproc/TextControl.h"

#include <cstdint>

namespace textserver {

class TextoraFrm : public forms::Form {
public:
    TextoraFrm();
    ~TextoraFrm() override;

    wordproc::TextControl TXTextControl{this, "TXTextControl", {0, 735, 15240, 6540}};
    wordproc::TextControl TmpTxTextControl{this, "TmpTxTextControl", {0, 0, 1000, 500}};
    forms::CommandButton btnAdrMatch{this, "btnAdrMatch", {9720, 30, 1335, 315}};
    wordproc::ButtonBar TXButtonBar{this, "TXButtonBar", {0, 360, 15240, 375}};
    wordproc::Ruler TXRuler{this, "TXRuler", {0, 735, 15240, 300}};
    wordproc::StatusBar TXStatusBar{this, "TXStatusBar", {0, 7530, 15240, 345}};

    // The caption: screen text 6855, then " [<store name>]" when one is set.
    void UpdateCaption();
    // Makes a new document: from the template while UseDocTemplate holds
    // and a template loader is set, else from NewDocDefaults with the
    // pending type. Nothing when CloseCurDoc refuses.
    void InitNewDocument();
    // Asks whether to save a modified document when the client wants the
    // question: Yes saves (true only when saved), No discards, Cancel
    // refuses (false). On Yes or No the store name and format are cleared.
    bool CloseCurDoc();
    // Saves: MASTER raises OnSaveDocument and returns the client's lReturn;
    // STANDALONE needs the document files (0 without them). 1 = saved.
    std::int32_t SaveDocProc();
    // Empties the control as its reset does: no user edit, so the
    // document-changed flag stays as it was.
    void ResetControl();
    // The view mode of the control: 0 normal, 2 centred.
    void SetTXViewMode(std::int32_t mode);
    // 1 restores the window state and size from the registry, 2 saves them.
    void WindowPlacement(std::int16_t nMode);
    // The address-match button: asks the client for the match code.
    void btnAdrMatch_Click();

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t& Cancel) override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
};

// The editor window, created and loaded (hidden) when needed.
TextoraFrm& Editor();
// The editor window when it is loaded; nullptr otherwise.
TextoraFrm* LoadedEditor();

} // namespace textserver
