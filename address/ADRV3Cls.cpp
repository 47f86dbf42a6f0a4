// The address class: files, the sorted master file and the record
// properties. The chains live in ADRV3Ketten.cpp, the branch directory in
// ADRV3Branchen.cpp, assignment tables and country codes beside them.
#include "address/ADRV3Cls.h"

#include "address/ADRV3Cls_p.h"
#include "core/DB_Datei.h"
#include "core/DB_Inhaber.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Speichersperre.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/MessageBoxLink.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Types.h"

#include <algorithm>

namespace address {

namespace {

core::SatzPuffer puffer(std::string& s) { return {s.data(), s.size()}; }
core::SatzDaten daten(const std::string& s) { return {s.data(), s.size()}; }

} // namespace

std::string leererSatz()
{
    std::string s(ADRSatzLaenge, '\0');
    core::InitADRSatz(puffer(s));
    return s;
}

ADRV3Cls::ADRV3Cls()
    : zuordIni_(core::glAdrPf + "ADRZuOd.INI"),
      kontaktArten_{"unbekannt", "Telefon", "E-Mail", "Fax", "Brief", "Persönlich im Haus", "Persönlich Vorort",
                    "Messe", "Memo", ""},
      kontaktStatus_{"unbekannt", "Wiedervorlage", "Erledigt", "Delegiert", "in Bearbeitung", ""},
      adrDatei_(core::glAdrPf + "STAMM___.ADR"),
      satz_(leererSatz()),
      adfDatei_(core::glAdrPf + "STAMM___.ADF")
{
    ladeLänderTabelle();
}

// The owner closes the files with CloseADR before releasing the instance.
ADRV3Cls::~ADRV3Cls() { speichern_.reset(); }

bool ADRV3Cls::OpenADR(std::int16_t AccessMode)
{
    bool ok = true;
    std::string name = adrDatei_;
    // An empty or blank master file beside a block file with chains lost
    // its addresses: damage, left as it is, not opened as a new store.
    if (core::DB_BloeckeBelegt(adfDatei_) && !core::DB_NichtLeerPruefen(name)) {
        adrKan_ = 0;
        ind_ = 0;
    } else {
        core::DB_Open(name, AccessMode, adrKan_, ind_, adrKanWasOpen_);
    }
    if (adrKan_ < 1)
        ok = false;
    // The block file is opened even when the master file failed.
    std::string adf = adfDatei_;
    core::DB_Open(adf, core::DBZugriffBinaer, adfKan_, adfInd_, adfKanWasOpen_);
    if (adfKan_ < 1)
        ok = false;
    // A cut master file (its header counts records it does not hold) is
    // reported as damage with its name, instead of showing blank addresses.
    if (ok && !core::DB_KopfPruefen(adrKan_))
        ok = false;
    if (ok) {
        // Write test: record 2 read and written back unchanged. A read
        // failure reaches the caller; of the write only "no permission" and
        // "access error" mean read-only, anything else is not this test's
        // business.
        const std::string zwei = core::DB_GetSatz(adrKan_, 2, ADRSatzLaenge);
        try {
            core::DB_PutSatz(adrKan_, 2, ADRSatzLaenge, zwei);
        } catch (const base::RuntimeError& e) {
            if (e.number() == 70 || e.number() == 75)
                fileReadOnly_ = true;
        }
    }
    return ok;
}

void ADRV3Cls::GetADR(std::int32_t& SatzNr)
{
    if (SatzNr < ADRErsterSatz)
        SatzNr = ADRErsterSatz;
    if (SatzNr > ind_)
        SatzNr = ind_;
    // Another record: what a save of the last one collected and did not
    // write goes.
    speichern_.reset();
    // Read beside the current record, which a failed read leaves whole;
    // the two strings swap their room, so a walk allocates nothing.
    core::DB_GetSatz(adrKan_, SatzNr, ADRSatzLaenge, gelesen_);
    satz_.swap(gelesen_);
}

namespace {
// Records a walk reads at a time: 112 KiB.
constexpr std::int32_t kLaufBlock = 128;
} // namespace

ADRV3Cls::Lauf::Lauf(ADRV3Cls& adr, std::int32_t von, std::int32_t bis) : adr_(adr), fenster_(adr.adfKan_)
{
    core::DB_Speichersperre sperre(adr_.adrKan_);
    adr_.GetIndexADR();
    beginnen(von, bis);
}

ADRV3Cls::Lauf::Lauf(ADRV3Cls& adr, std::string vonMatch, std::string bisMatch) : adr_(adr), fenster_(adr.adfKan_)
{
    core::DB_Speichersperre sperre(adr_.adrKan_);
    adr_.GetIndexADR();
    std::int32_t von = std::max<std::int32_t>(adr_.AdrSatzNrvonMatchUngefähr(vonMatch), ADRErsterSatz);
    std::int32_t bis = adr_.ind_;
    if (!base::Trim(bisMatch).empty())
        bis = adr_.AdrSatzNrvonMatchUngefähr(bisMatch);
    if (bis < von)
        std::swap(von, bis);
    beginnen(std::max<std::int32_t>(von, ADRErsterSatz), std::min(bis, adr_.ind_));
}

void ADRV3Cls::Lauf::beginnen(std::int32_t von, std::int32_t bis)
{
    naechster_ = std::max<std::int32_t>(von, ADRErsterSatz);
    bisEnde_ = bis >= adr_.ind_;
    if (bis < naechster_) {
        fertig_ = true;
    } else if (!bisEnde_) {
        bisMatch_ = core::DB_GetSatz(adr_.adrKan_, bis, ADRSatzLaenge).substr(feld::Nr.offset, feld::Nr.breite);
    }
}

bool ADRV3Cls::Lauf::blockLesen()
{
    const std::int16_t kanal = adr_.adrKan_;
    // Under the store lock no insert or delete of another process moves
    // records between finding the place and reading the block; other
    // writers wait for one block's read only.
    core::DB_Speichersperre sperre(kanal);
    adr_.GetIndexADR();
    // The record number of a match code: found, or where it would stand.
    auto stelle = [&](const std::string& match, bool& gefunden) {
        std::string key = base::fromAnsi(match);
        std::int32_t position = 0;
        core::DB_Seek(key, adr_.ind_, core::SatzartADR, kanal, position, gefunden, true);
        return position;
    };
    std::int32_t ende = adr_.ind_;
    if (!bisEnde_) {
        bool gefunden = false;
        const std::int32_t p = stelle(bisMatch_, gefunden);
        ende = std::min(ende, gefunden ? p : p - 1);
    }
    std::int32_t ab = naechster_;
    for (int versuch = 0;; ++versuch) {
        // Behind the last address taken: read with it in front, to see that
        // it still stands there.
        vor_ = letzterMatch_.empty() || ab - 1 < ADRErsterSatz || versuch > 0 ? 0 : 1;
        const std::int32_t n = std::min(kLaufBlock, ende - ab + 1);
        if (n <= 0)
            return false;
        core::DB_GetSaetze(kanal, ab - vor_, n + vor_, ADRSatzLaenge, block_);
        if (vor_ == 0 || block_.compare(feld::Nr.offset, feld::Nr.breite, letzterMatch_) == 0) {
            erster_ = ab;
            anzahl_ = n;
            pos_ = 0;
            return true;
        }
        // Records moved since the last block: the walk goes on behind the
        // last address's match code (where it stands, or stood).
        bool gefunden = false;
        const std::int32_t p = stelle(letzterMatch_, gefunden);
        ab = gefunden ? p + 1 : p;
    }
}

bool ADRV3Cls::Lauf::Weiter()
{
    adr_.speichern_.reset();  // a save of the last address not written goes
    fenster_.Fortsetzen();
    if (fertig_)
        return false;
    if (pos_ >= anzahl_) {
        if (!blockLesen()) {
            fertig_ = true;
            return false;
        }
        if (vorholKette_) {
            // The block's chains of that field, asked for all at once.
            vorholAnfaenge_.resize(std::size_t(anzahl_));
            for (std::int32_t i = 0; i < anzahl_; ++i)
                vorholAnfaenge_[std::size_t(i)] = core::SF_GetI32(
                    daten(block_), std::size_t(vor_ + i) * std::size_t(ADRSatzLaenge) + vorholKette_);
            fenster_.Vorholen(vorholAnfaenge_.data(), vorholAnfaenge_.size(), vorholBytes_);
        }
    }
    adr_.gelesen_.assign(block_, std::size_t(vor_ + pos_) * std::size_t(ADRSatzLaenge), std::size_t(ADRSatzLaenge));
    adr_.satz_.swap(adr_.gelesen_);
    ++pos_;
    naechster_ = erster_ + pos_;
    letzterMatch_.assign(adr_.satz_, feld::Nr.offset, feld::Nr.breite);
    return true;
}

void ADRV3Cls::Lauf::Aussetzen() noexcept { fenster_.Aussetzen(); }

bool ADRV3Cls::PutADR()
{
    const std::string grund = SchreibeADR();
    if (!grund.empty() && !fileReadOnly_)
        lang::showMessageBox(grund, lang::vbCritical, lang::Sprache().ResS(780));
    return grund.empty();
}

std::string ADRV3Cls::SchreibeADR()
{
    std::string nr = Nr();
    // The chains of this save, written with the record in one step.
    std::unique_ptr<core::DB_Schreibsitzung> ketten = std::move(speichern_);
    try {
        // Found and written under the store lock: no insert of another
        // process moves the record between the search and the write.
        core::DB_Speichersperre sperre(adrKan_);
        const std::int32_t n = SucheADR(nr, 0);
        if (n > 0 && fileReadOnly_)
            return "Die Adressdatei ist schreibgeschützt; die Adresse \xC2\xB4" + base::Trim(nr) +
                   "\xC2\xB4 wurde nicht gespeichert.";
        if (n > 0) {
            if (ketten)
                ketten->Abschliessen({core::DB_Mitschrift{adrKan_, n, satz_}});
            else
                core::DB_PutSatz(adrKan_, n, ADRSatzLaenge, satz_);
            // Written without a soft lock (an editor storing releases
            // it so): this process's holder note goes with the lock.
            if (base::Trim(LockFlg()).empty())
                core::DB_InhaberEntfernen(sperrVermerk(base::RTrim(nr)));
            return {};
        }
    } catch (const base::RuntimeError& e) {
        return "Die Adresse " + base::Trim(nr) + " konnte nicht gespeichert werden: " +
               (e.description().empty() ? base::errorDescription(e.number()) : e.description()) +
               ". Die Adresse ist unverändert.";
    }
    std::string text = lang::Sprache().ResS(32195);
    if (const std::size_t p = text.find("{1}"); p != std::string::npos)
        text.replace(p, 3, base::Trim(nr));
    return text;
}

void ADRV3Cls::SpeichernVerwerfen() noexcept { speichern_.reset(); }

void ADRV3Cls::KettenOhneSatzSchreiben() noexcept
{
    std::unique_ptr<core::DB_Schreibsitzung> ketten = std::move(speichern_);
    if (!ketten)
        return;
    try {
        ketten->Abschliessen();
    } catch (const base::RuntimeError&) {
        // Nothing of it reached the file; the address on file is as it was.
    }
}

void ADRV3Cls::speichernBeginnen()
{
    if (!speichern_ && adfKan_ >= 1 && !core::DB_SchreibsitzungOffen(adfKan_))
        speichern_ = std::make_unique<core::DB_Schreibsitzung>(adfKan_);
}

void ADRV3Cls::LockADR(std::int32_t SatzNr, std::string& LockFlag)
{
    LockFlag = base::Trim(LockFlag);
    if (LockFlag.empty())
        return;
    if (fileReadOnly_) {
        setText(feld::LockFlg, LockFlag);
        return;
    }
    sperreSetzen(SatzNr, LockFlag, {});
}

bool ADRV3Cls::sperreSetzen(std::int32_t SatzNr, const std::string& LockFlag, const std::string& bisher)
{
    // The record of the current match code as the file holds it now: a
    // record number read before may name another address since, and a lock
    // that another user took meanwhile stays (the current record then shows
    // that user's id).
    core::DB_Speichersperre sperre(adrKan_);
    std::string nr = Nr();
    std::int32_t n = SatzNr;
    if (n < ADRErsterSatz || n > ind_ || base::RTrim(core::SF_GetText(daten(core::DB_GetSatz(adrKan_, n, ADRSatzLaenge)), feld::Nr.offset, feld::Nr.breite)) != nr)
        n = SucheADR(nr, 0);
    if (n <= 0)
        return false;
    std::string jetzt = core::DB_GetSatz(adrKan_, n, ADRSatzLaenge);
    const std::string halter =
        base::Trim(core::SF_GetText(daten(jetzt), feld::LockFlg.offset, feld::LockFlg.breite));
    if (!halter.empty() && halter != LockFlag && halter != bisher) {
        setText(feld::LockFlg, halter);
        return false;
    }
    setText(feld::LockFlg, LockFlag);
    core::DB_PutSatz(adrKan_, n, ADRSatzLaenge, satz_);
    // Who holds it, for the workstation that finds the lock.
    core::DB_Inhaber ich = core::DB_InhaberJetzt();
    ich.benutzer = LockFlg();
    core::DB_InhaberSchreiben(sperrVermerk(base::RTrim(nr)), ich);
    return true;
}

namespace {

// "Die Adresse <nr> wird [seit ...] vom Benutzer <halter> [auf dem Rechner
// ...] bearbeitet", with what the holder's note (when it names him) says.
std::string inBearbeitung(const std::string& nr, const std::string& halter, const core::DB_Inhaber* notiz)
{
    std::string text = "Die Adresse " + nr + " wird";
    if (notiz && !notiz->seit.empty())
        text += " seit " + notiz->seit;
    text += " vom Benutzer " + halter;
    if (notiz && !notiz->rechner.empty())
        text += " auf dem Rechner " + notiz->rechner;
    return text + " bearbeitet";
}

} // namespace

std::string ADRV3Cls::sperrVermerk(const std::string& match) const
{
    // The match code in hexadecimal ANSI: any code page, any character.
    static const char ziffern[] = "0123456789ABCDEF";
    std::string name;
    for (unsigned char c : base::toAnsi(match)) {
        name += ziffern[c >> 4];
        name += ziffern[c & 15];
    }
    return adrDatei_ + "." + name + ".lock~";
}

bool ADRV3Cls::FremdeSperreÜbernehmen(std::int32_t SatzNr, const std::string& eigene)
{
    const std::string halter = LockFlg();
    const std::string ich = base::Trim(eigene);
    if (halter.empty() || ich.empty() || halter == ich || fileReadOnly_)
        return false;
    // An editor that holds the record's claim runs: its lock stays.
    if (!BearbeitungBeanspruchen())
        return false;
    const std::string nr = Nr();
    core::DB_Inhaber inhaber;
    const bool vermerkt =
        core::DB_InhaberLesen(sperrVermerk(nr), inhaber) && base::Trim(inhaber.benutzer) == halter;
    const core::DB_InhaberStand stand =
        vermerkt ? core::DB_InhaberPruefen(inhaber) : core::DB_InhaberStand::Unbekannt;
    bool übernehmen = stand == core::DB_InhaberStand::Beendet;
    if (stand == core::DB_InhaberStand::Unbekannt) {
        // Whether the holder still runs cannot be told from here: the user
        // decides, once per lock while this instance lives.
        const std::string frage = nr + '\n' + halter + '\n' + inhaber.rechner + '\n' + inhaber.seit;
        if (frage != abgelehnt_) {
            std::string text = inBearbeitung(nr, halter, vermerkt ? &inhaber : nullptr);
            text += ".\nOb das Programm dort noch läuft, lässt sich von hier aus nicht feststellen.\n\n"
                    "Läuft es nicht mehr, können Sie die Adresse übernehmen und selbst bearbeiten; "
                    "Änderungen, die dort noch gespeichert werden, gehen dann verloren.\n\nAdresse übernehmen?";
            übernehmen = lang::showMessageBox(text, std::int16_t(lang::vbYesNo + lang::vbQuestion + forms::vbDefaultButton2),
                                              "Adresse gesperrt") == lang::vbYes;
            if (!übernehmen)
                abgelehnt_ = frage;
        }
    }
    if (übernehmen && sperreSetzen(SatzNr, ich, halter))
        return true;
    BearbeitungFreigeben();
    return false;
}

std::string ADRV3Cls::GesperrtText(const std::string& halter) const
{
    const std::string nr = base::RTrim(Nr());
    core::DB_Inhaber inhaber;
    const bool vermerkt = core::DB_InhaberLesen(sperrVermerk(nr), inhaber) && base::Trim(inhaber.benutzer) == halter;
    return inBearbeitung(nr, halter, vermerkt ? &inhaber : nullptr) + " und kann nur gelesen werden.";
}

void ADRV3Cls::UnLockADR()
{
    std::string nr = Nr();
    core::DB_Speichersperre sperre(adrKan_);
    const std::int32_t n = SucheADR(nr, 0);
    if (n <= 0)
        return;
    satz_ = core::DB_GetSatz(adrKan_, n, ADRSatzLaenge);
    setText(feld::LockFlg, "");
    core::DB_PutSatz(adrKan_, n, ADRSatzLaenge, satz_);
    core::DB_InhaberEntfernen(sperrVermerk(base::RTrim(nr)));
}

std::int32_t ADRV3Cls::NewADR(std::string& Match)
{
    std::string grund;
    const std::int32_t n = NewADR(Match, grund);
    if (n == 0)
        lang::showMessageBox(grund, lang::vbCritical, lang::Sprache().ResS(780));
    return n;
}

std::int32_t ADRV3Cls::NewADR(std::string& Match, std::string& grund)
{
    std::int32_t position = 0;
    bool found = false;
    {
        core::DB_Speichersperre sperre(adrKan_);
        GetIndexADR();  // up to the count the file holds now
        core::DB_Seek(Match, ind_, core::SatzartADR, adrKan_, position, found, false);
        if (!found) {
            bool done = false;
            core::DB_AddNew(adrDatei_, Match, core::SatzartADR, adrKan_, ind_, position, done);
            return position;
        }
    }
    auto& s = lang::Sprache();
    grund = s.ResS(16030) + " \xC2\xB4" + Match + "\xC2\xB4 " + s.ResS(16025) + " !";
    return 0;
}

std::int32_t ADRV3Cls::SucheADR(std::string& MatchCode, std::int16_t TeilSuche)
{
    return TeilSuche != 0 ? AdrSatzNrvonMatchUngefähr(MatchCode) : AdrSatzNrvonMatch(MatchCode);
}

std::int32_t ADRV3Cls::AdrSatzNrvonMatch(std::string& AdrMatch)
{
    // Under the store lock, up to the count the file holds now: no insert
    // of another process moves records while the search looks at them, and
    // none added since the last count is missed.
    core::DB_Speichersperre sperre(adrKan_);
    GetIndexADR();
    std::int32_t position = 0;
    bool found = false;
    core::DB_Seek(AdrMatch, ind_, core::SatzartADR, adrKan_, position, found, false);
    return found ? position : 0;
}

std::int32_t ADRV3Cls::AdrSatzNrvonMatchUngefähr(std::string& AdrMatch)
{
    core::DB_Speichersperre sperre(adrKan_);
    GetIndexADR();
    std::int32_t position = 0;
    bool found = false;
    core::DB_Seek(AdrMatch, ind_, core::SatzartADR, adrKan_, position, found, false);
    return position;
}

std::int32_t ADRV3Cls::LeseADRvonMatch(std::string Match)
{
    core::DB_Speichersperre sperre(adrKan_);
    std::int32_t n = AdrSatzNrvonMatch(Match);
    if (n >= ADRErsterSatz)
        GetADR(n);
    return n >= ADRErsterSatz ? n : 0;
}

void ADRV3Cls::UnterSpeichersperre(const std::function<void()>& lesen)
{
    core::DB_Speichersperre sperre(adrKan_);
    lesen();
}

bool ADRV3Cls::ÄndereADRvonMatch(std::string Match, const std::function<void(ADRV3Cls&)>& ändern)
{
    core::DB_Speichersperre sperre(adrKan_);
    if (LeseADRvonMatch(std::move(Match)) == 0)
        return false;
    ändern(*this);
    PutADR();
    return true;
}

void ADRV3Cls::DeleteADR(std::int32_t& DelSaNr)
{
    core::DB_Speichersperre sperre(adrKan_);
    core::DB_DeleteSatz(adrDatei_, DelSaNr);
    GetIndexADR();
}

void ADRV3Cls::GetIndexADR() { core::DB_GetLastSatzNr(ind_, adrKan_); }

std::int32_t ADRV3Cls::GetADRvonMatch(std::string Match, std::int32_t Schritt)
{
    core::DB_Speichersperre sperre(adrKan_);
    GetIndexADR();
    if (ind_ < ADRErsterSatz)
        return 0;
    std::int64_t n = std::int64_t(ADRErsterSatz) - 1 + Schritt;
    if (!base::Trim(Match).empty()) {
        std::int32_t position = 0;
        bool found = false;
        core::DB_Seek(Match, ind_, core::SatzartADR, adrKan_, position, found, true);
        // Missing: position holds the address that followed it, which is
        // its first step forward.
        n = std::int64_t(position) + Schritt - (found || Schritt <= 0 ? 0 : 1);
    }
    std::int32_t satzNr = std::int32_t(std::clamp<std::int64_t>(n, ADRErsterSatz, ind_));
    GetADR(satzNr);
    return satzNr;
}

std::int32_t ADRV3Cls::DeleteADRvonMatch(std::string Match)
{
    core::DB_Speichersperre sperre(adrKan_);
    GetIndexADR();
    std::int32_t position = 0;
    bool found = false;
    core::DB_Seek(Match, ind_, core::SatzartADR, adrKan_, position, found, false);
    if (!found)
        return 0;
    std::int32_t n = position;
    core::DB_DeleteSatz(adrDatei_, n);
    GetIndexADR();
    return position;
}

std::int32_t ADRV3Cls::CopyADR(std::string& QuellMatch, std::string& ZielMatch)
{
    QuellMatch = core::G_PadRight(base::Variant(QuellMatch), 10);
    ZielMatch = core::G_PadRight(base::Variant(ZielMatch), 10);
    std::string such = QuellMatch;
    std::string lokal;
    {
        // Found and read under the store lock: an insert of another process
        // between would make the number name another address.
        core::DB_Speichersperre sperre(adrKan_);
        const std::int32_t quelle = SucheADR(such, 0);
        // A missing source reads record 0, which the file layer refuses:
        // the error reaches the caller before anything is written.
        lokal = core::DB_GetSatz(adrKan_, quelle, ADRSatzLaenge);
    }
    core::SF_PutText(puffer(lokal), feld::Nr.offset, feld::Nr.breite, ZielMatch);
    // The copied chains wait in the save's session and reach the file with
    // the target's record, in one step (a full disk leaves neither).
    speichernBeginnen();

    auto kopiere = [&](std::size_t offset, const char* art, std::int32_t kapazität) {
        std::int32_t start = core::SF_GetI32(daten(lokal), offset);
        std::string letter = art;
        core::DB_FolgedatenCopy(start, ADFDatenLaenge, letter, kapazität, QuellMatch, adfKan_, adfInd_, ZielMatch,
                                adfKan_, adfInd_);
        core::SF_PutI32(puffer(lokal), offset, start);
    };
    // Entry chains whose entries own note chains: each note is copied, then
    // the entries go into new blocks of the target.
    auto kopiereMitNotizen = [&](std::size_t offset, const char* art, std::int32_t kapazität, const char* notizArt,
                                 std::size_t notizOffset) {
        std::vector<std::int32_t> blöcke;
        std::vector<std::string> einträge;
        std::int16_t anzahl = 0;
        const std::int32_t start = core::SF_GetI32(daten(lokal), offset);
        std::string owner = QuellMatch;
        leseEinträgeVon(adfDatei_, adfKan_, adfInd_, art, owner, start, kapazität, blöcke, einträge, anzahl);
        for (std::int16_t k = 1; k <= anzahl; ++k) {
            std::string& e = einträge[std::size_t(k)];
            e.resize(std::size_t(ADFDatenLaenge), '\0');
            std::int32_t notiz = core::SF_GetI32(daten(e), notizOffset);
            std::string letter = notizArt;
            core::DB_FolgedatenCopy(notiz, ADFDatenLaenge, letter, 1000, QuellMatch, adfKan_, adfInd_, ZielMatch,
                                    adfKan_, adfInd_);
            core::SF_PutI32(puffer(e), notizOffset, notiz);
        }
        std::vector<std::int32_t> neu(std::size_t(kapazität) + 2, 0);
        schreibeEinträgeVon(adfDatei_, adfKan_, adfInd_, art, ZielMatch, neu, einträge, anzahl);
        core::SF_PutI32(puffer(lokal), offset, anzahl > 0 ? neu[1] : 0);
    };
    kopiere(offKetteNotiz, "T", 1000);
    kopiere(offKetteBranchen, "b", 2);
    kopiereMitNotizen(offKettePersonen, "A", 100, "a", person::offzAnm);
    kopiere(offKetteWeitere, "W", 2);
    kopiereMitNotizen(offKetteKontakte, "K", 100, "k", kontakt::offzAnm);
    // A copy is not linked to the Outlook entries of its source.
    core::SF_PutI32(puffer(lokal), offKetteOutlook, 0);

    std::string ziel = ZielMatch;
    std::unique_ptr<core::DB_Schreibsitzung> ketten = std::move(speichern_);
    core::DB_Speichersperre sperre(adrKan_);
    const std::int32_t n = SucheADR(ziel, 0);
    if (ketten)
        ketten->Abschliessen({core::DB_Mitschrift{adrKan_, n, lokal}});
    else
        core::DB_PutSatz(adrKan_, n, ADRSatzLaenge, lokal);
    GetIndexADR();
    return n;
}

bool ADRV3Cls::BearbeitungBeanspruchen()
{
    const std::string nr = Nr();
    if (anspruch_ && *anspruch_ == nr)
        return true;
    BearbeitungFreigeben();
    if (!core::DB_SatzBeanspruchen(adrKan_, nr))
        return false;
    anspruch_ = nr;
    // A soft lock of this user left by an earlier run is this run's from
    // now on: its note names this process.
    if (!fileReadOnly_ && !LockFlg().empty() && LockFlg() == base::Trim(core::Benutzerkennung())) {
        core::DB_Inhaber inhaber = core::DB_InhaberJetzt();
        inhaber.benutzer = LockFlg();
        core::DB_InhaberSchreiben(sperrVermerk(nr), inhaber);
    }
    return true;
}

void ADRV3Cls::BearbeitungFreigeben()
{
    if (!anspruch_)
        return;
    const std::string nr = *anspruch_;
    anspruch_.reset();
    core::DB_SatzFreigeben(adrKan_, nr);
}

bool ADRV3Cls::BearbeitungBeansprucht() const { return anspruch_ && *anspruch_ == Nr(); }

void ADRV3Cls::CloseADR()
{
    speichern_.reset();
    BearbeitungFreigeben();
    core::DB_Close(adrKan_, adrKanWasOpen_);
    core::DB_Close(adfKan_, adfKanWasOpen_);
}

void ADRV3Cls::InitialisiereADRType() { satz_ = leererSatz(); }

// ---- record properties ----------------------------------------------------

std::string ADRV3Cls::text(const ADRFeld& f) const { return core::SF_GetText(daten(satz_), f.offset, f.breite); }
std::string ADRV3Cls::textGetrimmt(const ADRFeld& f) const { return base::RTrim(text(f)); }
void ADRV3Cls::setText(const ADRFeld& f, std::string_view v) { core::SF_PutText(puffer(satz_), f.offset, f.breite, v); }

#define ADR_TEXT(Get, Set)                                                                                            \
    std::string ADRV3Cls::Get() const { return textGetrimmt(feld::Get); }                                            \
    void ADRV3Cls::Set(std::string_view v) { setText(feld::Get, v); }
#define ADR_TEXT_GANZ(Get, Set)                                                                                       \
    std::string ADRV3Cls::Get() const { return text(feld::Get); }                                                    \
    void ADRV3Cls::Set(std::string_view v) { setText(feld::Get, v); }
#define ADR_ZAHL(Typ, Get, Set, Off, Lies, Schreib)                                                                   \
    Typ ADRV3Cls::Get() const { return core::Lies(daten(satz_), Off); }                                              \
    void ADRV3Cls::Set(Typ v) { core::Schreib(puffer(satz_), Off, v); }

ADR_TEXT(Nr, setNr)
ADR_TEXT(KdNr, setKdNr)
ADR_TEXT(Anr, setAnr)
ADR_TEXT(Nam1, setNam1)
ADR_TEXT(Nam2, setNam2)
ADR_TEXT(Nam3, setNam3)
ADR_TEXT(Str, setStr)
ADR_TEXT(pf, setPf)
ADR_TEXT(LndKen, setLndKen)
ADR_TEXT(PLZ, setPLZ)
ADR_TEXT(Ort, setOrt)
ADR_TEXT(Tel1, setTel1)
ADR_TEXT(Tel2, setTel2)
ADR_TEXT(Fax, setFax)
ADR_TEXT(Email, setEmail)
ADR_TEXT(www, setWww)
ADR_TEXT(Herold, setHerold)
ADR_TEXT(KSV, setKSV)
ADR_TEXT(FBNr, setFBNr)
ADR_TEXT(LiefNr, setLiefNr)
ADR_TEXT(MtgNr, setMtgNr)
ADR_TEXT(KoStNr, setKoStNr)
ADR_TEXT_GANZ(ZA, setZA)
ADR_TEXT_GANZ(KuKa, setKuKa)
ADR_TEXT_GANZ(ReMatch, setReMatch)
ADR_TEXT_GANZ(BaNa, setBaNa)
ADR_TEXT_GANZ(Blz, setBlz)
ADR_TEXT_GANZ(Ktn, setKtn)
ADR_ZAHL(std::int16_t, Bon, setBon, offBon, SF_GetI16, SF_PutI16)
ADR_ZAHL(std::int16_t, QKen, setQKen, offQKen, SF_GetI16, SF_PutI16)
ADR_ZAHL(std::int16_t, PrFl, setPrFl, offPrFl, SF_GetI16, SF_PutI16)
ADR_ZAHL(std::int16_t, s1t, setS1t, offS1t, SF_GetI16, SF_PutI16)
ADR_ZAHL(std::int16_t, s2t, setS2t, offS2t, SF_GetI16, SF_PutI16)
ADR_ZAHL(std::int16_t, s3t, setS3t, offS3t, SF_GetI16, SF_PutI16)
ADR_ZAHL(std::int16_t, AdrArt, setAdrArt, offAdrArt, SF_GetI16, SF_PutI16)
ADR_ZAHL(std::int16_t, ExpOutL, setExpOutL, offExpOutL, SF_GetI16, SF_PutI16)
ADR_ZAHL(std::int16_t, ImpOutL, setImpOutL, offImpOutL, SF_GetI16, SF_PutI16)
ADR_ZAHL(std::int32_t, FGr, setFGr, offFGr, SF_GetI32, SF_PutI32)
ADR_ZAHL(double, s1p, setS1p, offS1p, SF_GetF64, SF_PutF64)
ADR_ZAHL(double, s2p, setS2p, offS2p, SF_GetF64, SF_PutF64)
ADR_ZAHL(double, s3p, setS3p, offS3p, SF_GetF64, SF_PutF64)

#undef ADR_TEXT
#undef ADR_TEXT_GANZ
#undef ADR_ZAHL

std::string ADRV3Cls::UIDNr() const
{
    return base::RTrim(text(feld::UIDNr1)) + addon::QPRTrim(text(feld::UIDNr2));
}

void ADRV3Cls::setUIDNr(std::string_view v)
{
    // Split at character 12 of the stored (ANSI) text: characters 13..16
    // go to the extension, the rest is dropped.
    const std::string ansi = base::toAnsi(v);
    setText(feld::UIDNr1, base::fromAnsi(ansi.substr(0, 12)));
    setText(feld::UIDNr2, ansi.size() > 12 ? base::fromAnsi(ansi.substr(12, 4)) : std::string());
}

std::string ADRV3Cls::LockFlg() const { return addon::QPTrim(text(feld::LockFlg)); }
void ADRV3Cls::setLockFlg(std::string_view v) { setText(feld::LockFlg, v); }

std::string ADRV3Cls::Kenn_PLZ() const
{
    if (addon::QPTrim(text(feld::LndKen)).empty())
        return PLZ();
    return LndKen() + "-" + PLZ();
}

std::string ADRV3Cls::KdSeit() const { return core::G_Num2Datum(core::SF_GetI32(daten(satz_), offKdSeit)); }
void ADRV3Cls::setKdSeit(std::string_view datum)
{
    core::SF_PutI32(puffer(satz_), offKdSeit, core::G_Datum2Num(base::Variant(std::string(datum))));
}
void ADRV3Cls::setKdSeitAsLong(std::int32_t tag) { core::SF_PutI32(puffer(satz_), offKdSeit, tag); }

std::int16_t ADRV3Cls::Zuo(std::int32_t i) const
{
    if (i < 1 || i > 10)
        base::raiseError(9, "Zuo(" + std::to_string(i) + ")");
    return core::SF_GetI16(daten(satz_), offZuo + 2 * std::size_t(i - 1));
}

void ADRV3Cls::setZuo(std::int32_t i, std::int16_t v)
{
    if (i < 1 || i > 10)
        base::raiseError(9, "Zuo(" + std::to_string(i) + ")");
    core::SF_PutI16(puffer(satz_), offZuo + 2 * std::size_t(i - 1), v);
}

std::int32_t ADRV3Cls::ketteStart(std::size_t offset) const { return core::SF_GetI32(daten(satz_), offset); }
void ADRV3Cls::setKetteStart(std::size_t offset, std::int32_t start)
{
    core::SF_PutI32(puffer(satz_), offset, start);
}

// The owner key of the current address's blocks: its match code padded to
// ten characters, as the record holds it.
std::string ADRV3Cls::eigentümer() const { return text(feld::Nr); }

// ---- free print variables ---------------------------------------------------

void ADRV3Cls::InitFreieDruckVars(std::vector<core::TEXTORA_VAR>& FDArray)
{
    static const std::pair<std::int16_t, const char*> vars[19] = {
        {2000, "Matchcode"},        {2003, "Anrede"},           {2004, "Name 1"},          {2005, "Name 2"},
        {2006, "Name 3"},           {2007, "Straße"},           {2008, "Postfach"},        {2009, "Plz"},
        {2010, "Ort"},              {2011, "Telefon 1"},        {2012, "Telefon 2"},       {2013, "Fax"},
        {2014, "E-Mail"},           {2015, "Homepage"},         {2016, "Anmerkung"},       {2021, "Ansprechperson 1"},
        {2022, "Ansprechperson 2"}, {2023, "Ansprechperson 3"}, {2025, "Ländercode"},
    };
    FDArray.assign(20, core::TEXTORA_VAR{});  // element 0 unused
    for (std::size_t i = 1; i <= 19; ++i) {
        auto& v = FDArray[i];
        v.nId = vars[i - 1].first;
        v.nType = core::FT_DATA;
        v.nAttribs = 0;
        v.strDescription = vars[i - 1].second;
        v.strVarName = std::string("{") + vars[i - 1].second + "}";
        v.lValidDocTypes = 32;
    }
}

} // namespace address
