#pragma once

#include <string>

#include "platform/scene/behaviour.h"

namespace orvalen {

// The root of a one-off effect. It plays its sound when it is shown and hides itself after a
// while, which is what returns a pooled effect to its pool.
class TimedEffect : public Behaviour {
 public:
  void OnEnabled() override;
  void OnDisabled() override;

  float seconds = 1;
  std::string sound;
};

}  // namespace orvalen
