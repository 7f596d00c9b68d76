// Draws and times every frame of the newer screens, tapped through as a player would: the
// prologue's story panel, the card pedlar's page and two of its reveals (the free draw's one card
// and the nine lanterns), the card list, the town, the raids and the arena's draft. It prints a
// line of JSON for each.

#include <CLI/CLI.hpp>
#include <cstdlib>

#include <fmt/core.h>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "battle/view/game_view.h"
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
#include "story/kingdom/kingdom_panel.h"

namespace orvalen {
namespace {

constexpr int kDiamonds = 1000;
constexpr const char* kCard = "Stage/GachaCardArea/Drop/Card";

class Bench : private Driver {
 public:
  Bench(const Path& dataFolder, Path shotFolder, glm::ivec2 size)
      : options_{.dataFolder = dataFolder}, shotFolder_(std::move(shotFolder)) {
    Resize(size.x, size.y);
    patience = 30;
    afterStep = [this](double logicMs) {
      const double frameMs = logicMs + MillisecondsOf([&] { log_.Draw(logicMs, false); });
      if (opening_) {
        openMs_ += frameMs;
        openLogicMs_ += logicMs;
      }
    };
  }

  // From the guest's tap until the prologue's story panel shows, and its first lines read.
  void Start() {
    game_.emplace(options_);
    Step();
    Wait("Login/Guest");
    RunFor(1);
    log_ = {};
    Open([this] {
      Tap("Login/Guest");
      WaitUntil([this] { return IsVisible("EventScenePanel/Skip"); }, "the story panel");
    });
    for (int line = 0; line < 8; ++line) {
      if (CanTap("TalkBox/Frame")) {
        TapNow("TalkBox/Frame");
      } else if (CanTap("EventScenePanel/Blocker")) {
        TapNow("EventScenePanel/Blocker");
      }
      RunFor(0.75f);
    }
    Report("story panel");
    SignInAsGuest(*this);
    PassTheWelcome(*this, "Bench");
    // A player who has reached the arena and the raids. The server charges its own record; the
    // screens check the client's.
    game_->server()->service().EditPlayer(Hub().user.objectId,
                                          [](Player& player) { Qualify(player.user); });
    Qualify(Hub().user);
    RunFor(3);
    // The menu's first frames are not the page's.
    log_ = {};
  }

  void CardList() {
    // A guest is asked once, after a draw, to link the account.
    RunFor(1);
    if (IsVisible("PopupBox2/No")) {
      Tap("PopupBox2/No");
    }
    Tap("GachaMenu/Close");
    Wait("Cards");
    RunFor(1);
    log_ = {};
    Open([this] {
      Tap("Cards");
      WaitUntil([] { return MainMenuController::obj->cardListOpened; }, "the card list");
    });
    RunFor(3);
    Report("card list");
    Tap("Adventure");
    RunFor(1);
  }

  // The town slides down, and is looked at for a few seconds.
  void Town() {
    log_ = {};
    Open([this] {
      Tap("TownButton/Tab");
      WaitUntil([] { return KingdomPanel::OfMainMenu()->IsOpen(); }, "the town");
    });
    RunFor(3);
    Report("town");
    Back();
    WaitUntil([] { return !KingdomPanel::OfMainMenu()->IsOpen(); }, "the town to close");
    RunFor(1);
  }

  void Raid() {
    Tap("SetOut");
    RunFor(1);
    log_ = {};
    Open([this] {
      Tap("Modes/Raid");
      Wait("Raid/Summon");
    });
    RunFor(1);
    Tap("Raid/Summon");
    Wait("SummonPanel/Window/Summon");
    RunFor(2);
    Report("raid");
    Back();
    RunFor(1);
    Back();
    Wait("Modes/Arena");
    RunFor(1);
  }

  // From the map: the run's price is paid, its first cards shown, and one candidate is drafted.
  void ArenaDraft() {
    Tap("Modes/Arena");
    Tap("Arena/Start");
    Wait("ArenaIntro/Sheet/Class0");
    RunFor(1);
    log_ = {};
    Open([this] {
      Tap("ArenaIntro/Next");
      AwaitCandidates();
    });
    RunFor(1);
    Drag("Candidate1", "DraftDeck");
    AwaitCandidates();
    RunFor(2);
    Report("arena draft");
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
  static void Qualify(UserInfo& user) {
    user.Cash = kDiamonds;
    user.Level = 30;
    user.SoulStone = 3;
    user.DungeonStarRecord.assign(33, 3);
  }

  void AwaitCandidates() {
    WaitUntil(
        [] {
          return GameView::gv && !GameView::gv->waitingForProcess &&
                 FindComponent(GameView::State().DungeonInfo.ExtraComponents,
                               ComponentType::kCandidates) != nullptr;
        },
        "the candidates");
  }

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

  // The work of every frame from the tap until the screen has shown itself, and of their steps
  // alone: the waits that the screen makes on purpose count only by the frames drawn meanwhile.
  void Open(const std::function<void()>& open) {
    openMs_ = 0;
    openLogicMs_ = 0;
    opening_ = true;
    open();
    Step();
    opening_ = false;
  }

  void Report(std::string_view screen) {
    std::string figures = log_.Report(screen);
    figures.insert(figures.size() - 1, fmt::format(R"(,"open_ms":{:.0f},"open_logic_ms":{:.0f})",
                                                   openMs_, openLogicMs_));
    fmt::print("{}\n", figures);
    std::fflush(stdout);
    if (!shotFolder_.empty()) {
      std::string name(screen);
      std::ranges::replace(name, ' ', '-');
      Shot(shotFolder_ / (name + ".png"));
    }
  }

  GameOptions options_;
  Path shotFolder_;
  std::optional<Game> game_;
  FrameLog log_;
  bool opening_ = false;
  double openMs_ = 0;
  double openLogicMs_ = 0;
};

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  using namespace orvalen;

  CLI::App commandLine("Times the frames of Orvalen's newer screens.", "orvalen-gacha-bench");
  Path shotFolder;
  std::string size = "640x1136";
  commandLine.add_option("--shots", shotFolder, "Save a picture of each screen here")
      ->check(CLI::ExistingDirectory);
  commandLine.add_option("--size", size, "The window's size in pixels")->capture_default_str();
  CLI11_PARSE(commandLine, argc, argv);

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Path dataFolder =
      std::filesystem::temp_directory_path() / ("orvalen-gacha-bench-" + RandomHex(8));
  int status = EXIT_SUCCESS;
  try {
    Random::Seed(1);
    Bench bench(dataFolder, shotFolder, ParseSize(size));
    bench.Start();
    bench.Page();
    bench.Reveal("free draw", "TimeGacha");
    bench.Reveal("nine lanterns", "MultiGacha");
    bench.CardList();
    bench.Town();
    bench.Raid();
    bench.ArenaDraft();
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-gacha-bench: {}\n", error.what());
    status = EXIT_FAILURE;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
  return status;
}
