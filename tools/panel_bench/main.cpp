// Times how long the card panel takes to open on the main menu: the tap's frame, with its drawing,
// and then the frames until every card of the strip has flown out. Prints one line of JSON.

#include <CLI/CLI.hpp>
#include <cstdlib>

#include <fmt/ranges.h>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/startup/title_scene.h"
#include "app/ui/popup_controller.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "drive/driver.h"
#include "drive/measures.h"
#include "main/game.h"
#include "platform/core/crypto.h"
#include "platform/core/random.h"
#include "platform/render/compositor.h"
#include "platform/render/gl/device.h"

namespace orvalen {
namespace {

constexpr int kMenuFrames = 360;

// Sorts its own copy, so the caller's samples stay in order of measurement. An even count gives
// the upper of the two middle values: of 20, the eleventh smallest.
double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[values.size() / 2];
}

class PanelBench : private Driver {
 public:
  // The member game_ is built before this body runs, which then drives it through sign-in and the
  // title until the main menu can be measured.
  explicit PanelBench(const Path& dataFolder) : game_(GameOptions{.dataFolder = dataFolder}) {
    patience = 600;
    const auto loaded = [] { return !Hub().user.objectId.empty(); };
    // Either outcome ends the wait: a player who is already loaded, or the button to sign in as a
    // guest. The button is tapped only in the second case.
    WaitUntil([&] { return loaded() || IsVisible("Login/Guest"); }, "the sign-in panel");
    if (!loaded()) {
      Tap("Login/Guest");
    }
    WaitUntil(loaded, "the player");
    Hub().user.Nickname = "Bench#0000";
    WaitUntil([] { return !TitleScene::IsOn(); }, "the title to go");
    // Frames are drawn only when asked: the menu's own pictures are sent to the screen first.
    for (int frame = 0; frame < kMenuFrames; ++frame) {
      Step();
      DrawFrame();
    }
  }

  // The first opening builds the strip's cards; the later ones reuse them.
  void Measure(int openings) {
    std::vector<double> tapMs;
    std::vector<double> flownMs;
    for (int i = 0; i < openings; ++i) {
      const std::shared_ptr<CardInfo> card = Hub().user.allCards.at(0);
      SelectedCardManagePanel& panel = *MainMenuController::obj->scmp;
      // The panel's state is set by hand here, outside the timed span, before the call that opens
      // it.
      SelectedCardManagePanel::popPos = Find("AccountBar/Portrait");
      panel.selectedCardIndex = card->cardIndex;
      double flown = MillisecondsOf([&] {
        MainMenuController::obj->OnCardSelected(card, false);
        Step();
        DrawFrame();
      });
      tapMs.push_back(flown);
      // Added to the time of the tap's frame, so the figure covers the whole opening: 12 ms for
      // the tap and 80 ms for the rest are recorded as 92.
      flown += MillisecondsOf([&] {
        for (int frame = 0; frame < FramesIn(SelectedCardManagePanel::kArrangeSeconds); ++frame) {
          Step();
          DrawFrame();
        }
      });
      flownMs.push_back(flown);
      // Closing is not timed, but has to finish before the next round, so that each opening starts
      // from a closed panel.
      panel.openClose->Close();
      WaitUntil([&] { return !panel.IsActive(); }, "the panel to close");
    }
    // front() is still the first opening, as Median sorts a copy. That opening also counts in the
    // medians.
    fmt::print(R"({{"openings":{},"first_open_ms":{:.1f},"open_ms":{:.1f},"flown_out_ms":{:.1f}}})"
               "\n",
               openings, tapMs.front(), Median(tapMs), Median(flownMs));
  }

 private:
  // Finish is called within the timed span, so the time it takes counts towards the frame.
  static void DrawFrame() {
    Compositor::Get().DrawFrame();
    gl::Device::Get().Finish();
  }

  // The cast drops a part of a frame: 2.9 frames become 2.
  static int FramesIn(float seconds) { return static_cast<int>(seconds / kFrame); }

  Game game_;
};

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  using namespace orvalen;

  int openings = 20;
  CLI::App commandLine("Times the opening of the card panel on the main menu.",
                       "orvalen-panel-bench");
  // The check keeps out 0, for which Measure would call front() on an empty vector.
  commandLine.add_option("--openings", openings, "How many times to open it")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  CLI11_PARSE(commandLine, argc, argv);

  // Set before the game is built, so that SDL picks its silent driver and the bench needs no sound
  // device.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // A random name gives each run a folder of its own, so runs at the same time do not share data.
  const Path dataFolder =
      std::filesystem::temp_directory_path() / ("orvalen-panel-bench-" + RandomHex(8));
  int status = EXIT_SUCCESS;
  try {
    // Seeded before the game is built, so that draws from Random repeat from run to run.
    Random::Seed(1);
    // The temporary is destroyed at the end of this statement, or as an exception unwinds, so the
    // game is gone before its folder is removed.
    PanelBench(dataFolder).Measure(openings);
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-panel-bench: {}\n", error.what());
    status = EXIT_FAILURE;
  }
  // With an error code remove_all reports failure without throwing, and a failed removal does not
  // change the status.
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
  return status;
}
