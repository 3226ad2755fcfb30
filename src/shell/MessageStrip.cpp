/*
 * Fills a fixed set of rows with the newest messages, ages those that fade and fits the strip
 * between its neighbours. LateUpdate adds frame time to the messages listed by the last Refresh,
 * dismisses the expired ones and refreshes. Refresh rebuilds `shown_`, which the row buttons also
 * use to find their message, and ends with Place.
 */
#include "shell/MessageStrip.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"

namespace vw {

namespace {

bool Fades(MessageKind kind) { return kind == MessageKind::Success || kind == MessageKind::Note; }

}  // namespace

Messages& MessageStrip::messages() const { return engine().services().messages; }

void MessageStrip::Dismiss(size_t row) {
  // Id 0 stands for an empty row, for which there is nothing to dismiss.
  if (uint64_t id = MessageIn(row)) messages().Dismiss(id);
  Refresh();
}

void MessageStrip::RunAction(size_t row) {
  if (uint64_t id = MessageIn(row)) messages().RunAction(id);
  Refresh();
}

void MessageStrip::Place() {
  RectTransform* own = gameObject().GetComponent<RectTransform>();
  if (!own) return;
  // Back to the home place first, so that rect() gives unshifted edges; otherwise each frame's
  // shift would build on the last.
  own->Stretch(anchorMin, anchorMax, offsetMin, offsetMax);
  const Rect home = own->rect();
  float left = home.x, right = home.x + home.width;
  for (RectTransform* e : keepRightOf)
    if (e && e->shown()) left = std::max(left, e->rect().x + e->rect().width + gap);
  for (RectTransform* e : keepLeftOf)
    if (e && e->shown()) right = std::min(right, e->rect().x - gap);
  float bottom = home.y;
  for (RectTransform* e : keepAbove)
    if (e && e->shown()) bottom = std::max(bottom, e->rect().y + e->rect().height + gap);
  const float rise = bottom - home.y;
  // Only the distance from home is added. With home.y 10, a neighbour's top at 50 and a gap of 5,
  // `rise` is 45; it goes to both vertical offsets and so keeps the height, while the left and
  // right edges move separately and change the width.
  own->Stretch(anchorMin, anchorMax, {offsetMin.x + left - home.x, offsetMin.y + rise},
               {offsetMax.x + right - (home.x + home.width), offsetMax.y + rise});
}

void MessageStrip::LateUpdate() {
  Messages& all = messages();
  // Successes and notes go once they have faded; their clocks run while they are shown.
  std::vector<uint64_t> gone;
  for (uint64_t id : shown_) {
    const Message* m = all.Find(id);
    if (!m || !Fades(m->kind)) continue;
    // A new entry starts at 0, and the clock stands still while a message has no row.
    if ((age_[id] += time().unscaledDeltaTime) >= kShowSeconds + kFadeSeconds) gone.push_back(id);
  }
  for (uint64_t id : gone) all.Dismiss(id);
  Refresh();
}

void MessageStrip::Refresh() {
  Messages& all = messages();
  shown_.clear();
  const auto& entries = all.entries();
  // Read from the back, so that row 0 gets the newest entry.
  for (auto it = entries.rbegin(); it != entries.rend() && shown_.size() < rows.size(); ++it)
    shown_.push_back(it->id);
  // Ages are dropped with their messages, not their rows, so a message pushed out of the rows
  // keeps the time it has used.
  for (auto it = age_.begin(); it != age_.end();) it = all.Find(it->first) ? std::next(it) : age_.erase(it);

  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const Message* m = i < shown_.size() ? all.Find(shown_[i]) : nullptr;
    if (row.row) row.row->SetActive(m != nullptr);
    if (!m) continue;
    float alpha = 1;
    if (Fades(m->kind)) {
      auto it = age_.find(m->id);
      const float age = it == age_.end() ? 0 : it->second;
      // At age 4.5 this is 1 - 0.5 / 1 = 0.5; before 4 seconds the formula exceeds 1 and the clamp
      // holds it there.
      alpha = std::clamp(1 - (age - kShowSeconds) / kFadeSeconds, 0.0f, 1.0f);
    }
    const Color face = faces[static_cast<int>(m->kind)];
    if (row.face) row.face->color = Color(face.r, face.g, face.b, face.a * alpha);
    const Color ink2(ink.r, ink.g, ink.b, ink.a * alpha);
    if (row.text) {
      row.text->text = m->text;
      row.text->color = ink2;
    }
    if (row.action) row.action->SetActive(!m->actionLabel.empty());
    if (row.actionText) {
      row.actionText->text = m->actionLabel;
      row.actionText->color = ink2;
    }
    if (row.dismissText) row.dismissText->color = ink2;
  }
  Place();
}

}  // namespace vw
