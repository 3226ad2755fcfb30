/*
 * Builds a small physics scene in code: a ground box, a pusher box, a point for cubes to fall from
 * and the recipe for those cubes. Build adds the camera and event system, then leaves the rest to
 * BuildContent, which can also put the content under a given parent. The boxes and falling cubes
 * share one mesh from CubeMesh, while each gets its own material. The pusher's position comes from
 * PushOffset, evaluated by its Animator's controller from the current state and state time.
 */
#include "scenes/StartupScene.h"

#include <memory>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/EventSystem.h"
#include "engine/Light.h"
#include "engine/Rendering.h"
#include "engine/Rigidbody.h"
#include "engine/Scene.h"
#include "scenes/Theme.h"
#include "shell/AnimHandler.h"
#include "shell/LoadStudio.h"

namespace vw {

namespace {

// Colours the falling cubes take in turn.
constexpr Color kCubeColors[] = {
    {0.95f, 0.55f, 0.35f, 1}, {0.35f, 0.70f, 0.95f, 1}, {0.55f, 0.85f, 0.45f, 1},
    {0.95f, 0.85f, 0.35f, 1}, {0.75f, 0.50f, 0.90f, 1},
};

// Makes a new material on each call, so recolouring one object leaves the others alone.
std::shared_ptr<Material> Standard(Color color) {
  auto m = std::make_shared<Material>("Standard");
  m->color = color;
  return m;
}

GameObject& SolidBox(Scene& scene, Transform* parent, const char* name, Vector3 at, Vector3 size,
                     Color color) {
  GameObject& o = scene.CreateGameObject(name, parent);
  o.transform().SetPosition(at);
  // The shared mesh has edges of length 1, so the scale is the box's size as long as no parent
  // scales it.
  o.transform().localScale = size;
  o.AddComponent<MeshFilter>().mesh = StartupScene::CubeMesh();
  o.AddComponent<MeshRenderer>().SetMaterial(Standard(color));
  o.AddComponent<BoxCollider>();
  return o;
}

}  // namespace

void StartupScene::Build(Scene& scene) {
  GameObject& camera = scene.CreateGameObject("Main Camera");
  camera.tag = "MainCamera";
  Camera& c = camera.AddComponent<Camera>();
  c.backgroundColor = Theme::kBackground;
  c.fieldOfView = 50;
  EventSystem::Get(scene);
  // The idle animation and, after its wait, the hand-over to the editing scene.
  BuildContent(scene);
}

MeshPtr StartupScene::CubeMesh() {
  // Built on the first call and then shared, so changing the returned mesh changes every object
  // that uses it.
  static const MeshPtr cube = [] {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Cube";
    const Vector3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<int32_t> triangles;
    for (const Vector3& n : normals) {
      // Two axes across the face, ordered so that the corners run clockwise seen from
      // outside (the front face in a left-handed frame).
      Vector3 u = std::fabs(n.y) > 0 ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
      // For n = (1, 0, 0), u is (0, 1, 0) and v is (0, 0, -1); swapping the cross product's
      // operands would reverse the winding.
      Vector3 v = Vector3::Cross(u, n);
      auto base = static_cast<int32_t>(mesh->vertices.size());
      const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
      for (const auto& c : corners) {
        // n, u and v are perpendicular unit vectors, so halving their sum puts each corner at ±0.5
        // on every axis.
        mesh->vertices.push_back((n + u * c[0] + v * c[1]) * 0.5f);
        mesh->normals.push_back(n);
      }
      // Each face has four vertices of its own, which keeps its normals flat; the second face
      // starts at base 4 and adds 4, 5, 6 and 4, 6, 7.
      for (int32_t i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
    }
    mesh->colors.assign(mesh->vertices.size(), Color::White());
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateBounds();
    return mesh;
  }();
  return cube;
}

float StartupScene::PushOffset(float seconds) {
  // Written as a negated comparison so that NaN also gives 0.
  if (!(seconds > 0) || seconds >= kPushSeconds) return 0;
  float half = kPushSeconds / 2;
  // Rises linearly to kPushStroke at half time and falls back at the same rate: a quarter and
  // three quarters of kPushSeconds both give half the stroke.
  return kPushStroke * (seconds < half ? seconds / half : (kPushSeconds - seconds) / half);
}

StartupScene::Content StartupScene::BuildContent(Scene& scene, Transform* parent, bool withLoader) {
  Content out;
  if (!scene.FindObjectOfType<Light>(true)) {
    GameObject& light = scene.CreateGameObject("Directional Light", parent);
    light.transform().SetEulerAngles({50, -30, 0});
    light.AddComponent<Light>();
  }

  out.ground = &SolidBox(scene, parent, "Ground", kGroundCenter, kGroundSize, {0.82f, 0.84f, 0.88f, 1});

  GameObject& point = scene.CreateGameObject("fallPoint", parent);
  point.transform().SetPosition(kFallPoint);
  out.fallPoint = &point.transform();

  GameObject& pusher = SolidBox(scene, parent, "pusher", kPusherRest, kPusherSize, {0.30f, 0.33f, 0.40f, 1});
  pusher.AddComponent<Rigidbody>().isKinematic = true;
  Animator& anim = pusher.AddComponent<Animator>();
  Transform* pusherTransform = &pusher.transform();
  anim.controller = [pusherTransform](Animator& a, float) {
    float offset = a.state == AnimHandler::kPushState ? PushOffset(a.stateTime) : 0;
    // Set from the rest position, not added to the current one, so no error builds up; in any
    // other state the offset is 0 and the pusher is at rest.
    pusherTransform->SetPosition(kPusherRest + Vector3{offset, 0, 0});
  };
  out.pusher = &anim;

  GameObject& handlerObject = scene.CreateGameObject("AnimHandler", parent);
  AnimHandler& handler = handlerObject.AddComponent<AnimHandler>();
  handler.fallPoint = out.fallPoint;
  handler.pusher = out.pusher;
  // Held by shared pointer so that copies of the prefab's function go on counting together; with
  // five colours, the sixth cube takes the first again.
  auto dropped = std::make_shared<size_t>(0);
  handler.faller = Prefab{"Faller", [dropped](GameObject& o) {
                            Color c = kCubeColors[(*dropped)++ % std::size(kCubeColors)];
                            o.AddComponent<MeshFilter>().mesh = CubeMesh();
                            o.AddComponent<MeshRenderer>().SetMaterial(Standard(c));
                            o.AddComponent<BoxCollider>();
                            o.AddComponent<Rigidbody>();
                          }};
  out.animHandler = &handler;

  if (withLoader) out.loadStudio = &scene.CreateGameObject("LoadStudio", parent).AddComponent<LoadStudio>();
  return out;
}

}  // namespace vw
