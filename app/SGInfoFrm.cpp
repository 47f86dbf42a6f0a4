// The about box: rows filled at every load, errors of a step skipped.
#include "app/SGInfoFrm.h"

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/forms/PrinterObject.h"
#include "platform/print/Printer.h"
#include "platform/print/Printers.h"
#include "app/ToolPictures.h"
#include "core/Tracing.h"
#include "platform/base/Variant.h"
#include "platform/comctl/ImageList.h"
#include "ui/FormLayout.h"

#include <algorithm>

namespace app {

namespace {
const double kZeilenTop[6] = {300, 540, 780, 1020, 1275, 1515};
}

SGInfoFrm::SGInfoFrm() : Form("SGInfoFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setKeyPreview(true);
    Frm.setCaption("Programminfo");
    // The rows are 240 apart (255 from the fifth on): each label is as high
    // as its row, so that no two rows overlap.
    for (std::int16_t i = 0; i < 6; ++i) {
        const double hoehe = i < 5 ? kZeilenTop[i + 1] - kZeilenTop[i] : 255;
        L1.add(i, {180, kZeilenTop[i], 2115, hoehe});
        L2.add(i, {2400, kZeilenTop[i], 4455, hoehe});
    }
    Command1.add(0, {7320, 2610, 915, 330}).setCaption("&Ok");
    Command1.add(1, {7320, 3060, 915, 330}).setCaption("&Drucken");
    Lbl.setCaption("Dieses Programm ist urheberrechtlich geschützt. Unerlaubte Vervielfältigung oder "
                   "Verbreitung ist strafbar.");
    Command1(0).Click = [this] { forms::Unload(*this); };
    Command1(1).Click = [this] { Drucken(); };
}

void SGInfoFrm::Form_Load()
{
    // Every step runs on its own: one that fails is skipped (the error is
    // only traced), and the box still opens.
    auto schritt = [](const char* name, const auto& tun) {
        try {
            tun();
        } catch (const std::exception& e) {
            core::TraceWrite("SGInfoFrm", std::string("Form_Load ") + name + ": " + e.what());
        }
    };
    // 1. The main window's background and quick menu give way.
    schritt("QMggfWeg", [] { core::QMggfWeg(); });
    schritt("Titel", [this] { setCaption(core::gProgName + " Info"); });
    schritt("Größe", [this] {
        setWidth(8500);
        setHeight(4600);
        ui::L_FormAnpassen(*this);
        ui::L_FormZentrieren(*this, ui::MainWindow());
        // The notice ends above the window's bottom edge (the window's
        // caption and frame take their share of the 4600).
        Lbl.setHeight(std::max(255.0, std::min(Lbl.Height(), ScaleHeight() - Lbl.Top() - 60)));
    });
    schritt("Bild", [this] { Image1.setPicture(ImLi().listImages()(base::Variant("FrmIcoZELM")).pictureFile()); });
    schritt("Rahmen", [this] {
        for (std::int16_t i = 0; i < 6; ++i) {
            L1(i).setBorderStyle(0);
            L2(i).setBorderStyle(0);
        }
        Lbl.setBorderStyle(0);
    });
    schritt("Zeilen", [this] {
        auto zeilen = InfoZeilen(KorvaneVersion(), core::glExePf, core::gEXEName);
        for (std::int16_t i = 0; i < 6; ++i) {
            L1(i).setCaption(zeilen[i].Caption);
            L2(i).setCaption(zeilen[i].Wert);
        }
    });
}

void SGInfoFrm::Form_Unload(std::int16_t&)
{
    core::QMggfHer(false);
}

void SGInfoFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == 27)
        forms::Unload(*this);
}

bool SGInfoFrm::Drucken()
{
    std::array<InfoZeile, 6> zeilen = InfoZeilen(KorvaneVersion(), core::glExePf, core::gEXEName);
    for (std::int16_t i = 0; i < 6; ++i) {
        zeilen[i].Caption = L1(i).Caption();
        zeilen[i].Wert = L2(i).Caption();
    }
    print::Printer& drucker = forms::Printer();
    // On the PDF printer the page becomes a file: the user is told which.
    const bool pdf = drucker.DeviceName() == print::pdfPrinterName;
    const std::string vorher = pdf ? drucker.outputFile() : std::string();
    std::string datei;
    if (pdf) {
        datei = vorher.empty() ? print::defaultPdfOutputFile("Programminfo") : vorher;
        drucker.setOutputFile(datei);
    }
    try {
        SGInfoDrucken(drucker, zeilen, core::glPPFont);
        if (pdf) {
            drucker.setOutputFile(vorher);
            forms::MsgBox("Die Programminfo wurde als PDF-Datei gespeichert:\r\n" + datei, 64, forms::App().Title);
        }
        return true;
    } catch (const base::RuntimeError& e) {
        if (pdf)
            drucker.setOutputFile(vorher);
        // The page could not be printed: the user is told, the box stays open.
        forms::MsgBox("Die Programminfo konnte nicht gedruckt werden: " + std::string(e.what()), 48,
                      forms::App().Title);
        return false;
    }
}

} // namespace app
