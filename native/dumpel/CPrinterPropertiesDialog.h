// The properties of the printer chosen in the print dialog: paper, paper
// source, orientation, duplex and colour of its settings block, offered as
// far as the printer supports them. OK writes the choices into the block;
// Cancel leaves it as it was.
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"
#include "platform/print/Capabilities.h"

namespace dumpel {

class CPrinterPropertiesDialog : public forms::Form {
public:
    CPrinterPropertiesDialog(const print::PrinterCapabilities& printer, print::DeviceSettings& settings);

    forms::Label paperLabel{this, "PaperLabel", forms::dialogUnits(8, 10, 60, 8)};
    forms::ComboBox paperList{this, "PaperList", forms::dialogUnits(72, 8, 140, 12)};
    forms::Label sourceLabel{this, "SourceLabel", forms::dialogUnits(8, 28, 60, 8)};
    forms::ComboBox sourceList{this, "SourceList", forms::dialogUnits(72, 26, 140, 12)};
    forms::Frame orientationGroup{this, "OrientationGroup", forms::dialogUnits(8, 44, 204, 30)};
    forms::OptionButton portrait{this, "Portrait", forms::dialogUnits(16, 56, 80, 12)};
    forms::OptionButton landscape{this, "Landscape", forms::dialogUnits(110, 56, 80, 12)};
    forms::Label duplexLabel{this, "DuplexLabel", forms::dialogUnits(8, 84, 60, 8)};
    forms::ComboBox duplexList{this, "DuplexList", forms::dialogUnits(72, 82, 140, 12)};
    forms::Label colorLabel{this, "ColorLabel", forms::dialogUnits(8, 102, 60, 8)};
    forms::ComboBox colorList{this, "ColorList", forms::dialogUnits(72, 100, 140, 12)};
    forms::CommandButton okButton{this, "OK", forms::dialogUnits(110, 122, 48, 14)};
    forms::CommandButton cancelButton{this, "Cancel", forms::dialogUnits(164, 122, 48, 14)};

private:
    void ok();

    const print::PrinterCapabilities& printer_;
    print::DeviceSettings& settings_;
};

} // namespace dumpel
