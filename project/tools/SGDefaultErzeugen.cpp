// Makes the template project SG_Default that the installation ships in its
// master-data folder: SG_Default.PSG (header records only, format 301),
// .PSA (header records), .PGW (header and one trade, so that the template
// counts as intact), .PSF and .PLT (block-file headers) and the empty
// document store SG_Default.sgdocs. Every file is created by the record-file
// engine, so its headers are exactly what the engine writes; the clock is
// fixed so that the files are the same on every build.
//
// Usage: SGDefaultErzeugen <target folder>
#include "project/PSGKopf.h"
#include "project/Projektdateien.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_Feld.h"
#include "core/Settings.h"
#include "platform/base/Clock.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

bool erzeugen(const std::string& datei)
{
    std::error_code ec;
    std::filesystem::remove(datei, ec);
    std::string name = datei;
    int16_t kanal = 0;
    int32_t letzter = 0;
    bool warOffen = false;
    core::DB_Open(name, core::DBZugriffKeine, kanal, letzter, warOffen);
    return std::filesystem::exists(datei);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: SGDefaultErzeugen <folder>\n");
        return 2;
    }
    const std::string ordner = argv[1];
    std::filesystem::create_directories(ordner);
    base::setFixedClock(base::DateSerial(2026, 1, 1));
    core::glUsr = "CUSTRA";
    const std::string basis = (std::filesystem::path(ordner) / std::string(project::PrjVorlageName)).string();

    for (std::string_view ext : project::PrjVorlageEndungen) {
        if (!erzeugen(basis + std::string(ext))) {
            std::fprintf(stderr, "SGDefaultErzeugen: cannot create %s%s\n", basis.c_str(), std::string(ext).c_str());
            return 1;
        }
    }
    if (!project::PSGKopf_NeuesProjekt(basis + ".PSG", "CUSTRA"))
        return 1;

    // One trade, so that the template's trade file is not taken for damaged.
    std::string pgw = basis + ".PGW";
    int16_t kanal = 0;
    int32_t letzter = 0;
    bool warOffen = false;
    core::DB_Open(pgw, core::DBZugriffRandom, kanal, letzter, warOffen);
    if (kanal == 0)
        return 1;
    std::string key = "01";
    int32_t pos = 0;
    bool done = false;
    core::DB_AddNew(pgw, key, core::SatzartGW, kanal, letzter, pos, done);
    if (done)
        core::DB_WriteByte(kanal, pos, 512, 11, 43, base::Variant(std::string("Baumeisterarbeiten")));
    core::DB_Close(kanal, warOffen);
    if (!done)
        return 1;

    std::filesystem::create_directories(basis + std::string(project::PrjDokuEndung));
    return 0;
}
