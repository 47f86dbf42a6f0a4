// The editor window's tool bars and small editing commands: the buttons of
// the main and the header/footer tool bar with their keys, images and tips,
// what a click starts, the format painter's modes, undo, clipboard,
// selection, find, colour, the table commands, font and indent steps.
#include "textserver/TextoraFrm.h"

#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "native/utilor/Utilor.h"
#include "printserver/PrevoraBas.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "textserver/TXDocPropertiesFrm.h"
#include "textserver/TXEnterPasswordFrm.h"
#include "textserver/TXFieldsCls.h"
#include "textserver/TXInsertTabFrm.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"

#include <cmath>
#include <filesystem>
#include <optional>

namespace textserver {
namespace {

using base::Variant;

std::string T(std::int32_t n) { return lang::Sprache().ResS(n); }
std::string NoAmp(std::int32_t n) { return lang::Sprache().ResS(n, true); }

// An empty value counts as 0; anything else is rounded to the nearest whole number, halves away
// from zero, so 2.5 becomes 3.
std::int32_t num(const Variant& v) { return v.isEmpty() ? 0 : static_cast<std::int32_t>(std::lround(v.numberValue())); }

// The text with its first letter upper-cased (ASCII and the German umlauts).
std::string firstUpper(std::string s)
{
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// The tool styles as the 16-bit numbers that Tools::Add takes as its fourth argument; a plain
// button passes 0 there.
constexpr auto kSep = static_cast<std::int16_t>(comctl::ToolStyle::Separator);
constexpr auto kCheck = static_cast<std::int16_t>(comctl::ToolStyle::Check);
constexpr auto kPlaceholder = static_cast<std::int16_t>(comctl::ToolStyle::Placeholder);

// Runs a command started by a bar; what it raises is ignored.
template <class F>
void ignoringErrors(F f)
{
    // Only base::RuntimeError is swallowed, and other exceptions travel on to the caller. The
    // command stops where it threw, so its remaining steps do not run.
    try {
        f();
    } catch (const base::RuntimeError&) {
    }
}

} // namespace

// Has to run once before InitToolbars, which looks up the header/footer buttons by the keys added
// here and only gives them images and tips.
void TextoraFrm::bindToolbars()
{
    // The handlers pass on nothing but the key, so the key strings are what ties a button to its
    // branch in the click methods.
    MainToolbar.ButtonClick = [this](comctl::Tool& tool) { MainToolbarClick(tool.Key()); };
    HeaderFooterToolBar.ButtonClick = [this](comctl::Tool& tool) { HeaderFooterToolbarClick(tool.Key()); };
    // The bar starts hidden; headerFooterBarFollows shows it once a header or footer is being
    // edited.
    HeaderFooterToolBar.setVisible(false);
    // The header/footer bar's buttons belong to the window's design.
    for (const char* key : {"ID_CURPAGE", "ID_PAGENUMS", "ID_DATE", "ID_TIME", "ID_CHANGE_HF", "ID_PREV", "ID_NEXT"})
        HeaderFooterToolBar.Tools().Add(Variant(), Variant(key));
}

// Builds the main bar from nothing, so it can be called again, for instance after a setting has
// changed. The buttons stand in the order in which they are added: the table first, then the field
// switch, then the gap for the address button.
void TextoraFrm::InitToolbars()
{
    comctl::Tools& tools = MainToolbar.Tools();
    tools.Clear();
    MainToolbar.setImageList(&imlToolbarIcons);
    struct Row {
        const char* key; // nullptr: a separator
        const char* image;
        std::string tip;
    };
    // The table is built anew on each call and not kept static, so the tips come from the language
    // object as it is at that moment.
    const Row rows[] = {
        {"ID_NEW", "New", NoAmp(2355)},
        {"ID_OPEN", "Open", NoAmp(7150)},
        {"ID_SAVE", "Save", NoAmp(2315)},
        {"ID_MAIL", "Mail", T(5210)},
        {nullptr, nullptr, {}},
        {"ID_PRINT", "Print", T(1085)},
        {"ID_PREVIEW", "Preview", T(4848)},
        {"ID_SPELL", "SpellCheck", T(2940)},
        {nullptr, nullptr, {}},
        {"ID_CUT", "Cut", firstUpper(T(2875))},
        {"ID_COPY", "Copy", NoAmp(1420)},
        {"ID_PASTE", "Paste", NoAmp(2485)},
        {"ID_FORMAT", "Paint", T(6760)},
        {nullptr, nullptr, {}},
        {"ID_UNDO", "Undo", T(2905)},
        {"ID_REDO", "Redo", T(2910)},
        {nullptr, nullptr, {}},
        {"ID_FONT_LARGER", "FontLarger", T(23735)},
        {"ID_FONT_SMALLER", "FontSmaller", T(23740)},
        {"ID_MAGNIFIER", "Magnifier", T(25905)},
        {"ID_INDENT_SMALLER", "IndentSmaller", T(23745)},
        {"ID_INDENT_LARGER", "IndentLarger", T(23750)},
        {nullptr, nullptr, {}},
        {"ID_HYPERLINK", "Hyperlink", T(23755)},
        {"ID_TABLE", "Table", T(6730)},
        {nullptr, nullptr, {}},
    };
    for (const Row& r : rows) {
        // A separator has neither key nor image, so it can't be looked up later the way the
        // buttons are.
        if (!r.key) {
            tools.Add(Variant(), Variant(), {}, kSep);
            continue;
        }
        comctl::Tool& t = tools.Add(Variant(), Variant(r.key), {}, 0, Variant(r.image));
        t.setToolTipText(r.tip);
    }
    // These two are hidden, not left out, so they can still be reached by key.
    tools("ID_SPELL").setVisible(false);
    tools("ID_HYPERLINK").setVisible(false);
    // Without a mail system there is nothing to send with.
    tools("ID_MAIL").setVisible(TextoraBas::IsMAPIInstalled());

    comctl::Tool& fields = tools.Add(Variant(), Variant("ID_FIELDS"), {}, kCheck, Variant("Fields"));
    fields.setToolTipText(T(23660));
    // A pressed button stands for field mode 1. MainToolbarClick keeps the same pairing when it
    // turns the button's value back into mode 1 or 2.
    fields.setValue(Fields().FieldMode() == 1 ? comctl::tbrPressed : comctl::tbrUnpressed);
    // The button is in the bar in both cases, so a lookup of ID_FIELDS works even when field mode
    // is disabled; only the separator after it depends on the setting.
    if (Module().FieldModeEnabled)
        tools.Add(Variant(), Variant(), {}, kSep);
    else
        fields.setVisible(false);

    // An empty gap of fixed width in the bar, held for btnAdrMatch, which is a control of its own.
    // The two share the tip text and are shown and hidden together.
    comctl::Tool& match = tools.Add(Variant(), Variant("ID_ADRMATCH"), {}, kPlaceholder);
    match.setWidth(2000);
    match.setWidthMode(comctl::tbrWidthFixed);
    match.setToolTipText(T(6020));
    match.setVisible(Module().AdrMatchEnabled);
    tools.Add(Variant(), Variant(), {}, kSep);

    // Trailing blanks are cut so that they don't count as part of the caption.
    btnAdrMatch.setCaption(base::RTrim(Module().CurrentDoc.AdrMatch));
    btnAdrMatch.setToolTipText(T(6020));
    // Comes after the placeholder has been added, because ShowAdrMatch sets that tool's visibility
    // too and then lays out the window.
    ShowAdrMatch(Module().AdrMatchEnabled);

    HeaderFooterToolBar.setImageList(&imlHeaderFooter);
    comctl::Tools& hf = HeaderFooterToolBar.Tools();
    // The keys must match those added in bindToolbars. Image key and button key are the same
    // except for ID_CHANGE_HF, which shows ID_JUMP.
    const struct {
        const char* key;
        const char* image;
        std::int32_t tip;
    } parts[] = {{"ID_CURPAGE", "ID_CURPAGE", 23760}, {"ID_PAGENUMS", "ID_PAGENUMS", 23765},
                 {"ID_DATE", "ID_DATE", 1245},       {"ID_TIME", "ID_TIME", 2985},
                 {"ID_CHANGE_HF", "ID_JUMP", 2950},   {"ID_PREV", "ID_PREV", 23770},
                 {"ID_NEXT", "ID_NEXT", 23775}};
    for (const auto& p : parts) {
        hf(p.key).setImage(Variant(p.image));
        hf(p.key).setToolTipText(T(p.tip));
    }
}

// Keeps the address button, its gap in the tool bar and the menu entry in step; changing one of
// them alone would leave a hole or a dead entry.
void TextoraFrm::ShowAdrMatch(bool visible)
{
    btnAdrMatch.setVisible(visible);
    // The check lets this be called while the bar has no placeholder yet.
    if (MainToolbar.Tools().exists("ID_ADRMATCH"))
        MainToolbar.Tools()("ID_ADRMATCH").setVisible(visible);
    menExtras(9).setVisible(visible);
    // The layout is redone last, when all three visibilities are settled.
    Form_Resize();
}

// Runs the command that belongs to the key. A key without a branch does nothing, and a runtime
// error ends the command without a message unless the command shows one itself.
void TextoraFrm::MainToolbarClick(const std::string& key)
{
    ignoringErrors([&] {
        if (key == "ID_NEW")
            NewDocProc(2);
        else if (key == "ID_OPEN")
            OpenDocProc();
        else if (key == "ID_SAVE")
            SaveDocProc();
        else if (key == "ID_PRINT")
            PrintDocProc(false, false);
        else if (key == "ID_PREVIEW")
            PrintDocProc(true, false);
        else if (key == "ID_CUT")
            CutProc();
        else if (key == "ID_COPY")
            CopyProc();
        else if (key == "ID_PASTE")
            PasteProc();
        else if (key == "ID_FORMAT") {
            // One click switches the painter on for a single use or off again; a second click soon
            // after makes it stay on. With a DoubleClickTime of 500, a click at 10000 sets mode 1
            // and one at 10300 is 300 later and sets mode 2. A click at 12000 then finds a mode
            // other than 0 and switches it off.
            const std::uint32_t now = base::tickCount();
            if (now - lastFormatClick_ <= static_cast<std::uint32_t>(Module().DoubleClickTime))
                SetCopyFormatMode(2);
            else
                SetCopyFormatMode(copyFormatMode() == 0 ? 1 : 0);
            // The clock is read again because SetCopyFormatMode may have copied a format
            // meanwhile; the interval counts from the end of that work, not from its start.
            lastFormatClick_ = base::tickCount();
        } else if (key == "ID_UNDO")
            UndoProc();
        else if (key == "ID_REDO")
            RedoProc();
        else if (key == "ID_FONT_LARGER")
            ChangeFontSize(true);
        else if (key == "ID_FONT_SMALLER")
            ChangeFontSize(false);
        else if (key == "ID_MAGNIFIER")
            ShowHideScreenElement(32, !m_bMagnifier, true);
        else if (key == "ID_INDENT_SMALLER")
            ChangeIndent(false);
        else if (key == "ID_INDENT_LARGER")
            ChangeIndent(true);
        else if (key == "ID_TABLE")
            InsertTableProc();
        else if (key == "ID_FIELDS")
            setFieldMode(MainToolbar.Tools()("ID_FIELDS").Value() == comctl::tbrPressed ? 1 : 2);
    });
}

// Inserts a field at the cursor or moves between the parts. The first argument of InsertField
// selects the kind of field: 1 current page, 64 number of pages, 2 date, 32 time.
void TextoraFrm::HeaderFooterToolbarClick(const std::string& key)
{
    ignoringErrors([&] {
        if (key == "ID_CURPAGE")
            Fields().InsertField(1, 0, "", "", 0, -1);
        else if (key == "ID_PAGENUMS")
            Fields().InsertField(64, 0, "", "", 0, -1);
        else if (key == "ID_DATE")
            Fields().InsertField(2, 0, "", "", 0, -1);
        else if (key == "ID_TIME")
            Fields().InsertField(32, 0, "", "", 0, -1);
        else if (key == "ID_CHANGE_HF")
            SwitchBetweenHeaderAndFooter();
        else if (key == "ID_PREV") {
            // Goes from the general part to its first-page counterpart: footer 4 to 8, header 1 to
            // 2. In a first-page part there is nothing before it, so the click has no effect. The
            // active part is not set here; the HeaderFooterActivated handler does that.
            if (m_nActiveHeaderFooter == 4)
                TXTextControl.invoke(137, {Variant(std::int32_t{8})});
            else if (m_nActiveHeaderFooter == 1)
                TXTextControl.invoke(137, {Variant(std::int32_t{2})});
        } else if (key == "ID_NEXT") {
            // The way back, from the first-page part to the general one: footer 8 to 4, header 2
            // to 1.
            if (m_nActiveHeaderFooter == 8)
                TXTextControl.invoke(137, {Variant(std::int32_t{4})});
            else if (m_nActiveHeaderFooter == 2)
                TXTextControl.invoke(137, {Variant(std::int32_t{1})});
        }
    });
}

// Called by the control's events after m_nActiveHeaderFooter has been set, since that field
// decides whether the bar shows.
void TextoraFrm::headerFooterBarFollows()
{
    // Both 0 and 16 mean the main text: 0 is what this window stores, 16 is the number used to
    // address the main text in the control.
    const bool editing = m_nActiveHeaderFooter != 0 && m_nActiveHeaderFooter != 16;
    // The layout is redone only when the bar appears or disappears. A step from header 1 to footer
    // 4 leaves it as it is.
    if (HeaderFooterToolBar.Visible() != editing) {
        HeaderFooterToolBar.setVisible(editing);
        Form_Resize();
    }
    // Runs on each call, as the active part can change while the bar stays visible.
    UpdateCaption();
}

// ---------------------------------------------------------------- editing

void TextoraFrm::UndoProc() { TXTextControl.invoke(87, {}); }
void TextoraFrm::RedoProc() { TXTextControl.invoke(88, {}); }
// Method 90 takes the action as a 16-bit number: 1 cuts, 2 copies, 3 pastes, and
// ClearSelectionProc uses 4 to delete.
void TextoraFrm::CutProc() { TXTextControl.invoke(90, {Variant(std::int16_t{1})}); }
void TextoraFrm::CopyProc() { TXTextControl.invoke(90, {Variant(std::int16_t{2})}); }
void TextoraFrm::PasteProc() { TXTextControl.invoke(90, {Variant(std::int16_t{3})}); }

void TextoraFrm::ClearSelectionProc()
{
    const std::int32_t length = TXTextControl.selLength();
    // Without a selection nothing is deleted, neither text nor fields.
    if (length <= 0)
        return;
    // The fields go first, while start and length still describe the text they lie in. Once the
    // text was gone, the same range would cover whatever moved up into its place.
    Fields().DeleteSelectedFields(TXTextControl.selStart(), length, false);
    TXTextControl.invoke(90, {Variant(std::int16_t{4})});
}

void TextoraFrm::SelectAllProc()
{
    const std::int16_t pointer = TXTextControl.MousePointer();
    TXTextControl.setMousePointer(forms::vbHourglass);
    // The start is set before the length because the length counts from it; -1 extends the
    // selection to the end of the text.
    TXTextControl.setSelStart(0);
    TXTextControl.setSelLength(-1);
    TXTextControl.setMousePointer(pointer);
}

void TextoraFrm::FindReplaceProc(std::int16_t n) { TXTextControl.invoke(86, {Variant(n)}); }

// Sets the text colour or the background colour of the selection. lColor matters only without the
// dialog, whose choice overwrites it.
void TextoraFrm::TextColorProc(bool bBackColor, bool bShowDialog, std::int32_t lColor)
{
    ignoringErrors([&] {
        // Property 80 is the background colour and -513 the text colour. A reading of -1 is not
        // taken as a colour: the dialog then starts at 0, and the comparison below is skipped.
        const std::int32_t current = num(TXTextControl.property(bBackColor ? 80 : -513));
        if (bShowDialog) {
            ComDlg.Color = current == -1 ? 0 : static_cast<forms::OLE_COLOR>(current);
            ComDlg.Flags = 5;
            // Cancelling raises no error, and Color keeps the value preset above. If that was the
            // current colour, the comparison below ends the command without a change.
            ComDlg.CancelError = false;
            ComDlg.ShowColor();
            lColor = static_cast<std::int32_t>(ComDlg.Color);
        }
        if (current != -1 && lColor == current)
            return;
        // Property 2 is switched on just for the colour change and then returns to the value it
        // had.
        const Variant keep = TXTextControl.property(2);
        TXTextControl.setProperty(2, Variant(true));
        TXTextControl.setProperty(bBackColor ? 80 : -513, Variant(lColor));
        TXTextControl.setProperty(2, keep);
    });
}

void TextoraFrm::InsertTableProc()
{
    // A state of 0, or an empty one, which num turns into 0, means that no table can go in here;
    // the user gets a message instead of the dialog.
    if (num(ControlState(110)) == 0) {
        forms::MsgBox(T(23690), 4144, T(780));
        return;
    }
    TXInsertTabFrm dlg;
    // The dialog works on the control through this pointer, so it must be set before Show. Show is
    // modal, so the local dialog object lasts as long as it is in use.
    dlg.TxControlRef = &TXTextControl;
    dlg.Show(forms::vbModal);
    // The dialog may already have unloaded itself when it closed, hence the check.
    if (dlg.isLoaded())
        forms::Unload(dlg);
}

void TextoraFrm::DeleteTableProc()
{
    // Method 109 deletes the selected table rows, as in DeleteTableRowsProc; with the whole table
    // selected first, all of its rows go.
    SelectTable();
    TXTextControl.invoke(109, {});
}

void TextoraFrm::DeleteTableRowsProc(bool bAsk)
{
    // The question is asked only if bAsk is set, and only an answer of No stops the deletion.
    if (bAsk && forms::MsgBox(T(23695) + "\r\n" + T(23700), 4148, T(780)) == forms::vbNo)
        return;
    TXTextControl.invoke(109, {});
}

void TextoraFrm::DeleteTableColumnsProc(bool bAsk)
{
    // The same question and rule as for rows, but method 158 removes columns.
    if (bAsk && forms::MsgBox(T(23705) + "\r\n" + T(23700), 4148, T(780)) == forms::vbNo)
        return;
    TXTextControl.invoke(158, {});
}

// ----------------------------------------------------------- format painter

std::int32_t TextoraFrm::copyFormatMode() const { return Module().FormatCopyMode; }

// Switches the format painter: 0 off, 1 for one use, 2 until it is switched off. The button's look
// and the stored mode change together; other numbers change neither.
void TextoraFrm::SetCopyFormatMode(std::int32_t nMode)
{
    comctl::Tool& tool = MainToolbar.Tools()("ID_FORMAT");
    switch (nMode) {
    case 0:
        tool.setValue(comctl::tbrUnpressed);
        Module().FormatCopyMode = 0;
        break;
    case 1:
    // Both modes pick up the format at once from the current selection. They differ only in the
    // stored number, which formatCopyOnMouseUp reads to decide whether the painter ends after use.
    case 2:
        tool.setValue(comctl::tbrPressed);
        Module().FormatCopyMode = nMode;
        CopyFormatProc(1);
        break;
    default: break;
    }
}

// Action 1 stores the format of the selection in formatCopy_, action 2 puts the stored one on the
// selection; other values do nothing. Errors are shown here and don't reach the caller, so the
// painter's mode stays as it was set.
void TextoraFrm::CopyFormatProc(std::int32_t action)
{
    try {
        if (action == 1)
            formatCopy_.take(TXTextControl);
        else if (action == 2)
            formatCopy_.apply(TXTextControl);
    } catch (const base::RuntimeError& e) {
        TextoraBas::ShowErrorBox(e.number(), e.what(), "TextoraFrm::CopyFormatProc");
    }
}

void TextoraFrm::formatCopyOnMouseUp()
{
    // A click that selects nothing doesn't use up the painter, so the user can still place the
    // cursor or scroll before marking the target text.
    if (TXTextControl.selLength() > 0 && copyFormatMode() != 0) {
        CopyFormatProc(2);
        // Mode 1 is spent after one use and the button is released; mode 2 waits for the next
        // selection.
        if (copyFormatMode() == 1)
            SetCopyFormatMode(0);
    }
}

// ------------------------------------------------------- font, indent, RTF

void TextoraFrm::ChangeFontSize(bool bLarger)
{
    // The step is sent as a message to the control's own window procedure; only the direction is
    // passed, 1 for larger and 0 for smaller.
    TXTextControl.WindowProc(wordproc::msgFontStep, bLarger ? 1 : 0, 0);
}

void TextoraFrm::ChangeIndent(bool bLarger)
{
    // The nearest tab position beyond the indent, or before it (0 when
    // there is none); the positions need not be in order.
    const std::int32_t indent = num(TXTextControl.property(75));
    // The starting value is also the answer when no tab fits: the old indent when enlarging, so
    // nothing changes, and 0 when reducing. With an indent of 500 and tabs at 1200, 800 and 300,
    // enlarging takes 1200, then the nearer 800; reducing ends at 300.
    std::int32_t next = bLarger ? indent : 0;
    // Needed for enlarging only: next starts at the indent itself, so no tab beyond it could be
    // smaller until a first one has been accepted.
    bool found = false;
    for (std::int16_t n = 1; n <= wordproc::tabStopCount; ++n) {
        // Property 44 chooses the tab stop, counted from 1, and property 46 then reads the
        // position of the chosen one, so this order matters.
        TXTextControl.setProperty(44, Variant(n));
        const std::int32_t pos = num(TXTextControl.property(46));
        // The comparison is strict, so a tab exactly at the indent is passed over and each click
        // really moves.
        if (bLarger && pos > indent && (!found || pos < next)) {
            next = pos;
            found = true;
        } else if (!bLarger && pos < indent && pos > next) {
            next = pos;
        }
    }
    // Skips the write when nothing would change, for instance when an indent of 0 is to be
    // reduced.
    if (next != indent)
        TXTextControl.setProperty(75, Variant(next));
}

void TextoraFrm::InsertRTFText(const std::string& strRTF)
{
    if (strRTF.empty())
        return;
    TXTextControl.invoke(127, {Variant(strRTF), Variant(std::int32_t{5}), Variant(true)});
}

// ------------------------------------------------------ dialogs of the menus

void TextoraFrm::BreakUpFieldsProc()
{
    // Replaces all fields of the document by their values after the user has confirmed; any answer
    // but OK leaves the document alone.
    try {
        const std::string crlf = "\r\n";
        if (forms::MsgBox("Durch diese Operation werden alle Felder aufgelöst und durch die entsprechenden Werte "
                          "ersetzt." + crlf + crlf +
                              "Klicken Sie auf Ok um alle Felder aufzulösen oder auf Abbrechen um den Vorgang zu "
                              "stoppen.",
                          forms::vbOKCancel | forms::vbExclamation, "Achtung") != forms::vbOK)
            return;
        TXTextControl.setSelStart(0);
        TXTextControl.setSelLength(0);
        // The replacement runs in field mode 2; the user's mode is remembered here and set again
        // afterwards if it differs.
        const std::int32_t mode = Fields().FieldMode();
        Fields().setFieldMode(2);
        // The largest 32-bit number serves as the length, so the range covers the text however
        // long it is.
        Fields().DeleteSelectedFields(0, 2147483647, true);
        TXTextControl.setSelStart(0);
        if (Fields().FieldMode() != mode)
            Fields().setFieldMode(mode);
        // Marks the document as changed, so that the replaced fields count as unsaved edits.
        Module().Modified = true;
        forms::MsgBox("Alle Felder wurden erfolgreich durch die entsprechenden Werte ersetzt.", forms::vbInformation,
                      "Erfolg");
    } catch (const base::RuntimeError& e) {
        TextoraBas::ShowErrorBox(e.number(), e.description(), "TextoraFrm.BreakUpFieldsProc");
    }
}

bool TextoraFrm::ProtectDocProc(bool bOpening)
{
    // The dialog's mode: 3 when a document is being opened, 1 when it has no password yet, 2 when
    // it has one. A password of blanks only counts as none, because it is trimmed before the test.
    std::int16_t mode = 3;
    if (!bOpening)
        mode = base::Trim(Module().CurrentDoc.Password).empty() ? 1 : 2;
    TXEnterPasswordFrm dlg;
    dlg.setMode(mode);
    dlg.Show(forms::vbModal);
    // The status is read before the dialog is unloaded. Only 1 counts as success; any other way of
    // closing returns false.
    const bool ok = dlg.Status() == 1;
    if (dlg.isLoaded())
        forms::Unload(dlg);
    return ok;
}

void TextoraFrm::DocPropertiesProc()
{
    TXDocPropertiesFrm dlg;
    dlg.SetTextControl(TXTextControl);
    dlg.Show(forms::vbModal);
}

// --------------------------------------------------------- mail and spelling

std::string TextoraFrm::GetFileExtForFormat(std::int32_t format) const
{
    const ModuleState& m = Module();
    // Entry 0 is passed over, as the list is used from 1. The first enabled entry with this store
    // format wins, and without one the result is empty.
    for (std::size_t i = 1; i < m.FileTypes.size(); ++i) {
        const FileTypeEntry& e = m.FileTypes[i];
        if (e.StoreFormat == format && base::CBool(base::Variant(e.Enabled)))
            return e.Extension;
    }
    return {};
}

// Mails the document as an attachment by way of a temporary copy. Returns 0 if the temporary file
// or the copy can't be made, otherwise the result of SendMailSimple.
std::int32_t TextoraFrm::SendDoc(const std::string& fileName, std::int32_t format, bool appendFileExt)
{
    std::string prefix = "Tmp", extension;
    const std::optional<std::string> temp = prevora::MakeTempFileName(prefix, extension);
    if (!temp)
        return 0;
    // A copy beside the document: the modified flag, the store name and the
    // client's events stay as they are, so unsaved edits are still asked
    // about when the editor closes.
    if (saveCopy(*temp, format) != 1) {
        // The error code overload keeps a failed removal from throwing; a leftover temporary file
        // is not worth an error.
        std::error_code ec;
        std::filesystem::remove(*temp, ec);
        return 0;
    }
    const std::string ext = appendFileExt ? GetFileExtForFormat(format) : std::string();
    // Without a file name the attachment gets a default text as its name. The extension is added
    // in either case, if one was asked for and found.
    const std::string shown = (fileName.empty() ? T(23815) : fileName) + ext;
    // The mail routine hands the mail program its own copy under the shown
    // name, which outlives this call; ours goes.
    const std::string path = base::toAnsi(*temp);
    // Both converted strings are kept in variables because the pointers from c_str() must stay
    // valid during the mail call.
    const std::string name = base::toAnsi(shown);
    const std::int32_t result = SendMailSimple("", "", "", "", path.c_str(), name.c_str());
    std::error_code ec;
    std::filesystem::remove(*temp, ec);
    return result;
}

void TextoraFrm::SendDocProc() { SendDoc("", 3, true); }

void TextoraFrm::DocCheckSpelling()
{
    try {
        // Errors end here in a message box, so the caller can't tell a failed check from a
        // finished one.
        TextoraAllgem().RechtschreibPrüfungInWord(lang::RTFText, TXTextControl);
    } catch (const base::RuntimeError& e) {
        TextoraBas::ShowErrorBox(e.number(), e.what(), "TextoraFrm::DocCheckSpelling");
    }
}

} // namespace textserver
