// The modes beside the story, entered as their screens enter them.

#include "campaign/modes.h"

#include "campaign/upkeep.h"
#include "data/arena_rules.h"
#include "data/open_checks.h"
#include "data/player/raid_records.h"
#include "data/prices.h"
#include "data/raid_rules.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/json.h"
#include "platform/core/lists.h"
#include "platform/core/reflect.h"

namespace orvalen {
namespace {

// Once a server day, the entry that an advertisement pays for. A player who earns their diamonds
// keeps them for draws rather than paid entries.
std::optional<BattleEntry> ArenaEntry(Device& device) {
  const UserInfo& user = device.user();
  if (!ArenaRules::IsOpen(user) || !ArenaRules::AdEntryAvailable(user)) {
    return std::nullopt;
  }
  return BattleEntry{"ArenaStartAd", {{"DungeonID", ArenaRules::NextDungeon(user)}}, "ArenaEnd"};
}

const MasterChapter* TodaysMine() {
  const int weekday = Util::GetServerTime().DayOfWeek();
  return MasterTable::Instance().MasterChapter.Find([weekday](const MasterChapter& row) {
    return row.Enabled && row.IsWeeklyDungeon() && row.ChapterType == weekday;
  });
}

// Only its free entries, and only with the stamina at hand: the story needs the rest.
std::optional<BattleEntry> MineEntry(Device& device) {
  const UserInfo& user = device.user();
  const MasterChapter* mine = TodaysMine();
  if (mine == nullptr || mine->Dungeons.empty() || !ClientUtil::CheckOpen(*mine, user) ||
      Prices::WeeklyEntriesLeft(user, *mine) < 1) {
    return std::nullopt;
  }
  const int dungeonID = mine->Dungeons.front();
  if (user.Stamina < MasterTable::Instance().MasterDungeon[dungeonID].Stamina) {
    return std::nullopt;
  }
  return BattleEntry{"MineStart", {{"DungeonID", dungeonID}}, "MineEnd"};
}

// Each entry takes a key; the keys come from the doctor's quest in the town.
std::optional<BattleEntry> LabEntry(Device& device) {
  const UserInfo& user = device.user();
  const MasterTable& tables = MasterTable::Instance();
  const MasterChapter* lab = tables.MasterChapter.Find(
      [](const MasterChapter& row) { return row.ChapterType == MasterChapter::kLabType; });
  if (lab == nullptr || !ClientUtil::CheckOpen(*lab, user) || user.LabKey < 1 ||
      !tables.MasterDoctorsLab.Has(user.PlayingLabID) || user.currentCost > user.GetTotalCost()) {
    return std::nullopt;
  }
  return BattleEntry{"DoctorsLabStart", {{"LabID", user.PlayingLabID}}, "DoctorsLabEnd"};
}

std::vector<UserRaid> RaidList(Device& device) {
  return FromValue<std::vector<UserRaid>>(device.Require("GetRaidList")["RaidList"]);
}

// A boss of the wheel's first level, of the first element whose gems the player has.
std::optional<UserRaid> Summon(Device& device) {
  const UserInfo& user = device.user();
  const MasterRaidSeason* season = RaidRules::CurrentSeason(Util::GetServerTime());
  const MasterRaid* row = RaidRules::LevelRow(RaidRules::FirstLevelOffered(user.Level));
  if (season == nullptr || row == nullptr || user.SoulStone < row->ReqSoulStone) {
    return std::nullopt;
  }
  for (const int monsterID : season->BossMonsters) {
    const std::string gem = MasterTable::Instance().MasterMonster[monsterID].Element + "Gem";
    if (GetFieldValue(user, gem).ToDouble() >= row->ReqGem) {
      const Dict reply =
          device.Require("SummonRaidBoss", {{"MonsterID", monsterID}, {"RaidID", row->ID}});
      return FromValue<UserRaid>(reply["RaidInfo"]);
    }
  }
  return std::nullopt;
}

// The summoner's friends whose cards the helper page offers, as many as a raid takes.
List Helpers(Device& device, const UserRaid& raid) {
  const Dict detail =
      device.Require("GetRaidDetail", {{"RaidObjectID", raid.objectId}, {"NeedFriendList", true}});
  List picked;
  std::vector<int> designs;
  const int most = MasterTable::Instance().Constants().RaidMaxAdditionalCardCount;
  const List none;
  for (const Value& lender : detail["FriendList"].IsList() ? detail["FriendList"].AsList() : none) {
    const Dict card = lender.AsDict()["RepresentCardObject"].AsDict();
    const int design = card["MasterCardID"].ToInt();
    if (std::ssize(picked) < most && !Contains(designs, design) &&
        lender.AsDict()["objectId"].ToString() != device.user().objectId) {
      designs.push_back(design);
      picked.push_back(card["objectId"]);
    }
  }
  return picked;
}

// A boss that the player has not fought yet, a friend's or a resident's; else the boss with the
// least health left of those that the player fought and that still stand, since its health carries
// over from battle to battle; or one of their own when none is left and the soul stones allow. With
// the helpers that the summoner's friends lend.
std::optional<BattleEntry> RaidEntry(Device& device) {
  const UserInfo& user = device.user();
  if (!RaidRules::IsOpen(user) || user.currentCost > user.GetTotalCost()) {
    return std::nullopt;
  }
  const DateTime now = Util::GetServerTime();
  std::optional<UserRaid> chosen;
  std::optional<UserRaid> again;
  for (const UserRaid& raid : RaidList(device)) {
    if (RaidRules::IsEnded(raid, now) || RaidRules::IsDefeated(raid)) {
      continue;
    }
    if (!Contains(raid.PlayedUsers, user.objectId)) {
      chosen = raid;
      break;
    }
    if (!again || raid.CurrentHP < again->CurrentHP) {
      again = raid;
    }
  }
  if (!chosen) {
    chosen = again;
  }
  if (!chosen) {
    chosen = Summon(device);
  }
  if (!chosen || device.user().Stamina < chosen->Stamina) {
    return std::nullopt;
  }
  return BattleEntry{
      "RaidStart",
      {{"RaidObjectID", chosen->objectId}, {"SelectedCards", Helpers(device, *chosen)}},
      "RaidEnd"};
}

constexpr SideMode kSideModes[] = {
    {"arena", ArenaEntry},
    {"mine", MineEntry},
    {"lab", LabEntry},
    {"raid", RaidEntry},
};

}  // namespace

int ClaimRaidRewards(Device& device) {
  if (!RaidRules::IsOpen(device.user())) {
    return 0;
  }
  int actions = 0;
  const DateTime now = Util::GetServerTime();
  for (const UserRaid& raid : RaidList(device)) {
    const std::string& me = device.user().objectId;
    if (RaidRules::IsFinished(raid, now) && raid.ExistReward(me) && !raid.RewardTaken(me)) {
      device.Require("ClaimRaidReward", {{"RaidObjectID", raid.objectId}});
      ++actions;
    }
  }
  return actions;
}

std::span<const SideMode> SideModes() {
  return kSideModes;
}

std::optional<BattleEntry> TrueClearEntry(const UserInfo& user, int chapterID) {
  const MasterTable& tables = MasterTable::Instance();
  const MasterChapter& chapter = tables.MasterChapter[chapterID];
  const int trialID = chapter.TrueClearDungeonID;
  if (!tables.MasterTrueClearDungeon.Has(trialID) || !user.CheckChapterClear(&chapter) ||
      Contains(user.TrueClearRecord, trialID)) {
    return std::nullopt;
  }
  return BattleEntry{"TrueClearStart", {{"TCDID", trialID}}, "TrueClearEnd"};
}

}  // namespace orvalen
