// YQZipCls: the project backup archive <name>.PSGPRJ, a zip archive of the
// project's files (<name>.PSG, .PSA, .PGW, .PSF, .PLT, .PSGA, .PSGZ,
// .SGHIST, those that exist) and its document store (<name>.sgdocs/...,
// folders as entries ending in "/").
//
// Restoring never writes outside the project folder: every entry must be a
// file of the set or lie inside the document store, with no absolute path,
// no drive, no ".." and no control character; one entry that is not
// refuses the whole archive before anything is written. Files are unpacked
// into a staging folder inside the project folder first and moved into
// place only when every entry was read intact, so a damaged archive leaves
// the project folder as it was. An existing project of the same name is replaced only after
// the user agreed.
#pragma once

#include <optional>
#include <string>

namespace project {

class YQZipCls {
public:
    // Writes the backup archive of the project at prjBasis (base path) to
    // archivPfad (replaced when it exists; written to a temporary file and
    // renamed). False after a message when the project has no plan file or
    // writing failed.
    bool CustraPrjSichernNach(const std::string& prjBasis, const std::string& archivPfad);

    // Restores a backup archive into the project folder glPrjPf under the
    // archive's name (its file name without extension). Without a path the
    // file dialog asks for it (cancel: false, no message). Shows its own
    // messages; true when the project was restored.
    bool CustraPrjEinlesenVon(std::optional<std::string> archivPfad = std::nullopt);

    // The base path of the project restored last ("" before).
    const std::string& EingelesenesProjekt() const { return eingelesen_; }

private:
    std::string eingelesen_;
};

} // namespace project
