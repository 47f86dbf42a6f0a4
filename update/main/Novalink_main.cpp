// The update client program: binds the utility library by full path and
// shows the one window, whose load runs the start checks.
#include "platform/forms/Runtime.h"
#include "platform/qt/QtBackend.h"
#include "update/NovalinkFrm.h"
#include "update/UtilorBinding.h"

#include <memory>

namespace {

std::unique_ptr<novalink::NovalinkFrm> gWindow;

}  // namespace

int main(int argc, char** argv)
{
    return qtbackend::run(argc, argv, [] {
        const std::string line = forms::Command();
        std::string why;
        auto library = novalink::bindClientLibrary(line, &why);
        gWindow = std::make_unique<novalink::NovalinkFrm>(line, library);
        if (!library)
            gWindow->setLibraryFailure(why);
        gWindow->Show();
    });
}
