// The fields object of a Textora process: the table of variables a client
// lets the user insert, the four predefined variables (page, page count,
// date, time), the field display mode and the header/footer part being
// edited. It inserts fields into the editor's word-processor control,
// refreshes them and deletes them, all through the control's dispatch ids;
// each field carries its variable as a field data string of six parts.
//
// One object per process (Fields()), bound to the editor's control when a
// new document starts.
#pragma once

#include "core/TextoraVar.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wordproc {
class TextControl;
}

namespace textserver {

// Field types (TEXTORA_FIELDTYPES).
enum TEXTORA_FIELDTYPES : std::int32_t {
    FT_CURPAGE = 1, FT_DATE = 2, FT_BOOKMARK = 4, FT_HYPERLINK = 8, FT_DATA = 16, FT_TIME = 32, FT_PAGENUMS = 64
};

// An array of variables with its lower bound (the client's arrays are
// 1-based, the list to offer 0-based).
struct VarArray {
    std::int32_t lower = 1;
    std::vector<core::TEXTORA_VAR> items;
    std::int32_t upper() const { return lower + static_cast<std::int32_t>(items.size()) - 1; }
};

// The field data string of a variable: type, id, trimmed name, trimmed
// value, attributes and valid types joined by "|". A "|" or "\" inside the
// name or value is written with a "\" before it, so that it cannot shift
// the parts; reading takes a "\" before any other character as itself.
std::string BuildFieldData(const core::TEXTORA_VAR& v);
// The record of a field data string (description empty). Fewer than six
// parts raise 380, a part that should be a number and is none 13.
core::TEXTORA_VAR ParseFieldData(const std::string& data);

class TXFieldsCls {
public:
    TXFieldsCls();

    // Binds the control (nullptr drops it).
    void SetTextControl(wordproc::TextControl* control);
    // The bound control's key-down notification: the Delete key removes the
    // fields lying wholly in the selection, with their text, and leaves the
    // rest of the selection selected for the control to delete; a selection
    // that held fields only is gone with them, and the key is consumed.
    void OnTxKeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    // The bound control's field notification (a field came into the text):
    // a field whose variable is valid for the document type is refreshed
    // from the current table; one that is not, or one without data, is
    // named in message 24295 and becomes plain text.
    void OnTxFieldEvent(std::int16_t nTxFieldID);
    wordproc::TextControl* textControl() const { return tx_; }

    // Inserts a field at the caret: its id, 0 when the control refused or
    // on error, -1 when the variable is not valid for the document type.
    std::int16_t InsertField(std::int32_t nFieldType, std::int16_t nVarID, const std::string& strVarName,
                             const std::string& strVarData, std::int32_t nVarAttribs, std::int32_t lValidDocTypes);
    void SetInsertableVars(const VarArray& pVars, std::int16_t nNumVars);
    std::int16_t AddInsertableVar(const core::TEXTORA_VAR& pVar);
    void InsertableVarsFreeExtra();
    // The variables to offer; returns the upper bound of pVars.
    std::int16_t GetInsertableVars(VarArray& pVars);
    void DeleteInsertableVars();
    // 1 and the variable when found (client variables first), else 0.
    std::int16_t FindVar(std::int16_t nId, core::TEXTORA_VAR& pVar);
    // Deletes the fields lying wholly inside the range.
    void DeleteSelectedFields(std::int32_t lSelStart, std::int32_t lSelLength, bool bPreserveText);
    // Refreshes every field of the headers, footers and main text.
    void UpdateFields(bool bReReadValues);

    std::int32_t FieldMode() const { return fieldMode_; }
    void setFieldMode(std::int32_t mode);
    std::int16_t NumInsertableVars() const;
    void setHeaderFooterActive(std::int32_t part) { headerFooterActive_ = part; }
    std::int32_t headerFooterActive() const { return headerFooterActive_; }
    bool PredefinedVarsEnabled() const { return predefinedEnabled_; }
    void setPredefinedVarsEnabled(bool on) { predefinedEnabled_ = on; }
    // By variable id (outside the 16-bit range: 6 to the caller).
    std::string VarName(std::int32_t id);
    void setVarName(std::int32_t id, const std::string& v);
    std::string VarDescription(std::int32_t id);
    void setVarDescription(std::int32_t id, const std::string& v);
    std::string VarValue(std::int32_t id);
    void setVarValue(std::int32_t id, const std::string& v);
    std::int32_t VarValidDocTypes(std::int32_t id);
    void setVarValidDocTypes(std::int32_t id, std::int32_t v);
    // The predefined variables' descriptions from the language texts.
    void TranslateIntFieldDescriptions();

    // Asks the client for a dynamic value (variable id, field id, value by
    // reference); the server object raises OnUpdateVarValue.
    std::function<void(std::int16_t varId, std::int16_t fieldId, std::string& value)> onUpdateVarValue;

    std::int16_t varsAllocated() const { return varsAllocated_; }
    std::int16_t numVars() const { return numVars_; }

private:
    // DeleteSelectedFields; the number of characters that went with the fields.
    std::int32_t deleteFieldsWithin(std::int32_t lSelStart, std::int32_t lSelLength, bool bPreserveText);
    void UpdateField(std::int16_t nTxFieldID, bool bReReadValues);
    bool StoreVar(const core::TEXTORA_VAR& pVar);
    void ShowFieldsError(std::int32_t number, const std::string& description, const std::string& source);
    void updateAllOfActiveText(bool bReReadValues);
    std::string today() const;
    std::string now() const;
    std::string pageCountText() const;
    static std::int16_t toId(std::int32_t id);
    template <class F>
    void letVar(std::int32_t id, F change);

    wordproc::TextControl* tx_ = nullptr;
    std::int32_t fieldMode_ = 1;
    VarArray vars_;
    std::int16_t numVars_ = 0;
    std::int16_t varsAllocated_ = 0;
    std::int32_t headerFooterActive_ = 0;
    bool predefinedEnabled_ = true;
    core::TEXTORA_VAR predef_[4];
};

// The one fields object of the process.
TXFieldsCls& Fields();

} // namespace textserver
