// The RTF text editor window and its format copy.
#include "documents/YQ4RTFTextFrm.h"

#include "documents/TextFrm.h"
#include "documents/TextBausteine.h"
#include "lv/LVTexte.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/SatzFeld.h"
#include "core/FilePaths.h"
#include "core/GLTyp.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/TXRoutines.h"
#include "ui/TextEditors.h"
#include "ui/ToolBarInit.h"

#include <cmath>

namespace documents {

namespace {
// Edits one RTF text in a modal window and gives back text, OK flag and change flag.
// installTextEditors hooks the window into the ui layer: an order fills the form's properties,
// Show runs Form_Load, and the results are read after the window has hidden itself. Hiding instead
// of unloading is essential, because the text lives in the control until then. Keys, mouse and
// tool bar act on that one control; F2 inserts a text block or an LV position depending on the
// search type. The format copy is a small state, copyMode_, shared by the tool bar and the mouse
// handler.
constexpr double kTwipsPerCm = 566.93;
constexpr double kTwipsPerTenthMm = 5.67;
using base::Variant;

Variant i16(int v) { return Variant(static_cast<std::int16_t>(v)); }
Variant i32(std::int32_t v) { return Variant(v); }
} // namespace

YQ4RTFTextFrm::YQ4RTFTextFrm() : Form("YQ4RTFTextFrm")
{
    setKeyPreview(true);
    setClientSize(9400, 5800);
    Cmd.add(0, {6000, 5300, 1215, 375}).setCaption("&Ok");
    Cmd.add(1, {7300, 5300, 1215, 375}).setCaption("&Abbrechen");
    // Only Cancel clears ok_, which Form_Load has set to true. OK, Esc and the close box leave it,
    // so they all count as confirmed.
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 1)
            ok_ = false;
        Hide();
    });
    Txt1.KeyDown = [this](std::int16_t& code, std::int16_t shift) { editorKeyDown(code, shift); };
    Txt1.KeyUp = [this](std::int16_t& code, std::int16_t shift) { editorKeyUp(code, shift); };
    Txt1.MouseUp = [this](std::int16_t button, std::int16_t, double, double) {
        // Format copy onto the new mouse selection.
        if (button == forms::vbLeftButton && Txt1.selLength() > 0 && copyMode_ != 0) {
            // Mode 1 serves for a single selection and then switches itself off. Mode 2 stays on
            // until the button is clicked again.
            CopyFormatProc(2);
            if (copyMode_ == 1)
                SetFormatCopyMode(0);
        }
    };
    TXStatBar1.ZoomStep = [this](std::int16_t n) { ui::TX_ZoomStep(n, Txt1); };
    ToBa.ButtonClick = [this](comctl::Tool& tool) { toolClick(tool.Key()); };
    // The tool bar's notification without arguments is its double click.
    ToBa.DblClick = [this] {
        // Only a pressed format button is raised to the lasting mode 2; when the button is up, a
        // double click changes nothing.
        if (ToBa.Tools().Count() > 0 && ToBa.Tools()("ID_FORMAT").Value() == 1)
            SetFormatCopyMode(2);
    };
}

void YQ4RTFTextFrm::setPText(const Variant& v)
{
    // The form is loaded first because Form_Load puts its own text into the control and would
    // overwrite one set earlier.
    if (!isLoaded())
        forms::Load(*this);
    Txt1.setText(base::CStr(v));
}

// A text of a single line feed counts as empty and is removed from the control on the way. An
// empty text yields an empty Variant and not the RTF frame of an empty document.
Variant YQ4RTFTextFrm::pRTFText()
{
    if (Txt1.text() == "\n")
        Txt1.setText("");
    if (!Txt1.text().empty())
        return Variant(ui::TX_GetRTF(Txt1, false));
    return Variant();
}

Variant YQ4RTFTextFrm::pChanged() const
{
    // Compares plain text with plain text, so a change of format alone does not count as a change.
    return Variant(Txt1.text() != loadedPlain_);
}

// Uses the editor as a converter: the RTF goes into the control and comes back in the same
// variable as plain text. The control is left empty, so whatever it held before is gone.
void YQ4RTFTextFrm::RTF2Text(std::string& text)
{
    if (!isLoaded())
        forms::Load(*this);
    ui::TX_SetText(Txt1, text, false);
    text = Txt1.text();
    Txt1.setText("");
}

void YQ4RTFTextFrm::Form_Load()
{
    // While this is false, Form_Resize returns at once, so the size changes below do not lay out
    // controls that are not ready.
    loaded_ = false;
    ok_ = true;
    setCaption(capt_);
    setWidth(9400);
    setHeight(5800);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    ui::TX_SetPrinter(Txt1, 1);
    if (fontName_.empty())
        fontName_ = core::glPPLTxtFont.empty() ? "Arial" : core::glPPLTxtFont;
    // Written as a negation, so a size that is not a number also ends up as 10.
    if (!(fontSize_ > 1))
        fontSize_ = 10;
    Txt1.setProperty(14, i16(3));
    Txt1.setProperty(37, i32(0));
    Txt1.setRuler(&TXRuler1);
    Txt1.setButtonBar(&TxtBut1);
    Txt1.setStatusBar(&TXStatBar1);
    Txt1.setProperty(13, i32(16837));
    Txt1.setProperty(12, i32(11906));
    // By the factor kTwipsPerCm these two values are 2 cm and 1 cm, rounded to 1134 and 567 twips.
    Txt1.setProperty(22, i32(static_cast<std::int32_t>(std::lround(1133.86))));
    Txt1.setProperty(24, i32(static_cast<std::int32_t>(std::lround(566.93))));
    Txt1.setFontName(fontName_);
    forms::DoEvents();
    Txt1.setFontSize(fontSize_);
    // The indents are held in centimetres and the control wants twips: 1.5 cm gives 850.
    Txt1.setIndentLeft(static_cast<std::int32_t>(std::lround(indentL_ * kTwipsPerCm)));
    Txt1.setIndentRight(static_cast<std::int32_t>(std::lround(indentR_ * kTwipsPerCm)));
    // Sets the positions of tabs 14 down to 1 to 0 before the text is loaded.
    for (std::int16_t n = 14; n >= 1; --n) {
        Txt1.setCurrentTab(n);
        Txt1.setTabPosition(0);
    }
    TxtBut1.setBorderStyle(0);
    for (int id : {4, 3})
        TxtBut1.setProperty(id, i32(0));
    for (int id : {13, 20, 21, 19, 18})
        TxtBut1.setProperty(id, i16(0));
    std::string text = rtfToLoad_;
    // Emptied so that a later load does not bring back the text of an earlier order.
    rtfToLoad_.clear();
    ui::TX_SetText(Txt1, text, false);
    // Taken from the control after loading, not from the RTF, so that pChanged compares two texts
    // the control has put out in the same way.
    loadedPlain_ = Txt1.text();
    Txt1.setSelStart(0);
    Txt1.setSelLength(0);
    Txt1.setProperty(27, Variant(true));
    auto& s = lang::Sprache();
    TXStatBar1.setProperty(8, Variant(s.ResS(2290)));
    TXStatBar1.setProperty(7, Variant(s.ResS(2285)));
    TXStatBar1.setProperty(9, Variant(s.ResS(2280)));
    // The zoom follows the scale of the forms and is held between 10 and 400: 100 at a factor of
    // 1.25 becomes 125, at a factor of 5 it stops at 400.
    Txt1.setZoom(static_cast<std::int16_t>(std::clamp(
        static_cast<int>(std::lround(Txt1.zoom() * core::FormScaleFactor)), 10, 400)));
    InitToolBar();
    picToBa.setBorderStyle(0);
    Cmd(0).setCaption(s.ResS(820));
    Cmd(1).setCaption(s.ResS(815));
    // From here on resizing is allowed; the call makes up for the ones turned away during loading.
    loaded_ = true;
    Form_Resize();
}

// Fills a table with three rows and the same columns as the note editor's tool bar. The keys have
// to match those in toolClick, and "ID_FORMAT" is also looked up by name in SetFormatCopyMode.
void YQ4RTFTextFrm::InitToolBar()
{
    Variant def = Variant::array({{1, 3}, {1, 8}});
    auto& s = lang::Sprache();
    struct Row {
        const char* key;
        int kind; // 0: not set
        int image;
        int tip;
    } rows[] = {{"ID_FORMAT", 1, 64, 6760}, {"ID_RECHTSCHR", 0, 57, 2940}, {"ID_PRINT", 0, 17, 1085}};
    for (int r = 1; r <= 3; ++r) {
        const Row& row = rows[r - 1];
        def.at(r, 1) = i16(r);
        def.at(r, 2) = Variant(row.key);
        // Here 0 means that no kind is given, and the cell stays unset.
        if (row.kind != 0)
            def.at(r, 4) = i16(row.kind);
        def.at(r, 5) = i16(row.image);
        def.at(r, 6) = Variant(s.ResS(row.tip));
    }
    ui::L_ToolBarInit(1, ToBa, def, "");
}

// Places the controls from the top down: button bar with the tool bar to its right, ruler, text,
// status bar. The two command buttons hang on the lower right corner.
void YQ4RTFTextFrm::Form_Resize()
{
    if (!loaded_ || WindowState() == forms::vbMinimized)
        return;
    const double fx = ui::L_GetSystemMetrics(32); // twips
    const double fy = ui::L_GetSystemMetrics(33);
    ui::L_FormMinSize(*this, 3000, 5000);
    const double sw = ScaleWidth(), sh = ScaleHeight();
    const auto w = static_cast<std::int16_t>(std::max(0.0, sw - 2 * fx));
    TxtBut1.Move(fx, fy);
    const double r = std::round(TxtBut1.Left() + TxtBut1.Width() + fx);
    // The tool bar takes the width that the button bar leaves. When nothing is left it keeps its
    // last place, as a negative width would make no sense.
    if (sw - r > 0) {
        picToBa.Move(r, TxtBut1.Top(), sw - r, TxtBut1.Height());
        ToBa.Move(0, 0, picToBa.ScaleWidth(), picToBa.Height());
    }
    TXRuler1.Move(fx, TxtBut1.Top() + TxtBut1.Height(), w, TXRuler1.Height());
    // The 500 twips keep room for the command buttons below the status bar. The text gives way
    // first and stops at height 0.
    const double editorH = std::max(0.0, sh - TxtBut1.Height() - TXRuler1.Height() - TXStatBar1.Height() - 500);
    Txt1.Move(fx, TxtBut1.Top() + TxtBut1.Height() + TXRuler1.Height(), w, editorH);
    TXStatBar1.Move(fx, Txt1.Top() + Txt1.Height(), w, TXStatBar1.Height());
    Cmd(1).Move(sw - Cmd(1).Width() - fx, sh - Cmd(1).Height() - fy);
    Cmd(0).Move(sw - 2 * Cmd(1).Width() - 2 * fx, sh - Cmd(0).Height() - fy);
}

void YQ4RTFTextFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1)
        ui::Allgem().ContextHelp(*this, "", "");
}

void YQ4RTFTextFrm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // The close box and the system hide the window; an unload from code goes through.
    if (UnloadMode != forms::vbFormCode) {
        // The form stays loaded, so the opener can still read the text and flags after Show has
        // returned.
        Cancel = 1;
        Hide();
    }
}

void YQ4RTFTextFrm::editorKeyDown(std::int16_t& keyCode, std::int16_t& shift)
{
    // Asked before the key is known, because both ways of pasting, Shift+Insert and Ctrl+V, depend
    // on it.
    const bool plainOnClipboard = forms::Clipboard().GetFormat(forms::vbCFText);
    switch (keyCode) {
    case forms::vbKeyInsert:
        if (shift == 0) {
            Txt1.setInsertMode(!Txt1.insertMode());
            keyCode = 0; // toggled here, not again by the control
        } else if (shift == forms::vbShiftMask && !plainOnClipboard) {
            // A clipboard without plain text, such as one with just a picture, is not pasted: a
            // key code of 0 keeps the control from acting.
            keyCode = 0;
            shift = 0;
        }
        return;
    case forms::vbKeyV:
        if (shift == forms::vbCtrlMask && !plainOnClipboard) {
            keyCode = 0;
            shift = 0;
        }
        return;
    case forms::vbKeyEscape:
        Hide();
        return;
    case forms::vbKeyR:
        if (shift == forms::vbCtrlMask) {
            keyCode = 0;
            ui::Allgem().RechtschreibPrüfungInWord(lang::RTFText, Txt1);
        }
        return;
    case forms::vbKeyF1:
        ui::Allgem().ContextHelp(*this, "", "");
        return;
    case forms::vbKeyF2:
        // The search type decides what F2 inserts. With any other type the key has no effect.
        if (suchType_ == "LV")
            insertLV(shift);
        else if (suchType_ == "TB")
            insertTB();
        return;
    case forms::vbKeyF8:
        printText();
        return;
    default:
        return;
    }
}

void YQ4RTFTextFrm::editorKeyUp(std::int16_t keyCode, std::int16_t shift)
{
    // After a paste of plain text the pasted paragraphs take the window's left indent.
    const bool paste = (keyCode == forms::vbKeyInsert && shift == forms::vbShiftMask) ||
                       (keyCode == forms::vbKeyV && shift == forms::vbCtrlMask);
    if (!paste || !forms::Clipboard().GetFormat(forms::vbCFText))
        return;
    if (Txt1.indentLeft() > 0 || Txt1.indentRight() > 0) {
        const std::int32_t start = Txt1.selStart();
        // Start 0 with length -1 selects the entire text, so the left indent goes to every
        // paragraph. Afterwards the caret returns to where it was, without a selection.
        Txt1.setSelStart(0);
        Txt1.setSelLength(-1);
        Txt1.setIndentLeft(static_cast<std::int32_t>(std::lround(indentL_ * kTwipsPerCm)));
        Txt1.setSelStart(start);
        Txt1.setSelLength(0);
    }
}

void YQ4RTFTextFrm::insertTB()
{
    // The chooser's answer stays apart from the window's OK flag.
    bool ok = false;
    std::int32_t satzNr = 0;
    ShowTextBausteinAuswahl("", "XXXXXXX", ok, satzNr, false);
    // Record 1 is turned down here as well, although the chooser function itself accepts numbers
    // from 1 up.
    if (!ok || satzNr <= 1)
        return;
    std::string text = TextbausteinLesen(satzNr);
    if (!text.empty())
        ui::TX_SetText(Txt1, text, true);
}

void YQ4RTFTextFrm::insertLV(std::int16_t shift)
{
    std::string file;
    // F2 alone searches the first LV file and Ctrl+F2 the second. Other combinations with Shift or
    // Alt do nothing.
    if (shift == 0)
        file = suchProj_;
    else if (shift == forms::vbCtrlMask)
        file = suchProj2_;
    else
        return;
    // Where no search can open, the user is told why.
    if (base::Trim(file).empty()) {
        lv::LVOhneSucheMelden(lv::LVOhneSuche::TextOhneLV);
        return;
    }
    // The file must be there before the search opens; the message names the one that is absent.
    if (addon::Exist(file) != -1) {
        lv::LVOhneSucheMelden(lv::LVOhneSuche::DateiFehlt, file);
        return;
    }
    ui::SendKeyEvent(forms::vbKeyHome, 0);
    std::string folder, name, ext, drive, baseName;
    core::D_SplitPath(file, folder, name, ext, drive, &baseName);
    std::int32_t satzNr = 0;
    if (!ui::ShowLVSuche(folder + baseName, 1, 5, satzNr, ""))
        return;
    // The number and the whole short text: the field and its continuation
    // in the .PLT beside the LV file.
    const lv::LVPositionsText pos = lv::LVPositionLesen(file, satzNr);
    if (!pos.gelesen)
        return; // the engine's dialog has reported it
    const std::string& oz = pos.oz;
    const std::string& kurz = pos.kurztext;
    // The tab stop is set before the text goes in, so that the new line uses it: 300 tenths of a
    // millimetre are 3 cm, or 1701 twips. The number stands before the tab and the short text
    // after it.
    Txt1.setCurrentTab(1);
    Txt1.setTabPosition(static_cast<std::int32_t>(std::lround(300 * kTwipsPerTenthMm)));
    Txt1.setSelText(oz + "\t" + kurz + "\r\n");
}

// The text is printed straight from the control, without the print server that the note editor
// uses.
void YQ4RTFTextFrm::printText()
{
    Txt1.setPrintDevice(1);
    try {
        Txt1.print("YQ4RTFTextForm", 1, Txt1.pageCount(), 1);
    } catch (const base::RuntimeError& e) {
        // The print goes on without the editor: a message, the text stays.
        forms::MsgBox(e.what(), forms::vbExclamation, lang::Sprache().ResS(1085));
    }
}

void YQ4RTFTextFrm::toolClick(const std::string& key)
{
    if (key == "ID_FORMAT") {
        // The button works as a switch: a click ends either copy mode, and a click with none
        // active starts mode 1.
        SetFormatCopyMode(copyMode_ != 0 ? 0 : 1);
    } else if (key == "ID_RECHTSCHR") {
        ui::Allgem().RechtschreibPrüfungInWord(lang::RTFText, Txt1);
    } else if (key == "ID_PRINT") {
        // The button takes the same way as the F8 key, then the focus goes back to the text so
        // that typing can go on.
        std::int16_t k = forms::vbKeyF8, sh = 0;
        editorKeyDown(k, sh);
        ui::L_SetFocus(Txt1);
    }
}

// ----------------------------------------------------------------- format copy

void YQ4RTFTextFrm::SetFormatCopyMode(std::int32_t mode)
{
    comctl::Tool& tool = ToBa.Tools()("ID_FORMAT");
    switch (mode) {
    case 0:
        tool.setValue(0);
        copyMode_ = 0;
        break;
    case 1:
    case 2:
        // Both modes take the format at once from where the text control stands; the selection
        // made afterwards receives it. Other mode numbers are ignored and change neither button
        // nor state.
        tool.setValue(1);
        copyMode_ = mode;
        CopyFormatProc(1);
        break;
    default:
        break;
    }
}

// Action 1 takes the format and action 2 applies it. An engine error is reported here and does not
// reach the mouse or tool bar handler that called. The returned Variant is always empty.
Variant YQ4RTFTextFrm::CopyFormatProc(std::int32_t action)
{
    try {
        if (action == 1)
            formatCopy_.take(Txt1);
        else if (action == 2)
            formatCopy_.apply(Txt1);
    } catch (const base::RuntimeError& e) {
        core::GlobalErrorMessage(e.number(), std::string(e.what()) + "\r\n" + lang::Sprache().ResS(23805),
                                 "YQ4RTFTextFrm::CopyFormatProc");
    }
    return Variant();
}

// ---------------------------------------------------------------- registration

namespace {
// One reference for each editor window, shared by all the orders that come through the hooks
// below.
forms::FormRef<YQ4RTFTextFrm> gRTFText;
forms::FormRef<TextFrm> gTextFrm;
} // namespace

// Has to run once before the ui layer can open either editor; it only stores the two functions and
// shows no window.
void installTextEditors()
{
    ui::setRTFTextEditor([](const ui::RTFTextAuftrag& a) {
        YQ4RTFTextFrm& f = *gRTFText;
        // The properties are filled before Show, since Form_Load takes caption, font, indents and
        // text from the form's fields.
        f.setpSuchType(a.SuchType);
        f.setpSuchProj(a.SuchProj);
        f.setpSuchProj2(a.SuchProj2);
        f.setpCapt(Variant(a.Capt));
        f.setpFontName(Variant(a.FontName));
        f.setpFontSize(Variant(a.FontSize));
        f.setpIndentL(Variant(a.IndentL));
        f.setpIndentR(Variant(a.IndentR));
        f.setpRTFText(Variant(a.RTFText));
        f.Show(forms::vbModal, ui::MainWindow());
        ui::RTFTextErgebnis r;
        // Read before the change flag on purpose: pRTFText removes a lone line feed, so an empty
        // text in which nothing else was left still compares as unchanged.
        r.RTFText = base::CStr(gRTFText->pRTFText());
        r.Ok = gRTFText->pOk().numberValue() != 0;
        r.Changed = gRTFText->pChanged().numberValue() != 0;
        // An unload from code passes Form_QueryUnload. The next order then runs Form_Load again
        // and starts with a fresh OK flag and comparison text.
        forms::Unload(*gRTFText);
        return r;
    });
    // Nothing is passed or returned here, as the note editor takes its input from DlgParameter and
    // leaves its answer there.
    ui::setTextFrmEditor([] { gTextFrm->Show(forms::vbModal, ui::MainWindow()); });
}

} // namespace documents
