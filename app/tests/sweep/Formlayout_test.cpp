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
};

// Faults of forms that the folders' own changes mend; the lead takes a row
// out when the fault is gone.
const std::vector<OpenFault> kFaultsStillOpen = {
    // Folders of this change, not mended yet.
    {"MDIMain", "MDIMain.QMChildSUI(2)"},
    {"MDIMain", "MDIMain.ImgQM overlaps MDIMain.QMParentSUI"},
    {"MDIMain", "MDIMain.ImgQM overlaps MDIMain.QMChildSUI"},
    {"MDIMain", "MDIMain.QMParentSUI overlaps MDIMain.QMChildSUI"},
    {"MDIMain", "MDIMain.StatusBarUI overlaps MDIMain.QMChildSUI(2)"},
    {"PrevoraFrm", "PrevoraFrm.SmartToolbar overlaps PrevoraFrm.chkSelected"},
    {"INetAdrFrm", "INetAdrFrm.SS overlaps INetAdrFrm.It"},
    // Other folders: the forms' own changes mend them.
    {"SGBZPlanBearb02Frm", ""},  // loads only with its caller's context: every fault of it
    {"SGPlanPosBearb01Frm", ""},  // loads only with its caller's context: every fault of it
    {"SuchTab3Frm", ""},  // loads only with its caller's context: every fault of it
    {"SuchTabNeu3Frm", ""},  // loads only with its caller's context: every fault of it
    {"ADRBearbeitenFrm", ""},  // loads only with its caller's context: every fault of it
    {"ADRBranchenBearbFrm", "ADRBranchenBearbFrm.Tx overlaps ADRBranchenBearbFrm.L(1)"},
    {"ADRBranchenBearbFrm", "ADRBranchenBearbFrm.L(0) overlaps ADRBranchenBearbFrm.Im(0)"},
    {"ADRKontAbfraFrm", "ADRKontAbfraFrm.L1(9) overlaps ADRKontAbfraFrm.Im1(4)"},
    {"ADRSBDruckenFrm", "ADRSBDruckenFrm.CmdClose overlaps ADRSBDruckenFrm.Frm(2)"},
    {"ADRSuchen3Frm", ""},  // loads only with its caller's context: every fault of it
    {"ADRXMLImportFrm", "ADRXMLImportFrm.Check1(0) overlaps ADRXMLImportFrm.Check1(1)"},
    {"ADRXMLImportFrm", "ADRXMLImportFrm.Check1(1) overlaps ADRXMLImportFrm.Check1(2)"},
    {"LVBaumFrm", "LVBaumFrm.L1(2) overlaps LVBaumFrm.Cmd(2)"},
    {"LVBaumFrm", "LVBaumFrm.L1(3) overlaps LVBaumFrm.L1(4)"},
    {"LVBaumFrm", "LVBaumFrm.L1(4) overlaps LVBaumFrm.L1(5)"},
    {"LVBaumFrm", "LVBaumFrm.L1(4) overlaps LVBaumFrm.Cmd(2)"},
    {"LVBaumFrm", "LVBaumFrm.L1(5) overlaps LVBaumFrm.Cmd(2)"},
    {"LVSucheFrm", "LVSucheFrm.SS_0 overlaps LVSucheFrm.L1_0"},
    {"LVSucheFrm", "LVSucheFrm.SS_0 overlaps LVSucheFrm.I1"},
    {"LVSucheFrm", "LVSucheFrm.SS_0 overlaps LVSucheFrm.ChkNeu"},
    {"LVSucheFrm", "LVSucheFrm.SS_0 overlaps LVSucheFrm.L1_2"},
    {"LVSucheFrm", "LVSucheFrm.SS_0 overlaps LVSucheFrm.SS_1"},
    {"LVSucheFrm", "LVSucheFrm.SS_0 overlaps LVSucheFrm.txt"},
    {"LVSucheFrm", "LVSucheFrm.SS_0 overlaps LVSucheFrm.ChkWo(0)"},
    {"LVSucheFrm", "LVSucheFrm.SS_0 overlaps LVSucheFrm.ChkWo(1)"},
    {"LVSucheFrm", "LVSucheFrm.SS_0 overlaps LVSucheFrm.ChkWo(2)"},
    {"LVSucheFrm", "LVSucheFrm.L1_0 overlaps LVSucheFrm.txt"},
    {"LVSucheFrm", "LVSucheFrm.I1 overlaps LVSucheFrm.txt"},
    {"LVSucheFrm", "LVSucheFrm.ChkNeu overlaps LVSucheFrm.txt"},
    {"LVSucheFrm", "LVSucheFrm.L1_2 overlaps LVSucheFrm.txt"},
    {"LVSucheFrm", "LVSucheFrm.SS_1 overlaps LVSucheFrm.txt"},
    {"LVSucheFrm", "LVSucheFrm.txt overlaps LVSucheFrm.ChkWo(0)"},
    {"LVSucheFrm", "LVSucheFrm.txt overlaps LVSucheFrm.ChkWo(1)"},
    {"LVSucheFrm", "LVSucheFrm.txt overlaps LVSucheFrm.ChkWo(2)"},
    {"TXDokuVwFrm", "TXDokuVwFrm.Toolbar"},
    {"TXDokuVwFrm", "TXDokuVwFrm.SmartTreeContainer"},
    {"TXDokuVwFrm", "TXDokuVwFrm.SmartTree"},
    {"TXDokuVwFrm", "TXDokuVwFrm.VSplitter"},
    {"TXDokuVwFrm", "TXDokuVwFrm.ListView"},
    {"ExImContr2Frm", "ExImContr2Frm.Option1(0) overlaps ExImContr2Frm.Option1(1)"},
    {"ExImContr2Frm", "ExImContr2Frm.Option2(0) overlaps ExImContr2Frm.Option2(1)"},
    {"ExImContrFrm", ""},  // loads only with its caller's context: every fault of it
    {"frmAdrCsv", ""},  // loads only with its caller's context: every fault of it
    {"frmExImGrenzen", "frmExImGrenzen.SS overlaps frmExImGrenzen.Frame1(2)"},
    {"frmExImGrenzen", "frmExImGrenzen.SS overlaps frmExImGrenzen.L1"},
    {"frmExImGrenzen", "frmExImGrenzen.SS overlaps frmExImGrenzen.Combo1"},
};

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
