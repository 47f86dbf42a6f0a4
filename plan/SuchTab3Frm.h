// SuchTab3Frm ("Suchtabellen bearbeiten"): the modal editor of one
// search-table file. The tree lists the offered kinds, the grid the entries
// of the chosen kind (code, text, hidden record number). The text is edited
// in place through the floating editor It; a changed text is stored as soon
// as the editor leaves its row (keys, wheel, click, another kind, the tree's
// focus, a new entry, closing).
//
// Calling order: create the window (every kind visible), set SuchTabVisible
// for the kinds to change, call Form_Open; it returns when the window closes.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQLabel.h"
#include "platform/base/Variant.h"
#include "platform/comctl/ToolBar.h"
#include "platform/comctl/TreeView.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <array>
#include <cstdint>
#include <string>

namespace plan {

class SuchTab3Frm : public forms::Form {
public:
    SuchTab3Frm();

    // Opens <base>.PST (the open project's file for an empty base) and shows
    // the window modally; without a channel nothing shows.
    void Form_Open(const std::string& base);
    // The first half of Form_Open: opens the file; false (nothing open)
    // when the engine refused it.
    bool DateiOeffnen(const std::string& base);
    // The visible flag of kind 1..26; takes effect when the window loads.
    void SuchTabVisible(int16_t kind, bool visible);
    int16_t AnzSuchTabAry() const { return static_cast<int16_t>(SuchTabAry.size()); }

    // The commands of menu, tools and keys.
    void NeuerEintrag();
    void EintragLoeschen();
    void Drucken();
    void Importieren();

    // State for the opener's and the tests' eyes.
    const std::string& Datei() const { return SuchTabDatei; }
    const std::string& AktuelleArt() const { return AktArt; }
    int16_t AktuelleLaenge() const { return AktLngNr; }
    int16_t SeitenZeilen() const { return PageRows; }
    bool Bearbeitet() const { return SS.OperationMode() != grid::OpModeSingle; }

    comctl::ToolBar ToBa1{this, "ToBa1", {0, 0, 8400, 420}};
    comctl::TreeView SmUITree{this, "SmUITree", {60, 480, 2700, 4140}};
    grid::Spread SS{this, "SS", {2820, 480, 5520, 4140}};
    entrel::Entrel It{this, "It", {0, 0, 1050, 255}};
    widgora::YQLabel L{this, "L", {60, 4740, 6800, 285}};
    forms::CommandButton Cmd{this, "Cmd", {7125, 4650, 1215, 375}};
    forms::Menu menBearb{this, "menBearb", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};
    forms::Menu menHelp{this, "menHelp", "?"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& keyCode, std::int16_t shift) override;
    void Form_Unload(std::int16_t& cancel) override;

private:
    void AddSuchTabNode(int16_t kind);
    void SetEditMode(int16_t mode);
    void SaveRowText(int16_t mode);
    void ShowSuchTab(const std::string& art);
    void InitToolBar();
    int16_t GetSaveMode() const { return SaveMode; }

    // Stores a pending text and leaves the editor (before another kind, a
    // new entry, the tree's focus, closing).
    void offeneZeileSpeichern();
    void artWaehlen(comctl::Node& node);
    void loeschenErlaubt(bool on);
    // A move of the editor from the current cell to (col, row) that stores
    // a changed text when it leaves the row.
    void bewegen(std::int32_t col, std::int32_t row);
    void editorTaste(std::int16_t& keyCode, std::int16_t shift);
    void zellKlick(std::int32_t col, std::int32_t row);
    void werkzeug(const std::string& key);

    // Kind rows: display text, letter, code length as written, visible flag.
    std::array<std::array<std::string, 4>, 26> SuchTabAry;
    base::Variant SSFeldArt;
    std::string SuchTabDatei;
    int16_t PSTKan = 0;
    int32_t PSTInd = 0;
    bool PSTWasOpen = false;
    std::string AktArt;
    int16_t AktLngNr = 0;
    bool TextChanged = false;
    int16_t SaveMode = 0;
    int32_t LastRow = 0;
    int16_t PageRows = 0;
};

} // namespace plan
