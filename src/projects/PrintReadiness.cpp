/*
 * Checks the model for printing and shows the result as text and as marker meshes. Check takes a
 * fresh snapshot, stores the report and rebuilds summary and marks from it. JoinContacts edits the
 * model and then calls Check, so its closing message and the marks describe the joined model.
 */
#include "projects/PrintReadiness.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Rendering.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "engine/Text.h"
#include "export/ModelSnapshot.h"
#include "export/PrintPreview.h"
#include "export/PrintPreviewMesh.h"
#include "undo/Memory.h"
#include "world/MeshBuilder.h"

namespace vw {

namespace {

// Axis-aligned blocks of half-size `h` around `centres`, each face with its own vertices.
std::shared_ptr<Mesh> Blocks(const std::vector<Vector3>& centres, float h) {
  // Corners as signs to be scaled by the half-size. The row order matches kNormals: up, down, -x,
  // +x, +z, -z.
  static constexpr int kFaces[6][4][3] = {
      {{1, 1, 1}, {1, 1, -1}, {-1, 1, 1}, {-1, 1, -1}},
      {{-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}},
      {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}},
      {{1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1}},
      {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
      {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
  };
  // Odd faces list their corners so that the first winding would face inwards; they use the second
  // one, which keeps all six faces turned outwards.
  static constexpr int kTriangles[2][6] = {{0, 1, 2, 2, 1, 3}, {3, 1, 2, 2, 1, 0}};
  static constexpr float kNormals[6][3] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0},
                                           {1, 0, 0}, {0, 0, 1},  {0, 0, -1}};
  auto mesh = std::make_shared<Mesh>();
  std::vector<int32_t> triangles;
  for (const Vector3& c : centres)
    for (int f = 0; f < 6; ++f) {
      // Indices count from the face's first vertex. A block adds 24 vertices and 36 indices,
      // because corners shared between faces would need more than one normal.
      const auto base = static_cast<int32_t>(mesh->vertices.size());
      for (const auto& k : kFaces[f]) {
        mesh->vertices.emplace_back(c.x + h * k[0], c.y + h * k[1], c.z + h * k[2]);
        mesh->normals.emplace_back(kNormals[f][0], kNormals[f][1], kNormals[f][2]);
      }
      for (int t : kTriangles[f % 2]) triangles.push_back(base + t);
    }
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateBounds();
  return mesh;
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Rounds to a tenth, and %g drops a trailing zero: 12.34 gives "12.3" and 12.0 gives "12".
std::string Millimetres(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::round(v * 10) / 10);
  return text;
}

}  // namespace

void PrintReadiness::Check() {
  if (!builder) return;
  const float mm = settings ? settings->printVoxelSize : 1;
  report_ = PrintCheck::Run(ModelSnapshot::Of(*builder).voxels(), mm);
  const PrintCheck::Report& r = report_;
  if (summary) {
    std::string text = Count(r.voxels, "voxel", "voxels");
    if (r.voxels > 0) {
      text += ", " + Millimetres(r.sizeMm.x) + " x " + Millimetres(r.sizeMm.y) + " x " +
              Millimetres(r.sizeMm.z) + " mm\n" + Count(r.parts.size(), "part", "parts");
      if (r.LooseParts() > 0) text += " (" + std::to_string(r.LooseParts()) + " loose)";
      const size_t touches = r.edgeContacts.size() + r.cornerContacts.size();
      if (touches > 0) text += ", " + Count(touches, "contact", "contacts") + " to join";
      if (!r.pinches.empty()) text += ", " + Count(r.pinches.size(), "pinch", "pinches");
      // A manifold model with loose parts gets neither verdict; the count of loose parts in the
      // line above stands for it.
      text += r.manifold && r.LooseParts() == 0 ? "\nReady to print" : (r.manifold ? "" : "\nNot manifold");
    }
    summary->text = text;
  }
  std::vector<Vector3> points;
  for (const auto* list : {&r.edgeContacts, &r.cornerContacts})
    for (const PrintCheck::Contact& c : *list) points.push_back(c.at);
  for (const Vector3& p : r.pinches) points.push_back(p);
  // The mesh is replaced even when there are no points, which clears the marks of an earlier
  // check.
  if (contacts) contacts->mesh = Blocks(points, 0.22f);
  std::vector<Vector3> cells;
  for (const PrintCheck::Cell& c : r.looseCells)
    cells.emplace_back(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z));
  // A shade larger than the voxels, so that the cover shows over the model's own faces.
  if (loose) loose->mesh = Blocks(cells, 0.52f);
}

void PrintReadiness::JoinContacts() {
  if (!builder) return;
  // The additions are worked out from a snapshot before the edit opens, so a model with nothing to
  // join is never put into an edit.
  const std::vector<PrintCheck::Addition> added =
      PrintCheck::JoinContacts(ModelSnapshot::Of(*builder).voxels());
  Messages& messages = engine().services().messages;
  if (added.empty()) {
    messages.Note("Nothing to join: no voxels touch only along an edge or at a corner");
    return;
  }
  {
    // The braces end the edit before Check takes its new snapshot.
    Memory::Edit edit(*builder, memory);
    for (const PrintCheck::Addition& a : added)
      builder->AddVoxel(
          Vector3(static_cast<float>(a.cell.x), static_cast<float>(a.cell.y), static_cast<float>(a.cell.z)),
          a.color, true);
  }
  Check();
  // Check has just refreshed report_, so this tells whether one pass was enough; added voxels can
  // leave a model that is still not manifold.
  messages.Success("Joined the contacts with " + Count(added.size(), "voxel", "voxels") +
                   (report_.manifold ? "" : "; some remain, try again"));
  if (preview && preview->previewMesh) {
    PrintPreview* p = preview;
    // The preview object is refreshed from the callback handed to the mesh request, not directly
    // after it.
    preview->previewMesh->Request([p] { p->LateEnable(); });
  }
}

}  // namespace vw
