// The page-setup dialog "Seite einrichten" of the text server: paper,
// orientation and margins of a printer's page with a sample page, plus the
// distances of header and footer from the page edge in whole millimetres and
// a different first page. The paper source is shown but cannot be chosen.
//
// Controls sit at the positions of the dialog template (dialog units of
// "MS Sans Serif" 8) and keep its ids: item(id) finds them (1 OK, 2 Cancel).
//
// Units: the dialog works in hundredths of a millimetre (paper size as
// oriented, margins); the header and footer members take tenths in and hold
// hundredths after OK. The margin boxes show millimetres.
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"
#include "platform/print/Capabilities.h"

#include <array>
#include <cstdint>
#include <string>

namespace pagrel {

// What the dialog is set up with and hands back.
struct PageSetupData {
    std::uint32_t flags = 0;           // page-setup flags (0x20: printer button disabled)
    forms::Form* owner = nullptr;
    print::PrinterCapabilities printer; // the printer whose papers are offered
    print::DeviceSettings settings;    // its settings block: paper number and orientation
    int paperWidth = 0;                // hundredths of a millimetre, as oriented
    int paperHeight = 0;
    std::array<int, 4> margins{};      // left, top, right, bottom in hundredths
    int header = 120;                  // in: tenths; after OK: hundredths
    int footer = 120;
    bool firstPageDifferent = false;
};

// The largest whole millimetres whose tenths still fit a 16-bit field.
inline constexpr int maxHeaderFooterMm = 3276;

class CUserPageSetupDialog : public forms::Form {
public:
    explicit CUserPageSetupDialog(PageSetupData& data);

    // The control with the template id; an id the template lacks is a bug.
    forms::Control& item(int id) const;
    template <class T>
    T& item(int id) const { return dynamic_cast<T&>(item(id)); }

    // True after OK closed the dialog.
    bool confirmed() const { return confirmed_; }

    // The controls, by template id.
    forms::Label shadowRight{this, "C1081", forms::dialogUnits(160, 12, 4, 75)};  // the bottom one takes the corner
    forms::Label shadowBottom{this, "C1082", forms::dialogUnits(84, 88, 80, 4)};
    forms::PictureBox samplePage{this, "C1080", forms::dialogUnits(80, 8, 80, 80)};
    forms::Frame paperGroup{this, "C1073", forms::dialogUnits(8, 96, 224, 56)};
    forms::Label sizeLabel{this, "C1089", forms::dialogUnits(16, 112, 36, 8)};
    forms::ComboBox paperList{this, "C1137", forms::dialogUnits(64, 110, 160, 12)};
    forms::Label sourceLabel{this, "C1090", forms::dialogUnits(16, 132, 36, 8)};
    forms::ComboBox sourceList{this, "C1138", forms::dialogUnits(64, 130, 160, 12)};
    forms::Frame orientationGroup{this, "C1072", forms::dialogUnits(8, 156, 64, 56)};
    forms::OptionButton portrait{this, "C1056", forms::dialogUnits(16, 170, 52, 12)};
    forms::OptionButton landscape{this, "C1057", forms::dialogUnits(16, 190, 52, 12)};
    forms::Frame marginGroup{this, "C1075", forms::dialogUnits(80, 156, 152, 56)};
    forms::Label leftLabel{this, "C1102", forms::dialogUnits(88, 172, 32, 8)};
    forms::TextBox leftBox{this, "C1155", forms::dialogUnits(120, 170, 28, 12)};
    forms::Label rightLabel{this, "C1103", forms::dialogUnits(164, 172, 32, 8)};
    forms::TextBox rightBox{this, "C1157", forms::dialogUnits(196, 170, 28, 12)};
    forms::Label topLabel{this, "C1104", forms::dialogUnits(88, 192, 32, 8)};
    forms::TextBox topBox{this, "C1156", forms::dialogUnits(120, 190, 28, 12)};
    forms::Label bottomLabel{this, "C1105", forms::dialogUnits(164, 192, 32, 8)};
    forms::TextBox bottomBox{this, "C1158", forms::dialogUnits(196, 190, 28, 12)};
    forms::Frame headerFooterGroup{this, "C5000", forms::dialogUnits(8, 217, 96, 49)};
    forms::Label headerLabel{this, "C1106", forms::dialogUnits(22, 234, 32, 8)};
    forms::TextBox headerBox{this, "C1159", forms::dialogUnits(69, 231, 28, 12)};
    forms::Label footerLabel{this, "C1107", forms::dialogUnits(22, 250, 32, 8)};
    forms::TextBox footerBox{this, "C1160", forms::dialogUnits(69, 248, 28, 12)};
    forms::CheckBox firstPageBox{this, "C5001", forms::dialogUnits(108, 250, 124, 11)};
    forms::CommandButton okButton{this, "C1", forms::dialogUnits(81, 270, 48, 14)};
    forms::CommandButton cancelButton{this, "C2", forms::dialogUnits(133, 270, 48, 14)};
    forms::CommandButton printerButton{this, "C1026", forms::dialogUnits(185, 270, 48, 14)};

protected:
    void Form_Load() override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    void fillPapers();
    void choosePrinter();
    void showSource();
    void paperChosen();
    void orientationChosen(int orientation);
    void showMargins();
    void paintSample(gfx::Canvas& canvas);
    void ok();
    void cancel();
    // Reads a margin box in hundredths; -1 when it holds no number.
    static int marginOf(const forms::TextBox& box);

    PageSetupData& data_;
    bool confirmed_ = false;
};

} // namespace pagrel
