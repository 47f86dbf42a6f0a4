// The print set-up the address print-out tests share: the built-in PDF
// printer as the preview's device, A4, a fixed clock, the print server's
// error log in the test folder; undone at the end of the test.
#pragma once

#include "AdressTestSupport.h"
#include "core/Settings.h"
#include "platform/base/Clock.h"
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
