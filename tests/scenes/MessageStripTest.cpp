// The message strip in both editors, headless: what it shows, how long, what its buttons do,
// and where it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorRun.h"
#include "engine/Image.h"
#include "scenes/EditingScene.h"
#include "scenes/FileWindows.h"
#include "scenes/Theme.h"
#include "scenes/UnitEditorScene.h"
#include "shell/MessageStrip.h"

namespace vw {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class MessageStripTest : public test::EditorRun {
 protected:
  MessageStrip& strip() { return *scene->FindObjectOfType<MessageStrip>(true); }
  // The texts of the shown rows, bottom (newest) first.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const MessageStrip::Row& r : strip().rows)
      if (r.row->activeInHierarchy()) out.push_back(r.text->text);
    return out;
  }
  Rect StripRect() { return scene->Find("Messages")->GetComponent<RectTransform>()->rect(); }
};

TEST_F(MessageStripTest, FailuresStayUntilDismissedAndSuccessesFade) {
  Messages& messages = services().messages;
  EXPECT_TRUE(Texts().empty());
  messages.Failure("Cannot open cut.project: the stream ends early");
  messages.Success("Saved tower.project");
  Frame();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Saved tower.project",
                                               "Cannot open cut.project: the stream ends early"}));
  EXPECT_EQ(strip().rows[1].face->color, Theme::kFailureFace);

  // Frame time, not wall time: 4.5 s in, the success is half faded; past 5 s it is gone.
  Frames(static_cast<int>((MessageStrip::kShowSeconds + MessageStrip::kFadeSeconds / 2) * 60));
  const float alpha = strip().rows[0].face->color.a / Theme::kSuccessFace.a;
  EXPECT_NEAR(alpha, 0.5f, 0.05f);
  Frames(40);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Cannot open cut.project: the stream ends early"});
  Frames(600);
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_EQ(strip().rows[0].face->color.a, Theme::kFailureFace.a);  // failures never fade

  Press("Dismiss");
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(messages.entries().empty());
}

TEST_F(MessageStripTest, ShowsTheNewestAndAnActionAsAButton) {
  Messages& messages = services().messages;
  int ran = 0;
  for (int i = 0; i < Theme::kMessageRows + 2; ++i) messages.Warning("warning " + std::to_string(i));
  messages.Post(MessageKind::Note, "Merged 3 colours", "Show colours", [&] { ++ran; });
  Frame();
  std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), static_cast<size_t>(Theme::kMessageRows));
  EXPECT_EQ(texts[0], "Merged 3 colours");
  EXPECT_EQ(texts[1], "warning " + std::to_string(Theme::kMessageRows + 1));
  EXPECT_TRUE(strip().rows[0].action->activeSelf());
  EXPECT_EQ(strip().rows[0].actionText->text, "Show colours");
  EXPECT_FALSE(strip().rows[1].action->activeSelf());
  Press("Message Action");
  EXPECT_EQ(ran, 1);
  // Gone with its action; an older one moves up into view.
  EXPECT_EQ(Texts()[0], "warning " + std::to_string(Theme::kMessageRows + 1));
  EXPECT_EQ(Texts().size(), static_cast<size_t>(Theme::kMessageRows));
}

// Never over the tool bar, the pads, the zoom buttons or the palette, at any common size;
// an open window pushes it to its right, and a dialog stays above it.
TEST_F(MessageStripTest, StaysClearOfTheControlsAndOpenWindows) {
  for (const char* m : {"one", "two", "three"}) services().messages.Failure(m);
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    services().screenWidth = w;
    services().screenHeight = h;
    Frame();
    const Rect strip = StripRect();
    EXPECT_GT(strip.width, 300);
    for (const char* name : {EditingScene::kToolBar, EditingScene::kMovePad, EditingScene::kRotatePad,
                             EditingScene::kZoomInButton, EditingScene::kZoomOutButton,
                             EditingScene::kPalette, EditingScene::kColorPicker, EditingScene::kViewOptions})
      EXPECT_FALSE(Overlap(strip, scene->Find(name)->GetComponent<RectTransform>()->rect())) << name;
    for (const MessageStrip::Row& r : this->strip().rows)
      EXPECT_GE(r.row->GetComponent<RectTransform>()->rect().height, Theme::kTouchTarget);
  }
  Press(FileWindows::kFileTab);
  Frame();
  const Rect window = scene->Find("File")->GetComponent<RectTransform>()->rect();
  EXPECT_FALSE(Overlap(StripRect(), window));
  Press(FileWindows::kModelTab);
  Frame();
  EXPECT_TRUE(Overlap(StripRect(), window));  // back where it was
}

TEST_F(MessageStripTest, TheUnitEditorHasOneClearOfItsPanels) {
  Press(EditingScene::kUnitEditorButton);
  ASSERT_TRUE(Enter(BuildSettings::kUnitEditorScene));
  services().messages.Failure("Cannot open boat.project: there is no such file");
  Frame();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Cannot open boat.project: there is no such file"});
  const Rect strip = StripRect();
  for (const char* name :
       {UnitEditorScene::kToolBar, UnitEditorScene::kCommands, UnitEditorScene::kBackButton})
    EXPECT_FALSE(Overlap(strip, scene->Find(name)->GetComponent<RectTransform>()->rect())) << name;
  GameObject* inspector = Named(UnitEditorScene::kInspector);
  ASSERT_TRUE(inspector);
  inspector->SetActive(true);
  EXPECT_FALSE(Overlap(strip, inspector->GetComponent<RectTransform>()->rect()));
}

}  // namespace
}  // namespace vw
