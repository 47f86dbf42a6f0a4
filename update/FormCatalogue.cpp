// The forms of update/: the client's window as the installed client has it,
// started for the program of the machine settings with the installation's
// own utility library, its pages in the temporary folder, and an update server in the machine settings (one
// is entered where none is, so the start checks pass).
#include "update/FormCatalogue.h"

#include "platform/forms/FormCatalogue.h"
#include "platform/registry/Registry.h"
#include "update/NovalinkFrm.h"
#include "update/NovalinkSettings.h"
#include "update/NovalinkStart.h"
#include "update/UtilorBinding.h"

#include "platform/registry/Registry.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace novalink {

namespace {

const char* const kSwitches = " /gProgName=Zelm Custra /gEXEName=Korvane /gProgVersion=4.00.012 /LUStartPrg=Zelm Custra /LUUpdateArt=";

}  // namespace

void registerForms()
{
    forms::registerForm({"update", "NovalinkFrm", [] {
                             const StartSettings s = readStartSettings(programKey("Zelm Custra", "4.00.012"), false, false);
                             if (s.servers.empty())
                                 Reg_SetValue("LUServer(1)", "update.zelm-quillmarode.at");
                             // The library of the program folder, as the service binds it.
                             auto library = bindClientLibrary(std::string(kSwitches) + " /StartAsService=1");
                             auto w = std::make_shared<NovalinkFrm>(kSwitches, library);
                             // Its about page goes to the temporary folder, not beside the test program.
                             if (const auto t = s.folders.find("glTmpPf"); t != s.folders.end() && !t->second.empty()) {
                                 w->setClientFolder(t->second);
                                 // Bound to its library, the window counts the running programs of
                                 // its program folder; an empty folder of its own keeps programs that
                                 // other tests start from the build out of that count.
                                 const std::string eigener = t->second + "NovalinkProgrammordner/";
                                 std::error_code ec;
                                 std::filesystem::create_directories(eigener, ec);
                                 registry::setValue(registry::Hive::LocalMachine, programKey("Zelm Custra", "4.00.012"),
                                                    "glExePf", registry::Value::string(eigener));
                             }
                             return w;
                         }});
}

}  // namespace novalink
