// ExImContr2Frm ("Übernahmeoptionen"): before an import, what happens to
// records of the file that are new and to records that exist already, and
// which fields of existing records are brought up to date. It only
// collects the choices: OK and "&Abbrechen" hide it, the caller reads
// Cancel, Option1(0), Option2(0) and the ticked entries of List1, then
// unloads it. The close box counts as "&Abbrechen".
#pragma once

#include "controls/widgora/YQFrame.h"
#include "exim/ExImLauf.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <string>
#include <vector>

namespace exim {

class ExImContr2Frm : public forms::Form {
public:
    ExImContr2Frm();

    // The pair rows of the field assignment; element 0 (the key field's
    // pair) is never offered, blank elements neither.
    void setListArray(std::vector<std::string> rows) { listArray_ = std::move(rows); }
    const std::vector<std::string>& ListArray() const { return listArray_; }
    // True after "&Abbrechen" or the close box.
    bool Cancel() const { return cancel_; }

    forms::ControlArray<widgora::YQFrame> YQFrame1{this, "YQFrame1"};
    forms::ControlArray<forms::OptionButton> Option1{&YQFrame1.add(0, {60, 60, 6015, 975}).innerFrame(), "Option1"};
    forms::ControlArray<forms::OptionButton> Option2{&YQFrame1.add(1, {60, 1080, 6015, 3735}).innerFrame(),
                                                     "Option2"};
    forms::ListBox List1{&YQFrame1(1).innerFrame(), "List1", {180, 840, 4815, 2760}};
    forms::ControlArray<forms::CommandButton> Command2{&YQFrame1(1).innerFrame(), "Command2"};
    forms::ControlArray<forms::CommandButton> Command1{this, "Command1"};

protected:
    void Form_Load() override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    void knoepfe();
    std::vector<std::string> listArray_;
    bool cancel_ = false;
};

// The import options of the dialog's choices: flag 1 "new records are
// imported", flag 2 "existing records stay unchanged", and for each ticked
// entry whose text before "<==>", trimmed, equals field k of feldNamen
// (k from 1; entry 0, the key, never) flag 10 + k. k above 90 sets nothing.
ImportOptionen ImportOptionenAus(bool neueImportieren, bool vorhandeneBehalten,
                                 const std::vector<std::string>& angehakt,
                                 const std::vector<std::string>& feldNamen);
// The same read from the dialog's controls.
ImportOptionen ImportOptionenAus(const ExImContr2Frm& f, const std::vector<std::string>& feldNamen);

} // namespace exim
