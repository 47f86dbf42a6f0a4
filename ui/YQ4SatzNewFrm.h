// YQ4SatzNewFrm: asks for the key (match code) of a new address record,
// checks that the address file does not hold it yet and inserts the new
// record at its sorted place. pMatchOk is true only when the record was
// inserted; pSaNr is then its record number. F1 in the key field opens
// the help topic of the form's HelpContextID (1007004 for addresses).
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>

namespace ui {

class YQ4SatzNewFrm : public forms::Form {
public:
    YQ4SatzNewFrm();
    void setPAktion(std::int16_t a) { aktion_ = a; }
    void setPMatch(const std::string& key) { match_ = key; }
    // The key field's text as typed.
    std::string pMatch() const { return E1.Text(); }
    bool pMatchOk() const { return ok_; }
    std::int32_t pSaNr() const { return saNr_; }
    // Check and insert (OK and Enter).
    void SatzAnlegen();

    widgora::YQLabel L1{this, "L1", {360, 315, 1800, 255}};
    entrel::Entrel E1{this, "E1", {2160, 315, 2175, 255}};
    forms::ControlArray<forms::CommandButton> CMD1{this, "CMD1"};

protected:
    void Form_Load() override;

private:
    std::int16_t aktion_ = 0;
    std::string match_;
    bool ok_ = false;
    std::int32_t saNr_ = 0;
};

} // namespace ui
