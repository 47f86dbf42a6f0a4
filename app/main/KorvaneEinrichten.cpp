// Installs Korvane's program folder for the current user:
//   KorvaneEinrichten <build bin folder> [<target folder>]
// The target defaults to the user's data folder + "/custra/Korvane".
// What it placed in the program folder it records in .novalink-stand, as
// the update client records what it installs. What it carried over from an
// earlier installation's settings, and what it could not, it tells on
// stderr; the program folder's path goes to stdout.
#include "app/Einrichtung.h"
#include "native/utilor/Utilor.h"
#include "platform/files/Paths.h"
#include "update/InstalledRecord.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: KorvaneEinrichten <bin folder> [<target folder>]\n");
        return 2;
    }
    std::string ziel = argc > 2 ? argv[2] : files::joinPath(files::userDataFolder(), "custra/Korvane");
    std::string fehler;
    std::vector<std::string> platziert, meldungen;
    const bool ok = app::ProgrammordnerEinrichten(argv[1], ziel, fehler, &platziert, &meldungen);
    // What was carried over from an earlier installation, and what not.
    for (const std::string& m : meldungen)
        std::fprintf(stderr, "%s\n", m.c_str());
    if (!ok) {
        std::fprintf(stderr, "KorvaneEinrichten: %s\n", fehler.c_str());
        return 1;
    }
    // What the set-up placed is recorded as an update records what it
    // installs, so that no update brings back an older file over it.
    const auto versionsvermerk = [](const std::string& datei) -> std::optional<std::uint64_t> {
        std::uint32_t ms = 0, ls = 0;
        if (GetFileVersion(datei.c_str(), &ms, &ls) != 1)
            return std::nullopt;
        return (static_cast<std::uint64_t>(ms) << 32) | ls;
    };
    if (!novalink::recordPlacedFiles(ziel, platziert, versionsvermerk)) {
        std::fprintf(stderr, "KorvaneEinrichten: %s/%s kann nicht geschrieben werden\n", ziel.c_str(),
                     novalink::kInstalledRecordName);
        return 1;
    }
    std::printf("%s\n", ziel.c_str());
    return 0;
}
