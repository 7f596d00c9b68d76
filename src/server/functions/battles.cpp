/*
 * Takes a battle from its start to its payment. Prepare clears the last battle and picks a seed,
 * the caller sets the new one up, and Open stores its starting state. At the end, PlayAgain
 * replays the reported actions from that state on a copy of the player, and SettleBattle checks
 * that the replay still belongs to the open battle, pays or records the loss, and closes it. The
 * reply is kept so that a repeated request gets the same answer without a second payment.
 */
#include "server/functions/battles.h"

#include "battle/engine/modes/battle_check.h"
#include "data/prices.h"
#include "platform/core/crypto.h"
#include "platform/core/json.h"

namespace orvalen {
namespace {

constexpr size_t kMostActions = 5000;
constexpr float kHealthForCash = 1;
constexpr float kHealthOtherwise = 0.5f;

// Drops everything that belongs to one battle, without paying or counting anything. That includes
// the unpaid rewards, the helper's points and the stored reply, so whatever is to be paid must be
// paid before, and a new lastSettled must be written after.
void Close(Player& player) {
  UserInfo& user = player.user;
  user.ClearBattleData();
  user.PlayStatus.clear();
  user.PreDefinedThreeCards.clear();
  user.ReservedRewards.clear();
  user.CashContinueTime = 0;
  user.FreeContinueTime = 0;
  player.books.battle.reset();
  player.books.helperPoints = 0;
  player.books.lastSettled.reset();
}

// Works on its own copy of the grants and strikes out each one as it is used, so a grant covers a
// single resurrection. With grants of 1 and 0.5, two resurrections at 0.5 fail on the second. The
// order does not matter, and grants left over are no error.
void RequirePaidContinues(std::vector<float> paid, const std::vector<UserAction>& actions) {
  for (const UserAction& action : actions) {
    if (action.Action != GameMaster::actionCodeResurrect) {
      continue;
    }
    const auto grant = std::ranges::find(paid, action.Param1);
    if (grant == paid.end()) {
      throw Error("a continue was not granted");
    }
    paid.erase(grant);
  }
}

constexpr size_t kActionsKeptAsEvidence = 200;

// An end's actions as they were played again beside the lock, for the battle that was open then.
struct PlayedAgain {
  // Together with actionsJson this identifies what was replayed, so that SettleBattle can tell
  // whether it still fits.
  SharedText originJson;
  std::string actionsJson;
  std::optional<std::vector<UserAction>> actions;  // Unless they cannot be read.
  std::optional<GameMaster> master;                // Unless they cannot be played.
  std::string failure;
  // What the battle reported towards achievements, in order.
  std::vector<std::pair<std::string, int>> events;
};

// Listens to a replay and keeps only its achievement events. It writes into the caller's vector,
// which must outlive it. Nothing reaches the player's counts until Count is called.
class AchievementEvents final : public BattleObserver {
 public:
  explicit AchievementEvents(std::vector<std::pair<std::string, int>>& events) : events_(events) {}

  void SaveBattleProgress(GameMaster&) override {}
  void OnQuestEvent(std::string_view, int, std::string_view, std::string_view) override {}
  void OnAchievementEvent(std::string_view type, int64_t value) override {
    events_.emplace_back(type, static_cast<int>(value));
  }

 private:
  std::vector<std::pair<std::string, int>>& events_;
};

// What the battle reported, and what the screen counts of its end, as the device does.
void Count(std::vector<int64_t>& counts, const PlayedAgain& replay) {
  // Needs replay.master to be set, which both callers make sure of first.
  for (const auto& [type, value] : replay.events) {
    CountAchievement(counts, type, value);
  }
  const BattleSnapShot& battle = replay.master->battle();
  for (const StageInfo& stage : battle.DungeonInfo.Stages) {
    for (const auto& monster : stage.Monsters) {
      if (monster->CurrentHP <= 0) {
        CountAchievement(counts, "KillMonster", 1);
      }
    }
  }
  if (battle.DungeonInfo.IsClear()) {
    CountAchievement(counts, "WinHP", battle.User.currentHP);
  }
}

// Throws the reason when the report does not hold up.
void CheckWin(const Call& call, const PlayedAgain& replay, const std::vector<UserAction>& actions,
              bool mustClear) {
  const OpenBattle& open = *call.player.books.battle;
  if (call.Get<std::string>("MasterTableStamp", "") != open.tableStamp ||
      open.tableStamp != call.tables.TimeStamp) {
    throw Error("it was played with other design tables");
  }
  if (actions.size() > kMostActions) {
    throw Error("it has {} actions", actions.size());
  }
  // Checked apart from the replay, which knows the starting state and the actions but not the
  // continues that were granted.
  RequirePaidContinues(open.continues, actions);
  if (!replay.master) {
    throw Error("{}", replay.failure);
  }
  // An arena is also won by stopping between its stages.
  const BattleSnapShot& battle = replay.master->battle();
  // A run that is paid for any end skips this, but its actions must still have been playable.
  if (mustClear && !battle.DungeonInfo.IsClear() &&
      !(battle.Clear && battle.GameMod() == BattleMode::kArena)) {
    throw Error("its actions do not win");
  }
}

// Gives back the replayed battle only after its checks have passed and its events have been
// counted. Any failure becomes a Refusal that carries the reason and the start of the report as
// evidence.
const GameMaster& RequireHonest(Call& call, const PlayedAgain& replay, bool mustClear) {
  std::vector<UserAction> actions;
  try {
    if (!replay.actions) {
      throw Error("{}", replay.failure);
    }
    // Copied before the checks, so that the evidence holds the actions when one of them fails. If
    // they could not be read, the list stays empty and ActionCount is 0.
    actions = *replay.actions;
    CheckWin(call, replay, actions, mustClear);
  } catch (const std::exception& error) {
    // Enough to watch the start of it again, and small however long the report was.
    const size_t count = actions.size();
    // A report of 5001 actions is logged with its first 200, while ActionCount still says 5001.
    actions.resize(std::min(count, kActionsKeptAsEvidence));
    Refusal refusal("BATTLE_NOT_VALID");
    refusal.evidence = {
        {"message", fmt::format("{} by {}", call.user.PlayStatus, call.user.objectId)},
        {"detailMsg", error.what()},
        {"ActionCount", count},
        {"SendedParam",
         Dict{{"originStatus", ParseJson(call.player.books.battle->originJson.str())},
              {"userActions", ToValue(actions)}}}};
    throw refusal;
  }
  Count(call.player.books.achievementCounts, replay);
  return *replay.master;
}

void RequireSameVersion(bool same, std::string_view reason) {
  if (!same) {
    throw Refusal("CAN_NOT_MAKE_BATTLE_ORIGIN", {{"FailReason", reason}});
  }
}

}  // namespace

// Must come before the new battle is set up, since Close would wipe the PlayStatus and reserved
// rewards of the new one. The result is a seed from 0 up to, but not including, the largest int.
int Battles::Prepare(Call& call) {
  RequireSameVersion(call.Get<std::string>("GMVersion", "") == GameMaster::GMVersion,
                     "GAMEMASTER_VERSION_NOT_MATCHED");
  RequireSameVersion(call.Get<std::string>("MasterTableStamp", "") == call.tables.TimeStamp,
                     "MASTER_VERSION_NOT_MATCHED");
  Require(call.user.currentCost <= call.user.GetTotalCost(), "DECK_TOO_COSTLY");
  Close(call.player);
  return call.Roll(std::numeric_limits<int>::max());
}

void Battles::Open(Call& call) {
  // Setting an engine up builds on the player's BattleInfo, which the client must get untouched.
  const UserInfo copy = call.user;
  GameMaster master;
  master.GameInit(copy);
  // The text identifies the battle when it is settled, and the ready snapshot spares PlayAgain
  // from parsing that text. The stamp lets CheckWin refuse a battle whose design tables have been
  // replaced since.
  call.player.books.battle =
      OpenBattle{.originJson = ToJson(master.battle()),
                 .origin = std::make_shared<const BattleSnapShot>(master.battle()),
                 .tableStamp = call.tables.TimeStamp,
                 .deck = call.user.CurrentStartingCards()};
  call.SendPlayer();
}

namespace {

// Whether only a win is paid, or whatever the battle did until it ended.
enum class Paid { kWin, kAnyEnd };

void SettleBattle(Call& call, std::string_view mode, Paid paid,
                  const std::function<void(const GameMaster&)>& pay,
                  const std::function<void(const GameMaster*)>& lost) {
  PlayerBooks& books = call.player.books;
  const auto playStatus = call.Get<std::string>("PlayStatus");
  // Identifies a repeated end by the battle and its actions, such as one sent again because the
  // first answer was lost.
  const std::string requestHash = Sha256Hex(playStatus + call.Get<std::string>("UserActions"));
  // Asked for before the early return, so that a repeat brings the current player as well. The
  // stored reply does not hold the player, since Finish adds it later.
  call.SendPlayer();
  // This has to come before the check for an open battle: the first end has closed it, and a
  // repeat would be refused there.
  if (books.lastSettled && books.lastSettled->requestHash == requestHash) {
    call.reply = books.lastSettled->reply.Copy();
    return;
  }
  Require(books.battle && playStatus == call.user.PlayStatus &&
              BattleSnapShot::GetGameMod(playStatus) == mode,
          "NO_BATTLE_IN_PROGRESS");
  // The battle that was played again must be the one that is open now.
  const auto* prepared = std::any_cast<std::shared_ptr<const PlayedAgain>>(&call.prepared);
  const PlayedAgain* replay = prepared ? prepared->get() : nullptr;
  Require(replay && replay->originJson == books.battle->originJson &&
              replay->actionsJson == call.Get<std::string>("UserActions"),
          "NO_BATTLE_IN_PROGRESS");
  // A run that is paid for any end never reads "Win", so the client need not send it.
  if (paid == Paid::kAnyEnd || call.Get<bool>("Win")) {
    pay(RequireHonest(call, *replay, paid == Paid::kWin));
  } else {
    if (replay->master) {
      // What a lost battle did counts too, as far as its actions can be played.
      Count(books.achievementCounts, *replay);
    }
    // Calling an empty std::function would throw std::bad_function_call.
    if (lost) {
      // Null tells the callback that the actions could not be played, so it must do without the
      // battle's state.
      lost(replay->master ? &*replay->master : nullptr);
    }
  }
  Close(call.player);
  // Written into the reply now, so that the copy below contains the cards. Finish would add them
  // too late for a repeat to show them.
  call.SendCards();
  books.lastSettled = SettledBattle{requestHash, call.reply.Copy()};
}

}  // namespace

void Battles::Settle(Call& call, std::string_view mode,
                     const std::function<void(const GameMaster&)>& pay,
                     const std::function<void(const GameMaster*)>& lost) {
  SettleBattle(call, mode, Paid::kWin, pay, lost);
}

void Battles::SettleRun(Call& call, std::string_view mode,
                        const std::function<void(const GameMaster&)>& pay) {
  SettleBattle(call, mode, Paid::kAnyEnd, pay, {});
}

// Has to run before the battle is closed, which sets the helper's points back to 0. Amounts of one
// type are added up first: gold drops of 10, 20 and 30 become one grant of 60. Other rewards are
// granted one by one, and quest items are left out.
void Battles::PayLoot(Call& call, const BattleUser& side) {
  OrderedMap<std::string, int> amounts;
  for (const DroppedItem& item : side.takenItems) {
    if (item.IsQuestItem) {
      continue;
    }
    if (item.Reward.IsAddableType()) {
      amounts[item.Reward.RewardType] += item.Reward.RewardValue;
    } else {
      call.Grant(item.Reward, "REWARD_LOOT");
    }
  }
  for (const auto& [type, amount] : amounts) {
    call.Grant({type, amount}, "REWARD_LOOT");
  }
  call.Grant({"FriendPoint", call.player.books.helperPoints}, "REWARD_HELPER");
}

// A report that cannot be read or played does not throw here; its reason is kept in `failure`. A
// loss can then still be settled and closed, while a win is refused with that reason.
std::any Battles::PlayAgain(const Player& player, const Dict& parameters) {
  auto replay = std::make_shared<PlayedAgain>();
  if (!player.books.battle) {
    return std::shared_ptr<const PlayedAgain>(replay);
  }
  const OpenBattle& open = *player.books.battle;
  replay->originJson = open.originJson;
  replay->actionsJson = ReadParameter<std::string>(parameters, "UserActions", "");
  try {
    const std::vector<UserAction>& actions =
        replay->actions.emplace(FromJson<std::vector<UserAction>>(replay->actionsJson));
    // Stops an overlong report before the costly replay. 5000 actions still pass, 5001 do not.
    if (actions.size() > kMostActions) {
      throw Error("it has {} actions", actions.size());
    }
    const std::shared_ptr<const BattleSnapShot> origin =
        open.origin ? open.origin
                    : std::make_shared<const BattleSnapShot>(
                          FromJson<BattleSnapShot>(open.originJson.str()));
    AchievementEvents heard(replay->events);
    replay->master.emplace(CheckBattle(*origin, actions, &heard));
  } catch (const std::exception& error) {
    replay->failure = error.what();
    // The events heard before a failure belong to a battle that was only half played, so events
    // remain only beside a finished `master`.
    replay->events.clear();
  }
  return std::shared_ptr<const PlayedAgain>(replay);
}

// Gives up the open battle. An end that is sent again afterwards finds no stored reply and is
// refused.
CLOUD_FUNCTION(ClearPlayStatus) {
  Close(call.player);
  call.SendPlayer();
}

CLOUD_FUNCTION(BattleContinue) {
  UserInfo& user = call.user;
  Require(call.player.books.battle.has_value(), "NO_BATTLE_IN_PROGRESS");
  const std::string mode = BattleSnapShot::GetGameMod(user.PlayStatus);
  // Arenas and raids have no continues.
  Require(mode == BattleMode::kNormal || mode == BattleMode::kMine ||
          mode == BattleMode::kDoctorsLab);
  const int dungeonID = BattleSnapShot::GetDungeonID(user.PlayStatus);
  const bool withCash = call.Get<bool>("IsCash");
  const bool isFree = call.Get<bool>("IsFree");
  if (withCash) {
    call.Charge("Cash", Prices::Continue(user, "Cash", mode, dungeonID));
    ++user.CashContinueTime;
  } else if (mode == BattleMode::kDoctorsLab && !isFree) {
    // The lab takes a key where the others take gold, as often as the player has one.
    call.Charge("LabKey", 1);
  } else {
    // One free or gold continue per battle: the first finds 0 and leaves 1, the second is refused.
    // Close sets it back to 0. Cash continues, and the lab's key continues, do not pass here.
    Require(user.FreeContinueTime++ == 0);
    if (isFree) {
      Require(user.IsDoubleMember(), "NOT_DOUBLE_MEMBERSHIP");
    } else {
      call.Charge("Gold", Prices::Continue(user, "Gold", mode, dungeonID));
    }
  }
  // Only cash restores full health; gold, a key or a membership restores half.
  const float health = withCash ? kHealthForCash : kHealthOtherwise;
  // This is the grant that RequirePaidContinues later looks for, so the client's resurrect action
  // must carry the same value as "HPRatio".
  call.player.books.battle->continues.push_back(health);
  call.reply.Set("HPRatio", health);
  call.SendPlayer();
}

}  // namespace orvalen
