#pragma once

#include <set>
#include <string>

#include "foundations/singleton.h"

namespace orvalen {

// Reports the steps of a new player's first day, each once in a run.
class UserActionAnalyzer : public Singleton<UserActionAnalyzer> {
 public:
  void OnFirstDayEvent(const std::string& name);

  // Starts the attribution service, which is told a hash in place of the device's id.
  void OnWake() override;

 private:
  std::set<std::string> firstTimeExperience_;
};

}  // namespace orvalen
