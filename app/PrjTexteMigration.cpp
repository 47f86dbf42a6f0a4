// The migration of the texts of version-300 plans into documents.
#include "app/PrjTexteMigration.h"

#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/FilePaths.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "textserver/TextoraProxy.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace app {

namespace {

// Two conditions gate the run: the plan header must hold version 300 and the store folder must not
// exist yet, so creating that folder also marks the project as done. Each anchor read from the
// header then leads to a text chain in the block file, whose text goes to the TexteZiel as
// neuesDokument, setText, speichern, in that order. The file handles outlive the try block so that
// the error path can close them, and beenden follows a handled error as well as a normal end.
constexpr const char* kModul = "MDIMain.PrjTexteNachDokuVw";

struct Anker {
    const char* art;  // kind letter (UTF-8)
    std::int32_t satz, position;
    const char* dokument;
};
constexpr Anker kAnker[] = {
    {"V", 2, 6, "Vorankündigung.SGTD"},       {"B", 3, 107, "Baustellenordnung.SGTD"},
    {"M", 3, 115, "Mitgeltende Unterlagen.SGTD"}, {"Ä", 3, 119, "Änderungsvermerke.SGTD"},
    {"N", 3, 168, "Alarmplan.SGTD"},
};

// Copies the raw bytes in the machine's own byte order. A width of 4 fills the whole result; any
// other width takes two bytes through a signed 16-bit value, so 2C 01 gives 300 and FF FF gives -1
// on a little-endian machine. A read shorter than the width raises error 62, which ends the
// migration.
std::int32_t zahl(const base::Variant& roh, std::size_t breite)
{
    const std::string b = base::CStr(roh);
    if (b.size() < breite)
        base::raiseError(62, "Kopf des Plans");
    std::int32_t v = 0;
    std::int16_t k = 0;
    if (breite == 4)
        std::memcpy(&v, b.data(), 4);
    else
        std::memcpy(&k, b.data(), 2), v = k;
    return v;
}

// Names the folder in the .hidden file of its parent, once.
void verstecken(const std::filesystem::path& ordner)
{
    // A missing .hidden file simply yields no lines, and the append below creates it. Only a whole
    // line equal to the name counts as already present.
    const auto datei = ordner.parent_path() / ".hidden";
    const std::string name = ordner.filename().string();
    std::ifstream in(datei);
    for (std::string z; std::getline(in, z);)
        if (z == name)
            return;
    in.close();
    std::ofstream out(datei, std::ios::app);
    out << name << "\n";
}

// neuesDokument has to come first: setText and speichern use the server object without checking
// that it exists.
class Textora : public TexteZiel {
public:
    void neuesDokument() override
    {
        if (!tx_)
            tx_ = std::make_unique<textserver::proxy::TextoraCls>();
        tx_->let("UseDocTemplate", com::Value(base::Variant(false)));
        tx_->method("NewDoc");
    }
    void setText(const std::string& text) override { tx_->let("SelRTFText", com::Value(base::Variant(text))); }
    void speichern(const std::string& datei) override
    {
        // The server's own document format.
        tx_->method("SaveDocument", {com::Value(base::Variant(datei)), com::Value(base::Variant(std::int32_t(3)))});
    }
    void beenden() override
    {
        // Without a started server there is nothing to quit, so beenden can be called on every
        // path, even twice.
        if (tx_)
            tx_->method("Quit", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
        tx_.reset();
    }

private:
    std::unique_ptr<textserver::proxy::TextoraCls> tx_;
};

} // namespace

std::unique_ptr<TexteZiel> TextoraZiel() { return std::make_unique<Textora>(); }

int PrjTexteNachDokuVw(TexteZiel& ziel)
{
    if (!core::D_FolderExists(core::glAdrPf) || !core::D_FolderExists(core::glStmPf))
        return 0;
    int gespeichert = 0;
    std::filesystem::path store;
    bool angelegt = false;
    std::int16_t psg = 0, psf = 0;
    bool psgWar = false, psfWar = false;
    try {
        std::string plan = core::AktProjekt + ".PSG";
        std::error_code da;
        if (!std::filesystem::is_regular_file(plan, da)) {
            ziel.beenden();
            return 0;  // no plan: nothing to move
        }
        std::int32_t letzter = 0;
        // This first opening serves only to read the version, two bytes at position 9 of record 1.
        // The plan is closed again before the decision and reopened below only if texts are to be
        // moved.
        core::DB_Open(plan, 202, psg, letzter, psgWar);
        const std::int32_t version = zahl(core::DB_ReadByte(psg, 1, 256, 9, 2, true), 2);
        core::DB_Close(psg, psgWar);
        if (version == 300) {
            store = core::AktProjekt + ".sgdocs";
            std::error_code ec;
            // With the error code passed in, a failed creation returns false instead of throwing,
            // and the run ends with 0. angelegt is set only after this run made the folder, so the
            // error path cannot delete a store that was there before.
            if (!std::filesystem::exists(store, ec) && std::filesystem::create_directory(store, ec)) {
                angelegt = true;
                verstecken(store);
                std::filesystem::create_directory(store / "SiGe Dokumente", ec);
                core::DB_Open(plan, 103, psg, letzter, psgWar);
                std::string block = core::AktProjekt + ".PSF";
                std::int32_t letzterBlock = 0;
                core::DB_Open(block, 200, psf, letzterBlock, psfWar);
                const std::string ziel_ = (store / "SiGe Dokumente").string() + "/";
                for (const Anker& a : kAnker) {
                    const std::int32_t anker = zahl(core::DB_ReadByte(psg, a.satz, 256, a.position, 4, true), 4);
                    if (anker <= 1)
                        continue;
                    const std::string text = core::DB_FolgeTextLesen(107, a.art, std::string(10, ' '),
                                                                     psf, letzterBlock, anker);
                    ziel.neuesDokument();
                    // The chain holds ANSI bytes, so they are converted before the text server
                    // gets them.
                    ziel.setText(base::fromAnsi(text));
                    ziel.speichern(ziel_ + a.dokument);
                    // Counted only once speichern has returned. If the third save fails, the count
                    // is 2, the store stays, and later runs skip this project.
                    ++gespeichert;
                }
                core::DB_Close(psf, psfWar);
                core::DB_Close(psg, psgWar);
            }
        }
    } catch (const base::RuntimeError& e) {
        core::TraceWrite(kModul, "Fehler " + std::to_string(e.number()) + " " + e.description() + " " + e.context());
        core::DB_Close(psf, psfWar);
        core::DB_Close(psg, psgWar);
        if (angelegt && gespeichert == 0) {
            // Nothing came over: the next opening tries again.
            std::error_code ec;
            std::filesystem::remove_all(store, ec);
        }
    }
    ziel.beenden();
    return gespeichert;
}

} // namespace app
