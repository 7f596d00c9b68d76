#pragma once

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

// Turns swipes on the empty parts of the screen, and patterns drawn anywhere on it, into actions.
// For a pattern the screen has nine cells, numbered like a calculator's keys.
class CheckGesture : public Behaviour {
 public:
  struct Gesture {
    enum class Type { Left, Right, Up, Down, Pattern };

    Type type = Type::Left;
    // The last cells that the finger has to pass through.
    std::string pattern;
    Handlers fucn;
  };

  // A swipe is longer than this many pixels.
  static constexpr float ACTION_LENGTH = 120;

  void SetJustPattern(bool p) { justPattern = p; }
  int GetCurPatternPos() const;
  void Action(Gesture::Type type);

  void OnFrame() override;
  void OnDisabled() override { isDown = false; }

  // The first pattern that matches wins.
  std::vector<Gesture> gestures;
  bool justPattern = false;

 private:
  void Press();
  void Lift();

  bool isDown = false;
  Vec2 touchPos = {0, 0};
  bool touchInEmptyArea = false;
  std::string patternRecorder;
};

}  // namespace orvalen
