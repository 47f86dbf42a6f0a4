// The project file set: a project is a base path without extension (folder
// and name); its files are the base path followed by the extensions below,
// and its document store is the folder base path + ".sgdocs". The project
// window, the new-project command and the backup archive copy, rename,
// delete and pack these files together.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace project {

// The eight files of a project, in the order they are copied.
inline constexpr std::array<std::string_view, 8> PrjDateiEndungen = {".PSG", ".PSA", ".PGW", ".PSF",
                                                                      ".PLT", ".PSGA", ".PSGZ", ".SGHIST"};
// The files a new project takes from the template project.
inline constexpr std::array<std::string_view, 5> PrjVorlageEndungen = {".PSG", ".PSA", ".PGW", ".PSF", ".PLT"};
inline constexpr std::string_view PrjDokuEndung = ".sgdocs";
// The name of the template project in the master-data folder.
inline constexpr std::string_view PrjVorlageName = "SG_Default";
// The extension of the project backup archive.
inline constexpr std::string_view PrjArchivEndung = ".PSGPRJ";

// A project name may become a file name: not empty, at most 200 bytes, no
// path separator ("/" or "\"), not "." or "..", no ".." inside, no control
// character, no wildcard ("*", "?": the file routines would match other
// files), no leading or trailing blank.
bool IstGueltigerProjektname(std::string_view name);

// The files of the set that exist for base (found case-insensitively), as
// full paths, in set order.
std::vector<std::string> PrjDateienVorhanden(const std::string& basis);
// True when base + ".PSG" exists.
bool PrjExistiert(const std::string& basis);

// Copies the files of a new project from the template: .PSG, .PSA, .PGW,
// .PSF, then .PLT only when neuBasis + ".PLT" does not exist. A failed copy
// is remembered and the next one still tried; copies made stay. Then the
// plan header of the new .PSG is stamped (format 301, today, benutzer) and
// the document store neuBasis + ".sgdocs" made from the template's. False
// (after a message box "Projekt kann nicht angelegt werden.", title
// "Achtung") when a copy failed or the plan file could not be opened.
bool PrjAusVorlageAnlegen(const std::string& vorlageBasis, const std::string& neuBasis,
                          const std::string& benutzer);

// Copies every existing file of the set and the document store from quelle
// to ziel (paths are bases). Files of ziel are replaced. Errors reach the
// caller (base::RuntimeError).
void PrjKopieren(const std::string& quelle, const std::string& ziel);
// Renames the files and the document store of alt to neu. 58 when a file of
// neu exists already (nothing renamed then).
void PrjUmbenennen(const std::string& alt, const std::string& neu);
// Deletes the files and the document store of base.
void PrjLoeschen(const std::string& basis);

// Whether no editor but this program's own has a document of the store of
// base open; else the user is told who has it open and that the project
// "<name>" cannot be what ("umbenannt", "gelöscht", "überschrieben"): the
// editor's next save would make the document again under the old name.
bool PrjDokumenteFrei(const std::string& basis, const std::string& was, const std::string& titel);

// Copies a folder tree (files replaced, folders made); a missing source
// makes an empty target folder.
void OrdnerKopieren(const std::string& quelle, const std::string& ziel);

} // namespace project
