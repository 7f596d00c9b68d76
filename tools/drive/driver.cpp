/*
 * Plays the game in-process by posting input events and stepping the world one fixed frame at a
 * time. Commands look their target up through Candidates, wait by way of WaitUntil and end in
 * Step, the one place here that runs the world's logic and records how long it took. A gesture is
 * PutDown, then frames or a Slide, then Release; finger_ carries the position between them, so the
 * finger goes up wherever it was left. TakeStats empties the timings that Step has gathered.
 */
#include "drive/driver.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "drive/measures.h"
#include "drive/sight.h"
#include "platform/core/date_time.h"
#include "platform/core/strings.h"
#include "platform/input/input.h"
#include "platform/render/compositor.h"
#include "platform/render/gl/device.h"
#include "platform/render/screen.h"
#include "platform/services/http.h"

namespace orvalen {
namespace {

using Kind = InputEvent::Kind;

// A target that moves less than this in a frame, in canvas units, stands still.
constexpr float kStill = 0.5f;
// One that keeps moving, such as a bobbing marker, is pressed after this many frames anyway.
constexpr int kLongestSettling = 60;
constexpr std::chrono::seconds kLongestRequest(30);
constexpr size_t kFramesPerTiming = 10;
constexpr size_t kFewestTimings = 7;

// Rounds to the nearest frame, because 1/60 is inexact in binary and cutting off could make a
// second 59 frames. Less than half a frame gives 0.
int FramesIn(float seconds) {
  return static_cast<int>(std::lround(seconds / Driver::kFrame));
}

Vec2 ToScreen(Vec2 canvasPoint) {
  return Screen::Size() / 2.0f + canvasPoint * Screen::PixelsPerUnit();
}

Ref<Node> FirstVisible(const Target& target) {
  for (const Ref<Node>& node : target.Candidates()) {
    if (Sight::IsVisible(*node)) {
      return node;
    }
  }
  return nullptr;
}

// Passes over candidates that have no press point, so a match that cannot be reached does not hide
// a later one that can.
std::optional<Vec2> FirstPressPoint(const Target& target) {
  for (const Ref<Node>& node : target.Candidates()) {
    if (const std::optional<Vec2> point = Sight::PressPoint(*node)) {
      return point;
    }
  }
  return std::nullopt;
}

}  // namespace

// A query is matched afresh on each call, so a command that waits also finds nodes that appear
// later. A node in hand is the only candidate, and once its reference is null there are none.
std::vector<Ref<Node>> Target::Candidates() const {
  if (!query_.empty()) {
    return Sight::Match(query_);
  }
  return node_ ? std::vector{node_} : std::vector<Ref<Node>>();
}

std::string Target::Describe() const {
  if (!query_.empty()) {
    return '"' + query_ + '"';
  }
  return node_ ? node_->Path() : "a node that is gone";
}

DateTime Driver::StartOfPlay() {
  return Clock::UtcNow().Date().AddHours(12);
}

Driver::Driver() {
  Clock::Set(StartOfPlay());
  Resize(static_cast<int>(Screen::kCanvas.x), static_cast<int>(Screen::kCanvas.y));
}

void Driver::Fail(const std::string& reason) const {
  throw Error("{}\n{}", reason, Tree());
}

void Driver::Step(int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    // Waiting comes before the clock and the world move, so time spent on the network counts
    // neither as game time nor as logic time.
    if (waitForNetwork) {
      Http::WaitUntilIdle(kLongestRequest);
    }
    // The division rounds down; the extra tick makes sixty frames add up to slightly more than a
    // second, never less.
    Clock::Advance(TimeSpan{TimeSpan::kTicksPerSecond / FramesIn(1) + 1});
    logicTimes_.push_back(MillisecondsOf([] { World::Current().Step(kFrame); }));
    if (afterStep) {
      afterStep(logicTimes_.back());
    }
    // Off until the first TakeStats. The count restarts whenever TakeStats empties logicTimes_, so
    // the tenth, twentieth and so on since then are drawn.
    if (timingFrames_ && logicTimes_.size() % kFramesPerTiming == 0) {
      frameTimes_.push_back(logicTimes_.back() + TimeDrawing());
    }
  }
}

void Driver::RunFor(float seconds) {
  Step(FramesIn(seconds));
}

// The condition is tested before any step, so one that already holds takes no game time. With a
// patience of 30 it throws after 1800 frames without success.
void Driver::WaitUntil(const std::function<bool()>& condition, std::string_view what) {
  for (int frame = 0; !condition(); ++frame) {
    if (frame >= FramesIn(patience)) {
      Fail(fmt::format("waited {} s for {}", patience, what));
    }
    Step();
  }
}

Ref<Node> Driver::Wait(const Target& target) {
  WaitUntil([&] { return IsVisible(target); }, target.Describe() + " to show");
  return FirstVisible(target);
}

void Driver::WaitUntilGone(const Target& target) {
  WaitUntil([&] { return !IsVisible(target); }, target.Describe() + " to go");
}

// A request that finishes but fails is told apart from one that never finishes; both throw.
void Driver::OpenScene(const std::string& name, LoadMode mode) {
  const SceneRequest request = LoadScene(name, mode);
  WaitUntil([&] { return request.IsDone(); }, "the scene " + name);
  if (request.Failed()) {
    Fail("the scene " + name + " did not load");
  }
}

Vec2 Driver::WaitForPressPoint(const Target& target) {
  std::optional<Vec2> point;
  int framesMoving = 0;
  // Needs a press point in two successive frames, so at least one frame passes before any press.
  // Losing the point for a frame starts the comparison over. Only frames with too much movement
  // raise the counter, and the 61st of them is accepted.
  const auto standsStill = [&] {
    const std::optional<Vec2> before = std::exchange(point, FirstPressPoint(target));
    return before && point &&
           (glm::distance(*before, *point) < kStill * Screen::PixelsPerUnit() ||
            ++framesMoving > kLongestSettling);
  };
  WaitUntil(standsStill, target.Describe() + " to be pressable");
  return point.value();
}

void Driver::PutDown(Vec2 screenPosition) {
  finger_ = screenPosition;
  Input::Post({.kind = Kind::Down, .position = finger_});
  Step();
}

// Takes at least one frame, so that a slide of 0 seconds still arrives. At 0.3 seconds it posts 18
// moves, the last exactly on the goal.
void Driver::Slide(Vec2 screenPosition, float seconds) {
  const Vec2 start = finger_;
  const int frames = std::max(FramesIn(seconds), 1);
  for (int frame = 1; frame <= frames; ++frame) {
    finger_ = Lerp(start, screenPosition, static_cast<float>(frame) / static_cast<float>(frames));
    Input::Post({.kind = Kind::Move, .position = finger_});
    Step();
  }
}

void Driver::Press(const Target& target) {
  PutDown(WaitForPressPoint(target));
}

void Driver::PressAt(Vec2 point) {
  PutDown(ToScreen(point));
}

// The goal only has to exist, not be pressable, since something may cover it during a drag. Its
// centre is read once, so a goal that moves meanwhile is not followed.
void Driver::MoveTo(const Target& target, float seconds) {
  WaitUntil([&] { return !target.Candidates().empty(); }, target.Describe());
  Slide(Sight::CentreOf(*Require(target)), seconds);
}

void Driver::MoveBy(Vec2 offset, float seconds) {
  Slide(finger_ + offset * Screen::PixelsPerUnit(), seconds);
}

void Driver::Release() {
  Input::Post({.kind = Kind::Up, .position = finger_});
  Step();
}

// Once the target is still this takes three frames: one for the press, one held and one for the
// release.
void Driver::Tap(const Target& target) {
  Hold(target, kFrame);
}

void Driver::Hold(const Target& target, float seconds) {
  Press(target);
  RunFor(seconds);
  Release();
}

void Driver::Drag(const Target& from, const Target& to) {
  Press(from);
  MoveTo(to);
  // What follows the finger needs a moment to find what it is over.
  Step(2);
  Release();
}

void Driver::DragBy(const Target& from, Vec2 offset, float seconds) {
  Press(from);
  MoveBy(offset, seconds);
  Release();
}

void Driver::TurnWheel(const Target& over, float notches) {
  Input::Post({.kind = Kind::Wheel, .position = WaitForPressPoint(over), .notches = notches});
  Step();
}

void Driver::TapAt(Vec2 point) {
  PressAt(point);
  Step();
  Release();
}

// A miss costs no frame, while a hit steps three, as Tap does.
bool Driver::TapNow(const Target& target) {
  const std::optional<Vec2> point = FirstPressPoint(target);
  if (point) {
    PutDown(*point);
    Step();
    Release();
  }
  return point.has_value();
}

// Without a field that wants text this waits and in the end throws, which is why Monkey asks
// WantsText first.
void Driver::Type(std::string text) {
  WaitUntil(Input::WantsText, "a text field to be selected");
  Input::Post({.kind = Kind::Text, .text = std::move(text)});
  Step();
}

void Driver::PressKey(EditKey key) {
  Input::Post({.kind = Kind::Key, .key = key});
  Step();
}

void Driver::Back() {
  Input::Post({.kind = Kind::Back});
  Step();
}

// All choices come from the one seeded generator, so the order of the draws is part of what a seed
// means: adding or moving one changes every later step.
void Driver::Monkey(unsigned seed, int steps) {
  std::mt19937 random(seed);
  const auto below = [&](size_t limit) { return static_cast<size_t>(random()) % limit; };
  const auto anywhere = [&] {
    return Vec2{static_cast<float>(below(1000)), static_cast<float>(below(1000))} / 1000.0f *
           Screen::Size();
  };
  for (int step = 0; step < steps && !World::Current().QuitRequested(); ++step) {
    // Most touches go for something that can be pressed, or the monkey would get nowhere.
    const std::vector<Ref<Node>> pressable = Sight::Pressable();
    // The test for an empty list must come first, since below(0) would divide by zero. One pick in
    // ten ignores the list.
    const auto somewhere = [&] {
      return pressable.empty() || below(10) == 0
                 ? anywhere()
                 : Sight::PressPoint(*pressable[below(pressable.size())]).value();
    };
    const Vec2 from = somewhere();
    const Vec2 to = below(2) == 0 ? somewhere() : anywhere();
    // Under 8 goes back. While text is wanted, 8 to 49 types, which leaves only plain taps from 50
    // on. Otherwise 8 to 32 drags, 33 to 37 holds for a second and the rest taps.
    const size_t choice = below(100);
    if (choice < 8) {
      Back();
    } else if (choice < 50 && Input::WantsText()) {
      Type(fmt::format("Ape{}", below(1000)));
    } else {
      PutDown(from);
      if (choice < 33) {
        Slide(to, 0.2f);
      } else if (choice < 38) {
        RunFor(1);
      }
      Release();
    }
    Step(static_cast<int>(below(40)));
  }
}

// Prefers a visible match but settles for the first unseen one, so only a target with no
// candidates throws.
Ref<Node> Driver::Require(const Target& target) const {
  const std::vector<Ref<Node>> candidates = target.Candidates();
  if (candidates.empty()) {
    Fail("there is no " + target.Describe());
  }
  const Ref<Node> visible = FirstVisible(target);
  return visible ? visible : candidates.front();
}

bool Driver::IsVisible(const Target& target) const {
  return static_cast<bool>(FirstVisible(target));
}

bool Driver::CanTap(const Target& target) const {
  return FirstPressPoint(target).has_value();
}

std::optional<glm::ivec2> Driver::WhereToPress(const Target& target) const {
  const std::optional<Vec2> point = FirstPressPoint(target);
  if (!point) {
    return std::nullopt;
  }
  const Vec2 pixel = Screen::ToWindow(*point);
  // Press points count up from the bottom, so y is turned over: 100 up in a window 1136 high
  // becomes 1036.
  return glm::ivec2(pixel.x, Screen::WindowSize().y - pixel.y);
}

std::string Driver::TextOf(const Target& target) const {
  return Sight::TextOf(*Require(target));
}

bool Driver::ShowsText(std::string_view text) const {
  return std::ranges::any_of(World::Current().Roots(), [&](const Ref<Node>& root) {
    return Contains(Sight::TextOf(*root), text);
  });
}

std::string Driver::Tree() const {
  return Sight::Tree();
}

void Driver::Resize(int width, int height) {
  Screen::SetWindowSize(width, height);
}

Bitmap Driver::Capture() {
  return Compositor::Get().Capture();
}

Pixel Driver::PixelAt(Vec2 point) {
  const glm::ivec2 pixel(Screen::ToWindow(ToScreen(point)));
  return Capture().At(pixel.x, pixel.y);
}

void Driver::Shot(const std::string& file) {
  Capture().SavePng(file);
}

// Finish is inside the timed work, so that drawing still queued after DrawFrame counts too. The
// highest number of draw calls is kept until TakeStats resets it.
double Driver::TimeDrawing() {
  return MillisecondsOf([this] {
    drawCalls_ = std::max(drawCalls_, Compositor::Get().DrawFrame());
    gl::Device::Get().Finish();
  });
}

Driver::Stats Driver::TakeStats() {
  const double logic = Percentile(std::exchange(logicTimes_, {}), 50);
  // Draws the present frame at least once, and again until there are seven timings. After 60 timed
  // frames Step has left six, so one more is enough; the first call makes all seven here.
  do {
    frameTimes_.push_back(logic + TimeDrawing());
  } while (frameTimes_.size() < kFewestTimings);
  timingFrames_ = true;
  return {logic, Percentile(std::exchange(frameTimes_, {}), 50), std::exchange(drawCalls_, 0),
          ResidentMegabytes()};
}

}  // namespace orvalen
