#include "projects/CheckPath.h"

#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "shell/Settings.h"

namespace vw {

void CheckPath::Check() {
  InputField* field = gameObject().GetComponent<InputField>();
  if (!field) return;
  const std::string text = field->text();
  if (!text.empty() && FileSystem::IsDirectory(text)) {
    prevLegitPath = text;
    return;
  }
  field->SetTextWithoutNotify(prevLegitPath.empty() ? Settings::filepath() : prevLegitPath);
}

}  // namespace vw
