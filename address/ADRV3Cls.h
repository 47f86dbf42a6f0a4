// ADRV3Cls: the one way into the address master data of the address folder
// (glAdrPf): STAMM___.ADR, one ADRSatz per address kept sorted by match code
// (address/ADRSatz.h), and its block file STAMM___.ADF with each address's
// chains (note T, branch assignments b, contact persons A with their notes
// a, further addresses W, contact log K with notes k, Outlook ids s) and the
// branch directory (chain B); beside them the assignment tables ADRZuOd.INI
// and, in the program folder, the country table ADR_Ländercodes.csv.
//
// An instance holds one current record; the record properties read and
// write that buffer only. GetADR and UnLockADR read a record into it;
// PutADR, LockADR and UnLockADR write it. A record number names an address
// only until the next insert or delete: writers find the record again by
// its match code, and find and write it under the store lock of the master
// file (core/DB_Speichersperre.h), so no other process moves it between.
// An editor claims the record it shows beside the soft lock (the claim
// dies with its process, the lock field does not); a soft lock written has
// a holder note beside the master file (STAMM___.ADR.<match code in hex>
// .lock~: user, computer, process and its start, since when), by which a
// lock whose holder is gone is told from a live one.
//
// Chains are never written in place: every chain write takes new blocks at
// the end of the block file and changes only the chain start in the current
// record, which PutADR then writes in one record write (the branch
// directory's start in record 2 likewise). A write cut short anywhere, a
// process killed meanwhile included, leaves the old address whole (old
// record, old chains) or the new one whole, and a reader never meets a
// chain half rewritten. Per chain kind the instance keeps the block numbers
// of the chain it read last; a write of a kind before any read or reset of
// that kind raises error 9 and writes nothing. Blocks are never freed (the
// block file's format has no free list): the chains replaced, and those of
// a write cut short, stay unreferenced, and the file grows by the new
// chains.
//
// Kept true: every text of the files is ANSI at the field boundary; bytes of
// the files are input, so chain starts and counts are checked by the
// record engine, which reports damage with its message and returns what it
// read. Errors of the file layer reach the caller; the class traps only the
// write test of OpenADR.
#pragma once

#include "address/ADRSatz.h"
#include "core/DB_Kettenfenster.h"
#include "core/DB_Schreibsitzung.h"
#include "core/TextoraVar.h"
#include "platform/base/Variant.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace comctl {
class TreeView;
}
namespace grid {
class Spread;
}
namespace xml {
class Writer;
struct Node;
}

namespace address {

struct XMLImportListen;

// A table of texts indexed from 1 as the callers' arrays are: element 0 is
// not used, row i is element i. Columns likewise from 1 (column 0 unused).
template <std::size_t Spalten>
using Tabelle = std::vector<std::array<std::string, Spalten + 1>>;

// One row of the country table.
struct LänderZeile {
    std::string code;       // 2 characters, not trimmed
    std::string bildschirm; // name in the screen language
    std::string druck;      // name in the print language
};

class ADRV3Cls {
public:
    // Names the files from glAdrPf, fills the contact lists and loads the
    // country table from glExePf (no file: an empty table).
    ADRV3Cls();
    ~ADRV3Cls();
    ADRV3Cls(const ADRV3Cls&) = delete;
    ADRV3Cls& operator=(const ADRV3Cls&) = delete;

    // ---- the address master file -------------------------------------
    // Opens both files (STAMM___.ADR in accessMode, the block file in mode
    // 200); true when both channels are open and the master file's header
    // agrees with its length (a cut file is reported as damage by
    // core::DB_KopfPruefen and gives false). Runs the write test: record 2
    // is read and written back; errors 70 and 75 of the write set
    // FileReadOnly (never cleared again).
    bool OpenADR(std::int16_t AccessMode);
    // SatzNr below 3 becomes 3, then above Ind becomes Ind; that record
    // becomes the current one.
    void GetADR(std::int32_t& SatzNr);
    // A walk over the addresses in match-code order, for a query: from the
    // one at record von to the one at record bis as the walk begins (to
    // the file's end, as it is when the walk gets there, when bis is the
    // last record or beyond). Weiter makes the next address the current
    // record as GetADR does; false at the end. Each address that stands
    // in the file throughout is taken once, however other processes
    // insert or delete meanwhile: the records are read ahead in blocks
    // (one read and lock test a block, not a record), each block under
    // the store lock for its read only, found behind the last address
    // taken by its match code when records moved since. The chains read
    // meanwhile come through a window of the block file
    // (core::DB_Kettenfenster). Call Aussetzen before events may run (the
    // status bar's); the next Weiter goes on.
    class Lauf {
    public:
        Lauf(ADRV3Cls& adr, std::int32_t von, std::int32_t bis);
        // The same walk between two match codes, their places found under
        // the store lock as the walk begins (as AdrSatzNrvonMatchUngefähr
        // finds them; an empty vonMatch from the first address, an empty
        // bisMatch to the file's end, reversed bounds swapped): record
        // numbers found before would name other addresses once another
        // process inserted or deleted since.
        Lauf(ADRV3Cls& adr, std::string vonMatch, std::string bisMatch);
        bool Weiter();
        void Aussetzen() noexcept;
        // From now on each block of records read asks the memory for the
        // chains that field kette of its records starts, all at once (the
        // first bytesJeBlock bytes of their blocks, see
        // core::DB_Kettenfenster::Vorholen): for a walk that looks at them.
        void Vorholen(std::size_t kette, std::size_t bytesJeBlock) noexcept
        {
            vorholKette_ = kette;
            vorholBytes_ = bytesJeBlock;
        }
        // The record number of the current address when its block was read.
        std::int32_t SatzNr() const noexcept { return erster_ + pos_ - 1; }

    private:
        // Sets the walk up from record von to record bis, under the store lock.
        void beginnen(std::int32_t von, std::int32_t bis);
        bool blockLesen();

        ADRV3Cls& adr_;
        std::int32_t naechster_ = 0;  // record number where the walk goes on, as last seen
        bool bisEnde_ = false;     // to the file's end
        std::string bisMatch_;     // match code of the last address (ANSI, 10 bytes), unless bisEnde_
        std::string letzterMatch_; // match code of the last address taken (ANSI), empty before the first
        std::string block_;        // the block's records, one record before them where vor_ is 1
        std::int32_t erster_ = 0, anzahl_ = 0, pos_ = 0, vor_ = 0;
        bool fertig_ = false;
        std::size_t vorholKette_ = 0, vorholBytes_ = 0;  // field of the chains asked for (0 none), bytes
        std::vector<std::int32_t> vorholAnfaenge_;  // their first blocks
        core::DB_Kettenfenster fenster_;
    };
    // Writes the current record at the record of its match code, found and
    // written under the store lock (core/DB_Speichersperre.h); nothing
    // when FileReadOnly; message 32195 when the match code is not in the file.
    // A record written without a soft lock takes this process's holder note
    // (.lock~) away with it: a released lock leaves no note behind.
    // The chains written since the last read of a record (the Put and text
    // writes below) wait in a write session of the block file and reach it
    // with the record, in one step through the engine's rollback journal:
    // the address on file is whole new, or, when the save cannot be
    // completed (a full disk), whole old, and the user is told that it was
    // not saved and why. False when it was not written.
    bool PutADR();
    // Drops the chains written since the last read without writing them.
    void SpeichernVerwerfen() noexcept;
    // Writes the chains written since the last read without the record (a
    // store that may not write it): they reach no address on file, and this
    // instance reads them back. A write that fails is dropped.
    void KettenOhneSatzSchreiben() noexcept;
    // As PutADR without a message: why the record was not written (the
    // store read-only, the match code not in the file, the save not
    // completed), "" when it was.
    std::string SchreibeADR();
    // Soft lock: with a non-empty (trimmed) LockFlag, LockFlg = it and the
    // record is written (unless FileReadOnly) where the current match code
    // stands now (SatzNr while it still holds it), under the store lock. A
    // lock that another id has taken on file since the record was read
    // stays: LockFlg then holds that id and nothing is written. A lock
    // written leaves a note beside the master file naming this process
    // (core/DB_Inhaber.h), so that another workstation can tell whether
    // its holder still runs; claiming a record that holds this user's id
    // renews the note.
    void LockADR(std::int32_t SatzNr, std::string& LockFlag);
    // Reads the current match code's record afresh, clears LockFlg, writes
    // it, and removes this process's note of the lock.
    void UnLockADR();
    // A soft lock of another id in the current record (as GetADR read it):
    // taken over for eigene, as LockADR writes a lock and only where the
    // file still holds that id, when its holder is gone: its note beside
    // the master file names a process of this computer that no longer runs.
    // Where that cannot be known (a note of another computer, or none), the
    // user is asked, naming the holder and since when; a No is not asked
    // again for the same lock while this instance lives. Never while
    // another editor holds the record's claim, nor in a read-only file.
    // True when the lock is now eigene's, with the claim held; false
    // leaves the lock (LockFlg then shows the file's holder).
    bool FremdeSperreÜbernehmen(std::int32_t SatzNr, const std::string& eigene);
    // The words for the current record held by halter (the lock field's
    // user id): the match code, and from the lock note beside the store,
    // when it names that holder, his computer and since when.
    std::string GesperrtText(const std::string& halter) const;
    // Creates a record for Match (padded in place); its number, 0 when the
    // match code exists (after the message). The current record is untouched.
    // Search and insert run under the store lock.
    std::int32_t NewADR(std::string& Match);
    // As NewADR without a message: 0 and grund the reason when Match exists.
    std::int32_t NewADR(std::string& Match, std::string& grund);
    // Record number of MatchCode (padded in place): TeilSuche 0 the record
    // or 0; otherwise where it stands or would stand. Refreshes Ind first.
    // Runs under the store lock, so no insert moves records meanwhile.
    std::int32_t SucheADR(std::string& MatchCode, std::int16_t TeilSuche);
    // Removes record DelSaNr (its chains stay in the block file).
    void DeleteADR(std::int32_t& DelSaNr);
    // A window's record numbers go stale when another process inserts or
    // deletes; these find the address by its match code and read or delete
    // it under the store lock, with Ind read afresh, so every address the
    // file holds now is reached and no insert moves it in between.
    // GetADRvonMatch makes the record Schritt places after the one of Match
    // (before it for a negative Schritt) the current one, clamped to
    // 3..Ind; a Match no longer in the file stands where it would stand, so
    // step 1 reaches the address that followed it and step 0 shows that
    // one. A blank Match counts from before the first address (Schritt 1
    // the first, a large Schritt the last). The number read; 0 and nothing
    // read when the store holds no address.
    std::int32_t GetADRvonMatch(std::string Match, std::int32_t Schritt);
    // The address of Match as the file holds it now, found and read under
    // the store lock with Ind read afresh: what a selection, a list or an
    // import kept of it before (a record number, the count) may name
    // another address since. Its record number; 0, and the current record
    // untouched, when Match is not in the file.
    std::int32_t LeseADRvonMatch(std::string Match);
    // Runs lesen under the store lock: what it reads of the store (the
    // count, records by number) is one state of the file, which no other
    // process changes meanwhile.
    void UnterSpeichersperre(const std::function<void()>& lesen);
    // Changes a few fields of the address of Match without writing back
    // what another process stored meanwhile: under the store lock the
    // record is read afresh (as LeseADRvonMatch), ändern changes the
    // current record, and PutADR writes it. False, and nothing read or
    // written, when Match is not in the file.
    bool ÄndereADRvonMatch(std::string Match, const std::function<void(ADRV3Cls&)>& ändern);
    // Removes the record of Match (its chains stay); the number it stood at,
    // 0 and nothing removed when Match is not in the file.
    std::int32_t DeleteADRvonMatch(std::string Match);
    void GetIndexADR();
    // Copies the source address with fresh copies of its chains (not its
    // Outlook ids) onto the existing target; the target's record number.
    std::int32_t CopyADR(std::string& QuellMatch, std::string& ZielMatch);
    // Releases the editing claim, closes both files.
    void CloseADR();
    void InitialisiereADRType();
    // Editing claim of the current record (its match code), beside its soft
    // lock: true when no other instance (another process, another channel)
    // holds it; a claim of another record is given up first. It lasts until
    // BearbeitungFreigeben or CloseADR and dies with the process, so an
    // editor tells a live editor with the same user id apart from a soft
    // lock that a program left behind. A read-only file claims shared.
    bool BearbeitungBeanspruchen();
    void BearbeitungFreigeben();
    // True while this instance holds the claim of the current match code.
    bool BearbeitungBeansprucht() const;
    static constexpr std::int16_t ADRSatzLen() { return ADRSatzLaenge; }
    static constexpr std::int16_t FirstSatz() { return ADRErsterSatz; }
    std::int32_t Ind() const noexcept { return ind_; }
    bool FileReadOnly() const noexcept { return fileReadOnly_; }
    // Exact and partial lookups as SucheADR makes them: under the store
    // lock, with Ind read afresh, so that an address another process added
    // since this program last counted is found. A number found is right
    // only while the caller holds the store lock itself.
    std::int32_t AdrSatzNrvonMatch(std::string& AdrMatch);
    std::int32_t AdrSatzNrvonMatchUngefähr(std::string& AdrMatch);

    // ---- record properties (current record) ----------------------------
    // Texts: get without trailing blanks, let cut or padded to the field.
    std::string Nr() const;
    void setNr(std::string_view v);
    std::string KdNr() const;
    void setKdNr(std::string_view v);
    std::string Anr() const;
    void setAnr(std::string_view v);
    std::string Nam1() const;
    void setNam1(std::string_view v);
    std::string Nam2() const;
    void setNam2(std::string_view v);
    std::string Nam3() const;
    void setNam3(std::string_view v);
    std::string Str() const;
    void setStr(std::string_view v);
    std::string pf() const;
    void setPf(std::string_view v);
    std::string LndKen() const;
    void setLndKen(std::string_view v);
    std::string PLZ() const;
    void setPLZ(std::string_view v);
    std::string Ort() const;
    void setOrt(std::string_view v);
    std::string Tel1() const;
    void setTel1(std::string_view v);
    std::string Tel2() const;
    void setTel2(std::string_view v);
    std::string Fax() const;
    void setFax(std::string_view v);
    std::string Email() const;
    void setEmail(std::string_view v);
    std::string www() const;
    void setWww(std::string_view v);
    std::string Herold() const;
    void setHerold(std::string_view v);
    std::string KSV() const;
    void setKSV(std::string_view v);
    std::string FBNr() const;
    void setFBNr(std::string_view v);
    std::string LiefNr() const;
    void setLiefNr(std::string_view v);
    std::string MtgNr() const;
    void setMtgNr(std::string_view v);
    std::string KoStNr() const;
    void setKoStNr(std::string_view v);
    // These give the whole field with its padding blanks.
    std::string ZA() const;
    void setZA(std::string_view v);
    std::string KuKa() const;
    void setKuKa(std::string_view v);
    std::string ReMatch() const;
    void setReMatch(std::string_view v);
    std::string BaNa() const;
    void setBaNa(std::string_view v);
    std::string Blz() const;
    void setBlz(std::string_view v);
    std::string Ktn() const;
    void setKtn(std::string_view v);
    // Characters 1..12 and the 4-character extension, each right-trimmed,
    // joined; let splits at character 12 and drops what is past 16.
    std::string UIDNr() const;
    void setUIDNr(std::string_view v);
    // Trimmed on both sides.
    std::string LockFlg() const;
    void setLockFlg(std::string_view v);
    // "<LndKen>-<PLZ>", or PLZ alone without a country code.
    std::string Kenn_PLZ() const;
    // "dd.mm.yyyy" of the day number (empty for 0).
    std::string KdSeit() const;
    void setKdSeit(std::string_view datum);
    void setKdSeitAsLong(std::int32_t tag);
    std::int16_t Bon() const;
    void setBon(std::int16_t v);
    std::int16_t QKen() const;
    void setQKen(std::int16_t v);
    std::int16_t PrFl() const;
    void setPrFl(std::int16_t v);
    std::int16_t s1t() const;
    void setS1t(std::int16_t v);
    std::int16_t s2t() const;
    void setS2t(std::int16_t v);
    std::int16_t s3t() const;
    void setS3t(std::int16_t v);
    std::int16_t AdrArt() const;
    void setAdrArt(std::int16_t v);
    std::int16_t ExpOutL() const;
    void setExpOutL(std::int16_t v);
    std::int16_t ImpOutL() const;
    void setImpOutL(std::int16_t v);
    std::int32_t FGr() const;
    void setFGr(std::int32_t v);
    double s1p() const;
    void setS1p(double v);
    double s2p() const;
    void setS2p(double v);
    double s3p() const;
    void setS3p(double v);
    // Assignment value i (1..10); another index raises 9.
    std::int16_t Zuo(std::int32_t i) const;
    void setZuo(std::int32_t i, std::int16_t v);
    // The current record as stored (896 ANSI bytes).
    const std::string& satz() const noexcept { return satz_; }

    // ---- note and branch assignments -----------------------------------
    std::int32_t zAnm() const;
    void DimAnmTxtPtr();
    // The note of the current address, read from the file on every call.
    std::string AnmTxt();
    // Writes the note as a new chain (after a read or reset of the note);
    // an empty text leaves the address without note chain. A text beyond 1000 blocks
    // is refused with message 18995 and the note keeps its chain.
    void setAnmTxt(const std::string& text);
    // Rows 1..AdrBra.size()-1: column 1 the slot's six characters, column 2
    // the branch's name where the slot holds a number.
    void GetAdrBra(Tabelle<2>& AdrBra, std::int16_t& AnzahlBranchen);
    void DimAdrBraPtr();
    // Elements 1..60 of AdrBra go to slots 1..60; more than 60 raise 9 and
    // write nothing.
    void PutAdrBra(const std::vector<std::string>& AdrBra);

    // Lets every chain kind of the address (note, branches, contact persons
    // and their notes, further addresses, contacts and their notes, Outlook
    // ids) be written without a read first, as the Dim operations do for
    // one kind. Like every chain write, those go into new blocks: the chains
    // on file stay as they are until PutADR writes the record with the new
    // chain starts.
    void KettenNeuSchreiben();

    // ---- contact persons ------------------------------------------------
    void GetAnspPers(std::int16_t& AnzAnsP);
    void DimAnspPers();
    void PutAnspPers();
    static constexpr std::int16_t pAnzAnspPers() { return 100; }
    static std::string AnspPersLogik(std::string_view Sex);
    static std::string AnspPersLogik_2(std::string_view Sex);
    // Entry i (1..100) of the table; an index outside or a table that does
    // not exist yet raises 9.
    std::string apAnr(std::int32_t i) const;
    void setApAnr(std::int32_t i, std::string_view v);
    std::string apNam1(std::int32_t i) const;
    void setApNam1(std::int32_t i, std::string_view v);
    std::string apNam2(std::int32_t i) const;
    void setApNam2(std::int32_t i, std::string_view v);
    std::string apFkt(std::int32_t i) const;
    void setApFkt(std::int32_t i, std::string_view v);
    std::string apAbt(std::int32_t i) const;
    void setApAbt(std::int32_t i, std::string_view v);
    std::string apTel1(std::int32_t i) const;
    void setApTel1(std::int32_t i, std::string_view v);
    std::string apTel2(std::int32_t i) const;
    void setApTel2(std::int32_t i, std::string_view v);
    std::string apEmail(std::int32_t i) const;
    void setApEmail(std::int32_t i, std::string_view v);
    std::string apFax(std::int32_t i) const;
    void setApFax(std::int32_t i, std::string_view v);
    std::string apSex(std::int32_t i) const;
    void setApSex(std::int32_t i, std::string_view v);
    std::string apHob(std::int32_t i) const;
    void setApHob(std::int32_t i, std::string_view v);
    std::string apKenn(std::int32_t i) const;
    void setApKenn(std::int32_t i, std::string_view v);
    std::string apGDat(std::int32_t i) const;
    void setApGDat(std::int32_t i, std::string_view datum);
    // z below 1 reads 0; z above 10 raises 9; let takes z 1..10.
    std::int16_t apZuo(std::int32_t i, std::int16_t z) const;
    void setApZuo(std::int32_t i, std::int16_t z, std::int16_t v);
    std::int32_t apzAnm(std::int32_t i) const;
    void setApzAnm(std::int32_t i, std::int32_t v);
    // Aktion 1 reads the note at apzAnm; 2 writes Text as a new chain and
    // returns its start in apzAnm (the entry's note on file stays until the
    // contact persons and the record are written).
    void apAnmTxt(std::int16_t Aktion, std::int32_t& apzAnm, std::string& Text);

    // ---- further addresses ---------------------------------------------
    // Rows 1..count of the chain; more blocks than rows raise 9.
    void GetwAdr(Tabelle<2>& wAdr);
    // Needs 50 rows; stores up to the last row with a match code.
    void PutwAdr(const Tabelle<2>& wAdr);
    // wAdr(1) names, (2) PLZ, (3) Ort of the address AdrMatch; unchanged when
    // the code is blank or not found. wAdr needs elements 1..3.
    void wAdrBez(const std::string& AdrMatch, std::vector<std::string>& wAdr);
    static constexpr std::int16_t pAnzWAdr() { return 50; }

    // ---- contact log ---------------------------------------------------
    void GetKont(std::int16_t& AnzKont);
    void PutKont();
    // Number 0..9 (kinds), 0..5 (states); another raises 9.
    std::string KontaktArten(std::int16_t n) const;
    std::string KontaktStatus(std::int16_t n) const;
    static constexpr std::int16_t pAnzKont() { return 100; }
    std::string koDat(std::int32_t i) const;
    void setKoDat(std::int32_t i, std::string_view datum);
    std::string konxtD(std::int32_t i) const;
    void setKonxtD(std::int32_t i, std::string_view datum);
    // The day numbers that EDate2Num reads from the texts of koDat and
    // konxtD, without making the texts: -32768 for no date (a stored 0 or a
    // number outside the dates' range), else the stored number.
    std::int32_t koDatTag(std::int32_t i) const;
    std::int32_t konxtDTag(std::int32_t i) const;
    // The same day number for a date number as stored.
    static std::int32_t KontaktTag(std::int32_t gespeichert);
    // The contacts of the current address looked at where they lie, through
    // the chain-read window of a walk (Lauf), without reading them into the
    // table: each contact's stored bytes (the 363 of its block, ANSI, laid
    // out as the table holds them) go to test as
    // core::DB_Kettenfenster::Durchsehen says; Unklar: read them with GetKont.
    core::DB_Kettenfenster::Durchsicht KontakteDurchsehen(core::DB_Kettenfenster::Stueckpruefung test,
                                                          void* context) const;
    std::string koZeit(std::int32_t i) const;
    void setKoZeit(std::int32_t i, std::string_view zeit);
    std::string konxtZ(std::int32_t i) const;
    void setKonxtZ(std::int32_t i, std::string_view zeit);
    std::int16_t koArt(std::int32_t i) const;
    void setKoArt(std::int32_t i, std::int16_t v);
    std::int16_t konxtArt(std::int32_t i) const;
    void setKonxtArt(std::int32_t i, std::int16_t v);
    std::int16_t koStat(std::int32_t i) const;
    void setKoStat(std::int32_t i, std::int16_t v);
    std::string koThem(std::int32_t i) const;
    void setKoThem(std::int32_t i, std::string_view v);
    std::string koAnsp(std::int32_t i) const;
    void setKoAnsp(std::int32_t i, std::string_view v);
    std::string koWer(std::int32_t i) const;
    void setKoWer(std::int32_t i, std::string_view v);
    std::string konxtAnsp(std::int32_t i) const;
    void setKonxtAnsp(std::int32_t i, std::string_view v);
    std::int32_t KozAnm(std::int32_t i) const;
    void setKozAnm(std::int32_t i, std::int32_t v);
    void KoAnmTxt(std::int16_t Aktion, std::int32_t& KozAnm, std::string& Text);

    // ---- assignment tables (ADRZuOd.INI) ---------------------------------
    // Fills the tree with the section's tables: one root per table (its
    // name), one child per entry.
    void GetZuordTab(const std::string& Section, comctl::TreeView& SmartUI);
    // The tables' names (elements 1..count); -1 without the file.
    std::int16_t GetZuordBez(const std::string& Section, std::vector<std::string>& ZuOrdBez);
    // The entries of the table named ZuBez (exact); unchanged when none is.
    void GetZuordWahl(const std::string& Section, const std::string& ZuBez, std::vector<std::string>& ZuWahl);
    const std::string& ZuordIniFile() const noexcept { return zuordIni_; }
    bool TestAdr() const { return true; }

    // ---- branch directory ----------------------------------------------
    // Rows 1..n: number (6), name (50), note (200) with their padding.
    void GetBRA(Tabelle<3>& Branchen);
    // Writes rows 1..size-1 as the directory (a new chain, then its start
    // and count in record 2), then BRAVerzInit.
    void PutBRA(const Tabelle<3>& Branchen);
    void BRAVerzInit();
    std::string GetBrBez(const std::string& BrNr) const;
    // Rows 1..m of number and name; unchanged when the directory is empty.
    void GetBrNrBez(Tabelle<2>& Branchen) const;

    // ---- free print variables and Outlook ids ----------------------------
    static void InitFreieDruckVars(std::vector<core::TEXTORA_VAR>& FDArray);
    static constexpr std::int16_t AnzFreieDruckVars() { return 19; }
    // Aktion 1: IDs = the stored ids; 2: stores IDs as a new chain (the
    // record reaches the file with PutADR); no read is needed first.
    void OutlookID(std::int16_t Aktion, std::string& IDs);

    // ---- country codes -------------------------------------------------
    // Code and name (language 1 screen, 2 print, else empty) per row; empty
    // when the table is.
    std::vector<std::pair<std::string, std::string>> GetLänderCodeTabelle(std::int16_t language) const;
    std::string GetLänderCodeName(std::int16_t language, const std::string& code) const;
    std::string GetLänderIDName(const std::string& name) const;
    void KonvertLänderCode();
    const std::vector<LänderZeile>& länderTabelle() const noexcept { return länder_; }

    // ---- XML exchange (ADRV3Xml.cpp) ------------------------------------
    // Asks for the target file and writes the addresses of the rows of SS
    // whose column 1 is -1, each read by its match code (column 2) as the
    // file holds it then; one deleted meanwhile is left out. The file is written
    // beside the target and takes its place only when complete, so a failed
    // export leaves an existing file as it was.
    void XML_Export(grid::Spread& SS);
    // Reads the file into the store as the three flags allow (update
    // existing, create missing addresses, create missing branches), then
    // asks whether to print the protocol.
    void XML_Import(std::string& strQuelldatei, std::int16_t& intFlag1, std::int16_t& intFlag2,
                    std::int16_t& intFlag3);
    // The import without its closing question and protocol: false when the
    // file was refused (after its message) and nothing was written.
    bool XML_ImportLauf(const std::string& strQuelldatei, bool intFlag1, bool intFlag2, bool intFlag3,
                        XMLImportListen& listen);

    // ---- supplier evaluations (ADRV3LiefBeurt.cpp) ----------------------
    // The criteria of ADRKriterien.INI as a Variant array (1..n, 1..2): name
    // and weight text; weights 0 when they do not sum to exactly 100 (after
    // a message). No file: one empty row. A weight that is no number raises
    // 13, a third field in a row 9.
    void GetLiefBeuKritTab(base::Variant& KritTab);
    // STAMM___.ADB in mode 100, and its closing.
    void OpenLiefBeuAdr();
    void CloseLiefBeuAdr();
    // Rows 1..n: the evaluations of AktMatch (compared with the stored code's
    // trailing blanks removed), columns 1..26; row n + 1 the bold, locked
    // line "Gesamtwertung" with the averages of the positive marks.
    void LiefBeurtAdrToSS(grid::Spread& SS, std::string& AktMatch);
    // Removes record SaNr (its text chain stays in the block file).
    void LiefBeurtAdrDel(std::int32_t& SaNr);
    // Removes the evaluation of match, site and trade (compared without
    // trailing blanks) where the file holds it now, found under the store
    // lock: at SaNr while that record still holds it (a window's record
    // number names another evaluation once another workstation inserted or
    // deleted one), else wherever it stands. False when it is gone.
    bool LiefBeurtAdrDelVon(std::int32_t SaNr, const std::string& match, const std::string& baust,
                            const std::string& gew);
    // Asks for a workbook whose name ends in "_PLT", loads its first sheet
    // into SS and stores every row with a match code as an evaluation (an
    // existing one after the overwrite question).
    void LiefBeurtAdrImport(grid::Spread& SS);
    std::int32_t ADBInd() const noexcept { return adbInd_; }

private:
    void xmlAdresseSchreiben(xml::Writer& w);
    // For a caller that holds the store lock of the evaluations: the record
    // whose key bytes begin with schlüssel as the file holds it now, SaNr
    // while that record still holds it; 0 when none does (or schlüssel is
    // empty).
    std::int32_t liefBeurtWiederfinden(std::int32_t SaNr, const std::string& schlüssel);
    void ladeLänderTabelle();
    std::string text(const ADRFeld& f) const;
    std::string textGetrimmt(const ADRFeld& f) const;
    void setText(const ADRFeld& f, std::string_view v);
    std::int32_t ketteStart(std::size_t offset) const;
    void setKetteStart(std::size_t offset, std::int32_t start);
    std::string eigentümer() const;
    // Before a chain write: opens the write session of the block file that
    // the chains of this save collect in, unless one is open on it already
    // (an import's own).
    void speichernBeginnen();
    // The block list for a chain write: emptied (new blocks), with the
    // save's session open.
    void eigeneBlöcke(std::vector<std::int32_t>& blöcke);
    // Writes LockFlag into the record of the current match code where the
    // file holds no lock there, LockFlag's own or bisher's (see LockADR),
    // and the holder note beside the file; false, with the file's holder in
    // LockFlg, otherwise.
    bool sperreSetzen(std::int32_t SatzNr, const std::string& LockFlag, const std::string& bisher);
    // The holder note of the soft lock of match (trimmed) beside the master file.
    std::string sperrVermerk(const std::string& match) const;
    // The entry of BraVerz for a right-trimmed branch number, or nullptr.
    const std::pair<std::string, std::string>* branche(const std::string& schlüssel) const;
    void leseEinträge(const std::string& art, std::int32_t start, std::int32_t kapazität,
                      std::vector<std::int32_t>& blöcke, std::vector<std::string>& einträge, std::int16_t& anzahl);
    // Writes anzahl entries as a new chain of kind art into the save's
    // session; blöcke[1] is its start afterwards.
    void schreibeEinträge(const std::string& art, std::vector<std::int32_t>& blöcke,
                          std::vector<std::string>& einträge, std::int16_t anzahl);
    std::string leseText(const std::string& art, std::int32_t start, std::vector<std::int32_t>& blöcke);
    std::int32_t schreibeText(const std::string& art, std::vector<std::int32_t>& blöcke, const std::string& text,
                              std::int32_t bisher);
    // The block image of contact person i / contact i (363 ANSI bytes);
    // error 9 for an index outside 1..100 or before the table exists.
    std::string& person(std::int32_t i);
    const std::string& person(std::int32_t i) const;
    // Empties the contact-person table (made on first use).
    void personenLeeren();
    // The contact table emptied as GetKont leaves it for an address without
    // contacts (the block list not touched).
    void kontakteLeeren();
    std::string& kontakt(std::int32_t i);
    const std::string& kontakt(std::int32_t i) const;

    std::string zuordIni_;
    std::array<std::string, 10> kontaktArten_;
    std::array<std::string, 6> kontaktStatus_;
    std::vector<LänderZeile> länder_;
    std::string adrDatei_;
    std::int16_t adrKan_ = 0;
    std::int32_t ind_ = 0;
    bool adrKanWasOpen_ = false;
    std::string satz_;  // the current record, 896 ANSI bytes
    std::optional<std::string> anspruch_;  // match code claimed for editing
    std::string gelesen_;  // the record GetADR reads into before it becomes satz_
    std::string adfDatei_;
    std::int16_t adfKan_ = 0;
    std::int32_t adfInd_ = 0;
    bool adfKanWasOpen_ = false;
    bool fileReadOnly_ = false;
    // The write session of the block file that the chains of a save collect
    // in until PutADR (null: none of this class's).
    std::unique_ptr<core::DB_Schreibsitzung> speichern_;
    std::int16_t adbKan_ = 0;  // STAMM___.ADB
    std::int32_t adbInd_ = 0;
    bool adbKanWasOpen_ = false;
    // Block lists by kind; empty optional: no read or reset of that kind yet.
    std::optional<std::vector<std::int32_t>> anmBlockNr_, braAdrBlockNr_, apBlockNr_, apAnmBlockNr_, wAdrBlockNr_,
        koBlockNr_, koAnmBlockNr_, outlBlockNr_;
    std::string abgelehnt_;  // the lock whose takeover the user declined last (match, holder, host, since)
    std::vector<std::int32_t> braBlockNr_;
    // Branch number (right-trimmed) to name, in the order of the chain.
    std::vector<std::pair<std::string, std::string>> braVerz_;
    // Contact persons and contacts as their block images, entries 1..100.
    std::optional<std::vector<std::string>> personen_;
    // The highest contact-person entry that may differ from an empty one.
    std::int32_t personenBenutzt_ = 0;
    std::optional<std::vector<std::string>> kontakte_;
    // The highest contact entry that may differ from an empty one.
    std::int32_t kontakteBenutzt_ = 0;
};

} // namespace address
