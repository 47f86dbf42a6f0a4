// Error01Frm: the modal error dialog of the record-file engine, the file
// copy and the import. Shows the error's number and text, the active
// window and control and the caller's procedure context; the button code
// (four characters, "1" enables Abbrechen, Wiederholen, Ignorieren,
// Drucken in turn) decides what can be pressed. Abbrechen (0),
// Wiederholen (1) and Ignorieren (2) end the dialog with ErrAntw; Drucken
// prints the error protocol with the open channels and leaves it open.
// Showing and every button go to the event log (705, 706). F1 opens the
// dialog's context help (see AllgemLink.h).
#pragma once

#include "controls/widgora/YQLabel.h"
#include "core/EngineDialogs.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>

namespace ui {

class Error01Frm : public forms::Form {
public:
    Error01Frm();

    // The error object: number and description are copied at once.
    void setErrObj(std::int32_t number, const std::string& description);
    // Procedure context; every "|" becomes a line break.
    void setErrInProc(const std::string& context);
    void setIntErrMld(const std::string& text) { intErrMld_ = text; }
    void setIntErrNr(std::int16_t nr) { intErrNr_ = nr; }
    // Cut or blank-padded to four characters.
    void setButtons(const std::string& code);
    const std::string& Buttons() const { return buttons_; }
    const std::string& ErrInProc() const { return errInProc_; }
    // 0 Abbrechen (or closed), 1 Wiederholen, 2 Ignorieren.
    std::int16_t ErrAntw() const { return errAntw_; }
    // Prints the error protocol (Drucken).
    void PrintProtocol();

    forms::Image Image1{this, "Image1", {120, 120, 480, 480}};
    forms::ControlArray<widgora::YQLabel> L1{this, "L1"};
    forms::ControlArray<forms::CommandButton> Cmd1{this, "Cmd1"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void click(std::int16_t index);

    bool errorGiven_ = false;
    std::int32_t errNumber_ = 0;
    std::string errText_;
    std::string errInProc_;
    std::string intErrMld_;
    std::int16_t intErrNr_ = 0;
    std::string buttons_ = "    ";
    std::int16_t errAntw_ = 0;
};

// Shows the dialog for one report (the one instance, created on first use),
// returns ErrAntw and unloads it.
std::int16_t ShowErrorDialog(const core::EngineErrorReport& report);

} // namespace ui
