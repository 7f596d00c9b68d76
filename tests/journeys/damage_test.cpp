// For a long run, with every kind of damage to the device's files: ORVALEN_DAMAGES=3.

#include <unistd.h>

#include "battle/view/game_view.h"
#include "journeys/autopilot.h"
#include "platform/core/strings.h"
#include "support/child_process.h"
#include "support/expected_errors.h"

namespace orvalen {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Replays one saved data folder with a single file spoiled at a time, and checks that a start
// names the file at fault. A Damage turns a file's bytes into their spoiled form, which Inflict
// writes into a freshly restored folder. KeepCopy therefore has to run before the first Inflict.
// With a server file spoiled the launch must throw, while with a device file spoiled it must warn
// and keep the same player. The last test takes write permission away instead, and reads what a
// separate game process prints.
struct Damage {
  const char* name;
  std::string (*apply)(std::string content);
};

// The order matters: a long run takes the first so many, and a plain run only the first.
const Damage kDamages[] = {
    {"overwritten", [](std::string content) { return content.assign(content.size(), '\xAB'); }},
    {"cut short", [](std::string content) { return content.erase(content.size() / 2); }},
    {"overwritten in the middle",
     [](std::string content) {
       // The length stays the same: of 10 bytes, third is 3, so bytes 3 to 5 are overwritten and 4
       // remain behind them.
       const size_t third = content.size() / 3;
       return content.replace(third, third, third, '\xAB');
     }},
};

class DamageJourney : public AutopilotTest {
 protected:
  void KeepCopy() {
    fs::copy(dataFolder.path(), copy_.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  // Puts the copy back and damages one file of it. Returns that file as it then is.
  std::string Inflict(const Damage& damage, std::string_view file) {
    Quit();
    // Files made since the copy must go too, and the copy below, which may not overwrite, would
    // throw on those still there.
    fs::remove_all(dataFolder.path());
    fs::copy(copy_.path(), dataFolder.path(), fs::copy_options::recursive);
    const std::string content = damage.apply(ReadFile(dataFolder / file));
    WriteFileAtomically(dataFolder / file, content);
    return content;
  }

 private:
  TempFolder copy_;
};

TEST_F(DamageJourney, TheServersFilesAreNamedAndLeftAsTheyAre) {
  // The copy is as a kill leaves things, with the newest changes still in the database's log.
  SignInAsNewcomer();
  SignInAsNewcomer();
  Step();
  KeepCopy();
  for (const Damage& damage : kDamages) {
    for (const std::string file : {"server/accounts.db", "server/settings.json"}) {
      SCOPED_TRACE(file + " " + damage.name);
      const std::string content = Inflict(damage, file);
      EXPECT_THAT(MessageThrownBy([this] { Launch(); }), HasSubstr(file));
      EXPECT_TRUE(ReadFile(dataFolder / file) == content);
      // A refused start must not fold the log into the database or delete it, since it holds the
      // newest changes.
      EXPECT_TRUE(fs::exists(dataFolder / "server/accounts.db-wal"));
    }
  }
}

TEST_F(DamageJourney, TheDevicesFilesAreNamedAndThePlayerIsKept) {
  Launch();
  PlayUntil([] { return IsInBattle() && GameView::gv->IsIdle() && GameManager::BattleLoadable(); },
            "a battle");
  const std::string player = Hub().user.objectId;
  Quit();
  KeepCopy();
  // first() needs a count no larger than the array, so 3 is the most the setting may ask for.
  for (const Damage& damage : std::span(kDamages).first(Setting("ORVALEN_DAMAGES", 1))) {
    for (const std::string file : {"preferences.db", "session", "device-id"}) {
      SCOPED_TRACE(file + " " + damage.name);
      Inflict(damage, file);
      std::string warnings;
      const LogListener listener([&warnings](LogLevel level, std::string_view message) {
        warnings += level == LogLevel::Warning ? message : "";
        return level == LogLevel::Warning;
      });
      Launch();
      PlayUntil([] { return !TitleScene::IsOn() && !Hub().user.objectId.empty(); }, "the game");
      EXPECT_EQ(Hub().user.objectId, player);
      EXPECT_THAT(warnings, HasSubstr(file));
      Quit();
    }
  }
}

TEST_F(DamageJourney, WhatIsReadOnlyIsNamed) {
  // This first run creates the files, as fs::permissions throws on a path that doesn't exist.
  Launch("");
  Quit();
  // Without this right, root is held to the permissions like anyone else.
  const std::string asUser = geteuid() == 0 ? "setpriv --bounding-set -dac_override" : "";
  for (const Path& path : {dataFolder.path(), dataFolder / "preferences.db", dataFolder / "server",
                           dataFolder / "server/accounts.db"}) {
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
    ChildProcess game(fmt::format("{} timeout 300 '{}' --data-dir '{}' 2>&1", asUser,
                                  (ProgramFolder() / "orvalen").string(),
                                  dataFolder.path().string()));
    std::string output;
    for (std::optional<std::string> line;
         !Contains(output, "orvalen: ") && (line = game.ReadLine());) {
      output += *line;
    }
    // The colon after the path tells a folder from a file inside it.
    EXPECT_THAT(output, HasSubstr("orvalen: cannot write to " + path.string() + ":"));
    // Given back so that the next round has just one path that is read-only.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  }
}

}  // namespace
}  // namespace orvalen
