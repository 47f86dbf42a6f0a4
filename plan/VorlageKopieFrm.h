// The template-copy window: lists every record of a template project in a
// grid grouped like the project's own list, and copies the record of the
// active row, with its text chains and the parent rows the project lacks,
// into the project open in another window. One class serves the plan
// positions and the later-works records; a parameter set (VorlageArt)
// holds what differs, a small target interface (VorlageZiel) the window it
// copies into.
//
// Kept true:
// - The template's files are opened read-only, only when both its record
//   file and its block file exist and the record file is larger than a
//   header and one record; nothing is ever written there.
// - A copy runs only while both template files are open; otherwise it does
//   nothing (a refused choice closes them and empties the grid).
// - The project's files are the target's channels: the window never opens
//   or closes them, and keeps their last record numbers current.
// - Grid row r shows template record r + 20.
#pragma once

#include "platform/comctl/Panel3D.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plan {

// What one member of the window needs to know of its records.
struct VorlageArt {
    const char* Fenster;        // form name
    const char* Titel;          // caption
    const char* FensterMenue;   // name of the window-arrangement menu
    const char* Endung;         // record file of the template (".PSG")
    int16_t SatzLaenge;
    int16_t Satzart;            // record kind of search and insert
    int64_t KleinsteLaenge;     // a template file must be larger than this
    const char* DialogTitel;
    const char* DialogFilter;
    const char* SuchenText;     // caption of the search menu item
    int16_t Spalten;            // grid columns (6 or 4)
    bool Zeilenhoehe;           // trade rows 1.5 times as high
    std::vector<const char*> Ketten;  // kind letters of the text chains, in order
    std::size_t KettenOffset;   // first chain start in the record
    int32_t MaxBloecke;         // largest chain copied
    std::size_t AendOffset;     // change day in the record
    std::array<const char*, 4> ArtNamen;  // header of column 4 by kind ("" none)
    int16_t GruppenArten;       // kinds below this are group rows (2 or 1)
    bool PfadBehalten;          // a stored path that does not open stays shown
    bool EigenesZiehBild;       // a drag back over the own grid shows drag picture 1
};

// The window the copies go into.
class VorlageZiel {
public:
    virtual ~VorlageZiel() = default;
    // Record satzNr was inserted and written: show it (the row is new).
    virtual void Eingefuegt(int32_t satzNr) = 0;
    // nr exists in the project: asks for another number and inserts it;
    // the new record's number, or 20 and below when none was inserted.
    virtual int32_t NeueNummer(std::string& nr, int16_t kan, int32_t& ind) = 0;
    // The pick list over the template's records; zeile in and out.
    virtual void NummerSuchen(int16_t kan, int32_t ind, int32_t& zeile, bool& ok) = 0;
    // The parent kinds of a record of kind art, nearest first.
    virtual std::vector<int16_t> Eltern(int16_t art) const = 0;
    // Fields of the copy set anew besides the chains and the change day.
    virtual void Zuruecksetzen(std::string& satz) const = 0;
    // The window menu's choice (arrangement code); the load and unload.
    virtual void Angeordnet(int16_t code) = 0;
    virtual void Geladen() = 0;
    virtual void Entladen() = 0;
};

class VorlageKopieFrm : public forms::Form {
public:
    VorlageKopieFrm(const VorlageArt& art, VorlageZiel& ziel);
    ~VorlageKopieFrm() override;

    // The project's record file and block file (the target's channels).
    int16_t pzKan = 0;
    int32_t pzInd = 0;
    int16_t pzPSFKan = 0;
    int32_t pzPSFInd = 0;

    // Reads the stored template, opens its files when they pass, shows the
    // window. A copy needs both template files open; a refused choice of
    // another template leaves none open and the grid without rows.
    void Form_Open();
    // Template record satzNr into its grid row.
    void ShowCopySatz(int32_t& satzNr);
    // Copies the record of the active row (nothing without an open template).
    void Copy();
    // The file dialog for another template.
    void VorlageWaehlen();
    // "-" collapses, "+" expands the group of the active row.
    void ToggleGruppe(char c);
    void SetArtHeader(int32_t row);
    const std::string& VorlagePfad() const { return pfad_; }
    // The member's caption ("SiGe-Plan Vorlageprojekt" ...).
    const char* Titel() const { return art_.Titel; }
    bool VorlageOffen() const { return vorlKan_ != 0 && vorlPsf_ != 0; }

    comctl::ToolBar ToBa{this, "ToBa", {0, 0, 9400, 420}};
    comctl::Panel3D SSVPan{this, "SSVPan", {0, 420, 9400, 300}};
    grid::Spread SSV{this, "SSV", {0, 720, 9400, 4600}};
    forms::Menu menBearb{this, "menBearb", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};
    forms::Menu menFen;
    forms::ControlArray<forms::Menu> menFenster{this, "menFenster"};
    forms::Menu menHelp{this, "menHelp", "&?"};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(std::int16_t& Cancel) override;
    // The member's extra step at the end of loading.
    virtual void nachDemLaden() {}
    const VorlageArt& art_;
    VorlageZiel& ziel_;

private:
    void InitCopyToolBar();
    void FillCopyGrid();
    void vorlageSchliessen();
    void vorlageOeffnen();
    void suchen();
    void gridTaste(std::int16_t& KeyCode, std::int16_t Shift);
    void einenKopieren(std::string satz, const std::string& vorlNr, int32_t r);
    std::string projektDatei() const;

    bool geladen_ = false;
    std::string pfad_;
    int16_t vorlKan_ = 0;
    int32_t vorlInd_ = 0;
    bool vorlOffen_ = false;
    int16_t vorlPsf_ = 0;
    int32_t vorlPsfInd_ = 0;
    bool vorlPsfOffen_ = false;
    std::vector<int32_t> kette_ = std::vector<int32_t>(11, 0);
    double zeilenhoehe_ = 0;
};

// The QueryUnload of the window that a template window copies into (vorlage
// the loaded template window, else nullptr): true keeps the window open.
// While the template window is loaded the window stays open, and the user
// who closes it (close box, Ctrl+F4) is told why and finds the template
// window in front; the program's end (the main window or the session
// closing) is never refused: the window's Unload closes the template window
// first (VorlageMitSchliessen).
bool VorlageHaeltOffen(VorlageKopieFrm* vorlage, int16_t unloadMode);
// The Unload of that window: a loaded template window closes with it.
void VorlageMitSchliessen(VorlageKopieFrm* vorlage);

} // namespace plan
