// Animation parameters of an element: booleans, floats and triggers that components set
// ("Pressing", "Start") and that scene data turns into changes of the element.
//
// `controller` is scene data's state logic: it runs once per frame with the frame time, reads
// the parameters, consumes the triggers it acts on and changes whatever it animates (colours,
// sizes, rotation, shown state). `onParameterChanged` runs at once whenever a parameter is
// set to a new value or a trigger is fired. A trigger stays set until consumed or reset.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/Component.h"

namespace vw {

class Animator : public Component {
 public:
  std::function<void(Animator&, float deltaTime)> controller;
  std::function<void(Animator&, const std::string& parameter)> onParameterChanged;
  // Free for the controller: the name of the state it is in and seconds spent there.
  std::string state;
  float stateTime = 0;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
  // True, and the trigger cleared, when it was set.
  bool ConsumeTrigger(const std::string& name) { return triggers_.erase(name) != 0; }

  // Enters a state: `state` = name, `stateTime` = 0.
  void Play(const std::string& stateName);

 protected:
  void Update() override;

 private:
  void Changed(const std::string& name);
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
  std::set<std::string> triggers_;
};

}  // namespace vw
