// The call wrappers of the text editors and their registration.
#include "ui/TextEditors.h"

#include "core/DlgParameter.h"
#include "platform/base/Error.h"
#include "platform/forms/Runtime.h"

#include <utility>

namespace ui {

namespace {
// Connects callers with editors and a position search that are registered at run time as function
// objects. Each hook sits in a static inside its accessor; the set functions swap it and the Show
// functions call it. The RTF editor takes and returns structures, while the note editor exchanges
// its data through the shared DlgParameter slots. Hooks must therefore be registered before use: a
// missing editor raises an error, a missing search counts as cancelled.
RTFTextEditor& rtfEditor()
{
    static RTFTextEditor e;
    return e;
}
TextFrmEditor& noteEditor()
{
    static TextFrmEditor e;
    return e;
}
LVSuche& lvSuche()
{
    static LVSuche s;
    return s;
}
} // namespace

LVSuche setLVSuche(LVSuche suche)
{
    // The previous hook is handed back, so a caller can put it in place again later.
    return std::exchange(lvSuche(), std::move(suche));
}

bool ShowLVSuche(const std::string& lvBasis, std::int16_t reg, std::int16_t modus, std::int32_t& satzNr,
                 const std::string& posNr)
{
    // Not registered yet: as if the user cancelled.
    return lvSuche() ? lvSuche()(lvBasis, reg, modus, satzNr, posNr) : false;
}

RTFTextEditor setRTFTextEditor(RTFTextEditor editor)
{
    return std::exchange(rtfEditor(), std::move(editor));
}

TextFrmEditor setTextFrmEditor(TextFrmEditor editor)
{
    return std::exchange(noteEditor(), std::move(editor));
}

bool hasTextEditors()
{
    // True only when both editors are registered; the search is not considered.
    return rtfEditor() && noteEditor();
}

RTFTextErgebnis ShowRTFText(const RTFTextAuftrag& auftrag)
{
    if (!rtfEditor())
        base::raiseError(5, "ShowRTFText: no RTF text editor registered");
    return rtfEditor()(auftrag);
}

bool ShowRTFText(const std::string& caption, const std::string& fontName, float fontSize, float indentL,
                 float indentR, std::string& text)
{
    // The search fields are not set and stay empty, so F2 inserts nothing in this short form.
    RTFTextAuftrag a;
    a.Capt = caption;
    a.FontName = fontName;
    a.FontSize = fontSize;
    a.IndentL = indentL;
    a.IndentR = indentR;
    a.RTFText = text;
    const RTFTextErgebnis r = ShowRTFText(a);
    // The text is taken over whatever the OK flag says; a caller that wants to discard it must
    // keep its own copy.
    text = r.RTFText;
    return r.Ok;
}

bool ShowTextFrm(const std::string& caption, std::string& text, int top, int left)
{
    if (!noteEditor())
        base::raiseError(5, "ShowTextFrm: no note editor registered");
    using core::DlgParameter;
    // The slots change meaning during the call: 1 carries the caption in and the text out, 2 the
    // text in and the result flag out.
    DlgParameter(1) = base::Variant(caption);
    DlgParameter(2) = base::Variant(text);
    DlgParameter(3) = base::Variant(static_cast<std::int32_t>(top));
    DlgParameter(4) = base::Variant(static_cast<std::int32_t>(left));
    const std::int16_t pointer = forms::Screen().MousePointer();
    forms::Screen().setMousePointer(forms::vbHourglass);
    try {
        noteEditor()();
    } catch (...) {
        // On an error the pointer and the shared slots are restored before the error goes on, so
        // that no later dialog finds leftover values.
        forms::Screen().setMousePointer(pointer);
        core::DlgParameterReset();
        throw;
    }
    forms::Screen().setMousePointer(pointer);
    // Both results are copied out before the reset clears the slots.
    const base::Variant edited = DlgParameter(1);
    const base::Variant flag = DlgParameter(2);
    core::DlgParameterReset();
    // If slot 1 holds no string, the caller's text stays unchanged.
    if (edited.isString())
        text = edited.stringValue();
    // Null and Empty are ruled out before the number is read; both count as false.
    return !flag.isNull() && !flag.isEmpty() && flag.numberValue() != 0;
}

} // namespace ui
