// DrawFrm: the drawing editor window ("Zeichnung") with the drawing control,
// its tool bar and status bar. It edits one drawing, stores it as the
// control's drawing buffer under the file type its opener sets (*.AGD by
// default, *.SGH for plan-header templates), exports it as an enhanced or a
// Windows metafile, keeps reusable parts as macro files (*.MKR, layout in
// Zeichnungsdateien.h) and prints it through the print server.
//
// The opener configures it through the public members before it loads
// (loading applies them: hidden file-menu entries, the frame, the insert
// menu), shows it modally and unloads it afterwards.
//
// Operation modes: 0 free drawing; 1 and 2 framed templates: a new drawing
// gets the frame as the control's fixed background plus an invisible
// rectangle on layer 2 (so every saved template carries the frame's
// extent), the user draws on layer 1, and unsaved changes are asked about
// before a new drawing, an opened file and closing. Mode 0 never asks.
//
// What stays true:
// - A save writes a new file beside the old one and renames it over it: a
//   failed save leaves the old file as it was; an empty drawing writes
//   nothing (the macro save included).
// - Temporary pictures (macro insertion, printing) are files created
//   exclusively in the process's private temporary folder.
// - The mouse pointer is normal again after every command, however it ends.
#pragma once

#include "controls/skitzel/Skitzel.h"
#include "controls/stavel/Stavel.h"
#include "controls/toolvane/Toolvane.h"
#include "platform/base/Variant.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Forms.h"
#include "printserver/PrevoraEvents.h"
#include "project/modSG01.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace prevora {
class PrevoraCls;
}

namespace printing {

// File-menu entries hidden at load by InvisibleMenuItems.
enum DrawFrmMenuBits : std::int32_t {
    DRAW_MAKRO_OEFFNEN = 0x01,
    DRAW_MAKRO_SPEICHERN = 0x02,
    DRAW_GRAFIK_OEFFNEN = 0x04,
    DRAW_GRAFIK_SPEICHERN = 0x08,
    DRAW_ABBRECHEN = 0x10,
    DRAW_OK = 0x20,
    DRAW_BEENDEN = 0x40,
    DRAW_DRUCKEN = 0x80,
};

class DrawFrm : public forms::Form, public modSG01::PlankopfEditor, private prevora::PrevoraEvents {
public:
    DrawFrm();
    ~DrawFrm() override;

    // -1 after "Abbrechen", 0 after "Ok" or Escape.
    std::int32_t Abbruch = 0;
    // DrawFrmMenuBits of the file-menu entries hidden at load.
    std::int32_t InvisibleMenuItems = 0;

    // Loads a drawing buffer, clearing the drawing first: 1 loaded, 0 not a
    // drawing buffer (shorter than 4 bytes, not starting with "V"), -2 a
    // buffer version other than 1 to 3.
    std::int16_t SetGrafik(const std::vector<std::uint8_t>& ByteArray);
    // NumBytes: the size of the drawing buffer (0 for an empty drawing);
    // ByteArray holds it when NumBytes >= 1. 1 when filled, else 0.
    std::int16_t GetGrafik(std::vector<std::uint8_t>& ByteArray, std::int32_t& NumBytes);

    // PlankopfEditor: the settings, each before the window loads.
    // nNumVars below 1 (taken as 16 bits) leaves the table as it was.
    void SetVars(const base::Variant& vVars, std::int32_t nNumVars) override;
    void setOPERATIONMODE(std::int32_t OpMode) override { opMode_ = OpMode; }
    // The pattern of the native files ("*.AGD").
    void setFileExtension(const std::string& strExtension) override { extension_ = strExtension; }
    void setFileExtensionDescr(const std::string& strDescr) override { extensionDescr_ = strDescr; }
    void setInvisibleMenuItems(std::int32_t bits) override { InvisibleMenuItems = bits; }
    // The frame of the framed modes, in the drawing control's units.
    void SetIntersectionRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    // The start folder of every file dialog.
    void setInitDir(const std::string& strDir) override { initDir_ = strDir; }
    const std::string& InitDir() const { return initDir_; }
    void ShowModal() override;
    void UnloadEditor() override;

    std::int32_t OPERATIONMODE() const { return opMode_; }
    std::int32_t placeholderCount() const { return numVars_; }

    // The commands of the menus.
    void NeueGrafik();
    // Modes 1 and 2 with a modified drawing: "Sollen die vorgenommenen
    // Änderungen gespeichert werden?"; Yes saves (GrafikSpeichern).
    void AenderungenSichern();
    void GrafikSpeichern();
    void GrafikOeffnen();
    void MakroSpeichern();
    void MakroOeffnen();
    void GrafikDrucken();
    // Inserts the placeholder chosen from the table as a borderless text
    // field near the frame's top-left corner.
    void VariableEinfuegen();
    void PlatzhalterFreistellen(std::int32_t id);

    toolvane::Toolvane Toolvane{this, "Toolvane"};
    skitzel::Skitzel Skitzel{this, "Skitzel"};
    stavel::Stavel Stavel{this, "Stavel"};
    forms::CommonDialog ComDlg{this, "ComDlg"};

    forms::Menu mDatei{this, "mDatei", "Datei"};
    forms::ControlArray<forms::Menu> menDatei{this, "menDatei"};
    forms::Menu mBearbeiten{this, "mBearbeiten", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};
    forms::Menu mEinfuegen{this, "mEinfuegen", "&Einfügen"};
    forms::ControlArray<forms::Menu> menEinfuegen{this, "menEinfuegen"};
    forms::Menu mAnsicht{this, "mAnsicht", "&Ansicht"};
    forms::ControlArray<forms::Menu> menAnsicht{this, "menAnsicht"};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    void menDatei_Click(std::int16_t Index);
    void menBearbeiten_Click(std::int16_t Index);
    void menAnsicht_Click(std::int16_t Index);
    // The file dialog: Modus 1 save (overwrite prompt), 2 open (the file
    // must exist); "" when cancelled.
    std::string DateiDialog(const std::string& Titel, const std::string& Filter, const std::string& Standard,
                            std::int16_t Modus);
    std::intptr_t anSkitzel(std::uint32_t msg, std::intptr_t lParam = 0);
    void warnung(const std::string& text);
    // PrevoraEvents
    void PreviewClosed() override;

    std::int32_t opMode_ = 0;
    std::string extension_ = "*.AGD";
    std::string extensionDescr_ = "Grafik Dateien (*.AGD)";
    std::int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    base::Variant vars_;
    std::int32_t numVars_ = 0;
    std::string initDir_;
    // The print server of the printout under way.
    std::shared_ptr<prevora::PrevoraCls> pp_;
};

} // namespace printing
