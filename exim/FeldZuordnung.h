// The two lists of the field-assignment window and every operation on
// them, without a form: the window shows rows, passes the user's
// selection in and reads the rows back.
//
// Export: links holds the fields not chosen, rechts the chosen fields in
// the order in which the export writes them.
// Import: links holds the targets (the data kind's fields that can be
// filled), each plain or as a pair row; rechts the source columns of the
// file header not yet assigned, each with its source number as item data.
//
// Pair row: the target name left-aligned in W + 1 characters (blank-filled
// or cut), "<==> ", the source name right-trimmed and left-aligned in
// exactly 50 characters. W is the length of the longest name put into
// links. A row is paired when its text contains "<==> ". Widths count
// characters, not bytes.
//
// Kept true: a source is either a row of rechts or the source of exactly
// one pair row, and its source number travels with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace exim {

// One row of a list: its text, its item data and whether it is selected.
struct ZuordnungsZeile {
    std::string text;
    std::int32_t itemData = 0;
    bool selected = false;
};

// The enabled states that UpdateButtons computes.
struct ZuordnungsKnoepfe {
    bool ok = false;        // Cmd1(0)
    bool alleLinks = false; // Cmd1(2), select all on the left
    bool alleRechts = false;// Cmd1(3), select all on the right
    bool links = false;     // Cmd1(4) "&<<"
    bool rechts = false;    // Cmd1(5) "&>>"
};

// The pair marker and the width of the source part of a pair row.
inline constexpr const char* PaarMarke = "<==> ";
inline constexpr int QuellBreite = 50;
// Reading a header stops after this many non-blank fields.
inline constexpr int MaxQuellen = 501;
// Profile entries 0 to this number are read.
inline constexpr int MaxProfilEintrag = 100;

class FeldZuordnung {
public:
    // was: 0 import, 1 export; kind: the data kind; feldListe: its field
    // names. In import mode the copy of the field list is blanked for the
    // names not offered ("Land"; "Einheitspreis" except kind 200;
    // "Sum. Zuschlagssätze" for kinds 1 to 3), compared upper-cased.
    FeldZuordnung(std::int16_t was, std::int16_t kind, std::vector<std::string> feldListe);

    bool import() const { return was_ == 0; }
    std::int16_t kind() const { return kind_; }
    const std::vector<std::string>& feldListe() const { return feld_; }
    int breite() const { return w_; }

    std::vector<ZuordnungsZeile> links;   // List1(0)
    std::vector<ZuordnungsZeile> rechts;  // List1(1)

    // links from the field list (non-empty entries; raises W).
    void linksFuellen();
    // rechts from a header line: TAB separates when the line has one, else
    // ";" when it has one, else the line is one field. Blank fields are
    // skipped (and take no number), no quoting; a last field of blanks
    // counts. At most MaxQuellen sources.
    void rechtsFuellen(const std::string& kopfzeile);

    bool gepaart(int p) const;
    // Mode 1 releases row p (returns its 50-character source, blanks when
    // unpaired), mode 2 pairs unpaired row p with source row q (removing q;
    // a paired row stays), mode 3 returns the source of row p. Rows out of
    // range raise 381.
    std::string PairRow(int p, int q, int mode);

    // "&>>": export moves the selected fields to rechts; import releases
    // the selected pair rows, their sources back to rechts.
    void nachRechts();
    // "&<<": export moves the selected chosen fields back; import pairs the
    // selected sources, in list order, with the selected unpaired targets.
    void nachLinks();
    void alleWaehlen(int list);
    // Moves the selected rows of rechts one up / down.
    void hoch();
    void runter();
    // Pairs each unpaired target with the first source of the same name
    // (trimmed, upper-cased).
    void automatisch();
    // The price columns of an offer workbook (kind 200 import).
    void angebotsPreise();

    // The button states; in import mode with links empty the OK state of
    // k stays as it is.
    void UpdateButtons(ZuordnungsKnoepfe& k) const;

    // The result list: export the trimmed chosen fields, import the pair
    // rows; one empty entry more at the end.
    std::vector<std::string> ergebnis() const;
    // The remembered choice: export the field indexes of the chosen rows,
    // import "row TAB source number TAB" per pair row.
    std::string merkwahl() const;
    // Applies a remembered choice; tokens that are no number, rows or
    // sources that are not there are skipped.
    void RestoreLastChoice(const std::string& text);

    // Profile entries as written: (number, value).
    std::vector<std::pair<int, std::string>> profilEintraege() const;
    // Applies the entries read from a profile (in order; each upper-cased
    // and trimmed, those without "<==>" skipped); adds to what the lists
    // hold.
    void profilAnwenden(const std::vector<std::string>& eintraege);

private:
    int ersterPaarbarerLinks(const std::string& name) const;
    int ersteQuelle(const std::string& name) const;
    std::int16_t was_;
    std::int16_t kind_;
    std::vector<std::string> feld_;
    int w_ = 0;
};

} // namespace exim

namespace exim {

// The header line of an import workbook: the texts of row 1 of its active
// sheet from column 1 up to the first empty cell or column 256, each
// followed by TAB. angebot: kind 200 and an offer workbook. nullopt when
// the workbook cannot be opened (reported by the spreadsheet helpers).
std::optional<std::string> ExcelKopfzeile(const std::string& datei, std::int16_t kind, bool& angebot);

} // namespace exim
