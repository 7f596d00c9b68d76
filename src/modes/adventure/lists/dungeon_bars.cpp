/*
 * Shows a dungeon's name, stars and best record, in the rows of a chapter's list and at the head
 * of the entry panel. The shared base looks up the dungeon and the user's star record by
 * dungeonID, so the id has to be set before anything is drawn: DungeonBar::Apply does so itself,
 * while UpdateData expects it from the caller. Selected opens that dungeon's panel through the
 * main menu.
 */
#include "modes/adventure/lists/dungeon_bars.h"

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "battle/engine/sim/simulator.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "modes/adventure/chapters.h"
#include "modes/adventure/quests/quest_place.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shop/rewards/item_box.h"

namespace orvalen {

COMPONENT(DungeonBarBase, FIELD(dungeonName), OPTIONAL(stamina), FIELD(stars),
          FIELD(starTextureNames), HANDLER(Selected));
COMPONENT(DungeonBarNormal, BASE(DungeonBarBase), FIELD(extraDesc), OPTIONAL(clearIcon),
          OPTIONAL(newMark), OPTIONAL(questPlace));
COMPONENT(DungeonBarMonster, BASE(DungeonBarNormal));
COMPONENT(DungeonBar, BASE(DungeonBarBase), OPTIONAL(dungeonDesc), FIELD(bestRecord),
          OPTIONAL(starCntText), OPTIONAL(perfectStar), OPTIONAL(dungeonIcon),
          OPTIONAL(perfectItem));

namespace {

// These index starTextureNames, which needs three names in this order; at() throws if the one
// asked for is missing.
enum StarLook : size_t { kEmpty, kEarned, kPerfect };

constexpr int kSimulatedBattles = 30;

}  // namespace

void DungeonBarBase::Selected() {
  MainMenuController::obj->OpenDungeonPanel(dungeonID);
}

int DungeonBarBase::BestClearStarRecord() const {
  return Hub().user.GetDungeonStarRecord(dungeonID);
}

const MasterDungeon& DungeonBarBase::Dungeon() const {
  return MasterTable::Instance().MasterDungeon[dungeonID];
}

void DungeonBarBase::ShowNameAndStars() const {
  dungeonName->SetText(Dungeon().GetName());
  if (stamina) {
    stamina->SetText(ToText(Dungeon().Stamina, "N0"));
  }
  const int record = BestClearStarRecord();
  for (int i = 0; const Ref<Image>& star : stars) {
    // A full record turns every star perfect. Below that, a record of 2 earns the stars at 0 and 1
    // and leaves the rest empty.
    star->SetSprite(starTextureNames.at(record == Chapters::kStarsInDungeon ? kPerfect
                                        : i < record                        ? kEarned
                                                                            : kEmpty));
    ++i;
  }
}

std::string DungeonBarBase::BestRecordText() const {
  const int turns = Hub().user.GetClearRecord(dungeonID);
  // Fewer than 1 turn means that no clear is on record.
  return Format(ClientUtil::GetLocalStr("CODE_BESTRECORD"),
                turns < 1 ? "--" : std::to_string(turns));
}

void DungeonBarNormal::UpdateData() {
  if (questPlace) {
    questPlace->SetData(std::string(Chapters::kStoryTag), -1, dungeonID);
  }
  ShowNameAndStars();
  if (clearIcon) {
    clearIcon->SetActive(BestClearStarRecord() > 0);
  }
  if (newMark) {
    newMark->SetActive(BestClearStarRecord() == 0);
  }
  extraDesc->SetText(BestRecordText());
}

void DungeonBarNormal::SlowJob() const {
  const float chance = Simulator::CalcWinningChance(Hub().user, dungeonID, Simulator::Smart,
                                                    kSimulatedBattles, dungeonID);
  // The line is added to the text already there, so this has to follow UpdateData, which would
  // write over it. A chance of 0.8 reads 80%.
  extraDesc->SetText(extraDesc->Text() + "\n" + Format("(AI승률 : {0:0%} )", chance));
}

void DungeonBarMonster::UpdateData() {
  // The base writes the best record into extraDesc, so the description has to be set after it.
  DungeonBarNormal::UpdateData();
  extraDesc->SetText(Dungeon().GetDesc());
}

void DungeonBar::Apply(const MasterDungeon& md) {
  dungeonID = md.ID;
  const int record = BestClearStarRecord();
  const bool perfect = record == Chapters::kStarsInDungeon;
  ShowNameAndStars();
  dungeonName->SetActive(md.GameMod != "Mine");
  bestRecord->SetText(BestRecordText());
  if (dungeonIcon) {
    // The icon stays black until the first star is won.
    dungeonIcon->SetColor(record < 1 ? Color::Black() : Color::White());
  }
  if (dungeonDesc) {
    dungeonDesc->SetText(md.GetDesc());
  }
  if (perfectItem) {
    const bool offered = !Util::IsNullOrEmptyOrNone(md.ThreeStarReward.RewardType);
    perfectItem->SetActive(offered);
    if (offered) {
      perfectItem->SetBox(md.ThreeStarReward);
      // A reward with ThreeStarRewardReclaim set is not marked as acquired, even with full stars.
      perfectItem->Acquired(perfect && !md.ThreeStarRewardReclaim);
    }
  }
  if (starCntText) {
    starCntText->SetText(Format("{0:N0} / {1:N0}", record, Chapters::kStarsInDungeon));
  }
  if (perfectStar) {
    perfectStar->SetActive(perfect);
  }
}

}  // namespace orvalen
