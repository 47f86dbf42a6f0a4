// The module Comlet: its two classes (FileSearch, PrjVWFileDetails), their
// registration in the classes hive and the module's unload test.
//
// Registration writes, for each class: the versioned ProgID (description,
// CLSID), the version-independent ProgID (description, CLSID, CurVer), the
// CLSID key (description, ProgID, VersionIndependentProgID, Programmable,
// InprocServer32 = the module's path with ThreadingModel "Apartment",
// TypeLib); then the type library ComletLib 1.0 with the module's path and
// its folder as help folder. Unregistration removes exactly these keys.
#pragma once

#include <cstdint>
#include <string>

namespace comlet {

inline constexpr const char* LibId = "{5AC1B09E-6F77-4F26-A45B-2E7C78AF8C18}";
inline constexpr const char* LibHelp = "Comlet 1.0 Typbibliothek";
inline constexpr const char* FileSearchClsid = "{C64AC4CB-F439-46BF-8A13-0E99EEDC885E}";
inline constexpr const char* FileSearchProgId = "Comlet.FileSearch.1";
inline constexpr const char* PrjVWFileDetailsClsid = "{694FCE40-D4DA-4AC0-90B3-FC208E396476}";
inline constexpr const char* PrjVWFileDetailsProgId = "Comlet.PrjVWFileDetails.1";

inline constexpr std::int32_t S_OK = 0;
inline constexpr std::int32_t S_FALSE = 1;
inline constexpr std::int32_t SELFREG_E_TYPELIB = static_cast<std::int32_t>(0x80040200u);
inline constexpr std::int32_t SELFREG_E_CLASS = static_cast<std::int32_t>(0x80040201u);

// serverPath: the module's full path. 0, or SELFREG_E_TYPELIB /
// SELFREG_E_CLASS at the first key that could not be written.
std::int32_t DllRegisterServer(const std::string& serverPath);
std::int32_t DllUnregisterServer();
// S_OK when no object of the module lives and no lock is held, else S_FALSE.
std::int32_t DllCanUnloadNow();
// LockServer: a lock keeps the module loaded.
void LockServer(bool lock);

} // namespace comlet
