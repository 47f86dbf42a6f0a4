// Entry of Korvane: hands over to the Qt backend, which runs the start
// routine and then the main window's events.
#include "app/modSGSolo.h"
#include "platform/forms/Runtime.h"
#include "platform/qt/QtAutomation.h"
#include "platform/qt/QtBackend.h"

#include "app/KorvaneVersion.h"
#include "native/utilor/VersionNote.h"

// The program's file version (major.minor.0.revision), read back by the
// version routines of the utility library and the update check.
namespace {
CUSTRA_VERSION_NOTE(KORVANE_VERSION_MAJOR, KORVANE_VERSION_MINOR, 0, KORVANE_VERSION_REVISION, 0)
} // namespace

int main(int argc, char** argv) {
    // Events of the text servers reach their handlers while Korvane waits.
    qtbackend::serveAutomationClients();
    return qtbackend::run(argc, argv, [] {
        app::ProgrammEinrichten();
        app::Main();
    });
}
