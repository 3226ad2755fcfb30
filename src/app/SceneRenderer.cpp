#include "app/SceneRenderer.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Mesh.h"
#include "engine/RenderTexture.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"

namespace vw {

namespace {

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uModel) * aNormal;
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Shared lighting: the directional light, a weak fill from the opposite quarter (world-fixed,
// so that the sides the key light misses still differ from each other) and an ambient term a
// little stronger from above than from below: the six orientations of a cube's faces differ.
// Shoulder rolls bright light off smoothly instead of clipping, so a lit white top keeps its
// shape against a lit white side.
#define VW_LIGHTING                                                                             \
  "uniform vec3 uLightDir;\n"                                                                   \
  "uniform vec3 uLightColor;\n"                                                                 \
  "uniform vec3 uAmbient;\n"                                                                    \
  "const vec3 kFillDir = vec3(0.45, 0.30, 0.84);\n"                                             \
  "vec3 Lighting(vec3 n, float ao) {\n"                                                         \
  "  float diffuse = max(dot(n, -uLightDir), 0.0);\n"                                           \
  "  float fill = 0.3 * max(dot(n, normalize(kFillDir)), 0.0);\n"                               \
  "  vec3 ambient = uAmbient * mix(0.72, 1.08, 0.5 + 0.5 * n.y);\n"                             \
  "  return (ambient + uLightColor * fill) * ao + uLightColor * diffuse * mix(0.8, 1.0, ao);\n" \
  "}\n"                                                                                         \
  "vec3 Shoulder(vec3 c) {\n"                                                                   \
  "  vec3 over = max(c - 0.8, 0.0);\n"                                                          \
  "  return min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));\n"                                    \
  "}\n"

const char* kVoxelFragment = "#version 330 core\n" VW_LIGHTING R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform float uInfluence;
out vec4 fragColor;
const vec3 kClay = vec3(0.85, 0.83, 0.79);
void main() {
  vec3 n = normalize(vNormal);
  float w = clamp(uInfluence, 0.0, 1.0);
  vec3 albedo = mix(mix(kClay, vColor.rgb, 0.2), vColor.rgb, w) * uColor.rgb;
  float ao = mix(0.55, 1.0, clamp(vUV.x, 0.0, 1.0));
  fragColor = vec4(Shoulder(albedo * Lighting(n, ao)), 1.0);
}
)";

const char* kStandardFragment = "#version 330 core\n" VW_LIGHTING R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  fragColor = vec4(Shoulder(uColor.rgb * vColor.rgb * Lighting(n, 1.0)), uColor.a);
}
)";

const char* kGridFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform float uLineBrightness;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  // Cell borders lie half way between voxel centres: at x, z = k + 0.5.
  vec2 p = vWorld.xz;
  vec2 w = max(fwidth(p), vec2(1e-5));
  vec2 d = abs(fract(p) - 0.5) / w;
  float line = 1.0 - clamp(min(d.x, d.y) - 0.25, 0.0, 1.0);
  // Lines fade out where the cells shrink to a few pixels, so the far grid does not shimmer.
  float cellPixels = 1.0 / max(w.x, w.y);
  line *= clamp((cellPixels - 3.0) / 8.0, 0.0, 1.0);
  vec3 c = mix(uColor.rgb, uColor.rgb * uLineBrightness, line);
  float dist = length(vWorld - uCameraPos);
  c = mix(c, uFogColor, 0.9 * smoothstep(18.0, 55.0, dist));
  fragColor = vec4(c, 1.0);
}
)";

const char* kBackgroundVertex = R"(#version 330 core
out float vHeight;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vHeight = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kBackgroundFragment = R"(#version 330 core
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, vHeight), 1.0); }
)";

void SetColor(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }
void SetVec3(GLint loc, Vector3 v) { glUniform3f(loc, v.x, v.y, v.z); }

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& [key, p] : pictures_) Release(p);
  for (auto& [key, m] : meshes_) Release(m);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
  if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
}

bool SceneRenderer::Init(std::string& error) {
  if (!background_.Build("Background", kBackgroundVertex, kBackgroundFragment, error)) return false;
  if (!voxel_.Build("Voxel", kMeshVertex, kVoxelFragment, error)) return false;
  if (!grid_.Build("Grid", kMeshVertex, kGridFragment, error)) return false;
  if (!standard_.Build("Standard", kMeshVertex, kStandardFragment, error)) return false;
  glGenVertexArrays(1, &emptyVao_);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  return true;
}

void SceneRenderer::Release(GpuMesh& m) {
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
  glDeleteVertexArrays(1, &m.vao);
}

SceneRenderer::GpuMesh* SceneRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    // Same address, different mesh: the old one died and its memory was reused.
    if (it->second.source.lock() == mesh) {
      it->second.lastUsed = frame_;
      return &it->second;
    }
    Release(it->second);
    meshes_.erase(it);
  }
  const Mesh& m = *mesh;
  size_t n = m.vertices.size();
  std::vector<float> data;
  data.reserve(n * 12);
  for (size_t i = 0; i < n; ++i) {
    Vector3 p = m.vertices[i];
    Vector3 nr = i < m.normals.size() ? m.normals[i] : Vector3::Up();
    Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2(1, 0);
    Color c = i < m.colors.size() ? m.colors[i] : Color::White();
    data.insert(data.end(), {p.x, p.y, p.z, nr.x, nr.y, nr.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
  }
  std::vector<uint32_t> indices;
  GpuMesh g;
  g.source = mesh;
  g.lastUsed = frame_;
  for (int s = 0; s < m.SubMeshCount(); ++s) {
    const auto& tris = m.GetTriangles(s);
    g.subMeshes.emplace_back(indices.size() * sizeof(uint32_t), static_cast<GLsizei>(tris.size()));
    for (int32_t t : tris) indices.push_back(static_cast<uint32_t>(t));
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = 12 * sizeof(float);
  const int sizes[] = {3, 3, 2, 4};
  size_t offset = 0;
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    offset += static_cast<size_t>(sizes[a]) * sizeof(float);
  }
  glBindVertexArray(0);
  auto [pos, inserted] = meshes_.emplace(mesh.get(), std::move(g));
  return &pos->second;
}

void SceneRenderer::PrepareTarget(int width, int height, int samples) {
  samples = std::min(samples, maxSamples_);
  if (samples <= 1) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    fboSamples_ = 0;
    return;
  }
  if (!fbo_ || width != fboWidth_ || height != fboHeight_ || samples != fboSamples_) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenRenderbuffers(1, &colorRb_);
      glGenRenderbuffers(1, &depthRb_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    fboWidth_ = width;
    fboHeight_ = height;
    fboSamples_ = samples;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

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
  Light* light = scene.FindObjectOfType<Light>();
  Vector3 lightDir = light ? light->direction() : camera.transform().forward();
  Color lc = light ? light->color * light->intensity : Color(0.7f, 0.7f, 0.7f, 1);
  Color amb = light ? light->ambient : Color(0.5f, 0.5f, 0.5f, 1);
  for (ShaderProgram* p : {&voxel_, &grid_, &standard_}) {
    p->Use();
    glUniformMatrix4fv(p->Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
    SetVec3(p->Uniform("uLightDir"), lightDir.Normalized());
    glUniform3f(p->Uniform("uLightColor"), lc.r, lc.g, lc.b);
    glUniform3f(p->Uniform("uAmbient"), amb.r, amb.g, amb.b);
    SetVec3(p->Uniform("uCameraPos"), camPos);
    glUniform3f(p->Uniform("uFogColor"), std::min(1.0f, bg.r * 1.3f), std::min(1.0f, bg.g * 1.3f),
                std::min(1.0f, bg.b * 1.3f));
  }

  for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled() || r->materials.empty()) continue;
    if ((camera.cullingMask & (1 << (r->gameObject().layer & 31))) == 0) continue;
    MeshFilter* filter = r->gameObject().GetComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->vertices.empty()) continue;
    GpuMesh* g = Upload(filter->mesh);
    Matrix4x4 model = r->transform().localToWorldMatrix();
    glBindVertexArray(g->vao);
    for (size_t s = 0; s < g->subMeshes.size(); ++s) {
      const auto& mat = r->materials[std::min(s, r->materials.size() - 1)];
      if (!mat || g->subMeshes[s].second == 0) continue;
      ShaderProgram* p = mat->shader == "Voxel" ? &voxel_ : (mat->shader == "Grid" ? &grid_ : &standard_);
      p->Use();
      glUniformMatrix4fv(p->Uniform("uModel"), 1, GL_FALSE, model.m);
      SetColor(p->Uniform("uColor"), mat->color);
      glUniform1f(p->Uniform("uInfluence"), mat->GetFloat("_VertexColorInfluence"));
      glUniform1f(p->Uniform("uLineBrightness"),
                  mat->HasProperty("_LineBrightness") ? mat->GetFloat("_LineBrightness") : 1.4f);
      glDrawElements(GL_TRIANGLES, g->subMeshes[s].second, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(g->subMeshes[s].first));
    }
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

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
  int samples = std::min(std::max(1, texture->antiAliasing), std::max(1, maxSamples_));
  if (p.fbo && p.width == w && p.height == h && p.samples == samples) return p;
  Release(p);
  p.width = w;
  p.height = h;
  p.samples = samples;
  glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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
  p.fbo = p.msFbo = p.texture = p.depth = p.msColor = 0;
}

unsigned SceneRenderer::TextureOf(const RenderTexture* texture) const {
  auto it = pictures_.find(texture);
  return it == pictures_.end() || it->second.source.expired() ? 0 : it->second.texture;
}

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
  ++frame_;
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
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
  glUniform3f(background_.Uniform("uBottom"), std::min(1.0f, bg.r * 1.45f), std::min(1.0f, bg.g * 1.45f),
              std::min(1.0f, bg.b * 1.45f));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  if (camera && !camera->targetTexture) DrawMeshes(*scene, *camera, bg);

  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.lastUsed != frame_) {
      Release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }

  if (fboSamples_ > 1) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace vw
