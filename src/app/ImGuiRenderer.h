// Draws Dear ImGui's draw data with GL objects of its own, in GLSL 3.30 core or ES 3.00
// alike, using only what both profiles have (ImGui's own GL back-end reaches for desktop-only
// state, which an ES context refuses). Textures are GL texture names: the font atlas made in
// Init, and whatever the widget painter hands ImGui. Draw lists keep 16-bit indices without
// vertex offsets, which ES 3.0 cannot draw.
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "app/ShaderProgram.h"

struct ImDrawData;

namespace vw {

class ImGuiRenderer {
 public:
  ImGuiRenderer() = default;
  ~ImGuiRenderer();
  ImGuiRenderer(const ImGuiRenderer&) = delete;
  ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

  // After the fonts are loaded into ImGui's atlas, with a current context; false with the
  // shader compiler's complaint in `error`.
  bool Init(bool es, std::string& error);
  // Into the bound framebuffer, `width` x `height` pixels.
  void Render(const ImDrawData& data, int width, int height);

 private:
  ShaderProgram program_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, font_ = 0;
};

}  // namespace vw
