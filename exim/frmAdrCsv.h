// frmAdrCsv: the field-assignment window of one export or import run.
// Export: the fields not chosen on the left, the chosen ones in their
// order on the right; OK asks for the target file. Import: the source file
// is chosen at the first activation and its header read (a ".xls" through
// the spreadsheet helpers, anything else as text); targets on the left,
// unassigned source columns on the right. The lists and their commands
// are FeldZuordnung; this class shows them and talks to DlgParameter.
//
// Given at load (then the block is reset): slot 1 direction (0 import,
// 1 export), 2 project path, 3 field list, 4 format codes, 5 data kind.
// Handed back at unload: slot 1 True, 2 the result list, 3 the file, 4 and
// 5 the limits, 6 the format codes, 7 the sort list, 8 the sort text, 9
// the mail check box (0/1), 10 a text file's character set (base::Charset,
// empty for a workbook); closed otherwise: slot 1 False only.
#pragma once

#include "controls/widgora/YQLabel.h"
#include "exim/FeldZuordnung.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/base/CodePage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace exim {

class frmAdrCsv : public forms::Form {
public:
    frmAdrCsv();
    ~frmAdrCsv() override;

    widgora::YQLabel L1_0{this, "L1", {60, 60, 7995, 255}};
    forms::ControlArray<forms::ListBox> List1{this, "List1"};
    forms::ControlArray<forms::CommandButton> Cmd1{this, "Cmd1"};
    forms::ControlArray<forms::CommandButton> SSC{this, "SSC"};
    forms::CheckBox Email{this, "Email", {60, 4380, 6495, 315}};
    // A text import: the file's character set, detected and preselected,
    // and the first records read in it; both hidden otherwise.
    forms::Label LZeichensatz{this, "LZeichensatz", {60, 4860, 1455, 255}};
    forms::ComboBox Zeichensatz{this, "Zeichensatz", {1560, 4800, 3420, 315}};
    forms::ListBox Vorschau{this, "Vorschau", {60, 5220, 7995, 1230}};
    forms::Menu menBearb{this, "menBearb", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};

    // The lists (null before the first activation).
    FeldZuordnung* modell() { return m_.get(); }
    const std::string& ExImName() const { return datei_; }
    // The character set a text file is read in; none for a workbook.
    std::optional<base::Charset> gewaehlterZeichensatz() const { return zs_; }
    bool OK() const { return ok_; }

    // The commands, as the buttons and menu items run them.
    void AlleWaehlen(int list);
    void NachLinks();
    void NachRechts();
    void Verschieben(bool hoch);
    void Automatisch();
    void ProfilSpeichern();
    void ProfilOeffnen();
    void Grenzen();
    void OkKlick();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void zeigen();
    void lesen();
    void knoepfe();
    void ersteAktivierungExport();
    void ersteAktivierungImport();
    void zeichensatzGewaehlt();
    void vorschauZeigen();
    std::string profilDatei(bool speichern);
    std::string merkName() const;

    std::int16_t was_ = 1;
    std::int16_t kind_ = 0;
    std::string projName_;
    std::vector<std::string> feldListe_, formList_, vonNr_, bisNr_, sortList_;
    std::string sortierer_;
    std::string datei_;
    std::optional<base::Charset> zs_;  // a text file's character set
    std::string kopf_;                 // its header as read in zs_
    bool zsFuellen_ = false;           // the set list is being filled
    std::string merkwahl_;  // remembered choice read at load
    std::unique_ptr<FeldZuordnung> m_;
    ZuordnungsKnoepfe k_;
    bool ok_ = false;
    bool erste_ = true;
    int letzteListe_ = 0;
    std::string ordner_;  // the current folder at load
};

} // namespace exim
