/*
 * Asks whether to save, replaces the model by a single unit and glides the camera to a position
 * worked out from the new model. Prompt leads to Save or straight to New, and Save goes on to New
 * only after the saver reports success. New calls ResetCam last because ResetTarget measures the
 * model as it then stands.
 */
#include "uniteditor/NewModel.h"

#include <algorithm>

#include "camera/look.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "shell/Prompt.h"
#include "uniteditor/Holder.h"
#include "uniteditor/ToProject.h"

namespace vw {

void NewModel::Prompt() {
  if (!prompt) return;
  prompt->GetPromptResult(
      "Save project first?", "file name", "Save", 25,
      [this](const std::optional<std::string>& answer) { Save(answer); }, "Don't save", [this] { New(); });
}

void NewModel::Save(const std::optional<std::string>& answer) {
  // A cancelled question, a missing saver and a failed save all end here with the model untouched.
  if (!answer || !(saver && saver->SaveProject(*answer))) return;
  New();
}

void NewModel::New() {
  if (holder) {
    Holder::Edit edit(*holder);  // a step like any other: undo brings the old model back
    holder->Clear();
    holder->Add(Vector3::Zero(), Color::White());
  }
  ResetCam();
}

Vector3 NewModel::ResetTarget() const {
  const float s = holder ? holder->GetMeshSize() : 0;
  const Vector3 c = holder ? holder->GetCenter() : Vector3::Zero();
  // With a mesh size of 2 and the centre at the origin, the camera goes to `pos` plus (-1.2, 0.8,
  // -2).
  return {pos.x - 0.6f * s + c.x, pos.y + 0.4f * s + c.y, pos.z - s + c.z};
}

void NewModel::ResetCam() {
  if (look) look->rot = Quaternion::Euler(rot.x, rot.y, rot.z);
  LerpToPosition(200, ResetTarget(), 1);
}

void NewModel::LerpToPosition(int steps, Vector3 target, float loss) {
  StartRoutine(Lerp(steps, target, loss));
}

Routine NewModel::Lerp(int steps, Vector3 target, float loss) {
  Camera* camera = scene().mainCamera();
  if (!camera) co_return;
  Vector3 current = camera->transform().position();
  for (int i = 0; i < steps; ++i) {
    // The share grows with the step: of 200 steps, i = 0 does not move the camera and i = 20
    // covers a tenth of what is left.
    const float t = std::clamp(static_cast<float>(i) / static_cast<float>(steps), 0.0f, 1.0f);
    current = current + (target - current) * t;
    camera->transform().SetPosition(current);
    if (Vector3::Distance(current, target) <= loss) co_return;
    co_await WaitForSeconds{0.005f};
  }
}

}  // namespace vw
