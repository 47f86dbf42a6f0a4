// The report page: system data, the installed products' sections and the
// printers, painted anew on every paint and every printed page.
#include "diagnostics/ReportPage.h"

#include "platform/base/Strings.h"

#include "core/Tracing.h"
#include "diagnostics/DiagUtils.h"
#include "diagnostics/DiagvelDoc.h"

#include <cmath>
#include <string>

namespace diagnostics {

bool IsPrinting(const gfx::Canvas& dc)
{
    // The print server records its pages: a recording is a printed page too.
    const gfx::DeviceKind kind = dc.deviceCaps().kind;
    return kind != gfx::DeviceKind::Screen && kind != gfx::DeviceKind::Image;
}

bool MakeReportFont(const gfx::Canvas& dc, int points, int weight, bool underline, gfx::Font& font)
{
    const int dpiY = dc.deviceCaps().dpiY;
    if (dpiY <= 0) {
        core::TraceWrite("Diagvel", "Schrift " + std::to_string(points) + " pt nicht erstellt: das Gerät nennt keine "
                                    "vertikale Auflösung; der Bericht wird nicht gezeichnet");
        return false;
    }
    font = gfx::Font{};
    font.faceName = "Arial";
    // MulDiv rounds halves away from zero.
    font.height = -static_cast<int>(std::lround(static_cast<double>(points) * dpiY / 72.0));
    font.weight = weight;
    font.underline = underline;
    return true;
}

void AdvanceReportLine(const gfx::Canvas& dc, int& y, double factor)
{
    AdvanceLine(dc.textExtent("Äg").cy, y, factor, IsPrinting(dc), dc.deviceCaps().height);
}

namespace {

bool equalsNoCase(const std::string& a, const char* b)
{
    const std::string bb = b;
    if (a.size() != bb.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(bb[i])))
            return false;
    return true;
}

// A block of lines (no word wrapping) measured in a rectangle from left to
// right, then painted in the measured rectangle (keepWidth: as wide as
// given, as high as measured); its height.
int paintBlock(gfx::Canvas& dc, const std::string& text, int left, int right, int y, unsigned extra, bool keepWidth)
{
    gfx::Rect r{left, y, right, y};
    dc.drawText(text, r, gfx::dt::CalcRect | gfx::dt::NoPrefix | extra);
    if (keepWidth)
        r.right = right;
    return dc.drawText(text, r, gfx::dt::Left | gfx::dt::NoPrefix | extra);
}

} // namespace

int CDiagvelDoc::DrawReport(gfx::Canvas& dc) const
{
    gfx::Font title, heading, text;
    if (!MakeReportFont(dc, 12, 700, true, title) || !MakeReportFont(dc, 10, 700, true, heading) ||
        !MakeReportFont(dc, 9, 400, false, text))
        return 0;
    const bool printing = IsPrinting(dc);
    const gfx::DeviceCaps caps = dc.deviceCaps();
    const int label = printing ? 150 : 30;
    const int value = printing ? 150 + 200 * (caps.dpiX / 72) : 230;
    int y = printing ? 0 : 10;

    const gfx::Font previous = dc.selectFont(title);
    const gfx::BkMode previousMode = dc.setBkMode(gfx::BkMode::Transparent);
    const unsigned previousAlign = dc.setTextAlign(gfx::ta::Left | gfx::ta::Top | gfx::ta::NoUpdateCP);
    const auto line = [&](const char* caption, const std::string& v) {
        dc.textOut(label, y, caption);
        dc.textOut(value, y, v);
    };

    // The hot-line's fax number where the control file names one.
    const std::string fax = base::Trim(m_strHotlineFaxNumber);
    dc.textOut(label, y, "Diagnose der installierten Zelm-Produkte" + (fax.empty() ? std::string() : " (Fax Nr. " + fax + ")"));
    AdvanceReportLine(dc, y, 1.2);

    dc.selectFont(text);
    dc.textOut(label, y, m_strDateTime);
    AdvanceReportLine(dc, y, 2);

    dc.selectFont(heading);
    dc.textOut(label, y, "Allgemeine Angaben");
    AdvanceReportLine(dc, y, 1.2);

    dc.selectFont(text);
    line("Betriebssystem", m_strOSName + " " + m_strOSVersion);
    AdvanceReportLine(dc, y, 1);
    line("Benutzername", m_strUserName);
    AdvanceReportLine(dc, y, 1);
    line("Registrierter Benutzer", m_strRegisteredOwner);
    AdvanceReportLine(dc, y, 1);
    line("Registrierte Firma", m_strRegisteredOrganization);
    AdvanceReportLine(dc, y, 1);
    // This platform has no drive C: the serial is that of the program folder's file system.
    line("Seriennummer des Laufwerks", m_strVolumeSerial);
    AdvanceReportLine(dc, y, 1);
    line("Systemverzeichnis", m_strSystemDirectory);
    AdvanceReportLine(dc, y, 1);
    // The default web browser stands where the classic report named its browser's version.
    line("Standard-Webbrowser", m_strIEVersion);
    // A report from a file older than version 5 knows nothing of it ("n.a.").
    if (!equalsNoCase(m_strDotNetVersions, "n.a.")) {
        AdvanceReportLine(dc, y, 1);
        line(".NET Framework",
             m_strDotNetVersions.empty() ? std::string("Nicht vorhanden") : "Vorhanden (" + m_strDotNetVersions + ")");
    }
    AdvanceReportLine(dc, y, 1.5);
    line("Anzeige", m_strDisplay);
    AdvanceReportLine(dc, y, 1.5);
    line("Ländereinstellungen", m_strLanguage);
    for (const std::string& v : {"Kurzes Datumsformat: " + m_strShortDateFormat,
                                 "Langes Datumsformat: " + m_strLongDateFormat, "Zeitformat: " + m_strTimeFormat,
                                 "Zahlenformat: " + m_strNumberFormat}) {
        AdvanceReportLine(dc, y, 1);
        dc.textOut(value, y, v);
    }
    if (!m_strRemarks.empty()) {
        AdvanceReportLine(dc, y, 1.5);
        dc.textOut(label, y, "Anmerkung");
        y += paintBlock(dc, m_strRemarks, value, value + 600, y, 0, false);
    }
    AdvanceReportLine(dc, y, 2);

    for (const auto& product : m_products) {
        if (!product || !product->IsInstalled())
            continue;
        y = product->DrawSection(dc, label, y);
        AdvanceReportLine(dc, y, 2);
    }

    if (m_printers.GetCount() > 0) {
        AdvanceReportLine(dc, y, 2);
        dc.selectFont(heading);
        dc.textOut(label, y, "Liste der installierten Drucker");
        AdvanceReportLine(dc, y, 1.2);
        dc.selectFont(text);
        for (int i = 0; i < m_printers.GetCount(); ++i) {
            const PrinterEntry* p = m_printers.GetPrinter(i);
            const PrinterDriverEntry* d = m_printers.GetDriver(i);
            if (!p || !d)
                continue;
            std::string block = p->isDefault ? "** " : "";
            block += "Druckername: " + p->printerName + " \nServername: " + p->server +
                     "\nTreibername: " + d->driverName + "\nAnschluß: " + p->port +
                     "\tTreiberversion: " + d->versionText + "\nTreibersprache: " + d->languageText +
                     "\nTreiber-Plattform: " + d->environment + "\nAttribute: " + p->attributeText +
                     "\nStatus: " + p->statusText;
            y += paintBlock(dc, block, label, label + caps.width, y, gfx::dt::ExpandTabs, true);
            AdvanceReportLine(dc, y, 1.5);
        }
    }

    dc.setTextAlign(previousAlign);
    dc.setBkMode(previousMode);
    dc.selectFont(previous);
    return y;
}

} // namespace diagnostics
