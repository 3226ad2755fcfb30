/*
 * Turns a scene's components into ImGui draw commands once per frame. Draw walks the elements in
 * order and picks a shape by each component's type; words go through Layout, which breaks and
 * places lines, and DrawText, while image pixels go through TextureFor, which keeps GL copies
 * between frames. Positions are computed in engine coordinates (y up) and flipped on the way to
 * ImGui. LoadFonts has to run first, and Draw belongs inside an ImGui frame with the GL context
 * current, since it may create and delete textures.
 */
#include "app/WidgetPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/Dropdown.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Texture2D.h"
#include "engine/Toggle.h"
#include "scenes/Theme.h"

namespace vw {

namespace {

ImU32 U32(Color c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(mathf::Clamp01(c.r), mathf::Clamp01(c.g), mathf::Clamp01(c.b), mathf::Clamp01(c.a)));
}

// Engine rectangles have y up from the bottom; ImGui's y runs down from the top.
ImVec2 TopLeft(const Rect& r, float h) { return {r.x, h - (r.y + r.height)}; }
// On a screen 600 high, a rectangle with y 100 and height 50 runs from 450 (TopLeft) down to 500
// (here).
ImVec2 BottomRight(const Rect& r, float h) { return {r.x + r.width, h - r.y}; }

void Ellipse(ImDrawList* dl, ImVec2 c, float rx, float ry, ImU32 col) {
  // The number of corners follows the larger radius: 50 pixels give 40, radii up to 20 stay at 16,
  // and from 120 on it is 96.
  const int n = std::clamp(static_cast<int>(std::max(rx, ry) * 0.8f), 16, 96);
  std::vector<ImVec2> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    pts[static_cast<size_t>(i)] = ImVec2(c.x + std::cos(a) * rx, c.y + std::sin(a) * ry);
  }
  // With y running down, growing angles go clockwise on screen, the winding ImGui's anti-aliased
  // edge expects.
  dl->AddConvexPolyFilled(pts.data(), n, col);
}

// The saturation (across) and value (up) square of one hue. At a fixed hue each channel is
// v - s v (1 - hue's channel): bilinear in s and v, which one pair of triangles cannot show
// (its lower half would interpolate to grey). A fine grid of cells, each split into two
// triangles, stays within a fraction of one 8-bit step of the exact colour everywhere.
void SaturationValueSquare(ImDrawList* dl, ImVec2 a, ImVec2 b, float hue) {
  constexpr int kCells = 16;
  constexpr int kSide = kCells + 1;
  // The reserved counts must match the writes below exactly: 16 x 16 cells of 6 indices (1536) and
  // 17 x 17 shared vertices (289).
  dl->PrimReserve(kCells * kCells * 6, kSide * kSide);
  // Read after PrimReserve, which may start a new vertex offset and reset this counter, and before
  // PrimWriteVtx, which advances it.
  const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  // Plain colours are drawn through the font texture, so each vertex points at its white pixel.
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      const float sat = static_cast<float>(i) / kCells, value = static_cast<float>(j) / kCells;
      const ImVec2 p(a.x + (b.x - a.x) * sat, b.y + (a.y - b.y) * value);  // value grows upward
      dl->PrimWriteVtx(p, uv, U32(Color::HSVToRGB(hue, sat, value)));
    }
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      // Vertices were written row by row, so column 2 of row 1 is base + 19.
      const auto at = [&](int x, int y) { return static_cast<ImDrawIdx>(base + y * kSide + x); };
      dl->PrimWriteIdx(at(i, j));
      dl->PrimWriteIdx(at(i + 1, j));
      dl->PrimWriteIdx(at(i + 1, j + 1));
      dl->PrimWriteIdx(at(i, j));
      dl->PrimWriteIdx(at(i + 1, j + 1));
      dl->PrimWriteIdx(at(i, j + 1));
    }
}

// Every hue from left (0) to right (1): between neighbouring sixths the colour runs linearly
// in RGB, exactly as the hue does.
void HueBar(ImDrawList* dl, ImVec2 a, ImVec2 b) {
  for (int i = 0; i < 6; ++i) {
    const float x0 = a.x + (b.x - a.x) * static_cast<float>(i) / 6,
                x1 = a.x + (b.x - a.x) * static_cast<float>(i + 1) / 6;
    const ImU32 left = U32(Color::HSVToRGB(static_cast<float>(i) / 6, 1, 1)),
                right = U32(Color::HSVToRGB(static_cast<float>(i + 1) / 6, 1, 1));
    // Colours go clockwise from the top left, so each strip changes only sideways; the first runs
    // from red to yellow.
    dl->AddRectFilledMultiColor(ImVec2(x0, a.y), ImVec2(x1, b.y), left, right, right, left);
  }
}

}  // namespace

// The context that made the textures must still be current here.
WidgetPainter::~WidgetPainter() {
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
}

// Takes the smallest loaded size not below the one asked for, so glyphs are shrunk rather than
// enlarged: 20 gets the 22 font. Above the largest, the largest is scaled up. This relies on
// bySize being in ascending order, as LoadFonts fills it.
ImFont* WidgetPainter::Fonts::Pick(float size) const {
  for (const auto& [s, f] : bySize)
    if (s >= size) return f;
  return bySize.empty() ? nullptr : bySize.back().second;
}

void WidgetPainter::LoadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  const char* regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const char* bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  const float sizes[] = {14, 18, 22, 28, 36, 48, 64};
  ImFontConfig config;
  config.OversampleH = 2;
  config.OversampleV = 1;
  // Latin with its supplement, and the punctuation of messages (dashes, quotes, ellipsis).
  static constexpr ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
  // ImGui keeps only the pointer to the ranges until the atlas is built, which is why the array is
  // static. Both weights run through the same loop, each filling its own list.
  for (auto [path, fonts] : {std::pair{regular, &regular_}, std::pair{bold, &bold_}}) {
    // Checked first because ImGui asserts on a font file it cannot open.
    if (!FileSystem::Exists(path)) continue;
    for (float s : sizes)
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(path, s, &config, kRanges))
        fonts->bySize.emplace_back(s, f);
  }
  // Without the system font, ImGui's own bitmap font serves every size.
  if (regular_.bySize.empty()) regular_.bySize.emplace_back(13.0f, io.Fonts->AddFontDefault());
  // Comes after the fallback for the regular face, so bold has at least one entry too. Only
  // pointers are copied; the atlas owns the fonts.
  if (bold_.bySize.empty()) bold_ = regular_;
}

ImFont* WidgetPainter::FontFor(const TextSpec& text) const {
  return (text.bold ? bold_ : regular_).Pick(static_cast<float>(text.fontSize));
}

// Splits the text at newlines, wraps each paragraph if asked, and places the lines once their
// number is known. The lines point into text.text, so the spec must outlive them unchanged.
// Without a font or any text the result is empty, which callers have to expect.
std::vector<WidgetPainter::Line> WidgetPainter::Layout(const TextSpec& text, const Rect& r,
                                                       float height) const {
  std::vector<Line> lines;
  ImFont* font = FontFor(text);
  if (!font || text.text.empty()) return lines;
  float size = static_cast<float>(std::max(1, text.fontSize));
  // The wrap function wants a factor instead of a size: text of 20 in the 22 font gives about
  // 0.91.
  float scale = size / font->FontSize;
  const char* s = text.text.c_str();
  const char* end = s + text.text.size();
  // The test includes end so that text closing with a newline gets one more, empty line: "a\n"
  // yields two. The inner loop runs at least once for the same reason, keeping blank lines in the
  // middle.
  while (s <= end) {
    const char* nl = std::find(s, end, '\n');
    const char* p = s;
    do {
      const char* cut = nl;
      if (text.wrap && r.width > 0) {
        cut = font->CalcWordWrapPositionA(scale, p, nl, r.width);
        if (cut == p && p < nl) ++cut;  // a word wider than the box still advances
      }
      // Trailing spaces are cut before measuring, as they would push centred and right-aligned
      // lines to the left.
      const char* lineEnd = cut;
      while (lineEnd > p && lineEnd[-1] == ' ') --lineEnd;
      float w = font->CalcTextSizeA(size, FLT_MAX, 0, p, lineEnd).x;
      lines.push_back({p, lineEnd, 0, 0, w});
      // The next line starts after the spaces at the break. If only spaces were left, p reaches nl
      // and no further line is made.
      p = cut;
      while (p < nl && *p == ' ') ++p;
    } while (p < nl);
    if (nl == end) break;
    s = nl + 1;
  }
  // The alignment's number is read as a 3 x 3 grid, row by row from the top left: 5 is column 2
  // (right) and row 1 (middle). The enum's order must keep to this.
  int col = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
  // Lines are one font size apart. Two lines of 20 make a block of 40, which starts 30 down when
  // centred in a height of 100; a block taller than the rectangle spills over equally at both
  // ends.
  float block = size * static_cast<float>(lines.size());
  ImVec2 tl = TopLeft(r, height);
  float y = tl.y + (row == 0 ? 0 : (row == 1 ? (r.height - block) * 0.5f : r.height - block));
  for (Line& l : lines) {
    l.x = tl.x + (col == 0 ? 0 : (col == 1 ? (r.width - l.width) * 0.5f : r.width - l.width));
    l.y = y;
    y += size;
  }
  return lines;
}

void WidgetPainter::DrawText(ImDrawList* dl, const TextSpec& text, const Rect& r, float height) const {
  ImFont* font = FontFor(text);
  ImU32 col = U32(text.color);
  for (const Line& l : Layout(text, r, height))
    dl->AddText(font, static_cast<float>(text.fontSize), ImVec2(std::round(l.x), std::round(l.y)), col,
                l.begin, l.end);
}

// Returns the GL copy of a texture, uploading it on first use, and marks it as used so that the
// sweep at the end of Draw spares it. Pixels are read only when the entry is made. The map is
// keyed by address, which a new texture may inherit from a destroyed one, so the weak pointer must
// also still lead to the same object.
unsigned WidgetPainter::TextureFor(const std::shared_ptr<Texture2D>& texture) {
  auto it = textures_.find(texture.get());
  if (it != textures_.end() && it->second.source.lock() == texture) {
    it->second.used = true;
    return it->second.id;
  }
  // The address now belongs to another texture. The old entry has to go first, since emplace would
  // not replace it.
  if (it != textures_.end()) {
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
  }
  GpuTexture t;
  t.source = texture;
  t.used = true;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture->pixels().data());
  // GL's default minifying filter needs mipmaps, and none are uploaded, so it has to be set.
  // Enlarged pixels stay sharp blocks.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Clamping keeps the filter from mixing in the opposite edge at the borders.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  textures_.emplace(texture.get(), t);
  return t.id;
}

void WidgetPainter::Draw(Scene& scene, int width, int height, double time) {
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  const float h = static_cast<float>(height);
  (void)width;
  // Marks are cleared here, set by TextureFor during the walk, and read by the sweep at the end.
  for (auto& [key, t] : textures_) t.used = false;
  std::vector<Dropdown*> open;

  for (RectTransform* e : RectTransform::InDrawOrder(scene)) {
    Rect r = e->rect();
    ImVec2 a = TopLeft(r, h), b = BottomRight(r, h);
    // Set by an Image and reused by the Selectable shading below, so the Image must come earlier
    // among the element's components for the shade to follow its corners.
    float rounding = 0;
    for (const auto& comp : e->gameObject().components()) {
      Component* c = comp.get();
      if (!c->enabled()) continue;
      if (auto* img = dynamic_cast<Image*>(c)) {
        // Limited to half the shorter side: a radius of 16 on a 40 x 20 rectangle becomes 10.
        rounding = std::min(img->cornerRadius, std::min(r.width, r.height) * 0.5f);
        float roll = e->transform().localRotation.EulerAngles().z;
        // Within a hundredth of a degree the upright path is taken; the turned quads further down
        // have square corners.
        bool rotated = std::fabs(mathf::DeltaAngle(0, roll)) > 0.01f;
        // The first match decides: material shader, then texture, then sprite name, then plain
        // rectangle. The two material shapes take no tint from the image's colour.
        if (img->material && img->material->shader == "HueSquare") {
          SaturationValueSquare(dl, a, b, img->material->GetFloat("_H"));
        } else if (img->material && img->material->shader == "HueBar") {
          HueBar(dl, a, b);
        } else if (img->texture) {
          ImTextureID id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(TextureFor(img->texture)));
          // Texture rows run bottom up, so the rectangle's top shows v = 1.
          if (rotated) {
            Vector2 pv = e->position();
            float s = std::sin(roll * kDeg2Rad), co = std::cos(roll * kDeg2Rad);
            // Turns a corner about the element's position while y still points up, and flips
            // afterwards; flipping first would reverse the direction. With a roll of 90 degrees, a
            // point 10 to the right lands 10 above.
            auto turn = [&](float x, float y) {
              float dx = x - pv.x, dy = y - pv.y;
              return ImVec2(pv.x + dx * co - dy * s, h - (pv.y + dx * s + dy * co));
            };
            dl->AddImageQuad(id, turn(r.x, r.y + r.height), turn(r.x + r.width, r.y + r.height),
                             turn(r.x + r.width, r.y), turn(r.x, r.y), ImVec2(0, 1), ImVec2(1, 1),
                             ImVec2(1, 0), ImVec2(0, 0), U32(img->color));
          } else {
            dl->AddImageRounded(id, a, b, ImVec2(0, 1), ImVec2(1, 0), U32(img->color), rounding);
          }
        } else if (img->color.a > 0) {
          if (img->sprite == "circle") {
            Ellipse(dl, ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), r.width * 0.5f, r.height * 0.5f,
                    U32(img->color));
          } else if (img->sprite == "ring") {
            // ImGui centres a stroke on its radius, so half the width is taken off to keep the
            // ring inside: radius 20 gives a width of 6 drawn at 17, covering 14 to 20.
            const float radius = std::min(r.width, r.height) * 0.5f, width = std::max(1.5f, radius * 0.3f);
            dl->AddCircle(ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), radius - width * 0.5f,
                          U32(img->color), 32, width);
          } else if (rotated) {
            Vector2 pv = e->position();
            float s = std::sin(roll * kDeg2Rad), co = std::cos(roll * kDeg2Rad);
            auto turn = [&](float x, float y) {
              float dx = x - pv.x, dy = y - pv.y;
              return ImVec2(pv.x + dx * co - dy * s, h - (pv.y + dx * s + dy * co));
            };
            dl->AddQuadFilled(turn(r.x, r.y + r.height), turn(r.x + r.width, r.y + r.height),
                              turn(r.x + r.width, r.y), turn(r.x, r.y), U32(img->color));
          } else {
            dl->AddRectFilled(a, b, U32(img->color), rounding);
          }
        }
      } else if (auto* raw = dynamic_cast<RawImage*>(c)) {
        // Nothing is drawn without a texture, without the callback (calling an empty one would
        // throw), or when it answers 0.
        unsigned id = raw->texture && pictureTexture ? pictureTexture(raw->texture.get()) : 0;
        // GL pictures run bottom up, like Texture2D.
        if (id)
          dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), a, b, ImVec2(0, 1),
                       ImVec2(1, 0), U32(raw->color));
      } else if (auto* text = dynamic_cast<Text*>(c)) {
        DrawText(dl, TextSpec::Of(*text), r, h);
      } else if (auto* slider = dynamic_cast<Slider*>(c)) {
        bool horizontal = slider->direction == Slider::Direction::LeftToRight ||
                          slider->direction == Slider::Direction::RightToLeft;
        bool reversed = slider->direction == Slider::Direction::RightToLeft ||
                        slider->direction == Slider::Direction::TopToBottom;
        float t = slider->normalizedValue();
        float cross = horizontal ? r.height : r.width;
        // Sizes follow the slider's thickness: 50 pixels give a knob radius of 21 and a track of
        // 11. The track is inset by the knob's radius at both ends, so the knob stays inside the
        // element at 0 and 1.
        float knob = cross * 0.42f, track = std::max(2.0f, cross * 0.22f);
        ImVec2 ta, tb, fa, fb, k;
        if (horizontal) {
          float cy = (a.y + b.y) * 0.5f, x0 = a.x + knob, x1 = b.x - knob;
          // For a slider 200 wide and 50 high the track runs from 21 to 179; at 0.25 the knob sits
          // at 60.5, or at 139.5 when reversed. The fill lies between the knob and the end where
          // the value is 0.
          float kx = reversed ? x1 - (x1 - x0) * t : x0 + (x1 - x0) * t;
          ta = ImVec2(x0, cy - track * 0.5f), tb = ImVec2(x1, cy + track * 0.5f);
          fa = ImVec2(reversed ? kx : x0, ta.y), fb = ImVec2(reversed ? x1 : kx, tb.y);
          k = ImVec2(kx, cy);
        } else {
          float cx = (a.x + b.x) * 0.5f, y0 = b.y - knob, y1 = a.y + knob;  // y0 is the bottom
          // Screen y grows downward, so y0 exceeds y1 and a rising value subtracts from y0. The
          // fill's corners are chosen to keep fa above fb in both directions.
          float ky = reversed ? y1 + (y0 - y1) * t : y0 - (y0 - y1) * t;
          ta = ImVec2(cx - track * 0.5f, y1), tb = ImVec2(cx + track * 0.5f, y0);
          fa = ImVec2(ta.x, reversed ? y1 : ky), fb = ImVec2(tb.x, reversed ? ky : y0);
          k = ImVec2(cx, ky);
        }
        dl->AddRectFilled(ta, tb, U32(slider->trackColor), track * 0.5f);
        dl->AddRectFilled(fa, fb, U32(slider->fillColor), track * 0.5f);
        dl->AddCircleFilled(ImVec2(k.x, k.y + 1.5f), knob, U32(Color(0, 0, 0, 0.25f)), 32);
        dl->AddCircleFilled(k, knob, U32(slider->handleColor), 32);
        dl->AddCircle(k, knob, U32(Color(0, 0, 0, 0.18f)), 32, 1.0f);
      } else if (auto* toggle = dynamic_cast<Toggle*>(c)) {
        // A toggle with its own checkmark gets no switch; continue also passes over the Selectable
        // shading for this component.
        if (toggle->checkmark) continue;
        // A switch at the element's left: a pill track with a round knob.
        float th = std::min(r.height, 26.0f * std::max(1.0f, r.height / 44.0f)), tw = th * 1.75f;
        // The switch is 26 high in a row of up to 44, grows in proportion beyond (52 at 88), and
        // never exceeds the row's height.
        ImVec2 p0(a.x, (a.y + b.y) * 0.5f - th * 0.5f), p1(a.x + tw, (a.y + b.y) * 0.5f + th * 0.5f);
        Color trackOn = Theme::kAccent, trackOff(0.45f, 0.47f, 0.52f, 1);
        dl->AddRectFilled(p0, p1, U32(toggle->isOn() ? trackOn : trackOff), th * 0.5f);
        float kr = th * 0.5f - 3;
        float kx = toggle->isOn() ? p1.x - th * 0.5f : p0.x + th * 0.5f;
        dl->AddCircleFilled(ImVec2(kx, (p0.y + p1.y) * 0.5f), kr, U32(Color::White()), 32);
      } else if (auto* field = dynamic_cast<InputField*>(c)) {
        float pad = 8;
        Rect inner(r.x + pad, r.y, std::max(0.0f, r.width - 2 * pad), r.height);
        TextSpec shown;
        Rect layoutRect = inner;
        // A field without a text component has its text drawn here. Otherwise that Text is drawn
        // as a component in its own right, and only its style and rectangle are borrowed to place
        // the caret.
        if (!field->textComponent) {
          shown.text = field->text();
          shown.fontSize = static_cast<int>(r.height * 0.5f);
          shown.color = Theme::kDarkInk;
          DrawText(dl, shown, inner, h);
        } else {
          shown = TextSpec::Of(*field->textComponent);
          if (auto* tr = field->textComponent->gameObject().GetComponent<RectTransform>())
            layoutRect = tr->rect();
        }
        const TextSpec* layoutOf = &shown;
        // The caret shows while twice the time has an even whole part: on from 0 to 0.5, off from
        // 0.5 to 1.
        if (field->isFocused() && static_cast<long>(time * 2) % 2 == 0) {
          auto lines = Layout(*layoutOf, layoutRect, h);
          float size = static_cast<float>(layoutOf->fontSize);
          // The caret stands one pixel after the end of the last line.
          float cx = lines.empty() ? TopLeft(layoutRect, h).x : lines.back().x + lines.back().width + 1;
          float cy = lines.empty() ? (a.y + b.y) * 0.5f - size * 0.5f : lines.back().y;
          // Empty text has no lines to measure, so a single bar is laid out to find where the
          // first character would go. Middle left needs no probe, as the fallback above already
          // gives that spot.
          if (lines.empty() && layoutOf->alignment != TextAnchor::MiddleLeft) {
            TextSpec probe = *layoutOf;
            probe.text.assign(1, '|');
            auto pl = Layout(probe, layoutRect, h);
            if (!pl.empty()) cx = pl[0].x, cy = pl[0].y;
          }
          dl->AddRectFilled(ImVec2(cx, cy + size * 0.1f), ImVec2(cx + 2, cy + size * 1.05f),
                            U32(layoutOf->color));
        }
      } else if (auto* dropdown = dynamic_cast<Dropdown*>(c)) {
        // The arrow is centred in a square as wide as the element is high, at its right end. The
        // caption stops where that square begins: in 200 x 40 it spans 10 to 160.
        float ah = r.height * 0.16f, ax = b.x - r.height * 0.5f, ay = (a.y + b.y) * 0.5f;
        if (!dropdown->captionText && !dropdown->options.empty()) {
          TextSpec caption;
          caption.text = dropdown->options[static_cast<size_t>(dropdown->value())];
          caption.fontSize = static_cast<int>(r.height * 0.45f);
          caption.color = Theme::kDarkInk;
          DrawText(dl, caption, Rect(r.x + 10, r.y, r.width - r.height - 10, r.height), h);
        }
        dl->AddTriangleFilled(ImVec2(ax - ah, ay - ah * 0.5f), ImVec2(ax + ah, ay - ah * 0.5f),
                              ImVec2(ax, ay + ah * 0.6f), U32(Color(0.3f, 0.32f, 0.36f, 1)));
        // Kept for after the walk, so that an open list covers elements drawn later than its
        // dropdown.
        if (dropdown->expanded()) open.push_back(dropdown);
      }
      // Not part of the chain above: a component already drawn there can also be a Selectable, and
      // its shade must land on top of its shape.
      if (auto* sel = dynamic_cast<Selectable*>(c)) {
        if (sel->pressed()) dl->AddRectFilled(a, b, U32(Color(0, 0, 0, 0.14f)), rounding);
        if (!sel->interactable) dl->AddRectFilled(a, b, U32(Color(0.5f, 0.5f, 0.5f, 0.35f)), rounding);
      }
    }
  }

  // Within a list, order is depth: shadow, panel, the chosen option's tint under its label, and
  // the outline over everything.
  for (Dropdown* d : open) {
    Rect list = d->ListRect();
    ImVec2 a = TopLeft(list, h), b = BottomRight(list, h);
    dl->AddRectFilled(ImVec2(a.x + 2, a.y + 4), ImVec2(b.x + 2, b.y + 4), U32(Color(0, 0, 0, 0.22f)), 8);
    dl->AddRectFilled(a, b, U32(Color(0.98f, 0.98f, 0.99f, 1)), 8);
    for (int i = 0; i < static_cast<int>(d->options.size()); ++i) {
      Rect o = d->OptionRect(i);
      if (i == d->value())
        dl->AddRectFilled(TopLeft(o, h), BottomRight(o, h), U32(WithAlpha(Theme::kAccent, 0.18f)), 6);
      TextSpec label;
      label.text = d->options[static_cast<size_t>(i)];
      label.fontSize = static_cast<int>(std::min(o.height * 0.5f, 28.0f));
      label.color = Theme::kDarkInk;
      DrawText(dl, label, Rect(o.x + 10, o.y, o.width - 20, o.height), h);
    }
    dl->AddRect(a, b, U32(Color(0, 0, 0, 0.15f)), 8);
  }

  // Frees textures this call did not use. Those it did use must stay, because the draw list refers
  // to them by id until ImGui renders it. An image hidden for one frame is therefore uploaded
  // again when it returns.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!it->second.used) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vw
