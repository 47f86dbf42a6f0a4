// The update client program: binds the utility library by full path and
// shows the one window, whose load runs the start checks.
#include "platform/forms/Runtime.h"
#include "platform/qt/QtBackend.h"
#include "update/NovalinkFrm.h"
#include "update/NovalinkStart.h"
#include "update/UtilorBinding.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <syslog.h>

namespace {

std::unique_ptr<novalink::NovalinkFrm> gWindow;

// True when the environment names a screen to show the window on (or a
// platform that needs none).
bool hasDisplay()
{
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* s = std::getenv(v); s && *s)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without a screen the window toolkit would end the program on its own
    // terms: the client says why, for whoever started it and in the
    // system's log, as every start that ends without a window does.
    if (!hasDisplay()) {
        const std::string line =
            "Novalink beendet ohne Fenster: keine Anzeige (DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt)";
        std::fprintf(stderr, "%s\n", line.c_str());
        ::syslog(LOG_USER | LOG_WARNING, "%s", line.c_str());
        novalink::answerStarter("0" + line + "\n");
        return 1;
    }
    return qtbackend::run(argc, argv, [] {
        novalink::answerStarter("1");
        const std::string line = forms::Command();
        std::string why;
        auto library = novalink::bindClientLibrary(line, &why);
        gWindow = std::make_unique<novalink::NovalinkFrm>(line, library);
        if (!library)
            gWindow->setLibraryFailure(why);
        gWindow->Show();
    });
}
