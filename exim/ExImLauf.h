// The run of one export or import: the state that the export and import
// window holds (data kind, direction, catalogue, field list, limits, the
// cancel and running flags), the engine ExImDurchfuehren, the sources per
// data kind, the column assignment, the range selection and the
// converters. Everything runs without a form; the window only sets the
// state, shows the labels and sets Abbruch from its cancel button.
//
// Exchange files. A name ending in ".xls" (any case) is an Excel 97
// workbook (platform/xls); every other name is a text file: Windows-1252,
// lines ending in CR LF, every field followed by TAB, line 1 the captions.
// Reading (TextQuelle) takes TAB or ";", quoted fields, UTF-8 or ANSI; a
// comma-separated file is refused with text 6148. A record longer than
// 1 MiB, or with another field count than the header, stops the import
// there with text 6140 naming the line: what came before stays imported.
// What a text field cannot hold (a character outside the ANSI code page,
// a text longer than the field) is named per row in the protocol.
//
// Kept true: an export's target is its old file or the whole new one, even
// when the process dies: both kinds are written beside it and renamed over
// it when done. A failed or cancelled workbook export saves nothing, a
// failed text export leaves the old file, a cancelled one replaces it with
// the lines written; a cancelled or stopped import keeps the records
// written before. No error escapes a run: each is shown (title text 780)
// and ends the run.
#pragma once

#include "exim/ExImKatalog.h"
#include "exim/modExpImp.h"
#include "platform/base/CodePage.h"
#include "platform/base/Variant.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace address {
class ADRV3Cls;
}
namespace grid {
class Spread;
}
namespace core {
class DB_Lesesitzung;
}
namespace lv {
class SECls;
}

namespace exim {

// The block file of the resource texts (kinds 1 to 3): channel and last
// block.
struct RessourcenTexte {
    std::int16_t kanal = 0;
    std::int32_t letzterBlock = 0;
};

// Import options, elements 1 to 100 (element 0 unused): 1 import new
// records, 2 leave existing records unchanged, 3 the current row's record
// exists, 10 + k update catalogue field k. True is -1, false 0.
using ImportOptionen = std::array<std::int16_t, 101>;

// One row of a billing import: position number (14) and quantity text (52).
struct AbrechnungsZeile {
    std::string PosNr;
    std::string Menge;
};

// One column of an import file tied to a catalogue field.
struct Zuordnung {
    std::string feld;     // catalogue caption
    std::int32_t spalte;  // text: 0-based field; workbook: 1-based column
};

// The catalogue and column captions of an assignment line "Feld <==> Spalte":
// the text before "<==>" trimmed, and the text from the sixth character
// after the start of "<==>" on, trimmed. False without "<==>".
bool ZuordnungZerlegen(const std::string& zeile, std::string& feld, std::string& spalte);
// The form in which column captions are compared: trimmed, the first 50
// characters, trimmed again.
std::string SpaltenVergleichsform(const std::string& caption);
// Ties the header captions (in file order, column numbers from erste) to
// the assignment lines: each caption goes to the first line whose column
// caption has the same compared form. At most FeldListe.size() pairs.
// ohneSpalte receives the column captions of the lines that no header
// caption matched.
std::vector<Zuordnung> SpaltenZuordnen(const std::vector<std::string>& kopf, std::int32_t erste,
                                       const std::vector<std::string>& FeldListe,
                                       std::vector<std::string>* ohneSpalte = nullptr);
// The spreadsheet number format of a format code: "@" for "M.."/"A"/"a"/
// "T", the code up to its first ";" for "#.."/"0..", "dd.mm.yyyy" for "D",
// "" (leave the column) for any other or an empty code.
std::string SpaltenFormat(const std::string& formatCode);

// A value that is empty after trimming, or no number in the user's format,
// becomes "0"; the value is returned as well.
std::string& ZahlNormieren(std::string& value);
// The same on a Variant (the name the export converters' module uses).
base::Variant& ZahlOderNull(base::Variant& value);

// The range limits of an export over a catalogue, VonNr and BisNr one
// lower and upper limit per field ("" none):
// - fixed-width text ("M.."): lo to hi by character code (no hi: as many
//   characters 255 as the width);
// - free text ("a"): every word of lo (split at "." and blank) in the value,
//   compared in capitals;
// - numbers (codes with "0" or "#"): the absolute value within lo (0) to hi
//   (999,999,999,999), an empty value counting as 0; a limit or value that
//   is no number raises error 13;
// - the branch group (fixed-width fields whose captions begin with the first
//   six characters of the branch caption) takes the limits of its first
//   field and passes when any of its fields does: a lo with "?" is a
//   pattern ("?" any one character) that must occur once in the value,
//   blank-padded to the pattern's length; else a value passes within lo to
//   hi, and all fields empty pass when "" lies within them;
// - other fields set no limit.
class Bereichsgrenzen {
public:
    void vorbereiten(const FeldKatalog& kat, const std::vector<std::string>& VonNr,
                     const std::vector<std::string>& BisNr, const std::string& branchenCaption);
    // Whether the record whose field k has the text form wert(k) is taken.
    bool erfuellt(const std::function<std::string(int)>& wert) const;

private:
    struct Grenze {
        enum Art { Text, Worte, Zahl, Gruppe } art = Text;
        std::vector<int> felder;         // catalogue indices (more than one: the group)
        std::string lo, hi;              // Text, Gruppe: lower bound (untrimmed), upper bound
        std::vector<std::string> worte;  // Worte: upper-cased words
        double unten = 0, oben = 0;      // Zahl: bounds of the absolute value
    };
    std::vector<Grenze> grenzen_;
};

class ExImLauf {
public:
    ExImLauf();
    ~ExImLauf();
    ExImLauf(const ExImLauf&) = delete;
    ExImLauf& operator=(const ExImLauf&) = delete;

    // Sets the kind and builds its catalogue; FeldListe starts as the
    // whole catalogue.
    void KatalogLaden(std::int16_t kind, std::int16_t optionen = 0);

    // Runs the export or import set up in the state; reports everything it
    // has to say itself. Called once.
    void ExImDurchfuehren(ImportOptionen& opts);

    // ---- state ----------------------------------------------------------
    std::int16_t welcheListe = 0;  // data kind
    std::int16_t was = 0;          // 0 import, 1 export
    std::int16_t Optionen = 0;     // option bits of kind 200
    std::int16_t PreisBlockNr = 0;
    std::string ProjName;          // project base path
    std::string ExImName;          // the exchange file
    // A text file's character set as the field window showed it and the
    // user took it; none: detected when the file is read.
    std::optional<base::Charset> Zeichensatz;
    std::string Caption;           // the window's caption
    FeldKatalog katalog;           // FeldNamen and FormList
    std::vector<std::string> FeldListe;
    std::vector<std::string> VonNr, BisNr;  // per catalogue field
    bool Abbruch = false;
    bool Laeuft = false;
    std::int32_t ErsterSatz = -1, LetzterSatz = -1, AktSatzNr = -1;
    std::array<std::string, 2> Label1;  // key and name of the record shown

    // The address print wizard: given the open address object, lets the
    // user choose and writes <glTmpPf>Adressexport.tmp (one match code a
    // line). Registered at start by the wizard; without one nothing is
    // chosen.
    static void setAdressAssistent(std::function<void(address::ADRV3Cls&)> assistent);
    // A seam for the tests: run with the line or row number of each row of
    // an import just before the row is stored (an empty function removes
    // it), where another workstation may write.
    static void setVorDemSpeichern(std::function<void(std::int32_t)> haken);

    // The position grid "SS" of a host LV window that an LV price import
    // (kind 200) updates: column 1 the position number, 2 the heading text
    // (sum rows "Summe <number>"), 6 to 9 the four unit-price shares, 10
    // the unit price, 11 the total price, 12 the not-offered marker. No
    // window of this system registers one; without it the grid search finds
    // no row and no position is written.
    static void setLVFenster(grid::Spread* ss);

    // ---- sources (per data kind) --------------------------------------
    void QuelleOeffnen();
    void QuelleSchliessen();
    void SatzLesen(std::int32_t satzNr);
    // Addresses: finds key in the whole store as it is now and makes it
    // the current record at once, under the store lock.
    bool SatzSuchen(const std::string& key);
    // Prepares the working record of an imported row (new: empty).
    void SatzZuruecksetzen(bool gefunden);
    void SatzSchreiben();
    // Direction 1: the value of field for the current record (Empty when
    // the kind has no export converter). Direction 0: stores value.
    base::Variant FeldKonvertieren(std::int16_t richtung, const std::string& feld, ImportOptionen& opts,
                                   base::Variant& value);
    // Whether the current record lies within the range limits.
    bool SatzInGrenzen();

    // The import protocol of the run: one line per row of which a value
    // was read but not stored (the note of an LV price row), shown after
    // the run's end.
    const std::vector<std::string>& Protokoll() const { return protokoll_; }

    // The working objects, open between QuelleOeffnen and QuelleSchliessen.
    address::ADRV3Cls* adresse() { return adr_.get(); }
    lv::SECls* personal() { return se_.get(); }
    const std::vector<AbrechnungsZeile>& Abrechnung() const { return abr_; }
    std::int32_t AbrechnungAnzahl() const { return abrAnzahl_; }
    const std::string& Auswahl() const { return auswahl_; }

    // The sources of kind 100: the .PLV and .PLT of ProjName, the working
    // LVSatz and the three second-language texts.
    struct LV;
    // Kind 200 besides: the .PVF, the six amounts (shares 1 to 4, unit
    // price, total price), the note and the not-offered marker of a row.
    struct LVPreis;
    const LVPreis* lvPreis() const { return preis_.get(); }

private:
    struct Ziel;
    void exportieren(Ziel& z);
    void importierenText(Ziel& z, ImportOptionen& opts);
    void importierenMappe(Ziel& z, ImportOptionen& opts);
    bool zeileEntscheiden(bool gefunden, ImportOptionen& opts) const;
    void zeileImportieren(bool gefunden, const std::vector<std::pair<std::string, base::Variant>>& werte,
                          ImportOptionen& opts);
    // eineSpalte: a text file whose header gave one column (the message
    // names the separators the import takes).
    bool vorpruefen(const std::vector<Zuordnung>& paare, const std::vector<std::string>& ohneSpalte,
                    bool eineSpalte = false);
    // The protocol line of a row that is not stored because its key is
    // empty.
    void ohneSchluessel(std::int32_t zeile);
    void SpaltenFormatSetzen(const std::string& feld, std::int32_t i, ExcelMappe& wb);

    // The export value of catalogue field k of the current record (Empty
    // for k < 0 and for kinds without export converter).
    base::Variant exportWert(int k);
    base::Variant exportAdresse(int k);
    base::Variant exportPersonal(int k) const;
    void importAdresse(const std::string& feld, ImportOptionen& opts, const base::Variant& value);
    void importPersonal(const std::string& feld, ImportOptionen& opts, const base::Variant& value);
    void importAbrechnung(const std::string& feld, const base::Variant& value);

    // Kind 100 (ExImLV.cpp).
    void lvOeffnen();
    // Marks the import at work beside plv and reports a mark left there.
    void importMarkieren(const std::string& plv);
    void lvSchliessen();
    void lvLesen(std::int32_t satzNr);
    bool lvSuchen(const std::string& key);
    // The position of the key searched last as the .PLV holds it now, for a
    // caller that holds the file's store lock: another workstation's insert
    // since the search moves it. AktSatzNr and the count follow; false when
    // it is no longer there.
    bool lvWiederfinden();
    std::string lvSchluessel_;  // the key searched last (positions, persons)
    void lvZuruecksetzen();
    void lvSchreiben();
    // Inserts the new positions that the rows have taken (kind 100).
    void lvNeueEinfuegen();
    void importLVPos(const std::string& feld, ImportOptionen& opts, const base::Variant& value);
    base::Variant exportLV(int k);
    base::Variant umlageSumme();
    std::unique_ptr<LV> lv_;

    // Kind 200 (ExImLVPreis.cpp).
    void preisOeffnen();
    void preisSchliessen();
    void preisZuruecksetzen();
    void preisSchreiben();
    void importLVPreis(const std::string& feld, const base::Variant& value);
    // A sum row of an offer workbook: column 1 "SUMME <heading>", its
    // amount (may be blank) for the heading's row of the host grid.
    void summenZeile(const std::string& spalte1, const std::string& betrag);
    // The row of the host grid whose column col matches, searched from the
    // remembered row to the last, then from row 1 to the remembered row.
    std::int32_t rasterSuchen(std::int32_t col, const std::function<bool(const std::string&, bool)>& passt);
    std::unique_ptr<LVPreis> preis_;

    // Kinds 1 to 3: the working resource record (220 bytes) and the block
    // file of the resource texts. This program has no resource files: the
    // resource channels and last record numbers are 0, so an export has no
    // record to read and an imported row is converted but not stored.
    std::string ressource_;
    RessourcenTexte bm_;
    std::int32_t rasterZeile_ = 0;  // row of the last grid search, as long as the window

    // An export reads its record file once, front to back: from a snapshot
    // in memory rather than a locked read per record.
    void lesesitzungen(std::initializer_list<std::string> dateien);
    std::vector<std::unique_ptr<core::DB_Lesesitzung>> sitzungen_;

    std::vector<std::string> protokoll_;
    // Rows of the run that were not stored, each named in the protocol.
    std::int32_t nichtGespeichert_ = 0;
    void nichtGespeichert(const std::string& grund);
    std::int32_t zeilenNr_ = 0;  // the line or row being imported
    void protokollZeigen() const;

    // The range limits of a run, prepared at its first record.
    Bereichsgrenzen grenzen_;
    bool grenzenBereit_ = false;

    std::unique_ptr<address::ADRV3Cls> adr_;
    // After the current address was read: its chains are not loaded yet.
    void adresseGelesen();
    std::unique_ptr<lv::SECls> se_;
    // An import holds a channel of the personnel file open for the run, so
    // that adding a person shares it rather than opening the file anew.
    std::int16_t ppsKanal_ = 0;
    bool ppsWas_ = false;
    std::vector<std::string> branchen_;    // elements 1..10 of an imported address
    bool branchenGesetzt_ = false;         // the row wrote a branch field
    bool adrGeladen_ = false;              // contact persons and branches loaded
    std::array<std::string, 4> ansprech_;  // contact-person texts 1..3
    // The file takes three contact persons by name: the address loaded
    // has more, or a telephone or e-mail of one of its first three.
    bool ansprechMehr_ = false;
    // The exported addresses (numbers) whose contact persons the file did
    // not take whole; named in the end message.
    std::vector<std::string> ansprechNichtAlle_;
    std::vector<std::string> adrBranchen_; // branch codes 1..10 of the exported address
    std::string auswahl_;                  // |code|code|...|
    std::vector<AbrechnungsZeile> abr_;
    std::int32_t abrAnzahl_ = 0;
};

} // namespace exim
