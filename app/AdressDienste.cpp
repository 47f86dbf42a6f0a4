// The address search and a read-only address class for the windows that
// take an address over.
#include "app/AdressDienste.h"

#include "address/ADRBearbeitenFrm.h"
#include "address/ADRSuchen3Frm.h"
#include "address/ADRV3Cls.h"
#include "documents/TXVorlManagerFrm.h"
#include "documents/TextFrm.h"
#include "plan/GEAdressen.h"
#include "plan/SuchTab3Frm.h"
#include "platform/base/Strings.h"
#include "platform/forms/Form.h"
#include "ui/FormLayout.h"

namespace app {

namespace {

// The search dialog by match code from startMatch: true and the chosen
// record and match code when the user picked one.
bool suchen(const std::string& startMatch, std::int32_t& saNr, std::string& match)
{
    address::ADRSuchen3Frm& s = address::AdressSuche();
    s.setPF2F3Key(113);
    s.setPStartMatch(startMatch);
    s.Form_Open();
    const bool ok = s.pOk();
    saNr = s.pAdrSaNr();
    match = s.pAdrMatch();
    if (s.isLoaded())
        forms::Unload(s);
    return ok && saNr >= address::ADRV3Cls::FirstSatz();
}

// Reads an address through a read-only object of its own: by its match
// code when one is given (the record number the search dialog noted names
// another address once another workstation inserted since), else record
// saNr; false when the files cannot be opened or there is no such address.
template <class F>
bool lesen(std::int32_t saNr, const std::string& match, F&& nehmen)
{
    address::ADRV3Cls a;
    const bool offen = a.OpenADR(102);
    bool da = false;
    if (offen && !base::Trim(match).empty()) {
        da = a.LeseADRvonMatch(match) > 0;
    } else if (offen && saNr >= address::ADRV3Cls::FirstSatz() && saNr <= a.Ind()) {
        std::int32_t n = saNr;
        a.GetADR(n);
        da = true;
    }
    if (da)
        nehmen(a);
    a.CloseADR();
    return da;
}

class GEQuelle : public plan::GEAdressQuelle {
public:
    bool suchen(const std::string& startMatch, std::int32_t& adrSaNr) override
    {
        const bool ok = app::suchen(startMatch, adrSaNr, match_);
        nummer_ = ok ? adrSaNr : 0;
        return ok;
    }
    bool finden(const std::string& nr, std::int32_t& adrSaNr) override
    {
        address::ADRV3Cls a;
        adrSaNr = 0;
        if (a.OpenADR(102)) {
            std::string match = nr;
            adrSaNr = a.SucheADR(match, 0);
        }
        a.CloseADR();
        const bool ok = adrSaNr >= address::ADRV3Cls::FirstSatz();
        // Read again by the number typed, not by where it stood just now.
        nummer_ = ok ? adrSaNr : 0;
        match_ = ok ? nr : std::string();
        return ok;
    }
    // The number the search handed out is read by the match code chosen.
    bool lesen(std::int32_t adrSaNr, plan::GEAdresse& g) override
    {
        return app::lesen(adrSaNr, adrSaNr == nummer_ ? match_ : std::string(), [&](address::ADRV3Cls& a) {
            g = {a.Nr(), a.Nam1(), a.Nam2(), a.Str(), a.Kenn_PLZ(), a.Ort(), a.Tel1(), a.Fax()};
        });
    }

private:
    std::int32_t nummer_ = 0;
    std::string match_;
};

} // namespace

void AdressDiensteEinrichten()
{
    static GEQuelle quelle;
    plan::setGEAdressen(&quelle);
    documents::setNotizAdressSuche([](documents::NotizAdresse& n) {
        std::int32_t saNr = 0;
        std::string match;
        if (!suchen("", saNr, match))
            return false;
        return lesen(saNr, match, [&](address::ADRV3Cls& a) {
            n = {a.Anr(), a.Nam1(), a.Nam2(), a.Nam3(), a.Str(), a.PLZ(), a.Ort()};
        });
    });
    address::ADRBearbeitenFrm::setSuchTabellenÖffner([](const std::string& base) {
        plan::SuchTab3Frm f;
        for (std::int16_t i = 1; i <= 26; ++i)
            f.SuchTabVisible(i, false);
        f.SuchTabVisible(20, true);
        f.Form_Open(base);
        if (f.isLoaded())
            forms::Unload(f);
    });
    address::ADRBearbeitenFrm::setDruckvorlagenÖffner([](std::int32_t visibleDocTypes) {
        documents::TXVorlManagerFrm f;
        f.setVisibleDocTypes(visibleDocTypes);
        f.Show(forms::vbModal, ui::MainWindow());
        if (f.isLoaded())
            forms::Unload(f);
    });
}

} // namespace app
