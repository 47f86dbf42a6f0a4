// ADEtDrFrm: the single label or envelope of one address. The opener sets
// the address lines through the properties and shows the window modally;
// loading composes the label as RTF (ADREtiketten.h: EtikettRTF, texts
// escaped) in the word-processor control laid out at the label's size and
// margins on an A4 sheet, where the user may still edit it. The printer and
// screen buttons print the control's first page onto the print server's
// device on the label printer (an unknown printer leaves the print server's
// default); cancel prints nothing. A text longer than the label is named
// line by line before a print, and the user may go back to shorten it.
// Each button unloads the window (a print declined after that question
// keeps it), Escape hides it.
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/wordproc/Companions.h"
#include "platform/wordproc/TextControl.h"
#include "printserver/PrevoraTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace prevora {
class PrevoraCls;
}

namespace address {

class ADEtDrFrm : public forms::Form {
public:
    ADEtDrFrm();
    ~ADEtDrFrm() override;
    // The address lines, stored trimmed; set before Show.
    void setAnsprechperson(const std::string& v);
    void setAdrAnrede(const std::string& v);
    void setAdrName1(const std::string& v);
    void setAdrName2(const std::string& v);
    void setAdrStr(const std::string& v);
    void setAdrPf(const std::string& v);
    void setAdrPlz(const std::string& v);
    void setAdrOrt(const std::string& v);
    void setAdrLand(const std::string& v);

    // Prints the label in this mode (screen -1, printer 0, hidden screen
    // document 3 for the caller to save through pp()); false when the
    // print server did not start the document.
    bool EtikettDrucken(prevora::PREVORA_PREVIEWMODE modus);
    // Before a print: true when the text fits on the label; otherwise the
    // question naming the lines beyond it, true when the user prints anyway.
    bool DruckenTrotzÜberstand();
    prevora::PrevoraCls* pp() const { return pp_.get(); }

    wordproc::ButtonBar TXB{this, "TXB", {0, 0, 6700, 420}};
    wordproc::Ruler TXR{this, "TXR", {0, 420, 6700, 300}};
    wordproc::TextControl TXE{this, "TXE", {0, 720, 4536, 2268}};
    forms::ControlArray<forms::CommandButton> C1{this, "C1"};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    struct Adresse;
    std::unique_ptr<Adresse> adresse_;
    std::string drucker_;
    bool geladen_ = false;
    std::shared_ptr<prevora::PrevoraCls> pp_;
};

// The lines of the control's text that lie beyond its first page (the
// label), trimmed, empty ones left out; none when the text fits. With a
// printable height (twips, above 0) also the lines of the first page whose
// foot, at the page's top margin, passes it: a label printer whose paper is
// no taller than the label would drop them.
std::vector<std::string> EtikettZeilenÜberstand(wordproc::TextControl& c, double druckbareHöhe = 0);
// The printable height in twips of the paper the label prints on: the
// label printer's (device name; empty or not installed: the print
// preview's current printer) with the print preview's current paper; 0
// when it cannot be told.
double EtikettDruckbareHöhe(const std::string& drucker);

// The address window's entry: shows the single label of these lines.
struct EtikettAdresse;
void ShowADEtDrFrm(const EtikettAdresse& a);

} // namespace address
