// A side panel that collapses to its header. The content is the first child of the first
// child of the panel's element; folding hides it and swaps the fold button for the unfold
// button, unfolding does the reverse. Fold and UnFold are bound to those two buttons.
// Unfolding hides what the open content covers; folding brings it back.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace vw {

class GameObject;

class Folding : public Component {
 public:
  GameObject* foldButton = nullptr;
  GameObject* unfoldButton = nullptr;
  bool folded = false;
  // Hidden while the panel is unfolded, shown again when it folds.
  std::vector<GameObject*> covered;
  // Folds once the panel's content has woken.
  bool startFolded = false;

  void Start() override;

  void Fold();
  void UnFold();

  // The element that folding hides, or null when the panel has no such grandchild.
  GameObject* Content() const;
};

}  // namespace vw
