#include "platform/app/window.h"

#include <chrono>
#include <future>

#include <gmock/gmock.h>

#include "platform/app/application.h"
#include "platform/input/collider.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/scene/behaviour.h"
#include "window/shell.h"
#include "window/virtual_display.h"

namespace orvalen {
namespace {

using testing::ElementsAre;

// Notes what it hears, and ends the run at the back key.
class Field : public Behaviour, public PointerListener, public TextListener {
 public:
  std::vector<std::string> heard;
  std::string typed;
  Vec2 dragged = {0, 0};

  void OnClick() override { heard.push_back("click"); }
  void OnDrag(Vec2 delta) override { dragged += delta; }
  void OnDragEnd() override { heard.push_back("drag"); }
  bool OnWheel(float notches) override {
    heard.push_back(notches > 0 ? "wheel up" : "wheel down");
    return true;
  }
  void OnText(std::string_view text) override { typed += text; }
  void OnEditKey(EditKey key) override {
    heard.push_back(key == EditKey::Backspace ? "backspace" : "other key");
  }
  void OnFrame() override {
    if (Input::BackPressed()) {
      heard.push_back("back");
    }
    if (Input::BackPressed() || Clock::RealTime() > 60) {
      World::Current().RequestQuit();
    }
  }
};

TEST(RealWindow, AnswersTheMouseAndTheKeyboard) {
  const VirtualDisplay display(1024, 768);
  const TempFolder data;
  Window window("Orvalen test");
  const Application application({.dataFolder = data.path()});
  Node::Create("Camera")->Add<Camera>();
  const Ref<Node> upperHalf = Node::Create("UpperHalf");
  upperHalf->SetLocalY(0.5f);
  upperHalf->Add<BoxCollider>()->size = {2, 1, 0};
  const Ref<Field> field = upperHalf->Add<Field>();

  // The window is made wide first, so the clicks only land if the side bars are allowed for.
  auto player = std::async(
      std::launch::async, RunShell,
      "w=$(xdotool search --sync --name 'Orvalen test') && "
      "xdotool windowmove $w 0 0 windowsize --sync $w 900 600 windowfocus --sync $w sleep 1 "
      "mousemove 100 100 click 1 mousemove 450 500 click 1 mousemove 450 100 click 1 click 4 "
      "mousedown 1 mousemove 480 150 mousemove 500 200 mouseup 1 sleep 1 && "
      "xdotool type 'Hi 5' && xdotool key BackSpace Escape");
  window.Run();

  EXPECT_EQ(player.get().exitCode, 0);
  EXPECT_EQ(Screen::WindowSize(), Vec2(900, 600));
  EXPECT_THAT(field->heard, ElementsAre("click", "wheel up", "drag", "backspace", "back"));
  EXPECT_EQ(field->dragged, Vec2(50, -100));
  EXPECT_EQ(field->typed, "Hi 5");
}

}  // namespace
}  // namespace orvalen

// The X client libraries and the GL driver keep some memory for good and are unloaded before the
// leak check, so that no suppression can name them. The off-screen tests check our own code for
// leaks.
extern "C" int __lsan_is_turned_off() {
  return 1;
}
