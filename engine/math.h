/*
 * Supplies the value types and small inline helpers for positions, rotations and colours; the
 * longer quaternion functions are only declared here. Y is up and Z is forward. Vectors start at
 * zero, quaternions at the identity. Quaternion products compose right to left, and rotating a
 * vector expects a unit quaternion, which Normalized restores after drift.
 */
#pragma once
// Small vector, quaternion and colour types. Rotations use degrees at the API, applied
// Z first, then X, then Y (the usual game-engine convention), and read back in 0..360.
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  // Compares the floats exactly, with no tolerance.
  friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
  // Division by zero is not caught here; it gives infinities or NaN.
  friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  static Vec3 zero() { return {0, 0, 0}; }
  static Vec3 one() { return {1, 1, 1}; }
  static Vec3 up() { return {0, 1, 0}; }
  static Vec3 forward() { return {0, 0, 1}; }
  static Vec3 right() { return {1, 0, 0}; }
};

inline float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) {
  return std::sqrt(Dot(a, a));
}
inline float Distance(Vec3 a, Vec3 b) {
  return Length(a - b);
}
// A vector no longer than 1e-6 gives zero and not a unit vector, so a caller that needs a
// direction must test for it, as LookRotation does.
inline Vec3 Normalized(Vec3 a) {
  float l = Length(a);
  return l > 1e-6f ? a / l : Vec3{};
}
// t is not clamped: 1.5 goes half the distance past b.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
// Multiplies axis by axis, as for applying a scale to a size.
inline Vec3 Scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  // In a * b the rotation b acts first, then a; swapping them changes the result.
  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Gives the same result as q * v * Inverse(q) for a unit q, with fewer multiplications. A 90
  // degree turn about Y, (0, 0.7071, 0, 0.7071), on (0, 0, 1) makes t (1.414, 0, 0); adding t * w
  // = (1, 0, 0) and the last cross product (0, 0, -1) gives (1, 0, 0).
  friend Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
  }
  static Quat identity() { return {}; }
};

Quat Inverse(Quat q);
Quat Normalized(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
// Euler angles in degrees, applied Z, then X, then Y.
Quat FromEuler(Vec3 degrees);
// Read back in 0..360 on every axis.
Vec3 ToEuler(Quat q);
Quat Slerp(Quat a, Quat b, float t);
Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());

// Starts as opaque white.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color a, Color b) = default;
};

inline float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// NaN fails both comparisons and passes through unchanged.
inline float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float LerpF(float a, float b, float t) {
  return a + (b - a) * t;
}
// Moves towards a target at most maxDelta per call.
inline float MoveTowards(float cur, float target, float maxDelta) {
  // Returning the target itself prevents overshoot: from 9 towards 10 by 3 gives exactly 10, while
  // from 0 it gives 3.
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}

}  // namespace engine
