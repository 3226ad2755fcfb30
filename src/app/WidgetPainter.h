// Draws the engine's widget state with Dear ImGui's draw lists, element by element in draw
// order: images, camera pictures (RawImage), texts, sliders, toggles, input fields (text and
// caret), dropdowns (caption, arrow and, last of all, an open list) and the pressed look of
// selectables. Nothing here decides anything: every shape follows from the components' fields.
// Images by material: "HueSquare" every saturation (across) and value (up) of the hue in its
// float "_H", true to HSV at every pixel within an 8-bit step; "HueBar" every hue, from left to
// right. Images by sprite: "circle" filled, "ring" its outline only, the middle left clear.
#pragma once

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Text.h"

struct ImFont;
struct ImDrawList;

namespace vw {

class Scene;
class Texture2D;
class RenderTexture;
struct Rect;

class WidgetPainter {
 public:
  WidgetPainter() = default;
  ~WidgetPainter();
  WidgetPainter(const WidgetPainter&) = delete;
  WidgetPainter& operator=(const WidgetPainter&) = delete;

  // The GL texture of a camera's picture, for RawImages (the scene renderer's); 0 for none.
  std::function<unsigned(const RenderTexture*)> pictureTexture;

  // Loads the fonts into ImGui's atlas; call before the back-end builds its font texture.
  void LoadFonts();
  // Draws into ImGui's background draw list; the screen is width x height pixels.
  void Draw(Scene& scene, int width, int height, double time);

 private:
  // What the painter needs of a text: a Text's fields, or those of a caption it makes up.
  struct TextSpec {
    std::string text;
    int fontSize = 20;
    TextAnchor alignment = TextAnchor::MiddleLeft;
    bool bold = false;
    bool wrap = false;
    Color color;
    static TextSpec Of(const Text& t) { return {t.text, t.fontSize, t.alignment, t.bold, t.wrap, t.color}; }
  };
  struct Line {
    const char* begin;
    const char* end;
    float x, y, width;  // ImGui coordinates, top left of the line
  };
  struct Fonts {
    std::vector<std::pair<float, ImFont*>> bySize;
    ImFont* Pick(float size) const;
  };
  ImFont* FontFor(const TextSpec& text) const;
  // Lines of `text` laid out in a rectangle (engine coordinates) on a screen `height` high.
  std::vector<Line> Layout(const TextSpec& text, const Rect& r, float height) const;
  void DrawText(ImDrawList* dl, const TextSpec& text, const Rect& r, float height) const;
  unsigned TextureFor(const std::shared_ptr<Texture2D>& texture);

  Fonts regular_, bold_;
  struct GpuTexture {
    std::weak_ptr<Texture2D> source;
    GLuint id = 0;
    bool used = false;
  };
  std::unordered_map<const Texture2D*, GpuTexture> textures_;
};

}  // namespace vw
