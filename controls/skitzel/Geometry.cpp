// Vector helpers of the drawing objects' hit tests.
#include "controls/skitzel/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace skitzel {

Vec* VecDiff(const Vec* a, const Vec* b, Vec* out)
{
    if (!a || !b || !out) return nullptr;
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    return out;
}

double VecLength2(const Vec* v) { return v ? v->x * v->x + v->y * v->y : 0.0; }

double VecLength(const Vec* v) { return std::sqrt(VecLength2(v)); }

void VecNormalize(Vec* v)
{
    const double len = VecLength(v);
    if (len == 0) return;
    v->x /= len;
    v->y /= len;
}

double VecDot(const Vec* a, const Vec* b) { return a && b ? a->x * b->x + a->y * b->y : 0.0; }

void VecProject(const Vec& p, const Vec& d, Projection& out)
{
    const double dd = VecDot(&d, &d);
    if (dd == 0) return;
    const double t = VecDot(&p, &d) / dd;
    out.parallel = Vec{t * d.x, t * d.y};
    VecDiff(&p, &out.parallel, &out.perpendicular);
    out.parallelLength = VecLength(&out.parallel);
    out.perpendicularLength = VecLength(&out.perpendicular);
}

double PointLineDistance(IPoint a, IPoint b, IPoint p)
{
    const Vec d{double(b.x) - a.x, double(b.y) - a.y};
    const Vec q{double(p.x) - a.x, double(p.y) - a.y};
    // A segment of length 0 has no direction: measure to its end point.
    if (d.x == 0 && d.y == 0) return VecLength(&q);
    Projection pr;
    VecProject(q, d, pr);
    return pr.perpendicularLength;
}

int PointNearSegment(IPoint a, IPoint b, IPoint p, int penWidth, int tolerance)
{
    const long long r = tolerance + penWidth / 2;
    const long long l = std::min(a.x, b.x) - r, t = std::min(a.y, b.y) - r;
    const long long rt = std::max(a.x, b.x) + r, bt = std::max(a.y, b.y) + r;
    if (p.x < l || p.x >= rt || p.y < t || p.y >= bt) return 0;
    return PointLineDistance(a, b, p) <= double(r) ? 1 : 0;
}

std::string CSysErrorText::operator()(int code) const
{
    // A code the system does not know has no description; the message of
    // one it knows comes in the user's language (LC_MESSAGES), so its
    // wording cannot tell the unknown ones.
    if (!strerrordesc_np(code)) return {};
    char buf[256] = {};
    // GNU strerror_r gives a pointer that may or may not be buf.
    const char* text = strerror_r(code, buf, sizeof buf);
    if (!text) return {};
    return text;
}

std::int32_t ShiftedCoord(std::int32_t v, std::int64_t d)
{
    const std::int64_t r = std::int64_t(v) + d;
    return std::int32_t(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
}

std::int32_t MidCoord(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::int64_t(a) + (std::int64_t(b) - a) / 2);
}

} // namespace skitzel
