// The in-memory tree of one hive and its REGEDIT4 text form (private to
// platform/registry).
//
// File layout (UTF-8, lines end in CR LF; LF alone is read too):
//   REGEDIT4
//   <blank line>
//   [HKEY_CURRENT_USER\Software\Firma]      one section per key, parents
//   @="default value"                       before children, siblings and
//   "Name"="text with \\ and \""            values in creation order
//   "Zahl"=dword:0000002a                   REG_DWORD, 8 hex digits
//   "Roh"=hex:01,ff                         REG_BINARY
//   "Pfad"=hex(2):25,54,00                  REG_EXPAND_SZ, UTF-8 + NUL
//   "Liste"=hex(7):61,00,62,00,00           REG_MULTI_SZ, strings + NUL each, NUL
//   "Zeilen"=hex(1):61,0d,0a,62,00          REG_SZ that holds CR, LF or NUL
//   <blank line>
// Hex data longer than one line continues after ",\" on lines indented by
// two blanks. The hive's own section appears only when the hive root has
// values. Lines starting with ";" are comments.
#pragma once

#include "platform/registry/Registry.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace registry::detail {

struct KeyNode {
    std::string name;
    std::vector<std::unique_ptr<KeyNode>> children;           // creation order
    std::unordered_map<std::string, KeyNode*> childByFolded;  // folded name -> child
    std::vector<std::pair<std::string, Value>> values;       // creation order

    KeyNode* child(std::string_view name) const;
    // The existing child, or a new one appended with exactly this name.
    KeyNode* childOrCreate(std::string_view name);
    // Removes the child (and its subtree); false when missing.
    bool removeChild(std::string_view name);
    Value* value(std::string_view name);
    // Sets or appends; returns true when something changed.
    bool setValue(std::string_view name, const Value& v);
    bool removeValue(std::string_view name);
};

// The components of a key path, empty ones skipped.
std::vector<std::string> splitKeyPath(std::string_view path);

// Parses a hive file's text. The sections must belong to hiveName. Throws
// base::RuntimeError 57 naming file and line for a damaged file.
std::unique_ptr<KeyNode> parseHive(std::string_view text, const std::string& hiveName, const std::string& fileName);
// The file text of a hive.
std::string serializeHive(const KeyNode& root, const std::string& hiveName);

} // namespace registry::detail
