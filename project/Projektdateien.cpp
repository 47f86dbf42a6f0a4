// The project file set: copying, renaming and deleting a project as a whole,
// the new project from the template, and the rule for project names.
#include "project/Projektdateien.h"

#include "project/PSGKopf.h"

#include "core/DocsFolders.h"
#include "core/FilePaths.h"
#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/forms/Forms.h"
#include "textdoc/DokumentVermerk.h"

#include <filesystem>

namespace project {
namespace fs = std::filesystem;

namespace {

// The existing file for a path of the set, or "" when there is none.
std::string vorhanden(const std::string& pfad)
{
    // The lookup may return another spelling of the name than pfad, so callers go on with the
    // returned path. The error_code overload turns a failed query into "not there" instead of an
    // exception.
    std::string p = files::resolveExistingPath(pfad);
    std::error_code ec;
    return fs::exists(p, ec) ? p : std::string();
}

} // namespace

bool IstGueltigerProjektname(std::string_view name)
{
    // The size counts bytes, so a letter stored in several bytes uses up more than one of the 200.
    if (name.empty() || name.size() > 200)
        return false;
    // The search also refuses ".." in the middle: "Haus..2" fails, while "Haus.2" passes.
    if (name == "." || name == ".." || name.find("..") != std::string_view::npos)
        return false;
    if (name.front() == ' ' || name.back() == ' ')
        return false;
    // The loop variable is unsigned because a signed char would make bytes above 127 negative, and
    // the test c < 32 would then refuse letters such as umlauts.
    for (unsigned char c : name) {
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == '*' || c == '?')
            return false;
    }
    return true;
}

std::vector<std::string> PrjDateienVorhanden(const std::string& basis)
{
    std::vector<std::string> liste;
    for (std::string_view ext : PrjDateiEndungen) {
        std::string p = vorhanden(basis + std::string(ext));
        // A folder that happens to bear the name of a project file is left out, so PrjLoeschen
        // never hands one to Kill.
        if (!p.empty() && fs::is_regular_file(p))
            liste.push_back(p);
    }
    return liste;
}

bool PrjExistiert(const std::string& basis)
{
    // The plan file alone decides: a leftover .PLT or document store without its .PSG does not
    // count as a project.
    std::string p = vorhanden(basis + ".PSG");
    return !p.empty() && fs::is_regular_file(p);
}

void OrdnerKopieren(const std::string& quelle, const std::string& ziel)
{
    // The target is made before the source is looked at, which is why a missing source still
    // leaves an empty folder.
    fs::create_directories(ziel);
    std::string q = vorhanden(quelle);
    if (q.empty() || !fs::is_directory(q))
        return;
    for (const auto& e : fs::recursive_directory_iterator(q)) {
        // The path below the source root is hung under the target: with q "A.sgdocs", the entry
        // "A.sgdocs/x/y.txt" gives "x/y.txt" and goes to "B.sgdocs/x/y.txt". The iterator reports
        // a folder before its contents, so the folder is there when its files are copied.
        fs::path rel = fs::relative(e.path(), q);
        fs::path z = fs::path(ziel) / rel;
        if (e.is_directory())
            fs::create_directories(z);
        else if (e.is_regular_file())
            files::FileCopy(e.path().string(), z.string());
    }
}

bool PrjAusVorlageAnlegen(const std::string& vorlageBasis, const std::string& neuBasis,
                          const std::string& benutzer)
{
    bool fehler = false;
    for (std::string_view ext : PrjVorlageEndungen) {
        std::string ziel = neuBasis + std::string(ext);
        if (ext == ".PLT" && !vorhanden(ziel).empty())
            continue;  // an existing .PLT of that name is kept and becomes the project's
        try {
            // D_FileCopy reports a failure in its error dialog (with retry).
            if (!core::D_FileCopy(files::resolveExistingPath(vorlageBasis + std::string(ext)), ziel)) {
                fehler = true;
                continue;
            }
            // A read-only attribute on the copy would keep the plan header from being written into
            // the new .PSG further down.
            files::SetAttr(ziel, files::vbNormal);
        } catch (const base::RuntimeError&) {
            // The failure is reported once below; the next copy is still tried.
            fehler = true;
        }
    }
    // The test stops at fehler, so after a failed copy no header is stamped; the document store is
    // made only when both steps succeeded.
    if (fehler || !PSGKopf_NeuesProjekt(neuBasis + ".PSG", benutzer)) {
        forms::MsgBox("Projekt kann nicht angelegt werden.", forms::vbCritical, std::string("Achtung"));
        return false;
    }
    // The document store comes from the template store of the installation.
    core::D_CreateDocsFolder(neuBasis + std::string(PrjDokuEndung), core::DocsKindSiGe);
    return true;
}

bool PrjDokumenteFrei(const std::string& basis, const std::string& was, const std::string& titel)
{
    // Without a document store nothing can be open in it, so the action is free.
    const std::string docs = vorhanden(basis + std::string(PrjDokuEndung));
    if (docs.empty())
        return true;
    const auto offen = documents::DokumentOffenIn(docs);
    if (!offen)
        return true;
    forms::MsgBox(documents::DokumentOffenText(offen->first, offen->second) + ": das Projekt \"" +
                      files::fileNameOf(basis) + "\" kann nicht " + was + " werden.",
                  forms::vbExclamation, titel);
    return false;
}

void PrjKopieren(const std::string& quelle, const std::string& ziel)
{
    // The target name takes its extension from the table, not from the disk: "a.psg" is copied to
    // "b.PSG".
    for (std::string_view ext : PrjDateiEndungen) {
        std::string q = vorhanden(quelle + std::string(ext));
        if (!q.empty() && fs::is_regular_file(q))
            files::FileCopy(q, ziel + std::string(ext));
    }
    std::string docs = vorhanden(quelle + std::string(PrjDokuEndung));
    if (!docs.empty())
        OrdnerKopieren(docs, ziel + std::string(PrjDokuEndung));
}

void PrjUmbenennen(const std::string& alt, const std::string& neu)
{
    // Renaming runs in two passes: plane first collects all pairs and raises 58 at a taken target
    // name, and only then is anything moved. Moving inside the first loop would leave a project
    // split between two names when a later extension collides.
    std::vector<std::pair<std::string, std::string>> paare;
    auto plane = [&](std::string_view ext) {
        std::string q = vorhanden(alt + std::string(ext));
        if (q.empty())
            return;
        std::string z = neu + std::string(ext);
        if (!vorhanden(z).empty())
            base::raiseError(58, "Name " + z);
        paare.emplace_back(q, z);
    };
    for (std::string_view ext : PrjDateiEndungen)
        plane(ext);
    plane(PrjDokuEndung);
    for (const auto& [q, z] : paare)
        files::Name(q, z);
}

void PrjLoeschen(const std::string& basis)
{
    // PrjDateienVorhanden returns a finished list, so deleting does not disturb the search for the
    // remaining files.
    for (const std::string& p : PrjDateienVorhanden(basis))
        files::Kill(p);
    std::string docs = vorhanden(basis + std::string(PrjDokuEndung));
    if (!docs.empty() && fs::is_directory(docs))
        fs::remove_all(docs);
}

} // namespace project
