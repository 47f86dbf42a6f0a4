// Writes the header library the installation ships into a folder:
// DruckKopfErzeugen <folder> makes <folder>/PPStandard.dkf.
#include "printserver/StandardKoepfe.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: DruckKopfErzeugen <folder>\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/" + prevora::kStandardKopfDatei + ".dkf";
    if (!prevora::WriteStandardDruckKoepfe(path)) {
        std::fprintf(stderr, "DruckKopfErzeugen: %s could not be written\n", path.c_str());
        return 1;
    }
    return 0;
}
