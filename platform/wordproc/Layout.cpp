// Line breaking, paging and painting. The paragraph cache is keyed by the
// paragraph's revision (unique for every state of every paragraph), so an
// edit that leaves a paragraph alone keeps its lines.
#include "platform/wordproc/Layout.h"

#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/base/Strings.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Fonts.h"
#include "platform/gfx/Image.h"
#include "platform/wordproc/Note.h"
#include "platform/wordproc/Picture.h"
#include "platform/wordproc/PlacedPicture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

namespace wordproc {

namespace {

struct FontMetrics {
    gfx::Font font;
    int ascent = 0;
    int descent = 0;
    double ascii[128];
    std::unordered_map<char32_t, double> other;
};

struct PLine {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    int left = 0;
    int width = 0;
    int ascent = 0;
    int height = 0;
    float blankExtra = 0; // justified lines: twips added to each blank inside the line after its last tab
    int tabShift = 0;     // the alignment's room before the line
};

struct ParaLayout {
    std::vector<PLine> lines;
    bool used = false;
};

// Raised and lowered characters are two thirds of their size.
int shownHalfPoints(const CharFormat& f)
{
    return f.script == Script::Normal ? f.halfPoints : std::max(2, f.halfPoints * 2 / 3);
}

// How far a raised or lowered character stands from the baseline (twips,
// up negative).
int scriptShift(const CharFormat& f)
{
    const int em = f.halfPoints * 10;
    return f.script == Script::Super ? -em / 3 : f.script == Script::Sub ? em / 6 : 0;
}

gfx::Font fontOf(const CharFormat& f)
{
    gfx::Font font;
    // A family that exists only as screen bitmaps is measured and drawn as
    // the outline font that replaces it in print and PDF, so that every
    // device shows the text in the widths it was laid out in.
    font.faceName = f.font.empty() ? f.font : gfx::outlineFontFamily(f.font);
    font.height = -shownHalfPoints(f) * 10; // twips: 20 per point
    font.weight = f.bold ? 700 : 400;
    font.italic = f.italic;
    font.underline = f.underline != Underline::None;
    font.strikeOut = f.strike;
    return font;
}

bool isBlank(char32_t c) { return c == U' ' || c == 0x3000; }

// A note's mark: the character's font at this size, raised.
constexpr int kMarkPercent = 60;
// Room between the text and the footnotes of a page, and before the endnotes.
constexpr int kNoteGap = 240;

CharFormat markFormat(const CharFormat& f)
{
    CharFormat m = f;
    m.halfPoints = std::max(2, f.halfPoints * kMarkPercent / 100);
    m.underline = Underline::None;
    return m;
}

} // namespace

struct Layout::Impl {
    gfx::Canvas* canvas = nullptr;
    std::map<std::tuple<std::string, int, bool, bool>, FontMetrics> fonts;
    std::unordered_map<std::uint64_t, ParaLayout> cache;
    int cacheWidth = -1;
    std::vector<int> listNumbers; // per paragraph: the number its list item shows (0: none)
    // What the last pass saw of each paragraph, for the incremental pass.
    struct Seen {
        std::uint64_t revision = 0;
        std::size_t firstLine = 0;
        std::size_t length = 0;
        int spaceBefore = 0;
        int spaceAfter = 0;
        ListKind list = ListKind::None;
    };
    std::vector<Seen> seen;
    int seenPageHeight = -1;
    // The lines of table cells' sides: page, from x0/y0 to x1/y1 (text area twips), width.
    struct Rule {
        int page, x0, y0, x1, y1, width;
    };
    std::vector<Rule> rules;
    // The table cells: page, left, right, top and bottom (text area twips).
    struct CellBox {
        int page, x0, x1, y0, y1;
    };
    std::vector<CellBox> cells;
    // Per paragraph: the page and top its first line was placed at before
    // a picture pushed it down (the place its placed pictures count from).
    struct Place {
        int page = 0;
        int top = 0;
    };
    std::vector<Place> anchors;
    // The boxes text goes round (text flow 2): text area twips, the
    // picture's distances added.
    struct Obstacle {
        std::size_t para = 0; // the anchor paragraph
        std::size_t raw = 0;  // its raw part there
        int page = 0;
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    std::vector<Obstacle> obstacles;

    // Notes: each note's text laid out in the text area's width (kept by
    // group and number while width and metrics stay), and where the last
    // pass put it.
    struct NoteText {
        Document doc;
        std::unique_ptr<Layout> layout;
        int height = 0;
    };
    std::map<std::string, std::unique_ptr<NoteText>> noteTexts;
    struct NoteBox {
        const NoteText* text = nullptr;
        int page = 0;
        int top = 0; // footnotes: from the top of the page's footnote area
    };
    std::vector<NoteBox> footnotes, endnotes;
    std::vector<int> footArea;                       // per page: the height of its footnotes, 0 none
    std::map<std::pair<std::size_t, std::size_t>, std::string> marks; // (paragraph, offset): the note's mark

    const NoteText& noteText(std::string_view rtf, const std::string& n, int area)
    {
        std::string key = n + '\n';
        key.append(rtf);
        auto it = noteTexts.find(key);
        if (it != noteTexts.end())
            return *it->second;
        auto t = std::make_unique<NoteText>();
        t->doc = noteDocument(rtf, n);
        PageSetup pg;
        pg.width = std::max(area, 1);
        pg.height = 31680 * 4;
        pg.marginLeft = pg.marginRight = pg.marginTop = pg.marginBottom = 0;
        t->doc.setPage(pg);
        t->layout = std::make_unique<Layout>(t->doc);
        t->layout->setMetricsCanvas(canvas);
        t->layout->update();
        t->height = static_cast<int>(t->layout->totalHeight());
        return *noteTexts.emplace(std::move(key), std::move(t)).first->second;
    }

    // Runs what with font selected on the canvas in twips, then leaves the
    // canvas as it was. A canvas already in twips only has its font swapped
    // and back: measuring is not drawing, and on a recording canvas a saved
    // and restored state would go into the picture with every measure.
    template <class What>
    auto measure(const gfx::Font& font, What&& what)
    {
        if (canvas->mapMode() == gfx::MapMode::Twips) {
            const gfx::Font before = canvas->selectFont(font);
            auto result = what();
            canvas->selectFont(before);
            return result;
        }
        const int level = canvas->saveDC();
        canvas->setMapMode(gfx::MapMode::Twips);
        canvas->selectFont(font);
        auto result = what();
        canvas->restoreDC(level);
        return result;
    }

    FontMetrics& metrics(const CharFormat& f)
    {
        auto key = std::make_tuple(f.font, shownHalfPoints(f), f.bold, f.italic);
        auto it = fonts.find(key);
        if (it != fonts.end())
            return it->second;
        FontMetrics& m = fonts[key];
        m.font = fontOf(f);
        m.font.underline = false;
        m.font.strikeOut = false;
        std::fill(std::begin(m.ascii), std::end(m.ascii), -1.0);
        const int em = shownHalfPoints(f) * 10;
        if (!canvas) {
            m.ascent = em * 9 / 10;
            m.descent = em * 3 / 10;
            return m;
        }
        const gfx::TextMetrics tm = measure(m.font, [&] { return canvas->textMetrics(); });
        m.ascent = tm.ascent > 0 ? tm.ascent : em * 9 / 10;
        m.descent = tm.descent > 0 ? tm.descent : em * 3 / 10;
        return m;
    }

    double width(FontMetrics& m, const CharFormat& f, char32_t c)
    {
        // Hidden text takes no room.
        if (f.hidden)
            return 0;
        if (c < 128 && m.ascii[c] >= 0)
            return m.ascii[c];
        if (c >= 128) {
            auto it = m.other.find(c);
            if (it != m.other.end())
                return it->second;
        }
        double w;
        if (c < 0x20) {
            w = 0; // tabs are measured by position; other control characters take no room
        } else if (!canvas) {
            w = f.halfPoints * 5;
        } else {
            // Eight copies give the advance below a pixel of the screen.
            std::u32string eight(8, c);
            const std::string s = base::fromCodePoints(eight);
            w = measure(m.font, [&] { return canvas->textExtent(s).cx / 8.0; });
        }
        if (c < 128)
            m.ascii[c] = w;
        else
            m.other.emplace(c, w);
        return w;
    }

    // The width of character i of a paragraph: a picture's own width, else the font's.
    double charWidth(const Paragraph& p, std::size_t i, FontMetrics& m, const CharFormat& f)
    {
        Picture pic;
        if (p.text[i] == pictureChar && pictureAt(p, i, pic, false))
            return pic.width();
        // A note's mark has room for two digits (lines are laid out before
        // the notes are numbered).
        if (p.text[i] == pictureChar && !noteAt(p, i).empty()) {
            const CharFormat mf = markFormat(f);
            return 2 * width(metrics(mf), mf, U'8');
        }
        return width(m, f, p.text[i]);
    }

    // The width of the text after a tab at offset i up to the next tab,
    // line break or the paragraph's end; for a decimal stop up to the
    // decimal separator of the user's locale.
    double segmentWidth(const Document& doc, const Paragraph& p, std::size_t i, bool toDecimal)
    {
        const std::u32string dec = toDecimal ? base::toCodePoints(base::currentLocale().decimalSeparator) : U"";
        double w = 0;
        std::size_t r = 0, at = 0;
        for (std::size_t j = i + 1; j < p.text.size(); ++j) {
            const char32_t c = p.text[j];
            if (c == U'\t' || c == U'\v' || c == U'\f' || (!dec.empty() && c == dec[0]))
                break;
            while (r < p.runs.size() && at + p.runs[r].length <= j)
                at += p.runs[r++].length;
            const CharFormat& cf = doc.format(p.runs[std::min(r, p.runs.size() - 1)].format);
            w += charWidth(p, j, metrics(cf), cf);
        }
        return w;
    }

    // Where the text after the tab at offset i, standing at x, begins: at
    // the next stop beyond x for a left stop; a right stop ends that text
    // at the stop, a centred one centres it on the stop, a decimal one puts
    // its decimal separator there. Where that would leave less than a blank
    // of the tab's font after what stands before it, the text goes on to the
    // next stop, so two figures never run into one. Past the last stop the
    // default stops are left ones, and the first of them a blank beyond x
    // takes the text: a figure that ran out of stops right before a default
    // one would glue on to the figure before it.
    double tabEnd(const Document& doc, const Paragraph& p, std::size_t i, double x)
    {
        double gap = -1;
        auto blank = [&] {
            if (gap < 0) {
                std::size_t r = 0, at = 0;
                while (r + 1 < p.runs.size() && at + p.runs[r].length <= i)
                    at += p.runs[r++].length;
                const CharFormat& cf = doc.format(p.runs.empty() ? 0 : p.runs[r].format);
                gap = width(metrics(cf), cf, U' ');
            }
            return gap;
        };
        auto fits = [&](double start) { return start >= x + blank(); };
        for (const TabStop& t : p.format.sortedTabs()) {
            if (t.pos <= x + 0.5)
                continue;
            double start = t.pos;
            switch (t.kind) {
            case TabKind::Left: return t.pos;
            case TabKind::Right: start = t.pos - segmentWidth(doc, p, i, false); break;
            case TabKind::Center: start = t.pos - segmentWidth(doc, p, i, false) / 2; break;
            case TabKind::Decimal: start = t.pos - segmentWidth(doc, p, i, true); break;
            }
            if (fits(start))
                return start;
        }
        const int d = std::max(doc.defaultTab(), 1);
        return std::max(std::floor(x / d) + 1, std::ceil((x + blank()) / d)) * d;
    }

    // Where the first line starts (list items make room for their mark).
    static int firstLeft(const ParaFormat& f)
    {
        if (f.list.kind == ListKind::None)
            return f.leftIndent + f.firstIndent;
        // A hanging indent holds the mark; otherwise the mark pushes the text on.
        return f.firstIndent < 0 ? f.leftIndent : f.leftIndent + f.firstIndent + f.list.indent;
    }

    // The first offsets of a paragraph's runs.
    static std::vector<std::size_t> runStarts(const Paragraph& p)
    {
        std::vector<std::size_t> starts;
        starts.reserve(p.runs.size() + 1);
        std::size_t acc = 0;
        for (const Run& r : p.runs) {
            starts.push_back(acc);
            acc += r.length;
        }
        return starts;
    }

    // Lays out the line of p that begins at offset from, between lineLeft
    // (where its text starts) and right (twips from the text area's left
    // edge); returns the offset where the next line begins (the text's
    // length after the last line).
    std::size_t layLine(const Document& doc, const Paragraph& p, const std::vector<std::size_t>& runStart,
                        std::size_t from, int lineLeft, int right, PLine& out)
    {
        const ParaFormat& f = p.format;
        const std::size_t n = p.text.size();
        auto runAt = [&](std::size_t i) {
            auto it = std::upper_bound(runStart.begin(), runStart.end(), i);
            return static_cast<std::size_t>(it - runStart.begin()) - 1;
        };
        // Height of the characters [from, to): the tallest font in them.
        auto emit = [&](std::size_t to, double width, bool wrapped) {
            int asc = 0, desc = 0;
            if (from == to || p.runs.empty()) {
                FontMetrics& m = metrics(doc.format(p.endFormat));
                asc = m.ascent, desc = m.descent;
            } else {
                for (std::size_t r = runAt(from); r < p.runs.size() && runStart[r] < to; ++r) {
                    FontMetrics& m = metrics(doc.format(p.runs[r].format));
                    asc = std::max(asc, m.ascent);
                    desc = std::max(desc, m.descent);
                }
            }
            // A picture stands on the baseline: the line grows to hold it.
            for (std::size_t k = from; k < to; ++k) {
                Picture pic;
                if (p.text[k] == pictureChar && pictureAt(p, k, pic, false))
                    asc = std::max(asc, pic.height());
            }
            int h = asc + desc;
            if (f.lineSpacing > 0)
                h = std::max(h, f.lineSpacing);
            else if (f.lineSpacing < 0) {
                h = -f.lineSpacing;
                asc = std::min(asc, h);
            }
            PLine l;
            l.start = static_cast<std::uint32_t>(from);
            l.length = static_cast<std::uint32_t>(to - from);
            l.width = static_cast<int>(std::lround(width));
            l.ascent = asc;
            l.height = h;
            const int room = right - lineLeft - l.width;
            switch (f.align) {
            case Align::Left:
            case Align::Justify: l.left = lineLeft; break;
            case Align::Right: l.left = lineLeft + std::max(room, 0); break;
            case Align::Center: l.left = lineLeft + std::max(room, 0) / 2; break;
            }
            l.tabShift = l.left - lineLeft;
            // A wrapped line of a justified paragraph spreads its room over
            // its inner blanks after its last tab (what stands before a tab
            // keeps to its stops).
            if (f.align == Align::Justify && wrapped && room > 0) {
                std::size_t end = to;
                while (end > from && isBlank(p.text[end - 1]))
                    --end;
                std::size_t blanks = 0;
                for (std::size_t k = spreadFrom(p, from, end); k < end; ++k)
                    blanks += isBlank(p.text[k]) ? 1 : 0;
                if (blanks > 0)
                    l.blankExtra = static_cast<float>(room) / static_cast<float>(blanks);
            }
            out = l;
            return to;
        };
        if (from >= n)
            return emit(n, 0, false);
        double x = lineLeft, xNoTrail = 0;
        std::size_t lastBreak = 0;
        double breakWidth = 0;
        std::size_t run = runAt(from);
        const CharFormat* cf = &doc.format(p.runs[run].format);
        FontMetrics* fm = &metrics(*cf);
        for (std::size_t i = from; i < n; ++i) {
            while (run + 1 < p.runs.size() && runStart[run + 1] <= i) {
                ++run;
                cf = &doc.format(p.runs[run].format);
                fm = &metrics(*cf);
            }
            const char32_t c = p.text[i];
            // A line break ends the line; a manual page break ends it too,
            // and the next line goes on the next page.
            if (c == U'\v' || c == U'\f')
                return emit(i + 1, xNoTrail, false);
            const double w = c == U'\t' ? tabEnd(doc, p, i, x) - x : charWidth(p, i, *fm, *cf);
            if (!isBlank(c) && x + w > right && i > from) {
                const bool atBlank = lastBreak > from;
                return emit(atBlank ? lastBreak : i, atBlank ? breakWidth : xNoTrail, true);
            }
            x += w;
            if (isBlank(c)) {
                lastBreak = i + 1;
                breakWidth = xNoTrail;
            } else {
                xNoTrail = x - lineLeft;
                if (c == U'-' || c == U'\t') {
                    lastBreak = i + 1;
                    breakWidth = xNoTrail;
                }
            }
        }
        return emit(n, xNoTrail, false);
    }

    // Whether a line follows the line l that ended at offset next: also
    // the empty line behind a line break that ends the text.
    static bool moreLines(const Paragraph& p, std::size_t next, const PLine& l)
    {
        return next < p.text.size() || (l.length > 0 && (p.text[next - 1] == U'\v' || p.text[next - 1] == U'\f'));
    }

    // Whether the line ends with a manual page break.
    static bool breaksPage(const Paragraph& p, const PLine& l)
    {
        return l.length > 0 && p.text[l.start + l.length - 1] == U'\f';
    }

    ParaLayout layParagraph(const Document& doc, const Paragraph& p, int area)
    {
        ParaLayout out;
        const std::vector<std::size_t> runStart = runStarts(p);
        const int right = area - p.format.rightIndent;
        std::size_t from = 0;
        for (;;) {
            PLine l;
            from = layLine(doc, p, runStart, from, from == 0 ? firstLeft(p.format) : p.format.leftIndent, right, l);
            out.lines.push_back(l);
            if (!moreLines(p, from, l))
                return out;
        }
    }

    // Where the blanks that get a justified line's room begin: after the
    // last tab of [from, end).
    static std::size_t spreadFrom(const Paragraph& p, std::size_t from, std::size_t end)
    {
        for (std::size_t k = end; k > from; --k)
            if (p.text[k - 1] == U'\t')
                return k;
        return from;
    }

    // The blanks of a line that get a justified line's room: from the one
    // after its last tab up to its trailing blanks; none when it has no room.
    static std::pair<std::size_t, std::size_t> spreadBlanks(const Paragraph& p, const LineInfo& line)
    {
        if (line.blankExtra <= 0)
            return {0, 0};
        std::size_t end = std::min<std::size_t>(line.start + line.length, p.text.size());
        while (end > line.start && isBlank(p.text[end - 1]))
            --end;
        return {spreadFrom(p, line.start, end), end};
    }

    // Where the text after the tab at offset i of a line ends when the tab
    // stands at x: where the layout put it, its tabs counted from where the
    // line was laid out.
    double tabEndIn(const Document& doc, const Paragraph& p, const LineInfo& line, std::size_t i, double x)
    {
        return tabEnd(doc, p, i, x - line.tabShift) + line.tabShift;
    }

    // x of offset `to` in a line (twips from the text area's left edge).
    double xIn(const Document& doc, const Paragraph& p, const LineInfo& line, std::size_t to)
    {
        double x = line.left;
        std::size_t r = 0, at = 0;
        const auto [spread, inner] = spreadBlanks(p, line);
        for (std::size_t i = line.start; i < to && i < p.text.size(); ++i) {
            while (r < p.runs.size() && at + p.runs[r].length <= i)
                at += p.runs[r++].length;
            const CharFormat& cf = doc.format(p.runs[std::min(r, p.runs.size() - 1)].format);
            const char32_t c = p.text[i];
            x += c == U'\t' ? tabEndIn(doc, p, line, i, x) - x : charWidth(p, i, metrics(cf), cf);
            if (i >= spread && i < inner && isBlank(c))
                x += line.blankExtra;
        }
        return x;
    }
};

namespace {

// Lines narrower than this beside a picture are not made: the text goes on
// below it.
constexpr int kMinFlowWidth = 567;

bool isShape(const RawPart& r) { return r.rtf.compare(0, 5, "{\\shp") == 0; }

bool hasNote(const Paragraph& p)
{
    return std::any_of(p.raw.begin(), p.raw.end(), [](const RawPart& r) { return isNoteGroup(r.rtf); });
}

// The box of a placed picture whose anchor paragraph's first line stands at
// top of page.
PlacedBox placedBox(const PlacedPicture& placed, const PageSetup& pg, int page, int top)
{
    PlacedBox b;
    b.page = page;
    const int dx = placed.fromX == PlacedPicture::From::Page ? -pg.marginLeft : 0;
    const int dy = placed.fromY == PlacedPicture::From::Page     ? -pg.marginTop
                   : placed.fromY == PlacedPicture::From::Margin ? 0
                                                                 : top;
    b.left = placed.left + dx;
    b.right = placed.right + dx;
    b.top = placed.top + dy;
    b.bottom = placed.bottom + dy;
    b.behindText = placed.behindText;
    b.textFlow = placed.textFlow;
    b.distance = placed.distance;
    return b;
}

} // namespace

Layout::Layout(const Document& doc) : doc_(doc), impl_(std::make_unique<Impl>()) {}
Layout::~Layout() = default;

void Layout::setMetricsCanvas(gfx::Canvas* canvas)
{
    impl_->canvas = canvas;
    impl_->fonts.clear();
    invalidate();
}

void Layout::invalidate()
{
    impl_->cache.clear();
    impl_->seen.clear();
    // The notes' places point at their texts: both go until the next pass.
    impl_->footnotes.clear();
    impl_->endnotes.clear();
    impl_->footArea.clear();
    impl_->marks.clear();
    impl_->noteTexts.clear();
}

// The incremental pass: when the paragraphs that changed keep their number
// of lines, the heights of those lines, their spacing and their list kind,
// every other line keeps its page and place; the changed paragraphs' lines
// are replaced and the positions behind them shifted. Otherwise false, with
// nothing changed, and update() makes the full pass.
bool Layout::updateInPlace(int area)
{
    auto& seen = impl_->seen;
    const std::size_t n = doc_.paragraphCount();
    // Lines beside pictures depend on their places: always the full pass.
    // Notes are numbered and placed by the full pass.
    if (seen.size() != n || flowing_ || !impl_->marks.empty())
        return false;
    struct Change {
        std::size_t para;
        const ParaLayout* layout;
    };
    std::vector<Change> changes;
    for (std::size_t i = 0; i < n; ++i) {
        const Paragraph& p = doc_.paragraph(i);
        if (p.revision == seen[i].revision)
            continue;
        // A changed paragraph may have got a picture the text goes round.
        const bool shapes = std::any_of(p.raw.begin(), p.raw.end(), [](const RawPart& r) { return isShape(r); });
        // A manual page break moves whatever follows it: the full pass.
        // So does a note: it may move to another page or change its number.
        const bool pageBreak = p.text.find(U'\f') != std::u32string::npos || hasNote(p);
        if (shapes || pageBreak || changes.size() >= 8 || p.format.cell.table != 0 || p.format.spaceBefore != seen[i].spaceBefore ||
            p.format.spaceAfter != seen[i].spaceAfter || p.format.list.kind != seen[i].list ||
            p.format.list.kind == ListKind::Number)
            return false;
        auto it = impl_->cache.find(p.revision);
        if (it == impl_->cache.end()) {
            it = impl_->cache.emplace(p.revision, impl_->layParagraph(doc_, p, area)).first;
            ++laidOut_;
        }
        const std::size_t first = seen[i].firstLine;
        const std::size_t end = i + 1 < n ? seen[i + 1].firstLine : lines_.size();
        const auto& pls = it->second.lines;
        if (pls.size() != end - first)
            return false;
        for (std::size_t k = 0; k < pls.size(); ++k)
            if (pls[k].height != lines_[first + k].height)
                return false;
        changes.push_back({i, &it->second});
    }
    long long shift = 0;
    std::size_t next = 0;
    const std::size_t from = changes.empty() ? n : changes.front().para;
    for (std::size_t i = from; i < n; ++i) {
        const std::size_t first = seen[i].firstLine;
        const std::size_t end = i + 1 < n ? seen[i + 1].firstLine : lines_.size();
        const Paragraph& p = doc_.paragraph(i);
        if (next < changes.size() && changes[next].para == i) {
            const auto& pls = changes[next].layout->lines;
            const std::size_t base = lines_[first].position - lines_[first].start + static_cast<std::size_t>(shift);
            for (std::size_t k = 0; k < pls.size(); ++k) {
                LineInfo& li = lines_[first + k];
                li.start = pls[k].start;
                li.length = pls[k].length;
                li.position = base + pls[k].start;
                li.ascent = pls[k].ascent;
                li.left = pls[k].left;
                li.width = pls[k].width;
                li.blankExtra = pls[k].blankExtra;
                li.tabShift = pls[k].tabShift;
            }
            impl_->cache.erase(seen[i].revision);
            shift += static_cast<long long>(p.text.size()) - static_cast<long long>(seen[i].length);
            seen[i].revision = p.revision;
            seen[i].length = p.text.size();
            ++next;
        } else if (shift != 0) {
            for (std::size_t k = first; k < end; ++k)
                lines_[k].position = static_cast<std::size_t>(static_cast<long long>(lines_[k].position) + shift);
        }
    }
    return true;
}

void Layout::update()
{
    const PageSetup& page = doc_.page();
    const int area = page.width - page.marginLeft - page.marginRight;
    const int pageHeight = std::max(1, page.height - page.marginTop - page.marginBottom);
    if (area != impl_->cacheWidth) {
        impl_->cache.clear();
        impl_->noteTexts.clear();
        impl_->cacheWidth = area;
        impl_->seen.clear();
    }
    laidOut_ = 0;
    if (pageHeight == impl_->seenPageHeight && updateInPlace(area))
        return;
    for (auto& [rev, pl] : impl_->cache)
        pl.used = false;
    impl_->obstacles.clear();
    paginate(area, pageHeight);
    // Pictures the text goes round: a second pass lays the lines beside
    // them out anew from the boxes the first one placed.
    for (const PlacedBox& b : placedPictures())
        if (b.textFlow == 2)
            impl_->obstacles.push_back(Impl::Obstacle{b.para, b.raw, b.page, b.left - b.distance[0],
                                                      b.top - b.distance[1], b.right + b.distance[2],
                                                      b.bottom + b.distance[3]});
    flowing_ = !impl_->obstacles.empty();
    if (flowing_)
        paginate(area, pageHeight);
    // Drop the states no paragraph has any more.
    for (auto it = impl_->cache.begin(); it != impl_->cache.end();)
        it = it->second.used ? std::next(it) : impl_->cache.erase(it);
}

// Narrows [left, right] to its widest stretch that no obstacle of page
// covers between top and bottom. False when no stretch of the least line
// width is left: pushTo is then the nearest lower edge of the obstacles
// there, where the line is tried again.
bool Layout::freeStretch(int page, int top, int bottom, int& left, int& right, int& pushTo) const
{
    std::vector<std::pair<int, int>> blocked;
    pushTo = -1;
    for (const Impl::Obstacle& o : impl_->obstacles) {
        if (o.page != page || o.bottom <= top || o.top >= bottom || o.right <= left || o.left >= right ||
            o.right <= o.left)
            continue;
        blocked.emplace_back(o.left, o.right);
        pushTo = pushTo < 0 ? o.bottom : std::min(pushTo, o.bottom);
    }
    if (blocked.empty())
        return true;
    std::sort(blocked.begin(), blocked.end());
    int bestLeft = left, bestRight = left, x = left;
    for (const auto& [b0, b1] : blocked) {
        if (b0 - x > bestRight - bestLeft)
            bestLeft = x, bestRight = b0;
        x = std::max(x, b1);
    }
    if (right - x > bestRight - bestLeft)
        bestLeft = x, bestRight = right;
    if (bestRight - bestLeft < kMinFlowWidth)
        return false;
    left = bestLeft;
    right = bestRight;
    return true;
}

void Layout::paginate(int area, int pageHeight)
{
    lines_.clear();
    impl_->listNumbers.assign(doc_.paragraphCount(), 0);
    impl_->seen.assign(doc_.paragraphCount(), Impl::Seen{});
    impl_->anchors.assign(doc_.paragraphCount(), Impl::Place{});
    impl_->seenPageHeight = pageHeight;
    impl_->rules.clear();
    impl_->cells.clear();
    impl_->footnotes.clear();
    impl_->endnotes.clear();
    impl_->footArea.clear();
    impl_->marks.clear();
    const bool flow = !impl_->obstacles.empty();
    int pageNo = 0, y = 0;
    std::size_t pos = 0;
    int number = 0;
    int footNumber = 0, endNumber = 0;
    auto footAreaOf = [&](int page) {
        return page < static_cast<int>(impl_->footArea.size()) ? impl_->footArea[static_cast<std::size_t>(page)] : 0;
    };
    // The footnotes of a line of paragraph p: their texts (numbered on
    // from those before when take is set, which also files them).
    auto lineNotes = [&](const Paragraph& p, std::size_t para, const PLine& l, bool take) {
        int height = 0, foot = footNumber, end = endNumber;
        for (std::size_t k = l.start; k < l.start + l.length && k < p.text.size(); ++k) {
            const std::string_view g = noteAt(p, k);
            bool endnote = false;
            if (g.empty() || !isNoteGroup(g, &endnote))
                continue;
            const std::string n = doc_.noteMark(endnote ? ++end : ++foot, endnote);
            const Impl::NoteText& t = impl_->noteText(g, n, area);
            if (take) {
                impl_->marks[{para, k}] = n;
                (endnote ? impl_->endnotes : impl_->footnotes).push_back(Impl::NoteBox{&t, 0, 0});
            }
            if (!endnote)
                height += t.height;
        }
        if (take) {
            footNumber = foot;
            endNumber = end;
        }
        return height;
    };
    // Files the footnotes of a line that went on page pageNo.
    auto fileNotes = [&](const Paragraph& p, std::size_t para, const PLine& l) {
        const std::size_t before = impl_->footnotes.size();
        lineNotes(p, para, l, true);
        if (impl_->footnotes.size() == before)
            return;
        if (impl_->footArea.size() <= static_cast<std::size_t>(pageNo))
            impl_->footArea.resize(static_cast<std::size_t>(pageNo) + 1, 0);
        int& used = impl_->footArea[static_cast<std::size_t>(pageNo)];
        if (used == 0)
            used = kNoteGap;
        for (std::size_t k = before; k < impl_->footnotes.size(); ++k) {
            impl_->footnotes[k].page = pageNo;
            impl_->footnotes[k].top = used;
            used += impl_->footnotes[k].text->height;
        }
    };
    for (std::size_t i = 0; i < doc_.paragraphCount(); ++i) {
        const Paragraph& p = doc_.paragraph(i);
        if (p.format.cell.table != 0) {
            i = layRow(i, pageHeight, pageNo, y, pos) - 1;
            number = 0;
            continue;
        }
        auto it = impl_->cache.find(p.revision);
        if (it == impl_->cache.end()) {
            it = impl_->cache.emplace(p.revision, impl_->layParagraph(doc_, p, area)).first;
            ++laidOut_;
        }
        it->second.used = true;
        impl_->seen[i] = Impl::Seen{p.revision, lines_.size(), p.text.size(), p.format.spaceBefore,
                                    p.format.spaceAfter, p.format.list.kind};
        if (p.format.list.kind == ListKind::Number)
            impl_->listNumbers[i] = number = (number == 0 ? p.format.list.start : number + 1);
        else
            number = 0;
        y += p.format.spaceBefore;
        const auto& pls = it->second.lines;
        const bool firstBreaks = y + pls.front().height > pageHeight && y > 0;
        impl_->anchors[i] = firstBreaks ? Impl::Place{pageNo + 1, 0} : Impl::Place{pageNo, y};
        if (flow)
            moveObstacles(i);
        // A line goes on the next page when it does not fit above the
        // page's footnotes with its own.
        auto place = [&](const PLine& l) {
            // A page break that stands alone on its line stays on the page
            // it ends, however full: moved on, it would leave a page empty.
            if (l.length == 1 && Impl::breaksPage(p, l))
                return;
            int notes = lineNotes(p, i, l, false);
            if (notes > 0 && footAreaOf(pageNo) == 0)
                notes += kNoteGap;
            if (y + l.height + footAreaOf(pageNo) + notes > pageHeight && y > 0) {
                ++pageNo;
                y = 0;
            }
        };
        auto push = [&](const PLine& l) {
            LineInfo li;
            li.para = static_cast<std::uint32_t>(i);
            li.start = l.start;
            li.length = l.length;
            li.position = pos + l.start;
            li.page = pageNo;
            li.top = y;
            li.height = l.height;
            li.ascent = l.ascent;
            li.left = l.left;
            li.width = l.width;
            li.blankExtra = l.blankExtra;
            li.tabShift = l.tabShift;
            lines_.push_back(li);
            fileNotes(p, i, l);
            y += l.height;
            // What follows a manual page break starts the next page.
            if (Impl::breaksPage(p, l)) {
                ++pageNo;
                y = 0;
            }
        };
        // The lines as laid out for the whole width, unless one of them
        // comes to stand beside a picture the text goes round.
        bool beside = false;
        if (flow) {
            int pg = pageNo, top = y;
            for (const PLine& l : pls) {
                if (top + l.height > pageHeight && top > 0) {
                    ++pg;
                    top = 0;
                }
                int left = std::min(Impl::firstLeft(p.format), p.format.leftIndent);
                int right = area - p.format.rightIndent, pushTo = 0;
                const int wide = right - left;
                if (!freeStretch(pg, top, top + l.height, left, right, pushTo) || right - left != wide) {
                    beside = true;
                    break;
                }
                top += l.height;
            }
        }
        if (!beside) {
            for (const PLine& l : pls) {
                place(l);
                push(l);
            }
        } else {
            const std::vector<std::size_t> runStart = Impl::runStarts(p);
            std::size_t from = 0;
            for (;;) {
                const int lineLeft = from == 0 ? Impl::firstLeft(p.format) : p.format.leftIndent;
                const int lineRight = area - p.format.rightIndent;
                PLine l;
                std::size_t next = impl_->layLine(doc_, p, runStart, from, lineLeft, lineRight, l);
                // Each round passes an obstacle or a page, so the rounds end.
                for (std::size_t round = 0; round <= impl_->obstacles.size() + 1; ++round) {
                    place(l);
                    int left = lineLeft, right = lineRight, pushTo = 0;
                    if (freeStretch(pageNo, y, y + l.height, left, right, pushTo)) {
                        if (left != lineLeft || right != lineRight)
                            next = impl_->layLine(doc_, p, runStart, from, left, right, l);
                        break;
                    }
                    y = pushTo;
                }
                push(l);
                from = next;
                if (!Impl::moreLines(p, from, l))
                    break;
            }
        }
        y += p.format.spaceAfter;
        pos += p.text.size() + 1;
    }
    // The endnotes follow the text, each on the page where it fits whole.
    if (!impl_->endnotes.empty())
        y += kNoteGap;
    for (Impl::NoteBox& e : impl_->endnotes) {
        if (y + e.text->height + footAreaOf(pageNo) > pageHeight && y > 0) {
            ++pageNo;
            y = 0;
        }
        e.page = pageNo;
        e.top = y;
        y += e.text->height;
    }
    pages_ = pageNo + 1;
}

// The obstacles anchored on paragraph para follow its place in this pass.
void Layout::moveObstacles(std::size_t para)
{
    const Paragraph& p = doc_.paragraph(para);
    for (Impl::Obstacle& o : impl_->obstacles) {
        if (o.para != para)
            continue;
        PlacedPicture placed;
        if (o.raw >= p.raw.size() || !parsePlacedPicture(p.raw[o.raw].rtf, placed, false))
            continue;
        const PlacedBox b = placedBox(placed, doc_.page(), impl_->anchors[para].page, impl_->anchors[para].top);
        o = Impl::Obstacle{para, o.raw, b.page, b.left - b.distance[0], b.top - b.distance[1],
                           b.right + b.distance[2], b.bottom + b.distance[3]};
    }
}

namespace {
constexpr int kCellGap = 108; // twips between a cell's edge and its text
} // namespace

std::size_t Layout::layRow(std::size_t first, int pageHeight, int& pageNo, int& y, std::size_t& pos)
{
    const CellRef row = doc_.paragraph(first).format.cell;
    std::size_t end = first;
    while (end < doc_.paragraphCount() && doc_.paragraph(end).format.cell.table == row.table &&
           doc_.paragraph(end).format.cell.row == row.row)
        ++end;
    // The cells' left edges and the height of each cell's text.
    std::vector<int> cellX(end - first), cellTop(end - first);
    std::vector<const ParaLayout*> laid(end - first);
    int x = 0, rowHeight = 0, cellHeight = 0, cellLeft = 0;
    for (std::size_t j = first; j < end; ++j) {
        const Paragraph& p = doc_.paragraph(j);
        const bool newCell = j == first || p.format.cell.col != doc_.paragraph(j - 1).format.cell.col;
        if (newCell) {
            if (j > first)
                x += doc_.paragraph(j - 1).format.cell.width;
            cellLeft = x;
            cellHeight = 0;
        }
        auto it = impl_->cache.find(p.revision);
        if (it == impl_->cache.end()) {
            it = impl_->cache.emplace(p.revision,
                                      impl_->layParagraph(doc_, p, std::max(p.format.cell.width - 2 * kCellGap, 1)))
                     .first;
            ++laidOut_;
        }
        it->second.used = true;
        laid[j - first] = &it->second;
        cellX[j - first] = cellLeft;
        cellTop[j - first] = cellHeight + p.format.spaceBefore;
        cellHeight += p.format.spaceBefore + p.format.spaceAfter;
        for (const PLine& l : it->second.lines)
            cellHeight += l.height;
        rowHeight = std::max(rowHeight, cellHeight);
    }
    if (y + rowHeight > pageHeight && y > 0) {
        ++pageNo;
        y = 0;
    }
    for (std::size_t j = first; j < end; ++j) {
        const Paragraph& p = doc_.paragraph(j);
        impl_->seen[j] = Impl::Seen{p.revision, lines_.size(), p.text.size(), p.format.spaceBefore,
                                    p.format.spaceAfter, p.format.list.kind};
        int top = y + cellTop[j - first];
        impl_->anchors[j] = Impl::Place{pageNo, top};
        for (const PLine& l : laid[j - first]->lines) {
            LineInfo li;
            li.para = static_cast<std::uint32_t>(j);
            li.start = l.start;
            li.length = l.length;
            li.position = pos + l.start;
            li.page = pageNo;
            li.top = top;
            li.height = l.height;
            li.ascent = l.ascent;
            li.left = cellX[j - first] + kCellGap + l.left;
            li.width = l.width;
            li.blankExtra = l.blankExtra;
            li.tabShift = cellX[j - first] + kCellGap + l.tabShift;
            li.cellLeft = cellX[j - first];
            li.cellRight = cellX[j - first] + p.format.cell.width;
            li.rowBottom = y + rowHeight;
            lines_.push_back(li);
            top += l.height;
        }
        const bool lastOfCell = j + 1 == end || doc_.paragraph(j + 1).format.cell.col != p.format.cell.col;
        if (lastOfCell)
            impl_->cells.push_back(Impl::CellBox{pageNo, cellX[j - first], cellX[j - first] + p.format.cell.width, y,
                                                 y + rowHeight});
        if (lastOfCell)
            cellRules(p.format.cell, pageNo, cellX[j - first], y, y + rowHeight);
        pos += p.text.size() + 1;
    }
    y += rowHeight;
    return end;
}

void Layout::cellRules(const CellRef& c, int pageNo, int x0, int y0, int y1)
{
    const int x1 = x0 + c.width;
    if (c.ruleTop > 0)
        impl_->rules.push_back(Impl::Rule{pageNo, x0, y0, x1, y0, c.ruleTop});
    if (c.ruleLeft > 0)
        impl_->rules.push_back(Impl::Rule{pageNo, x0, y0, x0, y1, c.ruleLeft});
    if (c.rule > 0)
        impl_->rules.push_back(Impl::Rule{pageNo, x0, y1, x1, y1, c.rule});
    if (c.ruleRight > 0)
        impl_->rules.push_back(Impl::Rule{pageNo, x1, y0, x1, y1, c.ruleRight});
}

std::size_t Layout::lineStart(std::size_t index) const
{
    if (index >= lines_.size())
        return doc_.length();
    return lines_[index].position;
}

long long Layout::totalHeight() const
{
    if (lines_.empty())
        return 0;
    const PageSetup& page = doc_.page();
    const long long pageHeight = std::max(1, page.height - page.marginTop - page.marginBottom);
    return lines_.back().page * pageHeight + lines_.back().top + lines_.back().height;
}

CaretPlace Layout::caret(std::size_t pos) const
{
    CaretPlace c;
    if (lines_.empty())
        return c;
    // The last line whose start is not after pos.
    auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                               [](std::size_t p, const LineInfo& l) { return p < l.position; });
    std::size_t li = it == lines_.begin() ? 0 : static_cast<std::size_t>(it - lines_.begin()) - 1;
    // A position at the end of a wrapped line shows at the start of the next
    // one; at a paragraph end it stays on its line.
    const LineInfo& l = lines_[li];
    const Paragraph& p = doc_.paragraph(l.para);
    const std::size_t off = std::min<std::size_t>(pos - l.position + l.start, p.text.size());
    c.line = li;
    c.page = l.page;
    c.top = l.top;
    c.height = l.height;
    c.x = static_cast<int>(std::lround(impl_->xIn(doc_, p, l, off)));
    return c;
}

std::size_t Layout::positionInLine(std::size_t line, int x) const
{
    if (lines_.empty())
        return 0;
    line = std::min(line, lines_.size() - 1);
    const LineInfo& l = lines_[line];
    const Paragraph& p = doc_.paragraph(l.para);
    std::size_t end = l.start + l.length;
    // The break blank or forced break of a wrapped line is not a caret place.
    const bool lastOfPara = line + 1 >= lines_.size() || lines_[line + 1].para != l.para;
    if (!lastOfPara && end > l.start)
        --end;
    std::size_t best = l.start;
    double prev = l.left;
    for (std::size_t i = l.start; i < end; ++i) {
        const double next = impl_->xIn(doc_, p, l, i + 1);
        if (x < (prev + next) / 2)
            break;
        best = i + 1;
        prev = next;
    }
    return l.position + (best - l.start);
}

std::size_t Layout::positionAt(int page, int x, int y) const
{
    if (lines_.empty())
        return 0;
    std::size_t pick = 0;
    bool found = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const LineInfo& l = lines_[i];
        if (l.page < page)
            continue;
        if (l.page > page)
            break;
        // In a table row only the lines of the cell under x count; below a
        // cell's last line, down to the row's bottom, the cell still is.
        if (l.cellRight != 0 && y < l.rowBottom && (x < l.cellLeft || x >= l.cellRight))
            continue;
        pick = i;
        found = true;
        const bool lastOfCell = l.cellRight != 0 && (i + 1 == lines_.size() || lines_[i + 1].cellLeft != l.cellLeft ||
                                                     lines_[i + 1].rowBottom != l.rowBottom);
        if (y < l.top + l.height || (lastOfCell && y < l.rowBottom && x >= l.cellLeft && x < l.cellRight))
            break;
    }
    if (!found)
        pick = page < lines_.front().page ? 0 : lines_.size() - 1;
    return positionInLine(pick, x);
}

namespace {

// Paints a picture character with its bottom left corner at (x, baseline).
void paintPicture(gfx::Canvas& canvas, const Picture& pic, int x, int baseline)
{
    wordproc::paintPicture(canvas, pic, gfx::Rect{x, baseline - pic.height(), x + pic.width(), baseline});
}

} // namespace

std::vector<PlacedBox> Layout::placedPictures() const
{
    std::vector<PlacedBox> out;
    const bool placed = impl_->anchors.size() == doc_.paragraphCount();
    std::size_t line = 0, start = 0;
    for (std::size_t i = 0; i < doc_.paragraphCount(); ++i) {
        const Paragraph& p = doc_.paragraph(i);
        const std::size_t paraStart = start;
        start += p.text.size() + 1;
        while (line < lines_.size() && lines_[line].para < i)
            ++line;
        if (line >= lines_.size() || lines_[line].para != i)
            continue;
        const int page = placed ? impl_->anchors[i].page : lines_[line].page;
        const int top = placed ? impl_->anchors[i].top : lines_[line].top;
        for (std::size_t k = 0; k < p.raw.size(); ++k) {
            PlacedPicture pp;
            // Read with its data: a group whose data is damaged places nothing.
            if (!isShape(p.raw[k]) || !parsePlacedPicture(p.raw[k].rtf, pp, true))
                continue;
            PlacedBox b = placedBox(pp, doc_.page(), page, top);
            b.para = i;
            b.raw = k;
            b.position = paraStart + p.raw[k].offset;
            out.push_back(b);
        }
    }
    return out;
}

void Layout::paintPage(gfx::Canvas& canvas, int page, int originX, int originY, const PaintOptions& o) const
{
    const std::vector<PlacedBox> placed = placedPictures();
    // Placed pictures of the page behind (first) or in front of the text.
    auto paintPlaced = [&](bool behind) {
        for (std::size_t n = 0; n < placed.size(); ++n) {
            const PlacedBox& b = placed[n];
            if (b.page != page || b.behindText != behind)
                continue;
            PlacedPicture pp;
            if (!parsePlacedPicture(doc_.paragraph(b.para).raw[b.raw].rtf, pp, true))
                continue;
            const gfx::Rect box{originX + b.left, originY + b.top, originX + b.right, originY + b.bottom};
            wordproc::paintPicture(canvas, pp.picture, box);
            if (static_cast<int>(n) == o.placedSelected) {
                canvas.selectPen(gfx::makePen(2, 1, 0));
                canvas.selectBrush(gfx::nullBrush());
                canvas.rectangle(box.left, box.top, box.right, box.bottom);
            }
        }
    };
    const std::size_t selEnd = o.selStart + o.selLength;
    const gfx::Color highlight = gfx::resolveColor(gfx::sysColor(gfx::ColorHighlight));
    const gfx::Color highlightText = gfx::resolveColor(gfx::sysColor(gfx::ColorHighlightText));
    const int saved = canvas.saveDC();
    canvas.setBkMode(gfx::BkMode::Transparent);
    canvas.setTextAlign(gfx::ta::Left | gfx::ta::Baseline);
    paintPlaced(true);
    auto it = std::lower_bound(lines_.begin(), lines_.end(), page,
                               [](const LineInfo& l, int pg) { return l.page < pg; });
    for (; it != lines_.end() && it->page == page; ++it) {
        const LineInfo& l = *it;
        const Paragraph& p = doc_.paragraph(l.para);
        const int baseline = originY + l.top + l.ascent;
        const bool firstLine = l.start == 0;
        const bool lastLine = std::next(it) == lines_.end() || std::next(it)->para != l.para;
        // The list mark before a paragraph's first line.
        if (firstLine && p.format.list.kind != ListKind::None) {
            const CharFormat& cf = doc_.format(p.runs.empty() ? p.endFormat : p.runs.front().format);
            canvas.selectFont(fontOf(cf));
            canvas.setTextColor(cf.color == autoColor ? 0 : cf.color);
            const std::string mark = p.format.list.kind == ListKind::Bullet
                                         ? std::string("\u2022")
                                         : std::to_string(impl_->listNumbers[l.para]) + ".";
            canvas.textOut(originX + p.format.leftIndent + p.format.firstIndent, baseline, mark);
        }
        // Pieces of one format and one selection state, tabs apart.
        std::size_t r = 0, at = 0;
        double x = l.left;
        std::size_t i = l.start;
        const std::size_t end = l.start + l.length;
        const auto [spread, inner] = Impl::spreadBlanks(p, l);
        while (i < end) {
            while (r < p.runs.size() && at + p.runs[r].length <= i)
                at += p.runs[r++].length;
            const CharFormat& cf = doc_.format(p.runs[std::min(r, p.runs.size() - 1)].format);
            const std::size_t runEnd = std::min<std::size_t>(end, at + p.runs[std::min(r, p.runs.size() - 1)].length);
            const std::size_t docPos = l.position + (i - l.start);
            const bool selected = docPos >= o.selStart && docPos < selEnd;
            std::size_t j = i;
            std::u32string piece;
            double w = 0;
            Picture picture;
            bool isPicture = false;
            std::string mark; // a note's mark as its numbering shows it
            while (j < runEnd) {
                const std::size_t dp = l.position + (j - l.start);
                if ((dp >= o.selStart && dp < selEnd) != selected)
                    break;
                const char32_t c = p.text[j];
                if (c == pictureChar && !noteAt(p, j).empty()) {
                    if (j == i) {
                        const auto found = impl_->marks.find({l.para, j});
                        mark = found == impl_->marks.end() ? std::string() : found->second;
                        w = impl_->charWidth(p, j, impl_->metrics(cf), cf);
                        ++j;
                    }
                    break;
                }
                if (c == pictureChar && pictureAt(p, j, picture, true)) {
                    // A picture is a piece of its own, painted on the baseline.
                    if (j == i) {
                        w = picture.width();
                        isPicture = true;
                        ++j;
                    }
                    break;
                }
                if (c == U'\t' || c == U'\v' || c == U'\f') {
                    if (j == i) {
                        const double tw = c == U'\t' ? impl_->tabEndIn(doc_, p, l, j, x) - x : 0;
                        if (o.controlChars)
                            piece = c == U'\t' ? U"\u2192" : c == U'\v' ? U"\u21B5" : U"\u2193";
                        w = tw;
                        ++j;
                    }
                    break;
                }
                piece.push_back(o.controlChars && c == U' ' ? U'\u00B7' : c);
                w += impl_->width(impl_->metrics(cf), cf, c);
                ++j;
                // A justified blank ends its piece: the next one starts further on.
                if (j - 1 >= spread && j - 1 < inner && isBlank(c)) {
                    w += l.blankExtra;
                    break;
                }
                // So does any blank before a word: each word starts where the
                // layout puts it, on a device whose glyphs are a little wider
                // or narrower than the measured ones too (the blank before a
                // change of format stays a blank on paper).
                if (isBlank(c) && j < runEnd && !isBlank(p.text[j]))
                    break;
            }
            const int x0 = originX + static_cast<int>(std::lround(x));
            const int x1 = originX + static_cast<int>(std::lround(x + w));
            FontMetrics& m = impl_->metrics(cf);
            if (selected)
                canvas.fillRect(gfx::Rect{x0, originY + l.top, x1, originY + l.top + l.height}, gfx::solidBrush(highlight));
            else if (cf.background != autoColor)
                canvas.fillRect(gfx::Rect{x0, baseline - m.ascent, x1, baseline + m.descent},
                                gfx::solidBrush(cf.background));
            if (isPicture) {
                paintPicture(canvas, picture, x0, baseline);
                x += w;
                i = j;
                continue;
            }
            if (!mark.empty()) {
                const CharFormat mf = markFormat(cf);
                canvas.selectFont(fontOf(mf));
                canvas.setTextColor(selected ? highlightText : (cf.color == autoColor ? 0 : cf.color));
                canvas.textOut(x0, baseline - m.ascent / 3, mark);
                x += w;
                i = j;
                continue;
            }
            gfx::Font font = fontOf(cf);
            font.underline = cf.underline == Underline::Single || cf.underline == Underline::Words;
            canvas.selectFont(font);
            canvas.setTextColor(selected ? highlightText : (cf.color == autoColor ? 0 : cf.color));
            if (!piece.empty() && !cf.hidden)
                canvas.textOut(x0, baseline + scriptShift(cf), base::fromCodePoints(piece));
            if (cf.underline != Underline::None && !font.underline && !cf.hidden) {
                const int thick = cf.underline == Underline::Thick ? 2 : 1;
                const int u = baseline + std::max(15, m.descent / 3);
                gfx::Pen pen = gfx::makePen(cf.underline == Underline::Dotted ? 2 : cf.underline == Underline::Dash ? 1 : 0,
                                            thick * std::max(10, cf.halfPoints / 2),
                                            selected ? highlightText : (cf.color == autoColor ? 0 : cf.color));
                canvas.selectPen(pen);
                canvas.moveTo(x0, u);
                canvas.lineTo(x1, u);
                if (cf.underline == Underline::Double) {
                    canvas.moveTo(x0, u + 30);
                    canvas.lineTo(x1, u + 30);
                }
            }
            x += w;
            i = j;
        }
        if (lastLine && o.controlChars) {
            const CharFormat& cf = doc_.format(p.endFormat);
            canvas.selectFont(fontOf(cf));
            canvas.setTextColor(0x808080);
            canvas.textOut(originX + static_cast<int>(std::lround(x)), baseline, "\u00B6");
        }
        // The paragraph frame.
        const Frame& fr = p.format.frame;
        if (fr.sides != 0) {
            canvas.selectPen(gfx::makePen(0, std::max(fr.lineWidth, 1), 0));
            const PageSetup& pg = doc_.page();
            const int fl = originX + p.format.leftIndent - fr.distance;
            const int frr = originX + (pg.width - pg.marginLeft - pg.marginRight) - p.format.rightIndent + fr.distance;
            const int ft = originY + l.top;
            const int fb = originY + l.top + l.height;
            if ((fr.sides & side::Left))
                canvas.moveTo(fl, ft), canvas.lineTo(fl, fb);
            if ((fr.sides & side::Right))
                canvas.moveTo(frr, ft), canvas.lineTo(frr, fb);
            if ((fr.sides & side::Top) && firstLine)
                canvas.moveTo(fl, ft), canvas.lineTo(frr, ft);
            if ((fr.sides & side::Bottom) && lastLine)
                canvas.moveTo(fl, fb), canvas.lineTo(frr, fb);
        }
    }
    // On the screen every cell shows its edges, so that a table without
    // lines can be seen and filled; they are not printed.
    if (o.tableGrid) {
        canvas.selectPen(gfx::makePen(2, 0, 0xC0C0C0));
        canvas.selectBrush(gfx::nullBrush());
        for (const Impl::CellBox& b : impl_->cells)
            if (b.page == page)
                canvas.rectangle(originX + b.x0, originY + b.y0, originX + b.x1 + 1, originY + b.y1 + 1);
    }
    // The lines of the table cells' sides.
    for (const Impl::Rule& r : impl_->rules) {
        if (r.page != page)
            continue;
        canvas.selectPen(gfx::makePen(0, std::max(r.width, 1), 0));
        canvas.moveTo(originX + r.x0, originY + r.y0);
        canvas.lineTo(originX + r.x1, originY + r.y1);
    }
    paintPlaced(false);
    paintNotes(canvas, page, originX, originY);
    canvas.restoreDC(saved);
}

void Layout::paintNotes(gfx::Canvas& canvas, int page, int originX, int originY) const
{
    const PageSetup& pg = doc_.page();
    const int area = pg.width - pg.marginLeft - pg.marginRight;
    const int pageHeight = std::max(1, pg.height - pg.marginTop - pg.marginBottom);
    // The footnotes at the page's foot under a short line.
    const int used = page < static_cast<int>(impl_->footArea.size()) ? impl_->footArea[static_cast<std::size_t>(page)] : 0;
    if (used > 0) {
        const int top = originY + pageHeight - used;
        canvas.selectPen(gfx::makePen(0, 10, 0));
        canvas.moveTo(originX, top + kNoteGap / 2);
        canvas.lineTo(originX + std::max(area, 0) / 3, top + kNoteGap / 2);
        for (const Impl::NoteBox& n : impl_->footnotes)
            if (n.page == page)
                n.text->layout->paintPage(canvas, 0, originX, top + n.top, PaintOptions{});
    }
    for (const Impl::NoteBox& n : impl_->endnotes)
        if (n.page == page)
            n.text->layout->paintPage(canvas, 0, originX, originY + n.top, PaintOptions{});
}

} // namespace wordproc
