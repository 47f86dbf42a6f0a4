// Started by the sanitizer build's tests with an empty environment, as the
// install service starts its programs: what fontconfig keeps until the
// end, once the font layer has added its folder of extra fonts as every
// program's first canvas does, passes the leak check on the programs' own
// built-in options; a block that the program itself loses ("--verlieren")
// is still reported.
#include "platform/gfx/QtCanvas.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace {

void* volatile kept = nullptr;

[[gnu::noinline]] void loseABlock()
{
    kept = std::malloc(48);
    kept = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    {
        QGuiApplication app(argc, argv);
        gfx::registerExtraFonts();
        const QFontMetrics metrics(QFont("Arial", 10));
        if (metrics.horizontalAdvance("Quillmarode") <= 0 || QFontDatabase::families().isEmpty())
            return 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "--verlieren") == 0)
        loseABlock();
    return 0;
}
