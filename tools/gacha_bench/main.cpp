// Draws and times every frame of the card pedlar's page and of two reveals, the free draw's one
// card and the nine lanterns, then of the card list, the town, a story, the arena's intro and draft
// and a raid's list, detail and battle, and prints a line of JSON for each.

#include <CLI/CLI.hpp>
#include <cstdlib>

#include <fmt/core.h>

#include "app/hub/battle_loading.h"
#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "battle/engine/game_master.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/game_view.h"
#include "cards/reveal/gacha_card_area.h"
#include "data/tables/master_table.h"
#include "drive/driver.h"
#include "drive/measures.h"
#include "drive/sight.h"
#include "drive/welcome.h"
#include "game_bench/frame_log.h"
#include "game_bench/sign_in.h"
#include "main/game.h"
#include "modes/arena_raid/raid/raid_damage_meter.h"
#include "platform/core/crypto.h"
#include "platform/core/random.h"
#include "platform/scene/world.h"
#include "platform/ui/panel.h"
#include "server/game_service.h"
#include "server/local_server.h"
#include "server/store/player.h"
#include "shop/gacha/card_gacha_get_view.h"
#include "shop/gacha/gacha_menu.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {
namespace {

constexpr int kDiamonds = 1000;
// Enough for the arena and the raids to be open.
constexpr int kLevel = 30;
constexpr int kStarredDungeons = 33;
constexpr int kGems = 50;
constexpr int kStories = 30;
constexpr int kRaidTurns = 6;
constexpr int kMostTries = 300;
constexpr Vec2 kUpToAttack = {0, 260};
// How long a player looks at a window that has just opened before tapping on it.
constexpr float kReading = 0.5f;
constexpr const char* kCard = "Stage/GachaCardArea/Drop/Card";

class Bench : private Driver {
 public:
  Bench(const Path& dataFolder, Path shotFolder, glm::ivec2 size, double heavyMs)
      : options_{.dataFolder = dataFolder}, shotFolder_(std::move(shotFolder)), heavyMs_(heavyMs) {
    Resize(size.x, size.y);
    log_.heavyMs = heavyMs;
    patience = 600;
    afterStep = [this](double logicMs) {
      // A heavy frame of an opening says so, to be told from those of the screen shown.
      const double frameMs = logicMs + MillisecondsOf([&] {
                               log_.Draw(logicMs, false, opening_ ? R"({"opening":true})" : "{}");
                             });
      if (opening_) {
        openMs_ += frameMs;
        openLogicMs_ += logicMs;
      }
      if (shows_) {
        shownMs_ += frameMs;
        if (shows_()) {
          shows_ = {};
        }
      }
    };
  }

  void Start() {
    game_.emplace(options_);
    Step();
    SignInAsGuest(*this);
    PassTheWelcome(*this, "Bench");
    // The server charges its own record; the box checks the client's.
    const auto arrange = [](UserInfo& user) {
      user.Cash = kDiamonds;
      user.Level = kLevel;
      user.SoulStone = 3;
      user.FireGem = user.WaterGem = user.EarthGem = kGems;
      user.DungeonStarRecord.assign(kStarredDungeons, 3);
    };
    game_->server()->service().EditPlayer(Hub().user.objectId,
                                          [&](Player& player) { arrange(player.user); });
    arrange(Hub().user);
    RunFor(3);
    // The title and the menu's first frames are not the page's.
    Forget();
  }

  void Page() {
    Open(
        [this] {
          Tap("Draw");
          WaitUntil([this] { return IsVisible("GachaBox0/Buy"); }, "the boxes");
        },
        Shows("GachaMenu"));
    RunFor(3);
    Report("gacha page");
  }

  void CardList() {
    Home();
    Open(
        [this] {
          Tap("Cards");
          WaitUntil([] { return MainMenuController::obj->cardListOpened; }, "the card list");
        },
        Shows("CardList/Header"));
    RunFor(3);
    Report("card list");
    // The next class's page turns in, with cards that the list has not shown yet.
    Forget();
    Open([this] { Tap("CardList/Header/Next"); });
    RunFor(2);
    Report("card list page");
    Tap("Adventure");
    WaitUntil([] { return !MainMenuController::obj->cardListOpened; }, "the menu");
    RunFor(1);
  }

  void Town() {
    Open(
        [this] {
          Tap("TownButton/Tab");
          WaitUntil([] { return KingdomPanel::OfMainMenu()->IsOpen(); }, "the town");
        },
        [] { return Sight::IsVisible(KingdomPanel::OfMainMenu()->node()); });
    RunFor(3);
    Report("town");
    Back();
    WaitUntil([] { return !KingdomPanel::OfMainMenu()->IsOpen(); }, "the town to close");
    RunFor(1);
  }

  // A story over the menu, as a lesson plays one, and skipped.
  void Story() {
    EventSceneController::SetSkipIntro(false);
    Open(
        [this] {
          EventSceneController::Instance()->Play(true, kStories);
          Wait("EventScenePanel/FastForward");
        },
        Shows("EventScenePanel"));
    RunFor(3);
    Report("story panel");
    Back();
    Tap("PopupBox2/Yes");
    WaitUntil([] { return !EventSceneController::Instance()->IsPlaying(); }, "the story to end");
    RunFor(1);
  }

  // Pays at the door and drafts the first card offered each time, until the deck is full.
  void ArenaDraft() {
    if (!IsVisible("Modes/Arena")) {
      Tap("SetOut");
    }
    Tap("Modes/Arena");
    // The arena's window has opened before the player taps its entry.
    WaitUntil([this] { return CanTap("Arena/Start"); }, "the arena's entry");
    RunFor(kReading);
    // The battle's scene loads, then the arena's name shows, and after it the deck's preview; the
    // intro has shown once the preview's first frame is drawn.
    Forget();
    Open(
        [this] {
          Tap("Arena/Start");
          WaitUntil(
              [this] { return IsVisible("ArenaIntro/Title") && IsVisible("ArenaIntro/Sheet"); },
              "the arena's intro");
        },
        BattleShowsPastThePage);
    Report("arena intro");
    Forget();
    // The title and the deck's preview take the time that they are meant to; the draft opens on the
    // tap that follows them.
    WaitUntil([this] { return CanTap("ArenaIntro/Next"); }, "the intro's button");
    RunFor(0.5f);
    Open(
        [this] {
          Tap("ArenaIntro/Next");
          // Until the first three candidates are dealt and can be dragged.
          WaitUntil([this] { return Drafting() && CanTap("Candidate0") && Idle(); }, "the draft");
        },
        // The deck's first card sets out for the draft.
        [resting = DeckWhere()] { return DeckWhere() != resting; });
    while (Drafting()) {
      WaitUntil([this] { return !Drafting() || (CanTap("Candidate0") && Idle()); },
                "the candidates");
      if (Drafting()) {
        Drag("Candidate0", "DraftDeck");
      }
    }
    Report("arena draft");
    Home();
  }

  void Raid() {
    if (!IsVisible("Modes/Raid")) {
      Tap("SetOut");
    }
    Open(
        [this] {
          Tap("Modes/Raid");
          Wait("Raid/List/Grid/RaidBar");
        },
        Shows("Raid/List"));
    RunFor(3);
    Report("raid list");
    Open(
        [this] {
          Tap("Raid/List/Grid/RaidBar");
          Wait("RaidDetail/Join");
        },
        Shows("RaidDetail"));
    RunFor(3);
    Report("raid detail");
    Tap("RaidDetail/Join");
    Wait("RaidHelpers/Start");
    // With no friend's card taken, the game asks first, and the player goes alone.
    Tap("RaidHelpers/Start");
    WaitUntil([this] { return IsVisible("PopupBox2/Yes") || RaidBattleShows(); }, "the question");
    // The question has opened before the player answers it.
    if (!RaidBattleShows()) {
      RunFor(kReading);
    }
    Open(
        [this] {
          if (!RaidBattleShows()) {
            Tap("PopupBox2/Yes");
          }
          WaitUntil(RaidBattleShows, "the raid's battle");
        },
        BattleShowsPastThePage);
    // Each try waits a fifth of a second, and the battle may stop taking cards before its turns.
    for (int turn = 0, tries = 0;
         turn < kRaidTurns && tries < kMostTries && GameView::gv && !GameView::master->IsUserDead();
         ++tries) {
      const std::string card = fmt::format("Field{}", turn % GameMaster::FIELD_SIZE);
      if (Idle() && CanTap(card)) {
        ++turn;
        DragBy(card, kUpToAttack);
      }
      RunFor(0.2f);
    }
    Report("raid battle");
    Home();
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

  // Back from the pedlar's page to the menu, whose bar it hides.
  void LeavePedlar() {
    // A guest who has drawn cards is asked once to link the account.
    WaitUntil([this] { return CanTap("GachaMenu/Close") || IsVisible("PopupBox2/No"); },
              "the pedlar's close button");
    if (IsVisible("PopupBox2/No")) {
      Tap("PopupBox2/No");
    }
    Tap("GachaMenu/Close");
    WaitUntil([this] { return CanTap("SetOut") || CanTap("Modes/Raid"); }, "the menu");
    RunFor(1);
  }

 private:
  static bool Drafting() {
    return GameView::gv && GameView::master &&
           FindComponent(GameView::master->battle().DungeonInfo.ExtraComponents,
                         ComponentType::kCandidates) != nullptr;
  }

  static bool RaidBattleShows() {
    return GameView::gv && GameView::gv->raidDamageMeter->IsShowing();
  }

  static bool Idle() { return GameView::gv && GameView::gv->IsIdle(); }

  // The battle's own first frame: the loading page has begun to fade out over it, or has gone.
  static bool BattleShowsPastThePage() {
    if (!GameView::gv) {
      return false;
    }
    const Ref<BattleLoading>& loading = Hub().battleLoading;
    const Ref<Panel> page = loading ? loading->node().Get<Panel>() : nullptr;
    return !page || !page->IsActive() || page->Alpha() < 1;
  }

  // Where each card of the battle's deck stands.
  static std::vector<Vec3> DeckWhere() {
    std::vector<Vec3> where;
    for (const auto& [id, card] : GameView::gv->cardMap) {
      where.push_back(card->node().Position());
    }
    return where;
  }

  std::function<bool()> Shows(std::string name) const {
    return [this, name = std::move(name)] { return IsVisible(name); };
  }

  // Leaves a battle as the menu's own scene would be loaded.
  void Home() {
    OpenScene("MainMenu");
    // The menu comes back on the page that it was left on.
    WaitUntil([this] { return IsVisible("SetOut") || IsVisible("Modes/Raid"); }, "the menu");
    RunFor(2);
    // A guest who has drawn cards is asked once to link the account.
    if (IsVisible("PopupBox2/No")) {
      Tap("PopupBox2/No");
      RunFor(1);
    }
    Forget();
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
  // Apart from that, the work from the tap until the screen's own first frame is drawn, the first
  // after which `shows` holds: what follows it is the screen's own motion. The raid's battle counts
  // as open beneath the loading page, before its own first frame.
  void Open(const std::function<void()>& open, std::function<bool()> shows = {}) {
    openMs_ = 0;
    openLogicMs_ = 0;
    shownMs_ = 0;
    const bool ownFirstFrame = bool(shows);
    shows_ = std::move(shows);
    opening_ = true;
    open();
    Step();
    opening_ = false;
    if (!ownFirstFrame) {
      shownMs_ = openMs_;
    }
  }

  // Starts the figures afresh.
  void Forget() {
    log_ = {};
    log_.heavyMs = heavyMs_;
  }

  void Report(std::string_view screen) {
    for (const std::string& frame : log_.TakeHeavy()) {
      fmt::print("{}\n", frame);
    }
    std::string figures = log_.Report(screen);
    // Unknown while the screen's own first frame is still to come.
    const std::string shown = shows_ ? "null" : fmt::format("{:.0f}", shownMs_);
    figures.insert(figures.size() - 1,
                   fmt::format(R"(,"open_ms":{:.0f},"open_logic_ms":{:.0f},"shown_ms":{})", openMs_,
                               openLogicMs_, shown));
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
  double heavyMs_ = 0;
  FrameLog log_;
  bool opening_ = false;
  double openMs_ = 0;
  double openLogicMs_ = 0;
  std::function<bool()> shows_;
  double shownMs_ = 0;
};

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  using namespace orvalen;

  CLI::App commandLine("Times the frames of Orvalen's card pedlar, its reveals and other screens.",
                       "orvalen-gacha-bench");
  Path shotFolder;
  std::string size = "640x1136";
  double heavyMs = 0;
  std::vector<std::string> only;
  commandLine.add_option("--shots", shotFolder, "Save a picture of each screen here")
      ->check(CLI::ExistingDirectory);
  commandLine.add_option("--size", size, "The window's size in pixels")->capture_default_str();
  commandLine.add_option("--heavy", heavyMs,
                         "Before each screen's line, print every frame that took longer (ms)");
  commandLine
      .add_option("--only", only,
                  "Only these screens, to look into them quickly; their figures may differ a "
                  "little from a whole run's")
      ->check(CLI::IsMember({"gacha", "cards", "town", "story", "arena", "raid"}));
  CLI11_PARSE(commandLine, argc, argv);
  const auto wanted = [&](std::string_view part) {
    return only.empty() || std::ranges::find(only, part) != only.end();
  };

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Path dataFolder =
      std::filesystem::temp_directory_path() / ("orvalen-gacha-bench-" + RandomHex(8));
  int status = EXIT_SUCCESS;
  try {
    Random::Seed(1);
    Bench bench(dataFolder, shotFolder, ParseSize(size), heavyMs);
    bench.Start();
    if (wanted("gacha")) {
      bench.Page();
      bench.Reveal("free draw", "TimeGacha");
      bench.Reveal("nine lanterns", "MultiGacha");
      // The card list starts from the menu on its own.
      if (!wanted("cards") &&
          (wanted("town") || wanted("story") || wanted("arena") || wanted("raid"))) {
        bench.LeavePedlar();
      }
    }
    if (wanted("cards")) {
      bench.CardList();
    }
    if (wanted("town")) {
      bench.Town();
    }
    if (wanted("story")) {
      bench.Story();
    }
    if (wanted("arena")) {
      bench.ArenaDraft();
    }
    if (wanted("raid")) {
      bench.Raid();
    }
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-gacha-bench: {}\n", error.what());
    status = EXIT_FAILURE;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
  return status;
}
