// Per-user installation of the program folder and the machine-wide settings.
#include "app/Einrichtung.h"

#include "address/XMLAdressen.h"
#include "core/RegAccess.h"
#include "platform/base/Error.h"
#include "printserver/StandardKoepfe.h"
#include "textserver/TextoraSlots.h"
#include "platform/base/Variant.h"
#include "platform/com/Activation.h"
#include "platform/registry/Registry.h"

#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFirma = "Software\\ING. ZELM - Die Quillmarode GmbH\\";

// The suite's programs and libraries, as the program folder holds them.
constexpr const char* kProgrammDateien[] = {
    "Korvane",        "Textora",        "Novalink",       "Diagvel",        "Sertavo",
    "libUtilor.so",   "libLinguor.so",  "libPrevora.so",  "libComlet.so",   "libDumpel.so",
    "libPagrel.so",   "libPrepvel.so",  "libServalo.so",  "libPlantrel.so", "libSkitzel.so",
    "libToolvane.so", "libStavel.so",   "libMetavue.so",  "libTembar.so",   "libEntrel.so",
    "libSpinnel.so",  "libWidgora.so",
};

std::string mitSchraegstrich(const fs::path& p) {
    std::string s = p.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// Writes the value only when the machine-wide key does not hold it yet, so
// that an administrator's choices survive a second installation.
void setzeWennFehlt(const std::string& key, const std::string& name, const std::string& wert) {
    std::string jetzt = base::CStr(core::Reg_GetValue(core::HKEY_LOCAL_MACHINE, key, name));
    if (jetzt.empty()) core::Reg_SetValue(core::HKEY_LOCAL_MACHINE, key, name, base::Variant(wert));
}

} // namespace

bool ProgrammordnerEinrichten(const std::string& quelle, const std::string& ziel, std::string& fehler,
                              std::vector<std::string>* platziert) {
    std::error_code ec;
    auto gesetzt = [platziert](const std::string& name) {
        if (platziert) platziert->push_back(name);
    };
    fs::path z(ziel);
    // The registry's files live in folders that a fresh machine lacks: the
    // installation's settings beside its program folder, readable by every
    // user of the installation, and the user's own in his home.
    fs::create_directories(registry::registryFolder(), ec);
    const fs::path maschine = registry::machineRegistryFolder();
    fs::create_directories(maschine, ec);
    if (!ec) fs::permissions(maschine, fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read |
                                           fs::perms::group_exec, fs::perm_options::add, ec);
    for (const char* sub : {"", "Stammdaten", "Projekte", "Adressen", "Temp", "Export", "Druckdokumente",
                            "Dokumentvorlagen", "Archiv"}) {
        fs::create_directories(z / sub, ec);
        if (ec) {
            fehler = "Ordner " + (z / sub).string() + ": " + ec.message();
            return false;
        }
    }
    for (const auto& e : fs::directory_iterator(quelle, ec)) {
        std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.rfind("Korvane_", 0) == 0 &&
            (e.path().extension() == ".RED" || e.path().extension() == ".REP")) {
            fs::copy_file(e.path(), z / name, fs::copy_options::overwrite_existing, ec);
            if (ec) break;
            gesetzt(name);
        }
        // The country table comes with the program and follows its version.
        if (e.is_regular_file() && name == "ADR_Ländercodes.csv") {
            fs::copy_file(e.path(), z / name, fs::copy_options::overwrite_existing, ec);
            if (ec) break;
            gesetzt(name);
        }
        // The diagnostics control file of this installation follows the build.
        if (e.is_regular_file() && name == "Diagvel.ini") {
            fs::copy_file(e.path(), z / name, fs::copy_options::overwrite_existing, ec);
            if (ec) break;
            gesetzt(name);
        }
        // Header libraries are replaced only where they are missing: a
        // user's edited library stays.
        if (e.is_regular_file() && e.path().extension() == ".dkf") {
            const bool neu = fs::copy_file(e.path(), z / name, fs::copy_options::skip_existing, ec);
            if (ec) break;
            if (neu) gesetzt(name);
        }
    }
    // The program folder holds every program and library of the suite as an
    // installation does (the about box shows the program's date, Korvane
    // starts the update client and its utility library from there). An
    // installation copies them there with the build's install rules
    // (scripts/run: cmake --install); where one is missing, a link to the
    // built one stands in. A file in its place (installed, or put there by
    // an update) stays.
    for (const char* name : kProgrammDateien) {
        if (ec) break;
        if (!fs::is_regular_file(fs::path(quelle) / name)) continue;
        const fs::path programm = z / name;
        std::error_code egal;
        if (fs::is_symlink(fs::symlink_status(programm, egal))) fs::remove(programm, egal);
        if (!fs::exists(fs::symlink_status(programm, egal)))
            fs::create_symlink(fs::absolute(fs::path(quelle) / name), programm, ec);
        // Installed or linked now, it is what the folder holds.
        if (!ec && fs::is_regular_file(programm, egal)) gesetzt(name);
    }
    if (!ec && fs::is_regular_file(z / "Textora")) {
        // The text server, started per document through the class table:
        // the program folder's, so the table follows the installation.
        com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid,
                                 fs::absolute(z / "Textora").string());
    }
    if (!ec) {
        fs::path stamm = fs::path(quelle) / "Stammdaten";
        // The template project is replaced only where it is missing: a user's
        // edited template stays.
        fs::copy(stamm, z / "Stammdaten", fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    }
    if (ec) {
        fehler = ec.message();
        return false;
    }
    std::string common = std::string(kFirma) + "Common";
    std::string prog = std::string(kFirma) + "Zelm Custra\\4.0";
    setzeWennFehlt(common, "glAdrPf", mitSchraegstrich(z / "Adressen"));
    // The template of the address exchange files, where it is missing.
    const std::string adrPf = base::CStr(core::Reg_GetValue(core::HKEY_LOCAL_MACHINE, common, "glAdrPf"));
    if (fs::is_directory(adrPf, ec)) {
        try {
            address::XMLVorlageInstallieren(mitSchraegstrich(adrPf));
        } catch (const base::RuntimeError& e) {
            fehler = "Vorlage " + adrPf + address::XMLVorlageName + ": " + e.description();
            return false;
        }
    }
    setzeWennFehlt(common, "glUsrHom", mitSchraegstrich(z));
    setzeWennFehlt(common, "glTmpPf", mitSchraegstrich(z / "Temp"));
    // The shipped header library, unless another one is chosen already.
    if (fs::is_regular_file(z / (std::string(prevora::kStandardKopfDatei) + ".dkf")))
        setzeWennFehlt(common, "glPPDruckKopfFile", prevora::kStandardKopfDatei);
    setzeWennFehlt(prog, "glExePf", mitSchraegstrich(z));
    setzeWennFehlt(prog, "glPrjPf", mitSchraegstrich(z / "Projekte"));
    setzeWennFehlt(prog, "glStmPf", mitSchraegstrich(z / "Stammdaten"));
    setzeWennFehlt(prog, "glExpPf", mitSchraegstrich(z / "Export"));
    setzeWennFehlt(prog, "glDruDokPf", mitSchraegstrich(z / "Druckdokumente"));
    // The folders the file dialogs start in (plan-header templates, the
    // archive without a project): with none set they would start wherever
    // the process stands, another project's folder as like as not.
    setzeWennFehlt(prog, "glDocVorlPf", mitSchraegstrich(z / "Dokumentvorlagen"));
    setzeWennFehlt(prog, "glArchPf", mitSchraegstrich(z / "Archiv"));
    // The shipped document templates (the standard template NORMAL.ZTV and
    // the wizards' print templates) go into the template folder where they
    // are missing: a user's edited template stays.
    const std::string vorlPf = base::CStr(core::Reg_GetValue(core::HKEY_LOCAL_MACHINE, prog, "glDocVorlPf"));
    if (fs::is_directory(fs::path(quelle) / "Dokumentvorlagen", ec) && !vorlPf.empty()) {
        fs::create_directories(vorlPf, ec);
        if (!ec)
            fs::copy(fs::path(quelle) / "Dokumentvorlagen", vorlPf,
                     fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
        if (ec) {
            fehler = "Vorlagen " + vorlPf + ": " + ec.message();
            return false;
        }
    }
    // The messaging interface (address books over CardDAV or a local
    // folder) is part of every installation.
    setzeWennFehlt("SOFTWARE\\Microsoft\\Windows Messaging Subsystem", "OLEMessaging", "1");
    return true;
}

} // namespace app
