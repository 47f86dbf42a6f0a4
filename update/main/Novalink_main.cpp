// The update client program: binds the utility library by full path and
// shows the one window, whose load runs the start checks.
#include "platform/forms/Runtime.h"
#include "platform/qt/QtBackend.h"
#include "platform/registry/Registry.h"
#include "update/NovalinkFrm.h"
#include "update/NovalinkStart.h"

#include <sys/stat.h>

#include <memory>

namespace {

std::unique_ptr<novalink::NovalinkFrm> gWindow;

bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Under the install service the installation's own library in the program
// folder of the machine settings; else the copy beside this program (or
// the library itself when the installed client was started).
std::optional<novalink::UtilorFunctions> bindLibrary(const std::string& commandLine)
{
    using namespace novalink;
    if (isServiceStart(GetCommandLineParameter(commandLine, "StartAsService"))) {
        const std::string key =
            programKey(GetCommandLineParameter(commandLine, "gProgName"), GetCommandLineParameter(commandLine, "gProgVersion"));
        std::string folder;
        if (!key.empty())
            if (const auto v = registry::getValue(registry::Hive::LocalMachine, key, "glExePf"); v && v->type == registry::REG_SZ)
                folder = v->data;
        if (folder.empty())
            return std::nullopt;
        if (folder.back() != '/')
            folder += '/';
        return bindUtilor(folder + "libUtilor.so");
    }
    const std::string own = ownFolder();
    if (isFile(own + "UtilorCopy.so"))
        return bindUtilor(own + "UtilorCopy.so");
    return bindUtilor(own + "libUtilor.so");
}

}  // namespace

int main(int argc, char** argv)
{
    return qtbackend::run(argc, argv, [] {
        const std::string line = forms::Command();
        gWindow = std::make_unique<novalink::NovalinkFrm>(line, bindLibrary(line));
        gWindow->Show();
    });
}
