/*
 * Draws the legend of each normal page in response to the print server's page events.
 * SetPPReferenz subscribes the object to a server; PP_NewPage then fills header variables, and
 * PP_EndPage looks up gLegKey and runs the routines listed for it. Key and values are process-wide
 * and are cleared by the destructor, so they must be set while the object that uses them lives and
 * after any earlier one is released. Both events share fehlerGemeldet_, which lets one error per
 * document through.
 */
#include "printing/PPLegendenCls.h"

#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraCls.h"

#include <exception>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace printing {

using namespace prevora;

namespace {

using Routine = PPLegendenCls::Routine;

// One row of the table: each key in keys runs all of routinen, in the order given. The keys are
// views, so they must refer to text that outlives the table, as string literals do.
struct Zeile {
    std::vector<std::string_view> keys;
    std::vector<Routine> routinen;
};

// The legend keys and the routines they call. Keys are compared whole and
// case-sensitively; no key stands in two rows.
const std::unordered_map<std::string_view, std::vector<Routine>>& Verteiler(const std::vector<Zeile>& zeilen)
{
    // Built on the first call only; the rows passed on later calls are not read again.
    static const auto tabelle = [&] {
        std::unordered_map<std::string_view, std::vector<Routine>> t;
        // Every key gets its own copy of the row's routines. emplace keeps the first entry, so a
        // key repeated in a later row would have no effect there.
        for (const auto& z : zeilen)
            for (auto k : z.keys)
                t.emplace(k, z.routinen);
        return t;
    }();
    return tabelle;
}

} // namespace

// Not a member of the anonymous namespace: the rows name private routines.
std::span<const Routine> PPLegendenCls::RoutinenZu(const std::string& key)
{
    // Order within a row matters: "Leg_Ambl01" runs Leg_AR_RE first and Leg_AmblFuss after it. A
    // new key needs an entry here, or its pages get no legend.
    static const std::vector<Zeile> zeilen = {
        {{"Leg_Ambl01", "Leg_Ambl01P"}, {&PPLegendenCls::Leg_AR_RE, &PPLegendenCls::Leg_AmblFuss}},
        {{"Leg_Ambl02", "Leg_Ambl02Z", "Leg_Ambl03", "Leg_Ambl03Q", "Leg_Ambl04", "Leg_AMBL_V1", "Leg_AMBL_V2",
          "Leg_SuBl01", "Leg_MgVgl", "Leg_MgAbw", "Leg_MgArVgl", "Leg_RE_01", "Leg_RE_AV", "Leg_RE_08", "Leg_RE_02",
          "Leg_RE_03", "Leg_RE_2%", "Leg_RE_04", "KO_Liste", "KO_Rech01", "KO_Rech02", "Leg_B2114_Exp",
          "Leg_B2114M0"},
         {&PPLegendenCls::Leg_AR_RE}},
        {{"Leg_PV", "Leg_PVZus", "Leg_PV_PROT", "Leg_PV_PROTZUS", "Leg_PV_AbwAnaly"}, {&PPLegendenCls::Leg_PV}},
        {{"Planung_Balkenplan", "Leg_PL"}, {&PPLegendenCls::Leg_PL}},
        {{"AB_SEL01", "AB_SEL02", "AB_SEL03", "AB_SEL04", "AB_SEL05", "AB_STAT"}, {&PPLegendenCls::Leg_AB_SEL}},
        {{"Leg_WK_KO", "Leg_WK_GR", "Leg_WK_GR_ZuSt", "Leg_ABC_BM_Kosten", "Leg_ABC_BM_Preis", "Leg_ABC_LV_Kosten",
          "Leg_ABC_LV_Preis", "Leg_ABC_LV_Stunden", "Leg_ARGE"},
         {&PPLegendenCls::Leg_ABC_WK}},
        {{"Leg_K7", "Leg_K7_Buch", "Leg_BmZuL", "Leg_BmZuM", "Leg_BmZuG", "Leg_BmZuA", "Leg_ChkK7", "Leg_K7Rck",
          "Leg_BM_K4_1999", "Leg_BM_K4", "Leg_BM_K4_WaLi", "Leg_BM_PA", "Leg_BM_LO", "Leg_BM_LO_WeitKos", "Leg_BM_MA",
          "Leg_BM_MA_WeitKos", "Leg_BM_GE", "Leg_BM_GE_WeitKos", "Leg_BM_K6", "Leg_BM_AK", "Leg_BM_K5",
          "Leg_BM_AK_WeitKos", "Leg_BM_K5_1999", "Leg_WGR", "Leg_UML", "Leg_PW"},
         {&PPLegendenCls::Leg_BM_K7}},
        {{"Leg_KOA_1", "Leg_KOA_2", "Leg_KOA_3", "Leg_KOA_4", "Leg_KOA_5", "Leg_KOA_6", "Leg_BAS_1", "Leg_BAS_2",
          "Leg_BAS_3", "Leg_BAS_4", "Leg_BAS_5", "Leg_BAS_6"},
         {&PPLegendenCls::Leg_BAS_KOA}},
        {{"Leg_LV_01", "Leg_LV_02", "Leg_LV_03", "Leg_LV_04", "Leg_LV_05", "Leg_LV_06", "Leg_LV_07", "Leg_LV_08",
          "Leg_LV_09", "Leg_LV_10", "Leg_LV_11", "Leg_LV_12", "Leg_LV_13", "Leg_LV_20", "Leg_LV_21", "Leg_LV_22",
          "Leg_LV_23", "Leg_LV_24", "Leg_WesPos"},
         {&PPLegendenCls::Leg_LV}},
        {{"Leg_BD01", "Leg_BD02", "Leg_BD03", "Leg_BD04", "Leg_BD05", "Leg_BD06", "Leg_BD07", "Leg_BD08"},
         {&PPLegendenCls::Leg_BD}},
        {{"Leg_HB1", "Leg_HB2", "Leg_HB3"}, {&PPLegendenCls::Leg_HB}},
        {{"Leg_AS_01", "Leg_AS_02"}, {&PPLegendenCls::Leg_AS}},
        {{"Leg_BT01", "Leg_BT02", "Leg_BT03", "Leg_BT04", "Leg_BT05a", "Leg_BT05b", "Leg_BT05c", "BTB"},
         {&PPLegendenCls::Leg_BT}},
        {{"Leg_WoPl", "Leg_StdNaKa", "Leg_StdNaKamBAS"}, {&PPLegendenCls::Leg_StdNaKa_WoPl}},
        {{"Leg_BMUmrech_Lohn", "Leg_BMUmrech_Mat", "Leg_BMUmrech_Geraet"}, {&PPLegendenCls::Leg_BMUmrech}},
        {{"Leg_ÖNErr"}, {&PPLegendenCls::Leg_OENErr}},
        {{"Leg_DX4PR_01", "Leg_DX4PR_02", "Leg_DX4PR_03", "Leg_DX4PR_04", "Leg_DX4PR_05", "Leg_DX4PR_06",
          "Leg_Dx4_Stat1", "Leg_DX4ReLi01", "Leg_DX4ReLi02", "Leg_DX4AnLi01", "Leg_DX4AnLi02", "Leg_OPListe"},
         {&PPLegendenCls::Leg_DX4}},
        {{"Leg_Sp_Ar_01", "Leg_Sp_Ar_02", "Leg_Si_Ge_01", "Leg_Si_Ge_01_1", "Leg_Si_Ge_02", "Leg_Si_Ge_03",
          "Leg_Si_Ge_04", "Leg_Si_Ge_04_1", "Leg_Si_Ge_05", "Leg_Si_Ge_06"},
         {&PPLegendenCls::Leg_SiGe_SpAr}},
    };
    const auto& t = Verteiler(zeilen);
    const auto it = t.find(key);
    // A key without a row gives an empty span, so PP_EndPage calls no routine; this is no error.
    if (it == t.end())
        return {};
    // The span points into the static table and so stays valid after the return.
    return it->second;
}

PPLegendenCls::~PPLegendenCls()
{
    // Happens even if no server was ever set.
    LegendeLeeren();
    // The server is shared and may outlive this object, so it must not keep a subscriber that is
    // gone.
    if (PP_)
        PP_->unsubscribe(this);
}

void PPLegendenCls::SetPPReferenz(std::shared_ptr<PrevoraCls> Referenz)
{
    // A null reference leaves the present server and its subscription in place.
    if (!Referenz)
        return;
    // Must come before PP_ is replaced, or the old server would go on sending its events here.
    // Setting the same server again ends with one subscription.
    if (PP_)
        PP_->unsubscribe(this);
    PP_ = std::move(Referenz);
    PP_->subscribe(this);
}

void PPLegendenCls::PP_NewPage(PREVORA_PAGETYPE& PageType)
{
    // Stands before the page type test, so the flag is reset whatever type the first page has.
    if (PP_->PageCount() <= 1)
        fehlerGemeldet_ = false; // a new document
    if (PageType != TYPE_NORMAL)
        return;
    try {
        if (gLegKey == "Leg_K7_Buch") {
            PP_->setKopfVar(3, "Seite: " + std::to_string(PP_->PageCount()));
            return;
        }
        if (gLegKey == "Leg_Ambl01" || gLegKey == "Leg_Ambl01P") {
            // Value 3 is the leading number and value 2 the running one: 2 and 5 print "2.5", and
            // value 2 becomes 6 for the next page.
            if (gLegWerte[3] > base::Variant(std::int16_t{0})) {
                PP_->setKopfVar(7, base::CStr(base::concat(base::concat(gLegWerte[3], "."), gLegWerte[2])));
                // Counted up only after the header variable is set, so a failure there leaves the
                // number unchanged.
                gLegWerte[2] = PlusEins(gLegWerte[2]);
            }
        }
    } catch (const std::exception&) {
        // Later errors in the same document are swallowed, so its remaining pages are not
        // interrupted again.
        if (fehlerGemeldet_)
            return;
        fehlerGemeldet_ = true;
        throw;
    }
}

void PPLegendenCls::PP_EndPage(PREVORA_PAGETYPE& PageType)
{
    if (PageType != TYPE_NORMAL)
        return;
    try {
        txt1245_ = lang::Sprache().ResP(1245);
        // Set before the routines run, because column ends are measured in the font then in force.
        PP_->Font(core::glPPFont, 8.0, false, false, true);
        PP_->SetCurrentY(10, DRUCK_BEREICH_LEGENDE);
        // An exception in one routine also skips those after it.
        for (Routine r : RoutinenZu(gLegKey))
            (this->*r)();
        PP_->Font({}, {}, {}, {}, false);
    } catch (const std::exception&) {
        // The block ends where it failed; the server completes the page
        // and reports the error, once per document.
        if (fehlerGemeldet_)
            return;
        // Set before the rethrow, so the next failing page already finds it and stays silent.
        fehlerGemeldet_ = true;
        throw;
    }
}

} // namespace printing
