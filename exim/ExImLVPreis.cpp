// Kind 200, the prices of existing positions of the bill of quantities of
// ProjName: a row names a position by its number and carries its note, its
// not-offered marker, unit-price shares, unit price and total price. The
// store step derives what the row does not carry, and hands the amounts to
// the position grid of the host LV window. Rows of unknown positions are
// skipped by the engine (no new positions).
//
// The .PVF is opened with the sources, as the price file of the LV. Which
// field of the position numbers its price record is not known to this
// program, so the note of a row is stored nowhere rather than in a record
// guessed at: each row whose note is dropped gets a line in the import
// protocol.
#include "exim/ExImLauf.h"

#include "exim/ExIm_p.h"

#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/DB_Speichersperre.h"
#include "lv/LVModul01.h"
#include "lv/LVSatz.h"
#include "platform/grid/Spread.h"
#include "ui/SSRoutines.h"

#include <algorithm>
#include <cmath>

namespace exim {

using detail::breite;

namespace {

grid::Spread*& lvFenster()
{
    static grid::Spread* ss = nullptr;
    return ss;
}

double preis(const base::Variant& value)
{
    std::string v = base::CStr(value);
    return detail::zahl(ZahlNormieren(v));
}

base::Variant zelle(double v)
{
    base::Variant x(v);
    return ui::SS_NumValue(x);
}

} // namespace

void ExImLauf::setLVFenster(grid::Spread* ss) { lvFenster() = ss; }

void ExImLauf::preisOeffnen()
{
    lvOeffnen();
    preis_ = std::make_unique<LVPreis>();
    std::string pvf = ProjName + ".PVF";
    core::DB_Open(pvf, 201, preis_->pvfKan, preis_->pvfInd, preis_->pvfWas);
    core::DB_KanalInfo(preis_->pvfKan, nullptr, &preis_->satzLaenge);
}

void ExImLauf::preisSchliessen()
{
    lvSchliessen();
    if (preis_)
        core::DB_Close(preis_->pvfKan, preis_->pvfWas);
}

void ExImLauf::preisZuruecksetzen()
{
    lv_->satz.setOZ(std::string(14, ' '));
    preis_->Anmerkung.clear();
    preis_->nichtAngeboten.clear();
    preis_->PreisWerte.fill(0);
}

void ExImLauf::importLVPreis(const std::string& feld, const base::Variant& value)
{
    LVPreis& p = *preis_;
    const std::string v = base::CStr(value);
    if (feld == "Positionsnummer")
        lv_->satz.setOZ(breite(v, 14));
    else if (feld == "Anmerkung")
        p.Anmerkung = v;
    else if (feld == "nicht Angeboten")
        p.nichtAngeboten = v;
    else if (feld == "EP-Anteil 1" || feld == "EP-Anteil 2" || feld == "EP-Anteil 3" || feld == "EP-Anteil 4")
        p.PreisWerte[std::size_t(feld.back() - '1')] = preis(value);
    else if (feld == "Einheitspreis")
        p.PreisWerte[4] = preis(value);
    else if (feld == "Positionsbetrag")
        p.PreisWerte[5] = preis(value);
}

std::int32_t ExImLauf::rasterSuchen(std::int32_t col, const std::function<bool(const std::string&, bool)>& passt)
{
    grid::Spread* ss = lvFenster();
    if (!ss)
        return 0;
    const std::int32_t last = ss->MaxRows();
    for (std::int32_t r = std::max(rasterZeile_, 1); r <= last; ++r)
        if (passt(base::Trim(ss->cellText(col, r)), true))
            return rasterZeile_ = r;
    for (std::int32_t r = 1; r <= std::min(rasterZeile_, last); ++r)
        if (passt(base::Trim(ss->cellText(col, r)), false))
            return rasterZeile_ = r;
    return 0;
}

void ExImLauf::preisSchreiben()
{
    LV& l = *lv_;
    LVPreis& p = *preis_;
    // Read and written where the position stands now, under the store lock.
    core::DB_Speichersperre sperre(l.plvKan);
    if (AktSatzNr <= 40 || !lvWiederfinden())
        return;
    l.satz = lv::LVSatzLesen(l.plvKan, AktSatzNr);
    if (!base::Trim(p.Anmerkung).empty())
        protokoll_.push_back("Zeile " + std::to_string(zeilenNr_) + ", Position " + base::Trim(l.satz.OZ()) +
                             ": Anmerkung nicht übernommen (der Preissatz der Position ist unbekannt)");
    auto& w = p.PreisWerte;
    const double anteile = w[0] + w[1] + w[2] + w[3];
    if (!p.nichtAngeboten.empty()) {
        p.nichtAngeboten = "X";
    } else {
        if (!(Optionen & 2))
            w[4] = anteile;
        if (l.satz.flag(lv::PosFlagNichtSummiert))
            w[5] = 0;
        else if (!(Optionen & 4))
            w[5] = w[4] * l.satz.Menge();
    }
    if (std::fabs(w[0] + w[1] + w[2] + w[3]) < 0.00001 && std::fabs(w[4]) > 0.00001)
        w[0] = w[4];
    const std::string oz = base::Trim(l.satz.OZ());
    const std::int32_t row = rasterSuchen(1, [&](const std::string& t, bool) { return t == oz; });
    if (row > 0 && base::Trim(l.satz.PosArt()).empty()) {
        lv::LVSatzSchreiben(l.plvKan, AktSatzNr, l.satz);
        grid::Spread& ss = *lvFenster();
        for (std::size_t i = 0; i < 6; ++i)
            ss.SetText(std::int32_t(6 + i), row, zelle(w[i]));
        if (!p.nichtAngeboten.empty())
            ss.SetText(12, row, base::Variant(p.nichtAngeboten));
    }
}

void ExImLauf::summenZeile(const std::string& spalte1, const std::string& betrag)
{
    const std::string c = base::UCase(base::Trim(spalte1));
    const std::string nr = base::Left(c, 5) == "SUMME" ? base::Mid(c, 7) : std::string();
    if (base::Trim(nr).empty() || Abbruch || !SatzSuchen(nr))
        return;
    preisZuruecksetzen();
    lv_->satz.setOZ(breite(nr, 14));
    const std::string kopf = "Summe " + base::Trim(nr);
    const std::int32_t row = rasterSuchen(2, [&](const std::string& t, bool ersterLauf) {
        if (t.compare(0, kopf.size(), kopf) != 0)
            return false;
        return !ersterLauf || (t.size() > kopf.size() && t[kopf.size()] == ' ');
    });
    if (row == 0)
        return;
    if (!base::Trim(betrag).empty())
        preis_->PreisWerte[5] = preis(base::Variant(betrag));
    lvFenster()->SetText(11, row, zelle(preis_->PreisWerte[5]));
    core::DB_Speichersperre sperre(lv_->plvKan);
    if (!lvWiederfinden())
        return;
    lv_->satz = lv::LVSatzLesen(lv_->plvKan, AktSatzNr);
    lv::LVSatzSchreiben(lv_->plvKan, AktSatzNr, lv_->satz);
}

} // namespace exim
