// The start-up scene (build index 0): a camera at the origin looking along +z at the idle
// animation of falling cubes, and the hand-over that loads the editing scene after a wait.
//
// The animation, for a scene to add in one call (BuildContent): a ground slab in front of the
// camera, the `fallPoint` marker above it, a kinematic `pusher` box whose animation shoves the
// pile along the slab and off its far end, the `AnimHandler` that drops cubes with box bodies
// from the marker, and the `LoadStudio` that hands over to the editing scene after 3 seconds.
// A directional light is added when the scene has none.
#pragma once

#include "engine/Math.h"
#include "engine/Mesh.h"

namespace vw {

class Animator;
class AnimHandler;
class GameObject;
class LoadStudio;
class Scene;
class Transform;

class StartupScene {
 public:
  // Where the content sits: the slab's top face is at y = kGroundTop.
  static constexpr float kGroundTop = -2.5f;
  static constexpr Vector3 kGroundCenter{0, -3, 12};
  static constexpr Vector3 kGroundSize{10, 1, 5};
  static constexpr Vector3 kFallPoint{0.5f, 1, 12};
  // The pusher's rest position, how far one push carries it in +x and the push's duration
  // out and back. The push sweeps the drop column while the new cube is still above the
  // pusher's top and is clear of it before the cube gets there, then shoves the landed
  // cubes one place along the slab at the next drop.
  static constexpr Vector3 kPusherRest{-3.5f, -1.5f, 12};
  static constexpr Vector3 kPusherSize{1, 2, 4};
  static constexpr float kPushStroke = 4.25f;
  static constexpr float kPushSeconds = 0.6f;

  struct Content {
    GameObject* ground = nullptr;
    Transform* fallPoint = nullptr;
    Animator* pusher = nullptr;
    AnimHandler* animHandler = nullptr;
    LoadStudio* loadStudio = nullptr;  // null when built without the loader
  };

  static void Build(Scene& scene);
  // Adds the animation under `parent` (or at the scene's root). `withLoader` false leaves out
  // the hand-over, for a scene that only idles. The caller provides the camera and the event
  // system.
  static Content BuildContent(Scene& scene, Transform* parent = nullptr, bool withLoader = true);

  // A unit cube centred on the origin, 24 vertices with face normals, white.
  static MeshPtr CubeMesh();
  // The pusher's offset along +x `seconds` into a push: out and back, 0 outside the push.
  static float PushOffset(float seconds);
};

}  // namespace vw
