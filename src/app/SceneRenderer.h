// Draws the active scene's mesh renderers with their materials through the main camera, into
// a multisampled target with the engine's anti-aliasing sample count (resolved into the
// window), over a soft vertical gradient of the camera's background colour.
//
// Shaders by material shader name:
//   "Voxel"  vertex colours weighted by the float "_VertexColorInfluence" (0: clay with a
//            hint of the colours, 1: the colours), corners darkened by the ambient factor in
//            UV0's u (1 lit, 0 shaded), lit by the scene's directional light;
//   "Grid"   a plate in the material colour with lines between the unit cells, brighter by
//            the float "_LineBrightness", fading into the background with distance;
//   others   the material colour times the vertex colours, lit like the voxels.
// GPU copies of meshes are made when a mesh is first drawn and dropped once no renderer
// draws it; meshes are immutable once installed, so a mesh is never uploaded twice.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/ShaderProgram.h"

namespace vw {

class Scene;
class Mesh;

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string& error);
  // Leaves the window's framebuffer bound with the scene in it.
  void Render(Scene* scene, int width, int height, int samples);

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<std::pair<size_t, GLsizei>> subMeshes;  // byte offset and index count
    int64_t lastUsed = 0;
  };
  GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  static void Release(GpuMesh& m);
  void PrepareTarget(int width, int height, int samples);

  ShaderProgram background_, voxel_, grid_, standard_;
  GLuint emptyVao_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  int64_t frame_ = 0;
  GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  int fboWidth_ = 0, fboHeight_ = 0, fboSamples_ = 0;
  int maxSamples_ = 0;
};

}  // namespace vw
