#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/input/pointer.h"
#include "platform/render/bitmap.h"
#include "platform/scene/node.h"
#include "platform/scene/scenes.h"

namespace orvalen {

// What a command acts on: a query, as Sight::Match reads it, or a node or component in hand.
class Target {
 public:
  Target(const char* query) : query_(query) {}
  Target(std::string query) : query_(std::move(query)) {}
  template <class T>
  Target(const Ref<T>& entity) : node_(NodeArg(entity)) {}

  std::vector<Ref<Node>> Candidates() const;
  std::string Describe() const;

 private:
  std::string query_;
  Ref<Node> node_;
};

// Plays the current world as a player would, on a fixed time step and as fast as it can. Input goes
// through the real hit test, and nothing is drawn unless a picture is asked for. Game time stands
// still while a request is on the wire, and the device's clock moves only with game time. It starts
// at noon of today's date (StartOfPlay), so that what is played and drawn does not depend on the
// time of day, and the hours played never cross a day's end unless the player leads the clock
// there. A campaign played first leaves the clock on the system's again, since its player must sign
// in after the campaign's last day.
//
// A command that cannot be carried out in time throws, with the visible tree in its message. Points
// are in canvas units from the middle of the screen, with y up.
class Driver {
 public:
  static constexpr float kFrame = 1.0f / 60;

  struct Stats {
    double logicMs = 0;
    double frameMs = 0;
    int drawCalls = 0;
    double rssMb = 0;
  };

  Driver();

  // Noon of the date that the device's clock reads.
  static DateTime StartOfPlay();

  float patience = 30;         // The game seconds that any wait may take.
  bool waitForNetwork = true;  // Clear it to see the game while a server keeps it waiting.
  // Called after every frame with the milliseconds that its logic took.
  std::function<void(double)> afterStep;

  // Time.
  void Step(int frames = 1);
  void RunFor(float seconds);
  void WaitUntil(const std::function<bool()>& condition, std::string_view what = "a condition");
  Ref<Node> Wait(const Target& target);
  void WaitUntilGone(const Target& target);
  void OpenScene(const std::string& name, LoadMode mode = LoadMode::Single);

  // Gestures. Each first waits until its target can be pressed and has stopped moving.
  void Tap(const Target& target);
  void Hold(const Target& target, float seconds);
  void Drag(const Target& from, const Target& to);
  void DragBy(const Target& from, Vec2 offset, float seconds = 0.3f);
  void TurnWheel(const Target& over, float notches);
  void TapAt(Vec2 point);
  // Does not wait: false when the target cannot be pressed in this frame.
  bool TapNow(const Target& target);
  void Type(std::string text);
  void PressKey(EditKey key);
  void Back();
  // Random taps, drags and backs. It ends early when the game asks to quit.
  void Monkey(unsigned seed, int steps);

  // The parts of a gesture, for looking at the game in the middle of one.
  void Press(const Target& target);
  void PressAt(Vec2 point);
  void MoveTo(const Target& target, float seconds = 0.3f);
  void MoveBy(Vec2 offset, float seconds = 0.3f);
  void Release();

  // Questions. They take no time.
  bool IsVisible(const Target& target) const;
  bool CanTap(const Target& target) const;
  // The pixel of the window, counted from its top left, at which a press reaches it.
  std::optional<glm::ivec2> WhereToPress(const Target& target) const;
  // What the labels on and under it show, one to a line. Throws when there is no such node.
  std::string TextOf(const Target& target) const;
  // Some label on the screen contains this.
  bool ShowsText(std::string_view text) const;
  std::string Tree() const;
  // The T on or under an active node, seen or not. Throws when there is none.
  template <class T = Node>
  Ref<T> Find(const Target& target) const {
    const Ref<Node> node = Require(target);
    if constexpr (std::same_as<T, Node>) {
      return node;
    } else {
      const Ref<T> found = node->GetInChildren<T>(Include::Inactive);
      if (!found) {
        Fail(target.Describe() + " has no component of that type");
      }
      return found;
    }
  }

  // Pictures, of the whole window.
  void Resize(int width, int height);
  Bitmap Capture();
  Pixel PixelAt(Vec2 point);
  void Shot(const std::string& file);
  // Medians since the last call. From the first call on, some frames are drawn to be timed.
  Stats TakeStats();

 private:
  [[noreturn]] void Fail(const std::string& reason) const;
  Ref<Node> Require(const Target& target) const;
  Vec2 WaitForPressPoint(const Target& target);
  void PutDown(Vec2 screenPosition);
  void Slide(Vec2 screenPosition, float seconds);
  double TimeDrawing();

  Vec2 finger_ = {0, 0};
  bool timingFrames_ = false;
  int drawCalls_ = 0;
  std::vector<double> logicTimes_;
  std::vector<double> frameTimes_;
};

}  // namespace orvalen
