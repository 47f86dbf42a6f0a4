// The registry: hives of keys nested by "\", each key holding typed values
// and subkeys, both kept in creation order. Key and value names compare
// without regard to case and keep the case they were created with; the
// empty value name is the key's default value.
//
// Storage: one REGEDIT4 text file per hive, <folder>/HKEY_CURRENT_USER.reg
// and so on. The user's own hives (current user, users) lie in the user's
// folder, $CUSTRA_REGISTRY_DIR, else <user data folder>/custra/registry;
// the installation's hives (local machine, classes) belong to every user of
// the installation and lie beside its program folder (machineRegistryFolder).
// Both are read at every call, so tests point them at a temporary folder. The file is UTF-8 (texts are UTF-8 in memory, and
// UTF-8 keeps every character; REGEDIT4 proper is ANSI), lines end in CR LF.
//
// Every change locks the hive (an OFD lock on <hive>.reg.lock, which also
// holds a change counter), re-reads the file when another process changed
// it, applies the change, writes a temporary file, syncs it and renames it
// over the hive file. Readers take the lock shared. So two processes that
// write at the same time lose nothing, and a reader never sees half a file.
//
// Failures of the files throw base::RuntimeError (57 for a damaged hive
// file, naming file and line; 70 when the lock stays taken for 30 s; the
// file errors 61, 75 ...). A missing key or value is no error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace registry {

// The predefined handle values of the hives.
enum class Hive : std::uint32_t {
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
    Users = 0x80000003u,
};

// "HKEY_CURRENT_USER" ...
std::string hiveName(Hive hive);
// The hive of a handle value, or of a name ("HKEY_LOCAL_MACHINE", "HKLM",
// any case); nothing for others.
std::optional<Hive> hiveFromHandle(std::uint32_t handle);
std::optional<Hive> hiveFromName(std::string_view name);

// Value types, numbered as the registry numbers them.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;

// A typed value. data holds the registry's bytes without the one closing
// NUL of the text types: REG_SZ/REG_EXPAND_SZ the UTF-8 text, REG_MULTI_SZ
// every string followed by a NUL ("a\0b\0"), REG_DWORD four bytes
// little-endian, other types their bytes.
struct Value {
    std::uint32_t type = REG_SZ;
    std::string data;

    static Value string(std::string_view text);
    static Value expandString(std::string_view text);
    static Value dword(std::uint32_t number);
    static Value binary(std::string_view bytes);
    static Value multiString(const std::vector<std::string>& strings);

    // The data as the classic reader sees it: texts as they are, REG_DWORD
    // as its decimal number, REG_MULTI_SZ the strings joined by NUL with a
    // NUL after the last, REG_BINARY its bytes.
    std::string text() const;
    // REG_DWORD's number (0 when data is shorter than 4 bytes).
    std::uint32_t number() const;
    // REG_MULTI_SZ's strings.
    std::vector<std::string> strings() const;

    bool operator==(const Value&) const = default;
};

// A key path: components separated by "\"; empty components (leading,
// trailing or doubled "\") are skipped, so "" is the hive itself. Names may
// not hold CR, LF or NUL (5).

bool keyExists(Hive hive, std::string_view path);
// Creates the key and every missing key above it; an existing key is kept.
void createKey(Hive hive, std::string_view path);
// Deletes a key that has no subkeys, with its values. True when deleted;
// false when it is missing or still has subkeys (as the registry's own
// deletion call refuses it). The hive itself is never deleted.
bool deleteKey(Hive hive, std::string_view path);
// Deletes the key with all its subkeys and values; false when missing.
bool deleteTree(Hive hive, std::string_view path);

// The value, or nothing when key or value is missing.
std::optional<Value> getValue(Hive hive, std::string_view path, std::string_view name);
// Writes the value, creating the key when needed; a value that exists keeps
// its place in the enumeration order.
void setValue(Hive hive, std::string_view path, std::string_view name, const Value& value);
// True when the value existed and is gone.
bool deleteValue(Hive hive, std::string_view path, std::string_view name);

// Subkey names and values of a key, in creation order; empty when missing.
std::vector<std::string> subkeyNames(Hive hive, std::string_view path);
std::vector<std::pair<std::string, Value>> values(Hive hive, std::string_view path);

// One value of a hive file read on its own: the key's path below the hive,
// the value's name and the value.
struct FileValue {
    std::string key;
    std::string name;
    Value value;
};
// Every value of the hive file at path (a hive of another folder, such as
// an earlier installation's), keys parents first, in creation order;
// nothing for a missing file. Throws 57 for a damaged file, the file
// errors for one that cannot be read. Takes no lock and caches nothing.
std::vector<FileValue> hiveFileValues(const std::string& path, Hive hive);

// The folder that holds the user's own hive files now.
std::string registryFolder();

// The folder of the installation's hives (local machine, classes), which
// every user of the installation reads and only those who may write the
// installation change: $CUSTRA_MACHINE_REGISTRY_DIR; else
// $CUSTRA_REGISTRY_DIR (one folder for every hive: tests, the install
// service's RegistryFolder); else "registry" in the folder of the library
// this code was loaded from, which is the installation's program folder
// (a program's copy elsewhere loads its libraries from there).
std::string machineRegistryFolder();

// The folder of one hive's file.
std::string hiveFolder(Hive hive);

// Replaces %NAME% references by the environment's values (names without
// regard to case); TEMP and TMP default to the temporary folder. Unknown
// names stay as they are, "%" signs included; so does a lone "%".
std::string expandEnvironmentStrings(std::string_view text);

} // namespace registry
