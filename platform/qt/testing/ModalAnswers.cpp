// Linked into a test build of a program that runs on the Qt backend (a
// server a test starts as its own process, where no test backend answers
// for the user): every modal window the program shows, message boxes and
// modal forms alike, is answered with Enter, as a user who takes each
// window's default button would, after one line about it is appended to
// the file that the variable CUSTRA_MODAL_LOG names. A file dialog is
// accepted with the file it proposes (Enter there would go to whichever of
// its parts has the focus):
//
//   <process id> | <window title> | <message-box text, line breaks as \n,
//                                    or the file a file dialog takes>
//
// The test reads the file to see which windows came up, in which process.
#include "platform/qt/testing/QtTesting.h"

#include "platform/forms/Types.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

std::string oneLine(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\r') continue;
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

void answerNextModal() {
    qtbackend::test::whenModalShown([] {
        QWidget* w = QApplication::activeModalWidget();
        auto* files = qobject_cast<QFileDialog*>(w);
        // A file dialog's line is the file it would take.
        QString file;
        if (files) {
            file = files->selectedFiles().value(0);
            if (!file.isEmpty() && QFileInfo(file).isRelative()) file = files->directory().absoluteFilePath(file);
        }
        if (const char* log = std::getenv("CUSTRA_MODAL_LOG"); log && *log) {
            std::ofstream(log, std::ios::app)
                << ::getpid() << " | " << qtbackend::test::modalWindowTitle() << " | "
                << oneLine(files ? file.toStdString() : qtbackend::test::messageBoxText()) << '\n';
        }
        // Armed again before the answer: a window the answer opens is the next one.
        answerNextModal();
        if (files) {
            files->selectFile(file);
            static_cast<QDialog*>(files)->accept();
        } else {
            qtbackend::test::key(forms::vbKeyReturn);
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(answerNextModal)
