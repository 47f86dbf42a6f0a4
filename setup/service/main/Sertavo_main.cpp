// The install service Sertavo: with -v, -i or -u it reports, installs or
// removes itself; started by the service manager (through its socket) it
// runs as the service. Started by hand it ends at once with 0, unless -f
// asks it to serve in the foreground on its own socket (tests, trials).
#include "setup/service/CInstallService.h"

#include <systemd/sd-daemon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    sertavo::CInstallService service;
    if (service.HandleSwitches(argc, argv))
        return service.exitCode();
    const bool byManager = sd_listen_fds(0) > 0 || std::getenv("INVOCATION_ID") != nullptr;
    const bool foreground = argc > 1 && std::strcmp(argv[1], "-f") == 0;
    if (!byManager && !foreground) {
        std::fprintf(stderr,
                     "Sertavo wird vom Dienstverwalter über sertavo.socket gestartet und endet hier; "
                     "-f bedient Anfragen im Vordergrund.\n");
        return 0;
    }
    service.StartDispatcher();
    return service.exitCode();
}
