/*
 * Draws one raid onto whichever of its optional widgets are present, so layouts of different size
 * can share the code. Apply keeps the raid and redraws everything from it, and RaidInfoChanged
 * calls it again when news arrives for the same raid. The countdown is started by both Apply and
 * OnEnabled, because a raid may be set before or after the bar becomes active. A tap is passed to
 * the list through `mom`.
 */
#include "modes/arena_raid/raid/raid_bar.h"

#include "app/hub/game_manager.h"
#include "cards/views/card_viewer_base.h"
#include "data/battle/lists.h"
#include "data/raid_rules.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/count.h"
#include "foundations/widgets/tooltip.h"
#include "modes/arena_raid/raid/enter_raid.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(RaidBar, OPTIONAL(back), OPTIONAL(rightAcc), FIELD(img), FIELD(shadow), OPTIONAL(atb),
          OPTIONAL(ownerName), OPTIONAL(stamina), OPTIONAL(monsterName), OPTIONAL(raidLevel),
          OPTIONAL(remainTime), OPTIONAL(userCount), OPTIONAL(hpGauge), OPTIONAL(rewardIcon),
          OPTIONAL(flavorText), FIELD(grayWhenFinish), OPTIONAL(attackMark), OPTIONAL(successFlag),
          HANDLER(ShowRaidDetail));

namespace {

using ClientUtil::GetLocalStr;

constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kFinishedText{0.7f, 0.7f, 0.7f, 1};
constexpr float kBossHeight = 150;

template <class T>
void ShowIf(const Ref<T>& widget, bool shown) {
  if (widget) {
    widget->SetActive(shown);
  }
}

void SetText(const Ref<Label>& label, const std::string& text) {
  if (label) {
    label->SetText(text);
  }
}

}  // namespace

std::string RaidBar::AppendTagColor(std::string_view nickname) {
  // The colour opens at the "#" and is closed at the end of the text: "Ann#12" becomes
  // "Ann[AAAAAA]#12[-]".
  return ReplaceAll(std::string(nickname), "#", "[AAAAAA]#") + "[-]";
}

void RaidBar::OnEnabled() {
  // Covers a raid applied while the bar was inactive, when Apply starts no countdown.
  if (raidInfo && remainTime) {
    StartRoutine(UpdateRemainTime(), "UpdateRemainTime");
  }
  // Put off, so that the grey falls over the colours of an Apply that directly follows the
  // enabling, as in the raid list.
  CallAfter(0, &RaidBar::TintWhenDisabled);
  ListenWhileEnabled(RadioStation::OnRaidInfoChanged, &RaidBar::RaidInfoChanged);
}

void RaidBar::RaidInfoChanged(const std::shared_ptr<UserRaid>& raid) {
  // Matched by id and not by pointer, since the news may bring a new object for the same raid.
  if (raidInfo && raid && raid->objectId == raidInfo->objectId) {
    Apply(raid);
  }
}

void RaidBar::ShowRaidDetail() {
  if (mom && raidInfo) {
    mom->ShowRaidDetail(raidInfo->objectId);
  }
}

// The raid must not be null, as it is read at once.
void RaidBar::Apply(std::shared_ptr<UserRaid> raid) {
  raidInfo = std::move(raid);
  const UserRaid& r = *raidInfo;
  const std::string& me = Hub().user.objectId;
  const DateTime now = Util::GetServerTime();
  const bool mine = r.OwnerObjectID == me;
  // `ended` settles the stamina, the attack mark and the tint, while `finished` settles the look
  // of the health bar and the success flag.
  const bool ended = RaidRules::IsEnded(r, now);
  const bool finished = RaidRules::IsFinished(r, now);
  if (back) {
    back->SetSprite(mine ? "DungeonBar_06" : "DungeonBar_03");
  }
  if (rightAcc) {
    rightAcc->SetSprite(mine ? "DungeonBar_05" : "DungeonBar_02");
  }
  SetText(ownerName,
          Format(GetLocalStr("CODE_LV"), r.OwnerLevel) + " " + AppendTagColor(r.OwnerNickname));
  SetText(stamina, ToText(r.Stamina, "N0"));
  ShowIf(stamina, !ended);
  if (rewardIcon) {
    rewardIcon->SetActive(r.ExistReward(me));
    rewardIcon->SetColor(r.RewardTaken(me) ? kGrey : kWhite);
  }
  SetText(raidLevel, ToText(r.RaidLevel));
  const MasterMonster& boss = MasterTable::Instance().MasterMonster[r.MonsterID];
  SetText(monsterName, boss.GetName());
  if (flavorText) {
    // A localization key and not the text itself: boss 12 gives BOSS_MONSTER_FLAVOR_TEXT_12.
    flavorText->TOOLTIP_STRING = "BOSS_MONSTER_FLAVOR_TEXT_" + ToText(boss.ID);
  }
  if (atb) {
    atb->SetSprite("CardInner_" + boss.Element);
  }
  ShowHealth(finished);
  // The picture's own height is used once it has one; until then the fixed height stands in for
  // zero.
  CardViewerBase::SetMonsterImage(boss.Img, img->Height() > 0 ? img->Height() : kBossHeight,
                                  {img, shadow});
  SetText(userCount, Format(GetLocalStr("RAID_USER_COUNT"), CountOf(r.PlayedUsers)));
  // Marks a raid that has not ended and that the player has not fought in yet.
  ShowIf(attackMark, !ended && !Contains(r.PlayedUsers, me));
  // A visible reward icon decides first: an ended raid whose reward still waits stays white, and
  // one whose reward was taken turns grey. Only without the icon does `ended` decide.
  const Color tint = rewardIcon && rewardIcon->IsActiveSelf() ? rewardIcon->GetColor()
                     : ended                                  ? kGrey
                                                              : kWhite;
  for (const Ref<Widget>& widget : grayWhenFinish) {
    widget->SetColor(tint);
  }
  ShowIf(successFlag, RaidRules::IsDefeated(r) && finished);
  // An inactive bar is left to OnEnabled. The old routine is stopped first, so that one countdown
  // writes the label.
  if (node().IsActive() && remainTime) {
    StopRoutine("UpdateRemainTime");
    StartRoutine(UpdateRemainTime(), "UpdateRemainTime");
  }
}

void RaidBar::ShowHealth(bool finished) const {
  if (!hpGauge) {
    return;
  }
  const UserRaid& r = *raidInfo;
  const std::string element = MasterTable::Instance().MasterMonster[r.MonsterID].Element;
  // Fractions are cut and overkill is held at zero: 1234.9 shows as 1234 and -20 as 0.
  hpGauge->SetGauge(std::max(0.0, std::trunc(r.CurrentHP)), std::trunc(r.MaxHP), true);
  if (hpGauge->text) {
    hpGauge->text->SetColor(finished ? kFinishedText : kWhite);
  }
  const Ref<Image> fill = hpGauge->bar ? hpGauge->bar->foreground : nullptr;
  if (!fill) {
    return;
  }
  // The life bar sprite takes its colour from the code, for finished raids and for Earth in colour
  // blind mode. The element sprites bring their own colour and are drawn in white.
  if (finished) {
    fill->SetSprite("monster_life_bar");
    fill->SetColor(kGrey);
  } else if (GameManager::ColorBlindMode() && element == "Earth") {
    fill->SetSprite("monster_life_bar");
    fill->SetColor(ClientUtil::GetAttributeColor(CardAttribute::Earth));
  } else {
    fill->SetSprite("monster_HP_" + element);
    fill->SetColor(kWhite);
  }
}

// A bar whose button is switched off is drawn as spent.
void RaidBar::TintWhenDisabled() const {
  const Ref<Button> button = node().Get<Button>();
  // A bar without a button keeps the colours that Apply gave it.
  if (!button || button->IsEnabled()) {
    return;
  }
  for (const Ref<Widget>& widget : grayWhenFinish) {
    widget->SetColor(kGrey);
  }
  if (rewardIcon) {
    rewardIcon->SetColor(kGrey);
  }
  if (stamina) {
    stamina->SetColor(kGrey);
  }
  if (hpGauge && hpGauge->text) {
    hpGauge->text->SetColor(kFinishedText);
  }
}

Routine RaidBar::UpdateRemainTime() {
  while (raidInfo && remainTime) {
    const DateTime now = Util::GetServerTime();
    // The later date is tested first. With EndDate at 12:00 and RealEndDate at 12:10, the label
    // shows the time left at 11:59 and the calculation text at 12:05; at 12:11 it shows the
    // finished text and the routine ends.
    if (now > raidInfo->RealEndDate) {
      remainTime->SetText(GetLocalStr("RAID_FINISHED"));
      co_return;
    }
    remainTime->SetText(now > raidInfo->EndDate
                            ? GetLocalStr("RAID_CALCULATION_TIME")
                            : ClientUtil::GetRemainTimeStr(raidInfo->EndDate - now));
    co_await Seconds(1);
  }
}

}  // namespace orvalen
