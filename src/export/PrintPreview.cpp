/*
 * Showing the window switches the preview camera on, squares the turntable and requests a mesh.
 * When the mesh arrives, a callback guarded by a liveness flag centres the model and derives the
 * camera's place from the model's world box. Turning goes on each frame without waiting for the
 * mesh.
 */
#include "export/PrintPreview.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "export/PrintPreviewMesh.h"

namespace vw {

namespace {

// The world box of a box in `t`'s own coordinates: all eight corners carried over.
Bounds WorldBounds(const Transform& t, const Bounds& local) {
  const Matrix4x4 m = t.localToWorldMatrix();
  const Vector3 lo = local.Min(), hi = local.Max();
  Vector3 mn, mx;
  // Bits 0, 1 and 2 of i pick the high or low x, y and z, so i = 5 is (hi.x, lo.y, hi.z). Corner 0
  // seeds both extremes; starting from zero vectors would pull the origin into the box.
  for (int i = 0; i < 8; ++i) {
    const Vector3 p =
        m.MultiplyPoint3x4(Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
    mn = i == 0 ? p : Vector3::Min(mn, p);
    mx = i == 0 ? p : Vector3::Max(mx, p);
  }
  return Bounds::FromMinMax(mn, mx);
}

}  // namespace

PrintPreview::PrintPreview() : alive_(std::make_shared<bool>(true)) {}
PrintPreview::~PrintPreview() { *alive_ = false; }

namespace {

void SetCameraOn(Transform* cam, bool on) {
  if (!cam) return;
  if (Camera* camera = cam->gameObject().GetComponent<Camera>()) camera->SetEnabled(on);
}

}  // namespace

void PrintPreview::OnDisable() { SetCameraOn(previewCam, false); }

void PrintPreview::OnEnable() {
  SetCameraOn(previewCam, true);
  if (previewPivot) previewPivot->SetRotation(Quaternion::Identity());
  if (!previewMesh) {
    Log::Error("Print preview: the scene has no model to show");
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  previewMesh->Request([this, alive] {
    // The flag is tested before `this` is touched, as the component may be gone by now.
    if (auto a = alive.lock(); a && *a) LateEnable();
  });
}

void PrintPreview::LateEnable() {
  if (!stlPreview) return;
  MeshFilter* filter = stlPreview->gameObject().GetComponent<MeshFilter>();
  if (!filter || !filter->mesh) return;
  const Bounds local = filter->mesh->GetBounds();
  stlPreview->localPosition = -local.center;
  const Bounds world = WorldBounds(*stlPreview, local);
  // A world box of 2 by 4 by 4 has a diagonal of 6, so with bias 1 the camera goes to (0, 3, -7).
  const float d = world.Size().Magnitude() + bias;
  const float h = world.extents.y + bias;
  if (!previewCam) return;
  previewCam->SetPosition(Vector3(0, h, -d));
  previewCam->LookAt(Vector3::Zero());
}

void PrintPreview::Update() {
  if (previewPivot) previewPivot->Rotate(Vector3(0, spinSpeed * time().deltaTime, 0), Space::Self);
}

}  // namespace vw
