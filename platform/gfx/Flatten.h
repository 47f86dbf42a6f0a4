// The outlines of the shapes a Canvas draws as chains of points, flattened
// the way GDI flattens a path (FlattenPath / GetPath): for hit tests along
// an outline and region tests of an area. All coordinates are logical units
// of the caller; curves are split until every chord lies within a quarter
// unit of the curve, so a point list never holds a step longer than needed.
#pragma once

#include "platform/gfx/Canvas.h"

#include <span>
#include <vector>

namespace gfx {

// The four corners of r (normalised) in drawing order, left-top first.
std::vector<Point> flattenRectangle(const Rect& r);
// The ellipse inscribed in r (normalised); an empty box gives its corners.
std::vector<Point> flattenEllipse(const Rect& r);
// RoundRect's outline: r normalised, corner ellipses of cw x ch (limited
// to the box).
std::vector<Point> flattenRoundRect(const Rect& r, int cw, int ch);
// A chain of cubic Bezier segments of 1 + 3n points (anchors and control
// points); a count that does not fit flattens the whole segments it holds.
// One point gives that point.
std::vector<Point> flattenBezier(std::span<const Point> points);
// Arc's outline: the part of r's ellipse from the ray through start to the
// ray through end in the given direction (equal rays: the whole ellipse).
std::vector<Point> flattenArc(const Rect& r, Point start, Point end,
                              ArcDirection direction = ArcDirection::CounterClockwise);

} // namespace gfx
