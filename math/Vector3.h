#pragma once

// Three 32-bit floats with no padding: also the on-disk layout of mesh vertices.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    Vector3& operator+=(Vector3 b);
};

static_assert(sizeof(Vector3) == 12, "Vector3 is read straight from files");

Vector3 operator+(Vector3 a, Vector3 b);
Vector3 operator-(Vector3 a, Vector3 b);
Vector3 operator*(Vector3 v, float s);
Vector3 operator/(Vector3 v, float s);

// Euclidean length, computed in double.
double Length(Vector3 v);
