// The input box.
#include "ui/YQ4InputBoxFrm.h"

#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/Input.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"

#include <vector>

namespace ui {

// Asks for one line of text and keeps the answer until the caller has fetched it. The caller sets
// the title, the prompt and the field's properties through the setters, shows the form and then
// reads Eingabe or ok. Enter, Esc and the buttons set ok_ and hide the form, so the field's text
// is still there to read. The field's focus and key events go to the shared E_ routines; the key
// handler compares the character before and after that call to tell whether it was refused.
YQ4InputBoxFrm::YQ4InputBoxFrm() : Form("YQ4InputBoxFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(5550, 1245);
    Cmd.add(0, {2880, 855, 1155, 285}).setTabIndex(1);
    Cmd.add(1, {4200, 855, 1155, 285}).setTabIndex(2);
    Im.setTabIndex(0);
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        ok_ = index == 0;
        Hide();
    });
    Im.GotFocus = [this] { E_GotFocus(Im); };
    Im.LostFocus = [this] { E_LostFocus(Im); };
    Im.KeyPress = [this](std::int16_t& k) {
        const std::int16_t typed = k;
        E_KeyPress(Im, k);
        refusalNote(typed, k);
    };
}

void YQ4InputBoxFrm::setFrmCaption(const base::Variant& v) { setCaption(base::CStr(v)); }
void YQ4InputBoxFrm::setLCaption(const base::Variant& v)
{
    // Kept apart from the label, because refusalNote puts its note into the label and needs the
    // plain prompt to restore it.
    prompt_ = base::CStr(v);
    L.setCaption(prompt_);
}

// A refused character is one that was typed but comes back as 0. Codes below 32, such as
// Backspace, are no printable characters and cause no note when they come back as 0.
void YQ4InputBoxFrm::refusalNote(std::int16_t typed, std::int16_t passed)
{
    // A character the field's kind refuses is not dropped without a word:
    // the prompt tells which one, until the next character is taken.
    if (typed >= 32 && passed == 0)
        L.setCaption(prompt_ + "\n" +
                     lang::YQ4AllgemCls::S_ErsetzeMehrfach(
                         "Das Zeichen ´{1}´ ist in diesem Feld nicht erlaubt.",
                         std::vector<base::Variant>{base::Variant(forms::input::textOfKeyAscii(typed))}));
    else if (passed != 0)
        L.setCaption(prompt_);
}

void YQ4InputBoxFrm::setImText(int index, const base::Variant& v)
{
    switch (index) {
    case 1: Im.setText(base::CStr(v)); break;
    case 2: Im.ctrl().setMaxLength(static_cast<std::int16_t>(base::CLng(v))); break;
    case 3: Im.setTag(base::CStr(v)); break;
    default: break;
    }
}

// A confirmed blank field and a cancel both give ""; a caller that has to tell them apart asks
// ok().
base::Variant YQ4InputBoxFrm::Eingabe() const
{
    return base::Variant(ok_ ? base::Trim(Im.Text()) : std::string());
}

void YQ4InputBoxFrm::Form_Load()
{
    // Cleared on loading, so a form that closes without a confirmation counts as cancelled.
    ok_ = false;
    L_FormAnpassen(*this);
    L_FormZentrieren(*this, MainWindow());
    Cmd(0).setCaption(lang::Sprache().ResS(820));
    Cmd(1).setCaption(lang::Sprache().ResS(815));
    L.setBorderStyle(0);
}

void YQ4InputBoxFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    // Reaches the form while the input field has the focus, thanks to the key preview set in the
    // constructor.
    if (KeyCode == forms::vbKeyReturn) {
        ok_ = true;
        Hide();
    } else if (KeyCode == forms::vbKeyEscape) {
        ok_ = false;
        Hide();
    }
}

} // namespace ui
