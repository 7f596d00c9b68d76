#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalen {

struct MasterMonster;
struct UserInfo;

// One of the player's monsters, as the workshop knows it.
struct MyMonsterInfo {
  const MasterMonster& GetMasterMonster() const;

  std::string objectId;
  int Level = 1;
  int MasterID = 0;
  int ID = 0;
  bool Placed = false;
  std::optional<std::string> PlacedDungeonId;
};

struct MyStageInfo {
  int Index = 0;
  std::vector<MyMonsterInfo> monsters;
};

struct MyDungeonInfoInternal {
  std::vector<MyStageInfo> Stages;
};

// A dungeon of the player's own. Its JSON holds the stages twice: as "Stages" and in "Dump".
struct MyDungeonInfo {
  const std::vector<MyStageInfo>& Stages() const { return Dump.Stages; }

  int maxStageCnt = 2;
  MyDungeonInfoInternal Dump;
};

// What the workshop may do. The editor and the server both ask here.
namespace DungeonMakerRules {

// Every stage is bought, for the same price in gold.
inline constexpr std::string_view kStageCurrency = "Gold";
inline constexpr int kStagePrice = 1000;
inline constexpr int kMostStages = 5;
// As many as a battle line holds.
inline constexpr int kMostMonstersOnStage = 5;

// One of each kind of monster met in the story dungeons that the player has cleared, in the order
// of the monster table, at the number of the furthest chapter in which the player beat it.
std::vector<MyMonsterInfo> OwnedMonsters(const UserInfo& user);
bool CanBuyStage(const MyDungeonInfo& dungeon);
// A dungeon as the player sent it, made of their own monsters. Its stages are numbered again and
// its monsters rewritten from what the player owns. Empty when it does not fit: a monster that
// the player does not own or has placed twice, a stage too full, or a number of stages other than
// `stages`.
std::optional<MyDungeonInfo> Validated(const MyDungeonInfo& sent,
                                       const std::vector<MyMonsterInfo>& owned, int stages);

}  // namespace DungeonMakerRules
}  // namespace orvalen
