// ADRSBDruckenFrm: the serial-print manager "Seriendruck-Manager". It merges
// a main document of the text server with the rows of a serial-letter
// control file in three steps:
//   1 the main document: create (a new print template of the mode's kind),
//     open (an existing one, taking the control file stored in it), edit;
//   2 the data source: create (through the print wizard's control-file
//     action), open, edit (the control-file editor);
//   3 the output: screen, printer or, for serial letters, e-mail through
//     the serial e-mail dialog ADRMailFrm.
// DruckArt 1 prints serial letters (".SbDrVo"), 2 a label list (".EtDrVo",
// on the label settings' page and printer; no e-mail).
//
// One output click is one print run: the control file is loaded into the
// hidden grid SS (a file that cannot be loaded is reported and no run
// starts), a text server TXDr loads the main document hidden, and the
// server asks for each letter's values (BeforePrintingLetter), which come
// from row CurLetter of the grid (SerienbriefWerte). The control file's
// path is stored in the main document afterwards. A main document saved as
// Word or RTF keeps its fields' names only: the run reads it in its format
// and the client makes the fields anew; a file that is none of the run's
// formats, cannot be read or holds no field is refused before the run, with
// a message of this window that names the file and what the run needs.
//
// The text server is reached through TextoraCls; the document client that
// sets a server up for a document kind lives above this library and is
// registered at start-up (setSerienbriefEditTxFile).
#pragma once

#include "platform/base/Variant.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace textserver::proxy {
class TextoraCls;
}
namespace com {
class Dispatch;
struct Arg;
}

namespace address {

class ADRV3Cls;

using SerienbriefServer = std::shared_ptr<textserver::proxy::TextoraCls>;

// The document client's EditTxFile with its 17 arguments in their order
// (Action, FilePath, whichDocument, bUseDocTemplate, TemplateFile,
// DefaultDir, Tx, SaveMode, bPredefinedVars, DocTypeDesc,
// InvisibleMenuItems, bHide, DefaultFormat, DefaultExt, DefaultExtDesc,
// bUseStdDocType, SBDruckAktiv); a null Tx gets a new server. 1 when done.
using SerienbriefEditTxFile = std::function<base::Variant(
    std::int32_t, const std::string&, std::int32_t, bool, const std::string&, const base::Variant&,
    SerienbriefServer&, std::int32_t, bool, const std::string&, std::int32_t, bool, std::int32_t,
    const std::string&, const std::string&, bool, bool)>;
// Registered once at start-up; without one the manager's steps that need
// the client fail with error 429.
void setSerienbriefEditTxFile(SerienbriefEditTxFile f);

// The address variables of one letter from row `row` of a control grid:
// (variable id, value) in the order they are set: 2000-2013, 2017, 2019,
// 2020 the cells of their columns, 2018 and 2024 the salutation words of
// the sex code in column 18 ("m"/"w" exactly), 2014 the e-mail address of
// column 27, 2025 the country name of column 28 in upper case (empty for a
// blank code, the home country heimLand or an unknown code).
std::vector<std::pair<std::int16_t, std::string>> SerienbriefWerte(const grid::Spread& SS, std::int32_t row,
                                                                    const ADRV3Cls& adr,
                                                                    const std::string& heimLand);

class ADRSBDruckenFrm : public forms::Form {
public:
    ADRSBDruckenFrm();
    ~ADRSBDruckenFrm() override;

    // 1 serial letters, 2 label list; set before showing.
    void setDruckArt(std::int16_t a) { DruckArt = a; }
    // The paths as the labels L(0) and L(1) show them.
    const std::string& Hauptdokument() const { return hauptPfad_; }
    const std::string& Steuerdatei() const { return steuerPfad_; }
    // How the screen button starts its preview (-1 unless set here; 3 keeps
    // the document hidden).
    void setBildschirmModus(std::int32_t m) { bildschirm_ = m; }

    // The button handlers (also reached through the buttons).
    void cmdHaupt_Click(std::int16_t Index);
    void cmdDatQu_Click(std::int16_t Index);
    void CmdPrint_Click(std::int16_t Index);
    // The letter callback of the run's server: the values of row CurLetter;
    // every letter after the first starts on a new blank-typed page of the
    // print object pp (none during a serial replacement).
    void BeforePrintingLetter(std::int32_t CurLetter, const std::shared_ptr<com::Dispatch>& pp, bool& Skip);

    forms::ControlArray<forms::Frame> Frm{this, "Frm"};
    forms::ControlArray<forms::Label> LNr{this, "LNr"};
    forms::ControlArray<forms::CommandButton> cmdHaupt{this, "cmdHaupt"};
    forms::ControlArray<forms::CommandButton> cmdDatQu{this, "cmdDatQu"};
    forms::ControlArray<forms::CommandButton> CmdPrint{this, "CmdPrint"};
    forms::ControlArray<forms::Label> L{this, "L"};
    forms::CommandButton CmdClose{this, "CmdClose"};
    grid::Spread SS{this, "SS"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void setHauptPfad(const std::string& p);
    void setSteuerPfad(const std::string& p);
    void AusgabeButtonsSetzen();
    std::string DateiAuswahlDlg(std::int16_t art);
    std::string SteuerDateiNeuDlg();
    // Hooks this window's handler in front of the server's events and
    // takes it out again.
    void verbinden(const SerienbriefServer& tx, bool druck);
    void trennen(const SerienbriefServer& tx);
    void editorEreignis(std::int32_t id, const std::string& pfad);

    std::int16_t DruckArt = 1;
    std::string vorlagenExt_ = "SbDrVo";
    std::string hauptPfad_, steuerPfad_;
    std::unique_ptr<ADRV3Cls> adr_;
    SerienbriefServer TX, TXDr;
    // The server closed by its editor, kept until this window's next use.
    SerienbriefServer geschlossen_;
    // The handler each connected server had before this window's.
    std::vector<std::pair<SerienbriefServer, std::function<void(std::int32_t, std::vector<com::Arg>&)>>> vorherige_;
    std::int32_t bildschirm_ = -1;
};

// The address window's entry: the manager in mode druckArt, shown modally
// and unloaded.
void ShowADRSBDruckenFrm(std::int16_t druckArt);

} // namespace address
