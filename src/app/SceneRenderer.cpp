/*
 * Turns a scene into GL draw calls each frame: Render first fills the cameras' texture targets,
 * then draws the gradient and the main camera's view, and last resolves the samples into the
 * window. Both kinds of view go through DrawMeshes, which gathers visible items, sends opaque ones
 * in rounds gated by depth queries, then blends the translucent ones. GPU meshes and pictures sit
 * in maps keyed by raw address, each entry with a weak pointer that tells whether the address
 * still means the same object. The frame counter marks the meshes used, and Render drops the rest.
 * Init must succeed first, and all calls need the GL context current.
 */
#include "app/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "app/ViewFrustum.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Mesh.h"
#include "engine/RenderTexture.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"

namespace vw {

namespace {

// Position and UV0's u come in one attribute, scaled by uUnpack (PackedMesh).
const char* kMeshVertex = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uUnpack;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
  vec4 p = aPosition * uUnpack;
  vec4 world = uModel * vec4(p.xyz, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uModel) * aNormal;
  vUV = vec2(p.w, 0.0);
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// The light each of the six face directions receives (+x, -x, +y, -y, +z, -z), from the
// scene's light on the CPU (Light::Received); other normals blend the three faces they lean
// towards by their squared components, so an axis-aligned face is lit evenly, exactly as the
// light says. Shoulder rolls bright light off smoothly instead of clipping, so a lit white
// top keeps its shape against a lit white side.
#define VW_LIGHTING                                                 \
  "uniform vec3 uFaceLight[6];\n"                                   \
  "vec3 Lighting(vec3 n) {\n"                                       \
  "  vec3 w = n * n;\n"                                             \
  "  return w.x * (n.x >= 0.0 ? uFaceLight[0] : uFaceLight[1]) +\n" \
  "         w.y * (n.y >= 0.0 ? uFaceLight[2] : uFaceLight[3]) +\n" \
  "         w.z * (n.z >= 0.0 ? uFaceLight[4] : uFaceLight[5]);\n"  \
  "}\n"                                                             \
  "vec3 Shoulder(vec3 c) {\n"                                       \
  "  vec3 over = max(c - 0.8, 0.0);\n"                              \
  "  return min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));\n"        \
  "}\n"

// What the mesh vertex shader hands every mesh fragment shader, and the material colour.
#define VW_FRAGMENT_INPUTS                                                                   \
  "in vec3 vWorld;\nin vec3 vNormal;\nin vec2 vUV;\nin vec4 vColor;\nuniform vec4 uColor;\n" \
  "out vec4 fragColor;\n"

// Voxel centres lie on the integers, so a border at 2.5 gives fract(3.0) = 0 and full line
// strength, while a centre gives 0.5, the farthest from a line. Lines vanish once a pixel spans
// 0.3 of a voxel. The corner factor u = 0.5 gives 0.75 of the light. Shoulder maps a channel of
// 1.0 to about 0.93 and approaches 1 without passing it.
const char* kVoxelFragment = VW_FRAGMENT_INPUTS VW_LIGHTING R"(
uniform float uInfluence;
uniform float uEdges;
const vec3 kClay = vec3(0.85, 0.83, 0.79);
// How dark a corner closed on both sides gets; the mesh's factor runs from 0 there to 1.
const float kDarkestCorner = 0.5;
// 1 on the borders between voxels of the face's plane, a pixel or so wide, fading out where
// the voxels shrink to a few pixels so that a far model does not shimmer.
float EdgeLine(vec3 p, vec3 n) {
  vec3 a = abs(n);
  vec2 t = a.x > 0.5 ? p.yz : (a.y > 0.5 ? p.xz : p.xy);
  vec2 f = fract(t + 0.5);
  vec2 d = min(f, 1.0 - f);
  vec2 w = max(fwidth(t), vec2(1e-5));
  vec2 line = 1.0 - smoothstep(0.5 * w, 1.5 * w, d);
  return max(line.x, line.y) * (1.0 - smoothstep(0.12, 0.3, max(w.x, w.y)));
}
void main() {
  vec3 n = normalize(vNormal);
  float w = clamp(uInfluence, 0.0, 1.0);
  vec3 albedo = mix(mix(kClay, vColor.rgb, 0.2), vColor.rgb, w) * uColor.rgb;
  float ao = mix(kDarkestCorner, 1.0, clamp(vUV.x, 0.0, 1.0));
  vec3 c = Shoulder(albedo * Lighting(n) * ao);
  c = mix(c, c * 0.55, uEdges * EdgeLine(vWorld, n));
  fragColor = vec4(c, 1.0);
}
)";

// Alpha comes from the material alone, which is also what DrawMeshes sorts by when it chooses the
// blended pass; the vertex alpha has no effect here.
const char* kStandardFragment = VW_FRAGMENT_INPUTS VW_LIGHTING R"(
void main() {
  vec3 n = normalize(vNormal);
  fragColor = vec4(Shoulder(uColor.rgb * vColor.rgb * Lighting(n)), uColor.a);
}
)";

// Flat colour, for what is drawn over the model rather than lit with it (the tools' previews).
const char* kUnlitFragment = VW_FRAGMENT_INPUTS R"(
void main() { fragColor = uColor * vColor; }
)";

// The last mix in Grid joins both line directions without counting a crossing twice: coverages of
// 0.5 and 0.5 give 0.75. The fog starts at 18 units from the camera and stops at 0.9 strength from
// 55 on, so at 36.5 units it is 0.45 and the plate never dissolves entirely.
const char* kGridFragment = VW_FRAGMENT_INPUTS R"(
uniform float uLineBrightness;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
// Line coverage of a grid with lines `width` cells wide on the integers of `uv`, filtered
// over the pixel's footprint: where many lines fall into one pixel it tends to the lines'
// share of the area instead of aliasing into moire.
float Grid(vec2 uv, float width) {
  vec2 deriv = vec2(length(vec2(dFdx(uv.x), dFdy(uv.x))), length(vec2(dFdx(uv.y), dFdy(uv.y))));
  vec2 drawWidth = clamp(vec2(width), deriv, vec2(0.5));
  vec2 aa = max(deriv, vec2(1e-6)) * 1.5;
  vec2 g = 1.0 - abs(fract(uv) * 2.0 - 1.0);
  vec2 lines = smoothstep(drawWidth + aa, drawWidth - aa, g);
  lines *= clamp(width / drawWidth, 0.0, 1.0);
  lines = mix(lines, vec2(width), clamp(deriv * 2.0 - 1.0, 0.0, 1.0));
  return mix(lines.x, 1.0, lines.y);
}
void main() {
  // Cell borders lie half way between voxel centres: at x, z = k + 0.5.
  float line = Grid(vWorld.xz + 0.5, 0.035);
  vec3 c = mix(uColor.rgb, uColor.rgb * uLineBrightness, line);
  float dist = length(vWorld - uCameraPos);
  c = mix(c, uFogColor, 0.9 * smoothstep(18.0, 55.0, dist));
  fragColor = vec4(c, 1.0);
}
)";

// A box lo..hi, for asking whether any of it would pass the depth test; draws nothing.
const char* kBoxVertex = R"(
uniform mat4 uToClip;
uniform vec3 uLo;
uniform vec3 uHi;
const int kCorners[36] = int[36](0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5);
void main() {
  int c = kCorners[gl_VertexID];
  vec3 p = mix(uLo, uHi, vec3(float(c & 1), float((c >> 1) & 1), float((c >> 2) & 1)));
  gl_Position = uToClip * vec4(p, 1.0);
}
)";

// The colour is of no account, since TestBoxes masks colour writes; only the count of samples that
// pass the depth test matters.
const char* kBoxFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

// One triangle covers the screen without a vertex buffer: ids 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3). The height is 0 at the bottom edge and 1 at the top one; the value 2 at the last corner
// falls outside the screen.
const char* kBackgroundVertex = R"(
out float vHeight;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vHeight = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kBackgroundFragment = R"(
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, vHeight), 1.0); }
)";

void SetColor(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

// Uses the upper left 3x3 part, so translation plays no role. DrawMeshes needs the sign only: a
// scale of (-1, 1, 1) gives -1, a mirror, while (-1, -1, 1) gives +1, which is just a half turn.
float Determinant3(const Matrix4x4& m) {
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
         m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}
void SetVec3(GLint loc, Vector3 v) { glUniform3f(loc, v.x, v.y, v.z); }

}  // namespace

// Needs the GL context that made the objects to be current still. The maps hold plain GL names
// that nothing else frees, so they are walked before the members go.
SceneRenderer::~SceneRenderer() {
  for (auto& [key, p] : pictures_) Release(p);
  for (auto& [key, m] : meshes_) Release(m);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
  if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (resolveRb_) glDeleteRenderbuffers(1, &resolveRb_);
  if (!queries_.empty()) glDeleteQueries(static_cast<GLsizei>(queries_.size()), queries_.data());
}

// Stops at the first program that fails to build, with its message in `error`; the empty vertex
// array and the sample limit are then not set up, so Render must not follow a false result.
bool SceneRenderer::Init(bool es, std::string& error) {
  es_ = es;
  const struct {
    ShaderProgram* program;
    const char* name;
    const char* vertex;
    const char* fragment;
  } programs[] = {{&background_, "Background", kBackgroundVertex, kBackgroundFragment},
                  {&voxel_, "Voxel", kMeshVertex, kVoxelFragment},
                  {&grid_, "Grid", kMeshVertex, kGridFragment},
                  {&standard_, "Standard", kMeshVertex, kStandardFragment},
                  {&unlit_, "Unlit", kMeshVertex, kUnlitFragment},
                  {&box_, "Box", kBoxVertex, kBoxFragment}};
  for (const auto& p : programs)
    if (!p.program->Build(p.name, p.vertex, p.fragment, es, error)) return false;
  // A core profile draws nothing without a vertex array bound, even where the shader computes its
  // corners from gl_VertexID as the background and the boxes do.
  glGenVertexArrays(1, &emptyVao_);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  return true;
}

// Leaves the names in `m` as they were, unlike the Picture overload, so callers must erase the
// entry or be about to destroy the map.
void SceneRenderer::Release(GpuMesh& m) {
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  glDeleteVertexArrays(1, &m.vao);
}

// The returned pointer stays good while other meshes are inserted, because unordered_map does not
// move its elements; only erasing this entry ends it. Marking the entry as used keeps it through
// the sweep at the end of Render.
SceneRenderer::GpuMesh* SceneRenderer::Find(const std::shared_ptr<const void>& key) {
  auto it = meshes_.find(key.get());
  if (it == meshes_.end()) return nullptr;
  // Same address, different mesh: the old one died and its memory was reused.
  if (it->second.source.lock() != key) {
    Release(it->second);
    meshes_.erase(it);
    return nullptr;
  }
  it->second.lastUsed = frame_;
  return &it->second;
}

// The filter must have a mesh or a source, which DrawMeshes checks before calling; the mesh wins
// where both are set. The packed data lives only for the upload: what drawing needs later, namely
// groups, bounds, unpack factors and index format, is copied into the GpuMesh.
SceneRenderer::GpuMesh* SceneRenderer::Upload(const MeshFilter& filter) {
  const std::shared_ptr<const void> key =
      filter.mesh ? std::shared_ptr<const void>(filter.mesh) : std::shared_ptr<const void>(filter.source);
  if (GpuMesh* known = Find(key)) return known;
  const PackedMesh data = PackedMesh::Of(*filter.GetMesh());
  GpuMesh g;
  g.source = key;
  g.lastUsed = frame_;
  g.subMeshes = data.subMeshes;
  g.boundsMin = data.boundsMin;
  g.boundsMax = data.boundsMax;
  g.unpack = data.unpack();
  g.indexType = data.wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  g.indexSize = data.indexSize();
  // The size is in bytes, so 768 bytes of 16-bit indices make 384, the smallest count for which
  // TestBoxes asks a query.
  g.indexCount = data.indices.size() / data.indexSize();
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size()), data.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  // The index buffer binding is part of the vertex array's state, so it must be made while g.vao
  // is bound and must not be undone before the array is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size()), data.indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(data.stride());
  // Each call records the buffer bound to GL_ARRAY_BUFFER at that moment, hence the vertex buffer
  // is bound before the attributes are described.
  auto attribute = [stride](GLuint index, GLint size, GLenum type, bool normalized, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
  };
  // Offsets follow the 16-byte vertex: four shorts take bytes 0 to 7, the normal 8 to 11, the
  // colour 12 to 15. The shorts are not normalized, so the shader sees 7 for a position of 3.5 and
  // uUnpack scales it back; normal and colour are scaled to their unit ranges by GL.
  if (data.packed) {
    attribute(0, 4, GL_SHORT, false, 0);
    attribute(1, 3, GL_BYTE, true, 8);
    attribute(2, 4, GL_UNSIGNED_BYTE, true, 12);
  } else {
    // The same three attributes as floats: four, then three, then four, which puts the normal at
    // byte 16 and the colour at byte 28 of 44.
    attribute(0, 4, GL_FLOAT, false, 0);
    attribute(1, 3, GL_FLOAT, false, 4 * sizeof(float));
    attribute(2, 4, GL_FLOAT, false, 7 * sizeof(float));
  }
  glBindVertexArray(0);
  // The insertion cannot meet an old entry, since Find has either returned it or erased it.
  auto [pos, inserted] = meshes_.emplace(key.get(), std::move(g));
  return &pos->second;
}

// Leaves bound the framebuffer that the window's picture is drawn into. With one sample or none
// that is the window itself, otherwise the multisampled buffer, remade only when its size or
// sample count changes.
void SceneRenderer::PrepareTarget(int width, int height, int samples) {
  samples = std::min(samples, maxSamples_);
  if (samples <= 1) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Zero tells Render that there is nothing to resolve, and makes the next multisampled request
    // specify its storage anew even at the old size.
    fboSamples_ = 0;
    return;
  }
  if (!fbo_ || width != fboWidth_ || height != fboHeight_ || samples != fboSamples_) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenRenderbuffers(1, &colorRb_);
      glGenRenderbuffers(1, &depthRb_);
    }
    // The names are kept and only their storage is specified again, so a resize creates no new
    // objects.
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    if (es_) {
      // GL ES resolves samples only into a buffer of the very same format, which the window's
      // need not have: the samples go through a plain buffer of their own.
      if (!resolveFbo_) {
        glGenFramebuffers(1, &resolveFbo_);
        glGenRenderbuffers(1, &resolveRb_);
      }
      glBindRenderbuffer(GL_RENDERBUFFER, resolveRb_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb_);
    }
    // The resolve buffer may have been bound just above, so the multisampled one has to be bound
    // again before its attachments are made.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    fboWidth_ = width;
    fboHeight_ = height;
    fboSamples_ = samples;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

// Expects the target bound, its viewport set and its depth cleared. Runs once for each camera
// drawn, and leaves blending, culling and depth testing off with depth writes on, as the steps of
// Render after it need.
void SceneRenderer::DrawMeshes(Scene& scene, Camera& camera, Color bg) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Faces are wound clockwise seen from outside, as in the engine's left-handed frame; the
  // view matrix mirrors z into GL's frame, which keeps that winding on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  Matrix4x4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
  Vector3 camPos = camera.transform().position();
  float faceLight[6 * 3];
  const Light* light = scene.FindObjectOfType<Light>();
  // f / 2 picks the axis and f % 2 the sign, so f = 3 is -y; this must match the order of
  // uFaceLight in the shaders. Without a light the factors are 0.95 for +y, 0.55 for -y, 0.8 and
  // 0.7 for +x and -x, and 0.75 for both z faces.
  for (int f = 0; f < 6; ++f) {
    Vector3 n;
    n[f / 2] = f % 2 == 0 ? 1.0f : -1.0f;
    // Without a light the faces still differ, brightest on top.
    const Color c = light ? light->Received(n) : Color::White() * (0.75f + 0.2f * n.y + 0.05f * n.x);
    faceLight[3 * f] = c.r;
    faceLight[3 * f + 1] = c.g;
    faceLight[3 * f + 2] = c.b;
  }
  // Uniforms belong to a program and keep their values, so what is the same for the whole view is
  // set once here and only per-mesh values are set in `draw`. They must be set again for each
  // camera.
  for (ShaderProgram* p : {&voxel_, &grid_, &standard_, &unlit_}) {
    p->Use();
    glUniformMatrix4fv(p->Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
    glUniform3fv(p->Uniform("uFaceLight"), 6, faceLight);
    SetVec3(p->Uniform("uCameraPos"), camPos);
    glUniform3f(p->Uniform("uFogColor"), std::min(1.0f, bg.r * 1.3f), std::min(1.0f, bg.g * 1.3f),
                std::min(1.0f, bg.b * 1.3f));
  }

  // What is in view, with its GPU copy; opaque materials are drawn nearest first, so that
  // the depth test turns away the fragments of what lies behind before they are shaded.
  std::vector<Item> items;
  for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled() || r->materials.empty()) continue;
    // Masking the layer with 31 keeps the shift within an int's bits; layer 3 tests bit value 8.
    if ((camera.cullingMask & (1 << (r->gameObject().layer & 31))) == 0) continue;
    MeshFilter* filter = r->gameObject().GetComponent<MeshFilter>();
    if (!filter ||
        (filter->mesh ? filter->mesh->vertices.empty() : !filter->source || filter->source->Empty()))
      continue;
    // Comes before the view test on purpose of order: the bounds are needed for that test, and a
    // mesh outside the view is still marked as used, so turning the camera away and back does not
    // upload it again.
    GpuMesh* g = Upload(*filter);
    const Matrix4x4 model = r->transform().localToWorldMatrix();
    // The frustum is built from the matrix that includes the model, so the bounds can be tested in
    // the mesh's own space without transforming them.
    if (ViewFrustum(viewProj * model).Outside(g->boundsMin, g->boundsMax)) continue;
    const Vector3 centre = model.MultiplyPoint3x4((g->boundsMin + g->boundsMax) * 0.5f);
    items.push_back({r, g, model, (centre - camPos).SqrMagnitude()});
  }
  // These point into `items`, which must not grow from here on. The order of `items` itself stays
  // the scene's, for the translucent pass.
  std::vector<const Item*> nearestFirst(items.size());
  for (size_t i = 0; i < items.size(); ++i) nearestFirst[i] = &items[i];
  // Squared distances sort the same as true ones, and the stable sort keeps the scene's order for
  // meshes equally far away, so ties do not change from frame to frame.
  std::stable_sort(nearestFirst.begin(), nearestFirst.end(),
                   [](const Item* a, const Item* b) { return a->distance < b->distance; });

  // Runs over the same items in both passes and picks sub-meshes by their material, so a mesh with
  // both opaque and translucent materials is drawn partly in each.
  auto draw = [&](const Item& item, bool translucent) {
    MeshRenderer* r = item.renderer;
    GpuMesh* g = item.mesh;
    const Matrix4x4& model = item.model;
    // A mirroring transform turns the faces' winding on screen, and with it what GL culls.
    const bool mirrored = Determinant3(model) < 0;
    // The groups' plane ranges are in the mesh's space, so the camera is brought there rather than
    // the planes into the world.
    const Vector3 eye = model.Inverse().MultiplyPoint3x4(camPos);
    glBindVertexArray(g->vao);
    for (size_t s = 0; s < g->subMeshes.size(); ++s) {
      // A sub-mesh beyond the last material takes the last one: with two materials, sub-mesh 3
      // uses index 1. The list is not empty, as the gathering loop skipped renderers without
      // materials.
      const auto& mat = r->materials[std::min(s, r->materials.size() - 1)];
      if (!mat || (mat->color.a < 1) != translucent) continue;
      ShaderProgram* p = mat->shader == "Voxel"   ? &voxel_
                         : mat->shader == "Grid"  ? &grid_
                         : mat->shader == "Unlit" ? &unlit_
                                                  : &standard_;
      // Program and uniforms are set only once a group turns out to need drawing, so a sub-mesh
      // facing away entirely costs no state changes, and its other groups share the one setup.
      bool ready = false;
      for (int d = 0; d < PackedMesh::kGroups; ++d) {
        const PackedMesh::Group& group = g->subMeshes[s][d];
        if (group.count == 0) continue;
        // Faces turned away would be culled by GL anyway: their group is not even sent.
        if (d < PackedMesh::kDirections && !mirrored && !PackedMesh::FacesCamera(d, group, eye)) continue;
        if (!ready) {
          p->Use();
          glUniformMatrix4fv(p->Uniform("uModel"), 1, GL_FALSE, model.m);
          glUniform4fv(p->Uniform("uUnpack"), 1, g->unpack.data());
          SetColor(p->Uniform("uColor"), mat->color);
          glUniform1f(p->Uniform("uInfluence"), mat->GetFloat("_VertexColorInfluence"));
          glUniform1f(p->Uniform("uEdges"), mat->GetFloat("_EdgeLines"));
          glUniform1f(p->Uniform("uLineBrightness"),
                      mat->HasProperty("_LineBrightness") ? mat->GetFloat("_LineBrightness") : 1.4f);
          ready = true;
        }
        // GL wants the start as a byte offset into the bound index buffer: first index 300 with
        // 16-bit indices becomes 600.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(group.count), g->indexType,
                       reinterpret_cast<const void*>(group.firstIndex * g->indexSize));
      }
    }
  };

  // Opaque meshes, nearest first, in rounds of growing size: from the second round on, a
  // mesh is drawn only where its bounds, a little widened, would pass the depth test of what
  // the rounds before drew. Nothing of a mesh whose box is hidden can show, so the picture is
  // the same.
  std::vector<uint8_t> shown;
  // With the first round at 64 the rounds start at 0, 64, 192, 448 and 960, then go on in steps of
  // 1024. `from` must advance by the old size before the size is doubled, or meshes would be
  // skipped.
  for (size_t from = 0, round = kFirstRound; from < nearestFirst.size();
       from += round, round = std::min(2 * round, kLastRound)) {
    const size_t to = std::min(nearestFirst.size(), from + round);
    shown.assign(to - from, 1);
    // The first round has no earlier depth from these meshes to be tested against. Later ones must
    // be tested before any of their own meshes is drawn, since all the answers of a round are
    // gathered at once.
    if (from > 0) TestBoxes(nearestFirst, from, to, viewProj, shown);
    for (size_t i = from; i < to; ++i)
      if (shown[i - from]) draw(*nearestFirst[i], false);
  }
  // The see-through ones over them, blended, leaving the depth of what lies behind them, in
  // the scene's order.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Items hidden in the opaque rounds are not left out here; the depth test still rejects their
  // fragments.
  for (const Item& item : items) draw(item, true);
  glDisable(GL_BLEND);
  // glClear obeys the depth mask, so leaving it off after a camera's picture would keep the
  // window's depth from being cleared.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

// Works in two passes, first issuing a query for each box worth asking about, then reading the
// answers. Entries without a query keep the value the caller put in `shown`, so it must come in
// filled with 1.
void SceneRenderer::TestBoxes(const std::vector<const Item*>& order, size_t from, size_t to,
                              const Matrix4x4& viewProj, std::vector<uint8_t>& shown) {
  const size_t n = to - from;
  // The pool only grows and is used again by each round; that works because a round reads all its
  // answers before the next one begins.
  if (queries_.size() < n) {
    const size_t had = queries_.size();
    queries_.resize(n);
    glGenQueries(static_cast<GLsizei>(n - had), queries_.data() + had);
  }
  box_.Use();
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_FALSE);
  // With culling off the box's far sides count too, so the answer does not depend on winding or on
  // a mirroring transform.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao_);
  std::vector<uint8_t> asked(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const Item& item = *order[from + i];
    const Matrix4x4 toClip = viewProj * item.model;
    // Wide enough that a face on the box's side, drawn by a neighbour, cannot hide it through
    // the depth buffer's rounding at that distance.
    const float margin = 0.5f + 2e-3f * std::sqrt(item.distance);
    // The distance is stored squared, hence the root: at 100 units the margin is 0.5 + 0.2 = 0.7
    // on every side.
    const Vector3 lo = item.mesh->boundsMin - Vector3(margin, margin, margin),
                  hi = item.mesh->boundsMax + Vector3(margin, margin, margin);
    // A box reaching before the near plane is cut where it might show: such meshes are drawn.
    bool cut = false;
    // The bits of c choose low or high on each axis, so c = 5 is high x, low y, high z. Only rows
    // 2 and 3 of the matrix are needed, as the near plane test compares clip z with -w.
    for (int c = 0; c < 8 && !cut; ++c) {
      const Vector3 p((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
      const float z = toClip(2, 0) * p.x + toClip(2, 1) * p.y + toClip(2, 2) * p.z + toClip(2, 3),
                  w = toClip(3, 0) * p.x + toClip(3, 1) * p.y + toClip(3, 2) * p.z + toClip(3, 3);
      // Written as a negation so that a NaN counts as cut, and the mesh is drawn rather than
      // tested.
      cut = !(z >= -w);
    }
    // A mesh hardly larger than its box is drawn without asking.
    if (cut || item.mesh->indexCount < kTestedIndices) continue;
    glUniformMatrix4fv(box_.Uniform("uToClip"), 1, GL_FALSE, toClip.m);
    glUniform3f(box_.Uniform("uLo"), lo.x, lo.y, lo.z);
    glUniform3f(box_.Uniform("uHi"), hi.x, hi.y, hi.z);
    glBeginQuery(GL_ANY_SAMPLES_PASSED, queries_[i]);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    glEndQuery(GL_ANY_SAMPLES_PASSED);
    asked[i] = 1;
  }
  // Reading a result waits for the GPU, so it starts only after all boxes have been sent; reading
  // inside the loop above would wait once for each box.
  for (size_t i = 0; i < n; ++i) {
    if (!asked[i]) continue;
    // Starts at 1 so that a call that fails and writes nothing leaves the mesh drawn.
    GLuint passed = 1;
    glGetQueryObjectuiv(queries_[i], GL_QUERY_RESULT, &passed);
    shown[i] = passed != 0;
  }
  // `draw` sets its own program and vertex array but relies on these three states, so without this
  // the round's meshes would leave no colour or depth.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// The reference holds until the entry is erased, which RenderPictures does only after its cameras
// are drawn. Creating a picture leaves framebuffer 0 bound, so the caller must bind the one it
// draws into.
SceneRenderer::Picture& SceneRenderer::PictureFor(const std::shared_ptr<RenderTexture>& texture) {
  auto it = pictures_.find(texture.get());
  if (it != pictures_.end() && it->second.source.lock() != texture) {
    Release(it->second);
    pictures_.erase(it);
    it = pictures_.end();
  }
  if (it == pictures_.end()) {
    Picture fresh;
    fresh.source = texture;
    it = pictures_.emplace(texture.get(), fresh).first;
  }
  Picture& p = it->second;
  int w = std::max(1, texture->width), h = std::max(1, texture->height);
  // Requests are held between 1 and the driver's limit: 0 becomes 1, and 8 with a limit of 4
  // becomes 4. The clamped value is what gets stored, so an excessive request does not remake the
  // picture every frame.
  int samples = std::min(std::max(1, texture->antiAliasing), std::max(1, maxSamples_));
  if (p.fbo && p.width == w && p.height == h && p.samples == samples) return p;
  // Harmless for a fresh entry, whose names are all zero.
  Release(p);
  p.width = w;
  p.height = h;
  p.samples = samples;
  glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter reads mipmaps, and with only level 0 present the texture would
  // count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &p.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, p.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture, 0);
  glGenRenderbuffers(1, &p.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, p.depth);
  if (samples > 1) {
    // Drawn multisampled, then resolved into the texture.
    glGenFramebuffers(1, &p.msFbo);
    glGenRenderbuffers(1, &p.msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, p.msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, p.msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, p.msColor);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  }
  // Attaches to whichever framebuffer was bound last: the multisampled one if there is one, else
  // the texture's own. The depth storage was given the matching sample count above, as a complete
  // framebuffer requires.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, p.depth);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return p;
}

void SceneRenderer::Release(Picture& p) {
  if (p.fbo) glDeleteFramebuffers(1, &p.fbo);
  if (p.msFbo) glDeleteFramebuffers(1, &p.msFbo);
  if (p.texture) glDeleteTextures(1, &p.texture);
  if (p.depth) glDeleteRenderbuffers(1, &p.depth);
  if (p.msColor) glDeleteRenderbuffers(1, &p.msColor);
  // Zeroed names let PictureFor fill the same entry again and make a second release do nothing.
  p.fbo = p.msFbo = p.texture = p.depth = p.msColor = 0;
}

// Only looks up and creates nothing. An entry whose texture object has died gives 0, even if a new
// object now sits at the same address.
unsigned SceneRenderer::TextureOf(const RenderTexture* texture) const {
  auto it = pictures_.find(texture);
  return it == pictures_.end() || it->second.source.expired() ? 0 : it->second.texture;
}

// Each picture starts from its camera's plain background colour, without the gradient the window
// gets. Pictures whose texture object is gone are released afterwards.
void SceneRenderer::RenderPictures(Scene& scene) {
  for (Camera* c : scene.FindObjectsOfType<Camera>()) {
    if (!c->targetTexture || !c->isActiveAndEnabled()) continue;
    Picture& p = PictureFor(c->targetTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, p.msFbo ? p.msFbo : p.fbo);
    glViewport(0, 0, p.width, p.height);
    Color bg = c->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawMeshes(scene, *c, bg);
    // The texture cannot be read from the multisampled buffer, so the samples are resolved into it
    // here; both rectangles have the same size, as a multisample resolve demands.
    if (p.msFbo) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, p.msFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, p.fbo);
      glBlitFramebuffer(0, 0, p.width, p.height, 0, 0, p.width, p.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
  }
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->second.source.expired()) {
      Release(it->second);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::Render(Scene* scene, int width, int height, int samples) {
  // Must come before anything is drawn, since Find and Upload stamp meshes with this number and
  // the sweep below compares against it.
  ++frame_;
  // State left by other users of the context is undone first: a scissor rectangle would also cut
  // the clears and the final blits.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Comes before PrepareTarget because drawing pictures binds other framebuffers and changes the
  // viewport.
  if (scene) RenderPictures(*scene);
  PrepareTarget(width, height, samples);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  Camera* camera = scene ? scene->mainCamera() : nullptr;
  Color bg = camera ? camera->backgroundColor : Color::Black();
  glDisable(GL_DEPTH_TEST);
  background_.Use();
  glUniform3f(background_.Uniform("uTop"), bg.r * 0.8f, bg.g * 0.8f, bg.b * 0.8f);
  // The bottom is brighter than the background colour and capped at 1: a channel of 0.8 gives
  // 1.16, held to 1, against 0.64 at the top. Without a camera the colour is black and so is the
  // gradient.
  glUniform3f(background_.Uniform("uBottom"), std::min(1.0f, bg.r * 1.45f), std::min(1.0f, bg.g * 1.45f),
              std::min(1.0f, bg.b * 1.45f));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  // A main camera with a target texture belongs to RenderPictures, so the window then shows the
  // gradient alone.
  if (camera && !camera->targetTexture) DrawMeshes(*scene, *camera, bg);

  // Runs after all cameras, so a mesh seen only in a picture survives too. With no scene nothing
  // is stamped and every GPU mesh is dropped.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.lastUsed != frame_) {
      Release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }

  // Set by PrepareTarget above; at 0 the scene is in the window already. On ES the first blit
  // resolves the samples between equal formats, and the second copies the plain result, where the
  // formats may differ.
  if (fboSamples_ > 1) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    if (es_) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
      glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace vw
