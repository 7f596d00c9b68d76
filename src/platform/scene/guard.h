#pragma once

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace orvalen {

// Runs game code for the frame loop. A failure is logged with whatever `describe` returns, and
// goes no further. Returns whether the action completed.
template <class Action, class Describe>
bool RunGuarded(Action&& action, Describe&& describe) {
  try {
    action();
    return true;
  } catch (const std::exception& error) {
    LogError("{}: {}", describe(), error.what());
  } catch (...) {
    LogError("{}: unknown exception", describe());
  }
  return false;
}

}  // namespace orvalen
