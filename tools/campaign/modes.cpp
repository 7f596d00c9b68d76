// The modes beside the story, entered as their screens enter them.

#include "campaign/modes.h"

#include "data/arena_rules.h"
#include "data/open_checks.h"
#include "data/prices.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/lists.h"

namespace orvalen {
namespace {

// Once a server day, the entry that an advertisement pays for. A player who earns their diamonds
// keeps them for draws rather than paid entries.
std::optional<BattleEntry> ArenaEntry(const UserInfo& user) {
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
std::optional<BattleEntry> MineEntry(const UserInfo& user) {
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
std::optional<BattleEntry> LabEntry(const UserInfo& user) {
  const MasterTable& tables = MasterTable::Instance();
  const MasterChapter* lab = tables.MasterChapter.Find(
      [](const MasterChapter& row) { return row.ChapterType == MasterChapter::kLabType; });
  if (lab == nullptr || !ClientUtil::CheckOpen(*lab, user) || user.LabKey < 1 ||
      !tables.MasterDoctorsLab.Has(user.PlayingLabID) || user.currentCost > user.GetTotalCost()) {
    return std::nullopt;
  }
  return BattleEntry{"DoctorsLabStart", {{"LabID", user.PlayingLabID}}, "DoctorsLabEnd"};
}

// A raid, once one can be summoned, is visited here too.
constexpr SideMode kSideModes[] = {
    {"arena", ArenaEntry},
    {"mine", MineEntry},
    {"lab", LabEntry},
};

}  // namespace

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
