/*
 * Validates the folder typed into the input field on the same object, and either remembers it or
 * restores an earlier value and posts a warning.
 */
#include "projects/CheckPath.h"

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Services.h"
#include "engine/Settings.h"

namespace vw {

void CheckPath::Check() {
  InputField* field = gameObject().GetComponent<InputField>();
  if (!field) return;
  const std::string text = field->text();
  if (!text.empty() && FileSystem::IsDirectory(text)) {
    prevLegitPath = text;
    return;
  }
  if (!prevLegitPath.empty())
    field->SetTextWithoutNotify(prevLegitPath);
  else if (settings)
    field->SetTextWithoutNotify(settings->filepath);
  // The rejected text was copied before the field was reset, so the message can name both it and
  // the restored folder.
  engine().services().messages.Warning("There is no folder " + (text.empty() ? std::string("\"\"") : text) +
                                       "; the field is back to " + field->text());
}

}  // namespace vw
