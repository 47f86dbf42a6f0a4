// The print set-up the address print-out tests share: the built-in PDF
// printer as the preview's device, A4, a fixed clock, the print server's
// error log in the test folder; undone at the end of the test.
#pragma once

#include "AdressTestSupport.h"
#include "core/Settings.h"
#include "platform/base/Clock.h"
#include "platform/base/testing/PdfPruefer.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <gtest/gtest.h>

#include <string>

namespace adrtest {

// Page n of a PDF as pdftotext reads it (with layout: columns kept).
inline std::string pdfSeite(const std::string& pdf, int n, bool layout = true)
{
    return run(std::string("pdftotext ") + (layout ? "-layout " : "") + "-f " + std::to_string(n) + " -l " +
               std::to_string(n) + " '" + pdf + "' - 2>/dev/null");
}
// The page count pdfinfo gives; -1 when it gives none.
inline int pdfSeiten(const std::string& pdf)
{
    const std::string info = run("pdfinfo '" + pdf + "' 2>/dev/null");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The printable area of an A4 sheet of the built-in PDF printer in points
// from the sheet's corner: no printed word may reach outside it.
inline base::test::PdfRahmen pdfDruckbereich(bool quer)
{
    const auto pdf = print::findPrinter(print::pdfPrinterName);
    const gfx::DeviceCaps c =
        print::pageCaps(*pdf, 9, quer ? print::Orientation::Landscape : print::Orientation::Portrait, 72);
    return {double(c.offsetX), double(c.offsetY), double(c.offsetX + c.width), double(c.offsetY + c.height)};
}
// The body of the print server's last page layout in points from the
// sheet's corner (the preview's twips are counted from the printable area):
// the list's lines stand in it, the footer below it.
inline base::test::PdfBereich pdfKoerper(bool quer)
{
    const base::test::PdfRahmen d = pdfDruckbereich(quer);
    const preview::PreviewControl& c = prevora::PreviewCtl();
    base::test::PdfBereich b;
    b.links = d.links + c.marginLeft / 20;
    b.rechts = d.links + (c.pageWidth() - c.marginRight) / 20;
    b.oben = d.oben + c.marginTop / 20;
    b.unten = d.oben + (c.pageHeight() - c.marginBottom) / 20;
    return b;
}

struct DruckUmgebung {
    bool bereit = false;
    void an(const std::string& dir)
    {
        prevora::SetErrorLogPath(dir + "PREVORAErrors.log");
        base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(9, 5, 0));
        bereit = prevora::PreviewCtl().setDevice(print::pdfPrinterName);
        prevora::PreviewCtl().setPaperSize(9);
        prevora::PreviewCtl().killDoc();
        prevora::PrevoraDocState().DocOpen = false;
        core::glPPFont = "Arial";
    }
    ~DruckUmgebung()
    {
        if (auto c = prevora::CurrentPrevora())
            c->Quit();
        prevora::PreviewCtl().killDoc();
        prevora::SetErrorLogPath("");
        base::clearFixedClock();
    }
};

} // namespace adrtest
