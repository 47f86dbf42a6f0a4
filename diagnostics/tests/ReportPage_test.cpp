// The report page and the products' sections: where the texts, columns and
// rules land on the screen and on printers of two resolutions, the line
// steps, and what is left out for empty parts.
#include "diagnostics/DiagvelDoc.h"
#include "diagnostics/ReportPage.h"
#include "diagnostics/tests/SpyCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using diagnostics::CDiagvelDoc;
using diagnostics::CProduct;
using diagnostics::testing::PaintedText;
using diagnostics::testing::printerCaps;
using diagnostics::testing::screenCaps;
using diagnostics::testing::SpyCanvas;

// The height of "Äg" in an Arial font of points on the device.
int lineHeight(const gfx::DeviceCaps& caps, int points, int weight)
{
    // Measures on a canvas of its own, so that the probe leaves no trace in the canvas under test.
    gfx::RecordingCanvas probe(caps);
    gfx::Font f;
    f.faceName = "Arial";
    // Adding 36, half of 72, rounds to the nearest pixel: 9 points at 300 dpi give (2700 + 36) /
    // 72 = 38. The minus sign follows the font convention that a negative height means character
    // height without internal leading.
    f.height = -((points * caps.dpiY + 36) / 72);
    f.weight = weight;
    probe.selectFont(f);
    return probe.textExtent("Äg").cy;
}

// Has no remarks, products or printers, so a test adds just the part it looks at and can compute
// the positions of the rest.
CDiagvelDoc sampleDoc()
{
    CDiagvelDoc doc;
    doc.m_strHotlineFaxNumber = "+43 1 234 56-78";
    doc.m_strDateTime = "16.12.2026 04:00:00";
    doc.m_strOSName = "Debian GNU/Linux";
    doc.m_strOSVersion = "12";
    doc.m_strUserName = "bauleiter";
    doc.m_strRegisteredOwner = "Anna Polier";
    doc.m_strRegisteredOrganization = "Baufirma";
    doc.m_strVolumeSerial = "1A2B";
    doc.m_strSystemDirectory = "/usr/lib/x86_64-linux-gnu";
    doc.m_strIEVersion = "Kein Standard-Webbrowser eingerichtet";
    // An empty text still gives a .NET line ("Nicht vorhanden"); only "n.a." removes it. The line
    // positions computed in the tests count on this line.
    doc.m_strDotNetVersions = "";
    doc.m_strDisplay = "1280 x 1024, 24 bpp (kleine Schriftarten)";
    doc.m_strLanguage = "Deutsch (Österreich)";
    doc.m_strShortDateFormat = "dd.MM.yyyy";
    doc.m_strLongDateFormat = "dddd, d. MMMM yyyy";
    doc.m_strTimeFormat = "HH:mm:ss";
    doc.m_strNumberFormat = "123.456.789,00";
    return doc;
}

// Log size and comment stay empty, so the section has its five fixed lines, and with 0 components
// it has no table.
std::unique_ptr<CProduct> sampleProduct(int components)
{
    auto p = std::make_unique<CProduct>();
    p->m_strName = "Zelm Custra";
    p->m_strVersion = "10.2.0.7";
    p->m_strExeFolder = "/opt/custra/bin/";
    // The leading spaces are part of the state and separate it from the path when the two are
    // joined.
    p->m_strExeFolderState = "     {HKLM}";
    p->m_strDataFolder = "/srv/custra/daten/";
    p->m_strMasterFolder = "/srv/custra/stamm/";
    p->m_strTempFolder = "/tmp/custra/";
    // DrawReport skips products without this flag.
    p->m_installed = 1;
    for (int i = 0; i < components; ++i) {
        diagnostics::ComponentEntry c;
        // The names count from 0 while the table numbers its rows from 01, so libteil0.so appears
        // as " 01 libteil0.so".
        c.name = "libteil" + std::to_string(i) + ".so";
        c.foundPath = "/opt/custra/lib/libteil" + std::to_string(i) + ".so";
        c.requiredVersion = "10.0.0.0";
        c.installedVersion = "10.2.0.7";
        c.status = "Ok";
        p->m_components.push_back(c);
    }
    return p;
}

// Reports a missing text as a failure and lets the test go on. The returned reference points into
// dc.texts, so it holds only as long as nothing more is painted on that canvas.
const PaintedText& mustFind(const SpyCanvas& dc, const std::string& text)
{
    const PaintedText* p = dc.find(text);
    // Static, so that the reference returned for a missing text stays valid after the function
    // ends.
    static const PaintedText none{};
    EXPECT_NE(p, nullptr) << "not painted: " << text;
    return p ? *p : none;
}

TEST(DrawReport, TitleAndColumnsFollowTheDevice)
{
    struct Row {
        const char* what;
        gfx::DeviceCaps caps;
        int titleX, titleY, valueX;
    };
    // The value column lies 200 units right of the margin, times 1, 8, 4 and 20. These factors
    // equal dpi / 72 with the fraction dropped: 600 / 72 gives 8, so 150 + 200 x 8 = 1750. The
    // margin itself is 150 on the printers and does not grow with the resolution.
    const Row rows[] = {
        {"screen", screenCaps(), 30, 10, 230},
        {"printer 600 dpi", printerCaps(600), 150, 0, 1750},
        {"printer 300 dpi", printerCaps(300), 150, 0, 950},
        {"printer 1440 dpi (print server page)", printerCaps(1440), 150, 0, 4150},
    };
    const CDiagvelDoc doc = sampleDoc();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SpyCanvas dc(r.caps);
        const int height = doc.DrawReport(dc);
        EXPECT_GT(height, 0);
        ASSERT_FALSE(dc.texts.empty());
        // Texts are recorded in painting order, and the title is painted first.
        const PaintedText& title = dc.texts.front();
        EXPECT_EQ(title.text, "Diagnose der installierten Zelm-Produkte (Fax Nr. +43 1 234 56-78)");
        // A control file without the hot-line's fax number: no empty brackets.
        CDiagvelDoc ohneFax = sampleDoc();
        // Without the number the whole bracket must go, including the space before it.
        ohneFax.m_strHotlineFaxNumber.clear();
        SpyCanvas ohne(r.caps);
        ohneFax.DrawReport(ohne);
        ASSERT_FALSE(ohne.texts.empty());
        EXPECT_EQ(ohne.texts.front().text, "Diagnose der installierten Zelm-Produkte");
        EXPECT_EQ(title.x, r.titleX);
        EXPECT_EQ(title.y, r.titleY);
        const PaintedText& label = mustFind(dc, "Betriebssystem");
        // System name and version are two fields of the document but one text on the page, joined
        // by a space.
        const PaintedText& value = mustFind(dc, "Debian GNU/Linux 12");
        EXPECT_EQ(label.x, r.titleX);
        EXPECT_EQ(value.x, r.valueX);
        // Caption and value are painted separately, so their common line has to be checked.
        EXPECT_EQ(value.y, label.y);
        for (const char* inValueColumn : {"Kurzes Datumsformat: dd.MM.yyyy", "Zahlenformat: 123.456.789,00"})
            EXPECT_EQ(mustFind(dc, inValueColumn).x, r.valueX) << inValueColumn;
    }
}

TEST(DrawReport, FontsAreArialByPointsAndDeviceDpi)
{
    // The three sizes are 12, 10 and 9 points, for the title, the headings and the text.
    struct Row {
        int dpi;
        int title, heading, text;
    };
    // -(points x dpi / 72, rounded): 13.33 rounds to 13, 83.33 to 83.
    const Row rows[] = {{96, -16, -13, -12}, {600, -100, -83, -75}, {300, -50, -42, -38}};
    const CDiagvelDoc doc = sampleDoc();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.dpi);
        // The first row stands for the screen, whose resolution is 96 dpi; the others build a
        // printer of that resolution.
        gfx::DeviceCaps caps = r.dpi == 96 ? screenCaps() : printerCaps(r.dpi);
        SpyCanvas dc(caps);
        doc.DrawReport(dc);
        // Copies the font, so the value does not depend on the recorded list.
        const gfx::Font title = dc.texts.front().font;
        EXPECT_EQ(title.faceName, "Arial");
        EXPECT_EQ(title.height, r.title);
        EXPECT_EQ(title.weight, 700);
        EXPECT_TRUE(title.underline);
        const gfx::Font heading = mustFind(dc, "Allgemeine Angaben").font;
        EXPECT_EQ(heading.height, r.heading);
        EXPECT_EQ(heading.weight, 700);
        EXPECT_TRUE(heading.underline);
        const gfx::Font text = mustFind(dc, "Benutzername").font;
        EXPECT_EQ(text.height, r.text);
        EXPECT_EQ(text.weight, 400);
        EXPECT_FALSE(text.underline);
    }
}

TEST(DrawReport, LinesAdvanceByTheHeightOfTheirFont)
{
    const gfx::DeviceCaps caps = screenCaps();
    // Measured with the same fonts the report uses, so the expected positions hold whatever the
    // font metrics on the machine are.
    const int hTitle = lineHeight(caps, 12, 700);
    const int hHeading = lineHeight(caps, 10, 700);
    const int hText = lineHeight(caps, 9, 400);
    SpyCanvas dc(caps);
    const CDiagvelDoc doc = sampleDoc();
    const int height = doc.DrawReport(dc);
    // The factor is applied in floating point and then cut, not rounded. The tests have to do the
    // same or they would be off by a pixel for some heights.
    const int dateY = 10 + static_cast<int>(hTitle * 1.2);
    EXPECT_EQ(mustFind(dc, doc.m_strDateTime).y, dateY);
    // The date line is followed by one empty line, so the heading comes two text lines lower.
    const int headingY = dateY + hText * 2;
    EXPECT_EQ(mustFind(dc, "Allgemeine Angaben").y, headingY);
    const int osY = headingY + static_cast<int>(hHeading * 1.2);
    EXPECT_EQ(mustFind(dc, "Betriebssystem").y, osY);
    EXPECT_EQ(mustFind(dc, "Benutzername").y, osY + hText);
    // The caption stands on the seventh line of the block, counting the operating system as the
    // first.
    EXPECT_EQ(mustFind(dc, "Standard-Webbrowser").y, osY + 6 * hText);
    EXPECT_NE(dc.find("Seriennummer des Laufwerks"), nullptr);
    EXPECT_EQ(dc.find("IE-Version"), nullptr);
    // Present because the sample text is empty and not "n.a."; without this line the display and
    // what follows would move up by one line.
    EXPECT_EQ(mustFind(dc, ".NET Framework").y, osY + 7 * hText);
    // One and a half lines set the display apart from the block above it, and the regional
    // settings from the display.
    const int displayY = osY + 7 * hText + static_cast<int>(hText * 1.5);
    EXPECT_EQ(mustFind(dc, "Anzeige").y, displayY);
    const int regionalY = displayY + static_cast<int>(hText * 1.5);
    EXPECT_EQ(mustFind(dc, "Ländereinstellungen").y, regionalY);
    // The language shares the line with the caption; the three date and time formats and the
    // number format follow below it, which gives the four lines down to the number format.
    EXPECT_EQ(mustFind(dc, "Deutsch (Österreich)").y, regionalY);
    const int numberY = regionalY + 4 * hText;
    EXPECT_EQ(mustFind(dc, "Zahlenformat: 123.456.789,00").y, numberY);
    // No remarks, products or printers: the report ends two lines below
    // the regional settings.
    EXPECT_EQ(dc.texts.back().text, "Zahlenformat: 123.456.789,00");
    EXPECT_EQ(height, numberY + hText * 2);
}

// On the screen and on a printer every caption of the general lines ends
// before its value begins (a long caption ran into its value).
TEST(DrawReport, CaptionsOfTheGeneralLinesEndBeforeTheirValues)
{
    const CDiagvelDoc doc = sampleDoc();
    for (const gfx::DeviceCaps& caps : {screenCaps(), printerCaps(600)}) {
        SCOPED_TRACE(caps.dpiX);
        SpyCanvas dc(caps);
        doc.DrawReport(dc);
        // Both column positions are taken from texts known to stand there, so the test works for
        // the screen and the printer without fixed numbers.
        const int label = mustFind(dc, "Betriebssystem").x;
        const int value = mustFind(dc, "Deutsch (Österreich)").x;
        int captions = 0;
        for (const auto& t : dc.texts) {
            // Texts in other columns are no captions, and blocks drawn into a rectangle are left
            // out too.
            if (t.x != label || t.drawn)
                continue;
            // A caption is recognised by a second text in the value column at the same height. The
            // title and the headings have none and may be wider than the caption column.
            const bool hasValue = std::any_of(dc.texts.begin(), dc.texts.end(),
                                              [&](const auto& v) { return v.x == value && v.y == t.y; });
            if (!hasValue)
                continue;
            ++captions;
            // The extent depends on the selected font, so the caption's own font is selected
            // before measuring. The loop runs over dc.texts meanwhile, so neither of these calls
            // may record a text.
            dc.selectFont(t.font);
            // Strictly less: a caption that just touches its value fails too.
            EXPECT_LT(label + dc.textExtent(t.text).cx, value) << t.text;
        }
        // Keeps the test from passing when the filters above let nothing through.
        EXPECT_GE(captions, 9);
    }
}

TEST(DrawReport, DotNetLineByItsText)
{
    struct Row {
        const char* versions;
        const char* shown; // nullptr: no line
    };
    // "n.a." hides the line in either spelling, while an empty text means that no .NET was found.
    // A version list is shown unchanged, including a trailing separator.
    const Row rows[] = {
        {"n.a.", nullptr},
        {"N.A.", nullptr},
        {"", "Nicht vorhanden"},
        {"1.0; ", "Vorhanden (1.0; )"},
        {"1.0; 1.1", "Vorhanden (1.0; 1.1)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.versions);
        CDiagvelDoc doc = sampleDoc();
        doc.m_strDotNetVersions = r.versions;
        SpyCanvas dc(screenCaps());
        doc.DrawReport(dc);
        const PaintedText* label = dc.find(".NET Framework");
        if (!r.shown) {
            EXPECT_EQ(label, nullptr);
            continue;
        }
        ASSERT_NE(label, nullptr);
        // The value must share the height of the caption, not merely appear somewhere on the page.
        EXPECT_EQ(mustFind(dc, r.shown).y, label->y);
    }
}

TEST(DrawReport, RemarkLinesPushTheRestDown)
{
    const gfx::DeviceCaps caps = screenCaps();
    const int hText = lineHeight(caps, 9, 400);
    struct Row {
        const char* remarks;
        int lines;
    };
    // The row with one remark must come first, because the second row is compared with the height
    // stored from it.
    const Row rows[] = {{"- eine Anmerkung\n", 1}, {"- erste\n- zweite\n- dritte\n", 3}};
    int heightOne = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lines);
        CDiagvelDoc doc = sampleDoc();
        doc.m_strRemarks = r.remarks;
        // A product gives a text below the remarks whose position shows how far the rest was
        // moved.
        doc.m_products.push_back(sampleProduct(0));
        SpyCanvas dc(caps);
        const int height = doc.DrawReport(dc);
        const PaintedText& label = mustFind(dc, "Anmerkung");
        // The remarks are painted as one block, line feeds included, so the search text is the
        // whole string.
        const PaintedText& block = mustFind(dc, r.remarks);
        EXPECT_EQ(label.x, 30);
        EXPECT_EQ(block.x, 230);
        EXPECT_EQ(block.y, label.y);
        EXPECT_TRUE(block.drawn);
        // Each remark ends with a line feed, after which the block measures
        // one empty line more.
        EXPECT_EQ(block.rect.bottom - block.rect.top, (r.lines + 1) * hText);
        // The product section starts below the block and two lines.
        const int sectionStart = label.y + (r.lines + 1) * hText + 2 * hText;
        // A section leaves one heading line free before its title, which is why the title is not
        // at sectionStart itself.
        EXPECT_EQ(mustFind(dc, "Zelm Custra").y, sectionStart + lineHeight(caps, 10, 700));
        // Two more remark lines must lengthen the report by exactly two text lines, with nothing
        // else changed.
        if (r.lines == 1)
            heightOne = height;
        else
            EXPECT_EQ(height - heightOne, 2 * hText);
    }
}

TEST(DrawReport, OnlyInstalledProductsGetASection)
{
    CDiagvelDoc doc = sampleDoc();
    doc.m_products.push_back(sampleProduct(1));
    // Differs from the first product only in name and flag, so a missing section can only come
    // from the flag.
    auto absent = sampleProduct(1);
    absent->m_strName = "Nicht installiert";
    absent->m_installed = 0;
    doc.m_products.push_back(std::move(absent));
    SpyCanvas dc(screenCaps());
    doc.DrawReport(dc);
    EXPECT_NE(dc.find("Zelm Custra"), nullptr);
    EXPECT_EQ(dc.find("Nicht installiert"), nullptr);
    EXPECT_EQ(mustFind(dc, "Zelm Custra").x, 30);
}

TEST(DrawReport, PrinterBlocksMarkTheDefaultPrinter)
{
    // Two printers with the same driver: the first is the default and takes the "** " mark, the
    // second does not.
    CDiagvelDoc doc = sampleDoc();
    diagnostics::PrinterEntry a;
    a.printerName = "Custra PDF";
    a.server = "Lokal";
    a.port = "FILE:";
    a.isDefault = 1;
    a.attributeText = "Lokal";
    a.statusText = "Bereit";
    diagnostics::PrinterDriverEntry ad;
    ad.driverName = "PDF";
    ad.environment = "Linux x86_64";
    // The separator at the end is kept in the printed block, as the expected text below shows.
    ad.versionText = "1.0.0.0; ";
    doc.m_printers.Add(a, ad);
    diagnostics::PrinterEntry b = a;
    b.printerName = "Buero";
    b.isDefault = 0;
    doc.m_printers.Add(b, ad);
    const gfx::DeviceCaps caps = printerCaps(600);
    SpyCanvas dc(caps);
    const int height = doc.DrawReport(dc);
    const PaintedText& heading = mustFind(dc, "Liste der installierten Drucker");
    EXPECT_EQ(heading.x, 150);
    EXPECT_EQ(heading.font.height, -83);
    // The driver's language text is left empty, yet its caption stays in the block. The tab
    // between port and driver version is why the block needs ExpandTabs.
    const std::string first = "** Druckername: Custra PDF \nServername: Lokal\nTreibername: PDF\nAnschluß: FILE:"
                              "\tTreiberversion: 1.0.0.0; \nTreibersprache: \nTreiber-Plattform: Linux x86_64"
                              "\nAttribute: Lokal\nStatus: Bereit";
    const PaintedText& blockA = mustFind(dc, first);
    EXPECT_EQ(blockA.rect.left, 150);
    EXPECT_EQ(blockA.rect.right, 150 + caps.width);
    EXPECT_TRUE(blockA.format & gfx::dt::ExpandTabs);
    // Derives the second block from the first: substr(3) drops "** ", then the 10 characters of
    // "Custra PDF", which start behind the 13 of "Druckername: ", give way to "Buero". A longer
    // first name would need another count.
    const PaintedText& blockB = mustFind(dc, first.substr(3).replace(13, 10, "Buero"));
    const int hText = lineHeight(caps, 9, 400);
    // The next block starts from the measured bottom of the previous one, so a printer text with
    // more lines moves the following ones down.
    EXPECT_EQ(blockB.y, blockA.rect.bottom + static_cast<int>(hText * 1.5));
    // The same gap is added after the last block, and the report height includes it.
    EXPECT_EQ(height, blockB.rect.bottom + static_cast<int>(hText * 1.5));
}

// Font heights are computed from dpiY, so with 0 there is no usable size, and the height 0 tells
// the caller that nothing was painted.
TEST(DrawReport, NoDeviceResolutionPaintsNothing)
{
    gfx::DeviceCaps caps = screenCaps();
    caps.dpiY = 0;
    SpyCanvas dc(caps);
    CDiagvelDoc doc = sampleDoc();
    doc.m_products.push_back(sampleProduct(2));
    EXPECT_EQ(doc.DrawReport(dc), 0);
    EXPECT_TRUE(dc.texts.empty());
    EXPECT_TRUE(dc.lines.empty());
    // The section is called directly as well, since it has to refuse such a device by itself and
    // not rely on DrawReport.
    EXPECT_EQ(sampleProduct(2)->DrawSection(dc, 30, 100), 0);
    EXPECT_TRUE(dc.texts.empty());
}

// ---------------------------------------------------------------- sections

TEST(DrawSection, LabelLinesWithOptionalLogAndComment)
{
    const gfx::DeviceCaps caps = screenCaps();
    const int hText = lineHeight(caps, 9, 400);
    struct Row {
        const char* logSize;
        const char* comment;
        int lines;
    };
    // Five fixed lines, and one more for a log size and for a comment, each only if it is not
    // empty. With both there are seven.
    const Row rows[] = {{"", "", 5}, {"12 KB", "", 6}, {"", "Tracing Aktiv (1.5 KB)", 6}, {"3 KB", "EscUnload Aktiv", 7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lines);
        auto p = sampleProduct(0);
        p->m_strPrintErrorLogSize = r.logSize;
        p->m_strComment = r.comment;
        SpyCanvas dc(caps);
        const int top = 100;
        const int end = p->DrawSection(dc, 30, top);
        // Title, then label and value per line.
        ASSERT_EQ(static_cast<int>(dc.texts.size()), 1 + 2 * r.lines);
        const PaintedText& title = dc.texts[0];
        const int hTitle = lineHeight(caps, 10, 700);
        // The title stands one of its own line heights below the given top, so the space above the
        // section belongs to the section.
        EXPECT_EQ(title.y, top + hTitle);
        EXPECT_EQ(title.font.weight, 700);
        EXPECT_TRUE(title.font.underline);
        EXPECT_EQ(title.font.height, -13);
        // From top 100 the first line lies a full title height plus the cut 1.2-fold title height
        // lower.
        const int first = top + hTitle + static_cast<int>(hTitle * 1.2);
        EXPECT_EQ(dc.texts[1].text, "Version:");
        EXPECT_EQ(dc.texts[1].y, first);
        // texts[2] is the value of the first line: the left edge 30 plus the column offset 200.
        EXPECT_EQ(dc.texts[2].x, 230);
        // No components: no table, the section ends 1.5 lines below the last.
        EXPECT_EQ(dc.find("Komponentenliste:"), nullptr);
        EXPECT_TRUE(dc.lines.empty());
        // The last line is (lines - 1) text heights below the first; the return value adds the
        // gap, so the caller can start the next part there.
        EXPECT_EQ(end, first + (r.lines - 1) * hText + static_cast<int>(hText * 1.5));
        if (*r.logSize) {
            EXPECT_EQ(mustFind(dc, r.logSize).y, mustFind(dc, "Druck-Fehlerprotokoll:").y);
        }
        if (*r.comment) {
            EXPECT_EQ(mustFind(dc, r.comment).x, 230);
        }
    }
}

TEST(DrawSection, FolderStateFollowsThePath)
{
    SpyCanvas dc(screenCaps());
    sampleProduct(0)->DrawSection(dc, 30, 0);
    // Path and state form one text without an added separator; the five spaces come from the
    // state.
    const PaintedText& value = mustFind(dc, "/opt/custra/bin/     {HKLM}");
    EXPECT_EQ(value.y, mustFind(dc, "Exe-Verzeichnis:").y);
}

TEST(DrawSection, ComponentTableColumnsScaleWithThePrinter)
{
    struct Row {
        const char* what;
        gfx::DeviceCaps caps;
        int scale;
    };
    // The factors are again dpi / 72 without the fraction: 1, 4 and 8.
    const Row rows[] = {{"screen", screenCaps(), 1}, {"300 dpi", printerCaps(300), 4}, {"600 dpi", printerCaps(600), 8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const int x = r.scale == 1 ? 30 : 150;
        auto p = sampleProduct(3);
        SpyCanvas dc(r.caps);
        const int end = p->DrawSection(dc, x, 40);
        // The table captions are bold, and h is the height of that font; the rows are painted in
        // the regular weight.
        const int h = lineHeight(r.caps, 9, 700);
        const int rowHeight = static_cast<int>(1.2 * h);
        const PaintedText& heading = mustFind(dc, "Komponentenliste:");
        EXPECT_EQ(heading.font.weight, 700);
        EXPECT_FALSE(heading.font.underline);
        // top is the upper rule of the table, 1.2 caption heights below "Komponentenliste:".
        const int top = heading.y + static_cast<int>(h * 1.2);
        struct Cell {
            const char* text;
            int left, right;
        };
        // Edges are in screen units relative to x, with each column starting where the one before
        // it ends. At 600 dpi the status column runs from 690 x 8 to 820 x 8.
        const Cell headings[] = {{"Datei", 0, 150},
                                 {"Vollständiger Pfad", 150, 490},
                                 {"Benötigte\nVersion", 490, 580},
                                 {"Installierte\nVersion", 580, 690},
                                 {"Status", 690, 820}};
        for (const Cell& c : headings) {
            const PaintedText& t = mustFind(dc, c.text);
            // Each heading cell is two lines high, also for one-line captions, since two of the
            // captions are broken with a line feed.
            EXPECT_EQ(t.rect, (gfx::Rect{x + c.left * r.scale, top, x + c.right * r.scale, top + 2 * h})) << c.text;
            EXPECT_EQ(t.format & gfx::dt::Center, gfx::dt::Center);
            // SingleLine would ignore the line feed and put both words on one line.
            EXPECT_FALSE(t.format & gfx::dt::SingleLine);
        }
        // Rows: numbered from 01, the name and path cells 3 units in.
        const int firstRow = top + static_cast<int>(h * 1.5) + h;
        const PaintedText& name = mustFind(dc, " 01 libteil0.so");
        // The indent of 3 is not multiplied by the scale, unlike the column edges, so it stays 3
        // device units on a printer.
        EXPECT_EQ(name.rect, (gfx::Rect{x + 3, firstRow, x + 150 * r.scale, firstRow + rowHeight}));
        EXPECT_EQ(name.font.weight, 400);
        EXPECT_NE(dc.find(" 03 libteil2.so"), nullptr);
        const PaintedText& path = mustFind(dc, "/opt/custra/lib/libteil0.so");
        EXPECT_EQ(path.rect.left, x + 150 * r.scale + 3);
        EXPECT_EQ(path.rect.right, x + 490 * r.scale);
        // Status of the first row: between P5 and P6, centred, clipped.
        const PaintedText* status = nullptr;
        // "Ok" stands in each of the three rows, so the search goes by the row's top edge as well.
        for (const PaintedText& t : dc.texts)
            if (t.text == "Ok" && t.rect.top == firstRow)
                status = &t;
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->rect.left, x + 690 * r.scale);
        EXPECT_EQ(status->rect.right, x + 820 * r.scale);
        // NoClip is in the mask but not in the expected value, so its absence is checked: a long
        // status must not run out of its column.
        EXPECT_EQ(status->format & (gfx::dt::SingleLine | gfx::dt::Center | gfx::dt::VCenter | gfx::dt::NoClip),
                  gfx::dt::SingleLine | gfx::dt::Center | gfx::dt::VCenter);
        const int hBody = lineHeight(r.caps, 9, 400);
        EXPECT_EQ(end, firstRow + 3 * static_cast<int>(hBody * 1.2));
        // Rules: top, below the headings, one below every row, then the
        // six vertical ones (not at P2) down to one unit below the end.
        ASSERT_EQ(dc.lines.size(), 2u + 3u + 6u);
        EXPECT_EQ(dc.lines[0].from, (gfx::Point{x, top}));
        EXPECT_EQ(dc.lines[0].to, (gfx::Point{x + 820 * r.scale, top}));
        // Equals firstRow: the rule below the headings is at the same time the top edge of the
        // first row.
        EXPECT_EQ(dc.lines[1].from.y, top + static_cast<int>(h * 1.5) + h);
        EXPECT_EQ(dc.lines[2].from.y, firstRow + rowHeight);
        // 200 is missing because no vertical rule stands there; in SectionColumns it is the offset
        // of the value column used by the label lines above the table.
        const int columns[] = {0, 150, 490, 580, 690, 820};
        for (int i = 0; i < 6; ++i) {
            // The index starts at 5, behind the two heading rules and the three row rules, so
            // another number of components would shift it.
            const auto& v = dc.lines[5 + static_cast<std::size_t>(i)];
            EXPECT_EQ(v.from, (gfx::Point{x + columns[i] * r.scale, top}));
            // A line leaves out its end point, hence the one unit more, which lets the vertical
            // rules reach the lowest horizontal one.
            EXPECT_EQ(v.to, (gfx::Point{x + columns[i] * r.scale, end + 1}));
        }
    }
}

TEST(DrawSection, StatusColumnOnA600DpiPrinterLiesBetween5520And6560)
{
    // The columns are relative to the section's left edge, so the margin is not contained: 690 x 8
    // = 5520 and 820 x 8 = 6560.
    const std::array<int, 7> p = diagnostics::SectionColumns(SpyCanvas(printerCaps(600)));
    EXPECT_EQ(p[5], 5520);
    EXPECT_EQ(p[6], 6560);
    const std::array<int, 7> s = diagnostics::SectionColumns(SpyCanvas(screenCaps()));
    // On the screen the factor is 1, so these are the base values. The third one, 200, is what
    // puts the values at 230 when the section starts at 30.
    EXPECT_EQ(s, (std::array<int, 7>{0, 150, 200, 490, 580, 690, 820}));
}

} // namespace
