// TXVorlManagerFrm: the template manager, a modal window that lists the
// text-document and print templates of the template folder (glDocVorlPf)
// of the kinds its opener asks for, and creates, opens, prints, copies,
// renames and deletes them. The clients of the editors it opened stay with
// it until it unloads, so that a save in one of them refreshes the list.
#pragma once

#include "documents/TXAllgCls.h"
#include "documents/SavedForwarder.h"
#include "platform/comctl/ListView.h"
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

    comctl::ListView ListView{this, "ListView", {60, 60, 8760, 4800}};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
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
