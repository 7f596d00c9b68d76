#pragma once

#include <string>

#include "platform/core/build_info.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

enum class ServerType { Local, Dev, Live };

// The build's settings, as the first scene gives them.
class GlobalValues : public Behaviour {
 public:
  void OnWake() override;

  static inline WorldLocal<orvalen::ServerType> serverType{orvalen::ServerType::Dev};
  static inline WorldLocal<std::string> buildTime;

  orvalen::ServerType ServerType = orvalen::ServerType::Dev;
  std::string BuildTime{BuildDate()};
};

}  // namespace orvalen
