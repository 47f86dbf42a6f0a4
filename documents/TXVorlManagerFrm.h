// TXVorlManagerFrm: the template manager, a modal window that lists the
// text-document and print templates of the template folder (glDocVorlPf)
// of the kinds its opener asks for, and creates, opens, prints, copies,
// renames and deletes them. The clients of the editors it opened stay with
// it until it unloads, so that a save in one of them refreshes the list.
#pragma once

#include "documents/TXAllgCls.h"
#include "documents/SavedForwarder.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace documents {

struct TemplateTypeEntry {
    std::int32_t KnownDoc = 0;
    std::string Ext;
    std::string Desc;
};

class TXVorlManagerFrm : public forms::Form {
public:
    TXVorlManagerFrm();
    ~TXVorlManagerFrm() override;

    void setVisibleDocTypes(std::int32_t types) { visibleDocTypes_ = types; }
    std::int32_t VisibleDocTypes() const { return visibleDocTypes_; }
    const std::vector<TemplateTypeEntry>& VisibleTemplateTypes() const { return visible_; }

    // The template folder with one closing "/" ("" when not set).
    static std::string TemplateFolder();
    // The visible kind whose extension the path ends with (any case); an
    // empty kind when none.
    TemplateTypeEntry GetTemplateTypeForFile(const std::string& path) const;

    void ReadDeckblaetter();
    void ListView_ColumnClick(comctl::ColumnHeader& column);
    // The commands; all but New act on the selected row.
    void NewTemplateProc(std::size_t kind);
    void OpenTemplateProc();
    void PrintTemplateProc(bool bPreview);
    void CopyTemplateProc();
    void RenameTemplateProc();
    void DeleteTemplateProc();

    void OnTextoraDocumentSaved(std::int32_t& index, std::string& filePath);
    const std::vector<std::shared_ptr<TXAllgCls>>& OpenEditors() const { return editors_; }

    // The commands: Datei (Neu with one entry per kind, Öffnen, Drucken
    // with preview and printer, Schließen), Bearbeiten (Kopieren,
    // Umbenennen, Löschen), the tool bar and the list's context menu.
    forms::Menu menuDatei{this, "menuDatei", "&Datei"};
    forms::ControlArray<forms::Menu> menDatei{this, "menDatei"};
    forms::ControlArray<forms::Menu> menDateiNeu{this, "menDateiNeu"};
    forms::ControlArray<forms::Menu> menDrucken{this, "menDrucken"};
    forms::Menu menuBearbeiten{this, "menuBearbeiten", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};
    forms::Menu menuPopup{this, "menuPopup", "Popup"};
    forms::ControlArray<forms::Menu> menPopup{this, "menPopup"};
    comctl::ImageList ImageList;
    comctl::ToolBar Toolbar{this, "Toolbar", {0, 0, 9000, 390}};
    comctl::ListView ListView{this, "ListView", {60, 450, 8760, 4410}};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void InitToolbar();
    void Toolbar_ButtonClick(comctl::Tool& Button);
    void Toolbar_ButtonDropDown(comctl::Tool& Button);
    void menDatei_Click(std::int16_t index);
    void menBearbeiten_Click(std::int16_t index);
    void menPopup_Click(std::int16_t index);
    void ListView_MouseUp(std::int16_t Button, double x, double y);
    void keep(const std::shared_ptr<TXAllgCls>& client);
    void copyOrMove(std::int16_t operation, std::int32_t caption, std::int32_t label, const std::string& preset);

    std::vector<TemplateTypeEntry> all_;
    std::vector<TemplateTypeEntry> visible_;
    std::int32_t visibleDocTypes_ = 0;
    bool loaded_ = false;
    std::shared_ptr<SavedForwarder<TXVorlManagerFrm>> forwarder_;
    std::vector<std::shared_ptr<TXAllgCls>> editors_;
};

} // namespace documents
