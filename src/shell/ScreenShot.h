// Developer screen capture. In the frame in which the P key goes down (as a shortcut: not
// while a text field has the keyboard, where it is typing) it picks a free file
// name "SCREEN<n>.png" in the folder "screenshots" of the persistent data folder, with n =
// round(r * 10000) for r uniform in 0..1 (halves to even), picking again while a file of
// that name exists. It then asks the front-end, through the engine's capture hook, to write
// the window's image there, and logs the file name (the front-end says in the message strip
// whether the image was written). The folder is created when missing.
//
// When 10000 picks in a row are all taken (the folder is practically full), or the folder
// cannot be made, it says so in the message strip and captures nothing, rather than
// searching forever.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "engine/Component.h"

namespace vw {

class ScreenShot : public Component {
 public:
  static constexpr const char* kFolder = "screenshots";
  static constexpr int kMaxPicks = 10000;

  // Makes the picks repeatable (tests).
  void Seed(uint32_t seed) { rng_.seed(seed); }
  // The file of the last capture, empty before any.
  const std::string& lastPath() const { return lastPath_; }

  // Picks the name and captures; what the P key does.
  void Capture();

 protected:
  void Update() override;

 private:
  std::mt19937 rng_{std::random_device{}()};
  std::string lastPath_;
};

}  // namespace vw
