/*
 * Reduces pen drawings to straight segments and measures how far each pixel lies from them. Lines,
 * dots and arcs all end up in one segment list, which can be merged with another, scaled into
 * picture coordinates and then given to DistanceField; the pen's thickness is left to whoever
 * reads the distances.
 */
#include "tools/assetgen/StrokePath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegmentsPerTurn = 96;

// Squared distance from point (px, py) to segment s.
float SquaredDistance(const Segment& s, float px, float py) {
    const float dx = s.x1 - s.x0;
    const float dy = s.y1 - s.y0;
    const float lengthSquared = dx * dx + dy * dy;
    float t = 0.0f;
    // A dot has length zero: t stays 0 and the division is skipped, leaving the distance to the
    // point itself.
    if (lengthSquared > 0.0f) {
        t = std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / lengthSquared, 0.0f, 1.0f);
    }
    const float ex = s.x0 + t * dx - px;
    const float ey = s.y0 + t * dy - py;
    return ex * ex + ey * ey;
}

}  // namespace

void StrokePath::Line(float x0, float y0, float x1, float y1) {
    segments_.push_back({x0, y0, x1, y1});
}

void StrokePath::Dot(float x, float y) {
    segments_.push_back({x, y, x, y});
}

void StrokePath::Arc(float cx, float cy, float rx, float ry, float fromDegrees, float toDegrees) {
    // Steps of at most 3.75 degrees, and no fewer than four: 320 degrees gives 85.3, rounded up to
    // 86. The absolute value lets an arc run backwards, as from 180 to 0.
    const int count =
        std::max(4, int(std::ceil(std::fabs(toDegrees - fromDegrees) / 360.0f * kSegmentsPerTurn)));
    float lastX = cx + rx * std::cos(fromDegrees * kPi / 180.0f);
    float lastY = cy + ry * std::sin(fromDegrees * kPi / 180.0f);
    for (int i = 1; i <= count; ++i) {
        // Worked out afresh from i, so rounding does not pile up from step to step.
        const float angle =
            (fromDegrees + (toDegrees - fromDegrees) * float(i) / float(count)) * kPi / 180.0f;
        const float x = cx + rx * std::cos(angle);
        const float y = cy + ry * std::sin(angle);
        Line(lastX, lastY, x, y);
        lastX = x;
        lastY = y;
    }
}

void StrokePath::Append(const StrokePath& other, float dx, float dy) {
    // The other path must not be this one: growing the list while looping over it would invalidate
    // the loop.
    for (const Segment& s : other.segments_) {
        segments_.push_back({s.x0 + dx, s.y0 + dy, s.x1 + dx, s.y1 + dy});
    }
}

StrokePath StrokePath::Placed(float scale, float originX, float baselineY) const {
    StrokePath placed;
    for (const Segment& s : segments_) {
        // Subtracting turns y from up to down: with scale 24 and baseline 47, a height of 1 lands
        // on row coordinate 23.
        placed.segments_.push_back({originX + s.x0 * scale, baselineY - s.y0 * scale,
                                    originX + s.x1 * scale, baselineY - s.y1 * scale});
    }
    return placed;
}

std::vector<float> DistanceField(const StrokePath& path, int width, int height, float pixelAspect,
                                 float limit) {
    struct Bounds {
        float left, top, right, bottom;
    };
    std::vector<Bounds> bounds;
    for (const Segment& s : path.segments()) {
        bounds.push_back({std::min(s.x0, s.x1), std::min(s.y0, s.y1), std::max(s.x0, s.x1),
                          std::max(s.y0, s.y1)});
    }
    std::vector<float> field(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row) {
        const float py = float(row) + 0.5f;
        for (int column = 0; column < width; ++column) {
            const float px = (float(column) + 0.5f) * pixelAspect;
            // Starting at the limit caps the result, so pixels with no segment nearer, or an empty
            // path, get the limit itself; it also lets the box test skip far segments from the
            // start.
            float best = limit * limit;
            for (size_t i = 0; i < bounds.size(); ++i) {
                // A segment whose box is already farther than the best cannot be nearer.
                const float bx = std::max({bounds[i].left - px, 0.0f, px - bounds[i].right});
                const float by = std::max({bounds[i].top - py, 0.0f, py - bounds[i].bottom});
                if (bx * bx + by * by >= best) {
                    continue;
                }
                best = std::min(best, SquaredDistance(path.segments()[i], px, py));
            }
            field[size_t(row) * size_t(width) + size_t(column)] = std::sqrt(best);
        }
    }
    return field;
}
