#pragma once

#include <array>

// The quad cloud's geometry: 59 quads whose 236 corners follow sine and cosine terms of the
// running time. Pure functions, so the numbers can be checked without a GL context.

// One corner as it is handed to GL: colour first, then position.
struct CloudVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

constexpr int kCloudRows = 40;
constexpr int kCloudColumns = 80;

// Only the pairs whose product is a multiple of 80 carry a corner.
constexpr bool IsCloudPair(int i, int j) {
    return (i * j) % 80 == 0;
}

constexpr int CountCloudPairs() {
    int count = 0;
    for (int i = 0; i < kCloudRows; ++i) {
        for (int j = 0; j < kCloudColumns; ++j) {
            count += IsCloudPair(i, j) ? 1 : 0;
        }
    }
    return count;
}

constexpr int kCloudVertexCount = CountCloudPairs();
static_assert(kCloudVertexCount == 236, "the cloud is 59 quads");
static_assert(kCloudVertexCount % 4 == 0, "GL_QUADS takes corners four at a time");

using CloudVertices = std::array<CloudVertex, kCloudVertexCount>;

// The pairs that carry a corner, in drawing order (i-major, j-minor), so a frame visits 236
// pairs instead of testing all 3200.
struct CloudPair {
    int i;
    int j;
};

constexpr std::array<CloudPair, kCloudVertexCount> MakeCloudPairs() {
    std::array<CloudPair, kCloudVertexCount> pairs{};
    int n = 0;
    for (int i = 0; i < kCloudRows; ++i) {
        for (int j = 0; j < kCloudColumns; ++j) {
            if (IsCloudPair(i, j)) {
                pairs[n++] = CloudPair{i, j};
            }
        }
    }
    return pairs;
}

inline constexpr std::array<CloudPair, kCloudVertexCount> kCloudPairs = MakeCloudPairs();

// What every corner of one frame shares: the running time in double, and the two terms that
// move the whole cloud around its ellipse. Computed once per frame instead of once per corner;
// the values are the same, so the corners are too.
struct CloudFrame {
    double time = 0.0;
    double driftX = 0.0;  // 3 cos(0.1 t)
    double driftY = 0.0;  // 2 sin(0.1 t)
};

CloudFrame CloudFrameAt(float t);

// The corner of pair (i, j) at running time t: the terms are evaluated in double from the float
// inputs and each result is rounded to float.
CloudVertex CloudVertexAt(int i, int j, const CloudFrame& frame);
CloudVertex CloudVertexAt(int i, int j, float t);

// Visits the corners of one frame in drawing order: i-major, j-minor.
template <typename Visit>
void ForEachCloudVertex(float t, Visit&& visit) {
    const CloudFrame frame = CloudFrameAt(t);
    for (const CloudPair& pair : kCloudPairs) {
        visit(CloudVertexAt(pair.i, pair.j, frame));
    }
}

// All corners of one frame, in drawing order.
void ComputeCloudVertices(float t, CloudVertices& out);

// One frame's step of the running time: + 0.4 in double, rounded back to float. The step
// drifts as the value grows and stops changing it from 2^23 on.
float NextRunningTime(float runningTime);
