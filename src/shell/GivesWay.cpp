/*
 * Turns a target off while another element covers it; `hid_` is set only when the hiding happened
 * here, so a target already off stays off afterwards.
 */
#include "shell/GivesWay.h"

#include "engine/GameObject.h"

namespace vw {

void GivesWay::LateUpdate() {
  if (!target) return;
  bool covered = false;
  for (const GameObject* o : others) covered = covered || (o && o->activeInHierarchy());
  if (covered && target->activeSelf()) {
    target->SetActive(false);
    hid_ = true;
  } else if (!covered && hid_) {
    target->SetActive(true);
    hid_ = false;
  }
}

}  // namespace vw
