// ADRZuOrdFrm: the modal assignment picker. It shows the tables of one
// section of ADRZuOd.INI as a tree (a table, its entries below it), marks
// the entry that each of the ten assignment values names, and on OK (or
// Esc) takes back, per table, the number of the entry chosen last.
//
// Choosing an entry (click, or Enter/Space on it) makes it the table's
// chosen entry; the table's row then shows it after the table's name.
#pragma once

#include "platform/comctl/TreeView.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <array>
#include <cstdint>
#include <string>

namespace address {

class ADRV3Cls;

class ADRZuOrdFrm : public forms::Form {
public:
    ADRZuOrdFrm();
    void setPcADR(ADRV3Cls* adr) { adr_ = adr; }
    void setPSektion(std::string sektion) { sektion_ = std::move(sektion); }
    // Value n (1..10); another number raises 9.
    static std::int16_t pZuo(std::int32_t n);
    static void setPZuo(std::int32_t n, std::int16_t wert);
    static void InitZuoArray() { zuo_.fill(0); }

    comctl::TreeView SmartUI{this, "SmartUI", {0, 0, 3855, 2415}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    // Makes entry the chosen one of its table.
    void wähle(comctl::Node& eintrag);
    void zeigeWahl(comctl::Node& tabelle);

    ADRV3Cls* adr_ = nullptr;
    std::string sektion_;
    // The ten values outlive the form: the opener reads them after the
    // picker has unloaded, until its next use.
    static std::array<std::int16_t, 10> zuo_;
    bool übernehmen_ = false;
};

} // namespace address
