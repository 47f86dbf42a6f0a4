// The document-variable record that the text server, its clients and the
// address store exchange: a named placeholder ("{Name 1}") with its id, kind,
// attributes, description, current value and the document types it belongs
// to.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// Kinds of field (TEXTORA_FIELDTYPES); the catalogues use FT_DATA only.
enum TEXTORA_FIELDTYPES : std::int32_t {
    FT_DATA = 16,
};

// Attributes of a variable (TEXTORA_VARATTRIBS).
enum TEXTORA_VARATTRIBS : std::int32_t {
    VT_NONE = 0,
    VT_DYNAMIC_BINDING = 1,  // the value is asked for when a field is updated
};

struct TEXTORA_VAR {
    std::int16_t nId = 0;
    std::int32_t nType = 0;
    std::int32_t nAttribs = 0;
    std::string strVarName;
    std::string strDescription;
    std::string strValue;
    std::int32_t lValidDocTypes = 0;

    bool operator==(const TEXTORA_VAR&) const = default;
};

} // namespace core
