/*
 * Makes its tool the chosen one on release. The manager first deselects the buttons of other
 * modes, then this button marks itself, and only then are the tools refreshed, because Refresh
 * looks for the marked button. The manager is searched for up the chain of parents.
 */
#include "uniteditor/ToolButton.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "uniteditor/ToolManager.h"

namespace vw {

void ToolButton::Start() { FindParts(); }

void ToolButton::FindParts() {
  animator_ = gameObject().GetComponent<Animator>();
  for (Transform* t = transform().parent(); t && !manager_; t = t->parent())
    manager_ = t->gameObject().GetComponent<ToolManager>();
}

void ToolButton::PointerUp() {
  if (!manager_) FindParts();  // a release before the first frame
  if (manager_) manager_->clear(mode);
  selected = true;
  if (manager_) manager_->Refresh();
  // Set at once, so the highlight does not wait for the next fixed step.
  if (animator_) animator_->SetBool("active", selected);
}

void ToolButton::FixedUpdate() {
  if (animator_) animator_->SetBool("active", selected);
}

}  // namespace vw
