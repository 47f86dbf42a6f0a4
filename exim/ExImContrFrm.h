// ExImContrFrm: the modal window through which every field-mapped export
// or import runs. It reads its orders from DlgParameter at load (slot 1
// data kind, 2 direction, 3 option bits, 4 price block, 5 a kept 32-bit
// value) and builds the kind's catalogue; its first activation runs the
// whole exchange once: the field-assignment window, for imports of kinds
// other than 200 and 400 the import options, then the engine; then it
// closes itself and, when asked for, mails the file.
//
// States: loaded (catalogue built) -> running (Laeuft set while the engine
// works; a close request asks text 6130, Yes sets Abbruch) -> ending
// (Laeuft cleared, window unloaded without a question) -> mail.
// Kept true: the file is mailed only after a run that went through to its
// end (not cancelled, failed or stopped); otherwise the user is told why
// nothing is sent.
#pragma once

#include "exim/ExImLauf.h"
#include "platform/base/Variant.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace exim {

class ExImContrFrm : public forms::Form {
public:
    ExImContrFrm();
    ~ExImContrFrm() override;

    forms::ControlArray<forms::Label> Label1{this, "Label1"};
    forms::CommandButton Cmd{this, "Cmd", {3000, 960, 1335, 330}};
    forms::Timer Anzeige{this, "Anzeige"};

    // The run's state and engine (data kind, direction, catalogue, lists,
    // limits, Laeuft and Abbruch).
    ExImLauf lauf;
    std::vector<std::string> FormList, SortList;
    std::string sortierer;
    std::int32_t Wert5 = 0;       // slot 5 at load, kept
    base::Variant MailAnhang;     // the mail check box of the field window
    bool Aktiviert = false;
    // Whether the run reached its end (the engine ran and was not stopped).
    bool Vollstaendig() const { return vollstaendig_; }

    // Hands the field-assignment window its inputs (slots 1 to 5), shows
    // it modally and reads its results; the out values and MailAnhang are
    // written only when it was confirmed. The block is reset in every case.
    void ImortExport(std::int16_t was, const std::string& ProjName, std::vector<std::string>& FeldListe,
                     std::int16_t welcheListe, std::int16_t& ExpImpCancel, std::string& ExImName,
                     std::vector<std::string>& VonNr, std::vector<std::string>& BisNr,
                     std::vector<std::string>& FormList, std::vector<std::string>& SortList,
                     std::string& sortierer);

    // The engine call; tests replace it to stand in for a run.
    std::function<void(ImportOptionen&)> engine;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void ablauf();
    void mailen();
    bool vollstaendig_ = false;
    bool schliessen_ = false;  // the run sequence closes the window itself
};

// Registers the controller with Call02Bas.ShowExImContr.
void ExImContrAnmelden();

} // namespace exim
