#pragma once

#include <vector>

struct Segment {
    float x0, y0, x1, y1;
};

// The centre lines of pen strokes as straight segments; a round pen of some radius draws them
// (see DistanceField). Curves are approximated finely enough for pictures of a few hundred
// pixels.
class StrokePath {
  public:
    void Line(float x0, float y0, float x1, float y1);
    void Dot(float x, float y);
    // An elliptic arc from angle `from` to angle `to` in degrees (0 along +x, 90 along +y),
    // running through the angles in between, so the order gives the direction.
    void Arc(float cx, float cy, float rx, float ry, float fromDegrees, float toDegrees);
    // Adds another path moved by (dx, dy).
    void Append(const StrokePath& other, float dx, float dy);
    // The path drawn in pixel space: x scaled and moved, y scaled, flipped (y up becomes y down)
    // and measured from baselineY.
    StrokePath Placed(float scale, float originX, float baselineY) const;

    const std::vector<Segment>& segments() const { return segments_; }

  private:
    std::vector<Segment> segments_;
};

// For each pixel of a width x height picture (row-major, top row first) the distance from the
// pixel's centre to the nearest segment. Distances are in units of pixel height, and a pixel is
// pixelAspect units wide, so strokes can be drawn for a picture that will be shown stretched.
// Distances beyond `limit` are reported as `limit`.
std::vector<float> DistanceField(const StrokePath& path, int width, int height, float pixelAspect,
                                 float limit);
