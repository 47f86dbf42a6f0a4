#include "printing/PPLegendenCls.h"

#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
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

// A legend value + 1 as the runtime adds: Empty gives 1, Null stays Null,
// Integer and Long widen instead of overflowing, text is read as a number.
base::Variant PlusEins(const base::Variant& v)
{
    if (v.isEmpty())
        return base::Variant(std::int16_t{1});
    if (v.isNull())
        return v;
    const int t = v.varType();
    if (t == base::vbInteger || t == base::vbBoolean || t == base::vbByte) {
        const std::int32_t s = base::CLng(v) + 1;
        if (s <= std::numeric_limits<std::int16_t>::max())
            return base::Variant(static_cast<std::int16_t>(s));
        return base::Variant(s);
    }
    if (t == base::vbLong) {
        const long long s = static_cast<long long>(base::CLng(v)) + 1;
        if (s <= std::numeric_limits<std::int32_t>::max())
            return base::Variant(static_cast<std::int32_t>(s));
        return base::Variant(static_cast<double>(s));
    }
    return base::Variant(base::CDbl(v) + 1.0);
}

using Routine = PPLegendenCls::Routine;

struct Zeile {
    std::vector<std::string_view> keys;
    std::vector<Routine> routinen;
};

// The legend keys and the routines they call. Keys are compared whole and
// case-sensitively; no key stands in two rows.
const std::unordered_map<std::string_view, std::vector<Routine>>& Verteiler(const std::vector<Zeile>& zeilen)
{
    static const auto tabelle = [&] {
        std::unordered_map<std::string_view, std::vector<Routine>> t;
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
    static const std::vector<Zeile> zeilen = {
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
    if (it == t.end())
        return {};
    return it->second;
}

PPLegendenCls::~PPLegendenCls()
{
    LegendeLeeren();
    if (PP_)
        PP_->unsubscribe(this);
}

void PPLegendenCls::SetPPReferenz(std::shared_ptr<PrevoraCls> Referenz)
{
    if (!Referenz)
        return;
    if (PP_)
        PP_->unsubscribe(this);
    PP_ = std::move(Referenz);
    PP_->subscribe(this);
}

void PPLegendenCls::PP_NewPage(PREVORA_PAGETYPE& PageType)
{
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
            if (gLegWerte[3] > base::Variant(std::int16_t{0})) {
                PP_->setKopfVar(7, base::CStr(base::concat(base::concat(gLegWerte[3], "."), gLegWerte[2])));
                gLegWerte[2] = PlusEins(gLegWerte[2]);
            }
        }
    } catch (const std::exception&) {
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
        gemerkt_ = lang::Sprache().ResP(1245);
        PP_->Font(core::glPPFont, 8.0, false, false, true);
        PP_->SetCurrentY(10, DRUCK_BEREICH_LEGENDE);
        for (Routine r : RoutinenZu(gLegKey))
            (this->*r)();
        PP_->Font({}, {}, {}, {}, false);
    } catch (const std::exception&) {
        // The block ends where it failed; the server completes the page
        // and reports the error, once per document.
        if (fehlerGemeldet_)
            return;
        fehlerGemeldet_ = true;
        throw;
    }
}

} // namespace printing
