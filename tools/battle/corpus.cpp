/*
 * Records battles as JSON files and later replays them to see whether the engine still gives the
 * same. Recording and checking both go through ReplayOf, so the stored end state and digest come
 * from a replay, just like those they are compared with. The outcome depends on the tables in
 * force, so RecordCorpus keeps a copy of them beside the battles, and the caller must load that
 * copy before CheckBattle.
 */
#include "battle/corpus.h"

#include "battle/fingerprint.h"
#include "battle/random_battle.h"
#include "battle/soak.h"
#include "platform/core/json.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(CorpusBattle, FIELD(Mode), FIELD(Seed), FIELD(Player), FIELD(Replay), FIELD(Messages),
        FIELD(Final));

namespace {

// Two play-outs and two soaks for each of the six modes make 24 files.
constexpr int kBattlesOfEachMode = 2;

struct Replayed {
  GameMaster master;
  std::string messages;
};

// Throws at a refused action: every action of a recording was taken when it was played.
Replayed ReplayOf(const Replay& replay) {
  Replayed result{GameMaster(*replay.InitialState), ""};
  uint64_t digest = 0;
  for (size_t i = 0; i < replay.UserActions.size(); ++i) {
    const MessagePtr answer = result.master.Action(replay.UserActions[i], false);
    if (!answer) {
      throw Error("UserActions[{}]: \"{}\" is refused", i, replay.UserActions[i].Action);
    }
    // The factor makes order count: digests 1 then 2 give 33, but 2 then 1 give 63.
    digest = digest * 31 + MessageDigest(*answer);
  }
  result.messages = fmt::format("{:016x}", digest);
  return result;
}

CorpusBattle Recorded(std::string mode, int seed, std::string player, Replay replay) {
  // Must come first, since the return statement moves the replay away.
  Replayed replayed = ReplayOf(replay);
  return {.Mode = std::move(mode),
          .Seed = seed,
          .Player = std::move(player),
          .Replay = std::move(replay),
          .Messages = std::move(replayed.messages),
          .Final = replayed.master.battleStatus};
}

CorpusBattle PlayedOut(std::string_view mode, int seed) {
  SimpleRNG dice = Dice(seed);
  UserInfo player = RandomPlayer(dice);
  PrepareRandomBattle(player, mode, dice);
  GameMaster master;
  master.GameInit(player);
  PlayOut(master, dice);
  return Recorded(std::string(mode), seed, "automatic", Replay::From(master));
}

std::string FileName(const CorpusBattle& battle) {
  return fmt::format("{}-{}-{}.json", battle.Mode, battle.Player, battle.Seed);
}

}  // namespace

Path CorpusTables(const Path& folder) {
  return folder / "tables";
}

void RecordCorpus(const Path& folder, const Path& tables) {
  std::vector<CorpusBattle> battles;
  for (size_t mode = 0; mode < std::size(kAllModes); ++mode) {
    for (int i = 0; i < kBattlesOfEachMode; ++i) {
      battles.push_back(PlayedOut(kAllModes[mode], static_cast<int>(mode) + 1 + i * 100));
      // The soak gives a seed the mode at its place in the list.
      const int soakSeed = static_cast<int>(mode + (i + 1) * std::size(kAllModes));
      battles.push_back(
          Recorded(std::string(kAllModes[mode]), soakSeed, "soak", SoakBattle(soakSeed).replay));
    }
  }
  // The old battles go after the new ones are played, so an error in playing leaves the folder as
  // it was.
  const Path battlesFolder = folder / "battles";
  std::filesystem::remove_all(battlesFolder);
  std::filesystem::create_directories(battlesFolder);
  for (const CorpusBattle& battle : battles) {
    WriteFileAtomically(battlesFolder / FileName(battle), ToJson(battle) + "\n");
  }
  // When `tables` is the corpus's own folder, clearing it would delete the very files to be
  // copied.
  if (!std::filesystem::exists(CorpusTables(folder)) ||
      !std::filesystem::equivalent(tables, CorpusTables(folder))) {
    std::filesystem::remove_all(CorpusTables(folder));
    std::filesystem::copy(tables, CorpusTables(folder));
  }
}

std::vector<CorpusBattle> ReadCorpus(const Path& folder) {
  std::vector<Path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "battles")) {
    files.push_back(entry.path());
  }
  // A directory is listed in no fixed order; sorting keeps the reports in the same one.
  std::ranges::sort(files);
  std::vector<CorpusBattle> battles;
  for (const Path& file : files) {
    try {
      battles.push_back(FromJson<CorpusBattle>(ReadFile(file)));
    } catch (const Error& error) {
      throw Error("{}: {}", file.filename().string(), error.what());
    }
  }
  return battles;
}

// The state is compared before the messages, so a battle that differs in both reports its state.
// An Error, such as a refused action, becomes the returned text too, and the caller can go on to
// the next battle.
std::string CheckBattle(const CorpusBattle& battle) {
  const std::string name = FileName(battle);
  try {
    const Replayed replayed = ReplayOf(battle.Replay);
    if (ToJson(replayed.master.battle()) != ToJson(battle.Final)) {
      return fmt::format("{} ends differently: {}", name,
                         FirstDifference(*battle.Final, replayed.master.battle()));
    }
    if (replayed.messages != battle.Messages) {
      return fmt::format("{} tells the screen something else: messages {}, not {}", name,
                         replayed.messages, battle.Messages);
    }
  } catch (const Error& error) {
    return fmt::format("{}: {}", name, error.what());
  }
  return "";
}

}  // namespace orvalen
