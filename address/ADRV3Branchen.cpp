// The branch directory: header in record 2 of STAMM___.ADR (chain start and
// count), entries in chain B of STAMM___.ADF (no owner key, 373 data bytes:
// number 6, name 50, note 200, 117 NUL), and the number-to-name map BraVerz.
#include "address/ADRV3Cls.h"

#include "address/ADRV3Cls_p.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Schreibsitzung.h"
#include "core/DB_Speichersperre.h"
#include "core/FolgedatenBlock.h"
#include "core/SatzFeld.h"
#include "lang/MessageBoxLink.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"

#include <algorithm>
#include <memory>

namespace address {

void ADRV3Cls::GetBRA(Tabelle<3>& Branchen)
{
    const std::string zwei = core::DB_GetSatz(adrKan_, 2, ADRSatzLaenge);
    const core::SatzDaten d{zwei.data(), zwei.size()};
    const std::int32_t start = core::SF_GetI32(d, 0);
    // A count that cannot be (negative) is no count: the chain is read as
    // far as it goes, and no more than the engine lets a chain be.
    const std::int16_t n = std::max<std::int16_t>(core::SF_GetI16(d, 4), 0);
    std::vector<std::string> einträge(std::size_t(n) + 1);
    braBlockNr_.assign(std::size_t(n) + 2, 0);
    braBlockNr_[1] = start;
    std::int16_t anzahl = 0;
    bool wasOpen = true;
    core::DB_Folgedaten(1, adfDatei_, BranchenDatenLaenge, "B", "", adfKan_, adfInd_, einträge, braBlockNr_, anzahl,
                        wasOpen);
    Branchen.assign(std::size_t(n) + 1, {});
    for (std::int16_t i = 1; i <= n && i <= anzahl; ++i) {
        const std::string& e = einträge[std::size_t(i)];
        auto teil = [&](std::size_t von, std::size_t breite) {
            return von < e.size() ? base::fromAnsi(e.substr(von, breite)) : std::string();
        };
        Branchen[std::size_t(i)][1] = teil(0, 6);
        Branchen[std::size_t(i)][2] = teil(6, 50);
        Branchen[std::size_t(i)][3] = teil(56, 200);
    }
}

void ADRV3Cls::PutBRA(const Tabelle<3>& Branchen)
{
    const std::int16_t n = Branchen.empty() ? 0 : std::int16_t(Branchen.size() - 1);
    // A new chain, to which record 2 then points: a write cut short leaves
    // the directory on file as it was.
    braBlockNr_.resize(std::size_t(n) + 2, 0);
    neueKette(braBlockNr_);
    std::vector<std::string> einträge(std::size_t(n) + 1);
    for (std::int16_t i = 1; i <= n; ++i) {
        std::string e = std::string(256, ' ') + std::string(117, '\0');
        auto setze = [&](std::size_t von, std::size_t breite, const std::string& wert) {
            const std::string a = base::toAnsi(wert).substr(0, breite);
            e.replace(von, a.size(), a);
        };
        setze(0, 6, Branchen[std::size_t(i)][1]);
        setze(6, 50, Branchen[std::size_t(i)][2]);
        setze(56, 200, Branchen[std::size_t(i)][3]);
        einträge[std::size_t(i)] = std::move(e);
    }
    // The chain and record 2 reach the files in one step, through the
    // engine's rollback journal: a full disk or a death on the way leaves
    // the directory on file as it was.
    std::unique_ptr<core::DB_Schreibsitzung> sitzung;
    if (!core::DB_SchreibsitzungOffen(adfKan_))
        sitzung = std::make_unique<core::DB_Schreibsitzung>(adfKan_);
    bool wasOpen = true;
    std::int16_t anzahl = n;
    core::DB_Folgedaten(2, adfDatei_, BranchenDatenLaenge, "B", "", adfKan_, adfInd_, einträge, braBlockNr_, anzahl,
                        wasOpen);
    std::string kopf(BranchenKopfLaenge, '\0');
    core::SatzPuffer p{kopf.data(), kopf.size()};
    core::SF_PutI32(p, 0, n > 0 ? braBlockNr_[1] : 0);
    core::SF_PutI16(p, 4, n);
    // Bytes 768..895 of record 2 are not the directory's: they stay.
    core::DB_Speichersperre sperre(adrKan_);
    std::string zwei = core::DB_GetSatz(adrKan_, 2, ADRSatzLaenge);
    zwei.replace(0, BranchenKopfLaenge, kopf);
    if (sitzung)
        sitzung->Abschliessen({core::DB_Mitschrift{adrKan_, 2, zwei}});
    else
        core::DB_PutSatz(adrKan_, 2, ADRSatzLaenge, zwei);
    BRAVerzInit();
}

void ADRV3Cls::BRAVerzInit()
{
    braVerz_.clear();
    Tabelle<3> t;
    GetBRA(t);
    for (std::size_t i = 1; i < t.size(); ++i) {
        const std::string schlüssel = base::RTrim(t[i][1]);
        const std::string name = base::RTrim(t[i][2]);
        if (branche(schlüssel)) {
            lang::showMessageBox("Branche " + schlüssel + " " + name + " doppelt vorhanden!", lang::vbExclamation,
                                 "Achtung");
            continue;  // the first entry with a number wins
        }
        braVerz_.emplace_back(schlüssel, name);
    }
    braBlockNr_.clear();
}

std::string ADRV3Cls::GetBrBez(const std::string& BrNr) const
{
    if (base::Trim(BrNr).empty())
        return {};
    const std::string schlüssel = base::RTrim(BrNr);
    const auto* e = branche(schlüssel);
    return e ? e->second : std::string();
}

const std::pair<std::string, std::string>* ADRV3Cls::branche(const std::string& schlüssel) const
{
    auto it = std::find_if(braVerz_.begin(), braVerz_.end(), [&](const auto& e) { return e.first == schlüssel; });
    return it != braVerz_.end() ? &*it : nullptr;
}

void ADRV3Cls::GetBrNrBez(Tabelle<2>& Branchen) const
{
    if (braVerz_.empty())
        return;
    Branchen.assign(braVerz_.size() + 1, {});
    for (std::size_t i = 0; i < braVerz_.size(); ++i) {
        Branchen[i + 1][1] = braVerz_[i].first;
        Branchen[i + 1][2] = braVerz_[i].second;
    }
}

} // namespace address
