// Plays the real game off screen, drawing every frame, and prints a line of JSON for each screen.

#include <CLI/CLI.hpp>
#include <cstdlib>

#include <fmt/ranges.h>

#include "app/hub/battle_loading.h"
#include "app/hub/game_manager.h"
#include "battle/engine/modes/battle_check.h"
#include "battle/engine/modes/battle_setup.h"
#include "battle/engine/sim/simulator.h"
#include "battle/random_battle.h"
#include "battle/view/cards/card_animator.h"
#include "battle/view/game_view.h"
#include "drive/driver.h"
#include "drive/measures.h"
#include "drive/welcome.h"
#include "foundations/widgets/movers.h"
#include "game_bench/frame_log.h"
#include "game_bench/sign_in.h"
#include "main/game.h"
#include "platform/core/crypto.h"
#include "platform/core/lists.h"
#include "platform/core/random.h"
#include "platform/motion/tweener.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/screen_effects.h"

namespace orvalen {
namespace {

constexpr int kCrowdedDungeon = 40;
constexpr size_t kCrowd = 5;
constexpr int kMostTurns = 6;
// A long run is about memory, so by default it draws only enough to load every picture that
// shows; `--draw-every 1` draws each of its frames, as a player sees them.
constexpr int kFramesPerDrawingInLongRun = 20;
constexpr int kBattlesPerReading = 5;

BattleSnapShot CrowdedBattle() {
  SimpleRNG dice = Dice(3);
  UserInfo player = RandomPlayer(dice);
  BattleSetup::Normal(player, kCrowdedDungeon, 3);
  GameMaster master;
  master.GameInit(player);
  auto& row = master.battle().DungeonInfo.Stages.at(0).Monsters;
  while (row.size() < kCrowd) {
    row.push_back(std::make_shared<MonsterInfo>(*row[row.size() % 2]));
    row.back()->ID = 900 + CountOf(row);
  }
  return master.battle();
}

BattleSnapShot AnyBattle(int seed) {
  SimpleRNG dice = Dice(seed);
  UserInfo player = RandomPlayer(dice);
  PrepareRandomBattle(player, BattleMode::kNormal, dice);
  GameMaster master;
  master.GameInit(player);
  return master.battle();
}

class Bench : private Driver {
 public:
  Bench(const Path& dataFolder, Path shotFolder, double heavyMs, bool launchFrames)
      : options_{.dataFolder = dataFolder},
        shotFolder_(std::move(shotFolder)),
        launchFrames_(launchFrames) {
    log_.heavyMs = heavyMs;
    patience = 600;
    afterStep = [this](double logicMs) {
      if (++steps_ % framesPerDrawing_ == 0) {
        log_.Draw(logicMs, loading_, log_.Tells() ? SceneNow() : std::string("{}"));
      } else if ((steps_ + 1) % framesPerDrawing_ == 0) {
        log_.Mark();
      }
    };
  }

  // The waits that the title makes on purpose pass in game time, and are reported apart.
  void Start(std::string_view launch) {
    game_.reset();
    const Loading loading(*this);
    log_.tellLoading = launchFrames_;
    const double firstFrameMs = MillisecondsOf([&] {
      game_.emplace(options_);
      Step();
    });
    const int stepsBefore = steps_;
    framesPerDrawing_ = kFramesPerDrawingInLongRun;
    const double menuMs = firstFrameMs + MillisecondsOf([&] { SignIn(); });
    framesPerDrawing_ = 1;
    log_.tellLoading = false;
    for (const std::string& frame : log_.TakeHeavy()) {
      fmt::print("{}\n", frame);
    }
    const double peakMb = PeakResidentMegabytes();
    ForgetPeak();
    fmt::print(R"({{"launch":"{}","first_frame_ms":{:.0f},"menu_ms":{:.0f},"waits_s":{:.1f},)"
               R"("peak_rss_mb":{:.0f}}})"
               "\n",
               launch, firstFrameMs, menuMs, static_cast<float>(steps_ - stepsBefore) * kFrame,
               peakMb);
  }

  void Menu() {
    RunFor(6);
    Report("menu");
  }

  void Map() {
    Tap("SetOut");
    RunFor(4);
    Report("map");
    Tap("Story");
    Tap("ChapterBar1");
    RunFor(2);
    Report("dungeon list");
  }

  void FiveMonsters() {
    Open(CrowdedBattle());
    RunFor(2);
    Report("five monsters");
    Fight();
    Report("their fight");
  }

  void LongRun(int battles, int framesPerDrawing) {
    framesPerDrawing_ = framesPerDrawing;
    std::vector<double> megabytes;
    std::vector<double> peaks;
    for (int battle = 1; battle <= battles; ++battle) {
      Load("MainMenu");
      RunFor(2);
      Open(AnyBattle(battle));
      Fight();
      if (battle % kBattlesPerReading == 0) {
        megabytes.push_back(ResidentMegabytes());
        peaks.push_back(log_.TakePeak());
      }
    }
    Report(fmt::format("{} battles", battles));
    fmt::print(
        "{{\"rss_mb_every_{0}_battles\":[{1:.0f}],\"peak_rss_mb_every_{0}_battles\":[{2:.0f}]}}\n",
        kBattlesPerReading, fmt::join(megabytes, ","), fmt::join(peaks, ","));
  }

 private:
  // While one lives, frames count as those of a scene load.
  struct Loading {
    explicit Loading(Bench& bench) : flag(bench.loading_) { flag = true; }
    ~Loading() { flag = false; }

    bool& flag;
  };

  // What the scene is doing as a frame is drawn, for telling what makes a frame heavy: the steps
  // played since the bench began, which tell the same frame in another run, how hard a camera
  // shakes, whether one has moved since the last frame drawn, the effects over the screen, the
  // cards in flight, the particles, the battle's popups and the pace of time.
  std::string SceneNow() {
    float shake = 0;
    for (const Ref<CameraShake>& shaker : World::Current().FindAll<CameraShake>()) {
      shake = std::max(shake, shaker->ShakeIntensity);
    }
    bool moved = false;
    std::vector<std::pair<const Camera*, Mat4>> poses;  // Shaken or not.
    int effects = 0;
    for (const Ref<Camera>& camera : Camera::All()) {
      const Mat4 pose = camera->ViewProjection();
      poses.emplace_back(camera.Get(), pose);
      moved = moved || std::ranges::none_of(cameraPoses_, [&](const auto& before) {
                return before.first == camera.Get() && before.second == pose;
              });
      effects += static_cast<int>(std::ranges::count_if(
          camera->node().GetAll<ScreenEffect>(), [](const auto& e) { return e->IsEnabled(); }));
    }
    cameraPoses_ = std::move(poses);
    const auto flying = std::ranges::count_if(World::Current().FindAll<CardAnimator>(),
                                              [](const auto& card) { return card->animating; });
    const auto particles = World::Current().FindAll<Particles>().size();
    std::vector<std::string> popups;
    if (GameView::gv && GameView::gv->uiRoot) {
      for (const Ref<Node>& child : GameView::gv->uiRoot->Children()) {
        static constexpr std::array kPopups = {"HelpWindow", "PauseMenu", "Defeat",   "MineDefeat",
                                               "ArenaAsk",   "PotionBox", "LabIntro", "ArenaIntro"};
        if (child->IsActive() && std::ranges::find(kPopups, child->Name()) != kPopups.end()) {
          popups.push_back(fmt::format("\"{}\"", child->Name()));
        }
      }
    }
    std::vector<std::string> cameras;
    for (const Ref<Camera>& camera : Camera::All()) {
      cameras.push_back(
          fmt::format(R"("{}{}{}{}")", camera->node().Name(), camera->shake ? "+shaking" : "",
                      camera->perspective ? "+perspective" : "", camera->target ? "+target" : ""));
    }
    return fmt::format(R"({{"name":"{}","step":{},"shake":{:.3f},"camera_moved":{},"effects":{},)"
                       R"("flying":{},"particles":{},"popups":[{}],"time_scale":{:.2f},)"
                       R"("cameras":[{}]}})",
                       MainSceneName(), steps_, shake, moved, effects, flying, particles,
                       fmt::join(popups, ","), Clock::TimeScale(), fmt::join(cameras, ","));
  }

  void SignIn() {
    SignInAsGuest(*this);
    PassTheWelcome(*this, "Bench");
  }

  void Load(const std::string& scene) {
    const Loading loading(*this);
    OpenScene(scene);
    Step(framesPerDrawing_);
  }

  // As a player's tap on a dungeon's start does, through the loading page, which fades in over the
  // menu, stands while the battle loads beneath it and decodes its largest pictures, and fades out
  // once the tip has been shown for long enough. Its frames count as those of a scene load.
  void Open(const BattleSnapShot& start) {
    const Loading loading(*this);
    GameManager& hub = Hub();
    // The window that leads to a battle foresees the page's table while it shows.
    hub.battleLoading->Foresee();
    RunFor(1);
    hub.StartBattleLoading(start.DungeonID());
    WaitUntil([&] { return !hub.battleLoading->tweenAlpha->IsLive(); }, "the loading page");
    hub.StartRoutine(hub.OpenBattle(std::make_shared<GameMaster>(start)));
    WaitUntil([&] { return !hub.battleLoading->IsActiveSelf(); }, "the battle to show");
    WaitUntil([] { return GameView::gv->IsIdle(); }, "the messages to be played");
  }

  void Play(const UserAction& action) {
    GameView::gv->Send(action);
    WaitUntil([] { return GameView::gv->IsIdle(); }, "the messages to be played");
  }

  // Stops short of a win, which the server would refuse, as it never started this battle.
  void Fight() {
    SimpleRNG whim = Dice(1);
    for (int turn = 0; turn < kMostTurns && !GameView::master->IsUserDead(); ++turn) {
      GameMaster trial(GameView::master->battle());
      const std::vector<UserAction> actions = Simulator::Smart(trial, whim);
      if (trial.battle().Clear) {
        return;
      }
      for (const UserAction& action : actions) {
        Play(action);
      }
    }
  }

  void Report(std::string_view screen) {
    for (const std::string& frame : log_.TakeHeavy()) {
      fmt::print("{}\n", frame);
    }
    fmt::print("{}\n", log_.Report(screen));
    std::fflush(stdout);
    if (!shotFolder_.empty()) {
      Shot(shotFolder_ / fmt::format("{}.png", screen));
    }
  }

  GameOptions options_;
  Path shotFolder_;
  std::optional<Game> game_;
  FrameLog log_;
  std::vector<std::pair<const Camera*, Mat4>> cameraPoses_;
  int steps_ = 0;
  int framesPerDrawing_ = 1;
  bool loading_ = false;
  bool launchFrames_ = false;
};

void Measure(const Path& dataFolder, const Path& shotFolder, int battles, int framesPerDrawing,
             double heavyMs, bool launchFrames, bool launchesOnly) {
  Random::Seed(1);
  Bench bench(dataFolder, shotFolder, heavyMs, launchFrames);
  bench.Start("first");
  bench.Start("second");
  if (launchesOnly) {
    return;
  }
  bench.Menu();
  bench.Map();
  bench.FiveMonsters();
  if (battles > 0) {
    bench.LongRun(battles, framesPerDrawing);
  }
}

}  // namespace
}  // namespace orvalen

int main(int argc, char** argv) {
  using namespace orvalen;

  int battles = 50;
  int framesPerDrawing = kFramesPerDrawingInLongRun;
  double heavyMs = 0;
  bool launchFrames = false;
  bool launchesOnly = false;
  Path shotFolder;
  CLI::App commandLine("Times Orvalen's start, its screens and a long run of battles.",
                       "orvalen-game-bench");
  commandLine.add_option("--battles", battles, "The length of the long run")->capture_default_str();
  commandLine
      .add_option("--draw-every", framesPerDrawing, "Draw one frame in this many in the long run")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  commandLine.add_option("--shots", shotFolder, "Save a picture of each screen here")
      ->check(CLI::ExistingDirectory);
  commandLine.add_option("--heavy", heavyMs,
                         "Print each frame outside a scene load that takes longer, in ms");
  commandLine.add_flag("--launch-frames", launchFrames,
                       "Before each launch's line, print every frame that it drew");
  commandLine.add_flag("--launches-only", launchesOnly,
                       "Stop after the two launches, before the menu's screens");
  CLI11_PARSE(commandLine, argc, argv);

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Path dataFolder =
      std::filesystem::temp_directory_path() / ("orvalen-bench-" + RandomHex(8));
  int status = EXIT_SUCCESS;
  try {
    Measure(dataFolder, shotFolder, battles, framesPerDrawing, heavyMs, launchFrames, launchesOnly);
  } catch (const std::exception& error) {
    fmt::print(stderr, "orvalen-game-bench: {}\n", error.what());
    status = EXIT_FAILURE;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
  return status;
}
