// The Print window's check of the model (PrintCheck): run each time the window is shown, its
// summary in `summary`, the contacts marked by small red blocks and the loose parts covered
// in yellow on the turning preview (`contacts` and `loose` hold the marks' meshes, in the
// model's coordinates, as children of the preview object). JoinContacts adds the voxels
// that join every contact, as one undo step, then checks again and brings the preview up to
// date. Both say what they found or did in a message.
#pragma once

#include "engine/Component.h"
#include "export/PrintCheck.h"

namespace vw {

class Memory;
class MeshBuilder;
class MeshFilter;
class PrintPreview;
class Text;
struct Settings;

class PrintReadiness : public Component {
 public:
  // Set in the scene; any but the builder may be null.
  MeshBuilder* builder = nullptr;
  Memory* memory = nullptr;
  const Settings* settings = nullptr;  // the print voxel size (1 mm without it)
  Text* summary = nullptr;
  MeshFilter* contacts = nullptr;
  MeshFilter* loose = nullptr;
  PrintPreview* preview = nullptr;

  void Check();
  void JoinContacts();
  const PrintCheck::Report& report() const { return report_; }

 protected:
  void OnEnable() override { Check(); }

 private:
  PrintCheck::Report report_;
};

}  // namespace vw
