// The project backup archive on libzip (see YQZipCls.h for what it keeps
// true). Entry names are UTF-8; a name written by another program with "\"
// separators is read with "/".
#include "project/YQZipCls.h"

#include "project/Projektdateien.h"

#include "core/Settings.h"
#include "core/Tracing.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/ZipLibrary.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace project {
namespace fs = std::filesystem;

namespace {

const std::string kTitel = "Projektsicherung";

void meldung(const std::string& text, int32_t stil = forms::vbExclamation)
{
    forms::MsgBox(text, stil, kTitel);
}

struct ZipSchliesser {
    void operator()(zip_t* z) const
    {
        if (z)
            base::libzip().zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipSchliesser>;

struct ZipDateiSchliesser {
    void operator()(zip_file_t* f) const
    {
        if (f)
            base::libzip().zip_fclose(f);
    }
};

bool endetMit(const std::string& s, std::string_view ende)
{
    if (s.size() < ende.size())
        return false;
    return base::UCase(s.substr(s.size() - ende.size())) == base::UCase(std::string(ende));
}

// An entry of the archive after checking: where it goes below the project
// folder (the project's name part replaced by the archive's).
struct Eintrag {
    zip_uint64_t index = 0;
    std::string ziel;       // relative to the project folder
    bool ordner = false;
};

// Splits a checked name into the project name and the rest (".PSG",
// ".sgdocs/a/b.txt"); false for a name that is no part of a project.
bool zerlege(const std::string& name, std::string& prjName, std::string& rest)
{
    std::size_t slash = name.find('/');
    std::string erstes = name.substr(0, slash);
    if (slash != std::string::npos) {
        // Only the document store has folders.
        if (!endetMit(erstes, PrjDokuEndung))
            return false;
        prjName = erstes.substr(0, erstes.size() - PrjDokuEndung.size());
        rest = std::string(PrjDokuEndung) + name.substr(slash);
        return true;
    }
    if (endetMit(erstes, PrjDokuEndung)) {
        prjName = erstes.substr(0, erstes.size() - PrjDokuEndung.size());
        rest = std::string(PrjDokuEndung);
        return true;
    }
    for (std::string_view ext : PrjDateiEndungen) {
        if (endetMit(erstes, ext)) {
            prjName = erstes.substr(0, erstes.size() - ext.size());
            rest = std::string(ext);
            return true;
        }
    }
    return false;
}

// The entry name with "/" separators, or "" when it may not be written:
// absolute, with a drive, "." or ".." segments, empty segments inside, or
// control characters.
std::string sichererName(const char* roh)
{
    if (!roh)
        return {};
    std::string n = files::normalizePath(roh);
    if (n.empty() || n.front() == '/' || n.find(':') != std::string::npos)
        return {};
    for (unsigned char c : n)
        if (c < 32 || c == 127)
            return {};
    bool ordner = n.back() == '/';
    std::string ohne = ordner ? n.substr(0, n.size() - 1) : n;
    std::size_t start = 0;
    while (start <= ohne.size()) {
        std::size_t e = ohne.find('/', start);
        std::string seg = ohne.substr(start, e == std::string::npos ? std::string::npos : e - start);
        if (seg.empty() || seg == "." || seg == "..")
            return {};
        if (e == std::string::npos)
            break;
        start = e + 1;
    }
    return n;
}

bool dateiLesen(const std::string& pfad, std::string& daten)
{
    std::ifstream in(pfad, std::ios::binary);
    if (!in)
        return false;
    daten.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

bool hinzufuegen(zip_t* z, const std::string& name, const std::string& daten)
{
    void* kopie = std::malloc(daten.empty() ? 1 : daten.size());
    if (!kopie)
        return false;
    std::memcpy(kopie, daten.data(), daten.size());
    zip_source_t* q = base::libzip().zip_source_buffer(z, kopie, daten.size(), 1);
    if (!q) {
        std::free(kopie);
        return false;
    }
    if (base::libzip().zip_file_add(z, name.c_str(), q, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        base::libzip().zip_source_free(q);
        return false;
    }
    return true;
}

// Removes the staging folder of a restore on every path.
struct TempAufraeumer {
    std::string ordner;
    ~TempAufraeumer()
    {
        std::error_code ec;
        if (!ordner.empty())
            fs::remove_all(ordner, ec);
    }
};

} // namespace

bool YQZipCls::CustraPrjSichernNach(const std::string& prjBasis, const std::string& archivPfad)
{
    if (!PrjExistiert(prjBasis)) {
        meldung("Das Projekt \"" + prjBasis + "\" wurde nicht gefunden.");
        return false;
    }
    // The archive is written beside its target and renamed over it when
    // complete, so that a failed backup leaves an older one as it was.
    bool ok = false;
    try {
        files::FileReplacement sicherung(archivPfad);
        const std::string& temp = sicherung.tempPath();
        const std::string name = files::fileNameOf(prjBasis);
        std::error_code ec;
        int fehler = 0;
        ZipPtr z(base::libzip().zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &fehler));
        ok = z != nullptr;
        for (const std::string& datei : ok ? PrjDateienVorhanden(prjBasis) : std::vector<std::string>{}) {
            std::string daten;
            std::string ext = datei.substr(prjBasis.size());
            // The entry carries the extension as the set spells it.
            for (std::string_view e : PrjDateiEndungen)
                if (endetMit(datei, e))
                    ext = std::string(e);
            ok = ok && dateiLesen(datei, daten) && hinzufuegen(z.get(), name + ext, daten);
        }
        std::string docs = files::resolveExistingPath(prjBasis + std::string(PrjDokuEndung));
        if (ok && fs::is_directory(docs, ec)) {
            std::vector<fs::path> pfade;
            for (const auto& e : fs::recursive_directory_iterator(docs))
                pfade.push_back(e.path());
            std::sort(pfade.begin(), pfade.end());
            const std::string wurzel = name + std::string(PrjDokuEndung) + "/";
            ok = base::libzip().zip_dir_add(z.get(), wurzel.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
            for (const fs::path& p : pfade) {
                if (!ok)
                    break;
                std::string rel = wurzel + fs::relative(p, docs).generic_string();
                if (fs::is_directory(p)) {
                    ok = base::libzip().zip_dir_add(z.get(), (rel + "/").c_str(), ZIP_FL_ENC_UTF_8) >= 0;
                } else if (fs::is_regular_file(p)) {
                    std::string daten;
                    ok = dateiLesen(p.string(), daten) && hinzufuegen(z.get(), rel, daten);
                }
            }
        }
        if (ok) {
            ok = base::libzip().zip_close(z.get()) == 0;
            if (ok)
                z.release();  // closed and written
        }
        if (ok)
            sicherung.commit();
    } catch (const base::RuntimeError&) {
        ok = false;
    }
    if (!ok) {
        meldung("Die Projektsicherung \"" + archivPfad + "\" konnte nicht geschrieben werden.", forms::vbCritical);
        return false;
    }
    return true;
}

bool YQZipCls::CustraPrjEinlesenVon(std::optional<std::string> archivPfad)
{
    if (!archivPfad) {
        forms::Form host("YQZipHostFrm");
        forms::CommonDialog dlg(&host, "ComDial1");
        dlg.DialogTitle = "Projektsicherung einlesen";
        dlg.Filter = "Projektsicherung (*.PSGPRJ)|*.PSGPRJ";
        dlg.InitDir = core::glPrjPf;
        dlg.Flags = forms::cdlOFNFileMustExist | forms::cdlOFNHideReadOnly;
        if (!dlg.ShowOpen() || dlg.FileName.empty())
            return false;
        archivPfad = dlg.FileName;
    }
    const std::string archiv = files::resolveExistingPath(*archivPfad);
    const std::string prjName = files::baseNameOf(files::fileNameOf(archiv));
    if (!IstGueltigerProjektname(prjName)) {
        meldung("Der Name \"" + prjName + "\" ist als Projektname nicht zulässig.");
        return false;
    }
    int fehler = 0;
    ZipPtr z(base::libzip().zip_open(archiv.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &fehler));
    if (!z) {
        meldung("Die Datei \"" + archiv + "\" ist keine gültige Projektsicherung.", forms::vbCritical);
        return false;
    }

    // Check every entry before anything is written.
    std::vector<Eintrag> eintraege;
    std::string quellName;
    bool hatPlan = false;
    const zip_int64_t anzahl = base::libzip().zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < anzahl; ++i) {
        const char* roh = base::libzip().zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        std::string n = sichererName(roh);
        std::string name, rest;
        bool ordner = !n.empty() && n.back() == '/';
        std::string ohne = ordner ? n.substr(0, n.size() - 1) : n;
        if (n.empty() || !zerlege(ohne, name, rest) || (!quellName.empty() && name != quellName)) {
            core::TraceWrite("YQZipCls", "refused archive entry: " + std::string(roh ? roh : ""));
            meldung("Die Projektsicherung \"" + archiv + "\" enthält den unzulässigen Eintrag \"" +
                        std::string(roh ? roh : "") + "\" und wird nicht eingelesen.",
                    forms::vbCritical);
            return false;
        }
        quellName = name;
        hatPlan = hatPlan || (!ordner && rest == ".PSG");
        eintraege.push_back({zip_uint64_t(i), prjName + rest, ordner || rest == std::string(PrjDokuEndung)});
    }
    if (!hatPlan) {
        meldung("Die Datei \"" + archiv + "\" ist keine gültige Projektsicherung.", forms::vbCritical);
        return false;
    }

    const std::string ordner = files::withTrailingSlash(core::glPrjPf);
    const std::string basis = ordner + prjName;
    if (PrjExistiert(basis)) {
        // A document of the project open in an editor is not replaced under it.
        if (!PrjDokumenteFrei(basis, "überschrieben", kTitel))
            return false;
        if (forms::MsgBox("Das Projekt \"" + prjName + "\" ist bereits vorhanden.\r\nSoll es überschrieben werden?",
                          forms::vbYesNo + forms::vbQuestion + forms::vbDefaultButton2, kTitel) != forms::vbYes)
            return false;
    }

    // Extract into a staging folder inside the project folder, then move the
    // files into place: a damaged entry leaves the project folder unchanged.
    std::error_code ec;
    fs::create_directories(ordner, ec);
    TempAufraeumer temp;
    const std::string staging = ordner + "." + prjName + ".restore-tmp";
    // What a killed restore left goes (a link itself, not what it points
    // to); the folder is then made new and private, so that nothing placed
    // under its name is written through.
    fs::remove_all(staging, ec);
    if (::mkdir(staging.c_str(), 0700) != 0) {
        meldung("Die Datei \"" + staging + "\" konnte nicht geschrieben werden.", forms::vbCritical);
        return false;
    }
    temp.ordner = staging;
    std::vector<std::pair<std::string, std::string>> umbenennen;
    std::vector<std::string> ordnerListe;
    std::vector<char> puffer(64 * 1024);
    for (const Eintrag& e : eintraege) {
        const std::string ziel = ordner + e.ziel;
        if (e.ordner) {
            ordnerListe.push_back(ziel);
            continue;
        }
        const std::string tmp = temp.ordner + "/" + e.ziel;
        fs::create_directories(fs::path(tmp).parent_path(), ec);
        std::unique_ptr<zip_file_t, ZipDateiSchliesser> f(base::libzip().zip_fopen_index(z.get(), e.index, 0));
        bool ok = bool(f);
        try {
            // Made new, never through a link: an entry named twice is damage.
            files::FileHandle out(tmp, files::Access::Write, files::Disposition::CreateNew);
            std::uint64_t stelle = 0;
            while (ok) {
                zip_int64_t n = base::libzip().zip_fread(f.get(), puffer.data(), puffer.size());
                if (n < 0)
                    ok = false;  // damaged data (CRC or inflate error)
                if (n <= 0)
                    break;
                out.writeAt(stelle, puffer.data(), std::size_t(n));
                stelle += std::uint64_t(n);
            }
        } catch (const base::RuntimeError&) {
            ok = false;  // the file cannot be made or written: reported below
        }
        if (!ok) {
            meldung("Die Projektsicherung \"" + archiv + "\" ist beschädigt und wird nicht eingelesen.",
                    forms::vbCritical);
            return false;
        }
        umbenennen.emplace_back(tmp, ziel);
    }
    for (const std::string& o : ordnerListe)
        fs::create_directories(o, ec);
    for (const auto& [tmp, ziel] : umbenennen) {
        // An existing file in other letter case is the one replaced.
        std::string alt = files::resolveExistingPath(ziel);
        if (alt != ziel && fs::exists(alt, ec))
            fs::remove(alt, ec);
        fs::create_directories(fs::path(ziel).parent_path(), ec);
        fs::rename(tmp, ziel, ec);
        if (ec) {
            meldung("Die Datei \"" + ziel + "\" konnte nicht geschrieben werden.", forms::vbCritical);
            return false;
        }
    }
    // A replaced project consists of the archive's files only: files of the
    // set that the archive does not hold would not belong to it.
    for (const std::string& datei : PrjDateienVorhanden(basis)) {
        bool ausArchiv = false;
        for (const auto& [tmp, ziel] : umbenennen)
            ausArchiv = ausArchiv || base::UCase(ziel) == base::UCase(datei);
        if (!ausArchiv)
            fs::remove(datei, ec);
    }
    eingelesen_ = basis;
    return true;
}

} // namespace project
