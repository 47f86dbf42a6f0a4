// Per-user installation of the program folder and the machine-wide settings.
#include "app/Einrichtung.h"

#include "address/XMLAdressen.h"
#include "core/RegAccess.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "printserver/StandardKoepfe.h"
#include "textserver/TextoraSlots.h"
#include "platform/base/Variant.h"
#include "platform/com/Activation.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <filesystem>
#include <optional>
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

// A machine-wide value the set-up writes where it is missing.
struct Vorgabe {
    std::string key;
    std::string name;
    std::string wert;
};

bool gleicherName(const std::string& a, const std::string& b) { return base::UCase(a) == base::UCase(b); }

// The folder values of the machine-wide settings.
bool istOrdnerWert(const std::string& name)
{
    for (const char* n : {"glUsrHom", "glTmpPf", "glAdrPf", "glExePf", "glPrjPf", "glStmPf", "glExpPf", "glDruDokPf",
                          "glDocVorlPf", "glArchPf"})
        if (gleicherName(name, n))
            return true;
    return false;
}

// A key as the report names it: below the maker's key without it.
std::string kurzerSchlüssel(const std::string& key)
{
    const std::string firma = kFirma;
    if (key.size() >= firma.size() && gleicherName(key.substr(0, firma.size()), firma))
        return key.substr(firma.size());
    return key;
}

// A file a value names: an absolute path as it is, else in the folder.
fs::path dateiIn(const fs::path& ordner, const std::string& name)
{
    return !name.empty() && name.front() == '/' ? fs::path(name) : ordner / name;
}

// An installation of the earlier layout kept its machine-wide settings in
// the administrator's own registry folder, where today's programs no
// longer look. Its values are carried into the installation's settings:
// a value missing there or still at the set-up's default is taken over, one
// the administrator set there already stays; the program folder is the
// installation's own, and a folder that no longer exists is left to the
// default. Each value carried and each left behind is named, and the old
// file is renamed so that a later set-up does not carry it again over the
// administrator's later changes.
void FrühereEinstellungenÜbernehmen(const fs::path& z, const std::vector<Vorgabe>& vorgaben,
                                    std::vector<std::string>& meldungen)
{
    std::error_code ec;
    const fs::path eigen = registry::registryFolder();
    const fs::path maschine = registry::machineRegistryFolder();
    if (fs::weakly_canonical(eigen, ec) == fs::weakly_canonical(maschine, ec))
        return;
    const fs::path alt = eigen / (registry::hiveName(registry::Hive::LocalMachine) + ".reg");
    if (!fs::is_regular_file(alt, ec))
        return;
    std::vector<registry::FileValue> werte;
    try {
        werte = registry::hiveFileValues(alt.string(), registry::Hive::LocalMachine);
    } catch (const base::RuntimeError& e) {
        meldungen.push_back("Die maschinenweiten Einstellungen der früheren Installation in " + alt.string() +
                            " können nicht gelesen werden (" + e.description() + "); sie wurden nicht übernommen.");
        return;
    }
    const registry::Hive lm = registry::Hive::LocalMachine;
    std::string alterProgrammordner;
    for (const auto& w : werte)
        if (gleicherName(w.name, "glExePf") && w.value.type == registry::REG_SZ)
            alterProgrammordner = w.value.data;
    std::vector<std::string> übernommen, nicht;
    for (const auto& w : werte) {
        const std::string anzeige = kurzerSchlüssel(w.key) + "\\" + (w.name.empty() ? "(Standard)" : w.name);
        const std::optional<registry::Value> jetzt = registry::getValue(lm, w.key, w.name);
        if (jetzt && *jetzt == w.value)
            continue;
        if (gleicherName(w.name, "glExePf")) {
            if (!fs::equivalent(w.value.data, z, ec))
                nicht.push_back(anzeige + ": der Programmordner ist nun " + mitSchraegstrich(z) + " (früher " +
                                w.value.data + ")");
            continue;
        }
        if (istOrdnerWert(w.name) && !w.value.data.empty() &&
            !fs::is_directory(registry::expandEnvironmentStrings(w.value.text()), ec)) {
            nicht.push_back(anzeige + ": den Ordner " + w.value.text() + " gibt es nicht mehr");
            continue;
        }
        if (jetzt) {
            const auto vorgabe = std::find_if(vorgaben.begin(), vorgaben.end(), [&](const Vorgabe& v) {
                return gleicherName(v.key, w.key) && gleicherName(v.name, w.name);
            });
            if (vorgabe == vorgaben.end() || jetzt->type != registry::REG_SZ || jetzt->data != vorgabe->wert) {
                nicht.push_back(anzeige + ": hier gilt schon " + jetzt->text());
                continue;
            }
        }
        registry::setValue(lm, w.key, w.name, w.value);
        übernommen.push_back(anzeige);
    }
    // The files the update client and the mail name beside their values:
    // the trusted key (in the program folder unless a path is given) comes
    // along from the earlier program folder; a file found nowhere is named.
    const std::string common = std::string(kFirma) + "Common";
    struct Datei {
        const char* name;
        const char* vorgabe;
    };
    for (const Datei d : {Datei{"LUTrustedKey", "novalink.pub"}, Datei{"MailCaFile", ""}}) {
        const bool vorher = std::any_of(werte.begin(), werte.end(), [&](const registry::FileValue& w) {
            return gleicherName(w.key, common) && (gleicherName(w.name, d.name) ||
                                                   (gleicherName(d.name, "LUTrustedKey") &&
                                                    base::UCase(w.name).rfind("LUSERVER(", 0) == 0));
        });
        if (!vorher)
            continue;
        const auto v = registry::getValue(lm, common, d.name);
        const std::string name = v ? v->text() : d.vorgabe;
        if (name.empty())
            continue;
        const fs::path datei = dateiIn(z, name);
        if (fs::is_regular_file(datei, ec))
            continue;
        const fs::path früher = dateiIn(alterProgrammordner, name);
        if (!alterProgrammordner.empty() && fs::is_regular_file(früher, ec) &&
            fs::copy_file(früher, datei, fs::copy_options::skip_existing, ec)) {
            übernommen.push_back("die Datei " + name + " aus " + alterProgrammordner);
            continue;
        }
        // A value that names a file nobody has is not carried: it would
        // only hide the default.
        const std::string anzeige = kurzerSchlüssel(common) + "\\" + d.name;
        if (const auto at = std::find(übernommen.begin(), übernommen.end(), anzeige); at != übernommen.end()) {
            übernommen.erase(at);
            registry::deleteValue(lm, common, d.name);
        }
        nicht.push_back(anzeige + ": die Datei " + datei.string() + " fehlt");
    }
    std::string text = "Die maschinenweiten Einstellungen der früheren Installation (" + alt.string() + ")";
    if (übernommen.empty()) {
        meldungen.push_back(text + " brachten nichts Neues.");
    } else {
        meldungen.push_back(text + " wurden übernommen:");
        for (const std::string& u : übernommen)
            meldungen.push_back("  " + u);
    }
    if (!nicht.empty()) {
        meldungen.push_back("Nicht übernommen:");
        for (const std::string& n : nicht)
            meldungen.push_back("  " + n);
    }
    const fs::path erledigt = alt.string() + ".übernommen";
    fs::rename(alt, erledigt, ec);
    if (ec)
        meldungen.push_back("Die Datei " + alt.string() + " kann nicht umbenannt werden (" + ec.message() +
                            "); ein weiteres Einrichten übernimmt sie wieder.");
    else
        meldungen.push_back("Die frühere Datei heißt nun " + erledigt.string() + ".");
}

} // namespace

bool ProgrammordnerEinrichten(const std::string& quelle, const std::string& ziel, std::string& fehler,
                              std::vector<std::string>* platziert, std::vector<std::string>* meldungenAus) {
    std::error_code ec;
    std::vector<std::string> eigeneMeldungen;
    std::vector<std::string>& meldungen = meldungenAus ? *meldungenAus : eigeneMeldungen;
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
    const std::string common = std::string(kFirma) + "Common";
    const std::string prog = std::string(kFirma) + "Zelm Custra\\4.0";
    // The machine-wide values the set-up writes where they are missing.
    std::vector<Vorgabe> vorgaben{
        {common, "glAdrPf", mitSchraegstrich(z / "Adressen")},
        {common, "glUsrHom", mitSchraegstrich(z)},
        {common, "glTmpPf", mitSchraegstrich(z / "Temp")},
        {prog, "glExePf", mitSchraegstrich(z)},
        {prog, "glPrjPf", mitSchraegstrich(z / "Projekte")},
        {prog, "glStmPf", mitSchraegstrich(z / "Stammdaten")},
        {prog, "glExpPf", mitSchraegstrich(z / "Export")},
        {prog, "glDruDokPf", mitSchraegstrich(z / "Druckdokumente")},
        // The folders the file dialogs start in (plan-header templates, the
        // archive without a project): with none set they would start wherever
        // the process stands, another project's folder as like as not.
        {prog, "glDocVorlPf", mitSchraegstrich(z / "Dokumentvorlagen")},
        {prog, "glArchPf", mitSchraegstrich(z / "Archiv")},
        // The messaging interface (address books over CardDAV or a local
        // folder) is part of every installation.
        {"SOFTWARE\\Microsoft\\Windows Messaging Subsystem", "OLEMessaging", "1"},
    };
    // The shipped header library, unless another one is chosen already.
    if (fs::is_regular_file(z / (std::string(prevora::kStandardKopfDatei) + ".dkf")))
        vorgaben.push_back({common, "glPPDruckKopfFile", prevora::kStandardKopfDatei});
    // An earlier installation's machine-wide values come first: the
    // defaults fill only what they leave missing.
    FrühereEinstellungenÜbernehmen(z, vorgaben, meldungen);
    for (const Vorgabe& v : vorgaben)
        setzeWennFehlt(v.key, v.name, v.wert);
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
    return true;
}

} // namespace app
