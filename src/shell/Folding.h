// A side panel that collapses to its header. The content is the first child of the first
// child of the panel's element; folding hides it and swaps the fold button for the unfold
// button, unfolding does the reverse. Fold and UnFold are bound to those two buttons.
#pragma once

#include "engine/Component.h"

namespace vw {

class GameObject;

class Folding : public Component {
 public:
  GameObject* foldButton = nullptr;
  GameObject* unfoldButton = nullptr;
  bool folded = false;
  // Folds once the panel's content has woken.
  bool startFolded = false;

  void Start() override;

  void Fold();
  void UnFold();

  // The element that folding hides, or null when the panel has no such grandchild.
  GameObject* Content() const;
};

}  // namespace vw
