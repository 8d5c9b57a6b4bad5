/*
 * Builds, inverts, blends and reads back the rotations declared in the header. Degrees are turned
 * into half-angle radians in AngleAxis, and FromEuler and LookRotation build on it. Degenerate
 * input to the inverse, the normalisation or the look direction gives the identity.
 */
#include "engine/math.h"

namespace engine {

Quat Inverse(Quat q) {
  // Dividing by the squared length makes this a true inverse for quaternions that are not of unit
  // length too.
  float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (n <= 0) return {};
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quat Normalized(Quat q) {
  float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (n <= 1e-9f) return {};
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quat AngleAxis(float degrees, Vec3 axis) {
  Vec3 a = Normalized(axis);
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat FromEuler(Vec3 d) {
  // The rightmost factor acts first, which gives the order Z, X, Y.
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

static float Wrap360(float deg) {
  // fmod keeps the sign: -90 stays -90 and becomes 270, while -0.0001 becomes 359.9999 and then 0.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 359.9995f) r = 0;  // keep tiny negative round-off from reading back as 360
  return r;
}

Vec3 ToEuler(Quat q) {
  q = Normalized(q);
  // Rotation matrix terms for R = Ry * Rx * Rz.
  float m12 = 2 * (q.y * q.z - q.w * q.x);  // row 1, col 2
  // Round-off can push the sine just past 1, where asin would return NaN.
  float sx = Clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // The limit is reached at a pitch of about 89.2 degrees, where Y and Z turn about nearly the
  // same axis.
  if (std::fabs(sx) < 0.9999f) {
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else {
    // Gimbal lock: fold all of the remaining turn into Y.
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    y = std::atan2(-m20, m00);
    z = 0;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat Slerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping one takes the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations make sin(th) tiny and the division below unstable, so a straight blend
  // is renormalised instead.
  if (d > 0.9995f) {
    return Normalized(Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                           a.w + (b.w - a.w) * t});
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = Normalized(forward);
  if (Length(f) < 1e-6f) return {};
  float yaw = std::atan2(f.x, f.z) * kRad2Deg;
  // A positive turn about X tips +Z downwards, hence the minus: looking straight up is a pitch of
  // -90.
  float pitch = -std::asin(Clamp(f.y, -1, 1)) * kRad2Deg;
  (void)up;
  return FromEuler({pitch, yaw, 0});
}

}  // namespace engine
