// Small services that the diagnostics program's commands, its product
// model and its report share: version texts of a file, registering one
// component file, registry texts, values of the control file, system error
// texts and the error box, the report's line advance, the state text of a
// product folder and the administrator test.
//
// Registration, registry and control-file operations report failure only
// through their results; ShowUnexpectedError is the one that shows a box.
#pragma once

#include "platform/registry/Registry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace diagnostics {

// The file name of the control file in use ("Diagvel.yqdini" or
// "Diagvel.ini", relative to the current folder); the local profile sets it.
extern std::string g_strControlFile;
// Forgets the full path worked out from g_strControlFile, so that the next
// ReadControlFileValue works it out afresh (a new local profile).
void ResetControlFilePath();
// The full path of the control file in use ("" before one was chosen).
std::string ControlFilePath();

// The value of key in section of the control file, defaultText when the
// key is missing or its value is longer than 1039 characters (refused, not
// cut). The full path is worked
// out once from g_strControlFile and the current folder and kept.
std::string ReadControlFileValue(std::string_view section, std::string_view key, std::string_view defaultText);

// Appends the version texts of a file: for a file with a version note its
// "a.b.c.d" and "; " (the note holds no language); for a printer
// description (PPD) its *FileVersion and *LanguageVersion, each followed
// by "; ". 1 read (also when nothing was appended), 0 not read (missing or
// unreadable file, a path over 255 characters).
int GetVersionTexts(const std::string& path, std::string& versionText, std::string& languageText);

// 16-bit as the utility library's RegisterFile: 1 done, 0 empty path (or
// one over 259 characters), -1 library not loadable, -2 no
// DllRegisterServer, -3 it reported failure.
std::int16_t RegisterComponentFile(const std::string& path);

// Stores text as a REG_SZ value, creating the key; 1 written, 0 not.
int WriteRegistryText(registry::Hive root, std::string_view subkey, std::string_view name, std::string_view text);
// Reads a text value (REG_SZ or REG_EXPAND_SZ) up to its first NUL; 0 when
// key or value is missing, of another type, or longer than 259 characters.
int ReadRegistryText(registry::Hive root, std::string_view subkey, std::string_view name, std::string& text);

// The system's text for an error number (errno), "" when none.
std::string GetSystemErrorText(int number);
// The box "Der folgende unerwartete Fehler ist aufgetreten:" with the text
// of number, titled "Error", information icon.
void ShowUnexpectedError(int number);

// Moves the report's vertical position by lineHeight x factor (cut to a
// whole number); when printing, a line that would cross the end of the
// first page of pageHeight pixels moves on by one more line height.
void AdvanceLine(int lineHeight, int& y, double factor, bool printing, int pageHeight);

// Appends the state note of a folder: "  (Attribute konnten nicht bestimmt
// werden oder Verzeichnis existiert nicht)", "  (Pfad ist kein
// Verzeichnis!)" or "  (Schreibgeschützt)" and gives 0; 1 for a usable
// folder or an empty path (nothing appended).
int CheckFolderState(const std::string& path, std::string& stateText);

// True for an administrator: the utility library's test (root or a member
// of the administrators group) or write access to programFolder. Any
// failure answers false; the platform check flag has no effect here, as
// this system is never of the old family it stood for.
bool IsAdministrator(bool platformCheck, const std::string& programFolder);

// The pieces of text between the separators, empty pieces left out
// ("a||b" with '|': "a", "b"; "" gives none).
std::vector<std::string> splitNonEmpty(std::string_view text, char separator);

} // namespace diagnostics
