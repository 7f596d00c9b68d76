// The real program in a real window, played with the mouse. ORVALEN_COMMAND names another way to
// start it, such as ./run; it is given --data-dir.

#include <signal.h>

#include <chrono>
#include <ranges>
#include <set>
#include <thread>

#include <gmock/gmock.h>

#include "platform/core/strings.h"
#include "support/server_records.h"
#include "window/shell.h"
#include "window/virtual_display.h"

namespace orvalen {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Small, so that the software renderer keeps up on a busy machine.
constexpr glm::ivec2 kSize = {320, 568};
// Pictures that differ by less than this, of 255, show the same screen.
constexpr float kAlike = 14;
// Attacking blindly may lose. Both plays give up and try again, up to this many battles.
constexpr int kBattles = 3;
// The screens of a battle, which are only roughly the same each time.
const std::set<std::string> kInBattle = {"Battle", "Defeat/Home", "Result/Claim"};

// The mean difference between the colours of the pictures' 16-pixel squares.
float Difference(const Bitmap& a, const Bitmap& b) {
  constexpr int kSquare = 16;
  std::map<std::pair<int, int>, glm::ivec3> squares;
  for (int y = 0; y < kSize.y; y += 2) {
    for (int x = 0; x < kSize.x; x += 2) {
      const Pixel p = a.At(x, y);
      const Pixel q = b.At(x, y);
      squares[{x / kSquare, y / kSquare}] += glm::ivec3(p.r - q.r, p.g - q.g, p.b - q.b);
    }
  }
  int sum = 0;
  for (const auto& [place, difference] : squares) {
    sum += std::abs(difference.r) + std::abs(difference.g) + std::abs(difference.b);
  }
  return static_cast<float>(sum) * 4 / (3 * kSize.x * kSize.y);
}

// A screen on the way, and the commands for xdotool that lead on from it.
struct Station {
  std::string name;
  Bitmap looks;
  std::string gesture;
};

// Plays off screen first, to learn what each screen looks like and where its buttons are.
class Rehearsal {
 public:
  std::vector<Station> Play() {
    Pass({"Login/Guest"});
    // The prologue is skipped, and its reward taken.
    for (const std::string button : {"EventScenePanel/Skip", "PopupBox2/Yes", "RewardPopup/OK"}) {
      Pass({button});
    }
    Note("Nickname",
         Click("NicknameWindow/NameInput") + "sleep 0.5 key --delay 200 L a m p l i g h t Return");
    drive_.WriteLine("tap NicknameWindow/NameInput\ntype Ada\ntap NicknameWindow/OK");
    // The main menu's first popups: today's diamonds are taken, and the first week is looked at.
    for (const std::string button :
         {"ChainLogin/Take", "ChainLogin/Done", "RewardPopup/OK", "NewUserPresent/Close"}) {
      Pass({button});
    }
    Pass({"SetOut"});
    // Discards do no harm to the monsters, so this battle is lost, to learn the way on from there.
    Enter();
    if (Fight("DiscardArea")) {
      throw Error("the rehearsal won a battle that it meant to lose");
    }
    for (int battle = 1;; ++battle) {
      Enter();
      if (Fight("TopBar")) {
        break;
      }
      if (battle == kBattles) {
        throw Error("the rehearsal lost {} battles running", kBattles);
      }
    }
    Pass({"Result/Claim"});
    return stations_;
  }

 private:
  // From the map to the first turn of the first battle.
  void Enter() {
    for (const std::string button : {"Story", "ChapterBar1", "DungeonBar0"}) {
      Pass({button});
    }
    Pass({"FriendViewer0", "Entry/Start"});
    drive_.WriteLine("wait Field2");
    const glm::ivec2 card = Await("Field1");
    Note("Battle", fmt::format("mousemove {0} {1} mousedown 1 sleep 0.2 mousemove {0} {2} sleep "
                               "0.2 mousemove {0} {3} sleep 0.2 mouseup 1",
                               card.x, card.y, card.y - 60, card.y - 130));
  }

  // Drags the middle field card onto the target each turn. Whether the battle was won.
  bool Fight(const std::string& target) {
    for (int turn = 0; turn < 100; ++turn) {
      if (Where("Result/Claim")) {
        return true;
      }
      if (Where("Defeat/Home")) {
        GiveUp();
        return false;
      }
      drive_.WriteLine(Where("Field1") ? "drag Field1 " + target + "\nrun 4" : "run 4");
    }
    throw Error("the rehearsal's battle took more than 100 turns");
  }

  // Back to the map from a lost battle. The helper may ask to be a friend on the way.
  void GiveUp() {
    Pass({"Defeat/Home"});
    for (int second = 0; second < 30 && !Where("Story"); ++second) {
      if (Where("AskFriend/No")) {
        Pass({"AskFriend/No"});
      }
      drive_.WriteLine("run 1");
    }
  }

  std::optional<glm::ivec2> Where(const std::string& name) {
    drive_.WriteLine("where " + name);
    const std::vector<std::string> words = SplitWords(drive_.ReadLine().value_or(""));
    return words.size() == 2 ? std::optional(glm::ivec2(ParseInt(words[0]), ParseInt(words[1])))
                             : std::nullopt;
  }

  glm::ivec2 Await(const std::string& name) {
    for (int second = 0; second < 30 && !Where(name); ++second) {
      drive_.WriteLine("run 1");
    }
    drive_.WriteLine("run 3");
    if (const std::optional<glm::ivec2> place = Where(name)) {
      return *place;
    }
    throw Error("the rehearsal cannot press {}", name);
  }

  std::string Click(const std::string& name) {
    const glm::ivec2 place = Await(name);
    return fmt::format("mousemove {} {} click 1 ", place.x, place.y);
  }

  // Each screen is learnt the first time that it is passed.
  void Note(const std::string& name, const std::string& gesture) {
    if (std::ranges::find(stations_, name, &Station::name) != stations_.end()) {
      return;
    }
    const Path file = folder_ / "shot.png";
    drive_.WriteLine("shot " + file.string());
    Where("Anything");  // The answer comes once the picture is written.
    stations_.push_back({name, Bitmap::Decode(ReadFile(file)), gesture});
  }

  void Pass(const std::vector<std::string>& buttons) {
    std::string gesture;
    for (const std::string& button : buttons) {
      gesture += Click(button);
    }
    Note(buttons.back(), gesture);
    for (const std::string& button : buttons) {
      drive_.WriteLine("tap " + button);
    }
  }

  TempFolder folder_;
  ChildProcess drive_{fmt::format(
      "env SDL_VIDEODRIVER=offscreen '{}' --size {}x{} --data-dir '{}' -",
      (ProgramFolder() / "orvalen-drive").string(), kSize.x, kSize.y, (folder_ / "data").string())};
  std::vector<Station> stations_;
};

class FirstVictory : public testing::Test {
 protected:
  static std::string Command() {
    const char* chosen = std::getenv("ORVALEN_COMMAND");
    return chosen ? chosen : "'" + (ProgramFolder() / "orvalen").string() + "'";
  }

  // The station that the screen has looked like twice running, if any.
  const Station* Recognise(const std::vector<Station>& stations) {
    const Bitmap screen = display.Photograph();
    const auto difference = [&](const Station& station) {
      return Difference(screen, station.looks);
    };
    const Station* nearest = &*std::ranges::min_element(stations, {}, difference);
    // Cards and monsters are drawn by lot, so a battle is told from its ends by the nearest look.
    const Dict user = Records().user;
    if (!user["PlayStatus"].ToString().empty()) {
      auto battle = stations |
                    std::views::filter([](const Station& s) { return kInBattle.contains(s.name); });
      nearest = &*std::ranges::min_element(battle, {}, difference);
    } else if (difference(*nearest) > kAlike) {
      nearest = nullptr;
    } else if (nearest->name == "SetOut" && !Contains(user["Nickname"].ToString(), "#")) {
      nearest = nullptr;  // The menu is about to ask for a name.
    }
    return std::exchange(lastSeen_, nearest) == nearest ? nearest : nullptr;
  }

  ServerRecords Records() const { return ServerRecords::Read(folder / "data/server"); }

  // Whether the server has paid for a cleared first dungeon, and the battle is closed.
  static bool Won(const ServerRecords& records) {
    const Value& clears = records.user["ClearRecord"];
    return clears.IsList() && !clears.AsList().empty() && clears.AsList()[0].ToInt() > 0 &&
           records.user["PlayStatus"].ToString().empty();
  }

  TempFolder folder;
  VirtualDisplay display{kSize.x, kSize.y};

 private:
  const Station* lastSeen_ = nullptr;
};

TEST_F(FirstVictory, IsWonWithTheMouseAndKeptByTheServer) {
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "Too slow to be played in real time.";
#endif
  const std::vector<Station> stations = Rehearsal().Play();
  const Path log = folder / "log";
  ChildProcess game(fmt::format("{} --data-dir '{}' > '{}' 2>&1", Command(),
                                (folder / "data").string(), log.string()));
  const std::string fillScreen = fmt::format(
      "xdotool search --onlyvisible --name '^Orvalen$' windowmove 0 0 windowsize {} {} windowfocus",
      kSize.x, kSize.y);
  while (RunShell(fillScreen).exitCode != 0) {
    ASSERT_TRUE(game.IsRunning()) << ReadFile(log);
    std::this_thread::sleep_for(200ms);
  }

  // Each battle that the server starts gives the play as long again, up to the last battle.
  SteadyClock::time_point deadline = SteadyClock::now() + 10min;
  SteadyClock::time_point repeatAt;
  std::vector<std::string> route = {"Launch"};
  for (int started = 0; !Won(Records());) {
    ASSERT_TRUE(game.IsRunning()) << ReadFile(log);
    ASSERT_LT(SteadyClock::now(), deadline) << "stuck after " << Join(route, ", ");
    if (const int count = Records().Count("BattleStart"); count > started) {
      started = count;
      ASSERT_LE(started, kBattles) << "lost every battle: " << Join(route, ", ");
      deadline = SteadyClock::now() + 10min;
    }
    std::this_thread::sleep_for(400ms);
    // A slow game may not have got to the last gesture yet. Only an attack is harmless twice.
    const Station* station = Recognise(stations);
    if (station && (station->name != route.back() || SteadyClock::now() > repeatAt)) {
      ASSERT_EQ(RunShell("xdotool " + station->gesture).exitCode, 0);
      route.push_back(station->name);
      repeatAt = SteadyClock::now() + (station->name == "Battle" ? 0s : 10s);
    }
  }

  EXPECT_EQ(game.Stop(SIGTERM), 0);
  EXPECT_THAT(ReadFile(log), Not(testing::HasSubstr("error: ")));
  const ServerRecords records = Records();
  EXPECT_THAT(records.user["Nickname"].ToString(), testing::HasSubstr("ght#"));
  EXPECT_EQ(records.Count("BattleEnd"), 1);  // Only a win is paid.
  EXPECT_THAT(records.refusedBattles, testing::IsEmpty());
}

}  // namespace
}  // namespace orvalen
