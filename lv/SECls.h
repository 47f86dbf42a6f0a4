// SECls: the personnel class. It keeps the personnel master file
// <glStmPf>Personalstamm.PPS (one PersonalSatz per person, sorted by
// personnel number, lv/SECls_PersonalSatz.h) and, in its second half, the
// hours reports of the current project: the hours lines and work-code lines
// as block chains in <project>.PBF, the work-code table as a chain in
// <project>.PK7, the report records of <project>.PBT.
//
// One object holds the open personnel file (channel, last record number,
// was-open flag, shared by OpenPersonal and OpenStunden: whichever opened
// last decides what its close does), one current record, 300 hours lines,
// one hours-line clipboard and 30 work-code lines. Releasing the object
// closes nothing: every opener closes explicitly.
//
// Block lists: the hours and work-code block lists hold the blocks of the
// chain read last; the next write goes over them and appends where they
// run out. A write before any read or clear (StundenDatenPtrDel,
// BASDatenPtrDel) of its list raises 9 and writes nothing.
//
// Kept true: the file's bytes are input. A chain longer than its table
// (300 hours lines, 30 work-code lines, 10,000 work codes) is read up to the
// table's size and reported as a broken chain naming file and chain; the
// block-chain store reports every other damage. Line numbers outside the
// tables raise 9. Errors of the file layer reach the caller, which sees
// them as the failure of the call; what was written before stays.
#pragma once

#include "lv/SECls_PersonalSatz.h"
#include "platform/base/Variant.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lv {

class SECls {
public:
    // Names the personnel file from glStmPf and the hours file from
    // AktProjekt as they are now; opens nothing.
    SECls();
    SECls(const SECls&) = delete;
    SECls& operator=(const SECls&) = delete;

    // ---- the personnel master file ------------------------------------
    // Opens the file in AccessMode (a missing file is created with its
    // header); true when a channel was obtained.
    bool OpenPersonal(std::int16_t& AccessMode);
    // Closes the channel with the stored was-open flag; PersInd and the
    // current record keep their values.
    void ClosePersonal();
    // Makes room for PersNr at its sorted place: true and the new slot's
    // number in NewSatzNr; an existing number shows a message and gives
    // false. PersNr comes back as the engine stored it (8 characters,
    // upper-cased). The slot is written by PutPersonalSaNr, or, found again
    // by its number, by PutPersonal.
    bool AddNewPersonal(std::string& PersNr, std::int32_t& NewSatzNr);
    bool AddNewPersonal(std::string& PersNr);
    // AddNewPersonal and the current record written into the new slot with
    // PersNr, under one store lock: a slot found before another
    // workstation's insert would take the current record over another
    // person.
    bool NeuenPersonalSatzSchreiben(std::string& PersNr);
    // Looks sNum up (the caller's text unchanged) under the store lock, up
    // to the count the file holds now: Gefunden -1 and its record, or 0 and
    // the place where it belongs (at most the last record; 2 in an empty
    // file).
    void DB_SeekPersonal(const std::string& sNum, std::int32_t& SuchSatzNr, std::int16_t& Gefunden);
    // Reads record SatzNr (raised to 2, lowered to PersInd, the caller sees
    // the corrected number) into the current record. A file without
    // personnel records has nothing to read: false, the current record is
    // cleared as by PersonalInit and SatzNr becomes 0.
    bool GetPersonal(std::int32_t& SatzNr);
    // The person of PersNr as the file holds it now, found and read under
    // the store lock: a record number kept from before names another
    // person once another workstation inserted one. Its record number; 0,
    // and the current record untouched, when PersNr is not in the file.
    std::int32_t LesePersonalvonNr(std::string PersNr);
    // Writes the current record to the record holding its number, found and
    // written under the store lock; not there (deleted meanwhile): a message
    // and nothing written.
    void PutPersonal();
    // Writes the current record to SatzNr (below 2: nothing), then re-reads
    // the last record number.
    void PutPersonalSaNr(std::int32_t SatzNr);
    // Clears the current record (texts blank, wages 0, reserve NUL; the
    // 10-character text field stays).
    void PersonalInit();
    // Works (4), name (40) and qualification (8) of PersNr as stored,
    // padding included; not found: "", "?", "". PersNr comes back in its
    // 8-character form. The current record is not touched.
    void SuchePersonalSatz(std::string& PersNr, std::string& PersBetr, std::string& PersName,
                           std::string& PersQuali);
    // Re-reads the last record number into PersInd.
    void GetIndexPersonal();
    // Removes record DelSaNr (below 2: nothing; beyond the end: nothing,
    // DelSaNr becomes the last record number).
    void DeletePersonal(std::int32_t& DelSaNr);
    // The choice window "Personal suchen": the chosen record number and its
    // number, works and name; 0 and the arguments unchanged when cancelled.
    std::int32_t PersonalSuchFenster(std::string& PersNr, std::string& Betr, std::string& Name);
    std::int32_t PersonalSuchFenster();
    // Last record number: 1 an empty file, 0 before any open.
    std::int32_t PersInd() const noexcept { return persInd_; }
    const std::string& PersonalStammDatei() const noexcept { return persDatei_; }
    static constexpr std::int16_t FirstPersonalSatz() { return PersonalErsterSatz; }
    static constexpr std::int16_t PersonalstammSatzLen() { return PersonalSatzLaenge; }
    static constexpr std::int16_t PersonalstammKeyOffset() { return 1; }
    static constexpr std::int16_t PersonalstammKeyLen() { return PersonalKeyLaenge; }
    // The highest number in the file (trailing blanks removed); "" for a
    // file without personnel records. The current record is not touched.
    std::string LastPersNr();

    // Fields of the current record: gets without trailing blanks, lets cut
    // or padded to the field's width.
    std::string Nr() const;
    void setNr(const std::string& v);
    std::string Betr() const;
    void setBetr(const std::string& v);
    std::string Name() const;
    void setName(const std::string& v);
    std::string Qual() const;
    void setQual(const std::string& v);
    double KVLo() const;
    void setKVLo(double v);
    double KVMLo() const;
    void setKVMLo(double v);
    std::string KsNr() const;
    void setKsNr(const std::string& v);
    std::string AdrMatch() const;
    void setAdrMatch(const std::string& v);
    const PersonalSatz& Satz() const noexcept { return satz_; }

    // ---- hours reports and work codes ---------------------------------
    // Opens <project>.PBF (mode 200) and the personnel file (mode 102) and
    // loads the work-code table; true when both channels are open. A failed
    // open does not stop the loading of the table.
    bool OpenStunden();
    // Releases the work-code table and closes both files.
    void CloseStunden();
    // Relink becomes 6 characters. Aktion 1 reads the hours-line chain at
    // Ptr into lines 1..AnzStdRows, each completed from the personnel file;
    // Aktion 2 writes lines 1..n (n the last line with a number) and gives
    // n and the chain's first block (0 for n = 0). Other Aktion: nothing.
    void StundenDatenGetPut(std::int16_t Aktion, std::string& Relink, std::int32_t& Ptr, std::int16_t& AnzStdRows);
    // Clears the hours block list: the next write builds a new chain.
    void StundenDatenPtrDel();
    // Hours line Row (1..300) to the line clipboard.
    void CopyStundenZeile(std::int16_t Row);
    // The clipboard line for insertion: PersNr trimmed, the texts as stored,
    // its hours, and in BASPtr a new copy of its work-code chain (0 none),
    // which becomes the clipboard's PtrBAS too.
    void InsertStundenZeile(std::string& PersNr, std::string& Betr, std::string& Partie, std::string& Name,
                            std::string& Quali, double& HrSum, std::int32_t& BASPtr);
    // Copies the hours and work-code lines of report record BTSaNrToCopy
    // of <project>.PBT into new chains; the new first block, 0 for a record
    // below 1 or a report without hours lines.
    std::int32_t CopyStundenBericht(std::int32_t BTSaNrToCopy);
    // Copies the hours-line chain at QPtr of the open source block file,
    // with each line's work-code chain, into the open target, all under
    // QRelink (6 characters); the new first block in the target.
    std::int32_t CopyStundenBerichtQuelleZiel(std::int32_t QPtr, std::string QRelink, std::int16_t QPBFKan,
                                              std::int32_t QPBFInd, std::int16_t ZPBFKan, std::int32_t ZPBFInd);
    // As StundenDatenGetPut for the work-code lines of one hours line.
    void BASDatenGetPut(std::int16_t Aktion, std::string& Relink, std::int32_t& Ptr, std::int16_t& AnzBASRows);
    void BASDatenPtrDel();
    // The text of a work code: "" for an empty Key; otherwise Key loses
    // its blanks, is read as a number (0 when not numeric) and its text
    // comes back, or "?" when the table has no such code.
    std::string GetBASBez(std::string& Key);
    // The work-code choice window: -1 and the chosen row's number and text,
    // or 0 with the arguments unchanged.
    std::int16_t BASSuchFenster(std::string& Nr, std::string& Bez);
    // Adds the hours per work code of every report whose key lies between
    // von and Bis (6 characters each; a blank Bis is the end of the keys;
    // swapped when von > Bis, the caller sees the bounds so) to
    // BASSummenArray, indexed by work-code number. An empty array, or a
    // code outside it, raises 9.
    void BASStundenSummenVonBis(std::string& von, std::string& Bis, std::vector<double>& BASSummenArray);
    // The hours per work code of one report as a table of rows 1..n,
    // columns 1..3 (code as stored, its text when SucheBASBez, the sum),
    // ascending by code; without any code the one empty row 0 (columns
    // 0..3).
    void BASStundenSummen(const std::string& Relink, std::int32_t Ptr, base::Variant& BASSummenArray,
                          bool SucheBASBez = true);
    static constexpr std::int16_t MaxStundenZeilen() { return 300; }
    static constexpr std::int16_t MaxBASZeilen() { return 30; }
    static constexpr std::int16_t MaxLOAZeilen() { return 30; }

    // Indexed line fields: i 1..300 for hours lines, 1..30 for work-code
    // lines, else error 9. Texts without trailing blanks; lets cut or pad.
    std::string PersNr(std::int16_t i) const;
    void setPersNr(std::int16_t i, const std::string& v);
    std::string Betrieb(std::int16_t i) const;
    std::string Partie(std::int16_t i) const;
    void setPartie(std::int16_t i, const std::string& v);
    std::string PersName(std::int16_t i) const;
    std::string Quali(std::int16_t i) const;
    double SummeHr(std::int16_t i) const;
    void setSummeHr(std::int16_t i, double v);
    std::int32_t PtrBAS(std::int16_t i) const;
    void setPtrBAS(std::int16_t i, std::int32_t v);
    std::int32_t PtrLOA(std::int16_t i) const;
    void setPtrLOA(std::int16_t i, std::int32_t v);
    std::string BASNr(std::int16_t i) const;
    void setBASNr(std::int16_t i, const std::string& v);
    std::string BASBez(std::int16_t i) const;
    // The value after a round trip through its shortest text of 15
    // significant digits (0.1 + 0.2 reads 0.3).
    double BASStd(std::int16_t i) const;
    void setBASStd(std::int16_t i, double v);

    // The loaded work codes in table order (empty before OpenStunden).
    const std::vector<std::pair<std::int16_t, std::string>>& BASTabelle() const noexcept { return basListe_; }

    // One hours line; texts in ANSI at their full width.
    struct StundenZeile {
        std::string PersNr = std::string(18, ' ');
        std::string Betrieb = std::string(4, ' ');
        std::string Partie = std::string(4, ' ');
        std::string PersName = std::string(40, ' ');
        std::string Quali = std::string(8, ' ');
        double SummeHr = 0;
        std::int32_t PtrBAS = 0;
        std::int32_t PtrLOA = 0;
    };
    // One work-code line; texts in ANSI at their full width.
    struct BASZeile {
        std::string BASNr = std::string(4, ' ');
        std::string BASBez = std::string(40, ' ');
        double BASStd = 0;
    };

private:
    // The record number of Nr (normalised in place): found, else 0, or
    // with einfuegePunkt the place where it belongs.
    std::int32_t GetSatzNrPersonal(std::string& nr, bool einfuegePunkt);
    StundenZeile& zeile(std::int16_t i);
    const StundenZeile& zeile(std::int16_t i) const;
    BASZeile& basZeile(std::int16_t i);
    const BASZeile& basZeile(std::int16_t i) const;
    void ladeBASTabelle();
    // Reads at most maxZeilen payloads of a chain of the block file behind
    // channel; a longer chain is reported as broken and read up to the
    // bound. blocks receives the chain's blocks.
    std::vector<std::string> leseKette(std::int16_t channel, std::int32_t& lastBlock, const std::string& datei,
                                       const std::string& art, std::int16_t laenge, const std::string& owner,
                                       std::int32_t start, std::int32_t maxZeilen, std::vector<std::int32_t>& blocks);

    // personnel file
    std::string persDatei_;
    std::int16_t persKan_ = 0;
    std::int32_t persInd_ = 0;
    bool persWasOpen_ = false;
    PersonalSatz satz_;

    // hours
    std::string pbfDatei_;
    std::string projekt_;   // the project base path at creation
    std::int16_t pbfKan_ = 0;
    std::int32_t pbfInd_ = 0;
    bool pbfWasOpen_ = false;
    std::array<StundenZeile, 301> zeilen_{};   // 1..300
    StundenZeile ablage_;                      // the line clipboard
    std::array<BASZeile, 31> basZeilen_{};     // 1..30
    std::optional<std::vector<std::int32_t>> stdBloecke_;
    std::optional<std::vector<std::int32_t>> basBloecke_;
    std::vector<std::pair<std::int16_t, std::string>> basListe_;  // number, text (UTF-8) in chain order
    std::map<std::int16_t, std::size_t> basIndex_;
};

} // namespace lv
