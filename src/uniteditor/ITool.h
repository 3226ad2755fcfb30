// The interface through which touches and the tool bar reach the unit editor's tools. The
// implementers are components of the one scene object tagged "Toolkit"; callers send to
// every one of them, and each tool decides by its own on/off state whether to act. Touches
// arrive as TapTarget requests; a tool that is off ignores them.
#pragma once

#include <vector>

#include "camera/TapTarget.h"
#include "uniteditor/ToolMode.h"

namespace vw {

class Scene;

class ITool : public TapTarget {
 public:
  virtual ToolMode GetToolMode() const = 0;
  // Switches the tool, and any panels it owns, on or off.
  virtual void activation(bool active) = 0;

  // The tools on the object tagged "Toolkit", in their order there; empty when none.
  static std::vector<ITool*> FindTools(const Scene& scene);
};

}  // namespace vw
