#include "camera/OrbitCamera.h"

#include <cmath>

#include "camera/Rotate.h"
#include "camera/look.h"
#include "engine/Camera.h"
#include "engine/Engine.h"

namespace vw {

namespace {
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

void OrbitCamera::Start() {
  camera_ = scene().mainCamera();
  if (!camera_) return;
  const Transform& t = camera_->transform();
  // Start on the view axis, level with the origin's depth.
  float depth = Vector3::Dot(Vector3::Zero() - t.position(), t.forward());
  pivot = t.position() + t.forward() * (depth > minDistance ? depth : 10.0f);
}

Camera* OrbitCamera::Cam() {
  if (!camera_) camera_ = scene().mainCamera();
  return camera_;
}

void OrbitCamera::Orbit(Vector2 d) {
  Camera* cam = Cam();
  if (!cam) return;
  Transform& t = cam->transform();
  float dist = Vector3::Distance(t.position(), pivot);
  Vector3 e = t.eulerAngles();
  float pitch = mathf::Clamp(Signed(e.x) - d.y * orbitSpeed, -89, 89);
  float yaw = e.y + d.x * orbitSpeed;
  Quaternion r = Quaternion::Euler(pitch, yaw, 0);
  t.SetRotation(r);
  t.SetPosition(pivot - (r * Vector3::Forward()) * dist);
  SyncControls();
}

void OrbitCamera::Pan(Vector2 d) {
  Camera* cam = Cam();
  if (!cam) return;
  Transform& t = cam->transform();
  float depth = std::fabs(Vector3::Dot(pivot - t.position(), t.forward()));
  float perPixel = 2.0f * depth * std::tan(cam->fieldOfView * kDeg2Rad * 0.5f) /
                   static_cast<float>(cam->pixelHeight() > 0 ? cam->pixelHeight() : 1);
  Vector3 delta = (t.right() * d.x + t.up() * d.y) * -perPixel;
  t.SetPosition(t.position() + delta);
  pivot += delta;
}

void OrbitCamera::MoveToward(Vector3 target, float fraction) {
  Transform& t = camera_->transform();
  Vector3 toTarget = target - t.position();
  float len = toTarget.Magnitude();
  if (len < 1e-6f) return;
  float after = len * (1 - fraction);
  if (after < minDistance) fraction = std::max(0.0f, 1 - minDistance / len);
  if (after > maxDistance) fraction = 1 - maxDistance / len;
  t.SetPosition(t.position() + toTarget * fraction);
  pivot += (target - pivot) * fraction;
}

void OrbitCamera::ZoomAt(Vector2 screen, float steps) {
  Camera* cam = Cam();
  if (!cam || steps == 0) return;
  Ray ray = cam->ScreenPointToRay(screen);
  RaycastHit hit;
  Vector3 target;
  if (scene().physics().Raycast(ray, hit, 1000)) {
    target = hit.point;
  } else {
    float depth = Vector3::Dot(pivot - ray.origin, ray.direction);
    target = ray.GetPoint(depth > minDistance ? depth : 10.0f);
  }
  MoveToward(target, 1 - std::pow(zoomFactor, steps));
}

void OrbitCamera::Pinch(Vector2 center, float scale) {
  if (scale <= 0 || !Cam()) return;
  ZoomAt(center, std::log(scale) / -std::log(zoomFactor));
}

void OrbitCamera::SyncControls() {
  Quaternion r = camera_->transform().rotation();
  Vector3 e = r.EulerAngles();
  for (look* l : scene().FindObjectsOfType<look>(true)) l->rot = r;
  for (Rotate* p : scene().FindObjectsOfType<Rotate>(true)) p->mouseLook = Vector2(e.y, -Signed(e.x));
}

}  // namespace vw
