/*
 * A request hands the world to the collector and marks itself pending; the Update that finds the
 * collector complete joins the chunks into one mesh, gives it to the holder and calls the
 * requester back.
 */
#include "export/PrintPreviewMesh.h"

#include <memory>
#include <utility>

#include "engine/Log.h"
#include "engine/Rendering.h"
#include "world/MeshBuilder.h"

namespace vw {

PrintPreviewMesh::PrintPreviewMesh() : meshes_("Print preview") {}

void PrintPreviewMesh::Request(std::function<void()> callback) {
  if (!world) {
    Log::Error("Print preview: there is no model to show");
    return;
  }
  callback_ = std::move(callback);
  meshes_.RequestEachChunk(*world);
  pending_ = true;
}

void PrintPreviewMesh::Update() {
  if (pending_ && meshes_.complete()) Show();
}

void PrintPreviewMesh::Show() {
  auto mesh = std::make_shared<Mesh>(meshes_.Join());
  mesh->RecalculateBounds();
  if (holder)
    holder->mesh = std::move(mesh);
  else
    Log::Error("Print preview: no preview holder is set; the preview mesh is not shown");
  meshes_.Clear();
  pending_ = false;
  // Taken out first: the callback may well ask for the next preview.
  std::function<void()> callback = std::move(callback_);
  // A moved-from std::function has an unspecified state, so the member is emptied explicitly
  // before the call, which may set it anew through Request.
  callback_ = nullptr;
  if (callback) callback();
}

}  // namespace vw
