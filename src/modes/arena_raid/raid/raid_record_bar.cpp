/*
 * Shows one fighter in a raid's ranking, with damage shares, card, a preview of rewards and the
 * replay of the best battle. Apply has to run first: it stores the owner and a copy of the record,
 * which the tooltip, the press and the replay all read later. OnReplayMod and OffReplayMod show
 * and hide the replay controls, and whether a battle can be played depends on its game version and
 * on ReadBattle. OnPlayReplay reads the battle again and hands its start and actions to the replay
 * controller.
 */
#include <cmath>

#include "app/hub/game_manager.h"
#include "battle/engine/game_master.h"
#include "battle/view/replay/replay_controller.h"
#include "cards/views/card_viewer_base.h"
#include "data/battle/battle_snapshot.h"
#include "data/raid_rules.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/widgets/count.h"
#include "foundations/widgets/movers.h"
#include "foundations/widgets/tooltip.h"
#include "modes/arena_raid/raid/raid_bar.h"
#include "modes/arena_raid/raid/raid_user_list.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/numeric.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(RaidRecordBar, FIELD(back), FIELD(rankBack), FIELD(nickname), FIELD(rank),
          FIELD(accDamage), FIELD(maxDamage), FIELD(tryCount), FIELD(rankObjs), FIELD(flagObjs),
          FIELD(accDamageBar), FIELD(maxDamageBar), FIELD(img), FIELD(shadow), FIELD(atb),
          FIELD(boxList), FIELD(tooltip), FIELD(replayComponents), FIELD(replayExpired),
          HANDLER(OnDown), HANDLER(OnUp), HANDLER(OnPlayReplay));

namespace {

using ClientUtil::GetLocalStr;

constexpr Color kMine{0, 0.75f, 1, 1};
constexpr Color kOthersRank{1, 0.75f, 0, 1};
// Far from the list, where the follower waits while no row is pressed.
const Vec3 kParked{0, 10000, 0};

std::string DamageText(double damage, double total) {
  // The damage is cut to a whole number and the share is rounded with halves going to the even
  // side, so 125 of 1000 reads "125 (12%)". The total must not be zero, which Apply sees to.
  return fmt::format("{} ({}%)", static_cast<int64_t>(damage),
                     RoundHalfEvenToInt(damage / total * 100));
}

std::string Line(std::string_view label, const std::string& what, int count) {
  return fmt::format("\n{} : {}x{}", GetLocalStr(label), what, count);
}

// The best battle as it was recorded, or nothing when it cannot be read: it came from another
// player, and the loading screen would otherwise stay up over a broken battle.
std::optional<std::pair<BattleSnapShot, std::vector<UserAction>>> ReadBattle(
    const UserRaidRecord& record) {
  // Both texts are parsed inside the try, so a fault in either one gives nothing instead of half a
  // battle.
  try {
    auto start = FromJson<BattleSnapShot>(record.OriginStatus);
    auto actions = FromJson<std::vector<UserAction>>(record.UserAction);
    // The closing end marker is dropped before the test for emptiness, so a battle that holds
    // nothing else counts as unreadable.
    if (!actions.empty() && actions.back().Action == "ActBattleEnd") {
      actions.pop_back();
    }
    if (actions.empty()) {
      return std::nullopt;
    }
    return std::pair{std::move(start), std::move(actions)};
  } catch (const std::exception& error) {
    LogWarning("A raid's best battle cannot be read: {}", error.what());
    return std::nullopt;
  }
}

}  // namespace

void RaidRecordBar::Apply(int userRank, const UserRaidRecord& raidRecord, double sumAccDamage,
                          const UserRaid& raidInfo, int maxDamageRank, Ref<RaidUserList> owner) {
  mom = std::move(owner);
  // A copy, so the row doesn't depend on how long the caller's record lives.
  record = std::make_shared<UserRaidRecord>(raidRecord);
  const bool me = raidRecord.GameUserObjectID == Hub().user.objectId;
  // Before any damage is dealt, the tiny total keeps the divisions defined, and a fighter with no
  // damage reads 0%.
  const double total = sumAccDamage > 0 ? sumAccDamage : 0.0001;
  back->SetSprite(me ? "DungeonBar_06" : "DungeonBar_03");
  rankBack->SetSprite(me ? "skill_icon_8" : "skill_icon_7");
  rank->SetColor(me ? kMine : kOthersRank);
  nickname->SetColor(me ? kMine : Color::White());
  nickname->SetText(Format(GetLocalStr("CODE_LV"), raidRecord.Level) + " " +
                    RaidBar::AppendTagColor(raidRecord.Nickname));
  rank->SetText(ToText(userRank));
  for (const Ref<Node>& badge : rankObjs) {
    badge->SetActive(false);
  }
  if (!rankObjs.empty()) {
    // Ranks past the last badge share it: with four badges, rank 2 takes index 1 and rank 9 takes
    // index 3. `userRank` has to be at least 1, since 0 would wrap round.
    rankObjs[std::min<size_t>(userRank, rankObjs.size()) - 1]->SetActive(true);
  }
  const bool success =
      RaidRules::IsDefeated(raidInfo) && RaidRules::IsFinished(raidInfo, Util::GetServerTime());
  for (size_t i = 0; i < flagObjs.size(); ++i) {
    // A flag belongs to one rank, so ranks beyond the flags get none, and nobody gets one unless
    // the raid is both defeated and finished.
    flagObjs[i]->SetActive(success && static_cast<int>(i) == userRank - 1);
  }
  accDamage->SetText(DamageText(raidRecord.AccDamage, total));
  maxDamage->SetText(DamageText(raidRecord.MaxDamage, total));
  accDamageBar->SetGauge(raidRecord.AccDamage, total, true);
  // Measured against the same total as the bar above, so the two lengths can be compared.
  maxDamageBar->SetGauge(raidRecord.MaxDamage, total, true);
  tryCount->SetText(Format(GetLocalStr("CODE_RAID_TRY_COUNT"), raidRecord.PlayCount));
  const MasterCard& card = MasterTable::Instance().MasterCard[raidRecord.RepresentCardID];
  CardViewerBase::SetCardImage(card, img, shadow);
  // Wild cards use the White frame.
  atb->SetSprite("CardInner_" + (card.Element == "Wild" ? std::string("White") : card.Element));
  for (const Ref<Image>& box : boxList) {
    // The sprite's number is the tier moved up by 4, so tier 1 uses grade_5.
    box->SetSprite("grade_" + ToText(card.Tier + 4));
  }
  // Comes after the record is stored, because the preview reads it from there.
  tooltip->TOOLTIP_STRING = RewardPreview(userRank, raidInfo, maxDamageRank);
  tooltip->descTextOverride = true;
}

std::string RaidRecordBar::RewardPreview(int userRank, const UserRaid& raid,
                                         int maxDamageRank) const {
  const MasterRaid* row = RaidRules::LevelRow(raid.RaidLevel);
  // A level without a row has no rewards to list, and the tooltip's text stays empty.
  if (!row) {
    return "";
  }
  const ConstValue& constants = MasterTable::Instance().Constants();
  const std::string piece = Format(GetLocalStr("CODE_RAID_BOSS_PIECE"),
                                   MasterTable::Instance().MasterMonster[raid.MonsterID].GetName());
  const std::string box = GetLocalStr("LABEL_RAID_BOX");
  const std::vector<std::string> picks = RaidRules::PickRanking(raid);
  const auto pick = std::ranges::find(picks, record->GameUserObjectID);
  // Zero means that the fighter is not in the pick ranking, and real ranks start at 1.
  const int pickRank = pick == picks.end() ? 0 : static_cast<int>(pick - picks.begin()) + 1;
  const auto count =
      std::ranges::find(raid.PickUsers, record->GameUserObjectID, &UserRaidPlayCount::ID);
  const int pickCount = pickRank > 0 && count != raid.PickUsers.end() ? count->Count : 0;
  // The base boxes are part of the rank's total, so they are taken out of it below. A total of 5
  // with a base of 2 gives one line with 3 boxes for the rank and another with 2 for the success.
  const int base = RaidRules::BaseBoxes(*row);
  const int rankTotal = RaidRules::RankBoxTotal(*row, userRank);
  const int rankPieces = RaidRules::RankPieces(*row, userRank);

  std::string text = "[FF9900]" + Format(GetLocalStr("CODE_LV"), record->Level) + "  " +
                     record->Nickname + "\n[-]" +
                     Format(GetLocalStr("CODE_RAID_PICK_COUNT"), pickCount) + "\n\n" +
                     fmt::format("[FF9900]{}[-]", GetLocalStr("LABEL_RAID_REWARD_DESC"));
  // The summoner's line names both outcomes, since the reward for a failed raid differs from the
  // one for a success.
  if (record->GameUserObjectID == raid.OwnerObjectID) {
    text += fmt::format("\n{} : {}x{} ({} : {}x{})", GetLocalStr("LABEL_RAID_SUMMON_REWARD"),
                        GetLocalStr(row->SummonerReward.RewardType),
                        row->SummonerReward.RewardValue, GetLocalStr("LABEL_WHEN_RAID_FAIL"),
                        GetLocalStr(row->SummonerFailReward.RewardType),
                        row->SummonerFailReward.RewardValue);
  }
  if (rankPieces >= 1) {
    text += Line("LABEL_RANK_REWARD", piece, rankPieces);
  }
  if (rankTotal - base >= 1) {
    text += Line("LABEL_RANK_REWARD", box, rankTotal - base);
  }
  if (base >= 1) {
    text += Line("LABEL_RAID_SUCCESS_REWARD", box, base);
  }
  if (maxDamageRank == 1) {
    text += Line("LABEL_MAX_DAMAGE_REWARD", piece, row->MaxDamageBossPieceCount);
  }
  // The lower bound keeps out fighters who are not in the ranking, whose 0 would pass the upper
  // one.
  if (pickRank >= 1 && pickRank <= constants.RaidPickRewardRank) {
    text += Line("LABEL_POPULAR_REWARD", piece, constants.RaidPickRewardPieceCount);
  }
  if (rankTotal >= 1) {
    text += fmt::format("\n\n[999999]{}[-]", GetLocalStr("LABEL_RAID_BOX_DESC"));
  }
  // After a failed raid the preview stays readable, but the whole of it is set in grey.
  if (RaidRules::IsFinished(raid, Util::GetServerTime()) && !RaidRules::IsDefeated(raid)) {
    text = "[999999]" + text + "[-]";
  }
  return text;
}

void RaidRecordBar::OnPress(bool pressed) {
  if (!mom) {
    return;
  }
  const Ref<PositionFollow> follower = mom->selectedFollower;
  // All rows share the owner's one follower, so the first row pressed holds it and a second press
  // is ignored until that row lets go.
  if (pressed && !follower->target) {
    follower->target = node();
    follower->SetActive(true);
  } else if (!pressed && follower->target == node()) {
    follower->SetActive(false);
    follower->target = nullptr;
    // Moved away as well as hidden, so that it doesn't come back at the old row's place.
    follower->node().SetLocalPosition(kParked);
  }
}

bool RaidRecordBar::IsExpired(const UserRaidRecord* raidRecord) {
  // The cheap tests come first, and the battle is parsed only when the version matches and there
  // is text to read. A stored "null" counts as no battle.
  return !raidRecord || raidRecord->GMVersion != GameMaster::GMVersion ||
         Util::IsNullOrEmptyOrNone(raidRecord->OriginStatus) ||
         raidRecord->OriginStatus == "null" || !ReadBattle(*raidRecord);
}

void RaidRecordBar::OnReplayMod() const {
  replayComponents->SetActive(true);
  const bool expired = IsExpired(record.get());
  // The controls stay visible for an expired battle, with the notice shown and the button switched
  // off.
  replayExpired->SetActive(expired);
  if (const Ref<Button> play = replayComponents->GetInChildren<Button>()) {
    play->SetEnabled(!expired);
  }
}

void RaidRecordBar::OffReplayMod() const {
  replayComponents->SetActive(false);
}

void RaidRecordBar::OnPlayReplay() const {
  auto battle = record ? ReadBattle(*record) : std::nullopt;
  // If the battle can't be read, the controls are refreshed to show it as expired and no loading
  // screen is raised.
  if (!battle) {
    OnReplayMod();
    return;
  }
  Hub().ShowBattleLoading(nullptr);
  // The actions are moved out, so `battle` must not be used after this call.
  ReplayController::Watch(battle->first, std::move(battle->second));
}

}  // namespace orvalen
