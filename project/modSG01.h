// modSG01: the plan helpers that the plan editor, the position and
// later-works windows, the trades and the plan printing share: general
// project data and change log in the plan header, numbering of new
// positions and later-works records, the pick lists, trade lookup, copying
// a record's text chains, and the empty hooks that other subsystems call.
//
// Every routine works on channels that its caller opened through the
// record-file engine; file errors of the engine reach the caller.
#pragma once

#include "core/SatzFeld.h"
#include "platform/base/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace forms {
class Form;
}

namespace modSG01 {

// ---------------------------------------------------- general project data
// AllgProjDaten(1 To 30): the general project data as texts (index 0 unused).
//   1, 2   project designation lines     (record 2, 139 / 182)
//   3      linked bill-of-quantities file (chain at record 3, 111)
//   4..6   client lines 1-3               (record 2, 10 / 53 / 96)
//   7, 8   client lines 4, 5              (record 4, 1 / 44)
//   9      client's picture file          (chain at record 4, 216)
//   10, 11 planning coordinator 1, 2      (record 3, 1 / 44)
//   12..14 planning coordinator 3-5       (record 4, 87 / 130 / 173)
//   15     planning coordinator's picture (chain at record 4, 220)
//   16..20 site coordinator 1-5           (record 5, 1 ... 173)
//   21     site coordinator's picture     (chain at record 5, 216)
//   22, 23 plan title lines               (record 6, 1 / 44)
//   24, 25 hint lines                     (record 6, 87 / 130)
//   26     plan date: the day number as text ("0" = none)
//   27     plan number                    (record 3, 87, 20 characters)
//   28     plan graphic's path            (chain at record 6, 177)
//   29, 30 empty
extern std::vector<std::string> AllgProjDaten;

// Modus 1: AllgProjDaten (and daten) := the fields of the open plan; the
// path chains are read from the block file (psfKan). Modus 2: writes daten
// (elements 1 to 28) back: the text fields cut to their widths, the paths
// as chains (blocks of the old chain reused, an empty path gives chain
// start 0), element 26 as a day number (an empty or non-numeric text
// gives 0). psfInd: the block file's last block, updated. Other modes do
// nothing.
void AllgProjDatenGetPut(int16_t Modus, int16_t psgKan, int16_t psfKan, int32_t& psfInd,
                         std::vector<std::string>& daten);
// The characters element index (1 to 28) holds: a header text its field's
// width, a path AllgProjPfadBreite, the plan date 10 ("dd.mm.yyyy"); 0
// outside 1 to 28.
inline constexpr int32_t AllgProjPfadBreite = 255;
int32_t AllgProjDatenBreite(int16_t index);

// ------------------------------------------------------------- change log
// One change-log entry: 88 bytes in one block of the chain of kind "C":
//   offset width
//   0      4     day number
//   4      20    editor
//   24     60    note
//   84     4     start of the extended-note chain (0 = none)
struct AendProtEintrag {
    int32_t Datum = 0;
    std::string Bearbeiter;   // at most 20 characters
    std::string Notiz;        // at most 60 characters
    int32_t ErwNotizStart = 0;
};
inline constexpr int16_t AendProtBearbeiterBreite = 20;
inline constexpr int16_t AendProtNotizBreite = 60;
inline constexpr int16_t AendProtMax = 300;
inline constexpr int16_t AendProtSatzLaenge = 88;

// Modus 1: reads the chain that starts at Starts[1] into Eintraege(1 To 300)
// and its blocks into Starts; Anzahl = entries read (0 for start 0 or 1).
// Modus 2: writes Eintraege 1..Anzahl as the chain, reusing the blocks in
// Starts, and leaves the chain start in Starts[1] (0 when Anzahl is 0);
// the caller stores it in the plan header (record 2, position 238).
void AendProtGetPut(int16_t Modus, int16_t psfKan, int32_t& psfInd, std::vector<AendProtEintrag>& Eintraege,
                    std::vector<int32_t>& Starts, int16_t& Anzahl);

// Reads the change log of the open plan: the chain start from the plan
// header, then AendProtGetPut mode 1.
int16_t AendProtLaden(int16_t psgKan, int16_t psfKan, int32_t& psfInd, std::vector<AendProtEintrag>& Eintraege,
                      std::vector<int32_t>& Starts);

// ------------------------------------------------------------------ trades
// The record number of trade gwNr in the trades file (.PGW) behind gwKan,
// or 0 after the message "Gewerknummer ´<nr>´ nicht gefunden !" (title
// "Achtung", critical).
int32_t GetGWSatzNr(const std::string& gwNr, int16_t gwKan, int32_t gwInd);

// --------------------------------------------------------------- numbering
// Asks for the number of a new position (see the file comment of the
// implementation for the steps). nr: in the number to follow, out the
// number entered ("" when none). gefunden: -1 when the number exists.
// neuSatzNr: the new record's number (0 when none was inserted).
void NeueSGNummer(std::string& nr, int16_t psgKan, int32_t& psgInd, int16_t& gefunden, int32_t& neuSatzNr,
                  const std::string& titel);
// The same for a later-works record in .PSA (record kind 170, label "Neue
// Nummer eingeben", no title, the proposal not tested).
void NeueSpArNummer(std::string& nr, int16_t psaKan, int32_t& psaInd, int16_t& gefunden, int32_t& neuSatzNr);

// ------------------------------------------------------------- pick lists
// Pick list over the positions 21..psgInd; zeile in: preselected grid row,
// out: the chosen row (record - 20). Nothing is shown, and nothing changes,
// when the plan has no positions.
void SGNummerSuchen(int16_t psgKan, int32_t psgInd, int32_t& zeile, bool& ok);
// The same over the later-works records of .PSA.
void SpArNummerSuchen(int16_t psaKan, int32_t psaInd, int32_t& zeile, bool& ok);
// Pick list over the trades 2..gwInd; index = record - 1; gwNr the chosen
// trade's number as listed (10 characters, trailing blanks kept).
void GewerkSuchen(int16_t gwKan, int32_t gwInd, int32_t& index, std::string& gwNr, bool& ok);

// ---------------------------------------------------------- text copying
// satz: a plan record (256 bytes). Takes the number of target record
// zielSatzNr, sets the task ID, copies the chains T, L, R, P, A into new
// blocks of the block file and writes satz as the target record.
void CopyPSGTexte(std::string& satz, int16_t psgKan, int32_t zielSatzNr, int16_t psfKan, int32_t& psfInd,
                  int32_t taskId = 0);
// satz: a later-works record (128 bytes). Takes the target record's number,
// copies the seven chains (t h G S p l H) with a start above 0 and writes
// satz as the target record.
void CopyPSATexte(std::string& satz, int16_t psaKan, int32_t zielSatzNr, int16_t psfKan, int32_t& psfInd);

// ------------------------------------------------------------ text editing
// Edits text kind textArt (1 text, 2 LV positions, 3 rules, 4 plans,
// 5 notes) of plan record satzNr in the RTF text editor titled caption
// (right indent 6.9 cm; kind 2 inserts LV lines of the project's linked LV
// file with Ctrl+F2). Confirmed: the text goes back into its chain of the
// block file (chain start into the record, 0 for an empty text) and, when
// the editor reports a change, the record's change day becomes today. A
// kind outside 1..5 does nothing. File errors reach the caller.
void PosTextBearbeiten(int16_t textArt, const std::string& caption, int16_t psgKan, int32_t satzNr, int16_t psfKan,
                       int32_t& psfInd);
// The same for text textNr (1..7: t h G S p l H) of later-works record
// satzNr; text 6 (LV positions) inserts from the project's linked LV file
// with F2.
void SpArTextBearbeiten(int16_t textNr, const std::string& caption, int16_t psaKan, int32_t satzNr, int16_t psfKan,
                        int32_t& psfInd);

// ---------------------------------------------------------------- grid
// True when row of the grid is hidden; the grid's current row stays row.
template <class Grid>
bool IsSSRowHidden(Grid& ss, int32_t row)
{
    ss.setRow(row);
    return ss.RowHidden();
}

// ------------------------------------------------------------ plan headers
// The drawing editor window as the plan-header editing drives it (the
// window lives in the print layer above this folder and implements this).
class PlankopfEditor {
public:
    virtual ~PlankopfEditor() = default;
    // vVars: rows 1..n, column 1 the placeholder, column 2 its description.
    virtual void SetVars(const base::Variant& vVars, int32_t nNumVars) = 0;
    virtual void setOPERATIONMODE(int32_t OpMode) = 0;
    virtual void setFileExtension(const std::string& strExtension) = 0;
    virtual void setFileExtensionDescr(const std::string& strDescr) = 0;
    virtual void setInvisibleMenuItems(int32_t bits) = 0;
    virtual void SetIntersectionRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void setInitDir(const std::string& strDir) = 0;
    // Shows the window modally; returns when it is hidden or unloaded.
    virtual void ShowModal() = 0;
    // Unloads the window when it is still loaded.
    virtual void UnloadEditor() = 0;
};

// The placeholders of the plan headers (rows 1 to 63; column 1 "<BauherrZ1>"
// ..., column 2 "Bauherr Zeile 1" ...), in the order the editor lists them.
base::Variant PlankopfPlatzhalter();
// Edits the plan-header templates (*.SGH) in editor: the placeholders, the
// framed mode 2 with the frame (50, 50)-(584, 790) of the header box's
// proportions, the reduced file menu (179) and the document-template
// folder, set in this order before the window loads; shows it modally,
// then unloads it. Nothing is read back: the user saves from the window.
void PlankopfBearbeiten(PlankopfEditor& editor);

// ------------------------------------------------------------ empty hooks
// Hooks that the shared bill-of-quantities, export and import code calls;
// in this program they do nothing and leave every argument as it is.
void LeerSub0();
void LeerSub2(const base::Variant& a, const base::Variant& b);
void LeerSub3(const std::string& text, int16_t nummer, int16_t& flag);
void LeerSub6(int16_t a, const std::string& b, int16_t c, int16_t d, int16_t e, std::string& suchText);
void LeerSub8(const base::Variant& a1, const base::Variant& a2, const base::Variant& a3, const base::Variant& a4,
              const base::Variant& a5, const base::Variant& a6, const base::Variant& a7, const base::Variant& a8);
std::string LeerString2(const std::string& text, core::SatzDaten lvSatz);
std::string LeerString3(core::SatzDaten lvSatz, int16_t kanal, int32_t letzterBlock);
// A host bill-of-quantities window; nothing in this program sets it.
extern forms::Form* gLVFrm;

} // namespace modSG01
