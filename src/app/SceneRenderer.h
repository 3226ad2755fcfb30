// Draws the active scene's mesh renderers with their materials through the main camera, into
// a multisampled target with the engine's anti-aliasing sample count (resolved into the
// window), over a soft vertical gradient of the camera's background colour.
//
// Light: each of the six face directions takes what the scene's directional light gives it
// (Light::Received); other normals blend those, so every axis-aligned face is lit evenly.
//
// Shaders by material shader name:
//   "Voxel"  vertex colours weighted by the float "_VertexColorInfluence" (0: clay with a
//            hint of the colours, 1: the colours), corners darkened by the brightness factor
//            in UV0's u (1 open, 0 closed on both sides: half as bright), lines on the borders
//            between voxels while the float "_EdgeLines" is 1;
//   "Grid"   a plate in the material colour with filtered lines between the unit cells,
//            brighter by the float "_LineBrightness", fading into the background with
//            distance;
//   "Unlit"  the material colour times the vertex colours, as they are;
//   others   the material colour times the vertex colours, lit like the voxels.
// Materials whose colour has alpha below 1 are drawn after all others, blended over them
// without writing depth.
// GPU copies of meshes are made when a mesh is first met, in PackedMesh's form, and dropped
// once no renderer shows it; meshes are immutable once installed, so a mesh is never uploaded
// twice. Meshes whose bounds lie outside the camera's view are not drawn, nor the groups of
// faces that all turn away from the camera.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/PackedMesh.h"
#include "app/ShaderProgram.h"
#include "engine/Math.h"

namespace vw {

class Scene;
class Mesh;
class MeshFilter;
class Camera;
class RenderTexture;
class MeshRenderer;

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Builds the shaders in GLSL ES 3.00 when `es` (an OpenGL ES 3.0 context), else in GLSL
  // 3.30 core; false with the compiler's complaint in `error`.
  bool Init(bool es, std::string& error);
  // Draws the pictures of the cameras that have a target texture, then the main camera into
  // the window; leaves the window's framebuffer bound with the scene in it.
  void Render(Scene* scene, int width, int height, int samples);
  // The GL texture holding a camera's picture as drawn this frame; 0 when none drew it yet.
  unsigned TextureOf(const RenderTexture* texture) const;

 private:
  // Keyed by the mesh, or by the source of a mesh made on demand (made for the upload only).
  struct GpuMesh {
    std::weak_ptr<const void> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLenum indexType = GL_UNSIGNED_INT;
    size_t indexSize = 4;
    size_t indexCount = 0;
    std::vector<PackedMesh::SubMesh> subMeshes;
    Vector3 boundsMin, boundsMax;  // in the mesh's space
    std::array<float, 4> unpack{};
    int64_t lastUsed = 0;
  };
  // A camera's off-screen target: a colour texture with depth, drawn through a multisampled
  // buffer when the picture asks for anti-aliasing. Made on first use, remade on a size or
  // sample change, released once its RenderTexture is gone.
  struct Picture {
    std::weak_ptr<const RenderTexture> source;
    GLuint fbo = 0, texture = 0, depth = 0, msFbo = 0, msColor = 0;
    int width = 0, height = 0, samples = 0;
  };
  Picture& PictureFor(const std::shared_ptr<RenderTexture>& texture);
  static void Release(Picture& p);
  void RenderPictures(Scene& scene);
  // A mesh renderer in view, with its GPU copy.
  struct Item {
    MeshRenderer* renderer;
    GpuMesh* mesh;
    Matrix4x4 model;
    float distance;  // squared, from the camera to the middle of its bounds
  };
  // Opaque meshes are drawn in rounds, nearest first, the first this large and each next
  // twice the last, up to kLastRound; meshes of fewer indices are drawn without a test.
  static constexpr size_t kFirstRound = 64, kLastRound = 1024, kTestedIndices = 384;
  // Whether any sample of each box of order[from..to) passes the depth test as it stands
  // (shown[i - from] false where none does); leaves the drawing state as DrawMeshes has it.
  void TestBoxes(const std::vector<const Item*>& order, size_t from, size_t to, const Matrix4x4& viewProj,
                 std::vector<uint8_t>& shown);
  // The scene's mesh renderers on the camera's layers, into the bound framebuffer.
  void DrawMeshes(Scene& scene, Camera& camera, Color background);
  // The GPU copy of the mesh of `key` (a mesh or a mesh source) if it has one, marked as used
  // this frame.
  GpuMesh* Find(const std::shared_ptr<const void>& key);
  // The same, made first where there is none.
  GpuMesh* Upload(const MeshFilter& filter);
  static void Release(GpuMesh& m);
  void PrepareTarget(int width, int height, int samples);

  ShaderProgram background_, voxel_, grid_, standard_, unlit_, box_;
  std::vector<GLuint> queries_;
  GLuint emptyVao_ = 0;
  std::unordered_map<const void*, GpuMesh> meshes_;
  std::unordered_map<const RenderTexture*, Picture> pictures_;
  int64_t frame_ = 0;
  bool es_ = false;
  GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  GLuint resolveFbo_ = 0, resolveRb_ = 0;  // GL ES: the samples resolved before the window
  int fboWidth_ = 0, fboHeight_ = 0, fboSamples_ = 0;
  int maxSamples_ = 0;
};

}  // namespace vw
