#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;

// Shows the latest lines of the log to super users, on every screen.
class DebugConsole : public Behaviour {
 public:
  void OnWake() override;
  void OnFrame() override;

  Ref<Label> lines;

 private:
  std::mutex mutex_;
  std::deque<std::string> latest_;
  // Last, so that it stops listening before the lines go away.
  std::optional<LogListener> listener_;
};

}  // namespace orvalen
