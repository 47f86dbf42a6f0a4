/*
 * Lets the user pick a variable from a list and writes it at the caret, either as a field or, for
 * a date or time, as formatted text. Loading fills the list from Fields() and restores the stored
 * options and the last choice. Every selection made here passes through itemClick, which decides
 * whether the auto-update option applies. OK and a double click run okClick, which calls InsertVar
 * and only on success stores the options and unloads. The text control has to be set before each
 * showing, because unloading drops it.
 */
#include "textserver/TXInsertFieldFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/wordproc/TextControl.h"
#include "textserver/TXFieldsCls.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace textserver {
namespace {

constexpr std::uint32_t kCurrentUser = 0x80000001u;

// The reads in Form_Load and the writes in okClick share this path, so an option is found again
// under the name it was stored with.
std::string settingsKey() { return std::string(kTextoraKey) + "TXInsertFieldFrm"; }
std::string T(std::int32_t n) { return lang::Sprache().ResS(n); }

// A stored option: checked when its number is above 0.
bool storedOn(const std::string& name)
{
    std::string text;
    if (TextoraBas::RegGetValue(kCurrentUser, settingsKey(), name, text) != 1)
        return false;
    // Only a number at the start counts: "1" is on, "0" and "-1" are off. Text without a leading
    // number, or one beginning with a plus sign, fails to convert and is off, as is a missing
    // value.
    const std::string t = base::Trim(text);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && v > 0;
}

// These two types are the ones that InsertVar can write as plain text, and the ones for which the
// auto-update option is enabled.
bool dateOrTime(std::int32_t type) { return type == FT_DATE || type == FT_TIME; }

// Letters, digits and the blank take part in the type-ahead.
bool typeAheadKey(std::int16_t k)
{
    return (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z') || (k >= '0' && k <= '9') || k == ' ';
}

// Changes A to Z alone and leaves other bytes as they are, so the bytes of a multi-byte character
// survive; an umlaut therefore matches only in the same case.
std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The width in twips that the list needs to show text whole in one of its
// columns: the text in the list's font, the room of 3 pixels the list keeps
// on either side of a column's text and a little air for the last glyph.
double columnWidthFor(const comctl::ListView& list, const std::string& text)
{
    const double tpp = forms::Screen().TwipsPerPixelX();
    // Twips per pixel give the resolution: 15 twips make 1440 / 15 = 96 dpi. If the screen reports
    // nothing usable, 96 dpi is assumed, which agrees with the 15 twips used for the result.
    const int dpi = tpp > 0 ? static_cast<int>(std::lround(1440.0 / tpp)) : 96;
    // The tiny image merely supplies a canvas to measure on; CalcRect makes drawText work out the
    // rectangle without drawing.
    gfx::Image image(1, 1);
    const std::unique_ptr<gfx::Canvas> cv = gfx::createImageCanvas(image, dpi);
    const forms::Font& f = list.font();
    gfx::Font g;
    g.faceName = f.Name;
    // Points become pixels here: a size of 8.25 at 96 dpi gives 8.25 * 96 / 72 = 11.
    g.height = -static_cast<int>(std::lround(f.Size * dpi / 72.0));
    g.weight = f.Bold ? 700 : 400;
    g.italic = f.Italic;
    cv->selectFont(g);
    gfx::Rect r{0, 0, 10000, 1000};
    cv->drawText(text, r, gfx::dt::CalcRect | gfx::dt::SingleLine | gfx::dt::NoPrefix);
    // Of the 12 pixels, 6 are the room on both sides and 6 the air. A text 100 pixels wide at 15
    // twips per pixel needs 112 * 15 = 1680 twips.
    return (r.right - r.left + 12) * (tpp > 0 ? tpp : 15.0);
}

} // namespace

// Drops the first four characters without comparing them and demands that all the rest is a number
// in the 16-bit range. "KEY:12" gives 12, while "KEY:", "KEY:12x" and "KEY:40000" give 0.
// Form_Load puts no variable with the id 0 into the list, so 0 can stand for none.
std::int16_t IdFromKey(const std::string& key)
{
    if (key.size() <= 4)
        return 0;
    const std::string t = key.substr(4);
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v < -32768 || v > 32767)
        return 0;
    return static_cast<std::int16_t>(v);
}

TXInsertFieldFrm::TXInsertFieldFrm() : Form("TXInsertFieldFrm")
{
    setClientSize(7440, 4035);
    // The form gets the keys before its controls do, so Form_KeyDown sees Esc and F1 even while
    // the list has the focus.
    setKeyPreview(true);
    setBorderStyle(forms::vbFixedDialog);
    setShowInTaskbar(false);
    Cmd.add(0, {6060, 120, 1215, 375}).setDefault(true);
    Cmd.add(1, {6060, 600, 1215, 375});
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 0)
            okClick();
        else
            forms::Unload(*this);
    });
    ListView.ItemClick = [this](comctl::ListItem& item) { itemClick(item); };
    ListView.DblClick = [this] {
        if (ListView.SelectedItem())
            okClick();
    };
    ListView.KeyPress = [this](std::int16_t& keyAscii) { typeAhead(keyAscii); };
}

void TXInsertFieldFrm::Form_Load()
{
    try {
        TextoraBas::CenterFormOnEditor(*this);
        setCaption(T(2915));
        Frame1.setCaption(T(5920));
        chkInsertSpace.setCaption(T(23830));
        chkAutoUpdate.setCaption(T(23835));
        Cmd[0].setCaption(T(820));
        Cmd[1].setCaption(T(815));
        VarArray vars;
        const std::int16_t n = Fields().GetInsertableVars(vars);
        ListView.setView(3);
        ListView.setFullRowSelect(true);
        const double w = ListView.Width();
        ListView.ColumnHeaders().Add(-1, {}, T(23840), w / 3);
        ListView.ColumnHeaders().Add(-1, {}, lang::Sprache().ResS(4375, true), w * 2 / 3);
        if (n > 0) {
            for (const core::TEXTORA_VAR& v : vars.items) {
                // The id 0 is what IdFromKey returns for a bad key, so such an entry could not be
                // told from an error later.
                if (v.nId == 0)
                    continue;
                comctl::ListItem& item = ListView.ListItems().Add(-1, "KEY:" + std::to_string(v.nId), v.strVarName);
                item.setSubItems(1, v.strDescription);
            }
            // The names' column is as wide as its widest name, one third of
            // the list at least: a third cut "{ADR_KUNDENNUMMER}".
            double names = w / 3;
            for (std::int32_t i = 1; i <= ListView.ListItems().Count(); ++i)
                names = std::max(names, columnWidthFor(ListView, ListView.ListItems().Item(i).Text()));
            // The upper limit leaves the descriptions at least a third of the list. With a width
            // of 5535 the names get between 1845 and 3690 twips, and the second column takes the
            // remainder.
            names = std::min(names, w * 2 / 3);
            ListView.ColumnHeaders().Item(1).setWidth(names);
            ListView.ColumnHeaders().Item(2).setWidth(w - names);
            ListView.setSorted(m_bListSorted);
            // The first item is chosen before the stored name is looked up, so it stays selected
            // when that name is missing or no longer in the list.
            if (ListView.ListItems().Count() > 0)
                showItem(ListView.ListItems().Item(1));
            ListView.setLabelEdit(1);
        }
        chkAutoUpdate.setValue(storedOn("AutoUpdate") ? forms::vbChecked : forms::vbUnchecked);
        chkInsertSpace.setValue(storedOn("InsertSpaces") ? forms::vbChecked : forms::vbUnchecked);
        std::string last;
        if (TextoraBas::RegGetValue(kCurrentUser, settingsKey(), "LastVar", last) == 1) {
            // List items count from 1. The name is compared exactly, including case, and the first
            // match wins.
            for (std::int32_t i = 1; i <= ListView.ListItems().Count(); ++i) {
                comctl::ListItem& item = ListView.ListItems().Item(i);
                if (item.Text() == last) {
                    showItem(item);
                    break;
                }
            }
        }
    } catch (const base::RuntimeError& e) {
        TextoraBas::ShowErrorBox(e.number(), e.what(), "TXInsertFieldFrm::Form_Load");
    }
}

void TXInsertFieldFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        // Clearing the code consumes the key, so no control handles Esc after the form has been
        // unloaded.
        KeyCode = 0;
        forms::Unload(*this);
    } else if (KeyCode == forms::vbKeyF1) {
        TextoraBas::ShowContextHelp(*this);
    }
}

// Without the control InsertVar returns false, so a dialog shown again needs a new SetTextControl
// call first.
void TXInsertFieldFrm::Form_Unload(std::int16_t&) { tx_ = nullptr; }

// Selects an item from code. It calls itemClick itself so that the auto-update option fits the new
// selection, and lets pending messages run before it scrolls the item into view.
void TXInsertFieldFrm::showItem(comctl::ListItem& item)
{
    ListView.setSelectedItem(&item);
    itemClick(item);
    forms::DoEvents();
    item.EnsureVisible();
}

void TXInsertFieldFrm::itemClick(comctl::ListItem& item)
{
    core::TEXTORA_VAR v;
    // The type is looked at only after FindVar has found the variable; an unknown one disables the
    // option. The check mark itself is left alone, so it is still there when a date or time is
    // selected next.
    chkAutoUpdate.setEnabled(Fields().FindVar(IdFromKey(item.Key()), v) == 1 && dateOrTime(v.nType));
}

// Collects the keys into a prefix and selects the first item whose name continues with it after
// its first character: "k" and then "u" find "{KUNDE}". A key outside the accepted set ends the
// prefix.
void TXInsertFieldFrm::typeAhead(std::int16_t keyAscii)
{
    if (!typeAheadKey(keyAscii)) {
        m_strTypeAhead.clear();
        return;
    }
    try {
        const std::uint32_t now = base::tickCount();
        const char c = static_cast<char>(keyAscii);
        // The unsigned difference stays right when the tick counter wraps round to 0. A pause of
        // exactly 1000 ms still extends the prefix.
        if (now - m_lLastKeyTime > 1000)
            m_strTypeAhead = std::string(1, c);
        else
            m_strTypeAhead += c;
        const std::string wanted = lowerAscii(m_strTypeAhead);
        for (std::int32_t i = 1; i <= ListView.ListItems().Count(); ++i) {
            comctl::ListItem& item = ListView.ListItems().Item(i);
            // A name of one character or none becomes empty and cannot match, since the prefix
            // holds at least one character.
            const std::string text = item.Text().size() > 1 ? lowerAscii(item.Text().substr(1)) : std::string();
            if (text.compare(0, wanted.size(), wanted) == 0) {
                showItem(item);
                break;
            }
        }
        // The time is kept even when nothing matched, so the next quick key extends the
        // unsuccessful prefix and the selection stays where it was.
        m_lLastKeyTime = now;
    } catch (const base::RuntimeError&) {
    }
}

bool TXInsertFieldFrm::InsertVar()
{
    comctl::ListItem* item = ListView.SelectedItem();
    if (!item || !tx_)
        return false;
    try {
        core::TEXTORA_VAR v;
        // The variable is looked up afresh by its id; if it can't be found, nothing has been
        // written yet and the dialog stays open.
        if (Fields().FindVar(IdFromKey(item->Key()), v) != 1) {
            forms::MsgBox(T(23850) + "\r\n" + T(23855), forms::vbExclamation | forms::vbSystemModal, T(780));
            return false;
        }
        const bool spaces = chkInsertSpace.Value() == forms::vbChecked;
        // The leading blank has to go in before the field and the trailing one after it, as each
        // is written at the current selection.
        if (spaces)
            tx_->setSelText(" ");
        bool result = true;
        // Plain text is written only for a date or time with auto-update off; a page number, for
        // instance, becomes a field whatever the option says.
        if (!dateOrTime(v.nType) || chkAutoUpdate.Value() == forms::vbChecked) {
            const std::int16_t r =
                Fields().InsertField(v.nType, v.nId, v.strVarName, v.strValue, v.nAttribs, v.lValidDocTypes);
            // Only -1 counts as a refusal; it keeps the dialog open for another choice.
            if (r == -1) {
                lang::Sprache().MyMsgBox(780, 23845, 4144, base::Variant(v.strVarName));
                result = false;
            }
        } else {
            const ModuleState& m = Module();
            const base::Variant now = base::Variant::date(base::Now());
            tx_->setSelText(base::Format(now, v.nType == FT_DATE ? m.DateFormat : m.TimeFormat));
        }
        if (spaces)
            tx_->setSelText(" ");
        return result;
    } catch (const base::RuntimeError& e) {
        // The error goes to the server object, when there is one, as well as to the user, and
        // false keeps the dialog open.
        if (Module().ServerObject)
            Module().ServerObject->RaiseError(e.number(), "TXInsertFieldFrm::InsertVar", e.what());
        TextoraBas::ShowErrorBox(e.number(), e.what(), "TXInsertFieldFrm::InsertVar");
        return false;
    }
}

// Options are stored only after a successful insertion, so cancelling or a failed attempt keeps
// the earlier ones. They are read from the controls before the form unloads.
void TXInsertFieldFrm::okClick()
{
    if (!InsertVar())
        return;
    auto state = [](const forms::CheckBox& c) { return std::string(c.Value() == forms::vbChecked ? "1" : "0"); };
    TextoraBas::RegSetValue(kCurrentUser, settingsKey(), "AutoUpdate", state(chkAutoUpdate));
    TextoraBas::RegSetValue(kCurrentUser, settingsKey(), "InsertSpaces", state(chkInsertSpace));
    std::string last;
    core::TEXTORA_VAR v;
    // The variable's name is stored, not its id, because Form_Load compares it with the item
    // texts. If the variable isn't found, an empty name is stored.
    if (comctl::ListItem* item = ListView.SelectedItem(); item && Fields().FindVar(IdFromKey(item->Key()), v) == 1)
        last = v.strVarName;
    TextoraBas::RegSetValue(kCurrentUser, settingsKey(), "LastVar", last);
    forms::Unload(*this);
}

} // namespace textserver
