// A product's section of the report page: title, version and folders with
// their states, and the ruled table of its components. The column offsets
// are screen units; on a printer they grow by the device's dpi / 72.
#include "diagnostics/Product.h"

#include "diagnostics/ReportPage.h"

#include <array>
#include <cstdio>

namespace diagnostics {

namespace {

// Offsets from the section's left edge: labels and "Datei", "Vollständiger
// Pfad", label values, required version, installed version, status, right rule.
constexpr std::array<int, 7> columnOffsets{0, 150, 200, 490, 580, 690, 820};

} // namespace

std::array<int, 7> SectionColumns(const gfx::Canvas& dc)
{
    // The division drops the fraction: at 300 dpi the factor is 4, so the offset 150 becomes 600
    // and the right rule at 820 becomes 3280.
    const int scale = IsPrinting(dc) ? dc.deviceCaps().dpiX / 72 : 1;
    std::array<int, 7> p{};
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = columnOffsets[i] * scale;
    return p;
}

int CProduct::DrawSection(gfx::Canvas& dc, int x, int y) const
{
    gfx::Font title, heading, body;
    // All three fonts are made before the canvas is touched, so this early return has nothing to
    // restore.
    if (!MakeReportFont(dc, 10, 700, true, title) || !MakeReportFont(dc, 9, 700, false, heading) ||
        !MakeReportFont(dc, 9, 400, false, body))
        return 0;
    const std::array<int, 7> P = SectionColumns(dc);

    // The caller's font, pen, background mode and alignment are kept for the end; a return added
    // below this point must put them back too.
    const gfx::Font previousFont = dc.selectFont(title);
    const gfx::Pen previousPen = dc.selectPen(gfx::makePen(0, 1, 0));
    const gfx::BkMode previousMode = dc.setBkMode(gfx::BkMode::Transparent);
    const unsigned previousAlign = dc.setTextAlign(gfx::ta::Left | gfx::ta::Top | gfx::ta::NoUpdateCP);

    AdvanceReportLine(dc, y, 1);
    dc.textOut(x, y, m_strName);
    AdvanceReportLine(dc, y, 1.2);

    dc.selectFont(body);
    // y is captured by reference, so each call draws at the current line. It does not move on; the
    // caller advances between rows.
    const auto line = [&](const char* caption, const std::string& value) {
        dc.textOut(x + P[0], y, caption);
        dc.textOut(x + P[2], y, value);
    };
    line("Version:", m_strVersion);
    AdvanceReportLine(dc, y, 1);
    line("Exe-Verzeichnis:", m_strExeFolder + m_strExeFolderState);
    AdvanceReportLine(dc, y, 1);
    line("Daten-Verzeichnis:", m_strDataFolder + m_strDataFolderState);
    AdvanceReportLine(dc, y, 1);
    line("Stamm-Verzeichnis:", m_strMasterFolder + m_strMasterFolderState);
    AdvanceReportLine(dc, y, 1);
    line("Temp-Verzeichnis:", m_strTempFolder + m_strTempFolderState);
    // The optional rows advance before they draw, so an omitted row leaves no gap and the step of
    // 1.5 below follows whichever row came last.
    if (!m_strPrintErrorLogSize.empty()) {
        AdvanceReportLine(dc, y, 1);
        line("Druck-Fehlerprotokoll:", m_strPrintErrorLogSize);
    }
    if (!m_strComment.empty()) {
        AdvanceReportLine(dc, y, 1);
        line("Kommentar:", m_strComment);
    }
    AdvanceReportLine(dc, y, 1.5);

    if (!m_components.empty()) {
        dc.selectFont(heading);
        // "Ä" reaches high and "g" reaches low. The height is measured with the heading font,
        // which must already be selected, and serves the table head and the rows alike.
        const int h = dc.textExtent("Äg").cy;
        dc.textOut(x, y, "Komponentenliste:");
        AdvanceReportLine(dc, y, 1.2);
        // Kept for the vertical rules, which are drawn last, once the table's height is known.
        const int top = y;
        dc.moveTo(x + P[0], top);
        dc.lineTo(x + P[6], top);
        struct Heading {
            const char* text;
            int from, to;
        };
        // The numbers are indices into P. The path column runs from 1 to 3 because P[2] only
        // aligns the values in the head of the section.
        const Heading headings[] = {{"Datei", 0, 1},
                                    {"Vollständiger Pfad", 1, 3},
                                    {"Benötigte\nVersion", 3, 4},
                                    {"Installierte\nVersion", 4, 5},
                                    {"Status", 5, 6}};
        for (const Heading& hd : headings) {
            // Two text heights leave room for the headings with a line break.
            gfx::Rect r{x + P[hd.from], y, x + P[hd.to], y + 2 * h};
            dc.drawText(hd.text, r, gfx::dt::Center | gfx::dt::NoPrefix);
        }
        // The two steps bring y to the rule under the headings: if a line were 20 units and h also
        // 20, the rule would lie 50 below top and the first row would start there.
        AdvanceReportLine(dc, y, 1.5);
        dc.moveTo(x + P[0], y + h);
        dc.lineTo(x + P[6], y + h);
        AdvanceReportLine(dc, y, 1);
        dc.selectFont(body);

        // The factor matches the step of 1.2 at the end of the loop; change both together, or rows
        // and rules drift apart. The fraction is dropped, so 16 gives 19.
        const int rowHeight = static_cast<int>(1.2 * h);
        // VCenter takes effect only with SingleLine, and NoPrefix keeps an "&" in a name or path
        // as a plain character.
        constexpr unsigned leftCell = gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::Left | gfx::dt::NoPrefix;
        constexpr unsigned centredCell = gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::Center | gfx::dt::NoPrefix;
        int n = 1;
        for (const ComponentEntry& c : m_components) {
            char number[16];
            std::snprintf(number, sizeof number, " %02d ", n++);
            const auto cell = [&](const std::string& text, int left, int right, unsigned format) {
                gfx::Rect r{left, y, right, y + rowHeight};
                dc.drawText(text, r, format);
            };
            // The 3 units keep left-aligned text off the vertical rule; centred cells use their
            // full width.
            cell(number + c.name, x + P[0] + 3, x + P[1], leftCell);
            cell(c.foundPath, x + P[1] + 3, x + P[3], leftCell);
            cell(c.requiredVersion, x + P[3], x + P[4], centredCell);
            cell(c.installedVersion, x + P[4], x + P[5], centredCell);
            cell(c.status, x + P[5], x + P[6], centredCell);
            dc.moveTo(x + P[0], y + rowHeight);
            dc.lineTo(x + P[6], y + rowHeight);
            AdvanceReportLine(dc, y, 1.2);
        }
        // Index 2 is missing since the path cell runs across it. y now stands below the last row,
        // so the rules span head and rows.
        for (int column : {0, 1, 3, 4, 5, 6}) {
            dc.moveTo(x + P[column], top);
            dc.lineTo(x + P[column], y + 1);
        }
    }

    dc.setTextAlign(previousAlign);
    dc.setBkMode(previousMode);
    dc.selectPen(previousPen);
    dc.selectFont(previousFont);
    // Without components this is the position 1.5 lines after the last head row.
    return y;
}

} // namespace diagnostics
