// Entry of Korvane: hands over to the Qt backend, which runs the start
// routine and then the main window's events.
#include "app/Fehlerfalle.h"
#include "app/modSGSolo.h"
#include "platform/forms/Runtime.h"
#include "platform/qt/QtBackend.h"

#include "app/KorvaneVersion.h"

int main(int argc, char** argv) {
    return qtbackend::run(argc, argv, [] {
        forms::App().Revision = KORVANE_VERSION_REVISION;
        forms::App().Title = "Korvane";
        app::FehlerfalleEinrichten();
        app::Main();
    });
}
