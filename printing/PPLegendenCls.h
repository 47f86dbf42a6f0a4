// The legend object of one print run: connected to a print server, it
// answers the server's page events and draws, directly below the header of
// every normal page, the column captions of the list that gLegKey names.
#pragma once

#include "printserver/PrevoraEvents.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace prevora {
class PrevoraCls;
}

namespace printing {

class PPLegendenCls : public prevora::PrevoraEvents {
public:
    PPLegendenCls() = default;
    // Leaves the server and clears gLegKey and all legend values.
    ~PPLegendenCls() override;
    PPLegendenCls(const PPLegendenCls&) = delete;
    PPLegendenCls& operator=(const PPLegendenCls&) = delete;

    // The measurement-sheet footer: its additional block when not 0, and
    // the number of the first sheet.
    std::int16_t AmblStandFuß = 0;
    std::int16_t AmblNrSeite1 = 0;

    // Connects to the server and receives its events from then on; an
    // empty reference keeps an earlier connection.
    void SetPPReferenz(std::shared_ptr<prevora::PrevoraCls> Referenz);

    void NewPage(prevora::PREVORA_PAGETYPE& PageType) override { PP_NewPage(PageType); }
    void EndPage(prevora::PREVORA_PAGETYPE& PageType) override { PP_EndPage(PageType); }

    // The legend of the billing lists and their relatives, for the key in
    // gLegKey; called by PP_EndPage.
    void Leg_AR_RE();

    void PP_NewPage(prevora::PREVORA_PAGETYPE& PageType);
    void PP_EndPage(prevora::PREVORA_PAGETYPE& PageType);

    // The connected server (empty until SetPPReferenz).
    const std::shared_ptr<prevora::PrevoraCls>& PP() const { return PP_; }
    // Printer text 1245, fetched anew on every normal page.
    const std::string& Txt1245() const { return txt1245_; }

    using Routine = void (PPLegendenCls::*)();
    // The routines of a legend key in calling order; empty when no row of
    // the dispatch table holds the key.
    static std::span<const Routine> RoutinenZu(const std::string& key);

private:
    // The legend routines: each draws the block of the keys it serves at the
    // current position and nothing for another key; errors pass on.
    void Leg_SiGe_SpAr();
    void Leg_DX4();
    void Leg_OENErr();
    void Leg_BMUmrech();
    void Leg_PV();
    void Leg_PL();
    void Leg_AB_SEL();
    void Leg_ABC_WK();
    void Leg_BM_K7();
    void Leg_BAS_KOA();
    void Leg_BD();
    void Leg_LV();
    // The additional columns below a bill-of-quantities legend (modes 1, 2).
    void Leg_LV_Zusatz(std::int16_t& modus);
    void Leg_HB();
    void Leg_AS();
    void Leg_AmblFuss();
    void Leg_BT();
    void Leg_StdNaKa_WoPl();

    std::shared_ptr<prevora::PrevoraCls> PP_;
    std::string txt1245_;
    // A failing legend is reported once per document.
    bool fehlerGemeldet_ = false;
};

} // namespace printing
