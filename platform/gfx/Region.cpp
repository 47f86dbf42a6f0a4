// Regions as values; their geometry is evaluated through Qt's painter paths.
#include "platform/gfx/Canvas.h"

#include "platform/gfx/Qt_p.h"

#include <QPolygonF>

#include <cmath>

namespace gfx {

Region Region::fromRect(const Rect& r)
{
    Region region;
    const Rect n = r.normalized();
    if (n.isEmpty())
        return region;
    Part part;
    part.polygons.push_back({{n.left, n.top}, {n.right, n.top}, {n.right, n.bottom}, {n.left, n.bottom}});
    region.parts_.push_back(std::move(part));
    return region;
}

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
    const QPainterPath path = regionToPath(other);
    Region flat = pathToRegionValue(path, FillMode::Alternate); // simplified outlines: even-odd is exact
    if (flat.parts_.empty()) {
        if (op == RegionOp::And)
            parts_.clear();
        return;
    }
    Part part = flat.parts_.front();
    part.op = op;
    if (parts_.empty() && op != RegionOp::Or && op != RegionOp::Xor)
        return; // And/Diff on nothing stay nothing
    parts_.push_back(std::move(part));
}

void Region::offset(int dx, int dy)
{
    for (Part& part : parts_)
        for (auto& poly : part.polygons)
            for (Point& p : poly) {
                p.x += dx;
                p.y += dy;
            }
}

bool Region::isEmpty() const { return regionToPath(*this).isEmpty(); }

bool Region::contains(Point p) const
{
    // The pixel's centre decides, as for filling.
    return regionToPath(*this).contains(QPointF(p.x + 0.5, p.y + 0.5));
}

Rect Region::bounds() const
{
    const QRectF b = regionToPath(*this).boundingRect();
    if (b.isEmpty())
        return Rect{};
    return Rect{static_cast<int>(std::floor(b.left())), static_cast<int>(std::floor(b.top())),
                static_cast<int>(std::ceil(b.right())), static_cast<int>(std::ceil(b.bottom()))};
}

QPainterPath regionToPath(const Region& region)
{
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

Region pathToRegionValue(const QPainterPath& path, FillMode fill)
{
    Region::Part part;
    part.fill = fill;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        std::vector<Point> pts;
        for (const QPointF& p : poly) {
            const Point pt{static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
            if (pts.empty() || !(pts.back() == pt))
                pts.push_back(pt);
        }
        if (pts.size() > 1 && pts.front() == pts.back())
            pts.pop_back();
        if (pts.size() >= 3)
            part.polygons.push_back(std::move(pts));
    }
    if (part.polygons.empty())
        return Region{};
    return Region(std::vector<Region::Part>{std::move(part)});
}

} // namespace gfx
