// SuchTabImportFrm ("Suchtabellen von Projekt übernehmen"): takes entries
// of the kinds checked in its tree from another search-table file into the
// open project's own. The source is chosen with "..."; the project's own
// file (under any name) is refused. "&Ok" runs the import with the chosen
// options and closes the dialog; "&Abbrechen" closes it without import.
//
// The takeover protocol of an import that ran ("Übernahmeprotokoll für
// Suchtabellen": a bold heading per kind, a line per inserted or updated
// entry, in the order collected) is printed through the print server and
// shown in its preview before the dialog closes.
#pragma once

#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "plan/SuchTabImport.h"
#include "platform/comctl/TreeView.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <string>
#include <vector>

namespace plan {

class SuchTabImportFrm : public forms::Form {
public:
    SuchTabImportFrm();

    // The chosen source file ("" until one was taken).
    const std::string& Quelle() const { return quelle_; }
    // Takes path as the source as the "..." dialog does with a chosen file:
    // the project's own file is refused with a message.
    void QuelleWaehlen(const std::string& path);
    // The protocol lines of the last import.
    const std::vector<ProtokollZeile>& Protokoll() const { return protokoll_; }

    widgora::YQFrame YQFrame1{this, "YQFrame1", {120, 60, 6255, 660}};
    forms::CommandButton Command2{&YQFrame1.innerFrame(), "Command2", {5700, 240, 375, 285}};
    widgora::YQLabel YQLabel1{&YQFrame1.innerFrame(), "YQLabel1", {120, 270, 5460, 255}};
    comctl::TreeView TreeView{this, "TreeView", {120, 840, 6255, 3300}};
    widgora::YQLabel YQLabel2{this, "YQLabel2", {120, 4260, 3000, 255}};
    forms::ControlArray<forms::CheckBox> Check1{this, "Check1"};
    forms::ControlArray<forms::CommandButton> Command1{this, "Command1"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& keyCode, std::int16_t shift) override;

private:
    void dateiWaehlen();
    void knotenHaken(comctl::Node& node);
    void importieren();

    std::string quelle_;
    std::vector<ProtokollZeile> protokoll_;
};

} // namespace plan
