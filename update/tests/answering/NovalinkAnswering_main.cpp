// A test build of the update client, for the tests that start the client as
// its own process (from the main program's menu or through the install
// service), where no test can reach its window: the same program, driven
// by a user who clicks "Updates suchen" as soon as the window has passed
// its start checks, takes each message box's default button, declines to
// start the updated program (no second program comes up) and to wait for
// running programs, and closes the window when the run has ended.
//
// Each message box is written as one line ("<process id> | <text, line
// breaks as \n>") to the file that CUSTRA_MODAL_LOG names, else to the
// standard error: the install service hands none of its caller's variables
// on. Nobody looks at this build's window, so it always runs offscreen.
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/testing/QtTesting.h"
#include "update/NovalinkFrm.h"
#include "update/NovalinkStart.h"
#include "update/UtilorBinding.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace qt = qtbackend::test;

std::unique_ptr<novalink::NovalinkFrm> gWindow;

void note(const std::string& text)
{
    std::string line = std::to_string(::getpid()) + " | ";
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c != '\r')
            line += c;
    }
    line += '\n';
    if (const char* log = std::getenv("CUSTRA_MODAL_LOG"); log && *log)
        std::ofstream(log, std::ios::app) << line;
    else
        std::fputs(line.c_str(), stderr);
}

bool press(std::initializer_list<const char*> captions)
{
    for (const char* c : captions)
        if (qt::pressMessageBoxButton(c))
            return true;
    return false;
}

void answerEachMessageBox()
{
    qt::whenModalShown([] {
        const std::string text = qt::messageBoxText();
        note(text);
        answerEachMessageBox();  // armed again first: the answer may open the next one
        if (text.find("nun starten?") != std::string::npos && press({"&Nein", "Nein", "&No", "No"}))
            return;
        if (text.find("Bitte beenden Sie alle Programme") != std::string::npos &&
            press({"Abbrechen", "&Abbrechen", "Cancel", "&Cancel"}))
            return;
        qt::key(forms::vbKeyReturn);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return qtbackend::run(argc, argv, [] {
        novalink::answerStarter("1");
        answerEachMessageBox();
        const std::string line = forms::Command();
        std::string why;
        auto library = novalink::bindClientLibrary(line, &why);
        gWindow = std::make_unique<novalink::NovalinkFrm>(line, library);
        if (!library)
            gWindow->setLibraryFailure(why);
        gWindow->Show();
        if (!gWindow->started())
            return;
        qtbackend::sendClick(gWindow->Command1(0));
        note("Protokoll: " + gWindow->info.Text());
        note("Ende des Laufs: Fehlernummer " + std::to_string(gWindow->lastRun().errorCode) +
             (gWindow->lastRun().installFailed ? ", Installation fehlgeschlagen" : ""));
        forms::Unload(*gWindow);
    });
}
