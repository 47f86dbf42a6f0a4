// SGAendProtFrm: the change log of the open project (at most 300 entries of
// date, editor and note, kept as the chain of kind "C" whose start stands in
// the plan header, record 2 position 238). Form_Open opens the plan and
// block file and shows the window only when both opened. "Hinzufügen"
// appends an entry from the three input fields (date preset today, editor
// preset the user id), "Löschen" removes the selected entry, OK writes the
// log back, Cancel discards the changes, "Drucken" prints the entries as
// shown; unloading closes the files.
#pragma once

#include "project/modSG01.h"

#include "platform/forms/Forms.h"

#include <cstdint>
#include <vector>

namespace project {

class SGAendProtFrm : public forms::Form {
public:
    SGAendProtFrm();

    // The list shows the entries in date order, in columns under a heading
    // line; the fields below it carry their labels.
    forms::Label LKopf{this, "LKopf", {180, 120, 8475, 255}};
    forms::ListBox Lst{this, "Lst", {120, 375, 8535, 3045}};
    forms::Label LDatum{this, "LDatum", {120, 3540, 1215, 255}};
    forms::Label LBearbeiter{this, "LBearbeiter", {1440, 3540, 2055, 255}};
    forms::Label LNotiz{this, "LNotiz", {3600, 3540, 5055, 255}};
    forms::TextBox EDatum{this, "EDatum", {120, 3795, 1215, 285}};
    forms::TextBox EBearbeiter{this, "EBearbeiter", {1440, 3795, 2055, 285}};
    forms::TextBox ENotiz{this, "ENotiz", {3600, 3795, 5055, 285}};

    // One line of the list: date, editor and note in fixed columns.
    static std::string Zeile(const std::string& datum, const std::string& bearbeiter, const std::string& notiz);
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    enum Befehl : int16_t { Hinzufuegen = 0, Loeschen = 1, OK = 2, Abbrechen = 3, Drucken = 4 };

    bool Form_Open();
    // The entries as the window holds them (1-based, index 0 unused).
    const std::vector<modSG01::AendProtEintrag>& Eintraege() const { return eintraege_; }

protected:
    void Form_Load() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void listeFuellen();
    void sortieren();
    void speichern();
    std::vector<modSG01::AendProtEintrag> eintraege_;
    std::vector<int32_t> starts_;
    int16_t psgKan_ = 0, psfKan_ = 0;
    int32_t psgInd_ = 0, psfInd_ = 0;
    bool psgOffen_ = false, psfOffen_ = false;
    bool geaendert_ = false;  // entries added or deleted since the last save
};

} // namespace project
