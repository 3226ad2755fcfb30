/*
 * Drives scenes through Engine and checks component callbacks, routines, timers, ray casts against
 * meshes and camera projection; PNG coding and log capture are tested without a scene. A scene is
 * registered with a build function, loaded, and then changed directly or advanced with Frame. For
 * the ray casts, BvhCases supplies meshes with matching rays, and each result is compared with a
 * plain scan over the same triangles. Triangle winding matters throughout, since only front faces
 * are hit.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Texture2D.h"

namespace vw {
namespace {

// Appends the name of each callback to a list owned by the test. The list must outlive the
// component, because teardown calls back too; with a null pointer the calls go unrecorded.
struct Recorder : Component {
  std::vector<std::string>* calls = nullptr;
  void Note(const char* what) {
    if (calls) calls->push_back(what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

TEST(Scene, LifecycleOrder) {
  Engine engine;
  std::vector<std::string> calls;
  engine.RegisterScene(0, "test",
                       [&](Scene& s) { s.CreateGameObject("a").AddComponent<Recorder>().calls = &calls; });
  Scene& scene = engine.LoadScene(0);
  engine.Frame(0.1f);
  GameObject* a = scene.Find("a");
  ASSERT_NE(a, nullptr);
  a->SetActive(false);
  a->SetActive(true);
  scene.Destroy(*a);
  // Destroy marks the object at once. The pointer is not used after the next Frame; from there on
  // the object is looked up by name.
  EXPECT_TRUE(a->IsDestroyed());
  engine.Frame(0.1f);
  // Switching off and on repeats only OnDisable and OnEnable, not Awake or Start. Update appears
  // once because the second frame runs after Destroy.
  std::vector<std::string> want = {"Awake",     "OnEnable", "Start",     "Update",   "LateUpdate",
                                   "OnDisable", "OnEnable", "OnDisable", "OnDestroy"};
  EXPECT_EQ(calls, want);
  EXPECT_EQ(scene.Find("a"), nullptr);
}

TEST(Scene, ComponentAddedAfterBeginWakesAtOnce) {
  std::vector<std::string> calls;  // outlives the engine, which disables r at teardown
  Engine engine;
  engine.RegisterScene(0, "test", [](Scene&) {});
  Scene& scene = engine.LoadScene(0);
  auto& r = scene.CreateGameObject("late").AddComponent<Recorder>();
  r.calls = &calls;  // set after the fact: Awake already ran with no recorder
  EXPECT_TRUE(calls.empty());
  r.SetEnabled(false);
  EXPECT_EQ(calls, std::vector<std::string>{"OnDisable"});
}

// The body runs up to its first co_await as soon as the routine starts. Both parameters are
// references kept in the coroutine, so the list and the flag must outlive it.
Routine Steps(std::vector<std::string>& log, bool& flag) {
  log.push_back("start");
  co_await NextFrame{};
  log.push_back("frame");
  co_await WaitForSeconds{1.0f};
  log.push_back("second");
  co_await WaitUntil{[&] { return flag; }};
  log.push_back("flag");
}

TEST(Scene, RoutinesAndTimers) {
  Engine engine;
  engine.RegisterScene(0, "test", [](Scene& s) { s.CreateGameObject("host").AddComponent<MeshFilter>(); });
  Scene& scene = engine.LoadScene(0);
  auto* host = scene.FindObjectOfType<MeshFilter>();
  std::vector<std::string> log;
  bool flag = false;
  int ticks = 0;
  host->StartRoutine(Steps(log, flag));
  // First call after 0.5 s, then one every 0.25 s.
  host->Invoke([&] { ++ticks; }, 0.5f, 0.25f);
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  engine.Frame(0.1f);  // t = 0.1
  EXPECT_EQ(log.back(), "frame");
  // The one second wait began at t = 0.1 and ends at 1.1, so at t = 1.0 the routine must still be
  // waiting.
  for (int i = 0; i < 9; ++i) engine.Frame(0.1f);  // t = 1.0
  EXPECT_EQ(log.back(), "frame");
  engine.Frame(0.15f);  // t = 1.15 >= 0.1 + 1
  EXPECT_EQ(log.back(), "second");
  flag = true;
  engine.Frame(0.1f);
  EXPECT_EQ(log.back(), "flag");
  // Timer due at 0.5, 0.75, 1.0, 1.25 by t = 1.25.
  EXPECT_EQ(ticks, 4);
  scene.Destroy(host->gameObject());
  // A full second would bring several more ticks if the timer had outlived its object; the
  // scheduler must be empty as well.
  engine.Frame(1.0f);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(scene.scheduler().Count(), 0u);
}

std::shared_ptr<Mesh> Quad(float z) {
  // One square facing -z (towards a camera at negative z), wound as the editor winds faces.
  auto m = std::make_shared<Mesh>();
  // The first triangle's edges are (0, 2, 0) and (2, 0, 0), whose cross product is (0, 0, -4), so
  // the front looks towards -z.
  m->vertices = {{-1, -1, z}, {-1, 1, z}, {1, -1, z}, {1, 1, z}};
  m->SetTriangles({0, 1, 2, 2, 1, 3});
  return m;
}

TEST(Physics, RaycastSeesNewMeshAtOnceAndRespectsLimits) {
  Engine engine;
  engine.RegisterScene(0, "test", [](Scene&) {});
  Scene& scene = engine.LoadScene(0);
  auto& go = scene.CreateGameObject("wall");
  auto& col = go.AddComponent<MeshCollider>();
  col.SetSharedMesh(Quad(5));
  // Off centre on purpose: the two triangles meet along x + y = 0, and a ray on that line could
  // count for either.
  Ray ray({0.2f, 0.3f, 0}, {0, 0, 1});
  RaycastHit hit;
  ASSERT_TRUE(scene.physics().Raycast(ray, hit, 100));
  EXPECT_FLOAT_EQ(hit.distance, 5);
  EXPECT_NEAR(hit.normal.z, -1, 1e-6);
  EXPECT_EQ(hit.collider, &col);
  EXPECT_FALSE(scene.physics().Raycast(ray, hit, 4.9f));
  // Back faces are not hit.
  EXPECT_FALSE(scene.physics().Raycast(Ray({0, 0, 10}, {0, 0, -1}), hit, 100));

  // No frame runs between the swap and the next ray cast, so the collider has to take up the new
  // mesh immediately.
  col.SetSharedMesh(Quad(3));
  ASSERT_TRUE(scene.physics().Raycast(ray, hit, 100));
  EXPECT_FLOAT_EQ(hit.distance, 3);

  go.layer = kIgnoreRaycastLayer;
  EXPECT_FALSE(scene.physics().Raycast(ray, hit, 100));
  go.layer = 0;
  // The position is written straight to the field, and the next ray cast must already see it. The
  // wall now covers x from 9 to 11, so the old ray misses and one at 10.2 hits.
  go.transform().localPosition = {10, 0, 0};
  EXPECT_FALSE(scene.physics().Raycast(ray, hit, 100));
  ASSERT_TRUE(scene.physics().Raycast(Ray({10.2f, 0.3f, 0}, {0, 0, 1}), hit, 100));
  EXPECT_NEAR(hit.point.x, 10.2f, 1e-5);
  scene.Destroy(go);
  // The collider is out of the ray cast as soon as its object is destroyed, before any frame runs.
  EXPECT_FALSE(scene.physics().Raycast(Ray({10.2f, 0.3f, 0}, {0, 0, 1}), hit, 100));
}

// Meshes for the BVH: a grid of quads at varied depths, a soup of random triangles facing
// every way, and a stack of identical quads (equal Morton codes throughout) beside a few
// others.
struct BvhCase {
  const char* name;
  std::shared_ptr<Mesh> mesh;
  std::vector<Ray> rays;
};

// Adds the triangles a b c and c b d, so d must lie opposite a. Each quad gets its own four
// vertices, and base is read before they are added so that the indices point at them.
void AddQuad(Mesh& m, std::vector<int32_t>& tris, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  int32_t base = static_cast<int32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  tris.insert(tris.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
}

std::vector<BvhCase> BvhCases() {
  std::vector<BvhCase> cases;
  {
    auto m = std::make_shared<Mesh>();
    std::vector<int32_t> tris;
    for (int i = 0; i < 40; ++i)
      for (int j = 0; j < 40; ++j) {
        float x = static_cast<float>(i), y = static_cast<float>(j);
        // Depths run from 0 to 10. A step in i adds 7 and a step in j adds 13, neither a multiple
        // of 11, so neighbouring quads never share a depth.
        float z = static_cast<float>((i * 7 + j * 13) % 11);
        AddQuad(*m, tris, {x, y, z}, {x, y + 1, z}, {x + 1, y, z}, {x + 1, y + 1, z});
      }
    m->SetTriangles(tris);
    std::vector<Ray> rays;
    for (int k = 0; k < 200; ++k) {
      // k % 41 is taken before the multiplication and k / 5 is an integer division, giving 40 rows
      // that cover the grid. The slight tilts keep the rays from all being parallel.
      Vector3 o(k % 41 * 0.97f, k / 5 * 0.93f, -20);
      rays.emplace_back(o, Vector3(0.01f * (k % 7 - 3), 0.01f * (k % 5 - 2), 1).Normalized());
    }
    cases.push_back({"grid", m, rays});
  }
  // The fixed seed repeats the same shapes on each run. The soup and the stack draw from this one
  // generator in turn, so changing a count in the soup also changes the rays of the stack.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1, 1);
  // Rays start 40 units from the origin and aim at a random point in a cube of half width spread,
  // which is chosen to suit the size of the mesh.
  auto randomRays = [&](float spread, int count) {
    std::vector<Ray> rays;
    for (int k = 0; k < count; ++k) {
      Vector3 from = Vector3(unit(rng), unit(rng), unit(rng)).Normalized() * 40;
      Vector3 to(unit(rng) * spread, unit(rng) * spread, unit(rng) * spread);
      rays.emplace_back(from, (to - from).Normalized());
    }
    return rays;
  };
  {
    auto m = std::make_shared<Mesh>();
    std::vector<int32_t> tris;
    for (int t = 0; t < 3000; ++t) {
      Vector3 c(unit(rng) * 10, unit(rng) * 10, unit(rng) * 10);
      for (int k = 0; k < 3; ++k) {
        tris.push_back(static_cast<int32_t>(m->vertices.size()));
        m->vertices.push_back(c + Vector3(unit(rng), unit(rng), unit(rng)));
      }
    }
    m->SetTriangles(tris);
    cases.push_back({"soup", m, randomRays(10, 400)});
  }
  {
    auto m = std::make_shared<Mesh>();
    std::vector<int32_t> tris;
    // 600 triangles in 300 identical pairs cannot be separated by position, so building the tree
    // must still come to an end and find the hit.
    for (int t = 0; t < 300; ++t) AddQuad(*m, tris, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0});
    for (int t = 0; t < 8; ++t) {
      float z = static_cast<float>(t) - 4.5f;
      AddQuad(*m, tris, {2, 0, z}, {2, 1, z}, {3, 0, z}, {3, 1, z});
    }
    m->SetTriangles(tris);
    cases.push_back({"stack", m, randomRays(3, 400)});
  }
  return cases;
}

// Compares the physics ray cast with the slow scan for each ray whose answer is clear. Equal
// distance is what counts, since in the stack many triangles are an equally good hit.
TEST(Physics, BvhMatchesBruteForce) {
  for (const BvhCase& c : BvhCases()) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    const std::vector<int32_t>& tris = m.GetTriangles();
    Engine engine;
    engine.RegisterScene(0, "test", [](Scene&) {});
    Scene& scene = engine.LoadScene(0);
    scene.CreateGameObject("shape").AddComponent<MeshCollider>().SetSharedMesh(c.mesh);
    int compared = 0;
    for (size_t k = 0; k < c.rays.size(); ++k) {
      const Ray& ray = c.rays[k];
      // Nearest front-facing hit by a linear scan; rays that graze an edge (inside only
      // within a tolerance) are left out, since either answer is right there.
      auto scan = [&](float margin) {
        float best = INFINITY;
        for (size_t t = 0; t < tris.size(); t += 3) {
          Vector3 a = m.vertices[tris[t]], b = m.vertices[tris[t + 1]], cc = m.vertices[tris[t + 2]];
          Vector3 n = Vector3::Cross(b - a, cc - a);
          float dn = Vector3::Dot(ray.direction, n);
          // Skips triangles seen from behind and those parallel to the ray, which also keeps the
          // division below from dividing by zero.
          if (dn >= 0) continue;
          float tt = Vector3::Dot(a - ray.origin, n) / dn;
          if (tt < 0) continue;
          Vector3 p = ray.GetPoint(tt);
          Vector3 c0 = Vector3::Cross(b - a, p - a), c1 = Vector3::Cross(cc - b, p - b),
                  c2 = Vector3::Cross(a - cc, p - cc);
          if (Vector3::Dot(c0, n) >= margin && Vector3::Dot(c1, n) >= margin && Vector3::Dot(c2, n) >= margin)
            best = std::min(best, tt);
        }
        return best;
      };
      float best = scan(1e-3f);
      // Exact comparison works because both scans compute the same distance for the same triangle.
      // Two clear misses are both INFINITY and so are compared as well.
      if (best != scan(-1e-3f)) continue;
      ++compared;
      RaycastHit hit;
      bool got = scene.physics().Raycast(ray, hit, 1000);
      EXPECT_EQ(got, best < INFINITY) << k;
      if (got && best < INFINITY) {
        EXPECT_NEAR(hit.distance, best, 1e-3) << k;
        // The reported triangle is one that lies at the hit.
        ASSERT_GE(hit.triangleIndex, 0);
        // triangleIndex counts triangles, while the index list holds three entries for each. With
        // the normal at unit length, the dot product below is the hit's distance from the
        // triangle's plane.
        Vector3 a = m.vertices[tris[3 * hit.triangleIndex]];
        Vector3 n = Vector3::Cross(m.vertices[tris[3 * hit.triangleIndex + 1]] - a,
                                   m.vertices[tris[3 * hit.triangleIndex + 2]] - a)
                        .Normalized();
        EXPECT_NEAR(Vector3::Dot(hit.point - a, n), 0, 1e-3) << k;
      }
    }
    // Guards against the skip above emptying the test: at least 101 of the 200 grid rays must have
    // been compared.
    EXPECT_GT(compared, static_cast<int>(c.rays.size()) / 2);
  }
}

TEST(Camera, ScreenPointRoundTrip) {
  Engine engine;
  engine.services().screenWidth = 800;
  engine.services().screenHeight = 600;
  engine.RegisterScene(0, "test", [](Scene& s) {
    auto& go = s.CreateGameObject("cam");
    go.tag = "MainCamera";
    go.AddComponent<Camera>();
    go.transform().localPosition = {1, 5, -10};
    go.transform().localRotation = Quaternion::Euler(20, 15, 0);
  });
  Scene& scene = engine.LoadScene(0);
  Camera* cam = scene.mainCamera();
  ASSERT_NE(cam, nullptr);
  Ray centre = cam->ScreenPointToRay({400, 300});
  Vector3 f = cam->transform().forward();
  // (400, 300) is the middle of the 800 x 600 screen, so this ray must run along the camera's
  // forward direction.
  EXPECT_NEAR(Vector3::Dot(centre.direction, f), 1, 1e-5);
  Vector3 world = cam->ScreenPointToRay({123, 456}).GetPoint(12);
  Vector3 s = cam->WorldToScreenPoint(world);
  EXPECT_NEAR(s.x, 123, 1e-2);
  EXPECT_NEAR(s.y, 456, 1e-2);
  auto planes = cam->FrustumPlanes();
  EXPECT_TRUE(Camera::TestPlanesAABB(planes, Bounds(world, {0.1f, 0.1f, 0.1f})));
  // This box lies 5 units behind the camera.
  EXPECT_FALSE(Camera::TestPlanesAABB(planes, Bounds(cam->transform().position() - f * 5, {1, 1, 1})));

  // A lens shift moves the view's middle on the screen; rays, screen points and the drawn
  // picture (the projection) move with it.
  cam->lensShift = {-0.25f, 0.4f};
  // The shift is measured in half screens: -0.25 * 400 = -100 and 0.4 * 300 = 120, so the forward
  // direction now appears at (300, 420).
  EXPECT_NEAR(Vector3::Dot(cam->ScreenPointToRay({300, 420}).direction.Normalized(), f), 1, 1e-5);
  const Vector3 shifted = cam->WorldToScreenPoint(world);
  EXPECT_NEAR(shifted.x, 123 - 100, 1e-2);
  EXPECT_NEAR(shifted.y, 456 + 120, 1e-2);
  const Vector3 back = cam->ScreenPointToRay({shifted.x, shifted.y}).GetPoint(12);
  EXPECT_LT(Vector3::Distance(back, world), 1e-3f);
  const Matrix4x4 toClip = cam->ProjectionMatrix() * cam->ViewMatrix();
  // Multiplies the matrix out by hand because w is needed for the perspective division. The depth
  // row is left out, as only the place on the screen is compared.
  const float w = toClip(3, 0) * world.x + toClip(3, 1) * world.y + toClip(3, 2) * world.z + toClip(3, 3);
  const float x = toClip(0, 0) * world.x + toClip(0, 1) * world.y + toClip(0, 2) * world.z + toClip(0, 3);
  const float y = toClip(1, 0) * world.x + toClip(1, 1) * world.y + toClip(1, 2) * world.z + toClip(1, 3);
  // After the division x and y run from -1 to 1; adding 1 and multiplying by half the screen size
  // gives pixels.
  EXPECT_NEAR((x / w + 1) * 400, shifted.x, 1e-2);
  EXPECT_NEAR((y / w + 1) * 300, shifted.y, 1e-2);
  EXPECT_TRUE(Camera::TestPlanesAABB(cam->FrustumPlanes(), Bounds(world, {0.1f, 0.1f, 0.1f})));
}

TEST(Texture, PngRoundTrip) {
  // Unequal sides and two different corner colours make swapped dimensions or flipped rows show
  // up.
  Texture2D t(3, 2);
  t.SetPixel(0, 0, Color::Red());
  t.SetPixel(2, 1, Color(0, 0, 1, 0.5f));
  auto png = t.EncodeToPNG();
  ASSERT_GT(png.size(), 8u);
  // A PNG file opens with an 8 byte signature whose second byte is the letter P.
  EXPECT_EQ(png[1], 'P');
  Texture2D back(0, 0);
  ASSERT_TRUE(Texture2D::DecodePNG(png, back));
  EXPECT_EQ(back.pixels(), t.pixels());
  EXPECT_FALSE(Texture2D::DecodePNG({1, 2, 3}, back));
}

TEST(Log, CaptureCollectsLevels) {
  LogCapture capture;
  Log::Info("hello");
  Log::Error("bad thing");
  EXPECT_EQ(capture.ErrorCount(), 1);
  EXPECT_TRUE(capture.Contains("bad"));
  // Contains passes over info lines, while ContainsAny sees them too.
  EXPECT_FALSE(capture.Contains("hello"));
  EXPECT_TRUE(capture.ContainsAny("hello"));
}

}  // namespace
}  // namespace vw
