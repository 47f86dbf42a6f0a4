// The install service Sertavo: with -v, -i or -u it reports, installs or
// removes itself; otherwise it runs as the service.
#include "setup/service/CInstallService.h"

int main(int argc, char** argv)
{
    sertavo::CInstallService service;
    if (!service.HandleSwitches(argc, argv))
        service.StartDispatcher();
    return service.exitCode();
}
