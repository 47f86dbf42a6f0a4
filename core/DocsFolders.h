// Documents folders: the plain folder tree beside a project's data files
// (<base>.sgdocs for a SiGe plan, <base>.yqdocs for a bill of quantities)
// that the document manager shows. Created from the template of its kind,
// copied or synchronised into another documents folder, given the
// attributes (permissions) of its template.
//
// An existing folder is never removed before its replacement is complete:
// the new folder is built beside it and only then takes its place.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// Kinds of documents folders and their templates under glStmPf.
inline constexpr int32_t DocsKindLV = 0;     // STAMM___.yqdocs
inline constexpr int32_t DocsKindSiGe = 1;   // SG_Default.sgdocs

// Sync modes (options of the synchronisation options dialog).
inline constexpr int16_t SyncEinzelabgleich = 0;   // ask per file
inline constexpr int16_t SyncAutomatisch = 1;      // copy when the source is newer
inline constexpr int16_t SyncUeberschreiben = 2;   // always copy

// The template folder of a kind; "" for other kinds.
std::string DocsTemplateFolder(int32_t kind);

// Creates folder from the template of kind (its content copied, its
// attributes without read-only given to the folder). An existing folder is
// replaced only after a Yes to the question (title 780, texts 26400 with the
// base name and 26405); the old one goes to the trash once the new one is
// complete. A failure (creating, filling, replacing) is shown with text
// 26395 and the system's text and answers False; so does No.
bool D_CreateDocsFolder(const std::string& folder, int32_t kind);

// Copies source into target. When target exists, its files are brought up
// to date by syncMode (the options dialog is shown first when
// dialogResult is 0; both are read back into the caller's variables);
// files the target lacks are always copied, subfolders always created.
// When target does not exist it becomes a copy of source with the template
// attributes. Returns 0 when every copy succeeded (or nothing was to do),
// else the file operation's error code.
int32_t D_SyncDocsFolder(const std::string& prjName, const std::string& source, const std::string& target,
                         int16_t& syncMode, bool showOkAll, int32_t& dialogResult, bool silent);

// One level of the synchronisation (recursing into subfolders): appends
// the files to copy, each followed by a NUL, to sourceList and targetList
// in the same order. Links to folders are not followed, so the walk stays
// inside the tree.
void D_SyncCollect(const std::string& source, const std::string& target, const std::string& relative,
                   std::string& sourceList, std::string& targetList, int16_t syncMode);

// Gives folder the permissions of the project template folder exactly as
// read; nothing when that template is missing. False when they could not
// be set.
bool D_CopyDocsAttributes(const std::string& folder);

// <AktProjekt>.yqdocs, or "" when no project is open.
std::string PrjDocsFolder();
// The extension point asked first: found stays False here.
void PrjDocsFolderOverride(bool& found, std::string& folder, const std::string& name);

} // namespace core
