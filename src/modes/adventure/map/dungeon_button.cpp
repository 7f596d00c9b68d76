/*
 * Sets the look and use of one mode's button from the OpenCondition row with its UITag, on waking
 * and again whenever the blocked contents change. The locked state comes from the player's level
 * and cleared chapters and picks the lock or unlock look. The button can be pressed only if IsOpen
 * agrees as well.
 */
#include "modes/adventure/map/dungeon_button.h"

#include "app/hub/game_manager.h"
#include "data/open_checks.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(DungeonButton, FIELD(UITag), FIELD(button), FIELD(lockGroup), FIELD(unlockGroup),
          FIELD(lockLevel), OPTIONAL(particle), FIELD(mainImage), FIELD(minWidth), FIELD(maxWidth));

namespace {

// A player who has cleared the chapter is told the level, rather than to clear it again.
std::string WhatIsLacking(const OpenCondition& condition) {
  // The chapter comes first: a player who lacks both chapter and level is told only of the
  // chapter.
  if (Hub().user.CheckChapterClear(&condition)) {
    return Format(ClientUtil::GetLocalSkillStr("CODE_ENTER_REQ_LEVEL"), condition.ReqLevel);
  }
  return Format(ClientUtil::GetLocalSkillStr("CODE_REQ_CHAPTER"), condition.ChapterNumber);
}

bool IsOpen(const std::string& tag, const OpenCondition* condition) {
  // These three modes must also pass the check of the chapter row with the same tag; if there is
  // no such row, the condition alone decides.
  const bool hasOwnChapter = tag == "Arena" || tag == "Rank" || tag == "DoctorsLab";
  const MasterChapter* chapter =
      hasOwnChapter ? MasterTable::Instance().MasterChapter.Find(
                          [&tag](const MasterChapter& row) { return row.UITag == tag; })
                    : nullptr;
  return ClientUtil::CheckOpen(condition) && (!chapter || ClientUtil::CheckOpen(*chapter));
}

}  // namespace

void DungeonButton::SetDungeonButton() {
  const UserInfo& user = Hub().user;
  const OpenCondition* condition = MasterTable::Instance().OpenCondition.Find(
      [this](const OpenCondition& row) { return row.UITag == UITag; });
  // Without a condition row the button is not locked.
  const bool locked =
      condition && (user.Level < condition->ReqLevel || !user.CheckChapterClear(condition));
  lockGroup->SetActive(locked);
  unlockGroup->SetActive(!locked);
  if (locked) {
    lockLevel->SetText(WhatIsLacking(*condition));
  }
  mainImage->SetWidth(static_cast<float>(locked ? minWidth : maxWidth));

  const bool open = IsOpen(UITag, condition);
  button->SetEnabled(open && !locked);
  // This mode's button disappears while it is not open; the others stay visible and are only
  // disabled.
  if (UITag == "EventDungeon") {
    SetActive(open);
  }
  if (particle) {
    particle->SetActive(open && !locked);
    // Follows the width set above: with minWidth 200 and maxWidth 300, the scale is 1 while locked
    // and 1.5 once unlocked.
    particle->SetLocalScale(mainImage->Width() / static_cast<float>(minWidth));
  }
}

void DungeonButton::OnWake() {
  ListenUntilDestroyed(RadioStation::OnBlockedContentsUpdated, &DungeonButton::SetDungeonButton);
  SetDungeonButton();
}

}  // namespace orvalen
