// ADRXMLImportFrm: the modal dialog "Adressimport aus XML-Datei". The user
// chooses the XML file ("...") and the three options; "&Ok" hands them to
// the opener's XMLImportWahl and unloads, "&Abbrechen" hands over an empty
// file so that no import runs. The dialog reads no file and changes no
// address.
//
// States: no file chosen ("&Ok" disabled) -> file chosen ("&Ok" enabled; a
// later choice replaces it, a cancelled one keeps it) -> closed.
#pragma once

#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>

namespace address {

// What the address window keeps of the dialog (its pXMLImport... members).
struct XMLImportWahl {
    std::string pXMLImportQuellDatei;  // empty: no import
    std::int16_t pXMLImportFlag1 = 0;  // -1: update existing addresses
    std::int16_t pXMLImportFlag2 = 0;  // -1: create missing addresses
    std::int16_t pXMLImportFlag3 = 0;  // -1: create missing branches
};

class ADRXMLImportFrm : public forms::Form {
public:
    ADRXMLImportFrm();
    // Where "&Ok" and "&Abbrechen" hand the choice to; without one they
    // only close.
    void setZiel(XMLImportWahl* ziel) { ziel_ = ziel; }

    widgora::YQFrame Frame2{this, "Frame2", {60, 60, 6615, 675}};
    widgora::YQLabel Label1{&Frame2.innerFrame(), "Label1", {120, 240, 5895, 255}};
    forms::CommandButton Command2{&Frame2.innerFrame(), "Command2", {6060, 240, 435, 315}};
    widgora::YQFrame Frame1{this, "Frame1", {60, 780, 6615, 1215}};
    forms::ControlArray<forms::CheckBox> Check1{&Frame1.innerFrame(), "Check1"};
    forms::ControlArray<forms::CommandButton> Command1{this, "Command1"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void dateiWählen();
    void ok();

    XMLImportWahl* ziel_ = nullptr;
};

} // namespace address
