/*
 * Keeps a camera aimed at a pivot by way of three poses: the goal, the pose an ease began from and
 * the pose now shown. A move takes a copy of Goal(), changes it and hands it to Aim, which shows
 * it at once or starts an ease that Update carries on each frame. Show alone writes the camera's
 * transform and records what it wrote; Goal and Update compare that record with the transform to
 * notice a change made by others.
 */
#include "camera/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "camera/Rotate.h"
#include "camera/look.h"
#include "engine/Camera.h"
#include "engine/Engine.h"

namespace vw {

namespace {
// Brings an angle from 0..360 to -180..180, so 350 becomes -10 and the ±89 clamp keeps it instead
// of cutting it to 89.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

Quaternion OrbitCamera::Pose::Rotation() const { return Quaternion::Euler(pitch, yaw, 0); }

Vector3 OrbitCamera::Pose::Position() const { return pivot - (Rotation() * Vector3::Forward()) * distance; }

void OrbitCamera::Start() {
  camera_ = scene().mainCamera();
  if (!camera_) return;
  const Transform& t = camera_->transform();
  // Start on the view axis, level with the origin's depth.
  float depth = Vector3::Dot(Vector3::Zero() - t.position(), t.forward());
  // An origin behind the camera, or nearer than minDistance, gives no usable depth; the pivot then
  // goes 10 units ahead.
  pivot = t.position() + t.forward() * (depth > minDistance ? depth : 10.0f);
  Goal();
}

Camera* OrbitCamera::Cam() {
  if (!camera_) camera_ = scene().mainCamera();
  return camera_;
}

Vector3 OrbitCamera::goalPosition() const { return goal_.Position(); }

Quaternion OrbitCamera::goalRotation() const { return goal_.Rotation(); }

bool OrbitCamera::MovedElsewhere() const {
  if (!placed_ || !camera_) return true;
  const Transform& t = camera_->transform();
  const Quaternion r = t.rotation();
  // Within rounding: the touch turn re-applies the rotation it was given every frame.
  const float dot =
      r.x * placedRotation_.x + r.y * placedRotation_.y + r.z * placedRotation_.z + r.w * placedRotation_.w;
  // The dot's size is compared, not its sign, as a quaternion and its negative are one rotation.
  return Vector3::Distance(t.position(), placedPosition_) > 1e-4f || std::fabs(dot) < 1 - 1e-6f;
}

// Returns the goal as it stands while the camera and the public pivot are untouched, so quick
// moves add up. Otherwise it rebuilds the goal from the camera's transform and drops the ease.
OrbitCamera::Pose& OrbitCamera::Goal() {
  if (Cam() && (MovedElsewhere() || !(pivot == goal_.pivot))) {
    const Transform& t = camera_->transform();
    if (MovedElsewhere()) {
      // Back onto the view axis at the pivot's depth, so that the move neither jumps nor
      // crawls.
      float depth = Vector3::Dot(pivot - t.position(), t.forward());
      if (depth < minDistance) depth = std::max(minDistance, Vector3::Distance(pivot, t.position()));
      pivot = t.position() + t.forward() * depth;
    }
    const Vector3 e = t.eulerAngles();
    goal_.pivot = pivot;
    goal_.yaw = e.y;
    goal_.pitch = mathf::Clamp(Signed(e.x), -89, 89);
    goal_.distance = std::max(Vector3::Distance(t.position(), pivot), 1e-3f);
    shown_ = goal_;
    easing_ = false;
    // Where the camera stands now counts as ours, so that a second move before the next
    // frame adds to the first.
    placedPosition_ = t.position();
    placedRotation_ = t.rotation();
    placed_ = true;
  }
  return goal_;
}

void OrbitCamera::Aim(const Pose& goal) {
  goal_ = goal;
  // Must match goal_.pivot, or the next Goal() would take it for an outside change and drop the
  // ease.
  pivot = goal.pivot;
  if (easeSeconds <= 0) {
    Show(goal_);
    easing_ = false;
    return;
  }
  from_ = shown_;
  easeTime_ = 0;
  easing_ = true;
}

void OrbitCamera::Show(const Pose& pose) {
  shown_ = pose;
  Transform& t = camera_->transform();
  t.SetRotation(pose.Rotation());
  t.SetPosition(pose.Position());
  placedPosition_ = t.position();
  placedRotation_ = t.rotation();
  placed_ = true;
  SyncControls();
}

void OrbitCamera::Update() {
  if (!easing_ || !Cam()) return;
  if (MovedElsewhere()) {
    easing_ = false;
    return;
  }
  easeTime_ += time().deltaTime;
  if (easeTime_ >= easeSeconds) {
    Show(goal_);
    easing_ = false;
    return;
  }
  const float rest = 1 - easeTime_ / easeSeconds;
  // Cubic ease-out: at half the time rest is 0.5 and s is 1 - 0.125 = 0.875.
  const float s = 1 - rest * rest * rest;
  Pose p;
  p.pivot = Vector3::Lerp(from_.pivot, goal_.pivot, s);
  p.yaw = from_.yaw + (goal_.yaw - from_.yaw) * s;
  p.pitch = from_.pitch + (goal_.pitch - from_.pitch) * s;
  p.distance = from_.distance + (goal_.distance - from_.distance) * s;
  Show(p);
}

void OrbitCamera::Settle() {
  if (!easing_ || !Cam()) return;
  Show(goal_);
  easing_ = false;
}

void OrbitCamera::Orbit(Vector2 d) {
  if (!Cam()) return;
  Pose g = Goal();
  g.pitch = mathf::Clamp(g.pitch - d.y * orbitSpeed, -89, 89);
  g.yaw += d.x * orbitSpeed;
  Aim(g);
}

void OrbitCamera::Pan(Vector2 d) {
  Camera* cam = Cam();
  if (!cam) return;
  Pose g = Goal();
  // World units per pixel at the pivot's depth. With distance 10, a 60 degree field of view and
  // 1000 pixels of height: 2 * 10 * 0.577 / 1000, about 0.0115.
  const float perPixel = 2.0f * g.distance * std::tan(cam->fieldOfView * kDeg2Rad * 0.5f) /
                         static_cast<float>(cam->pixelHeight() > 0 ? cam->pixelHeight() : 1);
  const Quaternion r = g.Rotation();
  g.pivot += (r * Vector3::Right() * d.x + r * Vector3::Up() * d.y) * -perPixel;
  Aim(g);
}

void OrbitCamera::Translate(Vector3 offset) {
  if (!Cam()) return;
  Pose g = Goal();
  g.pivot += offset;
  Aim(g);
}

void OrbitCamera::Dolly(float units) {
  if (!Cam()) return;
  Pose g = Goal();
  g.distance = mathf::Clamp(g.distance - units, minDistance, maxDistance);
  Aim(g);
}

void OrbitCamera::Turn(float degrees) {
  if (!Cam()) return;
  Pose g = Goal();
  // Not wrapped: 350 plus 90 gives 440, so the ease covers 90 degrees and not 270 the other way.
  g.yaw += degrees;
  Aim(g);
}

void OrbitCamera::ZoomAt(Vector2 screen, float steps) {
  Camera* cam = Cam();
  if (!cam || steps == 0) return;
  Pose g = Goal();
  // The ray through the goal's view, so that a zoom made during an ease lands where it would
  // after it.
  const float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
  const float tanHalf = std::tan(cam->fieldOfView * kDeg2Rad * 0.5f);
  const Vector3 local((screen.x / w * 2 - 1 - cam->lensShift.x) * tanHalf * cam->aspect(),
                      (screen.y / h * 2 - 1 - cam->lensShift.y) * tanHalf, 1);
  const Vector3 dir = g.Rotation() * local;
  const Ray ray(g.Position() + dir.Normalized() * cam->nearClipPlane, dir);
  RaycastHit hit;
  Vector3 target;
  if (scene().physics().Raycast(ray, hit, 1000)) {
    target = hit.point;
  } else {
    float depth = Vector3::Dot(g.pivot - ray.origin, ray.direction);
    target = ray.GetPoint(depth > minDistance ? depth : 10.0f);
  }
  // Toward the target by a share of the way, the pivot as much toward it: the camera keeps
  // its turn and the target its place on the screen.
  float fraction = 1 - std::pow(zoomFactor, steps);
  const float len = Vector3::Distance(g.Position(), target);
  if (len < 1e-6f) return;
  // One step at zoomFactor 0.85 gives a fraction of 0.15, so 10 units become 8.5. The limits below
  // apply to the distance to the target, not to the pivot.
  const float after = len * (1 - fraction);
  // With minDistance 1, two steps from 1.25 units would end at 0.90, so the fraction is cut to 1 -
  // 1 / 1.25 = 0.2. The floor of 0 keeps a camera already too near from backing away.
  if (after < minDistance) fraction = std::max(0.0f, 1 - minDistance / len);
  if (after > maxDistance) fraction = 1 - maxDistance / len;
  // Scaling the pivot's offset from the target and the distance by the same share scales the
  // camera's own offset too, with the rotation unchanged.
  g.pivot += (target - g.pivot) * fraction;
  g.distance *= 1 - fraction;
  Aim(g);
}

void OrbitCamera::Pinch(Vector2 center, float scale) {
  if (scale <= 0 || !Cam()) return;
  // Chosen so that zoomFactor to the power of steps is 1 / scale: at 0.85, a scale of 2 gives
  // about 4.27 steps and half the distance.
  ZoomAt(center, std::log(scale) / -std::log(zoomFactor));
}

void OrbitCamera::Frame(const Bounds& box, Vector3 direction) {
  Camera* cam = Cam();
  if (!cam || direction.SqrMagnitude() < 1e-12f) return;
  Pose g = Goal();
  const Vector3 e = Quaternion::LookRotation(direction).EulerAngles();
  g.yaw = e.y;
  g.pitch = mathf::Clamp(Signed(e.x), -89, 89);
  g.pivot = box.center;
  const Quaternion r = g.Rotation();
  const Vector3 right = r * Vector3::Right(), up = r * Vector3::Up(), forward = r * Vector3::Forward();
  const float tanV = std::tan(cam->fieldOfView * kDeg2Rad * 0.5f) * frameFill.y;
  const float tanH = std::tan(cam->fieldOfView * kDeg2Rad * 0.5f) * cam->aspect() * frameFill.x;
  // Each corner must lie inside the narrowed view: its side offset within its depth times
  // the half-angle's tangent, and in front of the near plane.
  float distance = minDistance;
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner(i & 1 ? box.extents.x : -box.extents.x, i & 2 ? box.extents.y : -box.extents.y,
                         i & 4 ? box.extents.z : -box.extents.z);
    const float x = std::fabs(Vector3::Dot(corner, right)), y = std::fabs(Vector3::Dot(corner, up));
    const float z = Vector3::Dot(corner, forward);
    // From x <= (distance + z) * tanH follows distance >= x / tanH - z: with x 2, z -1 and tanH
    // 0.5 that is 5. The last term keeps each corner at least two near-plane distances deep.
    distance = std::max({distance, x / tanH - z, y / tanV - z, 2 * cam->nearClipPlane - z});
  }
  // maxDistance wins, so a very large box may not fit.
  g.distance = std::min(distance, maxDistance);
  Aim(g);
}

void OrbitCamera::LookFrom(Vector3 position, Vector3 target) {
  if (!Cam()) return;
  Pose g = Goal();
  const Vector3 e = Quaternion::LookRotation(target - position).EulerAngles();
  g.pivot = target;
  g.yaw = e.y;
  g.pitch = mathf::Clamp(Signed(e.x), -89, 89);
  g.distance = std::max(Vector3::Distance(position, target), 1e-3f);
  Aim(g);
}

void OrbitCamera::SyncControls() {
  const Quaternion r = shown_.Rotation();
  for (look* l : scene().FindObjectsOfType<look>(true)) l->rot = r;
  for (Rotate* p : scene().FindObjectsOfType<Rotate>(true)) p->mouseLook = Vector2(shown_.yaw, -shown_.pitch);
}

}  // namespace vw
