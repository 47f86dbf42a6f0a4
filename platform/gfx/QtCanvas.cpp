// The canvas on a QPainter. The painter's own transform (the "base") stays as
// it was given; the canvas maps logical units to device pixels itself, so
// that cosmetic pens, hatch patterns and pixel edges follow GDI's rules in
// device pixels whatever the mapping mode. Shapes are drawn without
// antialiasing, as GDI draws them.
//
// Pixel rules kept here: FillRect covers [left, right) x [top, bottom);
// shapes drawn with a pen have their outline on the box shrunk by one at the
// right and bottom; LineTo leaves out its end pixel.
#include "platform/gfx/QtCanvas.h"

#include "platform/gfx/Fonts.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Qt_p.h"

#include <QBitmap>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gfx {
namespace {

// The largest font and pen a canvas draws, in device pixels.
constexpr double maxGlyphPixels = 8192;
constexpr double maxPenPixels = 8192;

// Everything SaveDC keeps.
struct DcState {
    Pen pen = blackPen();
    Brush brush = whiteBrush();
    Font font;
    Color textColor = 0x000000;
    Color bkColor = 0xFFFFFF;
    BkMode bkMode = BkMode::Opaque;
    unsigned textAlign = 0;
    Rop2 rop = Rop2::CopyPen;
    FillMode fillMode = FillMode::Alternate;
    ArcDirection arcDirection = ArcDirection::CounterClockwise;
    Point brushOrigin;
    MapMode mapMode = MapMode::Text;
    Point windowOrg;
    Point viewportOrg;
    Size windowExt{1, 1};
    Size viewportExt{1, 1};
    Transform world;    // logical to page, before the mapping
    Point current;      // current position, logical
    bool hasClip = false;
    QPainterPath clip;  // device pixels, when hasClip
    std::optional<QRect> clipRect; // the clip when it is a rectangle of whole pixels
};

// The rectangle of whole pixels that path is, if it is one.
std::optional<QRect> wholeRectOf(const QPainterPath& path)
{
    const QRectF b = path.boundingRect();
    if (b.left() != std::round(b.left()) || b.top() != std::round(b.top()) || b.right() != std::round(b.right()) ||
        b.bottom() != std::round(b.bottom()))
        return std::nullopt;
    const QList<QPolygonF> figures = path.toSubpathPolygons();
    if (figures.size() != 1)
        return std::nullopt;
    // Only the box's corners, enclosing the box's area.
    double area = 0;
    const QPolygonF& f = figures.front();
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QPointF& p = f[i];
        if ((p.x() != b.left() && p.x() != b.right()) || (p.y() != b.top() && p.y() != b.bottom()))
            return std::nullopt;
        const QPointF& q = f[(i + 1) % f.size()];
        area += p.x() * q.y() - q.x() * p.y();
    }
    if (std::abs(area) / 2 != b.width() * b.height())
        return std::nullopt;
    return b.toRect();
}

int unitsPerInch(MapMode m)
{
    switch (m) {
    case MapMode::LoMetric:
    case MapMode::Isotropic:
        return 254;
    case MapMode::HiMetric:
        return 2540;
    case MapMode::LoEnglish:
        return 100;
    case MapMode::HiEnglish:
        return 1000;
    case MapMode::Twips:
        return 1440;
    case MapMode::Text:
    case MapMode::Anisotropic:
        return 0;
    }
    return 0;
}

QPainter::CompositionMode compositionFor(Rop2 rop)
{
    switch (rop) {
    case Rop2::Black:
        return QPainter::RasterOp_ClearDestination;
    case Rop2::NotMergePen:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case Rop2::MaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case Rop2::NotCopyPen:
        return QPainter::RasterOp_NotSource;
    case Rop2::MaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case Rop2::Not:
        return QPainter::RasterOp_NotDestination;
    case Rop2::XorPen:
        return QPainter::RasterOp_SourceXorDestination;
    case Rop2::NotMaskPen:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case Rop2::MaskPen:
        return QPainter::RasterOp_SourceAndDestination;
    case Rop2::NotXorPen:
        return QPainter::RasterOp_NotSourceXorDestination;
    case Rop2::Nop:
        return QPainter::CompositionMode_Destination;
    case Rop2::MergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case Rop2::CopyPen:
        return QPainter::CompositionMode_SourceOver;
    case Rop2::MergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case Rop2::MergePen:
        return QPainter::RasterOp_SourceOrDestination;
    case Rop2::White:
        return QPainter::RasterOp_SetDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

// The 8 x 8 hatch cell: whether pattern pixel (x, y) is set.
bool hatchBit(HatchStyle h, int x, int y)
{
    const bool horizontal = y == 0;
    const bool vertical = x == 0;
    const bool falling = ((x - y) & 7) == 0;
    const bool rising = ((x + y) & 7) == 0;
    switch (h) {
    case HatchStyle::Horizontal:
        return horizontal;
    case HatchStyle::Vertical:
        return vertical;
    case HatchStyle::FDiagonal:
        return falling;
    case HatchStyle::BDiagonal:
        return rising;
    case HatchStyle::Cross:
        return horizontal || vertical;
    case HatchStyle::DiagCross:
        return falling || rising;
    }
    return false;
}

// The hatch cell as a bitmap, each pattern pixel `scale` device pixels wide.
QBitmap hatchBitmap(HatchStyle h, int scale)
{
    QImage img(8 * scale, 8 * scale, QImage::Format_MonoLSB);
    img.setColorCount(2);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, hatchBit(h, x / scale, y / scale) ? 1 : 0);
    return QBitmap::fromImage(img);
}

// The hatch cell in colour on a transparent ground, for devices that do not
// colour bitmap brushes themselves (PDF).
QImage hatchImage(HatchStyle h, int scale, const QColor& color)
{
    QImage img(8 * scale, 8 * scale, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (hatchBit(h, x / scale, y / scale))
                img.setPixelColor(x, y, color);
    return img;
}

// Strips the mnemonic marks: "&x" gives "x", "&&" gives "&".
QString stripMnemonics(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            out += s[i];
        } else if (s[i] != u'&') {
            out += s[i];
        }
    }
    return out;
}

// Splits a text at "\r\n", "\n" and "\r".
QStringList splitLines(const QString& s)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r' || s[i] == u'\n') {
            lines << line;
            line.clear();
            if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
                ++i;
        } else {
            line += s[i];
        }
    }
    lines << line;
    return lines;
}

// A font's vertical measures on whole device pixels, so that a text's
// height is always its ascent plus its descent (as the integer metrics of
// GDI), whatever the fractional measures of the font.
struct LineMetrics {
    double ascent;
    double descent;
    double height;
};
LineMetrics lineMetrics(const QFontMetricsF& m)
{
    const double a = std::round(m.ascent());
    const double d = std::round(m.descent());
    return LineMetrics{a, d, a + d};
}

// One font as a canvas selects it, on one device resolution, with the
// advances of its characters measured so far. Qt shapes a whole string on
// every measure; texts of plain Latin characters are instead summed from
// these advances, which gives the same widths as long as no two neighbours
// shape together (ligatures, kerning): each neighbouring pair is checked
// once against Qt's own measure and a text with a pair that does falls back
// to Qt's measure of the string.
struct MeasuredFont {
    MeasuredFont(const QFont& f, const QPaintDevice* device) : font(f), metrics(f, device)
    {
        std::fill(std::begin(advances), std::end(advances), -1.0);
        std::fill(std::begin(asciiPairs), std::end(asciiPairs), std::int8_t(-1));
    }
    static constexpr char16_t plainEnd = 0x250;
    QFont font;
    QFontMetricsF metrics;
    // For a symbol font (its characters under U+F0xx): the font's glyphs,
    // for the test whether it has a character; empty for other fonts.
    std::optional<QRawFont> symbolGlyphs = [this]() -> std::optional<QRawFont> {
        QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid() && raw.supportsCharacter(QChar(0xF020)) && !raw.supportsCharacter(QChar('A')))
            return raw;
        return std::nullopt;
    }();
    double advances[plainEnd];       // of the plain characters; -1: not measured yet
    std::int8_t asciiPairs[128 * 128]; // 1: the pair's width is the sum of both, 0: not, -1: not checked
    std::unordered_map<std::uint32_t, bool> otherPairs;
    std::optional<TextMetrics> textMetrics; // in the logical units of the key's scales

    // Characters whose single advance Qt gives as in any plain text.
    static bool plain(char16_t c) { return (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c < plainEnd && c != 0xad); }

    double advance(char16_t c)
    {
        double& w = advances[c];
        if (w < 0)
            w = metrics.horizontalAdvance(QString(QChar(c)));
        return w;
    }
    bool measuredPair(char16_t a, char16_t b)
    {
        const QChar both[] = {QChar(a), QChar(b)};
        return metrics.horizontalAdvance(QString(both, 2)) == advance(a) + advance(b);
    }
    bool pairAdds(char16_t a, char16_t b)
    {
        if (a < 128 && b < 128) {
            std::int8_t& known = asciiPairs[a * 128 + b];
            if (known < 0)
                known = measuredPair(a, b) ? 1 : 0;
            return known == 1;
        }
        const std::uint32_t code = (std::uint32_t(a) << 16) | b;
        auto it = otherPairs.find(code);
        if (it == otherPairs.end())
            it = otherPairs.emplace(code, measuredPair(a, b)).first;
        return it->second;
    }
    // The widths of text's first 1..n characters into out, or false when the
    // text needs Qt's shaping.
    bool prefixWidths(const QString& text, std::vector<double>* out)
    {
        double x = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (!plain(c) || (i > 0 && !pairAdds(text.at(i - 1).unicode(), c)))
                return false;
            x += advance(c);
            if (out)
                out->push_back(x);
        }
        last = x;
        return true;
    }
    double width(const QString& text)
    {
        if (text.isEmpty())
            return 0;
        if (prefixWidths(text, nullptr))
            return last;
        return metrics.horizontalAdvance(text);
    }
    double last = 0; // the width of the last text prefixWidths took

    // The glyph run that QPainter::drawText makes of a plain text at point
    // at on device, so that a text played again and again (metafile
    // records into PDF pages) is not shaped anew each time. Each character's
    // glyph comes from Qt's shaping of it alone and each neighbouring pair is
    // checked once to shape as the two apart (the same glyphs, the second
    // one advance after the first), as the widths above are. drawText starts
    // at the point cut to whole 64ths of a pixel and adds each advance.
    // False for a text that needs Qt's shaping (other characters, a
    // ligature, a glyph of a fallback font).
    bool glyphRun(const QString& text, const QPaintDevice* device, QPointF at, QGlyphRun& run)
    {
        if (!glyphs)
            glyphs = std::make_unique<Glyphs>(QRawFont::fromFont(QFont(font, device)));
        QList<quint32> indexes;
        QList<QPointF> positions;
        indexes.reserve(text.size());
        positions.reserve(text.size());
        std::int64_t x = static_cast<std::int64_t>(at.x() * 64);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if (!plain(c))
                return false;
            const std::int32_t g = glyphOf(c, device);
            if (g < 0 || (i > 0 && !glyphsApart(text.at(i - 1).unicode(), c, device)))
                return false;
            indexes.push_back(static_cast<quint32>(g));
            positions.push_back(QPointF(static_cast<double>(x) / 64, at.y()));
            x += std::llround(advance(c) * 64);
        }
        run.setRawFont(glyphs->raw);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        return true;
    }

private:
    struct Glyphs {
        explicit Glyphs(QRawFont r) : raw(std::move(r))
        {
            std::fill(std::begin(of), std::end(of), -1);
            std::fill(std::begin(asciiPairs), std::end(asciiPairs), std::int8_t(-1));
        }
        QRawFont raw; // the font's own engine on the device, without fallbacks
        std::int32_t of[plainEnd]; // the glyph of a plain character; -1: not shaped yet, -2: none of its own
        std::int8_t asciiPairs[128 * 128]; // 1: the pair shapes apart, 0: not, -1: not checked
        std::unordered_map<std::uint32_t, bool> otherPairs;
    };
    std::unique_ptr<Glyphs> glyphs;

    // Qt's shaping of text on device as one line: its glyphs and positions,
    // when they are one run of the font's own engine.
    bool shaped(const QString& text, const QPaintDevice* device, QList<quint32>& indexes, QList<QPointF>& positions)
    {
        QTextLayout layout(text, font, device);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid())
            return false;
        const QList<QGlyphRun> runs = line.glyphRuns();
        if (runs.size() != 1 || runs.front().rawFont() != glyphs->raw)
            return false;
        indexes = runs.front().glyphIndexes();
        positions = runs.front().positions();
        return indexes.size() == text.size() && positions.size() == text.size();
    }
    std::int32_t glyphOf(char16_t c, const QPaintDevice* device)
    {
        std::int32_t& g = glyphs->of[c];
        if (g == -1) {
            QList<quint32> indexes;
            QList<QPointF> positions;
            g = shaped(QString(QChar(c)), device, indexes, positions) ? static_cast<std::int32_t>(indexes.front()) : -2;
        }
        return g;
    }
    bool shapedApart(char16_t a, char16_t b, const QPaintDevice* device)
    {
        const QChar both[] = {QChar(a), QChar(b)};
        QList<quint32> indexes;
        QList<QPointF> positions;
        return shaped(QString(both, 2), device, indexes, positions) &&
               indexes[0] == static_cast<quint32>(glyphOf(a, device)) &&
               indexes[1] == static_cast<quint32>(glyphOf(b, device)) && positions[0].y() == positions[1].y() &&
               positions[1].x() - positions[0].x() == advance(a);
    }
    bool glyphsApart(char16_t a, char16_t b, const QPaintDevice* device)
    {
        if (a < 128 && b < 128) {
            std::int8_t& known = glyphs->asciiPairs[a * 128 + b];
            if (known < 0)
                known = shapedApart(a, b, device) ? 1 : 0;
            return known == 1;
        }
        const std::uint32_t code = (std::uint32_t(a) << 16) | b;
        auto it = glyphs->otherPairs.find(code);
        if (it == glyphs->otherPairs.end())
            it = glyphs->otherPairs.emplace(code, shapedApart(a, b, device)).first;
        return it->second;
    }
};

// What a canvas's font turns into: the font's fields, the canvas's scales
// and resolution, the resolution Qt measures the device by, and whether the
// device embeds its fonts (outline fonts only).
// The fonts here with the Windows symbol fonts' names carry a few of their
// glyphs only (the Wingdings of fonts-wine has 53). A character such a font
// lacks is drawn as its Unicode equivalent in an ordinary font, so that a
// mark does not become an empty box. The table holds the marks the program
// uses; other missing characters go to the ordinary font as they are.
char16_t symbolEquivalent(char16_t c)
{
    switch (c) {
    case 0x24: return 0x2318;  // spectacles: the place-of-interest sign
    case 0xF3: return 0x2B04;  // left-right white arrow
    case 0xF4: return 0x21F3;  // up-down white arrow
    case 0xFB: return 0x2718;  // ballot x
    case 0xFC: return 0x2714;  // check mark
    default: return c;
    }
}

// The family that draws what a symbol font lacks.
constexpr const char* kSymbolFallbackFamily = "DejaVu Sans";

// The pixels the raster engine's cosmetic stroker sets for an open
// polyline of one-pixel lines with flat ends whose segments all run across
// or down, between whole device pixels, on a device of width x height
// pixels. Each segment sets the run [from, to) along its axis, whichever
// way it runs; at a joint the stroker draws a pixel shared with the
// segment before once, fills the diagonal gap of a turn, keeps the corner
// pixel at a reversal, and it clips lines one pixel beyond the device's
// edges (forgetting the last pixel there). The runs go to run(x, y, w, h),
// overlaps possible; false, with nothing reported, when a segment is
// slanted or the polyline closes (the stroker joins a closed one round).
template <class Run>
bool cosmeticAxisRuns(std::span<const QPoint> pts, int width, int height, Run run)
{
    if (pts.size() < 2 || pts.front() == pts.back())
        return false;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (pts[i].x() != pts[i - 1].x() && pts[i].y() != pts[i - 1].y())
            return false;
    enum Dir { None = 0, Down = 1, Up = 2, Right = 4, Left = 8, Vertical = 3, Horizontal = 12 };
    constexpr int kUnknown = INT_MIN;
    QPoint lastPixel(kUnknown, kUnknown);
    int lastDir = None;
    const int xmin = -1, xmax = width + 1, ymin = -1, ymax = height + 1;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        int x1 = pts[i - 1].x(), y1 = pts[i - 1].y(), x2 = pts[i].x(), y2 = pts[i].y();
        // The stroker's clipping, for lines across or down: a line wholly
        // beyond an edge is dropped; an end beyond one is moved onto it (the
        // last pixel forgotten when it is the line's end).
        const auto clipAxis = [&lastPixel](int& v1, int& v2, int lo, int hi) {
            if ((v1 < lo && v2 <= lo) || (v1 > hi && v2 >= hi))
                return false;
            v1 = std::clamp(v1, lo, hi);
            if (v2 < lo || v2 > hi) {
                lastPixel.rx() = kUnknown;
                v2 = std::clamp(v2, lo, hi);
            }
            return true;
        };
        if (!clipAxis(x1, x2, xmin, xmax) || !clipAxis(y1, y2, ymin, ymax)) {
            lastPixel.rx() = kUnknown;
            continue;
        }
        const bool across = y1 == y2; // a point counts as across and sets nothing
        int lo = across ? x1 : y1, hi = across ? x2 : y2;
        const int at = across ? y1 : x1;
        if (lo == hi)
            continue;
        const bool back = lo > hi;
        if (back)
            std::swap(lo, hi);
        const int dir = across ? (back ? Left : Right) : (back ? Up : Down);
        // A reversal keeps the pixel at its start.
        if (back && (lastDir ^ (across ? Horizontal : Vertical)) == dir)
            ++hi;
        const auto pixelAt = [&](int along) { return across ? QPoint(along, at) : QPoint(at, along); };
        QPoint first = pixelAt(lo), last = pixelAt(hi - 1);
        if (back)
            std::swap(first, last);
        if (lastPixel.x() != kUnknown) {
            if (first == lastPixel) {
                back ? --hi : ++lo;
            } else if (lastDir != dir && ((lastPixel.x() != first.x() && lastPixel.y() != first.y()) ||
                                          std::abs(lastPixel.x() - first.x()) > 1 ||
                                          std::abs(lastPixel.y() - first.y()) > 1)) {
                back ? ++hi : --lo;
            }
        }
        lastDir = dir;
        lastPixel = last;
        const int n = std::max(1, hi - lo); // the stroker draws at least the first pixel
        if (across)
            run(lo, at, n, 1);
        else
            run(at, lo, 1, n);
    }
    return true;
}

// The pixels of a small shape, relative to its box's corner, as rectangles:
// what its fill and its outline set.
struct ShapePixels {
    std::vector<QRect> fill, outline;
};

// The pixels set in a mask (black on white) as few rectangles: runs along
// rows or along columns, whichever are fewer.
std::vector<QRect> maskRects(const QImage& mask, int margin)
{
    const auto runs = [&](bool alongRows) {
        std::vector<QRect> out;
        const int lines = alongRows ? mask.height() : mask.width();
        const int length = alongRows ? mask.width() : mask.height();
        const auto set = [&](int line, int at) {
            return (alongRows ? mask.pixel(at, line) : mask.pixel(line, at)) == qRgb(0, 0, 0);
        };
        for (int line = 0; line < lines; ++line)
            for (int at = 0; at < length; ++at)
                if (set(line, at)) {
                    int end = at + 1;
                    while (end < length && set(line, end))
                        ++end;
                    out.push_back(alongRows ? QRect(at - margin, line - margin, end - at, 1)
                                            : QRect(line - margin, at - margin, 1, end - at));
                    at = end;
                }
        return out;
    };
    std::vector<QRect> rows = runs(true), columns = runs(false);
    return rows.size() <= columns.size() ? rows : columns;
}

std::atomic<bool> glyphRuns{true};
std::atomic<int> glyphRunLines{0};

using MeasuredFontKey = std::tuple<std::string, int, int, int, bool, bool, bool, double, double, int, int, bool>;

// Per thread, so that measuring needs no lock.
using MeasuredFontCache = std::map<MeasuredFontKey, std::unique_ptr<MeasuredFont>>;
thread_local MeasuredFontCache measuredFonts;

class QtCanvas final : public Canvas {
public:
    QtCanvas(QPainter& painter, const DeviceCaps& caps, std::unique_ptr<QPainter> owned = {})
        : owned_(std::move(owned)), p_(painter), caps_(caps), base_(painter.transform())
    {
        registerExtraFonts();
        p_.setRenderHint(QPainter::Antialiasing, false);
        p_.setRenderHint(QPainter::TextAntialiasing, true);
    }
    ~QtCanvas() override
    {
        if (owned_)
            owned_->end();
    }

    void updateDevice(const DeviceCaps& caps)
    {
        caps_ = caps;
        base_ = p_.transform();
        if (unitsPerInch(s_.mapMode) != 0 && s_.mapMode != MapMode::Isotropic)
            setMapMode(s_.mapMode); // fixed modes follow the new resolution
    }

    DeviceCaps deviceCaps() const override { return caps_; }

    // ----- state
    int saveDC() override
    {
        stack_.push_back(s_);
        return static_cast<int>(stack_.size());
    }
    bool restoreDC(int level) override
    {
        const int size = static_cast<int>(stack_.size());
        const int target = level > 0 ? level : size + level + 1;
        if (level == 0 || target < 1 || target > size)
            return false;
        s_ = stack_[target - 1];
        stack_.resize(target - 1);
        clipDirty_ = true; // the painter still holds the clip of the dropped level
        return true;
    }

    Pen selectPen(const Pen& pen) override { return std::exchange(s_.pen, pen); }
    Brush selectBrush(const Brush& brush) override { return std::exchange(s_.brush, brush); }
    Font selectFont(const Font& font) override { return std::exchange(s_.font, font); }
    Pen pen() const override { return s_.pen; }
    Brush brush() const override { return s_.brush; }
    Font font() const override { return s_.font; }

    Color setTextColor(Color c) override { return std::exchange(s_.textColor, c); }
    Color textColor() const override { return s_.textColor; }
    Color setBkColor(Color c) override { return std::exchange(s_.bkColor, c); }
    Color bkColor() const override { return s_.bkColor; }
    BkMode setBkMode(BkMode m) override { return std::exchange(s_.bkMode, m); }
    BkMode bkMode() const override { return s_.bkMode; }
    unsigned setTextAlign(unsigned flags) override { return std::exchange(s_.textAlign, flags); }
    unsigned textAlign() const override { return s_.textAlign; }
    Rop2 setRop2(Rop2 rop) override { return std::exchange(s_.rop, rop); }
    Rop2 rop2() const override { return s_.rop; }
    FillMode setPolyFillMode(FillMode m) override { return std::exchange(s_.fillMode, m); }
    FillMode polyFillMode() const override { return s_.fillMode; }
    ArcDirection setArcDirection(ArcDirection d) override { return std::exchange(s_.arcDirection, d); }
    ArcDirection arcDirection() const override { return s_.arcDirection; }
    Point setBrushOrigin(Point origin) override { return std::exchange(s_.brushOrigin, origin); }

    // ----- mapping
    MapMode setMapMode(MapMode mode) override
    {
        const MapMode old = s_.mapMode;
        s_.mapMode = mode;
        if (mode == MapMode::Text) {
            s_.windowExt = {1, 1};
            s_.viewportExt = {1, 1};
        } else if (mode != MapMode::Anisotropic) {
            const int upi = unitsPerInch(mode);
            s_.windowExt = {upi, upi};
            s_.viewportExt = {caps_.dpiX, -caps_.dpiY};
        }
        return old;
    }
    MapMode mapMode() const override { return s_.mapMode; }
    Point setWindowOrg(Point p) override { return std::exchange(s_.windowOrg, p); }
    Point windowOrg() const override { return s_.windowOrg; }
    Point setViewportOrg(Point p) override { return std::exchange(s_.viewportOrg, p); }
    Point viewportOrg() const override { return s_.viewportOrg; }
    Point offsetViewportOrg(int dx, int dy) override
    {
        const Point old = s_.viewportOrg;
        s_.viewportOrg = {old.x + dx, old.y + dy};
        return old;
    }
    Point offsetWindowOrg(int dx, int dy) override
    {
        const Point old = s_.windowOrg;
        s_.windowOrg = {old.x + dx, old.y + dy};
        return old;
    }
    Size setWindowExt(Size s) override
    {
        const Size old = s_.windowExt;
        if (!scalable() || s.cx == 0 || s.cy == 0)
            return old;
        s_.windowExt = s;
        adjustIsotropic();
        return old;
    }
    Size windowExt() const override { return s_.windowExt; }
    Size setViewportExt(Size s) override
    {
        const Size old = s_.viewportExt;
        if (!scalable() || s.cx == 0 || s.cy == 0)
            return old;
        s_.viewportExt = s;
        adjustIsotropic();
        return old;
    }
    Size viewportExt() const override { return s_.viewportExt; }
    Point lpToDp(Point p) const override
    {
        const QPointF d = toDevice(p.x, p.y);
        return Point{static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y()))};
    }
    Point dpToLp(Point p) const override
    {
        const double x = ((p.x - s_.viewportOrg.x) / mapScaleX() + s_.windowOrg.x - s_.world.dx) / s_.world.sx;
        const double y = ((p.y - s_.viewportOrg.y) / mapScaleY() + s_.windowOrg.y - s_.world.dy) / s_.world.sy;
        return Point{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    }
    Transform setWorldTransform(const Transform& t) override
    {
        if (t.sx == 0.0 || t.sy == 0.0)
            return s_.world;
        return std::exchange(s_.world, t);
    }
    Transform worldTransform() const override { return s_.world; }

    // ----- lines and shapes
    Point moveTo(int x, int y) override
    {
        const Point old = s_.current;
        s_.current = {x, y};
        if (pathOpen_)
            path_.moveTo(devPoint(x, y));
        return old;
    }
    Point currentPosition() const override { return s_.current; }
    void lineTo(int x, int y) override
    {
        const QPointF from = devPoint(s_.current.x, s_.current.y);
        const QPointF to = devPoint(x, y);
        s_.current = {x, y};
        if (pathOpen_) {
            continueFigure(from);
            path_.lineTo(to);
            return;
        }
        if (pixelRun(from, to))
            return;
        QPainterPath path(from);
        path.lineTo(to);
        output(path, false, true);
    }
    // A thin solid line across or down, rightwards or downwards, on a
    // painter that maps a canvas pixel to one device pixel: the pixels the
    // pen draws (the end point left out) filled as a rectangle, which the
    // raster engine does without stroking a path. false for other lines.
    bool pixelRun(QPointF from, QPointF to)
    {
        const bool across = from.y() == to.y() && from.x() < to.x();
        const bool down = from.x() == to.x() && from.y() < to.y();
        if ((!across && !down) || s_.rop != Rop2::CopyPen || s_.pen.style != PenStyle::Solid || s_.pen.geometric ||
            penWidth(s_.pen) > 1.0)
            return false;
        const QTransform& t = p_.deviceTransform();
        if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
            return false;
        prepare();
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p_.fillRect(across ? QRectF(from.x(), from.y(), to.x() - from.x(), 1) : QRectF(from.x(), from.y(), 1, to.y() - from.y()),
                    toQColor(s_.pen.color));
        return true;
    }
    void polyline(std::span<const Point> points) override
    {
        if (points.size() < 2)
            return;
        if (!pathOpen_ && pixelPolyline(points))
            return;
        QPainterPath path(devPoint(points[0].x, points[0].y));
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo(devPoint(points[i].x, points[i].y));
        if (pathOpen_) {
            path_.addPath(path);
            return;
        }
        output(path, false, true);
    }
    // An image's 32-bit pixels, not shared with a copy, that the canvas
    // paints at whole pixels with no clip or a clip of whole pixels: there an
    // opaque colour or picture written straight into the pixels gives what
    // the raster engine's fills and copies would, without their set-up.
    struct Pixels {
        QImage* image;
        QPoint offset; // from the painter's pixels to the image's
        QRect clip;    // the image's pixels that may change
        void fill(const QRect& r, QRgb value) const
        {
            const QRect c = r.intersected(clip);
            if (c.isEmpty())
                return;
            uchar* bits = image->bits();
            const qsizetype stride = image->bytesPerLine();
            // The C library's wide fill is its vectorised fill of 32-bit units.
            static_assert(sizeof(wchar_t) == sizeof(QRgb));
            for (int y = c.top(); y <= c.bottom(); ++y)
                std::wmemset(reinterpret_cast<wchar_t*>(bits + y * stride) + c.left(), static_cast<wchar_t>(value),
                             static_cast<std::size_t>(c.width()));
        }
    };
    QImage::Format qImageFormatOfDevice() const
    {
        const QPaintDevice* device = p_.device();
        return device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device)->format()
                                                               : QImage::Format_Invalid;
    }
    // The pixels for an opaque colour (or picture) drawn with the pen's plain
    // copy; none where the painter's own drawing is needed.
    std::optional<Pixels> pixels(const QColor& colour) const
    {
        QPaintDevice* device = p_.device();
        if (s_.rop != Rop2::CopyPen || colour.alpha() != 255 || !device || device->devType() != QInternal::Image ||
            (s_.hasClip && !s_.clipRect) || p_.opacity() != 1.0)
            return std::nullopt;
        QImage* image = static_cast<QImage*>(device);
        const QImage::Format f = image->format();
        if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) ||
            !image->isDetached() || image->devicePixelRatio() != 1.0)
            return std::nullopt;
        const QTransform& t = p_.deviceTransform();
        if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()) ||
            std::abs(t.dx()) > 1e6 || std::abs(t.dy()) > 1e6)
            return std::nullopt;
        const QPoint offset(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
        QRect clip = image->rect();
        if (s_.hasClip)
            clip &= s_.clipRect->translated(offset);
        return Pixels{image, offset, clip};
    }
    bool thinSolidPen() const
    {
        return s_.pen.style == PenStyle::Solid && !s_.pen.geometric && penWidth(s_.pen) <= 1.0;
    }
    // A thin solid polyline of lines across and down only: its pixels as
    // fills, one a segment, instead of a stroked path. false for others.
    bool pixelPolyline(std::span<const Point> points)
    {
        if (!thinSolidPen())
            return false;
        const QColor colour = toQColor(s_.pen.color);
        const std::optional<Pixels> px = pixels(colour);
        if (!px)
            return false;
        QPoint stack[16];
        std::vector<QPoint> heap;
        QPoint* device = stack;
        if (points.size() > std::size(stack)) {
            heap.resize(points.size());
            device = heap.data();
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPointF d = devPoint(points[i].x, points[i].y);
            if (std::abs(d.x()) > 1e6 || std::abs(d.y()) > 1e6)
                return false;
            device[i] = QPoint(static_cast<int>(d.x()), static_cast<int>(d.y())) + px->offset;
        }
        return cosmeticAxisRuns(std::span<const QPoint>(device, points.size()), px->image->width(),
                                px->image->height(),
                                [&](int x, int y, int w, int h) { px->fill(QRect(x, y, w, h), colour.rgba()); });
    }
    // A small polygon filled with a solid brush and outlined with a thin
    // solid pen, away from the device's edges: its pixels, found once by
    // drawing the same shape on a scratch image and kept by shape, filled as
    // a few rectangles instead of a filled and a stroked path (a whole-pixel
    // shape sets the same pixels wherever it lies). false for others.
    bool pixelShape(std::span<const Point> points)
    {
        const bool filled = s_.brush.style == BrushStyle::Solid;
        const bool outlined = s_.pen.style != PenStyle::Null;
        if ((!filled && s_.brush.style != BrushStyle::Null) || (outlined && !thinSolidPen()) || points.size() > 16)
            return false;
        const QColor fillColour = toQColor(s_.brush.color), penColour = toQColor(s_.pen.color);
        const std::optional<Pixels> px = pixels(filled ? fillColour : penColour);
        if (!px || (filled && outlined && penColour.alpha() != 255))
            return false;
        constexpr int kLargest = 32, kMargin = 2;
        const bool oneColour = fillColour == penColour;
        // What, how, and the corners from the box's corner; unused places 0.
        std::array<int, 4 + 2 * 16> key{};
        key[0] = static_cast<int>(filled);
        key[1] = static_cast<int>(outlined);
        key[2] = static_cast<int>(oneColour);
        key[3] = static_cast<int>(fillRule()) | static_cast<int>(points.size() << 4);
        QPoint device[16];
        QRect box;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPointF d = devPoint(points[i].x, points[i].y);
            if (std::abs(d.x()) > 1e6 || std::abs(d.y()) > 1e6)
                return false;
            device[i] = QPoint(static_cast<int>(d.x()), static_cast<int>(d.y())) + px->offset;
            box = i == 0 ? QRect(device[i], device[i]) : box.united(QRect(device[i], device[i]));
        }
        if (box.width() > kLargest || box.height() > kLargest || box.left() < kMargin || box.top() < kMargin ||
            box.right() >= px->image->width() - kMargin || box.bottom() >= px->image->height() - kMargin)
            return false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            key[4 + 2 * i] = device[i].x() - box.left();
            key[5 + 2 * i] = device[i].y() - box.top();
        }
        thread_local std::map<std::array<int, 4 + 2 * 16>, ShapePixels> shapes;
        auto it = shapes.find(key);
        if (it == shapes.end()) {
            if (shapes.size() >= 256)
                shapes.clear();
            QPainterPath path(QPointF(device[0] - box.topLeft() + QPoint(kMargin, kMargin)));
            for (std::size_t i = 1; i < points.size(); ++i)
                path.lineTo(QPointF(device[i] - box.topLeft() + QPoint(kMargin, kMargin)));
            path.closeSubpath();
            path.setFillRule(fillRule());
            const auto mask = [&](bool fill, bool outline) {
                QImage scratch(box.width() + 2 * kMargin + 1, box.height() + 2 * kMargin + 1, QImage::Format_RGB32);
                scratch.fill(Qt::white);
                QPainter painter(&scratch);
                painter.setRenderHint(QPainter::Antialiasing, false);
                if (fill)
                    painter.fillPath(path, Qt::black);
                if (outline) {
                    painter.setPen(qpen(s_.pen, Qt::black, false));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawPath(path);
                }
                painter.end();
                return maskRects(scratch, kMargin);
            };
            // In one colour the fill and the outline are one set of pixels.
            ShapePixels pixels;
            if (filled && outlined && oneColour)
                pixels.fill = mask(true, true);
            else if (filled)
                pixels.fill = mask(true, false);
            if (outlined && !(filled && oneColour))
                pixels.outline = mask(false, true);
            it = shapes.emplace(key, std::move(pixels)).first;
        }
        for (const QRect& r : it->second.fill)
            px->fill(r.translated(box.topLeft()), fillColour.rgba());
        for (const QRect& r : it->second.outline)
            px->fill(r.translated(box.topLeft()), penColour.rgba());
        return true;
    }
    void polylineTo(std::span<const Point> points) override
    {
        if (points.empty())
            return;
        const QPointF from = devPoint(s_.current.x, s_.current.y);
        QPainterPath path(from);
        for (const Point& p : points)
            path.lineTo(devPoint(p.x, p.y));
        s_.current = points.back();
        if (pathOpen_) {
            continueFigure(from);
            for (const Point& p : points)
                path_.lineTo(devPoint(p.x, p.y));
            return;
        }
        output(path, false, true);
    }
    void polygon(std::span<const Point> points) override
    {
        if (points.size() < 2)
            return;
        if (!pathOpen_ && pixelShape(points))
            return;
        QPainterPath path(devPoint(points[0].x, points[0].y));
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo(devPoint(points[i].x, points[i].y));
        path.closeSubpath();
        path.setFillRule(fillRule());
        shape(path);
    }
    void polyBezier(std::span<const Point> points) override
    {
        if (points.size() < 4 || (points.size() - 1) % 3 != 0)
            return;
        QPainterPath path(devPoint(points[0].x, points[0].y));
        for (size_t i = 1; i + 2 < points.size(); i += 3)
            path.cubicTo(devPoint(points[i].x, points[i].y), devPoint(points[i + 1].x, points[i + 1].y),
                         devPoint(points[i + 2].x, points[i + 2].y));
        if (pathOpen_) {
            path_.addPath(path);
            return;
        }
        output(path, false, true);
    }
    void polyBezierTo(std::span<const Point> points) override
    {
        if (points.empty() || points.size() % 3 != 0)
            return;
        const QPointF from = devPoint(s_.current.x, s_.current.y);
        QPainterPath path(from);
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            path.cubicTo(devPoint(points[i].x, points[i].y), devPoint(points[i + 1].x, points[i + 1].y),
                         devPoint(points[i + 2].x, points[i + 2].y));
        s_.current = points.back();
        if (pathOpen_) {
            continueFigure(from);
            for (size_t i = 0; i + 2 < points.size(); i += 3)
                path_.cubicTo(devPoint(points[i].x, points[i].y), devPoint(points[i + 1].x, points[i + 1].y),
                              devPoint(points[i + 2].x, points[i + 2].y));
            return;
        }
        output(path, false, true);
    }
    void rectangle(int left, int top, int right, int bottom) override
    {
        const QRectF box = outlineBox(left, top, right, bottom);
        if (box.isEmpty() && !pathOpen_)
            return;
        QPainterPath path;
        path.addRect(box);
        shape(path);
    }
    void ellipse(int left, int top, int right, int bottom) override
    {
        const QRectF box = outlineBox(left, top, right, bottom);
        QPainterPath path;
        path.addEllipse(box);
        shape(path);
    }
    void roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override
    {
        const QRectF box = outlineBox(left, top, right, bottom);
        const double rx = std::min(box.width() / 2, std::abs(cornerWidth * scaleX()) / 2);
        const double ry = std::min(box.height() / 2, std::abs(cornerHeight * scaleY()) / 2);
        QPainterPath path;
        path.addRoundedRect(box, rx, ry, Qt::AbsoluteSize);
        shape(path);
    }
    void arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) override
    {
        QPainterPath path = arcPath(left, top, right, bottom, xs, ys, xe, ye, ArcKind::Arc);
        if (pathOpen_) {
            path_.addPath(path);
            return;
        }
        output(path, false, true);
    }
    void chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) override
    {
        shape(arcPath(left, top, right, bottom, xs, ys, xe, ye, ArcKind::Chord));
    }
    void pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) override
    {
        shape(arcPath(left, top, right, bottom, xs, ys, xe, ye, ArcKind::Pie));
    }
    void fillRect(const Rect& r, const Brush& brush) override
    {
        const QRectF d = deviceRect(r);
        if (d.isEmpty() || brush.style == BrushStyle::Null)
            return;
        if (brush.style == BrushStyle::Solid) {
            const QColor colour = toQColor(brush.color);
            const std::optional<Pixels> px = std::abs(d.left()) < 1e9 && std::abs(d.right()) < 1e9 &&
                                                     std::abs(d.top()) < 1e9 && std::abs(d.bottom()) < 1e9
                                                 ? pixels(colour)
                                                 : std::nullopt;
            if (px) {
                px->fill(d.toRect().translated(px->offset), colour.rgba());
                return;
            }
            prepare();
            p_.setCompositionMode(QPainter::CompositionMode_SourceOver); // FillRect ignores the ROP
            // The rectangle fill of the raster engine: the same pixels as the
            // path, without the path's rasterisation.
            p_.fillRect(d, colour);
            return;
        }
        prepare();
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QPainterPath path;
        path.addRect(d);
        fillWith(path, brush);
    }
    void frameRect(const Rect& r, const Brush& brush) override
    {
        const QRectF d = deviceRect(r);
        if (d.isEmpty() || brush.style == BrushStyle::Null)
            return;
        // One logical unit wide, at least one pixel.
        const double bw = std::max(1.0, std::round(std::abs(scaleX())));
        const double bh = std::max(1.0, std::round(std::abs(scaleY())));
        QPainterPath frame;
        frame.addRect(d);
        QPainterPath inner;
        inner.addRect(d.adjusted(bw, bh, -bw, -bh));
        if (d.width() > 2 * bw && d.height() > 2 * bh)
            frame = frame.subtracted(inner);
        prepare();
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        fillWith(frame, brush);
    }
    void invertRect(const Rect& r) override
    {
        const QRectF d = deviceRect(r);
        if (d.isEmpty() || !caps_.rasterOps)
            return;
        prepare();
        p_.setCompositionMode(QPainter::RasterOp_NotDestination);
        p_.fillRect(d, Qt::black);
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    void drawFocusRect(const Rect& r) override
    {
        const QRectF d = deviceRect(r);
        if (d.isEmpty() || !caps_.rasterOps)
            return;
        // Every second pixel of a one-pixel frame, inverted by XOR with white.
        QImage dots(2, 2, QImage::Format_MonoLSB);
        dots.setColorCount(2);
        dots.setColor(0, qRgb(255, 255, 255));
        dots.setColor(1, qRgb(0, 0, 0));
        dots.setPixel(0, 0, 1);
        dots.setPixel(1, 1, 1);
        dots.setPixel(1, 0, 0);
        dots.setPixel(0, 1, 0);
        QBrush brush(Qt::white, QBitmap::fromImage(dots));
        QPainterPath frame;
        frame.addRect(d);
        QPainterPath inner;
        inner.addRect(d.adjusted(1, 1, -1, -1));
        if (d.width() > 2 && d.height() > 2)
            frame = frame.subtracted(inner);
        prepare();
        p_.setBackgroundMode(Qt::TransparentMode);
        p_.setBrushOrigin(0, 0);
        p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p_.fillPath(frame, brush);
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    void drawEdge(const Rect& r, unsigned edgeFlags, unsigned borderFlags) override
    {
        QRectF d = deviceRect(r);
        if (d.isEmpty())
            return;
        prepare();
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        auto ring = [&](Color topLeft, Color bottomRight) {
            const double l = d.left(), t = d.top(), rr = d.right(), b = d.bottom();
            if (borderFlags & edge::BfTop)
                p_.fillRect(QRectF(l, t, rr - l, 1), toQColor(topLeft));
            if (borderFlags & edge::BfLeft)
                p_.fillRect(QRectF(l, t, 1, b - t), toQColor(topLeft));
            if (borderFlags & edge::BfBottom)
                p_.fillRect(QRectF(l, b - 1, rr - l, 1), toQColor(bottomRight));
            if (borderFlags & edge::BfRight)
                p_.fillRect(QRectF(rr - 1, t, 1, b - t), toQColor(bottomRight));
            d.adjust((borderFlags & edge::BfLeft) ? 1 : 0, (borderFlags & edge::BfTop) ? 1 : 0,
                     (borderFlags & edge::BfRight) ? -1 : 0, (borderFlags & edge::BfBottom) ? -1 : 0);
        };
        if (edgeFlags & edge::RaisedOuter)
            ring(sysColor(Color3dLight), sysColor(Color3dDkShadow));
        else if (edgeFlags & edge::SunkenOuter)
            ring(sysColor(ColorBtnShadow), sysColor(ColorBtnHighlight));
        if (d.isEmpty())
            return;
        if (edgeFlags & edge::RaisedInner)
            ring(sysColor(ColorBtnHighlight), sysColor(ColorBtnShadow));
        else if (edgeFlags & edge::SunkenInner)
            ring(sysColor(Color3dDkShadow), sysColor(Color3dLight));
    }
    void patBlt(int x, int y, int width, int height, PatRop rop) override
    {
        const QRectF d = deviceRect(Rect{x, y, x + width, y + height});
        if (d.isEmpty())
            return;
        prepare();
        QPainterPath path;
        path.addRect(d);
        switch (rop) {
        case PatRop::PatCopy:
            p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
            fillWith(path, s_.brush);
            break;
        case PatRop::PatInvert:
            if (!caps_.rasterOps)
                return;
            p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            fillWith(path, s_.brush, /*withBackground=*/false);
            break;
        case PatRop::DstInvert:
            if (!caps_.rasterOps)
                return;
            p_.setCompositionMode(QPainter::RasterOp_NotDestination);
            p_.fillRect(d, Qt::black);
            break;
        case PatRop::Blackness:
            p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p_.fillRect(d, Qt::black);
            break;
        case PatRop::Whiteness:
            p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p_.fillRect(d, Qt::white);
            break;
        }
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    void setPixel(int x, int y, Color c) override
    {
        const QPointF d = devPoint(x, y);
        prepare();
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p_.fillRect(QRectF(d.x(), d.y(), 1, 1), toQColor(c));
    }
    Color pixel(int x, int y) const override
    {
        QPaintDevice* dev = p_.device();
        if (!dev || dev->devType() != QInternal::Image)
            return invalidColor;
        const QImage* img = static_cast<QImage*>(dev);
        const QPointF d = base_.map(devPoint(x, y));
        const int px = static_cast<int>(std::floor(d.x()));
        const int py = static_cast<int>(std::floor(d.y()));
        if (!img->valid(px, py))
            return invalidColor;
        return fromQColor(QColor(img->pixel(px, py)));
    }

    // ----- text
    void textOut(int x, int y, std::string_view text) override
    {
        QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const SymbolFallback fallback = symbolFallback(s);
        const bool updateCp = (s_.textAlign & ta::UpdateCP) != 0;
        const Point ref = updateCp ? s_.current : Point{x, y};
        MeasuredFont& mf = measured();
        const QFont& qf = mf.font;
        const QFontMetricsF& m = mf.metrics;
        const unsigned h = s_.textAlign & 6;
        const unsigned v = s_.textAlign & 24;
        // The width, where the line's start, its background or the
        // position after it needs it.
        const bool opaque = s_.bkMode == BkMode::Opaque && !pathOpen_;
        const double w = h == ta::Center || h == ta::Right || opaque || updateCp ? mf.width(s) : 0.0;
        const double x0 = h == ta::Center ? -w / 2 : h == ta::Right ? -w : 0.0;
        const LineMetrics lm = lineMetrics(m);
        const double baseline = v == ta::Baseline ? 0.0 : v == ta::Bottom ? -lm.descent : lm.ascent;
        const double angle = s_.font.escapement / 10.0;

        QTransform t;
        t.translate(devX(ref.x, ref.y), devY(ref.x, ref.y));
        t.rotate(-angle);
        if (pathOpen_) {
            QPainterPath glyphs;
            glyphs.addText(QPointF(x0, baseline), qf, s);
            path_.addPath(t.map(glyphs));
        } else if (!s.isEmpty() && !runs_) { // a measuring canvas only moves the position
            prepare();
            p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p_.setTransform(t * base_);
            if (opaque)
                p_.fillRect(QRectF(x0, baseline - lm.ascent, w, lm.height), toQColor(s_.bkColor));
            p_.setPen(toQColor(s_.textColor));
            drawLine(mf, QPointF(x0, baseline), s);
            p_.setTransform(base_);
        }
        if (updateCp) {
            // The current position moves along the text line by its width.
            const double move = h == ta::Center ? 0.0 : h == ta::Right ? -w : w;
            const double rad = angle * std::numbers::pi / 180.0;
            const double dx = move * std::cos(rad) / scaleX();
            const double dy = -move * std::sin(rad) / scaleY();
            s_.current = {s_.current.x + static_cast<int>(std::lround(dx)), s_.current.y + static_cast<int>(std::lround(dy))};
        }
    }
    Size textExtent(std::string_view text) const override
    {
        QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const SymbolFallback fallback = symbolFallback(s);
        MeasuredFont& mf = measured();
        return Size{static_cast<int>(std::lround(mf.width(s) / std::abs(scaleX()))),
                    static_cast<int>(std::lround(lineMetrics(mf.metrics).height / std::abs(scaleY())))};
    }
    TextMetrics textMetrics() const override
    {
        MeasuredFont& mf = measured();
        if (mf.textMetrics) // the scales are part of the measured font's key
            return *mf.textMetrics;
        const QFont& qf = mf.font;
        const QFontMetricsF& m = mf.metrics;
        const double sy = std::abs(scaleY());
        const double sx = std::abs(scaleX());
        auto ly = [&](double v) { return static_cast<int>(std::lround(v / sy)); };
        auto lx = [&](double v) { return static_cast<int>(std::lround(v / sx)); };
        TextMetrics tm;
        const LineMetrics lm = lineMetrics(m);
        tm.ascent = ly(lm.ascent);
        tm.descent = ly(lm.descent);
        tm.height = tm.ascent + tm.descent;
        tm.internalLeading = std::max(0, tm.height - ly(qf.pixelSize()));
        tm.externalLeading = ly(std::max(0.0, m.leading()));
        tm.aveCharWidth = lx(m.averageCharWidth());
        tm.maxCharWidth = lx(m.maxWidth());
        mf.textMetrics = tm;
        return tm;
    }
    int drawText(std::string_view text, Rect& r, unsigned format) override
    {
        QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const SymbolFallback fallback = symbolFallback(all);
        const bool calc = (format & dt::CalcRect) != 0;
        if (all.isEmpty()) {
            if (calc) {
                r.right = r.left;
                r.bottom = r.top;
            }
            return 0;
        }
        MeasuredFont& mf = measured();
        const QFont& qf = mf.font;
        const QFontMetricsF& m = mf.metrics;
        const bool mnemonics = (format & dt::NoPrefix) == 0;
        const bool single = (format & dt::SingleLine) != 0;
        const bool expandTabs = (format & dt::ExpandTabs) != 0;
        const double tabWidth = 8 * std::max(1.0, std::round(m.averageCharWidth()));
        const QPointF corner = toDevice(r.left, r.top);
        const QPointF far = toDevice(r.right, r.bottom);
        const QRectF box = QRectF(corner, far).normalized();

        // Widths from the font's kept advances (Qt's measure where the text
        // needs shaping): word breaking measures every candidate line.
        auto width = [&](const QString& line) {
            const QString shown = mnemonics ? stripMnemonics(line) : line;
            if (!expandTabs || !shown.contains(u'\t'))
                return mf.width(shown);
            double x = 0;
            const QStringList parts = shown.split(u'\t');
            for (qsizetype i = 0; i < parts.size(); ++i) {
                x += mf.width(parts[i]);
                if (i + 1 < parts.size())
                    x = (std::floor(x / tabWidth) + 1) * tabWidth;
            }
            return x;
        };

        // Lines after breaking.
        QStringList lines;
        if (single) {
            QString joined = all;
            joined.remove(u'\r');
            joined.remove(u'\n');
            lines << joined;
        } else {
            for (const QString& para : splitLines(all)) {
                if (!(format & dt::WordBreak)) {
                    lines << para;
                    continue;
                }
                const QStringList words = para.split(u' ');
                QString line;
                for (const QString& word : words) {
                    const QString candidate = line.isEmpty() ? word : line + u' ' + word;
                    if (!line.isEmpty() && width(candidate) > box.width()) {
                        lines << line;
                        line = word;
                    } else {
                        line = candidate;
                    }
                }
                lines << line;
            }
        }

        const double lineHeight = lineMetrics(m).height;
        const double total = lineHeight * lines.size();
        double maxWidth = 0;
        for (const QString& line : lines)
            maxWidth = std::max(maxWidth, width(line));

        if (calc) {
            const Point right = dpToLp(Point{static_cast<int>(std::ceil(corner.x() + maxWidth)), 0});
            const Point bottom = dpToLp(Point{0, static_cast<int>(std::ceil(corner.y() + total))});
            // dpToLp of a device x alone: the mapping is separable per axis.
            r.right = right.x;
            r.bottom = bottom.y;
            return static_cast<int>(std::lround(total / std::abs(scaleY())));
        }

        double y = box.top();
        if (single && (format & dt::VCenter))
            y = box.top() + (box.height() - lineHeight) / 2;
        else if (single && (format & dt::Bottom))
            y = box.bottom() - lineHeight;

        if (!pathOpen_) {
            prepare();
            p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
            if (!(format & dt::NoClip))
                p_.setClipRect(box, s_.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
            p_.setFont(qf);
        }
        for (const QString& line : lines) {
            const double w = width(line);
            double x = box.left();
            if (format & dt::Center)
                x = box.left() + (box.width() - w) / 2;
            else if (format & dt::Right)
                x = box.right() - w;
            drawRun(QPointF(x, y), line, w, mf, mnemonics, expandTabs, tabWidth);
            y += lineHeight;
        }
        if (!pathOpen_)
            clipDirty_ = true;
        return static_cast<int>(std::lround(total / std::abs(scaleY())));
    }

    // ----- paths
    void beginPath() override
    {
        path_ = QPainterPath();
        pathOpen_ = true;
        pathDone_ = false;
    }
    void endPath() override
    {
        if (!pathOpen_)
            return;
        pathOpen_ = false;
        pathDone_ = true;
    }
    void abortPath() override
    {
        path_ = QPainterPath();
        pathOpen_ = false;
        pathDone_ = false;
    }
    void closeFigure() override
    {
        if (pathOpen_)
            path_.closeSubpath();
    }
    void strokePath() override
    {
        if (!pathDone_)
            return;
        QPainterPath path = takePath();
        output(path, false, true);
    }
    void fillPath() override
    {
        if (!pathDone_)
            return;
        QPainterPath path = closedFigures(takePath());
        output(path, true, false);
    }
    void strokeAndFillPath() override
    {
        if (!pathDone_)
            return;
        QPainterPath path = closedFigures(takePath());
        output(path, true, true);
    }
    Region pathToRegion() override
    {
        if (!pathDone_)
            return Region{};
        const QPainterPath path = base_.map(closedFigures(takePath()));
        return pathToRegionValue(path, s_.fillMode);
    }
    void selectClipPath(RegionOp op) override
    {
        if (!pathDone_)
            return;
        combineClip(closedFigures(takePath()), op);
    }
    std::vector<Point> pathPoints() const override
    {
        std::vector<Point> out;
        if (!pathDone_)
            return out;
        for (const QPolygonF& figure : path_.toSubpathPolygons())
            for (const QPointF& d : figure)
                out.push_back(dpToLp(Point{static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y()))}));
        return out;
    }

    // ----- clipping
    void selectClipRegion(const Region* region, RegionOp op) override
    {
        if (!region) {
            if (op == RegionOp::Copy) {
                s_.hasClip = false;
                s_.clip = QPainterPath();
                s_.clipRect.reset();
                clipDirty_ = true;
            }
            return;
        }
        // Regions are in the device's own pixels, beneath the base transform.
        combineClip(base_.inverted().map(regionToPath(*region)), op);
    }
    void intersectClipRect(int left, int top, int right, int bottom) override
    {
        QPainterPath rect;
        rect.addRect(deviceRect(Rect{left, top, right, bottom}));
        combineClip(rect, RegionOp::And);
    }
    void excludeClipRect(int left, int top, int right, int bottom) override
    {
        QPainterPath rect;
        rect.addRect(deviceRect(Rect{left, top, right, bottom}));
        combineClip(rect, RegionOp::Diff);
    }
    bool measuring() const { return runs_ != nullptr; }
    bool untransformed() const { return base_.isIdentity(); }
    std::optional<Rect> clipBounds() const
    {
        if (!s_.hasClip)
            return std::nullopt;
        const QRectF b = s_.clip.boundingRect();
        if (b.isEmpty())
            return Rect{};
        return Rect{static_cast<int>(std::floor(b.left())), static_cast<int>(std::floor(b.top())),
                    static_cast<int>(std::ceil(b.right())), static_cast<int>(std::ceil(b.bottom()))};
    }
    Rect clipBox() const override
    {
        QRectF b = surface();
        if (s_.hasClip)
            b = b.intersected(s_.clip.boundingRect());
        if (b.isEmpty())
            return Rect{};
        const Point a = dpToLp(Point{static_cast<int>(std::floor(b.left())), static_cast<int>(std::floor(b.top()))});
        const Point c = dpToLp(Point{static_cast<int>(std::ceil(b.right())), static_cast<int>(std::ceil(b.bottom()))});
        return Rect{a.x, a.y, c.x, c.y};
    }

    // ----- pictures
    void drawImage(const Rect& dest, const Image& image, const Rect& src) override
    {
        const QImage& img = qImage(image);
        if (img.isNull())
            return;
        const QPointF a = toDevice(dest.left, dest.top);
        const QPointF b = toDevice(dest.right, dest.bottom);
        const QRectF target = QRectF(a, b).normalized();
        if (target.isEmpty())
            return;
        // Only the part of the source inside the picture is drawn, onto the
        // matching part of the target (sources from files may lie outside).
        const Rect s = src.normalized();
        const double sw = std::max(1.0, static_cast<double>(s.width()));
        const double sh = std::max(1.0, static_cast<double>(s.height()));
        const QRect inside = QRect(s.left, s.top, static_cast<int>(sw), static_cast<int>(sh)).intersected(img.rect());
        if (inside.isEmpty())
            return;
        const double kx = target.width() / sw;
        const double ky = target.height() / sh;
        QRectF part(target.left() + (inside.left() - s.left) * kx, target.top() + (inside.top() - s.top) * ky,
                    inside.width() * kx, inside.height() * ky);
        // Swapped corners mirror the picture: the pixels are mirrored and the
        // part reflected about the target's centre, so that the painter never
        // draws through a mirroring transform (its clipped, mirrored image
        // path read outside the picture).
        const bool mirrorX = b.x() < a.x();
        const bool mirrorY = b.y() < a.y();
        if (!mirrorX && !mirrorY) {
            // An opaque picture at its own size: its rows copied.
            if (img.format() == QImage::Format_RGB32 && qImageFormatOfDevice() == QImage::Format_RGB32 &&
                part.width() == inside.width() &&
                part.height() == inside.height() && part.left() == std::round(part.left()) &&
                part.top() == std::round(part.top())) {
                if (const std::optional<Pixels> px = pixels(Qt::black); px && px->image->constBits() != img.constBits()) {
                    const QPoint at = QPoint(static_cast<int>(part.left()), static_cast<int>(part.top())) + px->offset;
                    const QRect to = QRect(at, inside.size()).intersected(px->clip);
                    if (to.isEmpty())
                        return;
                    const QPoint from = inside.topLeft() + (to.topLeft() - at);
                    uchar* bits = px->image->bits();
                    for (int y = 0; y < to.height(); ++y)
                        std::memcpy(reinterpret_cast<QRgb*>(bits + (to.top() + y) * px->image->bytesPerLine()) + to.left(),
                                    reinterpret_cast<const QRgb*>(img.constScanLine(from.y() + y)) + from.x(),
                                    static_cast<std::size_t>(to.width()) * sizeof(QRgb));
                    return;
                }
            }
            // The part straight from the picture, without a copy of it (an
            // off-screen buffer shown every paint).
            prepare();
            p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p_.drawImage(part, img, QRectF(inside));
            return;
        }
        QImage piece = img.copy(inside).mirrored(mirrorX, mirrorY);
        const QPointF c = target.center();
        if (mirrorX)
            part.moveLeft(2 * c.x() - part.right());
        if (mirrorY)
            part.moveTop(2 * c.y() - part.bottom());
        prepare();
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p_.drawImage(part, piece, QRectF(piece.rect()));
    }

private:
    enum class ArcKind { Arc, Chord, Pie };

    bool scalable() const { return s_.mapMode == MapMode::Isotropic || s_.mapMode == MapMode::Anisotropic; }
    // Device pixels per page unit (the mapping mode alone).
    double mapScaleX() const { return static_cast<double>(s_.viewportExt.cx) / s_.windowExt.cx; }
    double mapScaleY() const { return static_cast<double>(s_.viewportExt.cy) / s_.windowExt.cy; }
    // Device pixels per logical unit (world transform and mapping).
    double scaleX() const { return mapScaleX() * s_.world.sx; }
    double scaleY() const { return mapScaleY() * s_.world.sy; }
    double devX(double x, double) const { return (x * s_.world.sx + s_.world.dx - s_.windowOrg.x) * mapScaleX() + s_.viewportOrg.x; }
    double devY(double, double y) const { return (y * s_.world.sy + s_.world.dy - s_.windowOrg.y) * mapScaleY() + s_.viewportOrg.y; }
    QPointF toDevice(double x, double y) const { return QPointF(devX(x, y), devY(x, y)); }
    // A logical point on whole device pixels, as GDI rounds.
    QPointF devPoint(int x, int y) const
    {
        const QPointF d = toDevice(x, y);
        return QPointF(std::round(d.x()), std::round(d.y()));
    }
    // The device rectangle of a logical one, normalised: [left, right).
    QRectF deviceRect(const Rect& r) const { return QRectF(devPoint(r.left, r.top), devPoint(r.right, r.bottom)).normalized(); }
    // The box on which a pen draws a shape's outline: right and bottom
    // excluded; an inside-frame pen moves it inwards by half its width.
    QRectF outlineBox(int left, int top, int right, int bottom) const
    {
        QRectF d = deviceRect(Rect{left, top, right, bottom});
        if (d.isEmpty())
            return QRectF();
        d.adjust(0, 0, -1, -1);
        if (s_.pen.style == PenStyle::InsideFrame) {
            const double half = std::floor(penWidth(s_.pen) / 2);
            if (d.width() > 2 * half && d.height() > 2 * half)
                d.adjust(half, half, -half, -half);
        }
        return d;
    }
    QRectF surface() const { return QRectF(0, 0, caps_.width, caps_.height); }

    void adjustIsotropic()
    {
        if (s_.mapMode != MapMode::Isotropic)
            return;
        const double ax = std::abs(mapScaleX());
        const double ay = std::abs(mapScaleY());
        if (ax > ay) {
            const int v = static_cast<int>(std::lround(std::abs(s_.windowExt.cx) * ay));
            s_.viewportExt.cx = (s_.viewportExt.cx < 0 ? -1 : 1) * std::max(1, v);
        } else if (ay > ax) {
            const int v = static_cast<int>(std::lround(std::abs(s_.windowExt.cy) * ax));
            s_.viewportExt.cy = (s_.viewportExt.cy < 0 ? -1 : 1) * std::max(1, v);
        }
    }

    Qt::FillRule fillRule() const { return s_.fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill; }

    // The device width of a pen's line, at least one pixel.
    double penWidth(const Pen& pen) const
    {
        const double w = pen.width * std::abs(scaleX());
        return std::clamp(std::round(w), 1.0, maxPenPixels);
    }

    // A QPen for pen; solidInstead draws the dashes solid (the gap colour).
    QPen qpen(const Pen& pen, const QColor& color, bool solidInstead) const
    {
        const double w = penWidth(pen);
        const bool thin = !pen.geometric && w <= 1.0;
        QPen q(color);
        if (thin) {
            q.setWidth(0); // one device pixel
            q.setCapStyle(Qt::FlatCap);
            q.setJoinStyle(Qt::MiterJoin);
        } else {
            q.setWidthF(w);
            const LineCap cap = pen.geometric ? pen.cap : LineCap::Round;
            const LineJoin join = pen.geometric ? pen.join : LineJoin::Round;
            q.setCapStyle(cap == LineCap::Flat ? Qt::FlatCap : cap == LineCap::Square ? Qt::SquareCap : Qt::RoundCap);
            q.setJoinStyle(join == LineJoin::Miter ? Qt::MiterJoin : join == LineJoin::Bevel ? Qt::BevelJoin : Qt::RoundJoin);
        }
        // Wide pens made by CreatePen draw every style solid.
        const bool styled = thin || pen.geometric;
        if (!styled || solidInstead)
            return q;
        QList<qreal> dashes;
        switch (pen.style) {
        case PenStyle::Dash:
            dashes = thin ? QList<qreal>{18, 6} : QList<qreal>{3, 1};
            break;
        case PenStyle::Dot:
            dashes = thin ? QList<qreal>{3, 3} : QList<qreal>{1, 1};
            break;
        case PenStyle::DashDot:
            dashes = thin ? QList<qreal>{9, 6, 3, 6} : QList<qreal>{3, 1, 1, 1};
            break;
        case PenStyle::DashDotDot:
            dashes = thin ? QList<qreal>{9, 3, 3, 3, 3, 3} : QList<qreal>{3, 1, 1, 1, 1, 1};
            break;
        case PenStyle::Solid:
        case PenStyle::Null:
        case PenStyle::InsideFrame:
            break;
        }
        if (!dashes.isEmpty())
            q.setDashPattern(dashes);
        return q;
    }
    bool dashed(const Pen& pen) const
    {
        const bool thin = !pen.geometric && penWidth(pen) <= 1.0;
        const bool styled = thin || pen.geometric;
        return styled && (pen.style == PenStyle::Dash || pen.style == PenStyle::Dot || pen.style == PenStyle::DashDot ||
                          pen.style == PenStyle::DashDotDot);
    }

    // Whether the device writes its fonts into its output (PDF: files and
    // printer jobs alike).
    bool embedsFonts() const
    {
        const QPaintEngine* engine = p_.paintEngine();
        return engine && engine->type() == QPaintEngine::Pdf;
    }

    // While it lives, a text in a symbol font that lacks some of its
    // characters is drawn and measured as their equivalents in the fallback
    // family (the selected font comes back when it ends).
    class SymbolFallback {
    public:
        SymbolFallback() = default;
        SymbolFallback(DcState& state) : state_(&state), face_(state.font.faceName) {}
        SymbolFallback(SymbolFallback&& o) noexcept : state_(std::exchange(o.state_, nullptr)), face_(std::move(o.face_)) {}
        SymbolFallback(const SymbolFallback&) = delete;
        SymbolFallback& operator=(const SymbolFallback&) = delete;
        SymbolFallback& operator=(SymbolFallback&&) = delete;
        ~SymbolFallback()
        {
            if (state_)
                state_->font.faceName = face_;
        }

    private:
        DcState* state_ = nullptr;
        std::string face_;
    };
    SymbolFallback symbolFallback(QString& s) const
    {
        const MeasuredFont& mf = measured();
        if (!mf.symbolGlyphs)
            return {};
        const bool complete = std::all_of(s.begin(), s.end(), [&](QChar c) {
            return c.unicode() < 0x20 || mf.symbolGlyphs->supportsCharacter(c);
        });
        if (complete)
            return {};
        for (QChar& c : s)
            c = QChar(symbolEquivalent(c.unicode()));
        DcState& state = const_cast<DcState&>(s_);
        SymbolFallback guard(state);
        state.font.faceName = kSymbolFallbackFamily;
        return guard;
    }

    // The selected font, measured on this canvas's device.
    MeasuredFont& measured() const
    {
        const Font& f = s_.font;
        const QPaintDevice* device = p_.device();
        const double sx = std::abs(scaleX()), sy = std::abs(scaleY());
        // Texts come in long runs of one font: the last one answers without
        // a search of the cache (whose entries live as long as the thread).
        // The painter's device is the canvas's for its whole life.
        const Font& l = lastFont_;
        if (lastMeasured_ && f.height == l.height && f.width == l.width && f.weight == l.weight &&
            f.italic == l.italic && f.underline == l.underline && f.strikeOut == l.strikeOut && sx == lastScaleX_ &&
            sy == lastScaleY_ && caps_.dpiY == lastDpiY_ && f.faceName == l.faceName)
            return *lastMeasured_;
        MeasuredFontKey key{f.faceName, f.height, f.width, f.weight, f.italic, f.underline, f.strikeOut,
                            sx,         sy,       caps_.dpiY, device ? device->logicalDpiY() : 0, embedsFonts()};
        auto it = measuredFonts.find(key);
        if (it == measuredFonts.end())
            it = measuredFonts.emplace(std::move(key), std::make_unique<MeasuredFont>(qfont(), device)).first;
        lastFont_ = f;
        lastScaleX_ = sx;
        lastScaleY_ = sy;
        lastDpiY_ = caps_.dpiY;
        lastMeasured_ = it->second.get();
        return *lastMeasured_;
    }

    QFont qfont() const
    {
        const Font& f = s_.font;
        // A PDF carries its fonts: a bitmap-only family cannot be embedded
        // (the writer would describe it with a broken descriptor), so an
        // outline font takes its place there.
        QFont q(QString::fromStdString(embedsFonts() ? outlineFontFamily(f.faceName) : resolveFontFamily(f.faceName)));
        const double sy = std::abs(scaleY());
        double em;
        if (f.height < 0) {
            em = -static_cast<double>(f.height) * sy; // in double: -INT_MIN has no int
        } else if (f.height > 0) {
            // A cell height: find the em size whose ascent + descent is it.
            QFont probe = q;
            probe.setPixelSize(100);
            const QFontMetricsF pm(probe, p_.device());
            em = f.height * sy * 100.0 / std::max(1.0, pm.height());
        } else {
            em = 12.0 * caps_.dpiY / 72.0;
        }
        // Heights from outside files (metafiles) are bounded, so that a damaged
        // one cannot ask the font engine for glyphs of millions of pixels.
        q.setPixelSize(static_cast<int>(std::lround(std::clamp(em, 1.0, maxGlyphPixels))));
        const int weight = f.weight <= 0 ? 400 : std::clamp(f.weight, 1, 1000);
        q.setWeight(static_cast<QFont::Weight>(weight));
        q.setItalic(f.italic);
        q.setUnderline(f.underline);
        q.setStrikeOut(f.strikeOut);
        q.setKerning(false);
        if (f.width != 0) {
            const QFontMetricsF nm(q, p_.device());
            const double natural = nm.averageCharWidth();
            if (natural > 0) {
                // At most ten times the natural width: the font engine failed
                // on glyphs stretched further (widths from damaged files).
                const double stretch = std::abs(f.width * scaleX()) / natural * 100;
                q.setStretch(static_cast<int>(std::lround(std::clamp(stretch, 1.0, 1000.0))));
            }
        }
        return q;
    }

    // A text line with its baseline starting at point at (the painter's
    // coordinates) in the measured font and the painter's pen. A plain text
    // goes as the glyph run drawText would make of it, without shaping it
    // again (metafiles played into PDF pages, grids painting many cells);
    // underlined and struck-out text keeps drawText for its lines.
    void drawLine(MeasuredFont& mf, QPointF at, const QString& s)
    {
        if (glyphRuns && !mf.font.underline() && !mf.font.strikeOut()) {
            QGlyphRun run;
            if (mf.glyphRun(s, p_.device(), at, run)) {
                p_.drawGlyphRun(QPointF(0, 0), run);
                ++glyphRunLines;
                return;
            }
        }
        p_.setFont(mf.font);
        p_.drawText(at, s);
    }

    // One line of DrawText at device point topLeft.
    void drawRun(QPointF topLeft, const QString& line, double w, MeasuredFont& mf, bool mnemonics, bool expandTabs,
                 double tabWidth)
    {
        const QFontMetricsF& m = mf.metrics;
        const QFont& qf = mf.font;
        QString shown = mnemonics ? stripMnemonics(line) : line;
        const LineMetrics lm = lineMetrics(m);
        if (runs_) {
            // Layout only: each piece between tabs at its own position.
            double x = 0;
            const QStringList parts = expandTabs ? shown.split(u'\t') : QStringList{shown};
            for (qsizetype i = 0; i < parts.size(); ++i) {
                runs_->push_back(TextRun{topLeft.x() + x, topLeft.y(), parts[i].toStdString()});
                if (i + 1 < parts.size())
                    x = (std::floor((x + m.horizontalAdvance(parts[i])) / tabWidth) + 1) * tabWidth;
            }
            return;
        }
        if (pathOpen_) {
            QPainterPath glyphs;
            glyphs.addText(topLeft + QPointF(0, lm.ascent), qf, shown);
            path_.addPath(glyphs);
            return;
        }
        if (s_.bkMode == BkMode::Opaque)
            p_.fillRect(QRectF(topLeft, QSizeF(w, lm.height)), toQColor(s_.bkColor));
        p_.setPen(toQColor(s_.textColor));
        if (expandTabs && shown.contains(u'\t')) {
            double x = 0;
            const QStringList parts = shown.split(u'\t');
            for (qsizetype i = 0; i < parts.size(); ++i) {
                p_.drawText(topLeft + QPointF(x, lm.ascent), parts[i]);
                x += m.horizontalAdvance(parts[i]);
                if (i + 1 < parts.size())
                    x = (std::floor(x / tabWidth) + 1) * tabWidth;
            }
            return;
        }
        if (mnemonics && line.contains(u'&')) {
            // Qt underlines the marked character as the runtime does.
            p_.drawText(QRectF(topLeft, QSizeF(w + 2, lm.height + 1)),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic, line);
            return;
        }
        drawLine(mf, topLeft + QPointF(0, lm.ascent), shown);
    }

    void continueFigure(QPointF from)
    {
        if (path_.elementCount() == 0 || path_.currentPosition() != from)
            path_.moveTo(from);
    }

    QPainterPath takePath()
    {
        QPainterPath path = path_;
        path.setFillRule(fillRule());
        path_ = QPainterPath();
        pathDone_ = false;
        return path;
    }
    // Filling closes every open figure.
    QPainterPath closedFigures(const QPainterPath& path) const
    {
        QPainterPath closed;
        closed.setFillRule(fillRule());
        for (const QPolygonF& poly : path.toSubpathPolygons()) {
            if (poly.size() < 2)
                continue;
            closed.addPolygon(poly);
            closed.closeSubpath();
        }
        return closed;
    }

    QPainterPath arcPath(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, ArcKind kind) const
    {
        const QRectF box = outlineBox(left, top, right, bottom);
        QPainterPath path;
        if (box.isEmpty())
            return path;
        const QPointF c = box.center();
        const QPointF s = toDevice(xs, ys);
        const QPointF e = toDevice(xe, ye);
        // Angles as seen on the device, counter-clockwise from 3 o'clock.
        const double a0 = std::atan2(-(s.y() - c.y()), s.x() - c.x()) * 180.0 / std::numbers::pi;
        const double a1 = std::atan2(-(e.y() - c.y()), e.x() - c.x()) * 180.0 / std::numbers::pi;
        double sweep = a1 - a0;
        if (s_.arcDirection == ArcDirection::CounterClockwise) {
            if (sweep <= 0)
                sweep += 360;
        } else if (sweep >= 0) {
            sweep -= 360;
        }
        switch (kind) {
        case ArcKind::Arc:
            path.arcMoveTo(box, a0);
            path.arcTo(box, a0, sweep);
            break;
        case ArcKind::Chord:
            path.arcMoveTo(box, a0);
            path.arcTo(box, a0, sweep);
            path.closeSubpath();
            break;
        case ArcKind::Pie:
            path.moveTo(c);
            path.arcTo(box, a0, sweep);
            path.closeSubpath();
            break;
        }
        return path;
    }

    // A closed shape: outlined with the pen and filled with the brush, or
    // added to the open path.
    void shape(const QPainterPath& path)
    {
        if (pathOpen_) {
            path_.addPath(path);
            return;
        }
        output(path, true, true);
    }

    // Sets the painter's clip from the state when it changed.
    void prepare()
    {
        if (!clipDirty_)
            return;
        if (s_.hasClip)
            p_.setClipPath(s_.clip);
        else
            p_.setClipping(false);
        clipDirty_ = false;
    }

    // Fills path (device pixels) with brush; hatches get the background
    // colour between their lines in opaque mode.
    void fillWith(const QPainterPath& path, const Brush& brush, bool withBackground = true)
    {
        switch (brush.style) {
        case BrushStyle::Null:
            return;
        case BrushStyle::Solid:
            p_.fillPath(path, toQColor(brush.color));
            return;
        case BrushStyle::Hatched: {
            if (withBackground && s_.bkMode == BkMode::Opaque)
                p_.fillPath(path, toQColor(s_.bkColor));
            const int scale = (caps_.kind == DeviceKind::Printer || caps_.kind == DeviceKind::Pdf)
                                  ? std::max(1, static_cast<int>(std::lround(caps_.dpiX / 96.0)))
                                  : 1;
            QBrush q = caps_.rasterOps ? QBrush(toQColor(brush.color), hatchBitmap(brush.hatch, scale))
                                       : QBrush(hatchImage(brush.hatch, scale, toQColor(brush.color)));
            p_.setBackgroundMode(Qt::TransparentMode);
            p_.setBrushOrigin(QPointF(s_.brushOrigin.x, s_.brushOrigin.y));
            p_.fillPath(path, q);
            return;
        }
        }
    }

    // Draws a device path with the state's ROP, brush and pen.
    void output(const QPainterPath& path, bool fill, bool stroke)
    {
        if (s_.rop == Rop2::Nop)
            return;
        prepare();
        p_.setCompositionMode(caps_.rasterOps ? compositionFor(s_.rop) : QPainter::CompositionMode_SourceOver);
        if (fill)
            fillWith(path, s_.brush);
        if (stroke && s_.pen.style != PenStyle::Null) {
            const QColor color = toQColor(s_.pen.color);
            p_.setBrush(Qt::NoBrush);
            if (dashed(s_.pen) && s_.bkMode == BkMode::Opaque) {
                p_.setPen(qpen(s_.pen, toQColor(s_.bkColor), true));
                p_.drawPath(path);
            }
            p_.setPen(qpen(s_.pen, color, false));
            p_.drawPath(path);
        }
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    void combineClip(const QPainterPath& area, RegionOp op)
    {
        QPainterPath current;
        if (s_.hasClip) {
            current = s_.clip;
        } else {
            current.addRect(surface());
        }
        QPainterPath next;
        switch (op) {
        case RegionOp::And:
            next = current.intersected(area);
            break;
        case RegionOp::Or:
            next = current.united(area);
            break;
        case RegionOp::Xor:
            next = current.subtracted(area).united(area.subtracted(current));
            break;
        case RegionOp::Diff:
            next = current.subtracted(area);
            break;
        case RegionOp::Copy:
            next = area;
            break;
        }
        s_.clip = next;
        s_.clipRect = wholeRectOf(next);
        s_.hasClip = true;
        clipDirty_ = true;
    }

public:
    std::vector<int> advances(QString text, int* lineHeight = nullptr) const
    {
        const SymbolFallback fallback = symbolFallback(text);
        MeasuredFont& mf = measured();
        if (lineHeight)
            *lineHeight = static_cast<int>(std::lround(lineMetrics(mf.metrics).height / std::abs(scaleY())));
        std::vector<int> out;
        out.reserve(static_cast<std::size_t>(text.size()));
        const double sx = std::abs(scaleX());
        std::vector<double> sums;
        sums.reserve(static_cast<std::size_t>(text.size()));
        const bool summed = mf.prefixWidths(text, &sums);
        int done = 0;
        for (qsizetype i = 1; i <= text.size(); ++i) {
            const double prefix = summed ? sums[static_cast<std::size_t>(i - 1)] : mf.metrics.horizontalAdvance(text.left(i));
            const int upTo = static_cast<int>(std::lround(prefix / sx));
            out.push_back(upTo - done);
            done = upTo;
        }
        return out;
    }

    // Set on a measuring canvas: drawText lays its lines out here instead of painting.
    std::vector<TextRun>* runs_ = nullptr;
    std::shared_ptr<QImage> keep_; // the measuring canvas's own pixel

private:
    std::unique_ptr<QPainter> owned_; // the image canvas's own painter
    QPainter& p_;
    DeviceCaps caps_;
    QTransform base_;
    DcState s_;
    std::vector<DcState> stack_;
    bool clipDirty_ = true;
    QPainterPath path_; // device pixels
    bool pathOpen_ = false; // between beginPath and endPath
    bool pathDone_ = false; // a closed path waits to be used
    // The font measured last and what it was measured for.
    mutable Font lastFont_;
    mutable double lastScaleX_ = 0, lastScaleY_ = 0;
    mutable int lastDpiY_ = 0;
    mutable MeasuredFont* lastMeasured_ = nullptr;
};

} // namespace

std::unique_ptr<Canvas> createQtCanvas(QPainter& painter, const DeviceCaps& caps)
{
    return std::make_unique<QtCanvas>(painter, caps);
}

void updateQtCanvas(Canvas& canvas, const DeviceCaps& caps)
{
    if (auto* qc = dynamic_cast<QtCanvas*>(&canvas))
        qc->updateDevice(caps);
}

std::vector<int> characterAdvances(const Canvas& canvas, const QString& text)
{
    const auto* qc = dynamic_cast<const QtCanvas*>(&canvas);
    assert(qc && "advances are measured on a Qt canvas");
    return qc->advances(text);
}

std::vector<int> characterAdvances(const Canvas& canvas, const QString& text, int& lineHeight)
{
    const auto* qc = dynamic_cast<const QtCanvas*>(&canvas);
    assert(qc && "advances are measured on a Qt canvas");
    return qc->advances(text, &lineHeight);
}

void setGlyphRuns(bool on)
{
    glyphRuns = on;
}

int glyphRunsDrawn()
{
    return glyphRunLines;
}

bool paintsPixels(const Canvas& canvas)
{
    const auto* qc = dynamic_cast<const QtCanvas*>(&canvas);
    return qc && !qc->measuring() && qc->untransformed();
}

std::optional<Rect> clipBounds(const Canvas& canvas)
{
    if (const auto* qc = dynamic_cast<const QtCanvas*>(&canvas))
        return qc->clipBounds();
    return std::nullopt;
}

std::unique_ptr<Canvas> createMeasuringCanvas(const DeviceCaps& caps, std::vector<TextRun>& runs)
{
    ensureGuiApplication();
    // The painter belongs to the canvas (ended with it); the pixel is kept by
    // the canvas beside it.
    auto image = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
    image->setDotsPerMeterX(static_cast<int>(std::lround(caps.dpiX / 0.0254)));
    image->setDotsPerMeterY(static_cast<int>(std::lround(caps.dpiY / 0.0254)));
    auto painter = std::make_unique<QPainter>(image.get());
    QPainter& ref = *painter;
    auto canvas = std::make_unique<QtCanvas>(ref, caps, std::move(painter));
    canvas->runs_ = &runs;
    canvas->keep_ = std::move(image);
    return canvas;
}

std::unique_ptr<Canvas> createImageCanvas(Image& image, int dpi)
{
    ensureGuiApplication();
    QImage& img = qImage(image);
    assert(!img.isNull() && "an image canvas needs pixels");
    img.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    auto painter = std::make_unique<QPainter>(&img);
    DeviceCaps caps;
    caps.kind = DeviceKind::Image;
    caps.dpiX = dpi;
    caps.dpiY = dpi;
    caps.width = img.width();
    caps.height = img.height();
    caps.physicalWidth = img.width();
    caps.physicalHeight = img.height();
    caps.rasterOps = true;
    QPainter& ref = *painter;
    return std::make_unique<QtCanvas>(ref, caps, std::move(painter));
}

} // namespace gfx
