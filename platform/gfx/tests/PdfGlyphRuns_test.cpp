// Text lines drawn into a PDF as the kept glyph runs give the file that
// Qt's drawText gives, byte for byte: plain texts, umlauts, the euro sign,
// ligature and kerning pairs, characters the font lacks, symbol fonts,
// bitmap fonts, bold, italic, underlined, turned, aligned, opaque, clipped
// and played from a metafile.
#include "platform/gfx/Metafile.h"
#include "platform/gfx/QtCanvas.h"
#include "platform/gfx/Qt_p.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace gfx {
namespace {

struct Line {
    const char* face;
    int height;  // negative: the em size in device pixels
    int weight;
    bool italic;
    bool underline;
    int escapement;  // tenths of a degree
    unsigned align;
    const char* text;
};

const Line kLines[] = {
    {"Arial", -42, 400, false, false, 0, ta::Left | ta::Top, "Seitenschutz an Deckenrändern Nr. 3"},
    {"Arial", -42, 700, false, false, 0, ta::Left | ta::Top, "Straße Öl Ärger Übung çà ÿ"},
    {"Arial", -42, 400, true, false, 0, ta::Left | ta::Baseline, "Kosten 1.234,50 € inkl. 20 % USt."},
    {"Arial", -42, 400, false, false, 0, ta::Left | ta::Top, "office affluent ffi ffl fl fi"},
    {"Arial", -42, 400, false, false, 0, ta::Left | ta::Top, "AVATAR To Wa Ty LT  zwei  Leerzeichen "},
    {"Times New Roman", -50, 400, false, false, 0, ta::Center | ta::Top, "§ 7 BauV, ÖNORM B 4007 – „Absturz“"},
    {"Courier New", -38, 400, false, false, 0, ta::Right | ta::Bottom, "0123456789 ~!@#$%^&*()_+{}|:<>?"},
    {"Tahoma", -33, 400, false, false, 0, ta::Left | ta::Top, "Tahoma aus dem Wine-Ordner äöü"},
    {"MS Sans Serif", -33, 400, false, false, 0, ta::Left | ta::Top, "Bitmap-Schrift im PDF: Ersatz"},
    {"Arial", -42, 400, false, true, 0, ta::Left | ta::Top, "unterstrichen bleibt drawText"},
    {"Arial", -42, 400, false, false, 900, ta::Left | ta::Top, "senkrecht gedreht"},
    {"Arial", -42, 400, false, false, 450, ta::Left | ta::Baseline, "schräg gedreht 45°"},
    {"Arial", -42, 400, false, false, 0, ta::Left | ta::Top, "Ωμέγα und Ж, 漢字 ohne Glyphen"},
    {"Arial", -42, 400, false, false, 0, ta::Left | ta::Top, "x\u0301y kombiniert, weiches\u00ADTrennzeichen"},
    {"Wingdings", -42, 400, false, false, 0, ta::Left | ta::Top, "\xef\x80\xa4\xef\x83\xbc\xef\x83\xbb \xc3\xbc"},
    {"Arial", 60, 400, false, false, 0, ta::Left | ta::Top, "Zellhöhe statt Geviert"},
    {"Arial", -7, 400, false, false, 0, ta::Left | ta::Top, "winzig klein, fast unlesbar"},
};

// A PDF page at 600 dpi with what draw puts on it through a canvas, drawn
// with kept glyph runs or with drawText; the creation time and the
// document's id, which differ from file to file, are made the same.
std::string pdf(bool glyphRuns, const std::function<void(Canvas&)>& draw)
{
    setGlyphRuns(glyphRuns);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        QPainter painter(&writer);
        DeviceCaps caps;
        caps.kind = DeviceKind::Pdf;
        caps.dpiX = caps.dpiY = 600;
        caps.width = caps.physicalWidth = writer.width();
        caps.height = caps.physicalHeight = writer.height();
        caps.rasterOps = false;
        auto canvas = createQtCanvas(painter, caps);
        draw(*canvas);
        canvas.reset();
        painter.end();
    }
    setGlyphRuns(true);
    QString s = QString::fromLatin1(bytes);
    s.replace(QRegularExpression("D:\\d{14}[^)]*"), "D:");
    s.replace(QRegularExpression("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[^<\"]*"), "T");
    s.replace(QRegularExpression("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"), "id");
    s.replace(QRegularExpression("/ID \\[<[0-9a-fA-F]*> ?<[0-9a-fA-F]*>\\]"), "/ID");
    return s.toLatin1().toStdString();
}

// Equal files, or where they part.
::testing::AssertionResult sameBytes(const std::string& a, const std::string& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    const auto [i, j] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const std::size_t at = static_cast<std::size_t>(i - a.begin());
    const std::size_t from = at < 60 ? 0 : at - 60;
    return ::testing::AssertionFailure() << "the files (" << a.size() << " and " << b.size() << " bytes) part at byte "
                                         << at << ": ..." << a.substr(from, 120) << "... against ..."
                                         << b.substr(from, 120) << "...";
}

Font fontOf(const Line& l)
{
    Font f;
    f.faceName = l.face;
    f.height = l.height;
    f.weight = l.weight;
    f.italic = l.italic;
    f.underline = l.underline;
    f.escapement = f.orientation = l.escapement;
    return f;
}

void drawLines(Canvas& c)
{
    int y = 100;
    for (const Line& l : kLines) {
        c.selectFont(fontOf(l));
        c.setTextAlign(l.align);
        c.textOut(l.align & ta::Center ? 2400 : l.align & ta::Right ? 4500 : 150, y, l.text);
        y += l.escapement == 900 ? 500 : 110;
    }
}

TEST(PdfGlyphRuns, TextLinesGiveTheBytesOfDrawText)
{
    const int before = glyphRunsDrawn();
    const std::string kept = pdf(true, drawLines);
    const int drawn = glyphRunsDrawn() - before;
    EXPECT_TRUE(sameBytes(kept, pdf(false, drawLines)));
    // The plain lines went as glyph runs; the underlined line, the one with
    // Greek, Cyrillic and CJK letters, the combining mark and the symbol
    // font's marks did not (and not every line of plain text must).
    EXPECT_GE(drawn, 9);
    EXPECT_LE(drawn, static_cast<int>(std::size(kLines)) - 4);
}

TEST(PdfGlyphRuns, EachLineAloneGivesTheBytesOfDrawText)
{
    // Alone, so that a difference names its line, and at fractional
    // positions of a mapping mode, opaque and in a colour.
    for (const Line& l : kLines) {
        SCOPED_TRACE(l.text);
        auto draw = [&](Canvas& c) {
            c.setMapMode(MapMode::LoMetric);
            c.selectFont(fontOf(l));
            c.setTextAlign(l.align);
            c.setTextColor(rgb(200, 30, 10));
            c.setBkMode(BkMode::Opaque);
            c.setBkColor(rgb(255, 255, 0));
            c.textOut(333, -777, l.text);
            c.setBkMode(BkMode::Transparent);
            c.textOut(1001, -1203, l.text);
        };
        EXPECT_TRUE(sameBytes(pdf(true, draw), pdf(false, draw)));
    }
}

TEST(PdfGlyphRuns, AMetafilePlayedIntoAPdfGivesTheBytesOfDrawText)
{
    // Recorded on the screen as the print server records its pages: lines
    // of DrawText (word-broken, centred, clipped to their box) and TextOut,
    // then played scaled onto the page.
    DeviceCaps screen;
    screen.width = screen.physicalWidth = 1920;
    screen.height = screen.physicalHeight = 1080;
    RecordingCanvas rec(screen);
    int y = 10;
    for (const Line& l : kLines) {
        rec.selectFont(fontOf(l));
        Rect box{10, y, 400, y + 30};
        rec.drawText(l.text, box, dt::Center | dt::WordBreak);
        Rect narrow{420, y, 520, y + 12};
        rec.drawText(l.text, narrow, dt::SingleLine);
        rec.textOut(540, y, l.text);
        y += 36;
    }
    const Metafile mf = rec.close();
    auto play = [&](Canvas& c) { mf.play(c, Rect{200, 200, 4600, 200 + 4400 * y / 1000}); };
    const int before = glyphRunsDrawn();
    const std::string kept = pdf(true, play);
    EXPECT_GT(glyphRunsDrawn() - before, 20);
    EXPECT_TRUE(sameBytes(kept, pdf(false, play)));
}

} // namespace
} // namespace gfx
