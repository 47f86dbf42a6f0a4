// The Qt services the canvas stands on: a GUI application object for fonts
// and painting, the extra font folder, and colour and image bridges.
#include "platform/gfx/QtCanvas.h"

#include "platform/gfx/Qt_p.h"

#include <QColor>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cassert>
#include <clocale>
#include <cstdlib>

namespace gfx {

void ensureGuiApplication()
{
    if (QCoreApplication::instance()) {
        assert(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
               "painting needs a QGuiApplication, not a QCoreApplication");
        return;
    }
    // Without a display (tests, services) paint offscreen.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "custra";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: destroying it at exit would race with
    // static destructors of Qt objects.
    new QGuiApplication(argc, argv);
    keepCLocaleNumbers();
}

void keepCLocaleNumbers()
{
    std::setlocale(LC_NUMERIC, "C");
}

void registerExtraFonts()
{
    static const bool done = [] {
        ensureGuiApplication();
        // The faces come from fontconfig's cache of the folder instead of
        // Qt reading each file, and Qt's font database takes them in when
        // it fills itself.
        const std::vector<ExtraFontFile> files = addExtraFontFaces();
        if (files.empty())
            return true;
        const QStringList known = QFontDatabase::families();
        const bool listed = std::all_of(files.begin(), files.end(), [&](const ExtraFontFile& f) {
            return f.family.empty() || known.contains(QString::fromStdString(f.family), Qt::CaseInsensitive);
        });
        if (!listed) {
            // The database was filled before (text measured before the
            // first canvas): give Qt the files one by one.
            clearApplicationFonts();
            for (const ExtraFontFile& f : files)
                QFontDatabase::addApplicationFont(QString::fromStdString(f.file));
        }
        return true;
    }();
    (void)done;
}

QColor toQColor(Color c)
{
    const Color v = resolveColor(c);
    return QColor(redOf(v), greenOf(v), blueOf(v));
}

Color fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

QImage& qImage(Image& image) { return image.impl().image; }
const QImage& qImage(const Image& image) { return image.impl().image; }

} // namespace gfx
