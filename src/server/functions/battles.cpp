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

// Throws the reason when the report does not hold up.
GameMaster ReplayWin(const Call& call, const BattleSnapShot& origin,
                     const std::vector<UserAction>& actions) {
  const OpenBattle& open = *call.player.books.battle;
  if (call.Get<std::string>("MasterTableStamp", "") != open.tableStamp ||
      open.tableStamp != call.tables.TimeStamp) {
    throw Error("it was played with other design tables");
  }
  if (actions.size() > kMostActions) {
    throw Error("it has {} actions", actions.size());
  }
  RequirePaidContinues(open.continues, actions);
  GameMaster master = CheckBattle(origin, actions);
  if (!master.battle().DungeonInfo.IsClear()) {
    throw Error("its actions do not win");
  }
  return master;
}

GameMaster RequireWin(const Call& call) {
  const auto origin = FromJson<BattleSnapShot>(call.player.books.battle->originJson);
  std::vector<UserAction> actions;
  try {
    actions = FromJson<std::vector<UserAction>>(call.Get<std::string>("UserActions"));
    return ReplayWin(call, origin, actions);
  } catch (const std::exception& error) {
    actions.resize(std::min(actions.size(), kMostActions));
    Refusal refusal("BATTLE_NOT_VALID");
    refusal.evidence = {
        {"message", fmt::format("{} by {}", call.user.PlayStatus, call.user.objectId)},
        {"detailMsg", error.what()},
        {"SendedParam",
         Dict{{"originStatus", ToValue(origin)}, {"userActions", ToValue(actions)}}}};
    throw refusal;
  }
}

void RequireSameVersion(bool same, std::string_view reason) {
  if (!same) {
    throw Refusal("CAN_NOT_MAKE_BATTLE_ORIGIN", {{"FailReason", reason}});
  }
}

}  // namespace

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
  call.player.books.battle = OpenBattle{.originJson = ToJson(master.battle()),
                                        .tableStamp = call.tables.TimeStamp,
                                        .deck = call.user.CurrentStartingCards()};
  call.SendPlayer();
}

void Battles::Settle(Call& call, std::string_view mode,
                     const std::function<void(const GameMaster&)>& pay) {
  PlayerBooks& books = call.player.books;
  const auto playStatus = call.Get<std::string>("PlayStatus");
  const std::string requestHash = Sha256Hex(playStatus + call.Get<std::string>("UserActions"));
  call.SendPlayer();
  if (books.lastSettled && books.lastSettled->requestHash == requestHash) {
    call.reply = books.lastSettled->reply.Copy();
    return;
  }
  Require(books.battle && playStatus == call.user.PlayStatus &&
              BattleSnapShot::GetGameMod(playStatus) == mode,
          "NO_BATTLE_IN_PROGRESS");
  if (call.Get<bool>("Win")) {
    pay(RequireWin(call));
  }
  Close(call.player);
  call.SendCards();
  books.lastSettled = SettledBattle{requestHash, call.reply.Copy()};
}

CLOUD_FUNCTION(ClearPlayStatus) {
  Close(call.player);
  call.SendPlayer();
}

CLOUD_FUNCTION(BattleContinue) {
  UserInfo& user = call.user;
  Require(call.player.books.battle.has_value(), "NO_BATTLE_IN_PROGRESS");
  const std::string mode = BattleSnapShot::GetGameMod(user.PlayStatus);
  Require(mode == BattleMode::kNormal);
  const int dungeonID = BattleSnapShot::GetDungeonID(user.PlayStatus);
  const bool withCash = call.Get<bool>("IsCash");
  if (withCash) {
    call.Charge("Cash", Prices::Continue(user, "Cash", mode, dungeonID));
    ++user.CashContinueTime;
  } else {
    Require(user.FreeContinueTime++ == 0);
    if (call.Get<bool>("IsFree")) {
      Require(user.IsDoubleMember(), "NOT_DOUBLE_MEMBERSHIP");
    } else {
      call.Charge("Gold", Prices::Continue(user, "Gold", mode, dungeonID));
    }
  }
  const float health = withCash ? kHealthForCash : kHealthOtherwise;
  call.player.books.battle->continues.push_back(health);
  call.reply.Set("HPRatio", health);
  call.SendPlayer();
}

}  // namespace orvalen
