// ADRKontAbfraFrm: the contact query "Kontaktabfrage", a modeless MDI child
// with one instance. Page 1 holds the criteria, page 2 the result grid with
// one row per qualifying contact of every address in a match-code range.
// The window works through the address object of its opener (pcADR) and
// never opens or closes the address files; the scan moves that object's
// current record, and every row the user moves to is reported through
// OnNewSSRow so the opener re-reads the address it shows.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQFrame.h"
#include "platform/comctl/TabStrip.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <functional>
#include <string>

namespace address {

class ADRV3Cls;

// The criteria of a query. Dates are "dd.mm.yyyy" or empty; a range with
// both bounds empty takes every contact, also those without that date; as
// soon as one bound is given, contacts without the date drop out. Kontakter
// and Ansprechpartner are case-sensitive substrings; Status and Art (the kind
// of the next contact) must equal the list text exactly; "" means any.
struct KontaktFilter {
    std::string vonMatch, bisMatch;
    std::string datumVon, datumBis;
    std::string kontakter;
    std::string status;
    std::string nxtVon, nxtBis;
    std::string ansprechpartner;
    std::string art;
};

// Scans the address records from the record of vonMatch (or the next
// greater match code; record 3 at least) to that of bisMatch (the last
// record when it is blank), swapped when reversed, and writes one row of 18
// columns per qualifying contact into ss, whose row count ends exactly at
// the number of rows. Rows grow in steps of 10 beyond one per address.
// The file's record count is read afresh, and the walk takes each address
// once in match-code order while other workstations insert or delete
// (ADRV3Cls::Lauf). Returns the number of rows.
std::int32_t KontakteSelektieren(ADRV3Cls& adr, const KontaktFilter& f, grid::Spread& ss);

class ADRKontAbfraFrm : public forms::Form {
public:
    ADRKontAbfraFrm();
    // The opener's address object; set before the window is shown.
    void setPcADR(ADRV3Cls* adr) { adr_ = adr; }

    // Events to the opener.
    std::function<void(std::string& match)> OnNewSSRow;
    std::function<void()> OnFormActivate;
    std::function<void()> OnFormUnload;

    // Reads the criteria of page 1 and fills the result grid.
    void SelectContacts();
    // The menu commands: 0 Excel export, 2 column chooser, 4 print.
    void menMen_Click(std::int16_t Index);
    // Shows page i (1 criteria, 2 result) as a click on its tab does.
    void ZeigeSeite(std::int16_t i);
    // The file the Excel export writes.
    static std::string ExportDatei();

    comctl::TabStrip SSTab{this, "SSTab", {0, 0, 9000, 4600}};
    forms::ControlArray<forms::Label> L1{this, "L1"};
    forms::ControlArray<entrel::Entrel> Im1{this, "Im1"};
    forms::ControlArray<widgora::YQFrame> Frm5{this, "Frm5"};
    forms::ControlArray<forms::ComboBox> Cmb1{this, "Cmb1"};
    grid::Spread SS{this, "SS", {0, 360, 9000, 4240}};
    forms::Menu menMenue{this, "menMenue", "&Menü"};
    forms::ControlArray<forms::Menu> menMen{this, "menMen"};
    forms::Menu menFenster{this, "menFenster", "&Fenster"};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void GitterEinrichten();
    void FeldTaste(std::int16_t i, std::int16_t& KeyCode, std::int16_t Shift);
    void NeueZeile();
    // Shows or hides the criteria of page 1.
    void Kriterien(bool sichtbar);

    ADRV3Cls* adr_ = nullptr;
    bool geladen_ = false;
};

// The program's one contact query window.
ADRKontAbfraFrm& KontaktAbfrage();

} // namespace address
