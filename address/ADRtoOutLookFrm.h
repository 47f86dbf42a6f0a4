// ADRtoOutLookFrm: the synchronisation of the addresses chosen in the print
// wizard with the contacts of one address book. Page 0 shows the
// messaging session's stores with their address books (the default book
// marked " (Standardeinstellung)" and chosen at first); page 1 the export
// options (which addresses without a contact get one, and their name);
// page 2 who wins a conflict and which paired addresses are synchronised.
// "&Ok" runs CDO_ExportADRtoOutLook with the chosen book and options.
//
// While loaded the form holds the session logged on with the default
// profile; a failed log-on leaves "&Ok" disabled. The caller sets SS, shows
// the form modally; it unloads itself on either button and on Escape.
#pragma once

#include "platform/comctl/TabStrip.h"
#include "platform/comctl/TreeView.h"
#include "platform/forms/Forms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace grid {
class Spread;
}
namespace messaging {
class AddressBook;
struct Folder;
}  // namespace messaging

class ADRtoOutLookFrm : public forms::Form {
public:
    ADRtoOutLookFrm();

    comctl::TabStrip SSTab1{this, "SSTab1", {120, 120, 6600, 4200}};
    forms::ControlArray<forms::Frame> Seite{this, "Seite"};
    forms::Label lblZiel{&Seite.add(0, {240, 540, 6360, 3660}), "lblZiel", {120, 60, 6000, 255}};
    comctl::TreeView tvFolders{&Seite(0), "tvFolders", {120, 360, 6120, 3180}};
    forms::Frame FraExport{&Seite.add(1, {240, 540, 6360, 3660}), "FraExport", {120, 60, 6120, 1500}};
    forms::ControlArray<forms::OptionButton> Option2{&FraExport, "Option2"};
    forms::Frame FraNeu{&Seite(1), "FraNeu", {120, 1680, 6120, 900}};
    forms::Label lblSpeichern{&FraNeu, "lblSpeichern", {240, 400, 1800, 255}};
    forms::ComboBox Combo1{&FraNeu, "Combo1", {2100, 360, 2400, 315}};
    forms::Frame FraKonflikt{&Seite.add(2, {240, 540, 6360, 3660}), "FraKonflikt", {120, 60, 6120, 1000}};
    forms::ControlArray<forms::OptionButton> Option1{&FraKonflikt, "Option1"};
    forms::Frame FraAbgleich{&Seite(2), "FraAbgleich", {120, 1180, 6120, 1500}};
    forms::ControlArray<forms::OptionButton> Option3{&FraAbgleich, "Option3"};
    forms::ControlArray<forms::CommandButton> Command1{this, "Command1"};

    // The wizard's selection grid; must be set before "&Ok".
    void setSS(grid::Spread* SS) { SS_ = SS; }
    // The book "&Ok" synchronises with; nullptr until one is chosen.
    messaging::AddressBook* TargetFolder() const { return TargetFolder_; }

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void LoadFolderList();
    void LoadFolder(const std::string& ParentKey, const messaging::Folder& Folder);
    void ZeigeSeite(std::int32_t tab);
    void Command1_Click(std::int16_t Index);

    grid::Spread* SS_ = nullptr;
    messaging::AddressBook* DefaultContactsFolder_ = nullptr;
    messaging::AddressBook* TargetFolder_ = nullptr;
};

// Shows the dialog modally for the grid's marked rows and unloads it.
void ShowADRtoOutLookFrm(grid::Spread& SS);
