// Curve flattening for outline and region tests.
#include "platform/gfx/Flatten.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {
namespace {

Point rounded(double x, double y) { return Point{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))}; }

void pushUnique(std::vector<Point>& out, Point p)
{
    if (out.empty() || !(out.back() == p)) out.push_back(p);
}

// Steps for a curve of the given radius: enough that the sagitta of each
// chord stays below a quarter unit, bounded for huge shapes.
int stepsFor(double radius, double sweep)
{
    if (radius < 1) return 4;
    const double step = 2 * std::acos(std::max(-1.0, 1 - 0.25 / radius));
    const int n = static_cast<int>(std::ceil(std::abs(sweep) / std::max(step, 1e-3)));
    return std::clamp(n, 4, 4096);
}

// Points of the ellipse with centre (cx, cy) and half axes (a, b) from
// angle a0 over sweep (radians, counter-clockwise on screen: y down).
void ellipsePoints(std::vector<Point>& out, double cx, double cy, double a, double b, double a0, double sweep)
{
    const int n = stepsFor(std::max(a, b), sweep);
    for (int i = 0; i <= n; ++i) {
        const double t = a0 + sweep * i / n;
        pushUnique(out, rounded(cx + a * std::cos(t), cy - b * std::sin(t)));
    }
}

} // namespace

std::vector<Point> flattenRectangle(const Rect& r0)
{
    const Rect r = r0.normalized();
    return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
}

std::vector<Point> flattenEllipse(const Rect& r0)
{
    const Rect r = r0.normalized();
    if (r.isEmpty()) return flattenRectangle(r);
    std::vector<Point> out;
    const double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
    ellipsePoints(out, r.left + a, r.top + b, a, b, 0, 2 * std::numbers::pi);
    if (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

std::vector<Point> flattenRoundRect(const Rect& r0, int cw, int ch)
{
    const Rect r = r0.normalized();
    const double a = std::min(std::abs(cw), r.right - r.left) / 2.0;
    const double b = std::min(std::abs(ch), r.bottom - r.top) / 2.0;
    if (a < 0.5 || b < 0.5) return flattenRectangle(r);
    std::vector<Point> out;
    constexpr double q = std::numbers::pi / 2;
    ellipsePoints(out, r.right - a, r.top + b, a, b, 0, q);          // top right
    ellipsePoints(out, r.left + a, r.top + b, a, b, q, q);           // top left
    ellipsePoints(out, r.left + a, r.bottom - b, a, b, 2 * q, q);    // bottom left
    ellipsePoints(out, r.right - a, r.bottom - b, a, b, 3 * q, q);   // bottom right
    if (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

std::vector<Point> flattenBezier(std::span<const Point> pts)
{
    std::vector<Point> out;
    if (pts.empty()) return out;
    out.push_back(pts[0]);
    for (std::size_t i = 0; i + 3 < pts.size(); i += 3) {
        const Point p0 = pts[i], p1 = pts[i + 1], p2 = pts[i + 2], p3 = pts[i + 3];
        // The control polygon's length bounds the curve's length.
        const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                           std::hypot(p3.x - p2.x, p3.y - p2.y);
        const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(len) * 2)), 1, 4096);
        for (int k = 1; k <= n; ++k) {
            const double t = double(k) / n, u = 1 - t;
            const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
            const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
            pushUnique(out, k == n ? p3 : rounded(x, y));
        }
    }
    return out;
}

std::vector<Point> flattenArc(const Rect& r0, Point start, Point end, ArcDirection direction)
{
    const Rect r = r0.normalized();
    const double a = (r.right - r.left) / 2.0, b = (r.bottom - r.top) / 2.0;
    const double cx = r.left + a, cy = r.top + b;
    if (a <= 0 || b <= 0) return flattenRectangle(r);
    // Angles of the rays, measured on the circle the ellipse is squeezed from.
    const double t0 = std::atan2(-(start.y - cy) / b, (start.x - cx) / a);
    const double t1 = std::atan2(-(end.y - cy) / b, (end.x - cx) / a);
    double sweep = t1 - t0;
    constexpr double full = 2 * std::numbers::pi;
    if (direction == ArcDirection::CounterClockwise) {
        while (sweep <= 0) sweep += full;
    } else {
        while (sweep >= 0) sweep -= full;
    }
    std::vector<Point> out;
    ellipsePoints(out, cx, cy, a, b, t0, sweep);
    return out;
}

} // namespace gfx
