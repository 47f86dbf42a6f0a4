// The note editor.
#include "documents/TextFrm.h"

#include "core/DlgParameter.h"
#include "core/Settings.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/forms/Runtime.h"
#include "printing/DruckEinrichtung.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraCls.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/TXRoutines.h"
#include "ui/ToolBarInit.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

namespace documents {

namespace {
using base::Variant;
// Runs a modal editor for one plain-text note. The opener and the window exchange data through
// DlgParameter: Form_Load reads the slots and resets the block, and Form_Unload writes text and
// result into it. Tool bar clicks and keys meet in the same actions, InsertAddress, PrintNote and
// the spell check, while the simpler edits go straight to the text control by property and method
// numbers. The address search is a hook held in one static object, so it is set for the whole
// program and not for one window.
NotizAdressSuche& adressSuche()
{
    static NotizAdressSuche s;
    return s;
}
} // namespace

// Gives back the search that was set before, so a caller can put it in place again later. An empty
// function switches the address insertion off.
NotizAdressSuche setNotizAdressSuche(NotizAdressSuche suche)
{
    return std::exchange(adressSuche(), std::move(suche));
}

// With Anr "Firma", Nam1 "Bau", Str "Weg 1", PLZ "10115" and Ort "Berlin" the block has four
// lines, the last being "10115 Berlin"; the empty Nam2 and Nam3 leave no blank lines. The town
// line is written even when both its parts are empty.
std::string AdressBlock(const NotizAdresse& a)
{
    std::string out;
    for (const std::string* v : {&a.Anr, &a.Nam1, &a.Nam2, &a.Nam3, &a.Str})
        if (!v->empty())
            out += *v + "\r\n";
    return out + a.PLZ + " " + a.Ort + "\r\n";
}

TextFrm::TextFrm() : Form("TextFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setCaption("Anmerkung");
    setClientSize(8500, 4520);
    Cmd.add(0, {5800, 4050, 1215, 375}).setCaption("OK");
    Cmd.add(1, {7140, 4050, 1215, 375}).setCaption("Abbrechen");
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        // The flag has to be set before Unload, because Form_Unload copies it into DlgParameter.
        resultFlag_ = index == 0;
        forms::Unload(*this);
    });
    ToBa1.ButtonClick = [this](comctl::Tool& tool) { toolClick(tool.Key()); };
    TXT1.KeyDown = [this](std::int16_t& code, std::int16_t shift) { keyDown(code, shift); };
    // The font notification: the note keeps its one font.
    TXT1.FontChanged = [this] {
        // Property 8 holds the font name and property 9 the size, the same pair Form_Load sets.
        TXT1.setProperty(8, Variant(noteFontName_));
        TXT1.setProperty(9, Variant(noteFontSize_));
    };
}

// Sets the font first, then lays out the window, takes the opener's parameters and at last fills
// in the texts of the current language. The layout runs from top to bottom, each control placed by
// the bottom edge of the one above it.
void TextFrm::Form_Load()
{
    using core::DlgParameter;
    resultFlag_ = true;
    noteFontSize_ = 0;
    ui::TX_SetPrinter(TXT1, 1);
    // The font name is chosen once and kept in the field, while the size starts again from 0 at
    // each load and so becomes 10 here.
    if (noteFontName_.empty())
        noteFontName_ = core::glPPFont.empty() ? "Arial" : core::glPPFont;
    if (!(noteFontSize_ > 1))
        noteFontSize_ = 10;
    TXT1.setProperty(8, Variant(noteFontName_));
    TXT1.setProperty(9, Variant(noteFontSize_));
    // The low bit of the key state is the toggle state of the Insert key, so the editor starts in
    // the mode the keyboard is in.
    TXT1.setProperty(29, Variant((forms::GetKeyState(forms::vbKeyInsert) & 1) == 1));
    TXT1.setProperty(13, Variant(std::int32_t(16837)));
    setWidth(8500);
    setHeight(5000);
    ui::L_FormAnpassen(*this);
    const double f = ui::L_GetSystemMetrics(32); // twips
    // The window's outer width is 8500: its bars and the text span its inside.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&TBPic, &TXT1, &TXSB1, &SSPan1})
        c->setWidth(ScaleWidth());
    TXT1.setTop(TBPic.Height());
    // The text gets the height the bars leave over. With the sizes from the declarations, 4520 -
    // 420 - 600 - 300 gives 3200. The lower limit of 0 keeps a very low window from yielding a
    // negative height.
    TXT1.setHeight(std::max(0.0, ScaleHeight() - TBPic.Height() - SSPan1.Height() - TXSB1.Height()));
    TXSB1.setTop(TXT1.Top() + TXT1.Height());
    SSPan1.setTop(TXSB1.Top() + TXSB1.Height());
    // The buttons are placed from the right edge inwards. With an inner width of 8500, buttons of
    // 1215 and f = 15, Cancel starts at 7270 and OK at 7270 - 1215 - 30 = 6025.
    Cmd(1).setLeft(ScaleWidth() - Cmd(1).Width() - f);
    Cmd(0).setLeft(Cmd(1).Left() - Cmd(0).Width() - 2 * f);
    setCaption(base::CStr(DlgParameter(1)));
    TXT1.setProperty(15, Variant(base::CStr(DlgParameter(2))));
    // A Null slot counts as 0. The position is used only when both values are above 0, so top 0
    // with left 2000 centres the window.
    const double top = DlgParameter(3).isNull() ? 0 : DlgParameter(3).numberValue();
    const double left = DlgParameter(4).isNull() ? 0 : DlgParameter(4).numberValue();
    if (top > 0 && left > 0) {
        setTop(top);
        setLeft(left);
    } else {
        ui::L_FormZentrieren(*this, ui::MainWindow());
    }
    // Must come after the last read of the slots. Form_Unload later uses slots 1 and 2 again for
    // the answer.
    core::DlgParameterReset();
    TXSB1.setProperty(10, Variant(std::int16_t(0)));
    TXT1.setStatusBar(&TXSB1);
    // The size is read back from the control and rounded, so the field holds what the control
    // really took: 9.75 would become 10. FontChanged restores this value from then on.
    noteFontSize_ = static_cast<float>(std::lround(TXT1.property(9).numberValue()));
    auto& s = lang::Sprache();
    Label1.setCaption(s.ResS(15635));
    Cmd(0).setCaption(s.ResS(820));
    Cmd(1).setCaption(s.ResS(815));
    TXSB1.setProperty(8, Variant(s.ResS(2290)));
    TXSB1.setProperty(7, Variant(s.ResS(2285)));
    // The number of the first printed page, which PrintNote reads when it starts. Four characters
    // are enough for the upper limit of 1000.
    CSSpin1.setMin(1);
    CSSpin1.setMax(1000);
    CSSpin1.setMaxLength(4);
    CSSpin1.setValue(1);
    InitToolBar();
    TBPic.setBorderStyle(0);
    TBPic.setHeight(ToBa1.Height());
    ToBa1.setWidth(TBPic.Width());
}

// Builds the table that L_ToolBarInit turns into buttons: column 1 is the row number, 2 the key, 4
// the kind, 5 the image and 6 the tip. The keys must match those compared in toolClick, or a
// button does nothing.
void TextFrm::InitToolBar()
{
    struct Row {
        const char* key;
        int kind; // -1 not set
        int image;
        int tip;
    } rows[15] = {{"ID_LPT", -1, 17, 1085},  {nullptr, 3, 0, 0},       {"ID_F2", -1, 3, 5900},   {nullptr, 3, 0, 0},
                  {"ID_CUT", -1, 6, 2875},   {"ID_COPY", -1, 5, 2040}, {"ID_PASTE", -1, 7, 2880}, {nullptr, 3, 0, 0},
                  {"ID_UNDO", -1, 19, 2905}, {"ID_REDO", -1, 20, 15645}, {nullptr, 3, 0, 0},     {"ID_STZ", 1, 36, 5725},
                  {"ID_RPR", -1, 57, 2940},  {nullptr, 3, 0, 0},       {"ID_Help", -1, 34, 10785}};
    auto& s = lang::Sprache();
    Variant table = Variant::array({{1, 15}, {1, 8}});
    for (int r = 1; r <= 15; ++r) {
        const Row& row = rows[r - 1];
        table.at(r, 1) = Variant(static_cast<std::int16_t>(r));
        // Cells without a value stay unset instead of getting a 0 or an empty text. A row without
        // a key thus carries just its number and its kind.
        if (row.key)
            table.at(r, 2) = Variant(row.key);
        // Kind 0 would be written as a real value here; only -1 leaves the cell unset.
        if (row.kind >= 0)
            table.at(r, 4) = Variant(static_cast<std::int16_t>(row.kind));
        if (row.image > 0)
            table.at(r, 5) = Variant(static_cast<std::int16_t>(row.image));
        if (row.tip > 0)
            table.at(r, 6) = Variant(s.ResS(row.tip));
    }
    ui::L_ToolBarInit(1, ToBa1, table, "");
}

void TextFrm::Form_Activate()
{
    // The focus is set only when the control can take it at this moment.
    if (TXT1.isFocusable())
        TXT1.SetFocus();
}

// OK, Cancel, Esc and the close box all end here, so this is the one place that hands back the
// result. The text is returned on Cancel too; the opener has to look at slot 2 before using it.
void TextFrm::Form_Unload(std::int16_t&)
{
    core::DlgParameter(1) = Variant(TXT1.text());
    // True is stored as -1 and False as 0.
    core::DlgParameter(2) = Variant(static_cast<std::int16_t>(resultFlag_ ? -1 : 0));
    TXT1.setProperty(39, Variant(std::int16_t(100)));
}

// Keys that are not listed do nothing. The cut, copy and paste buttons call the same control
// method, 90, with 1, 2 or 3.
void TextFrm::toolClick(const std::string& key)
{
    if (key == "ID_LPT")
        PrintNote();
    else if (key == "ID_F2")
        InsertAddress();
    else if (key == "ID_CUT")
        TXT1.invoke(90, {Variant(std::int16_t(1))});
    else if (key == "ID_COPY")
        TXT1.invoke(90, {Variant(std::int16_t(2))});
    else if (key == "ID_PASTE")
        TXT1.invoke(90, {Variant(std::int16_t(3))});
    else if (key == "ID_UNDO") {
        // Undo is called only when property 68 is not 0; redo below asks property 69 in the same
        // way.
        if (TXT1.property(68).numberValue() != 0)
            TXT1.invoke(87, {});
    } else if (key == "ID_REDO") {
        if (TXT1.property(69).numberValue() != 0)
            TXT1.invoke(88, {});
    } else if (key == "ID_STZ")
        TXT1.setProperty(27, Variant(TXT1.property(27).numberValue() == 0));
    else if (key == "ID_RPR")
        ui::Allgem().RechtschreibPrüfungInWord(lang::NURTEXT, TXT1);
    else if (key == "ID_Help")
        ui::Allgem().ContextHelp(*this, "", "");
}

// Setting keyCode to 0 tells the control that the key has been dealt with. Keys left unchanged go
// on to the control.
void TextFrm::keyDown(std::int16_t& keyCode, std::int16_t shift)
{
    switch (keyCode) {
    case forms::vbKeyEscape:
        // Esc closes like OK and keeps the text; only the Cancel button sets the flag to false.
        resultFlag_ = true;
        forms::Unload(*this);
        return;
    case forms::vbKeyInsert:
        if (shift == 0) {
            TXT1.setProperty(29, Variant(TXT1.property(29).numberValue() == 0));
            keyCode = 0; // toggled here, not again by the control
        }
        return;
    case forms::vbKeyA:
        if (shift == forms::vbCtrlMask) {
            // Start 0 with length -1 selects the whole text.
            TXT1.setProperty(31, Variant(std::int32_t(0)));
            TXT1.setProperty(30, Variant(std::int32_t(-1)));
            keyCode = 0;
        } else if (shift & forms::vbCtrlMask) {
            keyCode = 0; // Ctrl+Shift+A and the like do nothing special
        }
        return;
    case forms::vbKeyR:
        if (shift == forms::vbCtrlMask) {
            keyCode = 0;
            ui::Allgem().RechtschreibPrüfungInWord(lang::NURTEXT, TXT1);
        }
        return;
    case forms::vbKeyF1:
        ui::Allgem().ContextHelp(*this, "", "");
        return;
    case forms::vbKeyF2:
        InsertAddress();
        return;
    default:
        return;
    }
}

// Asks the registered search for an address and inserts it as a block of lines. A cancelled search
// leaves the text alone, and so does a failing one after its message.
void TextFrm::InsertAddress()
{
    if (!adressSuche())
        return; // the address search is not available in this program yet
    NotizAdresse a;
    try {
        if (!adressSuche()(a))
            return;
    } catch (const base::RuntimeError& e) {
        // The title is the same text that the F2 button shows as its tip.
        forms::MsgBox(e.what(), forms::vbExclamation, lang::Sprache().ResS(5900));
        return;
    }
    TXT1.setProperty(32, Variant(AdressBlock(a)));
}

// The order matters: header, footer and settings are given to the print object before StartDoc,
// the text follows, and EndDoc finishes the job. An error at any of these steps ends in the
// handler below.
void TextFrm::PrintNote()
{
    const std::int32_t first = static_cast<std::int32_t>(CSSpin1.Value());
    try {
        // No legend: the note is a plain text under the standard header.
        printing::gLegKey.clear();
        std::shared_ptr<prevora::PrevoraCls> pp = prevora::PrevoraCls::create();
        // The print object goes on every way out.
        struct Freigeben {
            std::shared_ptr<prevora::PrevoraCls>& pp;
            ~Freigeben() { pp.reset(); }
        } freigeben{pp};
        // Only the title and the name of the header layout are filled; the other header fields go
        // in empty.
        std::string titel1 = Caption(), titel2, kopf = "Standard_01", firma, kopfText1, projBez1, projBez2;
        printing::SetDruckKopf(*pp, titel1, titel2, kopf, firma, kopfText1, projBez1, projBez2,
                               prevora::PP_STANDARD_FUSS);
        printing::SetDruckFuss(*pp, prevora::PP_STANDARD_FUSS);
        pp->setLegendenHöhe(0);
        printing::SetDruckEinstellungen(*pp, true);
        pp->setPrintDlgFlagsEx(prevora::HIDE_SCREEN_BUTTON);
        prevora::PREVORA_PREVIEWMODE modus = prevora::PREV_MODE_DRUCKER;
        // The print server shows its print dialog first; a cancelled one prints nothing.
        if (!pp->StartDoc(modus, static_cast<std::int16_t>(first), Caption(), "H", prevora::TYPE_NORMAL))
            return;
        pp->Font(core::glPPFont, 9.0);
        // This indent is meant for the note text alone and is set back to 0 before EndDoc.
        pp->setIndentRight(500);
        pp->setIndentFirst(0);
        pp->text(0, TXT1.text(), prevora::AUSRICHTUNG_links, false, -1, prevora::TT_NONE, "");
        pp->setIndentRight(0);
        pp->setIndentFirst(0);
        pp->setIndentLeft(0);
        pp->EndDoc();
    } catch (const base::RuntimeError& e) {
        // The print server failed: the message, and the editor stays open with its text.
        forms::MsgBox(e.what(), forms::vbExclamation, lang::Sprache().ResS(1085));
    }
}

} // namespace documents
