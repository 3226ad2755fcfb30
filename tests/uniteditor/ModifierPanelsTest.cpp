/*
 * Checks the panels that switch the unit editor's modifiers: which slot a chosen kind goes to,
 * what stopping and clearing leave behind, and how the mirror, hollow and one-shot panels act. The
 * fixture builds the panels by hand and ties each StopModifier to the Stop of its own panel. State
 * lives in three places, the manager's record of used slots, the active flags of the panel objects
 * and the shared modifiers object, and the tests check that these agree after each action.
 */
#include <gtest/gtest.h>

#include "UnitSceneFixture.h"
#include "engine/Dropdown.h"
#include "engine/Image.h"
#include "shell/CheckMark.h"
#include "uniteditor/AutoHollowModifier.h"
#include "uniteditor/HollowOnceModifier.h"
#include "uniteditor/MirrorModifier.h"
#include "uniteditor/ModifierItem.h"
#include "uniteditor/ModifierManager.h"
#include "uniteditor/ScaleModifier.h"
#include "uniteditor/StopModifier.h"

namespace vw {
namespace {

// A check mark: the CheckMark and the mark as its first child.
CheckMark& Mark(Scene& s, Transform& parent) {
  auto& o = s.CreateGameObject("Mark", &parent);
  s.CreateGameObject("Check", &o.transform());
  return o.AddComponent<CheckMark>();
}

// Looks at the first child, so in Mark the "Check" object has to be created before any other
// child.
bool MarkShown(const CheckMark* t) { return t->transform().children()[0]->gameObject().activeSelf(); }

// The modifier panel: a manager with its dropdown and two slots, each slot holding a mirror
// panel and a hollow panel (kinds 0 and 1), each with its StopModifier.
class ModifierPanels : public UnitScene {
 protected:
  void SetUp() override {
    UnitScene::SetUp();
    // Runs only when a test calls Load; until then the pointers below are null and the lists are
    // empty.
    extra = [this](Scene& s) {
      auto& root = s.CreateGameObject("Modifiers");
      manager = &root.AddComponent<ModifierManager>();
      dropdown = &s.CreateGameObject("Kind", &root.transform()).AddComponent<Dropdown>();
      // The position in this list is the kind, and it must match the order of the panels under
      // each slot: 0 mirror, 1 hollow. The third entry has no panel, to test a kind that no slot
      // can show.
      dropdown->options = {"Mirror", "Auto hollow", "Unknown"};
      for (int slot = 0; slot < 2; ++slot) {
        auto& o = s.CreateGameObject("Slot", &root.transform());
        auto& item = o.AddComponent<ModifierItem>();
        // Has to equal the slot's place in manager->displays, as it tells the slots apart when one
        // is cleared.
        item.myIndex = slot;
        items.push_back(&item);
        manager->displays.push_back(&o);

        auto& mirrorPanel = s.CreateGameObject("Mirror", &o.transform());
        auto& mirror = mirrorPanel.AddComponent<MirrorModifier>();
        mirror.top = &mirrorPanel.AddComponent<Image>();
        mirror.x = &Mark(s, mirrorPanel.transform());
        mirror.y = &Mark(s, mirrorPanel.transform());
        mirror.z = &Mark(s, mirrorPanel.transform());
        // The listener keeps a copy of this pointer, which stays good after this turn of the loop
        // for as long as the component lives.
        MirrorModifier* m = &mirror;
        mirrorPanel.AddComponent<StopModifier>().onStop.AddListener([m] { m->Stop(); });
        mirrors.push_back(m);

        auto& hollowPanel = s.CreateGameObject("Hollow", &o.transform());
        auto& hollow = hollowPanel.AddComponent<AutoHollowModifier>();
        hollow.all = &Mark(s, hollowPanel.transform());
        hollow.steady = &Mark(s, hollowPanel.transform());
        AutoHollowModifier* h = &hollow;
        hollowPanel.AddComponent<StopModifier>().onStop.AddListener([h] { h->Stop(); });
        hollows.push_back(h);
      }
    };
  }

  ModifierManager* manager = nullptr;
  Dropdown* dropdown = nullptr;
  std::vector<ModifierItem*> items;
  std::vector<MirrorModifier*> mirrors;
  std::vector<AutoHollowModifier*> hollows;
};

TEST_F(ModifierPanels, SlotsFillTheFirstFreeSlotEachKindOnceAndAnyClears) {
  Load();
  // Every panel starts hidden with its modifier off.
  for (auto* item : items)
    for (Transform* child : item->transform().children()) EXPECT_FALSE(child->gameObject().activeSelf());
  EXPECT_FALSE(modifiers->hollow);
  EXPECT_FALSE(modifiers->mirror);
  EXPECT_EQ(manager->maxModifiers, 2);

  // The steps run on one panel without a reset, so each depends on those before it and their order
  // matters. Clearing slot 0 does not move the hollow panel down from slot 1, which is why the
  // next mirror goes back into slot 0.
  struct Step {
    const char* name;
    int kind;  // -1: clear slot `clear`
    int clear;
    int slotsInUse;  // afterwards
  } steps[] = {
      {"mirror into slot 0", 0, 0, 1},          {"mirror again is ignored", 0, 0, 1},
      {"kind without an entry", 2, 0, 1},       {"hollow into slot 1", 1, 0, 2},
      {"clear slot 0 before slot 1", -1, 0, 1}, {"clear slot 0 again is ignored", -1, 0, 1},
      {"mirror into the free slot 0", 0, 0, 2}, {"clear slot 1", -1, 1, 1},
      {"hollow again into slot 1", 1, 0, 2},
  };
  for (const auto& s : steps) {
    if (s.kind >= 0) {
      dropdown->SetValue(s.kind);
      manager->AddModifier();
    } else {
      items[s.clear]->Clear();
    }
    // This is the number of slots in use, not the place of the last one: with only slot 1 taken it
    // is 1.
    EXPECT_EQ(manager->currentDisplay, s.slotsInUse) << s.name;
  }
  EXPECT_EQ(manager->used, (std::vector<bool>{true, true}));
  EXPECT_TRUE(mirrors[0]->gameObject().activeSelf());
  EXPECT_FALSE(hollows[0]->gameObject().activeSelf());
  EXPECT_TRUE(hollows[1]->gameObject().activeSelf());
  EXPECT_TRUE(modifiers->hollow);  // showing the hollow panel switched it on
  EXPECT_EQ(items[1]->index, 1);
}

// The remove button as the scene binds it: the panel's stop, then the slot's clear.
TEST_F(ModifierPanels, RemovingASlotBeforeTheLastLeavesNoLitPanelBehind) {
  Load();
  dropdown->SetValue(0);
  manager->AddModifier();
  dropdown->SetValue(1);
  manager->AddModifier();
  MirrorModifier* m = mirrors[0];
  // Mirroring must be on before an axis is chosen, since SetX is ignored while it is off.
  m->Toggle();
  m->SetX();
  ASSERT_TRUE(modifiers->mirror && MarkShown(m->x));

  m->gameObject().GetComponent<StopModifier>()->Stop();
  items[0]->Clear();
  EXPECT_FALSE(modifiers->mirror);
  EXPECT_FALSE(m->gameObject().activeSelf());
  EXPECT_FALSE(MarkShown(m->x));
  // Clearing slot 0 must leave the later slot alone, both its panel and its modifier.
  EXPECT_TRUE(hollows[1]->gameObject().activeSelf());
  EXPECT_TRUE(modifiers->hollow);

  // Back again, it shows unlit and mirrors nothing until switched on.
  dropdown->SetValue(0);
  manager->AddModifier();
  EXPECT_TRUE(m->gameObject().activeSelf());
  EXPECT_FALSE(MarkShown(m->x) || MarkShown(m->y) || MarkShown(m->z));
  EXPECT_FALSE(modifiers->mirror);

  // The hollow panel comes back lit in the toolkit's mode, which its hollowing uses.
  hollows[1]->SetSteady();
  hollows[1]->gameObject().GetComponent<StopModifier>()->Stop();
  items[1]->Clear();
  dropdown->SetValue(1);
  manager->AddModifier();
  EXPECT_TRUE(modifiers->hollow);
  EXPECT_TRUE(MarkShown(hollows[1]->steady) && !MarkShown(hollows[1]->all));
}

TEST_F(ModifierPanels, MirrorAxesOnlyWhileSwitchedOn) {
  Load();
  MirrorModifier* m = mirrors[0];
  // Two different colours, so that the colour of the top image tells whether the panel is switched
  // on.
  m->defColor = Color(0.5f, 0.5f, 0.5f, 1);
  m->actColor = Color(0, 1, 0, 1);
  m->SetY();  // off: ignored
  EXPECT_EQ(modifiers->mirrorMode, MirrorMode::X);
  EXPECT_FALSE(modifiers->mirror);
  m->Toggle();
  EXPECT_TRUE(modifiers->mirror);
  EXPECT_EQ(m->top->color, m->actColor);
  m->SetZ();
  EXPECT_EQ(modifiers->mirrorMode, MirrorMode::Z);
  // The axes exclude each other: choosing one lights its mark and puts out the other two.
  EXPECT_FALSE(MarkShown(m->x));
  EXPECT_FALSE(MarkShown(m->y));
  EXPECT_TRUE(MarkShown(m->z));
  m->SetY();
  EXPECT_EQ(modifiers->mirrorMode, MirrorMode::Y);
  EXPECT_TRUE(MarkShown(m->y) && !MarkShown(m->z));
  m->Toggle();
  EXPECT_FALSE(modifiers->mirror);
  EXPECT_EQ(m->top->color, m->defColor);
}

TEST_F(ModifierPanels, HollowPanelModesAndStop) {
  Load();
  AutoHollowModifier* h = hollows[0];
  // No Toggle is needed here, unlike on the mirror panel: choosing a mode switches hollowing on by
  // itself.
  h->SetSteady();
  EXPECT_TRUE(modifiers->hollow);
  EXPECT_EQ(modifiers->hollowMode, HollowMode::Steady);
  EXPECT_TRUE(MarkShown(h->steady) && !MarkShown(h->all));
  h->SetAll();
  EXPECT_EQ(modifiers->hollowMode, HollowMode::All);
  EXPECT_TRUE(MarkShown(h->all) && !MarkShown(h->steady));
  h->Stop();
  EXPECT_FALSE(modifiers->hollow);
}

TEST_F(ModifierPanels, OneShotButtonsActOnRelease) {
  HollowOnceModifier* hollow = nullptr;
  ScaleModifier* scale = nullptr;
  // Copies the fixture's builder before extra is replaced. The new lambda must call this copy,
  // because calling extra would call itself without end.
  auto panels = extra;
  extra = [&, panels](Scene& s) {
    panels(s);
    auto& a = s.CreateGameObject("HollowNow");
    hollow = &a.AddComponent<HollowOnceModifier>();
    hollow->top = &a.AddComponent<Image>();
    auto& b = s.CreateGameObject("ScaleNow");
    scale = &b.AddComponent<ScaleModifier>();
    scale->top = &b.AddComponent<Image>();
    // Read while the scene is being built, so the fixture must have set holder before it runs
    // this.
    hollow->holder = scale->holder = holder;
  };
  Load();
  std::vector<Vector3> plus{{0, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};
  SetUnits(plus);
  PointerEventData e;
  hollow->OnPointerDown(e);
  EXPECT_EQ(hollow->top->color, hollow->actColor);
  // Pressing only lights the button; the model must not change until release.
  EXPECT_EQ(units.size(), 7u);
  hollow->OnPointerUp(e);
  // The centre of the plus has all six face neighbours and is removed, so 7 units become 6.
  EXPECT_EQ(units.size(), 6u);
  EXPECT_EQ(hollow->top->color, hollow->defColor);
  scale->OnPointerDown(e);
  scale->OnPointerUp(e);
  // Scaling works on the hollowed model: each of the 6 units left becomes 27, which makes 162.
  EXPECT_EQ(units.size(), 6u * 27);
}

}  // namespace
}  // namespace vw
