// Times the opening of the card list, and of the card panel on a slot, and prints a line of JSON
// for each. Only the work counts: the cards' flight into the list and out of a slot takes game
// time on purpose, and its frames are cheap.

#include <CLI/CLI.hpp>
#include <cstdlib>

#include <fmt/core.h>

#include "app/menu/main_menu_controller.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "drive/driver.h"
#include "drive/measures.h"
#include "drive/welcome.h"
#include "game_bench/sign_in.h"
#include "main/game.h"
#include "platform/core/crypto.h"
#include "platform/core/random.h"

namespace orvalen {
namespace {

// What one opening cost: its heaviest frame, all its frames, and then drawing what it shows and
// reading it back.
struct Opening {
  double worstMs = 0;
  double totalMs = 0;
  double drawMs = 0;
};

class Bench : private Driver {
 public:
  explicit Bench(const Path& dataFolder) : options_{.dataFolder = dataFolder} {
    patience = 120;
    afterStep = [this](double logicMs) {
      if (recording_) {
        current_.worstMs = std::max(current_.worstMs, logicMs);
        current_.totalMs += logicMs;
      }
    };
  }

  void Start() {
    game_.emplace(options_);
    Step();
    SignInAsGuest(*this);
    PassTheWelcome(*this, "Bench");
    WaitUntil([] { return MainMenuController::obj && MainMenuController::obj->cardList; },
              "the card list's scene");
    RunFor(3);
    // What the menu itself shows is decoded now, so that only the list's own pictures count.
    Capture();
  }

  // The first opening also makes the 27 slots and their faces.
  void CardList(int times) {
    std::vector<Opening> openings;
    for (int i = 0; i < times; ++i) {
      openings.push_back(Record([this] {
        Tap("Cards");
        WaitUntil([] { return MainMenuController::obj->cardListOpened; }, "the card list");
        Step();
      }));
      Tap("Adventure");
      RunFor(1);
    }
    Print("card list", openings);
  }

  // From a slot of the card list, until the strip has flown out.
  void Panel(int times) {
    Tap("Cards");
    WaitUntil([] { return MainMenuController::obj->cardListOpened; }, "the card list");
    RunFor(1);
    Capture();
    std::vector<Opening> openings;
    for (int i = 0; i < times; ++i) {
      const std::string slot = fmt::format("Slot{}", i % kJobsPerCategory);
      openings.push_back(Record([&] {
        Tap(slot);
        RunFor(SelectedCardManagePanel::kArrangeSeconds);
      }));
      Back();
      RunFor(1.5f);
    }
    Print("card panel", openings);
  }

 private:
  Opening Record(const std::function<void()>& open) {
    current_ = {};
    recording_ = true;
    open();
    recording_ = false;
    current_.drawMs = MillisecondsOf([this] { Capture(); });
    return current_;
  }

  static void Print(std::string_view what, const std::vector<Opening>& openings) {
    std::vector<double> worst;
    std::vector<double> total;
    std::vector<double> draw;
    for (size_t i = 1; i < openings.size(); ++i) {
      worst.push_back(openings[i].worstMs);
      total.push_back(openings[i].totalMs);
      draw.push_back(openings[i].drawMs);
    }
    const Opening& first = openings.front();
    fmt::print(
        R"({{"screen":"{}","first_worst_ms":{:.1f},"first_total_ms":{:.1f},"first_draw_ms":{:.1f},)"
        R"("worst_ms":{:.1f},"total_ms":{:.1f},"draw_ms":{:.1f}}})"
        "\n",
        what, first.worstMs, first.totalMs, first.drawMs, Percentile(worst, 50),
        Percentile(total, 50), Percentile(draw, 50));
    std::fflush(stdout);
  }

  GameOptions options_;
  std::optional<Game> game_;
  Opening current_;
  bool recording_ = false;
};

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  using namespace orvalen;

  int times = 10;
  CLI::App commandLine("Times how long Orvalen takes to open its card list and card panel.",
                       "orvalen-deck-bench");
  commandLine.add_option("--times", times, "How often to open each")->capture_default_str();
  CLI11_PARSE(commandLine, argc, argv);
  times = std::max(times, 2);

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Path dataFolder =
      std::filesystem::temp_directory_path() / ("orvalen-deck-bench-" + RandomHex(8));
  int status = EXIT_SUCCESS;
  try {
    Random::Seed(1);
    Bench bench(dataFolder);
    bench.Start();
    bench.CardList(times);
    bench.Panel(times);
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-deck-bench: {}\n", error.what());
    status = EXIT_FAILURE;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
  return status;
}
