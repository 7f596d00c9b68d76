#pragma once

#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/behaviour.h"
#include "platform/scene/scenes.h"
#include "support/expected_errors.h"

namespace orvalen {

// A test with a world of its own, stepped at sixty frames a second.
class WorldTest : public testing::Test {
 protected:
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world->Step(1.0f / 60);
    }
  }

  std::optional<World> world{std::in_place};
};

MATCHER_P(IsNear, expected, "") {
  return glm::distance(arg, expected) < 1e-3f;
}

}  // namespace orvalen
