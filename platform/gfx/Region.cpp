// Regions as values; their geometry is evaluated through Qt's painter paths.
#include "platform/gfx/Canvas.h"

#include "platform/gfx/Qt_p.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace gfx {

namespace {

// The rectangle of a polygon that is one: four distinct corners joined by
// edges along the axes, in either direction, from any corner.
std::optional<Rect> rectPolygon(const std::vector<Point>& poly)
{
    if (poly.size() != 4)
        return std::nullopt;
    const bool firstFlat = poly[0].y == poly[1].y;
    // Edges have to alternate between flat and upright, starting with whichever kind the first one
    // is. (0,0), (10,0), (10,5), (0,5) passes; with (2,5) as the last corner the closing edge
    // slants and the polygon is refused. A repeated corner makes an edge that is neither kind, so
    // it is refused too.
    for (std::size_t i = 0; i < 4; ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % 4];
        const bool flat = a.y == b.y && a.x != b.x;
        const bool upright = a.x == b.x && a.y != b.y;
        if (!(i % 2 == 0 ? (firstFlat ? flat : upright) : (firstFlat ? upright : flat)))
            return std::nullopt;
    }
    const auto [xl, xr] = std::minmax({poly[0].x, poly[1].x, poly[2].x, poly[3].x});
    const auto [yt, yb] = std::minmax({poly[0].y, poly[1].y, poly[2].y, poly[3].y});
    return Rect{xl, yt, xr, yb};
}

// Shared edges count as held, so two equal rectangles hold each other.
bool holds(const Rect& outer, const Rect& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

} // namespace

// Replays the parts with plain integer arithmetic and gives up with nullopt as soon as a step
// might not leave a single rectangle. An empty Rect is a real answer, meaning no area; nullopt
// only means the painter paths must decide. regionToPath calls this first, so it must not call
// back into regionToPath.
std::optional<Rect> regionRect(const Region& region)
{
    // The parts in the order regionToPath combines them, from no area.
    std::optional<Rect> area; // nullopt: no area yet
    for (const Region::Part& part : region.parts()) {
        // With one four-cornered outline the fill rule makes no difference, so part.fill is not
        // looked at here.
        if (part.polygons.size() != 1)
            return std::nullopt;
        const std::optional<Rect> r = rectPolygon(part.polygons.front());
        if (!r)
            return std::nullopt;
        switch (part.op) {
        case RegionOp::And:
            if (area) {
                const Rect both{std::max(area->left, r->left), std::max(area->top, r->top),
                                std::min(area->right, r->right), std::min(area->bottom, r->bottom)};
                // Rectangles at 0 to 10 and 20 to 30 across would give left 20 and right 10. Such
                // a result goes back to nullopt, so that a following Or or Xor starts afresh from
                // its own rectangle.
                area = both.isEmpty() ? std::nullopt : std::optional<Rect>(both);
            }
            break;
        case RegionOp::Or:
            // A union is followed only where one rectangle holds the other. Two that merely touch
            // or overlap go the general way, even if together they would form a rectangle.
            if (!area || holds(*r, *area))
                area = r;
            else if (!holds(*area, *r))
                return std::nullopt;
            break;
        case RegionOp::Xor:
            if (area)
                return std::nullopt;
            area = r;
            break;
        case RegionOp::Diff:
            // Taking from no area leaves no area; any other difference is left to the painter
            // paths.
            if (area)
                return std::nullopt;
            break;
        case RegionOp::Copy: area = r; break;
        }
    }
    return area ? *area : Rect{};
}

Region Region::fromRect(const Rect& r)
{
    Region region;
    const Rect n = r.normalized();
    // An empty rectangle becomes a region without parts, which combine relies on to recognise an
    // operand with no area.
    if (n.isEmpty())
        return region;
    Part part;
    part.polygons.push_back({{n.left, n.top}, {n.right, n.top}, {n.right, n.bottom}, {n.left, n.bottom}});
    region.parts_.push_back(std::move(part));
    return region;
}

// The points are kept as given, crossings included; the fill rule is applied only when
// regionToPath simplifies the part. Fewer than three points enclose nothing and give a region
// without parts.
Region Region::fromPolygon(std::span<const Point> points, FillMode fill)
{
    Region region;
    if (points.size() < 3)
        return region;
    Part part;
    part.fill = fill;
    part.polygons.emplace_back(points.begin(), points.end());
    region.parts_.push_back(std::move(part));
    return region;
}

// Appends the other region as one more step instead of computing the result now; the geometry is
// worked out when a query replays the parts. Order therefore matters, and parts_ grows with each
// combination that is kept.
void Region::combine(const Region& other, RegionOp op)
{
    if (op == RegionOp::Copy) {
        parts_ = other.parts_;
        return;
    }
    if (other.parts_.empty()) {
        // Combining with nothing: And empties, the others keep the area.
        if (op == RegionOp::And)
            parts_.clear();
        return;
    }
    // Keep the other region as one part: its own area first, then combined.
    const std::optional<Rect> rect = regionRect(other);
    Region flat = rect ? fromRect(*rect)
                       : pathToRegionValue(regionToPath(other), FillMode::Alternate); // simplified outlines: even-odd is exact
    if (flat.parts_.empty()) {
        if (op == RegionOp::And)
            parts_.clear();
        return;
    }
    // Both ways of building flat yield at most one part, so the front one is the whole operand.
    // Its own op is replaced, as it now acts on this region's area.
    Part part = flat.parts_.front();
    part.op = op;
    if (parts_.empty() && op != RegionOp::Or && op != RegionOp::Xor)
        return; // And/Diff on nothing stay nothing
    parts_.push_back(std::move(part));
}

void Region::offset(int dx, int dy)
{
    // Every part has to move, including those that only cut or intersect, or they would no longer
    // line up with the area they act on.
    for (Part& part : parts_)
        for (auto& poly : part.polygons)
            for (Point& p : poly) {
                p.x += dx;
                p.y += dy;
            }
}

bool Region::isEmpty() const
{
    if (const std::optional<Rect> r = regionRect(*this))
        return r->isEmpty();
    return regionToPath(*this).isEmpty();
}

bool Region::contains(Point p) const
{
    // The pixel's centre decides, as for filling.
    if (const std::optional<Rect> r = regionRect(*this))
        return r->contains(p);
    return regionToPath(*this).contains(QPointF(p.x + 0.5, p.y + 0.5));
}

Rect Region::bounds() const
{
    if (const std::optional<Rect> r = regionRect(*this))
        return *r;
    const QRectF b = regionToPath(*this).boundingRect();
    if (b.isEmpty())
        return Rect{};
    // Rounds outwards so that partly covered pixels stay inside: an extent from 1.2 to 4.7 becomes
    // 1 to 5.
    return Rect{static_cast<int>(std::floor(b.left())), static_cast<int>(std::floor(b.top())),
                static_cast<int>(std::ceil(b.right())), static_cast<int>(std::ceil(b.bottom()))};
}

// Replays the parts in order on an area that starts empty, so an And or Diff before anything was
// added leaves it empty. Plain rectangles skip the path operations altogether.
QPainterPath regionToPath(const Region& region)
{
    if (const std::optional<Rect> r = regionRect(region)) {
        // What the general way gives for a rectangle: its outline from the
        // top left, clockwise, even-odd.
        QPainterPath rect;
        rect.setFillRule(Qt::OddEvenFill);
        if (!r->isEmpty()) {
            QPolygonF q;
            q << QPointF(r->left, r->top) << QPointF(r->right, r->top) << QPointF(r->right, r->bottom)
              << QPointF(r->left, r->bottom) << QPointF(r->left, r->top);
            rect.addPolygon(q);
        }
        return rect;
    }
    QPainterPath area;
    for (const Region::Part& part : region.parts()) {
        QPainterPath p;
        p.setFillRule(part.fill == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
        for (const auto& poly : part.polygons) {
            if (poly.size() < 3)
                continue;
            QPolygonF q;
            for (const Point& pt : poly)
                q << QPointF(pt.x, pt.y);
            // Repeats the first corner, since addPolygon does not close the outline itself.
            q << QPointF(poly.front().x, poly.front().y);
            p.addPolygon(q);
        }
        // Resolve the part's own fill rule before combining.
        p = p.simplified();
        switch (part.op) {
        case RegionOp::And:
            area = area.intersected(p);
            break;
        case RegionOp::Or:
            area = area.united(p);
            break;
        case RegionOp::Xor:
            // Both halves read the old area, which is replaced only once the whole expression is
            // done.
            area = area.subtracted(p).united(p.subtracted(area));
            break;
        case RegionOp::Diff:
            area = area.subtracted(p);
            break;
        case RegionOp::Copy:
            area = p;
            break;
        }
    }
    return area.simplified();
}

// Puts all outlines into a single part, so holes stay separate polygons and the fill rule tells
// them from solid areas. The caller must pass the rule that suits the path; path's own rule is not
// consulted.
Region pathToRegionValue(const QPainterPath& path, FillMode fill)
{
    Region::Part part;
    part.fill = fill;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        std::vector<Point> pts;
        for (const QPointF& p : poly) {
            // Corners go to the nearest whole coordinate, halves away from zero: 2.5 becomes 3 and
            // -2.5 becomes -3. Neighbours that land on the same point are merged.
            const Point pt{static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
            if (pts.empty() || !(pts.back() == pt))
                pts.push_back(pt);
        }
        // Stored polygons leave out the closing point. regionToPath adds it again, and rectPolygon
        // would see five points instead of four if it stayed.
        if (pts.size() > 1 && pts.front() == pts.back())
            pts.pop_back();
        // An outline that rounding has shrunk to a point or a line is dropped; if none is left,
        // the region has no parts.
        if (pts.size() >= 3)
            part.polygons.push_back(std::move(pts));
    }
    if (part.polygons.empty())
        return Region{};
    return Region(std::vector<Region::Part>{std::move(part)});
}

} // namespace gfx
