/*
 * Converts between world space, pixels and clip space for a perspective view. The screen
 * conversions and the projection take their size from pixelWidth and pixelHeight and apply
 * lensShift with the same meaning, so that rays, projected points and culling agree. FrustumPlanes
 * derives its planes from the two matrices, and TestPlanesAABB rejects boxes that lie outside
 * them.
 */
#include "engine/Camera.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace vw {

int Camera::pixelWidth() const {
  // A texture without a width counts as one pixel wide, so divisions by the size stay finite.
  if (targetTexture) return targetTexture->width > 0 ? targetTexture->width : 1;
  return targetWidth > 0 ? targetWidth : engine().services().screenWidth;
}
int Camera::pixelHeight() const {
  if (targetTexture) return targetTexture->height > 0 ? targetTexture->height : 1;
  return targetHeight > 0 ? targetHeight : engine().services().screenHeight;
}
float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

// Undoes WorldToScreenPoint: the shift added there is taken off here. The ray starts nearClipPlane
// away along its own direction, not on the flat near plane.
Ray Camera::ScreenPointToRay(Vector2 screen) const {
  float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  float nx = (screen.x / w) * 2.0f - 1.0f - lensShift.x;
  float ny = (screen.y / h) * 2.0f - 1.0f - lensShift.y;
  float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  Vector3 local(nx * tanHalf * aspect(), ny * tanHalf, 1.0f);
  const Transform& t = transform();
  Vector3 dir = t.rotation() * local;
  return Ray(t.position() + dir.Normalized() * nearClipPlane, dir);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Transform& t = transform();
  Vector3 local = t.rotation().Inverse() * (world - t.position());
  float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
  // A point level with the camera has no projection, so x and y become 0. Behind the camera z is
  // negative while x and y still look usable; check z first.
  if (std::fabs(local.z) < 1e-6f) return {0, 0, local.z};
  float nx = local.x / (local.z * tanHalf * aspect()) + lensShift.x;
  float ny = local.y / (local.z * tanHalf) + lensShift.y;
  // On a picture 800 pixels wide a centred point lands at x = 400, or at 600 with lensShift.x =
  // 0.5.
  return {(nx + 1) * 0.5f * pixelWidth(), (ny + 1) * 0.5f * pixelHeight(), local.z};
}

Matrix4x4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // Unit scale keeps the object's own scale out of the view.
  Matrix4x4 world = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::One());
  return Matrix4x4::Scale({1, 1, -1}) * world.Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
  Matrix4x4 m = Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
  // Clip x and y moved by the shift times w: the shift in normalised device coordinates.
  for (int c = 0; c < 4; ++c) {
    m(0, c) += lensShift.x * m(3, c);
    m(1, c) += lensShift.y * m(3, c);
  }
  return m;
}

std::array<Plane, 6> Camera::FrustumPlanes() const {
  // Gribb–Hartmann extraction from the combined matrix.
  Matrix4x4 m = ProjectionMatrix() * ViewMatrix();
  auto row = [&](int r) { return std::array<float, 4>{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
  auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto make = [](std::array<float, 4> a, std::array<float, 4> b, float s) {
    Plane p;
    Vector3 n(a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]);
    float d = a[3] + s * b[3];
    float len = n.Magnitude();
    p.normal = n / len;
    p.distance = d / len;
    return p;
  };
  return {make(r3, r0, 1),  make(r3, r0, -1), make(r3, r1, 1),
          make(r3, r1, -1), make(r3, r2, 1),  make(r3, r2, -1)};
}

bool Camera::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    // The corner farthest along the normal: if even that is behind the plane, the whole box is. A
    // box near a frustum edge may pass although it is outside.
    Vector3 pos(p.normal.x >= 0 ? b.Max().x : b.Min().x, p.normal.y >= 0 ? b.Max().y : b.Min().y,
                p.normal.z >= 0 ? b.Max().z : b.Min().z);
    if (p.GetDistanceToPoint(pos) < 0) return false;
  }
  return true;
}

}  // namespace vw
