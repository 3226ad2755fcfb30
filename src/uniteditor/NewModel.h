// Starts a new unit model, offering to save the current one first, and re-aims the camera at
// the model. The camera heads for `pos` scaled out by the model's reach and shifted by its
// centre, and `look` is turned to `rot`.
//
// The question answers Save (a typed name saves the model through `saver` first), Don't save
// or Cancel, which keeps the model. A save that fails keeps the model (the log says why)
// instead of throwing it away with the new one; so does a typed name without a saver. The
// new model is an undo step, so even Don't save loses nothing for good.
#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace vw {

class Holder;
class Prompt;
class ToProject;
class look;

class NewModel : public Component {
 public:
  // Set in the scene.
  Holder* holder = nullptr;
  ToProject* saver = nullptr;
  vw::Prompt* prompt = nullptr;  // the text question
  Vector3 pos;                   // camera offset from the model's centre, before scaling by its size
  Vector3 rot;                   // the camera's reset orientation, Euler angles in degrees
  vw::look* look = nullptr;      // the view surface's turn control

  // Bound to the new-model button: "Save project first?".
  void Prompt();
  // The question's Save (a name) and Cancel (none) answers.
  void Save(const std::optional<std::string>& answer);
  // One white unit at the origin, and the camera re-aimed (the model is left alone without a
  // holder).
  void New();
  void ResetCam();
  // Moves the main camera toward `target` in up to `steps` frames, taking a growing share of
  // the remaining way each frame, until it is within `loss` of it.
  void LerpToPosition(int steps, Vector3 target, float loss);

  // Where ResetCam sends the camera for the holder's model as it stands.
  Vector3 ResetTarget() const;

 private:
  Routine Lerp(int steps, Vector3 target, float loss);
};

}  // namespace vw
