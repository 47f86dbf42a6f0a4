// The rulers: tick step, labels, ticks and the pointer marker.
#include "controls/skitzel/Ruler.h"

#include "platform/base/Numeric.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cstdio>

namespace skitzel {

namespace {
// Works out where a ruler's labels and ticks go and paints them together with the pointer marker.
// Paint does the drawing: it gets the step from TickStep, which tries candidates against the
// virtual LabelFits, then hands over to the Draw and DrawMarker of the horizontal or vertical
// ruler. Positions are ruler coordinates, which Paint shifts by the stored offset. ScrollTo and
// SetMarker change the offset and marker and tell the caller whether or where to repaint.
constexpr int band = 22;

std::string format(const char* fmt, auto value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}
} // namespace

// Labels and Paint select this font before they call TickStep, because the step depends on
// measured text; measuring with another font would give a step that does not match the drawn
// labels.
gfx::Font CRuler::rulerFont()
{
    gfx::Font f;
    f.faceName = "Arial";
    f.height = 12;
    f.weight = 400;
    return f;
}

bool CRuler::ScrollTo(int position)
{
    if (!visible_) return false;
    m_nOffset = position;
    return true;
}

// Moving from 100 to 80 on the horizontal ruler gives a band of 80 to 100 once normalized and 70
// to 110 once widened.
gfx::Rect CRuler::SetMarker(int position)
{
    if (!visible_) return {};
    position = std::max(0, position);
    const int old = m_nMarker;
    m_nMarker = position;
    gfx::Rect r = markerBand(old, position).normalized();
    return {r.left - 10, r.top - 10, r.right + 10, r.bottom + 10};
}

std::string CRuler::VerticalText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i) out += '\r';
        out += text[i];
    }
    return out;
}

// Tests the last label, count * step, as the longest one: its width times 1.5, or its stacked
// height times 1.2, must fit into the extent divided by count. With extent 1000, 20 labels of step
// 50 have 50 each, so "1000" fits up to a width of 33.
bool CRuler::LabelFits(gfx::Canvas& dc, int count, int step, int mode) const
{
    if (count <= 0) return false;
    const std::string text = format("%d", count * step);
    double size = 0, factor = 0;
    if (mode == 0) {
        size = dc.textExtent(text).cx;
        factor = 1.5;
    } else if (mode == 1) {
        gfx::Rect r{0, 0, band, 0};
        dc.drawText(VerticalText(text), r, gfx::dt::CalcRect);
        size = r.height();
        factor = 1.2;
    }
    return static_cast<int>(size * factor) <= m_nExtent / count;
}

// TickStep passes mode 0, so mode 1 is put in here to measure the height of the stacked text.
bool CVertRuler::LabelFits(gfx::Canvas& dc, int count, int step, int) const
{
    return CRuler::LabelFits(dc, count, step, 1);
}

// The result is the range divided by the label count, truncated: range 1090 with candidate 50
// gives 21 labels and step 51. It is never below 1, which the loops over the ticks need to
// advance.
int CRuler::TickStep(gfx::Canvas& dc) const
{
    // 1, 2, 5 times every power of ten, the first whose labels fit.
    for (long long power = 1; power <= 1000000000LL; power *= 10)
        for (int k : {1, 2, 5}) {
            const long long c = k * power;
            const int n = static_cast<int>(m_dRange / static_cast<double>(c));
            if (n <= 0) return std::max(1, static_cast<int>(m_dRange)); // one label for the whole range
            if (LabelFits(dc, n, static_cast<int>(c), 0)) return static_cast<int>(m_dRange / n);
        }
    return std::max(1, static_cast<int>(m_dRange));
}

std::string CRuler::label(int position) const
{
    if (m_nUnits & 1) return base::fixedText(position * 0.35277723881255185, 1);
    return format("%d", position);
}

std::vector<std::pair<int, std::string>> CRuler::Labels(gfx::Canvas& dc, int from, int to) const
{
    std::vector<std::pair<int, std::string>> out;
    if (m_nExtent < 0 || m_dRange < 0) return out;
    gfx::Font old = dc.selectFont(rulerFont());
    const int step = TickStep(dc);
    dc.selectFont(old);
    // A label that starts before from is kept while its step reaches past it: with step 50 and
    // from 120, 100 stays and 50 is left out.
    for (int x = 0; x <= m_nExtent; x += step)
        if (x + step > from && x < to) out.emplace_back(x, label(x));
    return out;
}

void CRuler::Paint(gfx::Canvas& dc, int width, int height) const
{
    // Ruler coordinates through an off-screen bitmap of the ruler's size.
    gfx::Image bitmap(std::max(1, width), std::max(1, height), 0xFFFFFF);
    auto mem = gfx::createImageCanvas(bitmap);
    if (!mem) return;
    // lengthOf(1, 0) is 1 for the horizontal ruler and 0 for the vertical one.
    const bool horizontal = lengthOf(1, 0) == 1;
    const gfx::Point origin = horizontal ? gfx::Point{-m_nOffset, 0} : gfx::Point{0, -m_nOffset};
    mem->setViewportOrg(origin);
    const int left = horizontal ? m_nOffset : 0;
    const int top = horizontal ? 0 : m_nOffset;
    const int right = left + width;
    const int bottom = top + height;
    mem->fillRect({left, top, right, bottom}, gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorScrollBar))));
    if (m_nExtent >= 0 && m_dRange >= 0) {
        gfx::Pen oldPen = mem->selectPen(gfx::makePen(0, 1, 0));
        gfx::Font oldFont = mem->selectFont(rulerFont());
        const int step = TickStep(*mem);
        mem->setBkMode(gfx::BkMode::Transparent);
        mem->setTextColor(0);
        Draw(*mem, left, top, right, bottom, step);
        DrawMarker(*mem, left, top, right, bottom);
        mem->selectFont(oldFont);
        mem->selectPen(oldPen);
    }
    mem.reset();
    dc.drawImage({0, 0, width, height}, bitmap, {0, 0, width, height});
}

void CHorzRuler::Draw(gfx::Canvas& dc, int left, int top, int right, int bottom, int step) const
{
    const int h = bottom - top;
    for (int x = 0; x <= m_nExtent; x += step) {
        if (x + step <= left || x >= right) continue;
        dc.textOut(x, top, label(x));
        dc.moveTo(x, bottom - static_cast<int>(0.4 * h));
        dc.lineTo(x, bottom);
        // Whole-number division: step 50 puts the small ticks 10, 20, 30 and 40 past the label. A
        // step under 5 gives 0, and they fall on the main tick.
        const int s = step / 5;
        for (int i = 1; i <= 4; ++i) {
            dc.moveTo(x + i * s, bottom - static_cast<int>(0.2 * h));
            dc.lineTo(x + i * s, bottom);
        }
    }
}

void CVertRuler::Draw(gfx::Canvas& dc, int left, int top, int right, int bottom, int step) const
{
    const int w = right - left;
    for (int y = 0; y <= m_nExtent; y += step) {
        if (y + step <= top || y >= bottom) continue;
        const std::string text = VerticalText(label(y));
        gfx::Rect r{0, y, right, y};
        dc.drawText(text, r, gfx::dt::CalcRect);
        // CalcRect has fitted the rectangle to the text, so the right edge is set back to the
        // ruler's before centring.
        r.right = right;
        dc.drawText(text, r, gfx::dt::Center);
        dc.moveTo(right - static_cast<int>(0.4 * w), y);
        dc.lineTo(right, y);
        const int s = step / 5;
        for (int i = 1; i <= 4; ++i) {
            dc.moveTo(right - static_cast<int>(0.2 * w), y + i * s);
            dc.lineTo(right, y + i * s);
        }
    }
}

void CHorzRuler::DrawMarker(gfx::Canvas& dc, int, int top, int, int bottom) const
{
    gfx::Pen old = dc.selectPen(gfx::makePen(2, 1, 0));
    // Not inverts the pixels already there, so the marker has to be drawn after the labels and
    // ticks.
    const gfx::Rop2 rop = dc.setRop2(gfx::Rop2::Not);
    dc.moveTo(m_nMarker, top);
    dc.lineTo(m_nMarker, bottom);
    dc.setRop2(rop);
    dc.selectPen(old);
}

void CVertRuler::DrawMarker(gfx::Canvas& dc, int, int, int, int) const
{
    gfx::Pen old = dc.selectPen(gfx::makePen(2, 1, 0));
    const gfx::Rop2 rop = dc.setRop2(gfx::Rop2::Not);
    dc.moveTo(0, m_nMarker);
    dc.lineTo(band, m_nMarker);
    dc.setRop2(rop);
    dc.selectPen(old);
}

gfx::Rect CHorzRuler::markerBand(int from, int to) const { return {from, 0, to, band}; }
gfx::Rect CVertRuler::markerBand(int from, int to) const { return {0, from, band, to}; }

} // namespace skitzel
