// Draws and times every frame of the card pedlar's page and of two reveals, the free draw's one
// card and the nine lanterns, and prints a line of JSON for each.

#include <CLI/CLI.hpp>
#include <cstdlib>

#include <fmt/core.h>

#include "app/hub/game_manager.h"
#include "cards/reveal/gacha_card_area.h"
#include "data/tables/master_table.h"
#include "drive/driver.h"
#include "drive/measures.h"
#include "drive/welcome.h"
#include "game_bench/frame_log.h"
#include "game_bench/sign_in.h"
#include "main/game.h"
#include "platform/core/crypto.h"
#include "platform/core/random.h"
#include "platform/scene/world.h"
#include "server/game_service.h"
#include "server/local_server.h"
#include "server/store/player.h"
#include "shop/gacha/card_gacha_get_view.h"
#include "shop/gacha/gacha_menu.h"

namespace orvalen {
namespace {

constexpr int kDiamonds = 1000;
constexpr const char* kCard = "Stage/GachaCardArea/Drop/Card";

class Bench : private Driver {
 public:
  explicit Bench(const Path& dataFolder) : options_{.dataFolder = dataFolder} {
    patience = 600;
    afterStep = [this](double logicMs) {
      const double frameMs = logicMs + MillisecondsOf([&] { log_.Draw(logicMs, false); });
      if (opening_) {
        openMs_ += frameMs;
      }
    };
  }

  void Start() {
    game_.emplace(options_);
    Step();
    SignInAsGuest(*this);
    PassTheWelcome(*this, "Bench");
    // The server charges its own record; the box checks the client's.
    game_->server()->service().EditPlayer(Hub().user.objectId,
                                          [](Player& player) { player.user.Cash = kDiamonds; });
    Hub().user.Cash = kDiamonds;
    RunFor(3);
    // The title and the menu's first frames are not the page's.
    log_ = {};
  }

  void Page() {
    Open([this] {
      Tap("Draw");
      WaitUntil([this] { return IsVisible("GachaBox0/Buy"); }, "the boxes");
    });
    RunFor(3);
    Report("gacha page");
  }

  void Reveal(std::string_view screen, std::string_view productType) {
    const bool asks = productType != "TimeGacha";
    if (asks) {
      Tap(Box(productType));
    }
    Open([&] {
      Tap(asks ? "PopupBox2/Yes" : Box(productType));
      WaitUntil([] { return bool(CardGachaGetView::obj); }, "the reveal");
    });
    TurnAll();
    RunFor(1);
    Report(screen);
    Tap("CloseGroup/Done");
    WaitUntil([&] { return IsVisible(Box(productType)); }, "the page again");
    RunFor(2);
  }

 private:
  static std::string Box(std::string_view productType) {
    const std::vector<int> listed = GachaMenu::ListedItems();
    for (size_t index = 0; index < listed.size(); ++index) {
      if (MasterTable::Instance().Shop[listed[index]].ProductType == productType) {
        return fmt::format("GachaBox{}/Buy", index);
      }
    }
    throw Error("no box sells {}", productType);
  }

  // As a player does: each card is turned by a tap, a tap moves on to the next, and each matching
  // bonus is taken.
  void TurnAll() {
    WaitUntil([this] { return IsVisible(kCard); }, "a card");
    while (!IsVisible("CloseGroup/Done")) {
      const auto areas = World::Current().FindAll<GachaCardArea>();
      if (IsVisible("RewardPopup/OK")) {
        Tap("RewardPopup/OK");
      } else if (!areas.empty() && IsVisible(kCard) &&
                 (!areas.front()->flipped || !areas.front()->openOnTap)) {
        TapNow(kCard);
      }
      RunFor(0.5f);
    }
  }

  // The work of every frame from the tap until the screen has shown itself: the waits that the
  // screen makes on purpose count only by the frames drawn meanwhile.
  void Open(const std::function<void()>& open) {
    openMs_ = 0;
    opening_ = true;
    open();
    Step();
    opening_ = false;
  }

  void Report(std::string_view screen) {
    std::string figures = log_.Report(screen);
    figures.insert(figures.size() - 1, fmt::format(R"(,"open_ms":{:.0f})", openMs_));
    fmt::print("{}\n", figures);
    std::fflush(stdout);
  }

  GameOptions options_;
  std::optional<Game> game_;
  FrameLog log_;
  bool opening_ = false;
  double openMs_ = 0;
};

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  using namespace orvalen;

  CLI::App commandLine("Times the frames of Orvalen's card pedlar and of its reveals.",
                       "orvalen-gacha-bench");
  CLI11_PARSE(commandLine, argc, argv);

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Path dataFolder =
      std::filesystem::temp_directory_path() / ("orvalen-gacha-bench-" + RandomHex(8));
  int status = EXIT_SUCCESS;
  try {
    Random::Seed(1);
    Bench bench(dataFolder);
    bench.Start();
    bench.Page();
    bench.Reveal("free draw", "TimeGacha");
    bench.Reveal("nine lanterns", "MultiGacha");
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-gacha-bench: {}\n", error.what());
    status = EXIT_FAILURE;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
  return status;
}
