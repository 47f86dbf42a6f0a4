// ADRSBSteuBearbFrm: the window "Steuerdatei bearbeiten", which edits one
// serial-letter control file (the control grid's saved state, see
// ADRAuswahl.h) in a grid: one row per letter, row 0 the captions, column 1
// the match code (locked; changed only by the address search and by
// pasting a row). Typing goes through the input field It laid over the
// active cell; commands end editing first and start it again afterwards.
//
// Without a file the grid stays hidden and only "&Öffnen ..." and
// "&Drucken" work; after a load the file and edit commands stay enabled.
// A file that cannot be loaded is reported and leaves the grid without
// rows; a save that fails is reported and keeps the modified flag and the
// old file. "&Löschen ..." moves another control file into the desktop's
// trash (an empty file and the current file stay). Closing with unsaved
// changes asks whether to save them.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQLabel.h"
#include "platform/base/Variant.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <memory>
#include <string>

namespace address {

class ADRV3Cls;

class ADRSBSteuBearbFrm : public forms::Form {
public:
    ADRSBSteuBearbFrm();
    ~ADRSBSteuBearbFrm() override;
    void setP_SteuerDatName(const std::string& p) { pfad_ = p; }
    const std::string& Pfad() const { return pfad_; }
    bool Geaendert() const { return geändert_; }

    // The commands of the two menus (also reached through them).
    void Oeffnen();
    void Speichern();
    void SpeichernUnter();
    void ExcelExport();
    void CsvExport();
    void Loeschen();
    void Drucken();
    void LeerzeileEinfuegen();
    void ZeileLoeschen();
    void AdresseSuchen(std::int16_t key);
    void ZeileKopieren();
    void ZeileEinfuegen();
    // A caption click: the single sort key becomes col, the order turns.
    void Sortieren(std::int32_t col);
    // mode 1 starts in-cell editing on the active cell, 2 ends it.
    void SetZellEditor(std::int16_t mode);

    grid::Spread SS{this, "SS"};
    entrel::Entrel It{this, "It"};
    widgora::YQLabel L{this, "L"};
    forms::Menu menDa{this, "menDa", "&Steuerdatei"};
    forms::ControlArray<forms::Menu> menDatei{this, "menDatei"};
    forms::Menu menBearb{this, "menBearb", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void laden();
    void befehleFreigeben(bool on);
    std::string dateiWählen(bool speichern);
    void exportKopfzeile(std::int16_t mode);
    std::string basisName() const;
    void itKeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    void bewegen(std::int32_t col, std::int32_t row);

    std::unique_ptr<ADRV3Cls> adr_;
    std::string pfad_;
    bool geladen_ = false;
    bool geändert_ = false;
    bool editor_ = false;
    std::int16_t seite_ = 1;
    base::Variant spalten_;
};

// Opens the editor modally for the control file at pfad.
void ShowADRSBSteuBearbFrm(const std::string& pfad);

} // namespace address
