#include "app/ViewFrustum.h"

namespace vw {

ViewFrustum::ViewFrustum(const Matrix4x4& m) {
  // A point p is inside where w + c >= 0 and w - c >= 0 for each clip coordinate c, with
  // w and c the rows of the matrix applied to (p, 1).
  for (int c = 0; c < 3; ++c) {
    for (int side = 0; side < 2; ++side) {
      const float s = side == 0 ? 1.0f : -1.0f;
      Plane& p = planes_[2 * c + side];
      p.normal = Vector3(m(3, 0) + s * m(c, 0), m(3, 1) + s * m(c, 1), m(3, 2) + s * m(c, 2));
      p.offset = m(3, 3) + s * m(c, 3);
    }
  }
}

bool ViewFrustum::Outside(Vector3 lo, Vector3 hi) const {
  for (const Plane& p : planes_) {
    // The box's corner farthest along the plane's normal.
    const Vector3 far(p.normal.x >= 0 ? hi.x : lo.x, p.normal.y >= 0 ? hi.y : lo.y,
                      p.normal.z >= 0 ? hi.z : lo.z);
    if (Vector3::Dot(p.normal, far) + p.offset < 0) return true;
  }
  return false;
}

}  // namespace vw
