/*
 * Asks for a password and, depending on the mode, stores its hash in the current document, clears
 * the stored one or only checks the entry against it. setMode must come before the form loads,
 * because Form_Load sets up texts and boxes for that mode, and okClick later branches on it again.
 * The outcome travels in status_, which becomes 1 only when the check passes and, where the
 * document changes, the save succeeds too. A refused entry shows a warning and leaves the dialog
 * open for another try.
 */
#include "textserver/TXEnterPasswordFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraFrm.h"

namespace textserver {
namespace {

std::string T(std::int32_t n) { return lang::Sprache().ResS(n); }

constexpr std::int32_t kWarning = forms::vbExclamation | forms::vbSystemModal;

} // namespace

TXEnterPasswordFrm::TXEnterPasswordFrm() : Form("TXEnterPasswordFrm")
{
    setClientSize(5220, 1545);
    setKeyPreview(true);
    setBorderStyle(forms::vbFixedDialog);
    setShowInTaskbar(false);
    L.add(0, {120, 60, 3600, 480}).setWordWrap(true);
    L.add(1, {120, 645, 1200, 255});
    Tb.add(0, {1380, 600, 2340, 315});
    L.add(2, {120, 1065, 1200, 255});
    Tb.add(1, {1380, 1020, 2340, 315});
    Cmd.add(0, {3900, 600, 1215, 375}).setDefault(true);
    Cmd.add(1, {3900, 1020, 1215, 375});
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 0) {
            okClick();
        } else {
            status_ = 0;
            Hide();
        }
    });
}

void TXEnterPasswordFrm::setMode(std::int16_t mode)
{
    mode_ = mode;
    status_ = 0;
}

void TXEnterPasswordFrm::Form_Load()
{
    TextoraBas::CenterFormOnEditor(*this);
    Cmd[0].setCaption(T(820));
    Cmd[1].setCaption(T(815));
    L[1].setCaption(T(23925) + ":");
    L[2].setCaption(T(23930) + ":");
    // Both boxes are emptied on loading, so no earlier entry is left in them.
    for (std::int16_t i = 0; i < 2; ++i) {
        Tb[i].setText("");
        Tb[i].setPasswordChar("*");
        Tb[i].setMaxLength(30);
    }
    switch (mode_) {
    case 1:
        setCaption(T(23685));
        L[0].setCaption(T(23935));
        L[2].setEnabled(true);
        Tb[1].setEnabled(true);
        break;
    case 2:
    // Lifting and asking need a single entry, so the repeat box is switched off. The two modes
    // differ only in their texts here.
    case 3:
        setCaption(T(mode_ == 2 ? 23680 : 23950));
        L[0].setCaption(T(23940) + "\r\n" + T(mode_ == 2 ? 23945 : 23955));
        L[2].setEnabled(false);
        Tb[1].setEnabled(false);
        break;
    default: break;
    }
}

void TXEnterPasswordFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        // Escape ends like the Cancel button: status 0, and the form is hidden, not unloaded, so
        // the opener can still read it.
        KeyCode = 0;
        status_ = 0;
        Hide();
    } else if (KeyCode == forms::vbKeyF1) {
        TextoraBas::ShowContextHelp(*this);
    }
}

void TXEnterPasswordFrm::warn(std::int32_t text) { forms::MsgBox(T(text), kWarning, T(780)); }

bool TXEnterPasswordFrm::saveChange()
{
    Module().Modified = true;
    // Only a result of 1 counts as saved; any other value makes the dialog end with status 0.
    return Editor().SaveDocProc() == 1;
}

void TXEnterPasswordFrm::okClick()
{
    DocSettings& doc = Module().CurrentDoc;
    const std::string entry = Tb[0].Text();
    if (mode_ == 1) {
        // An entry of blanks only gets its own warning and is cleared. This test excludes the
        // empty entry, which is reported next with another text.
        if (!entry.empty() && base::Trim(entry).empty()) {
            Tb[0].setText("");
            Tb[0].SetFocus();
            warn(23960);
            return;
        }
        if (entry.empty()) {
            warn(23975);
            return;
        }
        if (Tb[1].Text().empty()) {
            Tb[1].SetFocus();
            warn(23965);
            return;
        }
        // After a mismatch both boxes are cleared, since it is unknown which of the two entries
        // was mistyped.
        if (!TextoraBas::PasswordsMatch(entry, Tb[1].Text())) {
            Tb[0].setText("");
            Tb[1].setText("");
            Tb[0].SetFocus();
            warn(23970);
            return;
        }
        // The hash must be in the settings before saveChange runs, as that call saves the
        // document.
        doc.Password = TextoraBas::HashPassword(entry);
        // A failed save keeps the password and the document modified; the
        // dialog then ends without success.
        status_ = saveChange() ? 1 : 0;
        Hide();
        return;
    }
    if (mode_ == 2 || mode_ == 3) {
        if (!TextoraBas::PasswordMatchesField(entry, doc.Password)) {
            warn(23980);
            return;
        }
        if (mode_ == 2) {
            doc.Password = fixedText("", 30);
            status_ = saveChange() ? 1 : 0;
        } else {
            // Asking changes nothing in the document, so there is nothing to save.
            status_ = 1;
        }
        Hide();
        return;
    }
    // Reached with a mode other than 1 to 3: the form hides and the status stays 0 from setMode.
    Hide();
}

} // namespace textserver
