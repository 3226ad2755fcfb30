/*
 * Folds a panel by switching the active flags of its content and two buttons, skipping whichever
 * of them is missing, and records the state in `folded`.
 */
#include "shell/Folding.h"

#include "engine/GameObject.h"

namespace vw {

GameObject* Folding::Content() const {
  const auto& children = transform().children();
  if (children.empty()) return nullptr;
  const auto& grandchildren = children[0]->children();
  return grandchildren.empty() ? nullptr : &grandchildren[0]->gameObject();
}

void Folding::Start() {
  // Without `startFolded` nothing is touched, so content and buttons keep their state from the
  // scene.
  if (startFolded) Fold();
}

void Folding::Fold() {
  folded = true;
  if (GameObject* c = Content()) c->SetActive(false);
  if (foldButton) foldButton->SetActive(false);
  if (unfoldButton) unfoldButton->SetActive(true);
}

void Folding::UnFold() {
  folded = false;
  if (GameObject* c = Content()) c->SetActive(true);
  if (unfoldButton) unfoldButton->SetActive(false);
  if (foldButton) foldButton->SetActive(true);
}

}  // namespace vw
