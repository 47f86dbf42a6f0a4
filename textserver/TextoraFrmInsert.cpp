// The editor's insertions: a text or RTF file at the caret, a picture file
// as a character or placed on the page, an embedded object, and the scales
// of an activated picture.
#include "textserver/TextoraFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "textserver/TXImagePropertiesFrm.h"
#include "textserver/TextoraBas.h"

namespace textserver {

namespace {
using base::Variant;
// Puts outside content into the word-processor control by numbered calls: 99 for a text file, 97
// for something that sits in the line like a character, 98 for something placed on the page. The
// two insertions that pick a file share the common dialog ComDlg and turn the control's errors
// into a message box; InsertObject and ImageActivated let errors reach their caller. Picture
// scales pass through one properties dialog, which is in mode 1 or 2 before an insertion and in
// mode 3 for a picture already there.
std::string T(std::int32_t n) { return lang::Sprache().ResS(n); }
// Narrows to 16 bits without a check, so 40000 would arrive as -25536; wider values have to go
// through I4.
Variant I2(std::int32_t v) { return Variant(static_cast<std::int16_t>(v)); }
Variant I4(std::int32_t v) { return Variant(v); }
} // namespace

void TextoraFrm::InsertFile(std::string strFileName, bool bShowFileDialog)
{
    if (bShowFileDialog) {
        ComDlg.DialogTitle = T(23710);
        ComDlg.Filter = "Text (*.txt)|*.txt|RTF Format (*.rtf)|*.rtf";
        ComDlg.Flags = 2054;
        // Makes a cancelled ShowOpen raise an error, so the function leaves before pointer or
        // document is touched.
        ComDlg.CancelError = true;
        try {
            ComDlg.ShowOpen();
        } catch (const base::RuntimeError&) {
            return; // cancelled
        }
        strFileName = ComDlg.FileName;
    }
    forms::Screen().setMousePointer(7);
    // Only the last three letters count, in any case: "Brief.Rtf" is read with 5, every other name
    // with 1.
    const bool rtf = base::UCase(base::Right(strFileName, 3)) == "RTF";
    try {
        TXTextControl.invoke(99, {Variant(strFileName), I2(0), I2(rtf ? 5 : 1), Variant(true)});
    } catch (const base::RuntimeError&) {
        lang::Sprache().MyMsgBox(780, 23720, 4144, Variant(strFileName));
    }
    // Stands after the catch so that a failed load resets the pointer too.
    forms::Screen().setMousePointer(0);
}

void TextoraFrm::InsertObject(bool bInsertAsCharacter, std::int16_t nLeft, std::int16_t nTop)
{
    if (bInsertAsCharacter) {
        TXTextControl.invoke(97, {I2(1), Variant(std::string("0")), I4(-1), I2(100), I2(100), I2(0), I2(0)});
    } else {
        // Adds nTop in 32 bits to the control's value 21: 40000 and 200 give 40200, too much for
        // 16 bits.
        const std::int32_t y = static_cast<std::int32_t>(TXTextControl.property(21).numberValue()) + nTop;
        TXTextControl.invoke(98, {I2(1), Variant(std::string("0")), I4(nLeft), I4(y), I2(100), I2(100), I2(0), I2(0),
                                  I2(3), I2(3), I4(0), I4(0), I4(0), I4(0)});
    }
    // Reached only when the insertion raised no error.
    Module().Modified = true;
}

void TextoraFrm::InsertImageProc(std::int16_t bAsChar, std::int16_t nLeft, std::int16_t nTop, std::int16_t nValue9,
                                 std::int16_t nValue8, std::int16_t nScale1, std::int16_t nScale2,
                                 std::int16_t bWithDialog)
{
    try {
        ComDlg.DialogTitle = T(21605);
        ComDlg.FileName = "";
        ComDlg.Filter = TXTextControl.property(51).stringValue();
        ComDlg.FilterIndex = 1;
        ComDlg.Flags = 6148;
        ComDlg.CancelError = true;
        ComDlg.ShowOpen();
        std::int32_t left = 0, right = 0, top = 0, bottom = 0;
        std::int16_t flow = 0;
        if (bWithDialog != 0) {
            TXImagePropertiesFrm dlg;
            dlg.SetObjectMode(bAsChar != 0 ? 1 : 2);
            forms::Load(dlg);
            dlg.setZoom(1, nScale1);
            dlg.setZoom(2, nScale2);
            for (std::int16_t i = 1; i <= 4; ++i)
                dlg.setDistance(i, 0);
            dlg.setTextFlow(2);
            dlg.Show(forms::vbModal);
            // Cancelling here also drops the file already chosen. The values below are read before
            // the dialog is unloaded.
            if (!dlg.m_bOK) {
                forms::Unload(dlg);
                return;
            }
            nScale1 = static_cast<std::int16_t>(dlg.Zoom(1));
            nScale2 = static_cast<std::int16_t>(dlg.Zoom(2));
            // The dialog numbers its distances left, right, top, bottom, while call 98 takes left,
            // top, right, bottom.
            left = dlg.Distance(1);
            right = dlg.Distance(2);
            top = dlg.Distance(3);
            bottom = dlg.Distance(4);
            flow = dlg.TextFlow();
            forms::Unload(dlg);
        }
        const std::string file = ComDlg.FileName;
        if (bAsChar != 0) {
            TXTextControl.invoke(97, {I2(0), Variant(file), I4(-1), I2(nScale1), I2(nScale2), I2(0), I2(nValue8)});
        } else {
            const std::int32_t y = static_cast<std::int32_t>(TXTextControl.property(21).numberValue()) + nTop;
            TXTextControl.invoke(98, {I2(0), Variant(file), I4(nLeft), I4(y), I2(nScale1), I2(nScale2), I2(0),
                                      I2(nValue8), I2(nValue9), I2(flow), I4(left), I4(top), I4(right), I4(bottom)});
        }
    } catch (const base::RuntimeError& e) {
        // A cancelled file dialog arrives here as an error and ends without a message.
        if (e.number() == forms::cdlCancel || e.number() == 0)
            return;
        lang::Sprache().MyMsgBox(780, 23715, 4144, Variant(ComDlg.FileName), Variant(e.description()));
    }
}

void TextoraFrm::ImageActivated(std::int16_t nObject)
{
    // Goes first, because the reads and writes of 58 and 59 name no object themselves.
    TXTextControl.setProperty(54, I2(nObject));
    TXImagePropertiesFrm dlg;
    dlg.SetObjectMode(3);
    forms::Load(dlg);
    dlg.setZoom(1, static_cast<std::int32_t>(TXTextControl.property(58).numberValue()));
    dlg.setZoom(2, static_cast<std::int32_t>(TXTextControl.property(59).numberValue()));
    dlg.Show(forms::vbModal);
    if (dlg.m_bOK) {
        TXTextControl.setProperty(58, I4(dlg.Zoom(1)));
        TXTextControl.setProperty(59, I4(dlg.Zoom(2)));
    }
    forms::Unload(dlg);
}

} // namespace textserver
