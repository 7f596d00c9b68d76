#include <cstdlib>

#include <gmock/gmock.h>

#include "foundations/core/server_time.h"
#include "platform/core/log.h"

namespace orvalen {
namespace {

class ClockRestorer : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    Clock::FollowSystem();
    Util::ResetServerTime();
  }
};

bool FailOnError(LogLevel level, std::string_view message) {
  if (level == LogLevel::Error) {
    ADD_FAILURE() << "Logged error: " << message;
  }
  return level != LogLevel::Warning;
}

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  // Tests need no display and no sound card.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Tests run side by side, so the software renderer must not take every core for each.
  setenv("LP_NUM_THREADS", "2", 0);

  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new orvalen::ClockRestorer);
  const orvalen::LogListener listener(orvalen::FailOnError);
  return RUN_ALL_TESTS();
}
