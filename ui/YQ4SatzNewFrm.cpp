// The new-record key dialog.
#include "ui/YQ4SatzNewFrm.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/Settings.h"
#include "lang/MessageBoxLink.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"

namespace ui {

YQ4SatzNewFrm::YQ4SatzNewFrm() : Form("YQ4SatzNewFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setClientSize(4740, 1365);
    E1.setTag("M");
    E1.setTabIndex(0);
    CMD1.add(0, {1740, 855, 1155, 330}).setTabIndex(1);
    CMD1.add(1, {3180, 855, 1155, 330}).setTabIndex(2);
    CMD1.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 0) {
            SatzAnlegen();
            if (ok_)
                Hide();
            else
                L_SetFocus(E1);
        } else {
            ok_ = false;
            Hide();
        }
    });
    E1.GotFocus = [this] { E_GotFocus(E1); };
    E1.LostFocus = [this] { E_LostFocus(E1); };
    E1.KeyPress = [this](std::int16_t& k) { E_KeyPress(E1, k); };
    E1.KeyDown = [this](std::int16_t& k, std::int16_t s) {
        if (E_AllesMarkieren(E1, k, s))
            return;
        if (k == forms::vbKeyReturn) {
            SatzAnlegen();
            if (ok_)
                Hide();
        } else if (k == forms::vbKeyEscape) {
            ok_ = false;
            Hide();
        } else if (k == forms::vbKeyF1) {
            ContextHelpOf(*this);  // topic by the HelpContextID (1007004 for addresses)
        }
    };
}

void YQ4SatzNewFrm::Form_Load()
{
    ok_ = false;
    L_FormAnpassen(*this);
    L_FormZentrieren(*this, MainWindow());
    E1.setText(match_);
    auto& s = lang::Sprache();
    if (aktion_ == core::SatzartADR) {
        setCaption(s.ResS(16015));
        setHelpContextID(1007004);
        L1.setCaption(s.ResS(16020));
        E1.ctrl().setMaxLength(10);
    }
    CMD1(0).setCaption(s.ResS(820));
    CMD1(1).setCaption(s.ResS(815));
}

void YQ4SatzNewFrm::SatzAnlegen()
{
    if (base::Trim(E1.Text()).empty())
        return;
    if (aktion_ != core::SatzartADR)
        return;  // the only kind with a file to check against
    std::string file = core::glAdrPf + "STAMM___.ADR";
    // The hourglass and the channel are given back on every way out, an
    // error of the record file included.
    struct Busy {
        Busy() { forms::Screen().setMousePointer(forms::vbHourglass); }
        ~Busy() { forms::Screen().setMousePointer(forms::vbDefault); }
    } busy;
    struct Channel {
        std::int16_t nr = 0;
        bool wasOpen = false;
        ~Channel()
        {
            if (nr == 0)
                return;  // closed on the normal path
            try {
                core::DB_Close(nr, wasOpen);
            } catch (const base::RuntimeError&) {
                // Only after a failed step: that step's error is the one that
                // reaches the caller.
            }
        }
    } channel;
    std::int32_t last = 0;
    core::DB_Open(file, 101, channel.nr, last, channel.wasOpen);
    if (channel.nr == 0) {
        // The open failed and the error dialog has told the user: no key
        // can be checked, the dialog stays open.
        ok_ = false;
        return;
    }
    std::string key = E1.Text();
    std::int32_t position = 0;
    bool found = false;
    core::DB_Seek(key, last, aktion_, channel.nr, position, found, false);
    if (found) {
        ok_ = false;
        auto& s = lang::Sprache();
        lang::showMessageBox(s.ResS(16030) + " \xC2\xB4" + E1.Text() + "\xC2\xB4 " + s.ResS(16025) + " !",
                             lang::vbCritical, s.ResS(780));
    } else {
        std::string newKey = E1.Text();
        bool done = false;
        core::DB_AddNew(file, newKey, aktion_, channel.nr, last, position, done);
        // Accepted only when the record was really inserted.
        ok_ = done;
        if (done)
            saNr_ = position;
    }
    core::DB_Close(channel.nr, channel.wasOpen);
}

} // namespace ui
