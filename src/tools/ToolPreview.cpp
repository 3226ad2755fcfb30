/*
 * Turns the pointer's last position into up to three placed objects. The pointer handlers only
 * store which pointer is followed and where it is; LateUpdate then has a tool aim from that point,
 * and Show turns the answer into colours, sizes and visibility, so several events within a frame
 * cost one aim. Show ends in Place, Hide and SetOutline, which skip objects the scene left null.
 * OutlineMesh and CubeMesh both build their geometry through AppendBox.
 */
#include "tools/ToolPreview.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "tools/TouchRay.h"

namespace vw {

namespace {

// The ghost sits just inside its cell and the box just outside its cells, so neither
// flickers against the faces of voxels next to them.
constexpr float kGhostScale = 0.98f;
// Added to the full size, so each face of the box stands out by half of it, 0.01.
constexpr float kBoxMargin = 0.02f;

Color WithAlpha(Color c, float a) { return Color(c.r, c.g, c.b, a); }

}  // namespace

// Each triangle (a, b, c) has (b - a) x (c - a) pointing out, as the voxels' faces do, so that
// the renderer's back-face culling keeps the outside.
void ToolPreview::AppendBox(Mesh& mesh, std::vector<int32_t>& triangles, Vector3 centre, Vector3 half,
                            Color color) {
  for (int n = 0; n < 3; ++n)
    for (float sign : {-1.0f, 1.0f}) {
      Vector3 normal, u, v;
      // For n = 0 and sign +1 the normal is +x, u is +y and v is +z, and y x z = x. For sign -1
      // the swap gives z x y = -x.
      normal[n] = sign;
      u[(n + 1) % 3] = 1;
      v[(n + 2) % 3] = 1;
      if (sign < 0) std::swap(u, v);  // u x v stays the outward normal
      // The mesh may already hold other boxes, so indices count from its present end. Each face
      // gets four vertices of its own, since a shared corner could hold only one normal: 24
      // vertices and 36 indices a box.
      const int32_t base = static_cast<int32_t>(mesh.vertices.size());
      for (Vector2 c : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
        const Vector3 corner = normal + u * c.x + v * c.y;
        mesh.vertices.push_back(centre + Vector3(corner.x * half.x, corner.y * half.y, corner.z * half.z));
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
      }
      // The corners run round the face, so the first triangle has edges 2u and 2u + 2v, whose
      // cross product is 4(u x v), outward.
      for (int32_t i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
    }
}

std::shared_ptr<Mesh> ToolPreview::CubeMesh(float side) {
  auto mesh = std::make_shared<Mesh>();
  std::vector<int32_t> triangles;
  AppendBox(*mesh, triangles, Vector3::Zero(), Vector3::One() * (side * 0.5f));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> ToolPreview::OutlineMesh(Vector3 size, float width) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Outline";
  std::vector<int32_t> triangles;
  const Vector3 half = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float sa : {-1.0f, 1.0f})
      for (float sb : {-1.0f, 1.0f}) {
        // The beam along `axis` through the edge at (sa, sb) on the other two axes.
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        Vector3 centre, extent;
        centre[a] = sa * half[a];
        centre[b] = sb * half[b];
        // Half a width more at each end fills the corners where three beams meet: with size 1 and
        // width 0.06 the half length is 0.53, flush with the outer sides of the crossing beams.
        extent[axis] = half[axis] + width * 0.5f;
        extent[a] = extent[b] = width * 0.5f;
        AppendBox(*mesh, triangles, centre, extent);
      }
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateBounds();
  return mesh;
}

void ToolPreview::OnPointerHover(PointerEventData& data) {
  pointing_ = true;
  pointer_ = data.pointerId;
  point_ = data.position;
}

// Another pointer leaving must not hide what the followed one shows.
void ToolPreview::OnPointerExit(PointerEventData& data) {
  if (data.pointerId == pointer_) pointing_ = false;
}

void ToolPreview::OnPointerDown(PointerEventData& data) {
  if (!IsToolPointer(data)) return;
  pointing_ = true;
  pointer_ = data.pointerId;
  point_ = data.position;
}

// Moves the point without setting pointing_, so a drag cannot bring back a preview that OnDisable
// ended.
void ToolPreview::OnDrag(PointerEventData& data) {
  if (data.pointerId == pointer_) point_ = data.position;
}

void ToolPreview::OnPointerUp(PointerEventData& data) {
  if (data.pointerId != pointer_) return;
  // The mouse goes on hovering where it was let go; a finger has left the glass.
  point_ = data.position;
  if (data.pointerId >= 0) pointing_ = false;
}

void ToolPreview::Start() { Show(ToolTarget()); }

// Forgetting the pointer keeps the preview hidden after re-enabling until the next hover or press.
void ToolPreview::OnDisable() {
  pointing_ = false;
  Show(ToolTarget());
}

void ToolPreview::LateUpdate() {
  ToolTarget target;
  // The first enabled tool that can aim decides, even if it answers kNone. A null entry fails the
  // cast and is passed over before enabled() is called.
  if (pointing_)
    for (Component* tool : tools)
      if (auto* aim = dynamic_cast<IToolAim*>(tool); aim && tool->enabled()) {
        target = aim->Aim(Vector3(point_.x, point_.y, 0));
        break;
      }
  Show(target);
}

void ToolPreview::Show(const ToolTarget& t) {
  shown_ = t;
  Color color = addColor;
  switch (t.effect) {
    case ToolTarget::Effect::kAdd:
      break;
    case ToolTarget::Effect::kRemove:
      color = removeColor;
      break;
    case ToolTarget::Effect::kPaint:
      color = paintColor ? *paintColor : addColor;
      break;
    case ToolTarget::Effect::kPick:
      color = pickColor;
      break;
    case ToolTarget::Effect::kSelect:
      color = selectColor;
      break;
  }
  // The chosen colour's own alpha is dropped: the outline is drawn with 1, the ghost and the box
  // with their own values.
  color.a = 1;
  if (t.kind == ToolTarget::Kind::kCell) {
    if (t.effect == ToolTarget::Effect::kAdd)
      Place(ghost, t.cell, Vector3::One() * kGhostScale, WithAlpha(color, ghostAlpha));
    else
      Hide(ghost);
    Hide(box);
    SetOutline(Vector3::One(), t.cell, color);
  } else if (t.kind == ToolTarget::Kind::kBox) {
    // Corners are cell centres and both cells count, hence the + 1, and they may come in either
    // order, hence fabs. From x = 5 to x = 2 the size is 4 and the centre 3.5.
    const Vector3 size(std::fabs(t.to.x - t.from.x) + 1, std::fabs(t.to.y - t.from.y) + 1,
                       std::fabs(t.to.z - t.from.z) + 1);
    const Vector3 centre = (t.from + t.to) * 0.5f;
    Hide(ghost);
    Place(box, centre, size + Vector3::One() * kBoxMargin, WithAlpha(color, boxAlpha));
    SetOutline(size, centre, color);
  } else {
    Hide(ghost);
    Hide(box);
    Hide(outline);
  }
}

void ToolPreview::Place(GameObject* object, Vector3 centre, Vector3 scale, Color color) {
  if (!object) return;
  object->SetActive(true);
  object->transform().SetPosition(centre);
  object->transform().localScale = scale;
  if (auto* r = object->GetComponent<MeshRenderer>(); r && r->material()) r->material()->color = color;
}

void ToolPreview::Hide(GameObject* object) {
  if (object && object->activeSelf()) object->SetActive(false);
}

void ToolPreview::SetOutline(Vector3 size, Vector3 centre, Color color) {
  if (!outline) return;
  MeshFilter* filter = outline->GetComponent<MeshFilter>();
  // Moving between single cells keeps size 1, so the mesh is rebuilt only when a box changes size.
  if (filter && (size != outlineSize_ || !filter->mesh)) {
    filter->mesh = OutlineMesh(size, kOutlineWidth);
    outlineSize_ = size;
  }
  // The size is built into the mesh and the scale stays 1, because scaling would thicken the beams
  // along with the box.
  Place(outline, centre, Vector3::One(), color);
}

}  // namespace vw
