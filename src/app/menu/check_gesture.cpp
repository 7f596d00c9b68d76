/*
 * Follows one finger from press to lift and calls the handlers of the gesture it made. OnFrame
 * starts a stroke in Press, notes the cells it crosses in patternRecorder, and leaves the decision
 * to Lift, where patterns are tried before swipes. A stroke that starts outside the central area
 * is ignored until the next press.
 */
#include "app/menu/check_gesture.h"

#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/scene/register.h"

namespace orvalen {

REFLECT_ENUM(CheckGesture::Gesture::Type, MEMBER(Left), MEMBER(Right), MEMBER(Up), MEMBER(Down),
             MEMBER(Pattern));
SCENE_RECORD(CheckGesture::Gesture, FIELD(type), FIELD(pattern), FIELD(fucn));
COMPONENT(CheckGesture, FIELD(gestures), FIELD(justPattern), HANDLER(SetJustPattern));

namespace {

using Kind = CheckGesture::Gesture::Type;

constexpr int kCellsEachWay = 3;
constexpr float kUsualTallness = 16.0f / 9;

// On a taller screen, the bands above and below belong to the system's own gestures.
bool IsInCentralArea(Vec2 position) {
  const Vec2 screen = Screen::Size();
  // On a 1080 by 2400 screen this allows 960 pixels either side of the middle, so y from 240 to
  // 2160. At 16:9 or wider the whole height passes.
  return std::abs(position.y - screen.y / 2) <= screen.x * kUsualTallness / 2;
}

Kind DirectionOf(Vec2 move) {
  // An exact diagonal counts as vertical.
  if (std::abs(move.y) < std::abs(move.x)) {
    return move.x > 0 ? Kind::Right : Kind::Left;
  }
  return move.y > 0 ? Kind::Up : Kind::Down;
}

}  // namespace

int CheckGesture::GetCurPatternPos() const {
  // On a 900 by 1800 screen, (450, 1700) scales to (1.5, 2.83), cell (1, 2), key 8. The clamp
  // keeps a finger on the far edge, which scales to 3, in the last cell.
  const glm::ivec2 cell = glm::clamp(glm::ivec2(Input::CurrentPointer().position *
                                                static_cast<float>(kCellsEachWay) / Screen::Size()),
                                     0, kCellsEachWay - 1);
  return cell.x + cell.y * kCellsEachWay + 1;
}

void CheckGesture::Action(Gesture::Type type) {
  for (const Gesture& gesture : gestures) {
    if (gesture.type == type) {
      gesture.fucn.Call();
    }
  }
}

void CheckGesture::OnFrame() {
  const Pointer& pointer = Input::CurrentPointer();
  if (pointer.wentDown) {
    Press();
  }
  if (!isDown) {
    return;
  }
  const auto cell = static_cast<char>('0' + GetCurPatternPos());
  // A cell is noted only when the finger enters it, so resting there does not repeat it. This runs
  // before Lift, so the cell of release counts too.
  if (!patternRecorder.ends_with(cell)) {
    patternRecorder += cell;
  }
  isDown = pointer.isDown;
  if (pointer.wentUp) {
    Lift();
  }
}

void CheckGesture::Press() {
  touchPos = Input::CurrentPointer().position;
  isDown = IsInCentralArea(touchPos);
  touchInEmptyArea = Input::Selected() == Input::FallThrough();
  patternRecorder.clear();
}

void CheckGesture::Lift() {
  for (const Gesture& gesture : gestures) {
    // Only the end of the stroke has to match: "123" fits the pattern "23". An empty pattern would
    // fit any stroke. A match returns, so the same stroke is not also taken for a swipe.
    if (gesture.type == Kind::Pattern && patternRecorder.ends_with(gesture.pattern)) {
      gesture.fucn.Call();
      return;
    }
  }
  const Vec2 move = Input::CurrentPointer().position - touchPos;
  if (touchInEmptyArea && !justPattern && glm::length(move) > ACTION_LENGTH) {
    Action(DirectionOf(move));
  }
}

}  // namespace orvalen
