// The personnel half of SECls: the sorted master file and the fields of the
// current record. The hours half lives in Stunden.cpp and
// StundenKopien.cpp.
#include "lv/SECls.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Speichersperre.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/MessageBoxLink.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/files/FileNumbers.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <optional>

namespace lv {

namespace {
// The store lock of the personnel file where it is open; a lookup in a
// file not open finds nothing, as it always did.
struct Speichersperre {
    // Empty when the file is not open; otherwise the lock lasts as long as this object. Methods
    // here nest it, as LesePersonalvonNr does around GetSatzNrPersonal, so the lock must bear
    // being taken again on the same channel.
    std::optional<core::DB_Speichersperre> sperre;
    explicit Speichersperre(std::int16_t kanal)
    {
        if (kanal > 0 && files::isOpen(kanal))
            sperre.emplace(kanal);
    }
};
} // namespace

// The paths are composed once from the globals, which must therefore be set before an object is
// built. No separator is inserted after glStmPf, so it has to bring its own.
SECls::SECls()
    : persDatei_(core::glStmPf + "Personalstamm.PPS"), pbfDatei_(core::AktProjekt + ".PBF"),
      projekt_(core::AktProjekt)
{
}

bool SECls::OpenPersonal(std::int16_t& AccessMode)
{
    std::string name = persDatei_;
    core::DB_Open(name, AccessMode, persKan_, persInd_, persWasOpen_);
    return persKan_ > 0;
}

// Hands back the persWasOpen_ that OpenPersonal received, so the two calls belong together.
void SECls::ClosePersonal() { core::DB_Close(persKan_, persWasOpen_); }

// Refreshes persInd_, the upper limit for the searches and range checks below. GetPersonal,
// LastPersNr and the search window use the value as it stands and do not refresh it themselves.
void SECls::GetIndexPersonal() { core::DB_GetLastSatzNr(persInd_, persKan_); }

std::int32_t SECls::GetSatzNrPersonal(std::string& nr, bool einfuegePunkt)
{
    // Under the store lock, up to the count the file holds now: no insert
    // of another workstation moves records while the search looks at them.
    const Speichersperre sperre(persKan_);
    GetIndexPersonal();
    std::int32_t position = 0;
    bool found = false;
    core::DB_Seek(nr, persInd_, core::SatzartPersonal, persKan_, position, found, false);
    if (found)
        return position;
    // On a miss the caller gets either the place DB_Seek ended at or 0, which is no record number.
    return einfuegePunkt ? position : 0;
}

// Unlike GetSatzNrPersonal, a miss does not reset SuchSatzNr to 0 here, so callers must look at
// Gefunden: -1 for found, 0 for not. The search works on a copy, and sNum stays as it was.
void SECls::DB_SeekPersonal(const std::string& sNum, std::int32_t& SuchSatzNr, std::int16_t& Gefunden)
{
    std::string nr = sNum;
    bool found = false;
    const Speichersperre sperre(persKan_);
    GetIndexPersonal();  // a person another workstation added is found
    core::DB_Seek(nr, persInd_, core::SatzartPersonal, persKan_, SuchSatzNr, found, false);
    Gefunden = found ? -1 : 0;
}

std::int32_t SECls::LesePersonalvonNr(std::string PersNr)
{
    // Held across search and read, so that the record found is still the one loaded. If the number
    // is unknown, the result is 0 and the current record keeps its old contents.
    const Speichersperre sperre(persKan_);
    std::int32_t n = GetSatzNrPersonal(PersNr, false);
    if (n < PersonalErsterSatz || !GetPersonal(n))
        return 0;
    return n;
}

bool SECls::AddNewPersonal(std::string& PersNr)
{
    std::int32_t unbenutzt = 0;
    return AddNewPersonal(PersNr, unbenutzt);
}

// Only makes room for the record; its contents are written separately, see
// NeuenPersonalSatzSchreiben. NewSatzNr is set on success only.
bool SECls::AddNewPersonal(std::string& PersNr, std::int32_t& NewSatzNr)
{
    std::int32_t position = 0;
    bool found = false;
    {
        // The block ends this lock before the message box, so that a call on its own does not hold
        // the file while the user reads.
        const Speichersperre sperre(persKan_);
        GetIndexPersonal();
        core::DB_Seek(PersNr, persInd_, core::SatzartPersonal, persKan_, position, found, false);
    }
    if (found) {
        auto& s = lang::Sprache();
        lang::showMessageBox(s.ResS(16030) + " \xC2\xB4" + PersNr + "\xC2\xB4 " + s.ResS(16025) + " !",
                             lang::vbCritical, s.ResS(780));
        return false;
    }
    bool done = false;
    core::DB_AddNew(persDatei_, PersNr, core::SatzartPersonal, persKan_, persInd_, position, done);
    if (!done)
        return false;  // the engine showed why (the number arrived meanwhile)
    NewSatzNr = position;
    return true;
}

bool SECls::GetPersonal(std::int32_t& SatzNr)
{
    // The number is forced into the valid range and the caller's variable follows: with persInd_
    // 10, a request for 12 loads record 10 and returns 10. With only the header, persInd_ is 1, a
    // request for 5 becomes 1, and the next check turns that into 0 with an emptied record.
    if (SatzNr < PersonalErsterSatz)
        SatzNr = PersonalErsterSatz;
    if (SatzNr > persInd_)
        SatzNr = persInd_;
    if (SatzNr < PersonalErsterSatz) {
        // No personnel record: record 1 is the file's header, not a person.
        SatzNr = 0;
        PersonalInit();
        return false;
    }
    satz_ = PersonalSatz(core::DB_GetSatz(persKan_, SatzNr, PersonalSatzLaenge));
    return true;
}

// The record is located by the number in its own field, not by the position it was read from.
// After setNr with a number the file does not hold, nothing is written and the message appears.
void SECls::PutPersonal()
{
    std::string nr = satz_.text(PersonalSatz::Nr);
    {
        // Found and written under the store lock: no insert of another
        // workstation moves the record between the search and the write.
        const Speichersperre sperre(persKan_);
        const std::int32_t n = GetSatzNrPersonal(nr, false);
        // DB_Seek got nr by reference; storing it again keeps the written number identical to the
        // one searched for.
        satz_.setText(PersonalSatz::Nr, nr);
        if (n > 0) {
            core::DB_PutSatz(persKan_, n, PersonalSatzLaenge, satz_.bytes());
            return;
        }
    }
    lang::showMessageBox("Der Personalsatz mit der Nummer " + base::Trim(nr) + " ist nicht mehr vorhanden!\r\n"
                         "Die vorgenommenen Änderungen werden nicht gespeichert!",
                         lang::vbCritical, lang::Sprache().ResS(780));
}

// The other fields of the current record must be filled beforehand; only the number is set here.
bool SECls::NeuenPersonalSatzSchreiben(std::string& PersNr)
{
    // The new slot holds no number until it is written: under one store
    // lock no insert of another workstation moves it in between.
    const Speichersperre sperre(persKan_);
    std::int32_t n = 0;
    if (!AddNewPersonal(PersNr, n))
        return false;
    satz_.setText(PersonalSatz::Nr, PersNr);
    // Written by position, because PutPersonal searches by number and the new slot does not carry
    // one yet.
    PutPersonalSaNr(n);
    return true;
}

void SECls::PutPersonalSaNr(std::int32_t SatzNr)
{
    // Keeps the header record from being overwritten. No lock is taken here, so the caller must
    // make sure that SatzNr still means the same record.
    if (SatzNr < PersonalErsterSatz)
        return;
    core::DB_PutSatz(persKan_, SatzNr, PersonalSatzLaenge, satz_.bytes());
    GetIndexPersonal();
}

void SECls::PersonalInit() { satz_.init(); }

// Reads into a local record, leaving the current one alone. The texts come back at field width,
// without the trimming the getters do; an unknown number gives "?" as name and empties the other
// two.
void SECls::SuchePersonalSatz(std::string& PersNr, std::string& PersBetr, std::string& PersName,
                              std::string& PersQuali)
{
    const std::int32_t n = GetSatzNrPersonal(PersNr, false);
    if (n < PersonalErsterSatz) {
        PersBetr.clear();
        PersName = "?";
        PersQuali.clear();
        return;
    }
    const PersonalSatz s(core::DB_GetSatz(persKan_, n, PersonalSatzLaenge));
    PersBetr = s.text(PersonalSatz::Betr);
    PersName = s.text(PersonalSatz::Name);
    PersQuali = s.text(PersonalSatz::Qual);
}

void SECls::DeletePersonal(std::int32_t& DelSaNr)
{
    if (DelSaNr < PersonalErsterSatz)
        return;
    // A number past the end deletes nothing and is only set back to the last record: with persInd_
    // 10, 12 becomes 10.
    if (DelSaNr > persInd_) {
        DelSaNr = persInd_;
        return;
    }
    core::DB_DeleteSatz(persDatei_, DelSaNr);
    GetIndexPersonal();
}

// The file is sorted by number, so the last record carries the highest one.
std::string SECls::LastPersNr()
{
    if (persInd_ < PersonalErsterSatz)
        return {};  // no personnel record: the header is not a number
    const PersonalSatz s(core::DB_GetSatz(persKan_, persInd_, PersonalSatzLaenge));
    return base::RTrim(s.text(PersonalSatz::Nr));
}

std::int32_t SECls::PersonalSuchFenster()
{
    std::string nr, betr, name;
    return PersonalSuchFenster(nr, betr, name);
}

// Returns the record number of the chosen person, or 0 with the three texts unchanged. The choice
// is not loaded as current record; GetPersonal does that.
std::int32_t SECls::PersonalSuchFenster(std::string& PersNr, std::string& Betr, std::string& Name)
{
    // Row 0 holds the headings and record n sits in row n - 1. With persInd_ 5, records 2 to 5
    // fill rows 1 to 4, and choosing row 3 returns record 4. Without persons only the heading row
    // is left, and the check after the viewer rejects it.
    const std::int32_t letzte = std::max(persInd_ - 1, 0);
    base::Variant tabelle = base::Variant::array({{0, letzte}, {0, 3}});
    tabelle.at(0, 1) = base::Variant(std::string("Nr") + std::string(6, ' '));
    tabelle.at(0, 2) = base::Variant(std::string("Betrieb"));
    tabelle.at(0, 3) = base::Variant(std::string("Name") + std::string(26, ' '));
    for (std::int32_t n = PersonalErsterSatz; n <= persInd_; ++n) {
        const PersonalSatz s(core::DB_GetSatz(persKan_, n, PersonalSatzLaenge));
        tabelle.at(n - 1, 1) = base::Variant(base::RTrim(s.text(PersonalSatz::Nr)));
        tabelle.at(n - 1, 2) = base::Variant(base::RTrim(s.text(PersonalSatz::Betr)));
        tabelle.at(n - 1, 3) = base::Variant(base::RTrim(s.text(PersonalSatz::Name)));
    }
    std::int32_t row = 0;
    bool ok = false;
    ui::ShowArrayViewer(3, "Personal suchen", tabelle, row, ok);
    if (!ok || row < 1 || row > letzte)
        return 0;
    PersNr = base::CStr(tabelle.at(row, 1));
    Betr = base::CStr(tabelle.at(row, 2));
    Name = base::CStr(tabelle.at(row, 3));
    return row + 1;
}

// ---- fields of the current record ------------------------------------------

std::string SECls::Nr() const { return base::RTrim(satz_.text(PersonalSatz::Nr)); }
// The setters change only the record in memory; PutPersonal or PutPersonalSaNr brings it to the
// file. The text getters cut the trailing blanks of the fields.
void SECls::setNr(const std::string& v) { satz_.setText(PersonalSatz::Nr, v); }
std::string SECls::Betr() const { return base::RTrim(satz_.text(PersonalSatz::Betr)); }
void SECls::setBetr(const std::string& v) { satz_.setText(PersonalSatz::Betr, v); }
std::string SECls::Name() const { return base::RTrim(satz_.text(PersonalSatz::Name)); }
void SECls::setName(const std::string& v) { satz_.setText(PersonalSatz::Name, v); }
std::string SECls::Qual() const { return base::RTrim(satz_.text(PersonalSatz::Qual)); }
void SECls::setQual(const std::string& v) { satz_.setText(PersonalSatz::Qual, v); }
double SECls::KVLo() const { return satz_.KVLo(); }
void SECls::setKVLo(double v) { satz_.setKVLo(v); }
double SECls::KVMLo() const { return satz_.KVMLo(); }
void SECls::setKVMLo(double v) { satz_.setKVMLo(v); }
std::string SECls::KsNr() const { return base::RTrim(satz_.text(PersonalSatz::KsNr)); }
void SECls::setKsNr(const std::string& v) { satz_.setText(PersonalSatz::KsNr, v); }
std::string SECls::AdrMatch() const { return base::RTrim(satz_.text(PersonalSatz::AdrMatch)); }
void SECls::setAdrMatch(const std::string& v) { satz_.setText(PersonalSatz::AdrMatch, v); }

} // namespace lv
