// The call wrappers of the two modal text editors of the main program, the
// RTF text editor and the note editor. The editors live above this layer;
// they register themselves here at start-up (the main window's load), and
// the wrappers and the plan's text services reach them only through these
// hooks. Without a registered editor the wrappers raise error 5.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {

// What the RTF text editor is given and what it gives back.
struct RTFTextAuftrag {
    std::string Capt;
    std::string FontName;   // empty: the long-text print font
    float FontSize = 0;     // not above 1: 10 points
    float IndentL = 0;      // centimetres
    float IndentR = 0;
    std::string SuchType;   // "LV" or "TB": what F2 inserts; others nothing
    std::string SuchProj;   // the LV files of F2 and Ctrl+F2
    std::string SuchProj2;
    std::string RTFText;    // RTF or plain text
};
struct RTFTextErgebnis {
    std::string RTFText;    // the edited text as RTF; empty for an empty text
    bool Ok = false;        // closed with OK (also Esc and the close box)
    bool Changed = false;   // the plain text differs from the loaded one
};
using RTFTextEditor = std::function<RTFTextErgebnis(const RTFTextAuftrag&)>;
// The note editor: shows itself modally; its inputs and results go through
// DlgParameter (slot 1 caption / text, 2 text / result flag, 3 top, 4 left).
using TextFrmEditor = std::function<void()>;

// The LV position search (ShowLVSuche of the main program): the LV file's
// folder and base name, register, operating mode, the record number
// (in: preselected, out: chosen) and a position number. True when the user
// confirmed. It is registered by the main program; without one the search
// counts as cancelled.
using LVSuche = std::function<bool(const std::string& lvBasis, std::int16_t reg, std::int16_t modus,
                                   std::int32_t& satzNr, const std::string& posNr)>;
LVSuche setLVSuche(LVSuche suche);
bool ShowLVSuche(const std::string& lvBasis, std::int16_t reg, std::int16_t modus, std::int32_t& satzNr,
                 const std::string& posNr);

// Register (or, with an empty function, remove) the editors; the previous
// one is returned.
RTFTextEditor setRTFTextEditor(RTFTextEditor editor);
TextFrmEditor setTextFrmEditor(TextFrmEditor editor);
bool hasTextEditors();

// Edits text in the RTF editor: the edited text is written back into text
// and the OK flag returned.
bool ShowRTFText(const std::string& caption, const std::string& fontName, float fontSize, float indentL,
                 float indentR, std::string& text);
// The general form: every input and every result.
RTFTextErgebnis ShowRTFText(const RTFTextAuftrag& auftrag);
// Edits a note: caption, text and position (twips; used when both are
// above 0). Returns the result flag; text receives the edited text. The
// main window shows the hourglass while the editor opens.
bool ShowTextFrm(const std::string& caption, std::string& text, int top = 0, int left = 0);

} // namespace ui
