/*
 * Component-wise arithmetic and length for Vector3, computed in double so that rounding to float
 * happens once per stored component.
 */
#include "math/Vector3.h"

#include <cmath>

// Components are computed in double and rounded to float when stored.
Vector3& Vector3::operator+=(Vector3 b) {
    x = static_cast<float>(double(x) + double(b.x));
    y = static_cast<float>(double(y) + double(b.y));
    z = static_cast<float>(double(z) + double(b.z));
    return *this;
}

Vector3 operator+(Vector3 a, Vector3 b) {
    // The parameter a is a copy, so adding into it leaves the caller's vector unchanged.
    return a += b;
}

Vector3 operator-(Vector3 a, Vector3 b) {
    return Vector3(static_cast<float>(double(a.x) - double(b.x)),
                   static_cast<float>(double(a.y) - double(b.y)),
                   static_cast<float>(double(a.z) - double(b.z)));
}

Vector3 operator*(Vector3 v, float s) {
    return Vector3(static_cast<float>(double(v.x) * s), static_cast<float>(double(v.y) * s),
                   static_cast<float>(double(v.z) * s));
}

Vector3 operator/(Vector3 v, float s) {
    return Vector3(static_cast<float>(double(v.x) / s), static_cast<float>(double(v.y) / s),
                   static_cast<float>(double(v.z) / s));
}

double Length(Vector3 v) {
    // In double the squares of large floats still fit: 1e30 squared is 1e60, far beyond the range
    // of float.
    double sum = double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z;
    return std::sqrt(sum);
}
