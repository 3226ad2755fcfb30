// A perspective camera. Screen points are in pixels with the origin at the bottom left.
#pragma once

#include <array>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RenderTexture.h"

namespace vw {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  // Pixel size of what the camera draws into; 0 means the engine's screen.
  int targetWidth = 0, targetHeight = 0;
  // When set, the camera draws into this picture instead of onto the screen, and its pixel
  // size is the picture's.
  std::shared_ptr<RenderTexture> targetTexture;
  // The layers (bit i for GameObject::layer i) whose objects this camera draws.
  int cullingMask = ~0;
  // Where the view's middle (what the camera looks straight at) falls on the picture, as an
  // offset from the picture's centre in halves of its width and height; the field of view
  // keeps its size. For a view partly covered by controls: its middle moves to the part left
  // free.
  Vector2 lensShift{0, 0};

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Ray ScreenPointToRay(Vector2 screen) const;
  // x, y in pixels, z the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;

  // World to view space; view space looks down -z as GL expects.
  Matrix4x4 ViewMatrix() const;
  Matrix4x4 ProjectionMatrix() const;

  // Left, right, bottom, top, near, far; normals point into the view volume.
  std::array<Plane, 6> FrustumPlanes() const;
  static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
};

}  // namespace vw
