// The workshop, where a player builds dungeons of their own monsters. A player has one dungeon,
// whose stages are bought one at a time; what is saved must be made of the player's own monsters.

#include "data/dungeon_maker.h"
#include "platform/core/json.h"
#include "server/call.h"

namespace orvalen {
namespace {

// The player's only dungeon, made empty on the first visit.
MyDungeonInfo& OwnDungeon(Call& call, int index) {
  std::vector<MyDungeonInfo>& made = call.player.books.madeDungeons;
  if (made.empty()) {
    made.emplace_back();
  }
  Require(index >= 0 && index < static_cast<int>(made.size()), "DUNGEON_NOT_FOUND");
  return made[index];
}

std::optional<MyDungeonInfo> ReadDungeon(const std::string& json) {
  try {
    return FromJson<MyDungeonInfo>(json);
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace

CLOUD_FUNCTION(FetchDungeonMakerInfo) {
  OwnDungeon(call, 0);
  List monsters;
  for (const MyMonsterInfo& monster : DungeonMakerRules::OwnedMonsters(call.user)) {
    monsters.push_back(ToValue(monster));
  }
  List dungeons;
  for (const MyDungeonInfo& dungeon : call.player.books.madeDungeons) {
    dungeons.push_back(ToValue(dungeon));
  }
  call.reply.Set("DungeonMaker",
                 Dict{{"Monsters", std::move(monsters)}, {"Dungeons", std::move(dungeons)}});
}

CLOUD_FUNCTION(BuyNewStage) {
  MyDungeonInfo& dungeon = OwnDungeon(call, call.Get<int>("DungeonIndex"));
  Require(DungeonMakerRules::CanBuyStage(dungeon), "DUNGEON_STAGES_FULL");
  call.Charge(DungeonMakerRules::kStageCurrency, DungeonMakerRules::kStagePrice);
  MyStageInfo& stage = dungeon.Dump.Stages.emplace_back();
  stage.Index = static_cast<int>(dungeon.Dump.Stages.size()) - 1;
  call.reply.Set("NewStage", ToValue(stage));
  call.SendPlayer();
  call.LogAction("BuyNewStage", {{"Stage", stage.Index}});
}

// The stages are the bought ones, and each monster stands on one of them at most.
CLOUD_FUNCTION(SaveDungeonMakerInfo) {
  MyDungeonInfo& dungeon = OwnDungeon(call, call.Get<int>("DungeonIndex"));
  const std::optional<MyDungeonInfo> sent = ReadDungeon(call.Get<std::string>("Dungeon"));
  Require(sent.has_value(), "DUNGEON_INVALID");
  std::optional<MyDungeonInfo> kept =
      DungeonMakerRules::Validated(*sent, DungeonMakerRules::OwnedMonsters(call.user),
                                   static_cast<int>(dungeon.Stages().size()));
  Require(kept.has_value(), "DUNGEON_INVALID");
  kept->maxStageCnt = dungeon.maxStageCnt;
  dungeon = std::move(*kept);
}

}  // namespace orvalen
