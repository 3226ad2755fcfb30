/*
 * Checks a panel for choosing a painting colour by shade button, hex text or pipette. ChildColorer
 * works out a shade from a row, a unit and the darkness slider, and paints the grid's cells with
 * it when the slider moves. A pressed cell hands its colour to ColorPreviewUpdater, which brings
 * the hex field, the preview image and FinalColor into line; typed text takes the same road
 * through the field's listener. The pipette is separate and only has its tint checked. The fixture
 * wires the listeners itself and runs one frame before each test.
 */
#include <gtest/gtest.h>

#include "colour/ChildColorer.h"
#include "colour/ColorPreviewUpdater.h"
#include "colour/ColorUnit.h"
#include "colour/FinalColor.h"
#include "colour/ShadePipette.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Slider.h"

namespace vw {
namespace {

// Turns byte channels into fractions with alpha 1, so expected shades can be written as whole
// bytes.
Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// Alpha is compared exactly, unlike the other channels: FF000080 has to give precisely 128 /
// 255.0f.
void ExpectColor(Color got, Color want, const char* name) {
  EXPECT_NEAR(got.r, want.r, 1e-6f) << name;
  EXPECT_NEAR(got.g, want.g, 1e-6f) << name;
  EXPECT_NEAR(got.b, want.b, 1e-6f) << name;
  EXPECT_EQ(got.a, want.a) << name;
}

// The panel as the unit editor lays it out: FinalColor on the panel, the grid container with
// its slider and shade buttons, the hex field with its preview, and the pipette.
class ShadeGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.RegisterScene(1, "panel", [this](Scene& s) {
      auto& panel = s.CreateGameObject("Panel");
      finalColor = &panel.AddComponent<FinalColor>();
      auto& sliderObject = s.CreateGameObject("Darkness", &panel.transform());
      slider = &sliderObject.AddComponent<Slider>();
      // Opens the darkening half of the range; a lower bound of 0 would hold SetValue(-0.5) at 0.
      slider->minValue = -1;
      auto& hex = s.CreateGameObject("Hex", &panel.transform());
      field = &hex.AddComponent<InputField>();
      preview = &s.CreateGameObject("Preview", &panel.transform()).AddComponent<Image>();
      updater = &hex.AddComponent<ColorPreviewUpdater>();
      updater->colorPreview = preview;
      // A local copy lets the listener capture the component's pointer by value rather than the
      // fixture.
      ColorPreviewUpdater* u = updater;
      field->onValueChanged.AddListener([u](const std::string&) { u->UpdatePreview(); });
      auto& grid = s.CreateGameObject("Grid", &panel.transform());
      colorer = &grid.AddComponent<ChildColorer>();
      colorer->slider = slider;
      ChildColorer* c = colorer;
      slider->onValueChanged.AddListener([c](float) { c->OnDarknessChange(); });
      // Rows have seven cells, so 23 make three full rows and leave cells 21 and 22 over. Their
      // starting grey marks a cell that was never coloured.
      for (int i = 0; i < 23; ++i) {
        auto& cell = s.CreateGameObject("Shade", &grid.transform());
        cell.AddComponent<Image>().color = Color(0.25f, 0.25f, 0.25f, 1);
        cell.AddComponent<ColorUnit>().cpu = updater;
        cells.push_back(&cell);
      }
      auto& pip = s.CreateGameObject("Pipette", &panel.transform());
      pipImage = &pip.AddComponent<Image>();
      pipette = &pip.AddComponent<ShadePipette>();
    });
    engine.LoadScene(1);
    engine.Frame(0.02f);
  }
  Color CellColor(int i) const { return cells[i]->GetComponent<Image>()->color; }

  Engine engine;
  FinalColor* finalColor = nullptr;
  Slider* slider = nullptr;
  InputField* field = nullptr;
  Image* preview = nullptr;
  ColorPreviewUpdater* updater = nullptr;
  ChildColorer* colorer = nullptr;
  // Owned by the scene. Cell i is row i / 7, unit i % 7: cell 10 is row 1, unit 3.
  std::vector<GameObject*> cells;
  Image* pipImage = nullptr;
  ShadePipette* pipette = nullptr;
};

TEST_F(ShadeGrid, ShadesOfRowsAndDarkness) {
  // The shades fit a step of unit / 7 toward white, cut to a whole byte: 255 * 3 / 7 = 109.3 gives
  // 109. Darkness then scales toward black below 0 and blends toward white above it, so blue at
  // 0.5 becomes (0.5, 0.5, 1). The row 15 colour is computed while this table is built, before the
  // loop moves the slider.
  struct Case {
    const char* name;
    int row, unit;
    float darkness;
    Color want;
  } cases[] = {
      {"row 0, unit 3", 0, 3, 0, Rgb(255, 109, 109)},
      {"row 1, unit 6", 1, 6, 0, Rgb(255, 230, 218)},
      {"row 12 darkened", 12, 0, -0.5f, {0, 0, 0.5f, 1}},
      {"row 12 lightened", 12, 0, 0.5f, {0.5f, 0.5f, 1, 1}},
      {"black at -1", 4, 2, -1, {0, 0, 0, 1}},
      {"white at 1", 9, 1, 1, {1, 1, 1, 1}},
      {"row 16 repeats row 15", 16, 2, 0, colorer->GetColor(15, 2)},
      {"rows from 19 are red", 25, 0, 0, Rgb(255, 0, 0)},
      {"row 7 unit 0", 7, 0, 0, Rgb(0, 255, 85)},
  };
  for (const auto& c : cases) {
    // GetColor takes no darkness argument, so the slider has to be set before the call.
    slider->SetValue(c.darkness);
    ExpectColor(colorer->GetColor(c.row, c.unit), c.want, c.name);
  }
}

TEST_F(ShadeGrid, OnlyFullRowsAreColouredAndTheSliderRecolours) {
  ExpectColor(CellColor(3), Rgb(255, 109, 109), "row 0 at start");
  ExpectColor(CellColor(20), colorer->GetColor(2, 6), "last cell of row 2");
  EXPECT_EQ(CellColor(21), Color(0.25f, 0.25f, 0.25f, 1));
  EXPECT_EQ(CellColor(22), Color(0.25f, 0.25f, 0.25f, 1));
  // Moving the slider recolours through its listener, with no frame in between, and must still
  // pass over the incomplete row.
  slider->SetValue(-1);
  ExpectColor(CellColor(10), Color::Black(), "darkened to black");
  EXPECT_EQ(CellColor(22), Color(0.25f, 0.25f, 0.25f, 1));
}

TEST_F(ShadeGrid, ShadeButtonAndHexFieldSetThePaintingColour) {
  EXPECT_EQ(finalColor->color, Color::White());
  // One press has to reach all three places; 109 is 6D in hex.
  cells[3]->GetComponent<ColorUnit>()->SetFinalColor();
  ExpectColor(finalColor->color, Rgb(255, 109, 109), "shade button");
  EXPECT_EQ(preview->color, finalColor->color);
  EXPECT_EQ(field->text(), "FF6D6D");

  // The field's listener passes text on to the painting colour, so Force must change the text
  // without that taking effect.
  updater->Force(Color(1, 0.5f, 0, 1));
  EXPECT_EQ(field->text(), "FF8000");  // 127.5 rounds to the even 128
  ExpectColor(finalColor->color, Rgb(255, 109, 109), "Force shows only");

  // Three or four digits are doubled, so the C in F00C becomes CC, 204 / 255 = 0.8. Without alpha
  // digits the colour is opaque, and letters may be of either case.
  struct Case {
    const char* typed;
    bool valid;
    Color want;
  } cases[] = {
      {"0F0", true, Color::Green()},
      {"0000ff", true, Color::Blue()},
      {"FF000080", true, {1, 0, 0, 128 / 255.0f}},
      {"F00C", true, {1, 0, 0, 0.8f}},
      {"12345", false, {}},
      {"GG0000", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    // Back to grey before each entry, so that rejected text shows as no change instead of leaving
    // the previous case's colour.
    finalColor->color = Color(0.3f, 0.3f, 0.3f, 1);
    preview->color = finalColor->color;
    field->SetText(c.typed);
    Color want = c.valid ? c.want : Color(0.3f, 0.3f, 0.3f, 1);
    ExpectColor(finalColor->color, want, c.typed);
    ExpectColor(preview->color, want, c.typed);
  }
}

// The tint is brought up to date by a frame, so each change of state is followed by one before the
// check.
TEST_F(ShadeGrid, PipetteTintFollowsItsArmedState) {
  pipette->def = Color(0.9f, 0.9f, 0.9f, 1);
  pipette->active = Color(0.2f, 0.6f, 1, 1);
  engine.Frame(0.02f);
  EXPECT_EQ(pipImage->color, pipette->def);
  pipette->StartPipette();
  engine.Frame(0.02f);
  EXPECT_EQ(pipImage->color, pipette->active);
  // Clearing the flag by hand ends the picking without a pick having to take place.
  pipette->going = false;
  engine.Frame(0.02f);
  EXPECT_EQ(pipImage->color, pipette->def);
}

}  // namespace
}  // namespace vw
