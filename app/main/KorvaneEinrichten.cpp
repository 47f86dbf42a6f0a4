// Installs Korvane's program folder for the current user:
//   KorvaneEinrichten <build bin folder> [<target folder>]
// The target defaults to the user's data folder + "/custra/Korvane".
#include "app/Einrichtung.h"
#include "platform/files/Paths.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: KorvaneEinrichten <bin folder> [<target folder>]\n");
        return 2;
    }
    std::string ziel = argc > 2 ? argv[2] : files::joinPath(files::userDataFolder(), "custra/Korvane");
    std::string fehler;
    if (!app::ProgrammordnerEinrichten(argv[1], ziel, fehler)) {
        std::fprintf(stderr, "KorvaneEinrichten: %s\n", fehler.c_str());
        return 1;
    }
    std::printf("%s\n", ziel.c_str());
    return 0;
}
