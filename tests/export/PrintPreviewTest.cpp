// The print preview in a running scene: the model arrives on the turntable a frame after the
// window is shown, centred and framed by the preview camera, and turns by frame time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/RenderTexture.h"
#include "export/PrintPreview.h"
#include "export/PrintPreviewMesh.h"
#include "scenes/PrintPreviewRig.h"
#include "world/WorldFixture.h"

namespace vw {
namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(Vector3 a, Vector3 b, float tolerance = kTolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Turn of the turntable about y in degrees, from where it carries the x axis.
float TurnDegrees(const Transform& pivot) {
  const Vector3 x = pivot.rotation() * Vector3::Right();
  return std::atan2(-x.z, x.x) * 180.0f / 3.14159265f;
}

struct PreviewScene {
  test::World w;
  GameObject* window = nullptr;
  PrintPreviewRig rig;

  PreviewScene() {
    window = &w.scene->CreateGameObject("PrintPreviewWindow");
    window->SetActive(false);
    rig = PrintPreviewRig::Build(*w.scene, *window, w.b(), w.material, 320, 240);
    rig.preview->bias = 1;
  }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) w.engine.Frame(dt);
  }
};

// The placement of the worked example: a mesh spanning (0, 0, 0) to (10, 4, 2).
TEST(PrintPreview, CentresTheModelAndPlacesTheCamera) {
  PreviewScene p;
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {Vector3(0, 0, 0), Vector3(10, 4, 2), Vector3(10, 0, 0)};
  mesh->SetTriangles({0, 1, 2});
  mesh->RecalculateBounds();
  p.rig.mesh->holder->mesh = mesh;
  p.rig.preview->LateEnable();
  EXPECT_EQ(p.rig.preview->stlPreview->localPosition, Vector3(-5, -2, -1));
  const Transform& cam = *p.rig.preview->previewCam;
  ExpectNear(cam.position(), Vector3(0, 3, -(std::sqrt(120.0f) + 1)));
  ExpectNear(cam.forward(), (Vector3::Zero() - cam.position()).Normalized());
}

TEST(PrintPreview, ShowingBuildsTheCurrentModelAndFramesIt) {
  PreviewScene p;
  {
    MeshBuilder::Batch batch(p.w.b());
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 3; ++y) p.w.b().AddVoxel(Vector3(x, y, 5), true);
  }
  p.Frames(1, 1.0f / 60);
  EXPECT_FALSE(p.rig.mesh->holder->mesh) << "built while the window was hidden";

  p.window->SetActive(true);
  EXPECT_FALSE(p.rig.mesh->holder->mesh);
  p.Frames(1, 1.0f / 60);
  ASSERT_TRUE(p.rig.mesh->holder->mesh);
  const Mesh& mesh = *p.rig.mesh->holder->mesh;
  EXPECT_EQ(mesh.vertices.size(), 4u * 2 * (20 * 3 + 20 + 3));
  // Centred on the pivot, and all of it inside the preview camera's view.
  const Bounds local = mesh.GetBounds();
  const Matrix4x4 toWorld = p.rig.preview->stlPreview->localToWorldMatrix();
  ExpectNear(toWorld.MultiplyPoint3x4(local.center), Vector3::Zero(), 1e-3f);
  Camera& camera = *p.rig.camera;
  EXPECT_EQ(camera.pixelWidth(), 320);
  EXPECT_EQ(camera.pixelHeight(), 240);
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner(i & 1 ? local.Max().x : local.Min().x, i & 2 ? local.Max().y : local.Min().y,
                         i & 4 ? local.Max().z : local.Min().z);
    const Vector3 s = camera.WorldToScreenPoint(toWorld.MultiplyPoint3x4(corner));
    EXPECT_GT(s.z, 0) << i;
    EXPECT_GE(s.x, 0) << i;
    EXPECT_LE(s.x, 320) << i;
    EXPECT_GE(s.y, 0) << i;
    EXPECT_LE(s.y, 240) << i;
  }

  // Shown again after a change: unturned, and the new model.
  p.Frames(30, 1.0f / 60);
  p.window->SetActive(false);
  p.w.b().AddVoxel(Vector3(0, 3, 5), true);
  p.window->SetActive(true);
  EXPECT_NEAR(TurnDegrees(*p.rig.preview->previewPivot), 0, kTolerance);
  p.Frames(1, 1.0f / 60);
  EXPECT_EQ(p.rig.mesh->holder->mesh->vertices.size(), 4u * (2 * (20 * 3 + 20 + 3) + 4));
}

// 5 degrees per second at any frame rate, and the picture changes as it turns: a corner of
// the model seen by the preview camera moves between two moments.
TEST(PrintPreview, TurntableTurnsByFrameTime) {
  struct Rate {
    int frames;
    float dt;
  };
  for (const Rate r : {Rate{60, 1.0f / 60}, Rate{24, 1.0f / 24}, Rate{10, 0.1f}}) {
    PreviewScene p;
    p.w.b().AddVoxel(Vector3(0, 0, 0), true);
    p.w.b().AddVoxel(Vector3(4, 0, 0), true);
    p.window->SetActive(true);
    p.Frames(1, 0);  // the mesh arrives; no time passes
    ASSERT_TRUE(p.rig.mesh->holder->mesh);
    const Transform& model = *p.rig.preview->stlPreview;
    const Vector3 corner = p.rig.mesh->holder->mesh->GetBounds().Max();
    const Vector3 before = p.rig.camera->WorldToScreenPoint(model.TransformPoint(corner));
    p.Frames(r.frames, r.dt);
    EXPECT_NEAR(TurnDegrees(*p.rig.preview->previewPivot), 5, 1e-3f) << r.frames;
    const Vector3 after = p.rig.camera->WorldToScreenPoint(model.TransformPoint(corner));
    EXPECT_GT(Vector2::Distance(Vector2(before.x, before.y), Vector2(after.x, after.y)), 1) << r.frames;
    p.Frames(r.frames, r.dt);
    EXPECT_NEAR(TurnDegrees(*p.rig.preview->previewPivot), 10, 1e-3f) << r.frames;
  }
}

TEST(PrintPreview, PreviewObjectsAreOnTheirOwnLayer) {
  PreviewScene p;
  EXPECT_EQ(p.rig.camera->targetTexture, p.rig.picture);
  EXPECT_EQ(p.rig.camera->cullingMask, 1 << PrintPreview::kPreviewLayer);
  for (const Transform* t :
       {p.rig.preview->stlPreview, p.rig.preview->previewPivot, p.rig.preview->previewCam})
    EXPECT_EQ(t->gameObject().layer, PrintPreview::kPreviewLayer);
  EXPECT_EQ(p.rig.preview->stlPreview->parent(), p.rig.preview->previewPivot);
  // The mesh is brought to the preview object's own holder, from the scene's model.
  EXPECT_EQ(&p.rig.mesh->gameObject(), &p.rig.preview->stlPreview->gameObject());
  EXPECT_EQ(p.rig.mesh->holder, p.rig.preview->stlPreview->gameObject().GetComponent<MeshFilter>());
  EXPECT_EQ(p.rig.mesh->world, &p.w.b());
  EXPECT_EQ(p.rig.preview->previewMesh, p.rig.mesh);
}

// Destroyed before its mesh arrives, the preview is not called back.
TEST(PrintPreview, DestroyedBeforeTheMeshArrives) {
  PreviewScene p;
  p.w.b().AddVoxel(Vector3(0, 0, 0), true);
  p.window->SetActive(true);
  p.w.scene->Destroy(*p.window);
  p.w.scene->FlushDestroyed();
  p.Frames(1, 1.0f / 60);
  EXPECT_TRUE(p.rig.mesh->holder->mesh);
  EXPECT_FALSE(p.rig.mesh->pending());
}

}  // namespace
}  // namespace vw
