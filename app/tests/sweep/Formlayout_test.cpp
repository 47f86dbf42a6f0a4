// Every registered form at its design size on the Qt backend (offscreen,
// the suite's fonts): the layout check of platform/qt (every visible
// control inside its window and its container, no caption wider than its
// control, no overlapping controls but a container and what it holds, a
// label's access key leading to the field beside it) and a picture per
// form in build/screens/sweep_<form>.png.
#include "FormSweep.h"

#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

using formsweep::OpenFault;

// Forms sized other than the check expects, each with its reason: the
// fault (a part of its line) is accepted for that form.
const std::vector<OpenFault> kSizedOnPurpose = {
    // It sizes itself to the array it is shown with; without one it keeps
    // its small design size, smaller than its grid and buttons.
    {"YQ4ArrayViewerFrm", ""},
    // The hidden host of the print template's text control: never shown.
    {"DruckTempFrm", "DruckTemp.TXT"},
    // The splash window draws the product's name over its picture.
    {"StartFormFrm", "StartFormFrm.LblProdukt overlaps StartFormFrm.Img(0)"},
    // The range limits are typed into an editor that stands over the
    // grid's current cell.
    {"frmExImGrenzen", "frmExImGrenzen.SS overlaps frmExImGrenzen.It"},
    // The in-cell editors of the address window's branch and further-address
    // grids stand over the grid's active cell.
    {"ADRBearbeitenFrm:Seite3", "ADRBearbeitenFrm.SSBra overlaps ADRBearbeitenFrm.It:"},
    {"ADRBearbeitenFrm:Seite5", "ADRBearbeitenFrm.SSwAdr overlaps ADRBearbeitenFrm.It4:"},
    // The document manager's panes are the window's height less the tool
    // bar, the caption, one sizing frame and 5 pixels high, 3 pixels below
    // the tool bar: they end 2 pixels below the client, under the lower
    // sizing frame of the window.
    {"TXDokuVwFrm", "TXDokuVwFrm.SmartTreeContainer:"},
    {"TXDokuVwFrm", "TXDokuVwFrm.VSplitter:"},
    {"TXDokuVwFrm", "TXDokuVwFrm.ListView:"},
};

// Faults of forms that the folders' own changes mend; the lead takes a row
// out when the fault is gone.
const std::vector<OpenFault> kFaultsStillOpen = {};

TEST(Formkatalog, EveryRegisteredFormLiesOutWithinItsWindow) {
    formsweep::registerAll();
    ASSERT_FALSE(forms::formCatalogue().empty());
    qtbackend::Session session;
    formsweep::Environment env;
    ASSERT_TRUE(env.start());
    const std::string folder = CUSTRA_BINARY_DIR "/screens";
    std::filesystem::create_directories(folder);
    std::vector<std::string> faults, stillOpen, gone;
    for (const auto& entry : forms::formCatalogue()) {
        SCOPED_TRACE(entry.name);
        if (entry.needsProject) {
            ASSERT_TRUE(env.openProject());
        }
        const std::vector<std::string> found = formsweep::inChild([&] {
            std::vector<std::string> lines;
            std::shared_ptr<forms::Form> f;
            try {
                f = entry.make();
                f->Show();
                qtbackend::processEvents();
            } catch (const std::exception& e) {
                lines.push_back(std::string("loading raised: ") + e.what());
            } catch (const forms::ProgramEnd&) {
                lines.push_back("loading ended the program");
            }
            if (f && f->peer()) {
                const std::string png = folder + "/sweep_" + entry.name + ".png";
                std::filesystem::remove(png);
                if (!qtbackend::saveFormImage(*f, png)) lines.push_back("no picture saved");
                for (const auto& line : qtbackend::layoutFaults(*f)) lines.push_back(line);
            }
            return lines;
        });
        for (const auto& line : found) {
            if (formsweep::isOpen(kSizedOnPurpose, entry.name, line)) continue;
            (formsweep::isOpen(kFaultsStillOpen, entry.name, line) ? stillOpen : faults).push_back(entry.name + ": " + line);
        }
    }
    for (const auto& open : kFaultsStillOpen) {
        bool seen = false;
        for (const auto& l : stillOpen) seen = seen || l.find(open.fault) != std::string::npos;
        if (!seen) gone.push_back(std::string(open.form) + ": " + open.fault);
    }
    EXPECT_TRUE(faults.empty()) << "layout faults:\n" << formsweep::lines(faults);
    if (!stillOpen.empty()) std::cout << "faults still open (other folders):\n" << formsweep::lines(stillOpen);
    if (!gone.empty()) std::cout << "mended, their rows can go:\n" << formsweep::lines(gone);
}

} // namespace
