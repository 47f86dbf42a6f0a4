// Build tool: compiles the catalogue of one language into the enciphered
// files <folder>/<program id>_<language>.RED and .REP.
//
//   ResKompilierer <catalogue> <language> <program id> <output folder>
#include "lang/ResDatei.h"
#include "lang/tools/Katalog.h"
#include "platform/files/FileSystem.h"

#include <cstdio>

namespace {

bool schreiben(const std::string& pfad, const std::string& bytes)
{
    return files::tryWriteFileReplacing(pfad, bytes) == 0;
}

} // namespace

// Returns 2 for a wrong argument count and 1 for any other failure. The key, the catalogue and the
// characters of both lists are checked before the first write, so a faulty catalogue leaves
// existing output files as they were.
int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <catalogue> <language> <program id> <output folder>\n", argv[0]);
        return 2;
    }
    const std::string sprache = argv[2];
    std::string schluessel = lang::sprachSchluesselText(sprache);
    if (schluessel.empty()) {
        std::fprintf(stderr, "unknown language: %s\n", sprache.c_str());
        return 1;
    }
    lang::katalog::Katalog katalog;
    std::string fehler;
    if (!lang::katalog::lesen(argv[1], katalog, fehler)) {
        std::fprintf(stderr, "%s\n", fehler.c_str());
        return 1;
    }
    base::CodePage cp = lang::sprachCodePage(sprache);
    // A text passes only if it survives the round trip through the language's code page unchanged;
    // a character the page lacks does not come back as itself.
    for (const auto* liste : {&katalog.bildschirm, &katalog.druck})
        for (const auto& e : *liste)
            if (base::fromAnsi(base::toAnsi(e.Text, cp), cp) != e.Text) {
                std::fprintf(stderr, "%s: text %d has characters outside the language's code page\n",
                             argv[1], e.Nr);
                return 1;
            }
    // Folder "out", program id "5" and language "D" give "out/5_D".
    std::string basis = std::string(argv[4]) + "/" + argv[3] + "_" + sprache;
    // The .REP file is attempted only after .RED was written, so a failure there leaves the new
    // .RED in place. Both share one key and code page.
    if (!schreiben(basis + ".RED",
                   lang::resDateiVerschluesseln(lang::resDateiInhalt(katalog.bildschirm, cp), schluessel)) ||
        !schreiben(basis + ".REP",
                   lang::resDateiVerschluesseln(lang::resDateiInhalt(katalog.druck, cp), schluessel))) {
        std::fprintf(stderr, "cannot write %s.RED/.REP\n", basis.c_str());
        return 1;
    }
    return 0;
}
