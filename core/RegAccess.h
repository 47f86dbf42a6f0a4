// Registry and INI access of the main program: the three settings roots,
// reading a value with a default, writing or deleting one value, listing
// the string values of a key, filling a per-user key from the machine-wide
// template at start, the two typed primitives beneath them, and reading one
// INI value with a type conversion.
//
// Storage rule: every setting is written as a string value; Booleans as
// "-1" / "0", numbers as their text in the user's locale. An empty value
// counts as missing, and writing an empty value deletes it.
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <optional>
#include <string>

namespace core {

// Hive handle values as the callers pass them.
inline constexpr std::uint32_t HKEY_CURRENT_USER = 0x80000001u;
inline constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;

// Value types handled here.
inline constexpr std::int32_t REG_SZ = 1;
inline constexpr std::int32_t REG_EXPAND_SZ = 2;
inline constexpr std::int32_t REG_DWORD = 4;
inline constexpr std::int32_t REG_MULTI_SZ = 7;

// Error codes of the primitives, as the system reports them.
inline constexpr std::int32_t ERROR_SUCCESS = 0;
inline constexpr std::int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::int32_t ERROR_ACCESS_DENIED = 5;

// The settings roots below a hive; set by the start routine (SetSettingsRoots)
// and never changed afterwards.
extern std::string Common;             // "Software\ING. ZELM - Die Quillmarode GmbH\Common"
extern std::string Forms;              // "...\Forms"
extern std::string Programmschlüssel;  // "...\" + gProgName + "\4.0"
// The key of the previous product version ("...\" + gProgName + "\3.0").
std::string Vorversionsschlüssel();
// Builds the three roots from gProgName.
void SetSettingsRoots();

// An open key: hive and path. Opening for reading fails for a missing key.
struct RegKey {
    std::uint32_t hive = 0;
    std::string path;
};
// ERROR_SUCCESS and the key, or ERROR_FILE_NOT_FOUND (missing key or unknown hive).
std::int32_t RegOpenKeyRead(std::uint32_t hive, const std::string& path, RegKey& key);
// Opens the key, creating it and its parents when missing; ERROR_ACCESS_DENIED
// when the registry cannot be written.
std::int32_t RegCreateKeyWrite(std::uint32_t hive, const std::string& path, RegKey& key);

// Reads one value of an open key: 0 and the value (texts as String,
// REG_EXPAND_SZ expanded, REG_DWORD as Long, REG_MULTI_SZ as the strings
// each followed by NUL), ERROR_FILE_NOT_FOUND with value Empty when it is
// missing, -1 (value Empty) for another type.
std::int32_t Reg_QueryValueEx(const RegKey& key, const std::string& name, base::Variant& value);
// Writes REG_SZ (the value's text) or REG_DWORD (the value as a 32-bit
// number); any other type writes nothing and gives 0.
std::int32_t Reg_SetValueEx(const RegKey& key, const std::string& name, std::int32_t type, const base::Variant& value);

// The value when it exists and its text is not empty; else the default,
// else Empty.
base::Variant Reg_GetValue(std::uint32_t hive, const std::string& key, const std::string& name,
                           const std::optional<base::Variant>& deflt = std::nullopt);
// Writes the value as text (a Boolean as "-1"/"0"); an empty text, Empty
// or Null deletes the value. The key is created in either case. Failures
// of the registry are ignored.
void Reg_SetValue(std::uint32_t hive, const std::string& key, const std::string& name, const base::Variant& value);
// The string values of a key: names(i), values(i) for i = 1 to count, in
// enumeration order; both arrays are recreated with bounds 0 to 1000. More
// than 1000 string values raise 9.
void Reg_EnumValues(std::uint32_t hive, const std::string& key, base::Variant& names, base::Variant& values,
                    std::int16_t& count);
// Copies every value of the machine-wide key into the per-user key. When
// the machine-wide key is missing, or lacks glAdrPf (Common) or glPrjPf
// (the program key), shows "Fehlende Parameter" and ends the program.
void Reg_Copy_Key(const std::string& key);

// The folder values of key (Common or the program key) that the user never
// chose himself follow the machine-wide ones: the copies made at his first
// start do not hide an administrator's later change. The subkey
// kMaschinenwerte of the user's key records each machine-wide value as it
// was copied; a user value equal to that copy (or empty) is a copy and is
// brought up to the machine-wide value, any other is the user's choice and
// stays. A machine-wide folder the user may not write (the temporary
// folder in a program folder of another owner) is copied as his own folder
// instead (EigenerOrdner). A user value from before the record counts as a
// copy when it equals the machine-wide one.
void Reg_Follow_Machine_Folders(const std::string& key);
// The subkey of the record.
inline constexpr const char* kMaschinenwerte = "Maschinenwerte";
// True when the user's folder value of key differs from the machine-wide
// value it was copied from: he chose it himself.
bool Reg_Folder_Chosen(const std::string& key, const std::string& name);
// The folder the user uses for the machine-wide folder value: the value
// itself, except a temporary folder he may not write, for which his own
// (<user cache folder>/custra/Temp/, made 0700).
std::string EigenerOrdner(const std::string& name, const std::string& maschinenwert);
// The current user's temporary folder, the one every program of the suite
// puts his temporary files in: his own glTmpPf of Common (which Korvane
// keeps following the machine-wide one), else the machine-wide one (he
// never started Korvane), else deflt; each as EigenerOrdner gives it, so
// that he gets his own folder where he may not write that one.
std::string Benutzer_TmpPf(const std::string& deflt);

// One INI value (at most 254 characters, blanks and NULs trimmed),
// converted by the type code: "I" 16-bit, "L" 32-bit, "S" single, "D"
// double (locale format; integers rounded half to even); any other code,
// or none, the text. A numeric code with text that is no number raises 13.
base::Variant Ini_GetValue(const std::string& section, const std::string& key, const std::string& deflt,
                           const std::string& file, const std::string& typ = {});

} // namespace core
