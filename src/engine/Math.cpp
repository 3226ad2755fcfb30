/*
 * Implements the longer vector, rotation, colour, ray and matrix calculations on plain values,
 * with no shared state. Angles, an axis or a look direction become quaternions, which rotate
 * vectors directly or feed Matrix4x4::TRS. Products of quaternions and of matrices both act right
 * to left: the right-hand operand is applied first, and vectors are treated as columns. The ray
 * tests return whether there was a hit and write the distance through a reference.
 */
#include "engine/Math.h"

#include <algorithm>

namespace vw {

float RoundHalfEven(float v) {
  float r = std::round(v);  // halves away from zero
  // An exact half is rounded at half its size and doubled, which can only give an even number: 2.5
  // becomes 1.25, then 1, then 2, while 3.5 becomes 1.75, then 2, then 4.
  if (std::fabs(v - std::trunc(v)) == 0.5f) r = 2.0f * std::round(v * 0.5f);
  return r + 0.0f;  // folds -0 into +0
}

Color Color::HSVToRGB(float h, float s, float v) {
  h = mathf::Repeat(h, 1.0f) * 6.0f;
  // The whole part picks one of six hue sectors and f is the position within it. Repeat can return
  // its upper limit, giving h = 6, and the remainder folds that back to sector 0. Hue 0.5 gives
  // sector 3 with f = 0, so q equals v and full saturation yields cyan.
  int i = static_cast<int>(std::floor(h)) % 6;
  float f = h - std::floor(h);
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return {v, t, p, 1};
    case 1:
      return {q, v, p, 1};
    case 2:
      return {p, v, t, 1};
    case 3:
      return {p, q, v, 1};
    case 4:
      return {t, p, v, 1};
    default:
      return {v, p, q, 1};
  }
}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
  float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  float d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  // Greys have no hue; 0 is reported, and returning here avoids dividing by a zero d.
  if (d <= 0) {
    h = 0;
    return;
  }
  // Each branch measures hue in sixths of the circle from the strongest channel. Adding 6 when
  // blue exceeds green keeps the result from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, and
  // so a hue of about 0.917.
  if (mx == c.r)
    h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
  else if (mx == c.g)
    h = (c.b - c.r) / d + 2.0f;
  else
    h = (c.r - c.g) / d + 4.0f;
  h /= 6.0f;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float pitch, float yaw, float roll) {
  return AngleAxis(yaw, Vector3::Up()) * AngleAxis(pitch, Vector3::Right()) *
         AngleAxis(roll, Vector3::Forward());
}

Quaternion Quaternion::Normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n < 1e-12f) return Identity();
  return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::operator*(Quaternion o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * conjugate(q) into two cross products. This is a pure rotation only for a unit
// quaternion.
Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 q(x, y, z);
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Vector3 Quaternion::EulerAngles() const {
  // Columns of the rotation matrix R = Ry * Rx * Rz.
  Vector3 c0 = *this * Vector3::Right();
  Vector3 c1 = *this * Vector3::Up();
  Vector3 c2 = *this * Vector3::Forward();
  // Row 1, column 2 of R equals -sin(pitch), so this one element decides the pitch.
  float m12 = c2.y;
  float pitch, yaw, roll;
  // Within about a quarter of a degree of straight up or down, yaw and roll turn about the same
  // axis and cannot be told apart. Roll is set to 0 and yaw takes the whole turn: Euler(90, 30,
  // 10) reads back as (90, 20, 0).
  if (std::fabs(m12) > 0.99999f) {
    pitch = m12 < 0 ? 90.0f : -90.0f;
    yaw = std::atan2(-c0.z, c0.x) * kRad2Deg;
    roll = 0;
  } else {
    pitch = std::asin(mathf::Clamp(-m12, -1, 1)) * kRad2Deg;
    yaw = std::atan2(c2.x, c2.z) * kRad2Deg;
    roll = std::atan2(c0.y, c1.y) * kRad2Deg;
  }
  auto wrap = [](float a) {
    // For a tiny negative angle Repeat can round up to exactly 360, which is folded to 0 to keep
    // the range half open.
    float r = mathf::Repeat(a, 360.0f);
    return r >= 360.0f ? 0.0f : r;
  };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0) return Identity();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  // A forward parallel to `up` leaves no sideways direction, so world forward stands in for `up`.
  // If that is parallel too, as when both inputs lie along z, the x axis is used.
  if (r.SqrMagnitude() == 0) r = Vector3::Cross(Vector3::Forward(), f).Normalized();
  if (r.SqrMagnitude() == 0) r = Vector3::Right();
  Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // The branches choose a quaternion component that is well away from zero, since s is four times
  // that component and divides the others. A half turn about y has diagonal (-1, 1, -1) and trace
  // -1, so the m11 branch runs with s = 4 and gives y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = mathf::Clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negation are the same rotation; flipping one makes the blend take the
  // shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(th) approaches 0 and the division below would lose precision,
  // so a straight blend, normalised again, is used instead.
  if (d > 0.9995f) {
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t)
        .Normalized();
  }
  float th = std::acos(d);
  float sa = std::sin((1 - t) * th) / std::sin(th), sb = std::sin(t * th) / std::sin(th);
  return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  float vdot = Vector3::Dot(ray.direction, normal);
  float ndot = -Vector3::Dot(ray.origin, normal) - distance;
  if (std::fabs(vdot) < 1e-12f) {
    enter = 0;
    return false;
  }
  // Solves dot(normal, origin + direction * enter) + distance = 0. From (0, 5, 0) straight down
  // onto the plane y = 0, this is -5 / -1 = 5. A plane behind the ray gives a negative `enter` and
  // false; starting exactly on the plane also returns false.
  enter = ndot / vdot;
  return enter > 0;
}

// A default Bounds is a point at the origin, so growing one also takes in the origin. Start from a
// box around the first point to avoid that.
void Bounds::Encapsulate(Vector3 p) { *this = FromMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
  *this = FromMinMax(Vector3::Min(Min(), b.Min()), Vector3::Max(Max(), b.Max()));
}

bool Bounds::Contains(Vector3 p) const {
  Vector3 mn = Min(), mx = Max();
  return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  Vector3 mn = Min(), mx = Max();
  // The interval [tmin, tmax] is the part of the ray inside all slabs so far. Starting tmin at 0
  // rejects boxes behind the origin. For a box from -1 to 1 and a ray from (0, 0, -5) along +z,
  // the z slab gives 4 to 6, so `distance` is 4.
  float tmin = 0, tmax = INFINITY;
  for (int a = 0; a < 3; ++a) {
    float o = ray.origin[a], d = ray.direction[a];
    // A ray parallel to this slab never crosses its faces, so it either lies between them
    // throughout or misses.
    if (std::fabs(d) < 1e-12f) {
      if (o < mn[a] || o > mx[a]) return false;
      continue;
    }
    float inv = 1.0f / d;
    float t0 = (mn[a] - o) * inv, t1 = (mx[a] - o) * inv;
    if (t0 > t1) std::swap(t0, t1);
    tmin = std::max(tmin, t0);
    tmax = std::min(tmax, t1);
    if (tmin > tmax) return false;
  }
  distance = tmin;
  return true;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Matrix4x4 out;
  // Each column is where a scaled axis lands after rotation, so points are scaled, then rotated,
  // then moved.
  Vector3 cols[3] = {r * Vector3(s.x, 0, 0), r * Vector3(0, s.y, 0), r * Vector3(0, 0, s.z)};
  for (int c = 0; c < 3; ++c) {
    out(0, c) = cols[c].x;
    out(1, c) = cols[c].y;
    out(2, c) = cols[c].z;
    out(3, c) = 0;
  }
  out(0, 3) = t.x;
  out(1, 3) = t.y;
  out(2, 3) = t.z;
  out(3, 3) = 1;
  return out;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 out;
  out(0, 0) = s.x;
  out(1, 1) = s.y;
  out(2, 2) = s.z;
  return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
  Matrix4x4 out;
  float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
  // A new matrix is the identity; its 1 in the bottom right corner would otherwise be added to w.
  for (float& v : out.m) v = 0;
  out(0, 0) = f / aspect;
  out(1, 1) = f;
  out(2, 2) = (zFar + zNear) / (zNear - zFar);
  out(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
  // Makes clip w equal to -z, the depth in front of the viewer. After the divide, z = -zNear maps
  // to -1 and z = -zFar to 1.
  out(3, 2) = -1.0f;
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += (*this)(r, k) * o(k, c);
      out(r, c) = s;
    }
  return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Matrix4x4& a = *this;
  float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
  float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
  float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
  float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
  // A w of 0 has no finite point, so the coordinates are returned undivided.
  if (w != 0 && w != 1) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Ignores the bottom row, so it agrees with MultiplyPoint only when that row is (0, 0, 0, 1), as
// TRS builds it.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactor expansion; general enough for view and model matrices.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 out;
  // A matrix taken as singular yields the identity, with no signal to the caller. The limit is
  // absolute: a uniform scale of 1e-7 has determinant 1e-21 and falls under it.
  if (std::fabs(det) < 1e-20f) return out;
  float id = 1.0f / det;
  for (int i = 0; i < 16; ++i) out.m[i] = inv[i] * id;
  return out;
}

}  // namespace vw
