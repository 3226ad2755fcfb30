// The record a unit project file holds: every unit of the model, in the holder's walking
// order.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "uniteditor/Unit.h"

namespace vw {

struct Data {
  std::vector<std::shared_ptr<Unit>> units;

  Data() = default;
  explicit Data(std::vector<std::shared_ptr<Unit>> u) : units(std::move(u)) {}
};

}  // namespace vw
