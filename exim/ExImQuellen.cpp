// The per-kind side of a run: opening, reading, finding, resetting,
// writing and closing the sources, the converters of each kind in both
// directions, the range limits and the column assignment.
//
// Kinds with sources here: 51 addresses (ADRV3Cls), 300 personnel (SECls),
// 400 billing quantities (kept in memory); 100 and 200 in ExImLV.cpp and
// ExImLVPreis.cpp. Kinds 1 to 3 have no resource files in this system:
// their opener gives records 2 to 0, so an export writes its header only,
// and an import converts each row into the working record, finds no key
// and stores nothing.
#include "exim/ExImLauf.h"

#include "exim/Ansprechpartner_p.h"
#include "exim/ExIm_p.h"
#include "exim/ExImRessourcen.h"

#include "address/ADRV3Cls.h"
#include "core/DB_Speichersperre.h"
#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/DB_Lesesitzung.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "lv/SECls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace exim {

using detail::breite;
using detail::schreiben;
using detail::zahl;
using detail::ablageVermerk;

namespace {

// The callback lives in a function-local static, so it is built at the first call and can be
// registered while other units are still initialising. It comes back by reference:
// setAdressAssistent writes the same object that QuelleOeffnen calls. It is empty until something
// is registered, so test it before calling.
std::function<void(address::ADRV3Cls&)>& assistent()
{
    static std::function<void(address::ADRV3Cls&)> a;
    return a;
}

// Same construction as assistent(). Calling an empty std::function throws, hence the test in
// SatzSchreiben.
std::function<void(std::int32_t)>& vorDemSpeichern()
{
    static std::function<void(std::int32_t)> h;
    return h;
}

// Built anew at each call from core::glTmpPf. Opening and closing the address source must arrive
// at the same path, so the folder may not change during a run.
std::string handoverDatei() { return core::glTmpPf + "Adressexport.tmp"; }

void entfernen(const std::string& path)
{
    // With the error_code form a file that is missing or cannot be deleted raises nothing; callers
    // can use this without knowing whether the file exists.
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

} // namespace

// ---------------------------------------------------------------- helpers

bool ZuordnungZerlegen(const std::string& zeile, std::string& feld, std::string& spalte)
{
    const std::size_t p = zeile.find("<==>");
    if (p == std::string::npos)
        return false;
    feld = base::Trim(zeile.substr(0, p));
    // The marker has four characters and one separator after it is skipped as well: in "Ort <==>
    // Stadt" p is 4 and the caption starts at 9. A line that ends with the marker would put p + 5
    // beyond the end, where substr throws, so the length is tested first and the column stays
    // empty.
    spalte = p + 5 < zeile.size() ? base::Trim(zeile.substr(p + 5)) : std::string();
    return true;
}

std::string SpaltenVergleichsform(const std::string& caption)
{
    // The second trim is needed because the cut can fall just behind a blank: a caption with a
    // blank as its 50th character would otherwise keep it and differ from the same caption trimmed
    // elsewhere.
    return base::Trim(base::Left(base::Trim(caption), 50));
}

std::vector<Zuordnung> SpaltenZuordnen(const std::vector<std::string>& kopf, std::int32_t erste,
                                       const std::vector<std::string>& FeldListe, std::vector<std::string>* ohne)
{
    struct Zeile {
        std::string feld, spalte;
        bool getroffen = false;
    };
    // The lines are split and brought to compared form once, before the header is walked. Lines
    // without the marker drop out here and so are not reported as unmatched either.
    std::vector<Zeile> zeilen;
    for (const auto& z : FeldListe) {
        Zeile e;
        if (ZuordnungZerlegen(z, e.feld, e.spalte)) {
            e.spalte = SpaltenVergleichsform(e.spalte);
            zeilen.push_back(std::move(e));
        }
    }
    std::vector<Zuordnung> paare;
    // The outer loop runs over the header, so the pairs come out in file order and not in the
    // order of the lines. With erste = 1 the third caption (c = 2) gets column 3, with erste = 0
    // it gets field 2.
    for (std::size_t c = 0; c < kopf.size() && paare.size() < FeldListe.size(); ++c) {
        const std::string h = SpaltenVergleichsform(kopf[c]);
        for (auto& e : zeilen)
            if (e.spalte == h) {
                // A line stays available after a hit, so two equal header captions both tie to its
                // field. The break gives a caption to the first fitting line only; a second line
                // naming the same column stays unmatched.
                e.getroffen = true;
                paare.push_back({e.feld, std::int32_t(c) + erste});
                break;
            }
    }
    // Captions are appended to what the caller's list already holds, and in compared form, so a
    // long one appears cut to 50 characters.
    if (ohne)
        for (const auto& e : zeilen)
            if (!e.getroffen)
                ohne->push_back(e.spalte);
    return paare;
}

std::string SpaltenFormat(const std::string& code)
{
    if (code.empty())
        return {};
    // The cast matters: toupper is undefined for a negative char, which a non-ASCII first byte can
    // be. Only the first character decides, in either case.
    switch (std::toupper(static_cast<unsigned char>(code[0]))) {
    case 'M':
    case 'A':
    case 'T': return "@";
    case '#':
    // Without a ";" find gives npos and substr returns the whole code. "#,##0.00;-#,##0.00"
    // becomes "#,##0.00", dropping the section for negative numbers.
    case '0': return code.substr(0, code.find(';'));
    case 'D': return "dd.mm.yyyy";
    default: return {};
    }
}

std::string& ZahlNormieren(std::string& value)
{
    // v only receives the parse result and is thrown away. A valid number keeps the text it came
    // with, so the value is not reformatted.
    double v = 0;
    if (base::Trim(value).empty() || !base::parseLocaleNumber(value, v))
        value = "0";
    return value;
}

base::Variant& ZahlOderNull(base::Variant& value)
{
    if (base::Trim(base::CStr(value)).empty() || !base::IsNumeric(value))
        value = base::Variant("0");
    return value;
}

void ExImLauf::setAdressAssistent(std::function<void(address::ADRV3Cls&)> a) { assistent() = std::move(a); }

void ExImLauf::setVorDemSpeichern(std::function<void(std::int32_t)> haken) { vorDemSpeichern() = std::move(haken); }

// ---------------------------------------------------------------- sources

void ExImLauf::lesesitzungen(std::initializer_list<std::string> dateien)
{
    // A snapshot can be taken only of a file that is already open: the channel table is searched
    // for its name, and k is the channel number. A file without an open channel is passed over
    // silently. DBKanalName brings the path to the form the table stores, so compare with that and
    // not with the raw path.
    for (const std::string& datei : dateien) {
        const std::string name = core::DBKanalName(datei);
        for (std::size_t k = 1; k < core::DBKanal.size(); ++k)
            if (core::DBKanal[k].Zugriffsart != 0 && core::DBKanal[k].DateiName == name) {
                sitzungen_.push_back(std::make_unique<core::DB_Lesesitzung>(std::int16_t(k)));
                // One snapshot per file is enough, even when several channels have it open.
                break;
            }
    }
}

void ExImLauf::QuelleOeffnen()
{
    // -1 in both stands for a source without records and remains when a kind is unknown or the
    // personnel file does not open. Each case below sets the real range.
    ErsterSatz = LetzterSatz = -1;
    // The limits belong to one catalogue and one set of VonNr and BisNr, so SatzInGrenzen has to
    // prepare them again for a newly opened source.
    grenzenBereit_ = false;
    switch (welcheListe) {
    case ExImDatenArt::Lohn:
    case ExImDatenArt::Material:
    case ExImDatenArt::Geraet:
        ErsterSatz = 2;
        LetzterSatz = 0;
        break;
    case ExImDatenArt::Adressen: {
        adr_ = std::make_unique<address::ADRV3Cls>();
        // An import writes: opened read-only, its updates would be left out
        // without a word while the run reports success. A store that cannot
        // be written is said before any row is read.
        if (was == 0) {
            if (!adr_->OpenADR(core::DBZugriffRandom) || adr_->FileReadOnly())
                throw base::RuntimeError(75, {}, core::glAdrPf + "STAMM___.ADR");
        } else {
            adr_->OpenADR(core::DBZugriffRandomLesen);
        }
        adr_->BRAVerzInit();
        ErsterSatz = address::ADRV3Cls::FirstSatz();
        LetzterSatz = adr_->Ind();
        // Only an export asks which addresses to take; an import is done once the store is open.
        if (was != 1)
            break;
        const std::string tmp = handoverDatei();
        // A list left from an earlier run would be read as the user's choice when the wizard
        // writes nothing, so it goes before the wizard is called.
        entfernen(tmp);
        if (assistent())
            assistent()(*adr_);
        std::ifstream in(tmp, std::ios::binary);
        // No file means that nothing was chosen or that no wizard is registered. The range set
        // above is taken back, so that the export does not run over the whole store.
        if (!in) {
            ErsterSatz = LetzterSatz = -1;
            break;
        }
        // Builds "|A1|B2|" with a bar on both sides of every code, so that SatzInGrenzen can
        // search for "|A1|" without hitting "A12". An empty file leaves "|" alone, in which no
        // such search succeeds.
        auswahl_ = "|";
        std::string zeile;
        while (std::getline(in, zeile)) {
            // The stream is binary, so the CR of a CR LF line end is still there and would become
            // part of the match code.
            if (!zeile.empty() && zeile.back() == '\r')
                zeile.pop_back();
            auswahl_ += base::fromAnsi(zeile) + "|";
        }
        // Windows does not delete a file that this process still holds open through the stream, so
        // it is closed first.
        in.close();
        entfernen(tmp);
        break;
    }
    case ExImDatenArt::Personal: {
        se_ = std::make_unique<lv::SECls>();
        std::int16_t mode = 100;
        if (se_->OpenPersonal(mode)) {
            se_->GetIndexPersonal();
            ErsterSatz = 2;
            LetzterSatz = se_->PersInd();
            std::string datei = se_->PersonalStammDatei();
            if (was == 1) {
                // Must come after OpenPersonal, because lesesitzungen finds only files that have
                // an open channel.
                lesesitzungen({datei});
                // The count of the snapshot the export reads: a person
                // another workstation added since the count above is in it.
                se_->GetIndexPersonal();
                LetzterSatz = se_->PersInd();
            } else {
                // DB_Open needs somewhere to put the last record number; this run does not use it.
                // What counts are ppsKanal_ and ppsWas_, which QuelleSchliessen hands back to
                // DB_Close.
                std::int32_t letzter = 0;
                core::DB_Open(datei, core::DBZugriffBinaer, ppsKanal_, letzter, ppsWas_);
            }
        }
        break;
    }
    case ExImDatenArt::LVPositionen:
        lvOeffnen();
        break;
    case ExImDatenArt::LVPreise:
        preisOeffnen();
        break;
    case ExImDatenArt::Abrechnung:
        abrAnzahl_ = 0;
        // Room for the first rows, all empty. SatzZuruecksetzen counts up before a row is filled,
        // so imported rows begin at element 1 and abrAnzahl_ is the index of the last one.
        abr_.assign(51, AbrechnungsZeile{});
        ErsterSatz = LetzterSatz = 0;
        break;
    default:
        break;
    }
}

void ExImLauf::QuelleSchliessen()
{
    // The snapshots were made for channel numbers, so they are released while those channels are
    // still open.
    sitzungen_.clear();
    switch (welcheListe) {
    case ExImDatenArt::Adressen:
        if (adr_)
            adr_->CloseADR();
        // Runs for an import too and removes a list that an opening broken off between wizard and
        // reading left behind.
        entfernen(handoverDatei());
        break;
    case ExImDatenArt::Personal:
        if (ppsKanal_ > 0)
            core::DB_Close(ppsKanal_, ppsWas_);
        // Back to 0, so that a second close does not close a channel number that may meanwhile
        // belong to another file.
        ppsKanal_ = 0;
        if (se_)
            se_->ClosePersonal();
        se_.reset();
        break;
    case ExImDatenArt::LVPositionen:
        lvSchliessen();
        break;
    case ExImDatenArt::LVPreise:
        preisSchliessen();
        break;
    default:
        break;
    }
}

void ExImLauf::SatzLesen(std::int32_t satzNr)
{
    switch (welcheListe) {
    case ExImDatenArt::Adressen:
        adr_->GetADR(satzNr);
        // Needed after every change of the current address: without it exportAdresse would go on
        // giving the contact persons and branches of the previous one.
        adresseGelesen();
        break;
    case ExImDatenArt::Personal:
        // An import reads the row's person where it stands now.
        if (was == 0 && !lvSchluessel_.empty())
            se_->LesePersonalvonNr(lvSchluessel_);
        else
            se_->GetPersonal(satzNr);
        Label1 = {se_->Name(), se_->Nr()};
        break;
    case ExImDatenArt::LVPositionen:
        // An import reads the row's position where it stands now.
        if (was == 0 && lv_) {
            // The lock is held from finding to reading. Otherwise an insert by another workstation
            // between the two could shift the positions, and a neighbour would be read. satzNr is
            // not used on this path; if the position is gone, nothing is read.
            core::DB_Speichersperre sperre(lv_->plvKan);
            if (lvWiederfinden())
                lvLesen(AktSatzNr);
        } else {
            lvLesen(satzNr);
        }
        break;
    case ExImDatenArt::Abrechnung:
        // Shows the row before the current one. From a count of 2 on that is element 1 or higher,
        // so the unused element 0 is not shown.
        if (abrAnzahl_ >= 2)
            Label1 = {abr_[std::size_t(abrAnzahl_ - 1)].PosNr, abr_[std::size_t(abrAnzahl_ - 1)].Menge};
        break;
    default:
        break;
    }
}

void ExImLauf::adresseGelesen()
{
    adrGeladen_ = false;
    Label1 = {adr_->Nr(), adr_->Nam1()};
}

bool ExImLauf::SatzSuchen(const std::string& key)
{
    // -1 is more than "not found": SatzSchreiben takes it as the sign to create a new record for
    // addresses and persons. It is set before the search so that the hit of the previous row
    // cannot survive and be overwritten.
    AktSatzNr = -1;
    switch (welcheListe) {
    case ExImDatenArt::Adressen: {
        // Found in the whole store as it is now and read at once, under the
        // store lock: the count taken when the run began, or a record number
        // kept until the row is stored, misses or misnames an address once
        // another workstation inserts.
        const std::int32_t n = adr_->LeseADRvonMatch(key);
        // 1 or anything lower counts as no hit and leaves AktSatzNr at -1.
        if (n > 1) {
            AktSatzNr = n;
            adresseGelesen();
        }
        break;
    }
    case ExImDatenArt::Personal: {
        std::int32_t n = 0;
        std::int16_t gefunden = 0;
        // Kept even when the search fails. SatzLesen looks the person up again by this key during
        // an import instead of relying on the record number.
        lvSchluessel_ = key;
        se_->DB_SeekPersonal(key, n, gefunden);
        // Compared with vbTrue (-1) because the flag is a 16-bit integer and not a bool.
        if (gefunden == base::vbTrue)
            AktSatzNr = n;
        break;
    }
    case ExImDatenArt::LVPositionen:
    case ExImDatenArt::LVPreise:
        // lvSuchen has its own result, so the test of AktSatzNr at the end does not apply to these
        // two kinds.
        return lvSuchen(key);
    default:
        break;
    }
    return AktSatzNr != -1;
}

void ExImLauf::SatzZuruecksetzen(bool gefunden)
{
    switch (welcheListe) {
    // A new address or person starts from an empty record, not from the
    // one read or written before.
    case ExImDatenArt::Adressen:
        // A found address is left as it is, because SatzSuchen has just read it and the fields
        // that the file does not carry must keep their stored values.
        if (!gefunden)
            adr_->InitialisiereADRType();
        break;
    case ExImDatenArt::Personal:
        if (!gefunden)
            se_->PersonalInit();
        break;
    case ExImDatenArt::Lohn:
    case ExImDatenArt::Material:
    case ExImDatenArt::Geraet: {
        // The record is wiped to zero bytes and then filled in place through a span over the
        // string's buffer. The string must not change its length while the span is in use.
        ressource_.assign(core::LohnSatzLaenge, '\0');
        std::span<char> s(ressource_.data(), ressource_.size());
        if (welcheListe == ExImDatenArt::Lohn)
            core::InitLohnSatz(s);
        else if (welcheListe == ExImDatenArt::Material)
            core::InitMaterialSatz(s);
        else
            core::InitGeraetSatz(s);
        break;
    }
    case ExImDatenArt::LVPositionen:
        lvZuruecksetzen();
        break;
    case ExImDatenArt::LVPreise:
        preisZuruecksetzen();
        break;
    case ExImDatenArt::Abrechnung:
        // Opens the next row, which importAbrechnung then fills, so this must run before the row's
        // first value. The list grows in blocks: with 51 elements, row 50 still fits, and row 51
        // makes 50 < 51 true and enlarges it to 102.
        ++abrAnzahl_;
        if (std::int32_t(abr_.size()) - 1 < abrAnzahl_)
            abr_.resize(std::size_t(abrAnzahl_ + 51));
        break;
    default:
        break;
    }
}

void ExImLauf::SatzSchreiben()
{
    // Runs between the lookup of the row and its storing, the moment in which a foreign insert or
    // delete matters.
    if (vorDemSpeichern())
        vorDemSpeichern()(zeilenNr_);
    switch (welcheListe) {
    case ExImDatenArt::Lohn:
    case ExImDatenArt::Material:
    case ExImDatenArt::Geraet:
        // Shown; there is no resource file to store the record in.
        ressource_.resize(core::LohnSatzLaenge, '\0');
        Label1 = {core::SF_GetText({ressource_.data(), ressource_.size()}, 1, 14),
                  core::SF_GetText({ressource_.data(), ressource_.size()}, 17, 40)};
        break;
    case ExImDatenArt::Adressen: {
        Label1 = {adr_->Nr(), adr_->Nam1()};
        // Remembered now, because NewADR overwrites AktSatzNr and the branch decision below still
        // needs to know that the address is new.
        const bool neu = AktSatzNr == -1;
        // A row that cannot be stored (another workstation made its address
        // or removed it since the row was looked up) is named in the
        // protocol, and the run does not report that it is done.
        std::string grund;
        if (neu) {
            std::string m = adr_->Nr();
            AktSatzNr = adr_->NewADR(m, grund);
            // 0 means that the address was not created, with the reason in grund. Leaving here
            // keeps branches and contact persons from being written for a record that does not
            // exist.
            if (AktSatzNr == 0) {
                nichtGespeichert(grund);
                return;
            }
        }
        // An update whose row carries no branch field keeps the stored
        // branches; a new address and a row with branches store the list.
        if (branchenGesetzt_ || neu)
            adr_->PutAdrBra(branchen_);
        adr_->PutAnspPers();
        grund = adr_->SchreibeADR();
        // SchreibeADR reports through its text: empty means stored, anything else is the reason
        // that goes to the protocol.
        if (!grund.empty())
            nichtGespeichert(grund);
        break;
    }
    case ExImDatenArt::Personal:
        // The same sign as for addresses: -1 from SatzSuchen adds a person under the number the
        // row set, any other value updates the person that was read.
        if (AktSatzNr == -1) {
            std::string nr = se_->Nr();
            se_->NeuenPersonalSatzSchreiben(nr);
        } else {
            se_->PutPersonal();
        }
        break;
    case ExImDatenArt::LVPositionen:
        lvSchreiben();
        break;
    case ExImDatenArt::LVPreise:
        preisSchreiben();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- converters

base::Variant ExImLauf::FeldKonvertieren(std::int16_t richtung, const std::string& feld, ImportOptionen& opts,
                                         base::Variant& value)
{
    // An export uses neither opts nor value. A caption that the catalogue does not know gives a
    // negative index, for which exportWert returns Empty.
    if (richtung == 1)
        return exportWert(katalog.indexOf(feld));
    switch (welcheListe) {
    case ExImDatenArt::Lohn: ImportLohn(ressource_, katalog, feld, opts, value, bm_); break;
    case ExImDatenArt::Material: ImportMaterial(ressource_, katalog, feld, opts, value, bm_); break;
    case ExImDatenArt::Geraet: ImportGeraet(ressource_, katalog, feld, opts, value, bm_); break;
    case ExImDatenArt::Adressen: importAdresse(feld, opts, value); break;
    case ExImDatenArt::Personal: importPersonal(feld, opts, value); break;
    case ExImDatenArt::LVPositionen: importLVPos(feld, opts, value); break;
    case ExImDatenArt::LVPreise: importLVPreis(feld, value); break;
    case ExImDatenArt::Abrechnung: importAbrechnung(feld, value); break;
    default: break;
    }
    // An import has no result; its effect is in the working record until SatzSchreiben stores it.
    return {};
}

base::Variant ExImLauf::exportWert(int k)
{
    if (k < 0)
        return {};
    // The resource converters pick their field by caption, the others by index. The case numbers
    // in those functions therefore follow the catalogue order and must change together with it.
    const std::string& feld = katalog.FeldNamen[std::size_t(k)];
    switch (welcheListe) {
    case ExImDatenArt::Lohn: return ExpWertLohn(ressource_, katalog, feld, bm_);
    case ExImDatenArt::Material: return ExpWertMaterial(ressource_, katalog, feld, bm_);
    case ExImDatenArt::Geraet: return ExpWertGeraet(ressource_, katalog, feld, bm_);
    case ExImDatenArt::Adressen: return exportAdresse(k);
    case ExImDatenArt::Personal: return exportPersonal(k);
    case ExImDatenArt::LVPositionen: return exportLV(k);
    default: return {};
    }
}

base::Variant ExImLauf::exportPersonal(int k) const
{
    // Same numbering as in importPersonal; a field moved in one has to move in the other, or a
    // round trip swaps columns.
    switch (k) {
    case 0: return se_->Nr();
    case 1: return se_->Betr();
    case 2: return se_->Name();
    case 3: return se_->Qual();
    case 4: return se_->KVLo();
    case 5: return se_->KVMLo();
    case 6: return se_->KsNr();
    case 7: return se_->AdrMatch();
    default: return {};
    }
}

base::Variant ExImLauf::exportAdresse(int k)
{
    if (!adrGeladen_) {
        // Contact persons and branches of the current address, once per
        // record read.
        std::int16_t anz = 0;
        adr_->DimAnspPers();
        adr_->GetAnspPers(anz);
        for (int i = 1; i <= 3; ++i)
            ansprech_[std::size_t(i)] =
                detail::AnsprechpartnerText({adr_->apAnr(i), adr_->apNam1(i), adr_->apNam2(i)});
        ansprechMehr_ = false;
        // Looks for anything the three name columns cannot carry and stops at the first find. For
        // persons 1 to 3 only a telephone or e-mail counts, since their names are exported; from
        // the fourth on a name alone is enough. Two persons with names only give false, a second
        // one with a telephone gives true.
        for (int i = 1; i <= anz && !ansprechMehr_; ++i) {
            const bool name = !base::Trim(adr_->apAnr(i) + adr_->apNam1(i) + adr_->apNam2(i)).empty();
            const bool kontakt = !base::Trim(adr_->apTel1(i) + adr_->apTel2(i) + adr_->apEmail(i)).empty();
            ansprechMehr_ = i > 3 ? name || kontakt : kontakt;
        }
        address::Tabelle<2> bra(61);
        std::int16_t n = 0;
        adr_->GetAdrBra(bra, n);
        // Eleven elements, so that branches 1 to 10 can be addressed by their own number; element
        // 0 stays empty.
        adrBranchen_.assign(11, "");
        for (int i = 1; i <= 10; ++i)
            adrBranchen_[std::size_t(i)] = base::Trim(bra[std::size_t(i)][1]);
        // Set last: if loading breaks off with an error, the flag stays false and the next field
        // tries again instead of giving out half-loaded data.
        adrGeladen_ = true;
    }
    auto t = [](const std::string& s) { return base::Variant(base::Trim(s)); };
    switch (k) {
    case 0: return t(adr_->Nr());
    case 1: return t(adr_->KdNr());
    case 2: return t(adr_->UIDNr());
    case 3: return t(adr_->Anr());
    case 4: return t(adr_->Nam1());
    case 5: return t(adr_->Nam2());
    case 6: return t(adr_->Nam3());
    case 7: return t(adr_->Str());
    case 8: return t(adr_->pf());
    case 9: return t(adr_->PLZ());
    case 10: return t(adr_->Ort());
    case 11: return t(adr_->LndKen());
    case 12: return t(adr_->GetLänderCodeName(1, adr_->LndKen()));
    // Derived from the country code and not a stored field, which is why importAdresse ignores
    // column 12.
    case 13: return t(adr_->Tel1());
    case 14: return t(adr_->Tel2());
    case 15: return t(adr_->Fax());
    case 16: return t(adr_->Email());
    case 17:
    case 18:
    case 19:
        // Up to three columns of the same address come through here, but its number should be
        // listed once. Looking at the last entry is enough as long as the fields of one address
        // are asked for together. An export without contact-person columns lists nothing.
        if (ansprechMehr_ && (ansprechNichtAlle_.empty() || ansprechNichtAlle_.back() != base::Trim(adr_->Nr())))
            ansprechNichtAlle_.push_back(base::Trim(adr_->Nr()));
        return ansprech_[std::size_t(k - 16)];
    // The note is passed on untrimmed, unlike the other text fields.
    case 30: return adr_->AnmTxt();
    default:
        if (k >= 20 && k <= 29)
            return adrBranchen_[std::size_t(k - 19)];
        return {};
    }
}

void ExImLauf::importAdresse(const std::string& feld, ImportOptionen& o, const base::Variant& value)
{
    const int k = katalog.indexOf(feld);
    if (k < 0 || k == 12)
        return;
    // The note keeps the lines of a cell; every other field is one line.
    const std::string v = k == 30 ? base::CStr(value) : detail::einzeilig(base::CStr(value));
    // The match code is set before the options are asked, so no update option can keep it back. It
    // is stored in capitals.
    if (k == 0) {
        adr_->setNr(base::UCase(v));
        return;
    }
    if (!schreiben(o, k))
        return;
    switch (k) {
    case 1: adr_->setKdNr(v); break;
    case 2: adr_->setUIDNr(v); break;
    case 3: adr_->setAnr(v); break;
    case 4: adr_->setNam1(v); break;
    case 5: adr_->setNam2(v); break;
    case 6: adr_->setNam3(v); break;
    case 7: adr_->setStr(v); break;
    case 8: adr_->setPf(v); break;
    case 9: adr_->setPLZ(v); break;
    case 10: adr_->setOrt(v); break;
    case 11: adr_->setLndKen(v); break;
    case 13: adr_->setTel1(v); break;
    case 14: adr_->setTel2(v); break;
    case 15: adr_->setFax(v); break;
    case 16: adr_->setEmail(v); break;
    case 17:
    case 18:
    case 19: {
        // The cell joins salutation, first name and surname: split back, so
        // that a round trip through the export leaves the person as it was.
        const std::int32_t i = k - 16;
        // The parts held so far are given to the split as a guide, so they must be read before the
        // setters below overwrite them.
        const detail::AnsprechpartnerName n =
            detail::AnsprechpartnerTeilen(v, {adr_->apAnr(i), adr_->apNam1(i), adr_->apNam2(i)});
        adr_->setApAnr(i, n.anrede);
        adr_->setApNam1(i, n.vorname);
        adr_->setApNam2(i, n.nachname);
        // Each part goes to a field of its own: what one of them did not
        // take as it came is named in the protocol.
        const std::pair<const std::string&, std::string> teile[] = {{n.anrede, base::RTrim(adr_->apAnr(i))},
                                                                    {n.vorname, base::RTrim(adr_->apNam1(i))},
                                                                    {n.nachname, base::RTrim(adr_->apNam2(i))}};
        for (const auto& [teil, gespeichert] : teile)
            if (std::string vermerk = ablageVermerk(zeilenNr_, feld, teil, gespeichert); !vermerk.empty())
                protokoll_.push_back(std::move(vermerk));
        // Returns rather than breaks: the check after the switch compares one value with one
        // field, while here three parts were already checked separately.
        return;
    }
    case 30:
        adr_->DimAnmTxtPtr();
        adr_->setAnmTxt(v);
        break;
    default:
        if (k >= 20 && k <= 29) {
            // Branches are only collected here. SatzSchreiben hands the list to PutAdrBra, and the
            // flag tells it that this row carried a branch. Column 20 goes to element 1, column 29
            // to element 10.
            branchen_[std::size_t(k - 19)] = v;
            branchenGesetzt_ = true;
        }
        break;
    }
    // What a text field did not take as it came is named in the protocol.
    std::string gespeichert;
    // Each value is read back after setting and compared with what the file gave, so whatever the
    // setter cut or replaced shows up without this code knowing the field widths.
    switch (k) {
    case 1: gespeichert = adr_->KdNr(); break;
    case 2: gespeichert = adr_->UIDNr(); break;
    case 3: gespeichert = adr_->Anr(); break;
    case 4: gespeichert = adr_->Nam1(); break;
    case 5: gespeichert = adr_->Nam2(); break;
    case 6: gespeichert = adr_->Nam3(); break;
    case 7: gespeichert = adr_->Str(); break;
    case 8: gespeichert = adr_->pf(); break;
    case 9: gespeichert = adr_->PLZ(); break;
    case 10: gespeichert = adr_->Ort(); break;
    case 11: gespeichert = adr_->LndKen(); break;
    case 13: gespeichert = adr_->Tel1(); break;
    case 14: gespeichert = adr_->Tel2(); break;
    case 15: gespeichert = adr_->Fax(); break;
    case 16: gespeichert = adr_->Email(); break;
    // Branches and the note end here without a comparison.
    default: return;
    }
    if (std::string n = ablageVermerk(zeilenNr_, feld, v, gespeichert); !n.empty())
        protokoll_.push_back(std::move(n));
    // A country code the country list does not hold is stored as it came
    // and named, so that it can be corrected.
    if (k == 11) {
        const std::string code = base::Trim(gespeichert);
        // An empty code is no error and gets no entry. An empty name is taken as the sign that the
        // list lacks the code.
        if (!code.empty() && adr_->GetLänderCodeName(1, code).empty())
            protokoll_.push_back("Zeile " + std::to_string(zeilenNr_) + ", " + feld + ": der Ländercode ´" + code +
                                 "´ ist in der Länderliste nicht vorhanden; er wurde so gespeichert.");
    }
}

void ExImLauf::importPersonal(const std::string& feld, ImportOptionen& o, const base::Variant& value)
{
    const int k = katalog.indexOf(feld);
    if (k < 0)
        return;
    const std::string v = detail::einzeilig(base::CStr(value));  // every field is one line
    // As with addresses, the key is taken whatever the options say.
    if (k == 0) {
        se_->setNr(v);
        return;
    }
    if (!schreiben(o, k))
        return;
    switch (k) {
    case 1: se_->setBetr(v); break;
    case 2: se_->setName(v); break;
    case 3: se_->setQual(v); break;
    // The two wages take no number rule: a value that is no number stops
    // the import at its row.
    case 4: se_->setKVLo(zahl(v)); break;
    case 5: se_->setKVMLo(zahl(v)); break;
    case 6: se_->setKsNr(v); break;
    case 7: se_->setAdrMatch(v); break;
    default: break;
    }
    std::string gespeichert;
    // Only the text fields are read back. The wages (4 and 5) were converted to numbers, so
    // comparing them with the file's text would report mere differences of notation.
    switch (k) {
    case 1: gespeichert = se_->Betr(); break;
    case 2: gespeichert = se_->Name(); break;
    case 3: gespeichert = se_->Qual(); break;
    case 6: gespeichert = se_->KsNr(); break;
    case 7: gespeichert = se_->AdrMatch(); break;
    default: return;
    }
    if (std::string n = ablageVermerk(zeilenNr_, feld, v, gespeichert); !n.empty())
        protokoll_.push_back(std::move(n));
}

void ExImLauf::importAbrechnung(const std::string& feld, const base::Variant& value)
{
    // The row that SatzZuruecksetzen opened last. The reference holds only until the list grows
    // with a later row. A caption other than the catalogue's first two changes nothing.
    AbrechnungsZeile& z = abr_[std::size_t(abrAnzahl_)];
    if (!katalog.FeldNamen.empty() && feld == katalog.FeldNamen[0])
        z.PosNr = breite(base::CStr(value), 14);
    else if (katalog.size() > 1 && feld == katalog.FeldNamen[1])
        z.Menge = breite(base::CStr(value), 52);
}

// ---------------------------------------------------------------- range limits

namespace {

// Occurrences of muster in text, "?" standing for any one character; an
// occurrence is counted and the search goes on after it.
std::size_t vorkommen(const std::u32string& text, const std::u32string& muster)
{
    // An empty pattern has to leave here: it would match everywhere, and the step by its length
    // would be 0, so the loop would not end.
    if (muster.empty() || muster.size() > text.size())
        return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i + muster.size() <= text.size();) {
        std::size_t j = 0;
        while (j < muster.size() && (muster[j] == U'?' || muster[j] == text[i + j]))
            ++j;
        if (j == muster.size()) {
            ++n;
            // Continues behind the hit, so occurrences do not overlap: "AA" is found twice in
            // "AAAA", at 0 and 2, and not three times.
            i += muster.size();
        } else {
            ++i;
        }
    }
    return n;
}

} // namespace

void Bereichsgrenzen::vorbereiten(const FeldKatalog& kat, const std::vector<std::string>& VonNr,
                                  const std::vector<std::string>& BisNr, const std::string& branchenCaption)
{
    grenzen_.clear();
    const std::string gruppe = base::Left(branchenCaption, 6);
    int gruppenIndex = -1;  // the group's entry in grenzen_
    for (std::size_t k = 0; k < kat.size(); ++k) {
        Grenze g;
        g.felder = {kat.indexOf(kat.FeldNamen[k])};
        // Limit lists shorter than the catalogue are allowed; the missing entries count as no
        // limit.
        std::string lo = k < VonNr.size() ? VonNr[k] : std::string();
        std::string hi = k < BisNr.size() ? BisNr[k] : std::string();
        const std::string& code = kat.FormList[k];
        if (!code.empty() && code[0] == 'M') {
            // With a branch caption "Branche 1" the prefix is "Branch", and every fixed-width
            // field beginning with it joins the group. An empty caption switches the grouping off;
            // otherwise the empty prefix could decide the comparison.
            const bool inGruppe = !gruppe.empty() && base::Left(kat.FeldNamen[k], 6) == gruppe;
            if (inGruppe && gruppenIndex >= 0) {
                // Later fields of the group add only their index; limits entered for them are not
                // looked at.
                grenzen_[std::size_t(gruppenIndex)].felder.push_back(g.felder[0]);
                continue;
            }
            // "M14" gives an upper limit of 14 characters 255. This has to come before the swap
            // below: an empty upper limit would sort under the lower one and the two would change
            // places.
            if (hi.empty())
                hi = base::String(long(base::Val(code.substr(1))), base::Chr(255));
            // Limits entered the wrong way round are accepted: "K900" to "K100" works as "K100" to
            // "K900".
            if (lo > hi)
                std::swap(lo, hi);
            g.art = inGruppe ? Grenze::Gruppe : Grenze::Text;
            // The group keeps its blanks, because with a "?" pattern every character counts,
            // including leading and trailing ones.
            g.lo = inGruppe ? lo : base::Trim(lo);
            g.hi = hi;
            // Noted before the push, when the size is the index the entry will get. An index stays
            // valid when the vector grows, a pointer would not.
            if (inGruppe)
                gruppenIndex = int(grenzen_.size());
            grenzen_.push_back(std::move(g));
            continue;
        } else if (code == "a") {
            // Free text without a limit takes every value.
            if (base::Trim(lo).empty())
                continue;
            g.art = Grenze::Worte;
            // "Hoch.bau  Nord" gives HOCH, BAU and NORD; the empty piece between two blanks is
            // dropped.
            for (const std::string& w : base::Split(base::Replace(lo, ".", " "), " "))
                if (!w.empty())
                    g.worte.push_back(base::UCase(w));
        } else if (code.find_first_of("0#") != std::string::npos) {
            // Reached only after the "M" test, and that order matters: a width code such as "M10"
            // contains a "0" and would otherwise be taken for a number.
            g.art = Grenze::Zahl;
            g.unten = base::Trim(lo).empty() ? 0 : detail::zahl(lo);
            g.oben = base::Trim(hi).empty() ? 999'999'999'999.0 : detail::zahl(hi);
            // Done after the defaults are filled in, so 500 to 100 becomes 100 to 500.
            if (g.oben < g.unten)
                std::swap(g.unten, g.oben);
        } else {
            continue;  // dates, long texts and the rest take no limit
        }
        grenzen_.push_back(std::move(g));
    }
}

bool Bereichsgrenzen::erfuellt(const std::function<std::string(int)>& wert) const
{
    // All limits must hold, and the first that fails ends the check. Values are fetched one at a
    // time through wert, so fields without a limit are not converted. Without any limit every
    // record passes.
    for (const Grenze& g : grenzen_) {
        switch (g.art) {
        case Grenze::Text: {
            const std::string v = wert(g.felder[0]);
            if (v < g.lo || v > g.hi)
                return false;
            break;
        }
        case Grenze::Worte: {
            const std::string gross = base::UCase(wert(g.felder[0]));
            // Every word must occur, in any order and also inside a longer word: "BAU" is found in
            // "HOCHBAU".
            for (const std::string& w : g.worte)
                if (gross.find(w) == std::string::npos)
                    return false;
            break;
        }
        case Grenze::Zahl: {
            const std::string v = wert(g.felder[0]);
            // The sign is dropped before comparing: -250 lies within 100 to 300.
            const double x = std::fabs(base::Trim(v).empty() ? 0 : detail::zahl(v));
            if (x < g.unten || x > g.oben)
                return false;
            break;
        }
        case Grenze::Gruppe: {
            const std::string lo = base::Trim(g.lo);
            const bool muster = g.lo.find('?') != std::string::npos;
            bool passt = false;
            int leer = 0;
            for (int k : g.felder) {
                const std::string v = wert(k);
                if (muster) {
                    // Compared by code point, so that "?" stands for one whole character even
                    // where it takes several bytes, as an umlaut does in UTF-8.
                    std::u32string t = base::toCodePoints(v), m = base::toCodePoints(g.lo);
                    if (t.size() < m.size())
                        t.resize(m.size(), U' ');
                    else
                        m = base::toCodePoints(base::UCase(g.lo)), m.resize(t.size(), U' ');
                    passt = passt || vorkommen(t, m) == 1;
                } else if (!v.empty()) {
                    passt = passt || (v >= lo && v <= g.hi);
                }
                // An empty field is no hit by itself. Only the tenth empty one compares "" with
                // the range, which succeeds when the lower limit is blank. The number 10 presumes
                // a group of ten fields and has to follow the catalogue.
                if (v.empty() && ++leer == 10 && !muster)
                    passt = passt || (v >= lo && v <= g.hi);
            }
            if (!passt)
                return false;
            break;
        }
        }
    }
    return true;
}

bool ExImLauf::SatzInGrenzen()
{
    // For addresses the choice made in the wizard replaces the range limits; VonNr and BisNr are
    // not looked at. The bars around the number make it match whole codes only.
    if (welcheListe == ExImDatenArt::Adressen)
        return base::InStr(auswahl_, "|" + base::Trim(adr_->Nr()) + "|") > 0;
    // Prepared at the first record and then reused, since splitting the limits for each record
    // would be wasted work. Changes to VonNr or BisNr take effect only after QuelleOeffnen has
    // cleared the flag.
    if (!grenzenBereit_) {
        grenzen_.vorbereiten(katalog, VonNr, BisNr, lang::Sprache().ResS(5885));
        grenzenBereit_ = true;
    }
    // The limits test the text form of the value that the export converter gives, not the raw
    // record.
    return grenzen_.erfuellt([this](int k) { return base::CStr(exportWert(k)); });
}

} // namespace exim
