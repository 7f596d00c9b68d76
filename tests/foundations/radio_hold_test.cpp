#include "foundations/radio_station.h"

#include <functional>
#include <string>

#include "platform/scene/world_test.h"

namespace orvalen {
namespace {

// Holds the screen and the back key through a show of a few frames.
class Show : public Behaviour {
 public:
  Routine Play() {
    const InvisibleBlockHold screen;
    const KeybindHold keys;
    for (int frame = 0; frame < 3; ++frame) {
      co_await NextFrame();
    }
  }
};

class RadioHoldTest : public WorldTest {
 protected:
  // The events heard so far, one letter each: B and b for the screen's cover raised and lowered,
  // K and k for the back key held and let go.
  std::string heard;

 private:
  Subscription blockOn = RadioStation::OnInvisibleBlockOn.Listen([this] { heard += 'B'; });
  Subscription blockOff = RadioStation::OnInvisibleBlockOff.Listen([this] { heard += 'b'; });
  Subscription keysOff = RadioStation::OnDisableKeybind.Listen([this] { heard += 'K'; });
  Subscription keysOn = RadioStation::OnEnableKeybind.Listen([this] { heard += 'k'; });
};

TEST_F(RadioHoldTest, AShowLetsTheScreenAndTheBackKeyGoHoweverItEnds) {
  const std::pair<const char*, std::function<void(Show&)>> endings[] = {
      {"plays to its end", [](Show&) {}},
      {"is stopped", [](Show& show) { show.StopAllRoutines(); }},
      {"is hidden", [](Show& show) { show.SetActive(false); }},
      {"is destroyed", [](Show& show) { show.node().DestroyNow(); }},
  };
  for (const auto& [how, end] : endings) {
    SCOPED_TRACE(how);
    heard.clear();
    const Ref<Show> show = Node::Create("Show")->Add<Show>();
    show->StartRoutine(show->Play());
    Step();
    EXPECT_EQ(heard, "BK");
    end(*show);
    Step(5);
    EXPECT_EQ(heard, "BKkb");
  }
}

}  // namespace
}  // namespace orvalen
