// Plane-vector arithmetic for the hit tests of the drawing objects, and the
// text of a system error code for the error boxes of the drawing output.
// Missing vectors (null pointers) count as zero vectors, as in the classic
// routines that take them by pointer.
#pragma once

#include <cstdint>
#include <string>

namespace skitzel {

struct Vec {
    double x = 0;
    double y = 0;
};

struct IPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const IPoint&, const IPoint&) = default;
};

// The projection of a vector on a direction, in the classic field order.
struct Projection {
    Vec parallel;
    Vec perpendicular;
    double parallelLength = 0;
    double perpendicularLength = 0;
};

// out = a - b; returns out, or nullptr when a or b is missing.
Vec* VecDiff(const Vec* a, const Vec* b, Vec* out);
// x² + y²; 0 for a missing vector.
double VecLength2(const Vec* v);
double VecLength(const Vec* v);
// Divides by the length; a zero vector stays unchanged.
void VecNormalize(Vec* v);
double VecDot(const Vec* a, const Vec* b);
// Projection of p on d; when d is the zero vector out is left as it was.
void VecProject(const Vec& p, const Vec& d, Projection& out);
// Distance of p from the straight line through a and b. When a and b
// coincide there is no line: the distance from a is reported.
double PointLineDistance(IPoint a, IPoint b, IPoint p);
// 1 when p lies within r = tolerance + penWidth / 2 of the segment a-b
// (the segment's box widened by r, right and bottom excluded, and the
// distance from its line at most r), else 0.
int PointNearSegment(IPoint a, IPoint b, IPoint p, int penWidth, int tolerance);

// v + d held within the 32-bit range: coordinates read from files may stand
// at its ends, and a handle or hit box around them must not wrap.
std::int32_t ShiftedCoord(std::int32_t v, std::int64_t d);
// a + (b - a) / 2 (the middle, rounded towards a), without overflow.
std::int32_t MidCoord(std::int32_t a, std::int32_t b);

// The system's message text for an error code (errno values here); empty
// when the system has none.
class CSysErrorText {
public:
    virtual ~CSysErrorText() = default;
    std::string operator()(int code) const;
};

} // namespace skitzel
