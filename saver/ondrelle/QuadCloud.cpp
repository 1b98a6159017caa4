/*
 * Computes the quad cloud's corners for a given running time without touching GL. CloudFrameAt
 * works out what a frame's corners share, and CloudVertexAt adds the terms of one index pair.
 */
#include "saver/ondrelle/QuadCloud.h"

#include <cmath>

CloudFrame CloudFrameAt(float t) {
    CloudFrame frame;
    frame.time = t;
    frame.driftX = 3.0 * std::cos(0.1 * frame.time);
    frame.driftY = 2.0 * std::sin(0.1 * frame.time);
    return frame;
}

CloudVertex CloudVertexAt(int i, int j, const CloudFrame& frame) {
    // Over the index ranges u runs from -0.5 to -0.11 and v from -0.5 to 0.29. Rounding to float
    // first matters: factors such as 500 u magnify the lost digits.
    const double u = static_cast<float>(0.01 * i - 0.5);
    const double v = static_cast<float>(0.01 * j - 0.5);
    const double time = frame.time;

    CloudVertex corner;
    corner.x = static_cast<float>(30.0 * u + 8.0 - 2.0 * std::sin(0.01 * time * u + 10.0 * v) -
                                  2.0 * std::sin(2.0 * u * v - 0.07 * time) + frame.driftX);
    corner.y = static_cast<float>(2.0 * std::cos(0.02 * time * v + 100.0 * u) *
                                      std::cos(u * u + v * v + 0.11 * time) +
                                  5.0 * u * v - 2.0 - 7.0 * v + frame.driftY);
    corner.z = static_cast<float>(10.0 * u + v -
                                  3.0 * std::sin(100.0 * (3.2 * v) - 0.03 * time) *
                                      std::cos(u * u - u * v - 0.05 * time));
    // Colours may leave 0 to 1: for i = j = 0 at time 0, red is 0.25 + sin(10), about -0.29.
    corner.red = static_cast<float>(u * u + std::sin(40.0 * v * v + 0.02 * time));
    corner.green = static_cast<float>(u + u * v - std::sin(500.0 * u - 0.03 * time));
    corner.blue = static_cast<float>(v * v - std::sin(3.2 * v - 0.04 * time));
    corner.alpha = 0.01f;
    return corner;
}

CloudVertex CloudVertexAt(int i, int j, float t) {
    return CloudVertexAt(i, j, CloudFrameAt(t));
}

void ComputeCloudVertices(float t, CloudVertices& out) {
    int n = 0;
    ForEachCloudVertex(t, [&](const CloudVertex& corner) { out[n++] = corner; });
}

float NextRunningTime(float runningTime) {
    // At 8388608 neighbouring floats are 1 apart, so 8388608.4 rounds back to 8388608.
    return static_cast<float>(static_cast<double>(runningTime) + 0.4);
}
