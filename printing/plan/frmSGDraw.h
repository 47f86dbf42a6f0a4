// frmSGDraw: the free drawing window ("Zeichnungen"), a child window of the
// main window with the drawing control, its tool bar and status bar. It
// works on one drawing at a time, kept in drawing files (.YQZ: exactly the
// drawing control's drawing buffer, nothing before or after it), and
// exports enhanced (.emf) and Windows (.wmf) metafiles.
//
// Document name: the path of the current file, "Unbenannt" while there is
// none. After an export or an import it is that file, so "&Speichern"
// writes it again.
//
// What stays true:
// - A modified drawing is offered for saving (Yes, No, Cancel) before
//   "&Neu", before "Ö&ffnen ..." and when the window closes; Cancel stops.
// - A save writes a new file beside the old one and renames it over it;
//   a refused name or ending writes nothing and changes neither the
//   document name nor the modified state.
#pragma once

#include "controls/skitzel/Skitzel.h"
#include "controls/stavel/Stavel.h"
#include "controls/toolvane/Toolvane.h"
#include "platform/forms/Forms.h"

#include <cstdint>
#include <string>

namespace printing {

class frmSGDraw : public forms::Form {
public:
    frmSGDraw();

    const std::string& Dokumentname() const { return dokument_; }

    // The menu commands.
    void Neu();
    void Oeffnen();
    void Speichern();
    // "Speichern &unter ..." (export false) and "&Exportieren ..." (true).
    void SpeichernUnter(bool exportieren);
    void Importieren();

    // Writes the drawing to pfad by its ending: ".YQZ" the drawing buffer
    // (an empty drawing writes nothing and counts as written), ".EMF" and
    // ".WMF" the metafiles. A path of 4 characters or fewer and any other
    // ending are refused with a message. True when done.
    bool SaveDrawingFile(const std::string& pfad);
    // Reads a drawing file into the drawing, replacing it or, with import,
    // adding its objects. A missing or empty file changes nothing.
    // True when the file's drawing was taken.
    bool LoadDrawingFile(const std::string& pfad, bool import = false);

    toolvane::Toolvane Toolvane{this, "Toolvane"};
    skitzel::Skitzel Skitzel{this, "Skitzel"};
    stavel::Stavel Stavel{this, "Stavel"};

    forms::Menu menDatei{this, "menDatei", "&Datei"};
    forms::ControlArray<forms::Menu> mDatei{this, "mDatei"};
    forms::Menu menBearbeiten{this, "menBearbeiten", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> mBearbeiten{this, "mBearbeiten"};
    forms::Menu menExtras{this, "menExtras", "&Extras"};
    forms::ControlArray<forms::Menu> mExtras{this, "mExtras"};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void mDatei_Click(std::int16_t Index);
    void mBearbeiten_Click(std::int16_t Index);
    void mExtras_Click(std::int16_t Index);
    // The save question; false when the user chose Cancel.
    bool aenderungenFragen();
    // The file dialog: modus 1 save, 2 open; "" when cancelled.
    std::string AskFileName(const std::string& titel, const std::string& filter, const std::string& standard,
                            std::int16_t modus);
    std::intptr_t anSkitzel(std::uint32_t msg);

    std::string dokument_ = "Unbenannt";
    bool geladen_ = false;
};

// The window's one instance: made on first use, released when it unloads.
extern forms::FormRef<frmSGDraw> gfrmSGDraw;

} // namespace printing
