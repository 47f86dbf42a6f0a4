// The chains of an address in STAMM___.ADF: note (T), branch assignments
// (b), contact persons (A) with their notes (a), further addresses (W), the
// contact log (K) with its notes (k) and the Outlook ids (s).
//
// Each kind keeps the block list of its last read (or reset); a write needs
// one, but never goes over the blocks it names: every chain is written into
// new blocks, into the write session of the save, which PutADR commits with
// the record through the engine's rollback journal, so that a save cut
// short at any point, or refused by a full disk, leaves the address on file
// whole, old record with old chains, and a reader that read the record
// before finds its chains unchanged. Entries are held as their 363-byte
// block images (ANSI), so bytes the class does not know (reserves) travel
// unchanged.
#include "address/ADRV3Cls.h"

#include "address/ADRV3Cls_p.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/SatzFeld.h"
#include "core/ValueHelpers.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"

#include <algorithm>
#include <utility>


namespace address {

namespace {

constexpr std::size_t D = std::size_t(ADFDatenLaenge);
constexpr std::size_t TextKapazität = 1000;  // blocks of a text chain

core::SatzPuffer puffer(std::string& s) { return {s.data(), s.size()}; }
core::SatzDaten daten(const std::string& s) { return {s.data(), s.size()}; }

// Empty entries: texts blank, numbers and reserves NUL.
std::string personVorlage()
{
    return std::string(110, ' ') + std::string(4, '\0') + std::string(177, ' ') + std::string(72, '\0');
}
std::string kontaktVorlage()
{
    std::string s = std::string(10, '\0') + std::string(110, ' ') + std::string(10, '\0') + std::string(30, ' ');
    s.resize(D, '\0');
    return s;
}

void nurBis(std::int32_t i, std::int32_t hoch, const char* was)
{
    if (i < 1 || i > hoch)
        base::raiseError(9, std::string(was) + "(" + std::to_string(i) + ")");
}

std::vector<std::int32_t>& vorhanden(std::optional<std::vector<std::int32_t>>& liste, const char* was)
{
    // A write of a kind needs the blocks of a read (or a reset) before it.
    if (!liste)
        base::raiseError(9, was);
    return *liste;
}

std::string textFeld(const std::string& block, const ADRFeld& f) { return core::SF_GetText(daten(block), f.offset, f.breite); }

// Whether a text field of an entry is empty once trimmed, looked at in its
// bytes: only a blank byte reads as a blank.
bool feldLeer(const std::string& block, const ADRFeld& f)
{
    return std::string_view(block).substr(f.offset, f.breite).find_first_not_of(' ') == std::string_view::npos;
}

// Time numbers above 0 are times; 0 is "no time", the empty text.
std::string zeitText(std::int32_t n) { return n > 0 ? addon::Num2Time(n) : std::string(); }
std::int32_t zeitNummer(std::string_view text)
{
    const std::int32_t n = addon::Time2Num(text);
    return n > 0 ? n : 0;
}

} // namespace

void leseEinträgeVon(const std::string& datei, std::int16_t& kanal, std::int32_t& letzterBlock,
                     const std::string& art, const std::string& owner, std::int32_t start, std::int32_t kapazität,
                     std::vector<std::int32_t>& blöcke, std::vector<std::string>& einträge, std::int16_t& anzahl)
{
    blöcke.assign(std::size_t(kapazität) + 2, 0);
    blöcke[1] = start;
    // The chain reader empties every entry; the size gives it the bound.
    einträge.resize(std::size_t(kapazität) + 1);
    bool wasOpen = true;
    anzahl = 0;
    core::DB_Folgedaten(1, datei, ADFDatenLaenge, art, owner, kanal, letzterBlock, einträge, blöcke, anzahl, wasOpen);
    // A chain that announces more blocks than its kind may hold is read only
    // as far as the kind's capacity: what lies beyond has no entry to go to.
    if (anzahl > kapazität)
        anzahl = std::int16_t(kapazität);
    blöcke.resize(std::size_t(kapazität) + 2, 0);
    blöcke[std::size_t(anzahl) + 1] = 0;
    einträge.resize(std::size_t(kapazität) + 1);
}

void neueKette(std::vector<std::int32_t>& blöcke) { std::fill(blöcke.begin(), blöcke.end(), 0); }

void schreibeEinträgeÜber(const std::string& datei, std::int16_t& kanal, std::int32_t& letzterBlock,
                          const std::string& art, const std::string& owner, std::vector<std::int32_t>& blöcke,
                          std::vector<std::string>& einträge, std::int16_t anzahl)
{
    if (blöcke.size() < std::size_t(anzahl) + 2)
        blöcke.resize(std::size_t(anzahl) + 2, 0);
    bool wasOpen = true;
    core::DB_Folgedaten(2, datei, ADFDatenLaenge, art, owner, kanal, letzterBlock, einträge, blöcke, anzahl, wasOpen);
    if (anzahl == 0)
        blöcke[1] = 0;
}

void schreibeEinträgeVon(const std::string& datei, std::int16_t& kanal, std::int32_t& letzterBlock,
                         const std::string& art, const std::string& owner, std::vector<std::int32_t>& blöcke,
                         std::vector<std::string>& einträge, std::int16_t anzahl)
{
    neueKette(blöcke);
    schreibeEinträgeÜber(datei, kanal, letzterBlock, art, owner, blöcke, einträge, anzahl);
}

void ADRV3Cls::leseEinträge(const std::string& art, std::int32_t start, std::int32_t kapazität,
                            std::vector<std::int32_t>& blöcke, std::vector<std::string>& einträge,
                            std::int16_t& anzahl)
{
    leseEinträgeVon(adfDatei_, adfKan_, adfInd_, art, eigentümer(), start, kapazität, blöcke, einträge, anzahl);
}

void ADRV3Cls::eigeneBlöcke(std::vector<std::int32_t>& blöcke)
{
    // New blocks for every chain: a reader of another process that has read
    // the record before the save still finds the chains it points to as
    // they were. The chains of a save wait in its write session and reach
    // the file with the record (PutADR).
    neueKette(blöcke);
    speichernBeginnen();
}

void ADRV3Cls::schreibeEinträge(const std::string& art, std::vector<std::int32_t>& blöcke,
                                std::vector<std::string>& einträge, std::int16_t anzahl)
{
    if (blöcke.size() < std::size_t(anzahl) + 2)
        blöcke.resize(std::size_t(anzahl) + 2, 0);
    eigeneBlöcke(blöcke);
    schreibeEinträgeÜber(adfDatei_, adfKan_, adfInd_, art, eigentümer(), blöcke, einträge, anzahl);
}

std::string ADRV3Cls::leseText(const std::string& art, std::int32_t start, std::vector<std::int32_t>& blöcke)
{
    blöcke.assign(TextKapazität + 2, 0);
    blöcke[1] = start;
    std::string ansi;
    core::DB_FolgeText(1, ADFDatenLaenge, art, eigentümer(), adfKan_, adfInd_, blöcke, ansi, 32);
    return base::fromAnsi(ansi);
}

std::int32_t ADRV3Cls::schreibeText(const std::string& art, std::vector<std::int32_t>& blöcke,
                                    const std::string& text, std::int32_t bisher)
{
    std::string ansi = base::toAnsi(text);
    eigeneBlöcke(blöcke);
    core::DB_FolgeText(2, ADFDatenLaenge, art, eigentümer(), adfKan_, adfInd_, blöcke, ansi, 32);
    if (blöcke.size() > 1 && blöcke[1] == -1) {
        // Refused as too long (the engine has said so): the stored text
        // stays the chain.
        blöcke[1] = bisher;
        return bisher;
    }
    return blöcke.size() > 1 ? blöcke[1] : 0;
}

// ---- note -------------------------------------------------------------------

std::int32_t ADRV3Cls::zAnm() const { return ketteStart(offKetteNotiz); }

void ADRV3Cls::DimAnmTxtPtr() { anmBlockNr_.emplace(TextKapazität + 2, 0); }

std::string ADRV3Cls::AnmTxt()
{
    anmBlockNr_.emplace();
    return leseText("T", zAnm(), *anmBlockNr_);
}

void ADRV3Cls::setAnmTxt(const std::string& text)
{
    auto& blöcke = vorhanden(anmBlockNr_, "AnmTxt");
    setKetteStart(offKetteNotiz, schreibeText("T", blöcke, text, zAnm()));
}

// ---- branch assignments -------------------------------------------------

void ADRV3Cls::GetAdrBra(Tabelle<2>& AdrBra, std::int16_t& AnzahlBranchen)
{
    braAdrBlockNr_.emplace();
    std::vector<std::string> einträge;
    std::int16_t anzahl = 0;
    leseEinträge("b", ketteStart(offKetteBranchen), 1, *braAdrBlockNr_, einträge, anzahl);
    const std::string block = anzahl >= 1 ? einträge[1] : std::string();
    AnzahlBranchen = 0;
    for (std::size_t i = 1; i < AdrBra.size(); ++i) {
        const std::size_t von = 6 * (i - 1);
        // Slot i, as stored; the 61st "slot" is the block's last three bytes.
        const std::string nummer = von < block.size() ? base::fromAnsi(block.substr(von, 6)) : std::string();
        AdrBra[i][1] = nummer;
        const std::string schlüssel = base::RTrim(nummer);
        if (schlüssel.empty())
            continue;
        ++AnzahlBranchen;
        const auto* e = branche(schlüssel);
        AdrBra[i][2] = e ? e->second : std::string();
    }
}

void ADRV3Cls::DimAdrBraPtr() { braAdrBlockNr_.emplace(3, 0); }

void ADRV3Cls::KettenNeuSchreiben()
{
    DimAnmTxtPtr();
    DimAdrBraPtr();
    apBlockNr_.emplace(102, 0);
    apAnmBlockNr_.emplace(TextKapazität + 2, 0);
    wAdrBlockNr_.emplace(52, 0);
    koBlockNr_.emplace(102, 0);
    koAnmBlockNr_.emplace(TextKapazität + 2, 0);
    outlBlockNr_.emplace(TextKapazität + 2, 0);
}

void ADRV3Cls::PutAdrBra(const std::vector<std::string>& AdrBra)
{
    auto& blöcke = vorhanden(braAdrBlockNr_, "PutAdrBra");
    // The block has 60 slots: a number beyond them has no room, and writing
    // it would cut it into the block's tail.
    for (std::size_t i = 61; i < AdrBra.size(); ++i)
        if (!base::Trim(AdrBra[i]).empty())
            base::raiseError(9, "PutAdrBra(" + std::to_string(i) + ")");
    std::string block(D, ' ');
    for (std::size_t i = 1; i < AdrBra.size() && i <= 60; ++i) {
        std::string nummer = base::toAnsi(AdrBra[i]).substr(0, 6);
        block.replace(6 * (i - 1), nummer.size(), nummer);
    }
    std::vector<std::string> einträge{std::string(), block};
    schreibeEinträge("b", blöcke, einträge, 1);
    setKetteStart(offKetteBranchen, blöcke[1]);
}

// ---- contact persons ------------------------------------------------------

const std::string& ADRV3Cls::person(std::int32_t i) const
{
    if (!personen_)
        base::raiseError(9, "Ansprechperson");
    nurBis(i, 100, "Ansprechperson");
    return (*personen_)[std::size_t(i)];
}

std::string& ADRV3Cls::person(std::int32_t i)
{
    const std::string& p = std::as_const(*this).person(i);
    personenBenutzt_ = std::max(personenBenutzt_, i);
    return const_cast<std::string&>(p);
}

void ADRV3Cls::personenLeeren()
{
    // Entries past the highest one read or handed out for writing are
    // still empty; only those below it are emptied again.
    static const std::string vorlage = personVorlage();
    if (!personen_ || personen_->size() != 101)
        personen_.emplace(101, vorlage);
    else
        for (std::int32_t k = 0; k <= personenBenutzt_; ++k)
            (*personen_)[std::size_t(k)].assign(vorlage);
    personenBenutzt_ = 0;
}

void ADRV3Cls::GetAnspPers(std::int16_t& AnzAnsP)
{
    personenLeeren();
    apBlockNr_.emplace();
    std::vector<std::string> einträge;
    leseEinträge("A", ketteStart(offKettePersonen), 100, *apBlockNr_, einträge, AnzAnsP);
    for (std::int16_t k = 1; k <= AnzAnsP; ++k) {
        std::string& b = (*personen_)[std::size_t(k)];
        b.assign(einträge[std::size_t(k)]);
        b.resize(D, '\0');
    }
    personenBenutzt_ = AnzAnsP;
}

void ADRV3Cls::DimAnspPers()
{
    personenLeeren();
    apBlockNr_.emplace(102, 0);
}

void ADRV3Cls::PutAnspPers()
{
    if (!personen_)
        base::raiseError(9, "PutAnspPers");
    auto& blöcke = vorhanden(apBlockNr_, "PutAnspPers");
    std::int16_t anzahl = 0;
    // Past the highest entry read or handed out for writing all are empty.
    for (std::int32_t k = std::min<std::int32_t>(personenBenutzt_, 100); k >= 1; --k) {
        const std::string& p = std::as_const(*this).person(k);
        if (!feldLeer(p, person::apAnr) || !feldLeer(p, person::apNam1) || !feldLeer(p, person::apNam2)) {
            anzahl = std::int16_t(k);
            break;
        }
    }
    std::vector<std::string> einträge(std::size_t(anzahl) + 1);
    static constexpr const ADRFeld* texte[] = {&person::apAnr, &person::apNam1, &person::apNam2, &person::apFkt,
                                               &person::apAbt, &person::apTel1, &person::apTel2, &person::apEmail,
                                               &person::apFax, &person::apSex, &person::apHob, &person::apKenn};
    static const std::string vorlage = personVorlage();
    for (std::int16_t k = 1; k <= anzahl; ++k) {
        const std::string& alt = (*personen_)[std::size_t(k)];
        std::string b = vorlage;
        for (const ADRFeld* f : texte)
            core::SF_PutText(puffer(b), f->offset, f->breite, base::Trim(textFeld(alt, *f)));
        // Birth date, the ten assignment values and the note's chain start.
        b.replace(person::offGDat, 4, alt, person::offGDat, 4);
        b.replace(person::offZuo, 24, alt, person::offZuo, 24);
        einträge[std::size_t(k)] = std::move(b);
    }
    schreibeEinträge("A", blöcke, einträge, anzahl);
    setKetteStart(offKettePersonen, anzahl > 0 ? blöcke[1] : 0);
}

std::string ADRV3Cls::AnspPersLogik(std::string_view Sex)
{
    return Sex == "m" ? "geehrter Herr" : Sex == "w" ? "geehrte Frau" : "";
}

std::string ADRV3Cls::AnspPersLogik_2(std::string_view Sex)
{
    return Sex == "m" ? "Herrn" : Sex == "w" ? "Frau" : "";
}

#define AP_TEXT(Get, Set)                                                                                             \
    std::string ADRV3Cls::Get(std::int32_t i) const { return base::RTrim(textFeld(person(i), person::Get)); }        \
    void ADRV3Cls::Set(std::int32_t i, std::string_view v)                                                           \
    {                                                                                                                 \
        core::SF_PutText(puffer(person(i)), person::Get.offset, person::Get.breite, v);                              \
    }
AP_TEXT(apAnr, setApAnr)
AP_TEXT(apNam1, setApNam1)
AP_TEXT(apNam2, setApNam2)
AP_TEXT(apFkt, setApFkt)
AP_TEXT(apAbt, setApAbt)
AP_TEXT(apTel1, setApTel1)
AP_TEXT(apTel2, setApTel2)
AP_TEXT(apEmail, setApEmail)
AP_TEXT(apFax, setApFax)
AP_TEXT(apSex, setApSex)
AP_TEXT(apHob, setApHob)
AP_TEXT(apKenn, setApKenn)
#undef AP_TEXT

std::string ADRV3Cls::apGDat(std::int32_t i) const
{
    return core::G_Num2Datum(core::SF_GetI32(daten(person(i)), person::offGDat));
}

void ADRV3Cls::setApGDat(std::int32_t i, std::string_view datum)
{
    core::SF_PutI32(puffer(person(i)), person::offGDat, core::G_Datum2Num(base::Variant(std::string(datum))));
}

std::int16_t ADRV3Cls::apZuo(std::int32_t i, std::int16_t z) const
{
    const std::string& b = person(i);
    if (z < 1)
        return 0;
    nurBis(z, 10, "apZuo");
    return core::SF_GetI16(daten(b), person::offZuo + 2 * std::size_t(z - 1));
}

void ADRV3Cls::setApZuo(std::int32_t i, std::int16_t z, std::int16_t v)
{
    std::string& b = person(i);
    nurBis(z, 10, "apZuo");
    core::SF_PutI16(puffer(b), person::offZuo + 2 * std::size_t(z - 1), v);
}

std::int32_t ADRV3Cls::apzAnm(std::int32_t i) const { return core::SF_GetI32(daten(person(i)), person::offzAnm); }
void ADRV3Cls::setApzAnm(std::int32_t i, std::int32_t v) { core::SF_PutI32(puffer(person(i)), person::offzAnm, v); }

void ADRV3Cls::apAnmTxt(std::int16_t Aktion, std::int32_t& apzAnm, std::string& Text)
{
    if (Aktion == 1) {
        apAnmBlockNr_.emplace();
        Text = leseText("a", apzAnm, *apAnmBlockNr_);
    } else if (Aktion == 2) {
        apzAnm = schreibeText("a", vorhanden(apAnmBlockNr_, "apAnmTxt"), Text, apzAnm);
    }
}

// ---- further addresses ------------------------------------------------------

void ADRV3Cls::GetwAdr(Tabelle<2>& wAdr)
{
    wAdrBlockNr_.emplace();
    std::vector<std::string> einträge;
    std::int16_t anzahl = 0;
    leseEinträge("W", ketteStart(offKetteWeitere), 50, *wAdrBlockNr_, einträge, anzahl);
    if (std::size_t(anzahl) + 1 > wAdr.size())
        base::raiseError(9, "GetwAdr");
    for (std::int16_t k = 1; k <= anzahl; ++k) {
        std::string b = einträge[std::size_t(k)];
        b.resize(D, '\0');
        wAdr[std::size_t(k)][1] = base::fromAnsi(b.substr(0, 10));
        wAdr[std::size_t(k)][2] = base::fromAnsi(b.substr(10, 40));
    }
}

void ADRV3Cls::PutwAdr(const Tabelle<2>& wAdr)
{
    auto& blöcke = vorhanden(wAdrBlockNr_, "PutwAdr");
    if (wAdr.size() < 51)
        base::raiseError(9, "PutwAdr");
    std::int16_t anzahl = 0;
    for (std::int16_t k = 50; k >= 1; --k) {
        if (!base::Trim(wAdr[std::size_t(k)][1]).empty()) {
            anzahl = k;
            break;
        }
    }
    std::vector<std::string> einträge(std::size_t(anzahl) + 1);
    for (std::int16_t k = 1; k <= anzahl; ++k) {
        std::string b = std::string(50, ' ') + std::string(D - 50, '\0');
        const std::string match = base::toAnsi(wAdr[std::size_t(k)][1]).substr(0, 10);
        const std::string notiz = base::toAnsi(wAdr[std::size_t(k)][2]).substr(0, 40);
        b.replace(0, match.size(), match);
        b.replace(10, notiz.size(), notiz);
        einträge[std::size_t(k)] = std::move(b);
    }
    schreibeEinträge("W", blöcke, einträge, anzahl);
    setKetteStart(offKetteWeitere, anzahl > 0 ? blöcke[1] : 0);
}

void ADRV3Cls::wAdrBez(const std::string& AdrMatch, std::vector<std::string>& wAdr)
{
    if (base::Trim(AdrMatch).empty())
        return;
    if (wAdr.size() < 4)
        base::raiseError(9, "wAdrBez");
    std::string key = AdrMatch;
    std::int32_t position = 0;
    bool found = false;
    core::DB_Seek(key, ind_, core::SatzartADR, adrKan_, position, found, false);
    if (!found)
        return;
    const std::string s = core::DB_GetSatz(adrKan_, position, ADRSatzLaenge);
    auto t = [&](const ADRFeld& f) { return core::SF_GetText(daten(s), f.offset, f.breite); };
    wAdr[1] = base::RTrim(t(feld::Nam1)) + " " + base::RTrim(t(feld::Nam2)) + " " + base::RTrim(t(feld::Nam3));
    wAdr[2] = t(feld::PLZ);
    wAdr[3] = t(feld::Ort);
}

// ---- contact log ----------------------------------------------------------

const std::string& ADRV3Cls::kontakt(std::int32_t i) const
{
    if (!kontakte_)
        base::raiseError(9, "Kontakt");
    nurBis(i, 100, "Kontakt");
    return (*kontakte_)[std::size_t(i)];
}

std::string& ADRV3Cls::kontakt(std::int32_t i)
{
    const std::string& k = std::as_const(*this).kontakt(i);
    kontakteBenutzt_ = std::max(kontakteBenutzt_, i);
    return const_cast<std::string&>(k);
}

void ADRV3Cls::kontakteLeeren()
{
    // The table is kept between addresses and only overwritten: a query
    // reads the contacts of every address in turn.
    static const std::string vorlage = kontaktVorlage();
    // Entries past the highest one read or handed out for writing are
    // still empty; only those below it are emptied again.
    if (!kontakte_ || kontakte_->size() != 101)
        kontakte_.emplace(101, vorlage);
    else
        for (std::int32_t k = 0; k <= kontakteBenutzt_; ++k)
            (*kontakte_)[std::size_t(k)].assign(vorlage);
    kontakteBenutzt_ = 0;
}

void ADRV3Cls::GetKont(std::int16_t& AnzKont)
{
    kontakteLeeren();
    if (koBlockNr_)
        koBlockNr_->clear();
    else
        koBlockNr_.emplace();
    // The entries read land in strings kept from the last read and are
    // copied into the table's own, so no block image is allocated anew.
    thread_local std::vector<std::string> einträge;
    leseEinträge("K", ketteStart(offKetteKontakte), 100, *koBlockNr_, einträge, AnzKont);
    for (std::int16_t k = 1; k <= AnzKont; ++k) {
        std::string& b = (*kontakte_)[std::size_t(k)];
        b.assign(einträge[std::size_t(k)]);
        b.resize(D, '\0');
    }
    kontakteBenutzt_ = AnzKont;
}

void ADRV3Cls::PutKont()
{
    if (!kontakte_)
        base::raiseError(9, "PutKont");
    auto& blöcke = vorhanden(koBlockNr_, "PutKont");
    std::int16_t anzahl = 0;
    // Past the highest entry read or handed out for writing all are empty.
    for (std::int32_t k = std::min<std::int32_t>(kontakteBenutzt_, 100); k >= 1; --k) {
        const std::string& b = (*kontakte_)[std::size_t(k)];
        const auto i32 = [&](std::size_t o) { return core::SF_GetI32(daten(b), o); };
        if (!feldLeer(b, kontakt::koThem) || i32(kontakt::offDat) > 0 ||
            i32(kontakt::offZeit) > 0 || i32(kontakt::offNxtD) > 0 || i32(kontakt::offNxtZ) > 0) {
            anzahl = std::int16_t(k);
            break;
        }
    }
    std::vector<std::string> einträge(std::size_t(anzahl) + 1);
    static const std::string vorlage = kontaktVorlage();
    for (std::int16_t k = 1; k <= anzahl; ++k) {
        const std::string& alt = (*kontakte_)[std::size_t(k)];
        std::string b = vorlage;
        // Numbers and texts at full width, as the table holds them.
        b.replace(0, 166, alt, 0, 166);
        einträge[std::size_t(k)] = std::move(b);
    }
    schreibeEinträge("K", blöcke, einträge, anzahl);
    setKetteStart(offKetteKontakte, anzahl > 0 ? blöcke[1] : 0);
}

std::string ADRV3Cls::KontaktArten(std::int16_t n) const
{
    nurBis(std::int32_t(n) + 1, 10, "KontaktArten");
    return kontaktArten_[std::size_t(n)];
}

std::string ADRV3Cls::KontaktStatus(std::int16_t n) const
{
    nurBis(std::int32_t(n) + 1, 6, "KontaktStatus");
    return kontaktStatus_[std::size_t(n)];
}

#define KO_TEXT(Get, Set)                                                                                             \
    std::string ADRV3Cls::Get(std::int32_t i) const { return base::RTrim(textFeld(kontakt(i), kontakt::Get)); }      \
    void ADRV3Cls::Set(std::int32_t i, std::string_view v)                                                           \
    {                                                                                                                 \
        core::SF_PutText(puffer(kontakt(i)), kontakt::Get.offset, kontakt::Get.breite, v);                           \
    }
KO_TEXT(koThem, setKoThem)
KO_TEXT(koAnsp, setKoAnsp)
KO_TEXT(koWer, setKoWer)
KO_TEXT(konxtAnsp, setKonxtAnsp)
#undef KO_TEXT

#define KO_DATUM(Get, Set, Off)                                                                                       \
    std::string ADRV3Cls::Get(std::int32_t i) const { return core::G_Num2Datum(core::SF_GetI32(daten(kontakt(i)), Off)); } \
    void ADRV3Cls::Set(std::int32_t i, std::string_view d)                                                           \
    {                                                                                                                 \
        core::SF_PutI32(puffer(kontakt(i)), Off, core::G_Datum2Num(base::Variant(std::string(d))));                  \
    }
KO_DATUM(koDat, setKoDat, kontakt::offDat)
KO_DATUM(konxtD, setKonxtD, kontakt::offNxtD)
#undef KO_DATUM

namespace {

// The number EDate2Num gives for the text G_Num2Datum makes of n: the empty
// text and the blanks of a number outside the range read as no date.
std::int32_t datumsTag(std::int32_t n)
{
    if (n == 0 || n < core::G_DatumMin || n > core::G_DatumMax)
        return addon::kNoDayNumber;
    return n;
}

} // namespace

std::int32_t ADRV3Cls::koDatTag(std::int32_t i) const
{
    return datumsTag(core::SF_GetI32(daten(kontakt(i)), kontakt::offDat));
}

std::int32_t ADRV3Cls::konxtDTag(std::int32_t i) const
{
    return datumsTag(core::SF_GetI32(daten(kontakt(i)), kontakt::offNxtD));
}

std::int32_t ADRV3Cls::KontaktTag(std::int32_t gespeichert) { return datumsTag(gespeichert); }

core::DB_Kettenfenster::Durchsicht ADRV3Cls::KontakteDurchsehen(core::DB_Kettenfenster::Stueckpruefung test,
                                                                void* context) const
{
    // GetKont's chain: the owner key is the match code, whose ANSI form has
    // one byte a character, as many as the field.
    return core::DB_Kettenfenster::Durchsehen(adfKan_, ketteStart(offKetteKontakte), 'K', feld::Nr.breite, D,
                                              pAnzKont(), test, context);
}

#define KO_ZEIT(Get, Set, Off)                                                                                        \
    std::string ADRV3Cls::Get(std::int32_t i) const { return zeitText(core::SF_GetI32(daten(kontakt(i)), Off)); }    \
    void ADRV3Cls::Set(std::int32_t i, std::string_view z) { core::SF_PutI32(puffer(kontakt(i)), Off, zeitNummer(z)); }
KO_ZEIT(koZeit, setKoZeit, kontakt::offZeit)
KO_ZEIT(konxtZ, setKonxtZ, kontakt::offNxtZ)
#undef KO_ZEIT

#define KO_ZAHL(Typ, Get, Set, Off, Lies, Schreib)                                                                    \
    Typ ADRV3Cls::Get(std::int32_t i) const { return core::Lies(daten(kontakt(i)), Off); }                           \
    void ADRV3Cls::Set(std::int32_t i, Typ v) { core::Schreib(puffer(kontakt(i)), Off, v); }
KO_ZAHL(std::int16_t, koArt, setKoArt, kontakt::offArt, SF_GetI16, SF_PutI16)
KO_ZAHL(std::int16_t, konxtArt, setKonxtArt, kontakt::offNxtArt, SF_GetI16, SF_PutI16)
KO_ZAHL(std::int16_t, koStat, setKoStat, kontakt::offStat, SF_GetI16, SF_PutI16)
KO_ZAHL(std::int32_t, KozAnm, setKozAnm, kontakt::offzAnm, SF_GetI32, SF_PutI32)
#undef KO_ZAHL

void ADRV3Cls::KoAnmTxt(std::int16_t Aktion, std::int32_t& KozAnm, std::string& Text)
{
    if (Aktion == 1) {
        koAnmBlockNr_.emplace();
        Text = leseText("k", KozAnm, *koAnmBlockNr_);
    } else if (Aktion == 2) {
        KozAnm = schreibeText("k", vorhanden(koAnmBlockNr_, "KoAnmTxt"), Text, KozAnm);
    }
}

// ---- Outlook ids ----------------------------------------------------------

void ADRV3Cls::OutlookID(std::int16_t Aktion, std::string& IDs)
{
    if (Aktion == 1) {
        outlBlockNr_.emplace();
        IDs = base::RTrim(leseText("s", ketteStart(offKetteOutlook), *outlBlockNr_));
    } else if (Aktion == 2) {
        // New blocks, as every chain write takes: no read of this address's
        // ids is needed first.
        if (!outlBlockNr_)
            outlBlockNr_.emplace(TextKapazität + 2, 0);
        setKetteStart(offKetteOutlook, schreibeText("s", *outlBlockNr_, IDs, ketteStart(offKetteOutlook)));
    }
}

} // namespace address
