/*
 * Shows the skills of a card, one to a box, for owned cards and for cards in battle. The two Apply
 * overloads that take an index share ShowSkill for the name, tips and icon and then add their own
 * texts. The one for owned cards keeps the card and index, from which OnLocalize and ShowUpgrade
 * draw and OnUpgrade makes its request. The one for battle keeps only the skill's ID.
 */
#include "cards/views/skill_box.h"

#include "app/hub/game_manager.h"
#include "backend/game_server.h"
#include "battle/view/game_view.h"
#include "cards/manage/card_skill_menu.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/card_dressing.h"
#include "cards/views/menu_card_viewer.h"
#include "data/game_context.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/core/text_table.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

using CardDressing::SetText;
using CardDressing::ShowIf;
using ClientUtil::GetLocalStr;

COMPONENT(SkillBox, FIELD(skillName), OPTIONAL(skillDesc), OPTIONAL(skillIcon),
          OPTIONAL(reqGradeToUnlock), OPTIONAL(lockedIcon), OPTIONAL(upgradePrice),
          OPTIONAL(skillLevel), OPTIONAL(skillUpgradeText), OPTIONAL(leaderTip),
          OPTIONAL(passiveTip), OPTIONAL(silenceMark), OPTIONAL(upgradeBtn),
          OPTIONAL(upgradeEffPrefab), HANDLER(OnUpgrade));
COMPONENT(SkillViewer, FIELD(skillBoxes), FIELD(grid));

namespace {

bool IsSilenced(const GameMaster& master) {
  return std::ranges::any_of(master.user().userBuffList, [](const UserBuff& buff) {
    return buff.buffType == BuffType::Silence;
  });
}

// A skill that is settled before the battle lies idle while the deck does not meet its condition.
bool LiesIdle(const MasterSkill& skill) {
  const UserInfo* player = GameContext::Current().Player();
  return player != nullptr && skill.ActivateTiming == Timing::BeforeBattleStart &&
         std::ranges::count(player->preApplySkills, skill.ID,
                            &PreApplySkill::CausedMasterSkillID) == 0;
}

std::string NameWithLevel(const MasterSkill& skill, int level) {
  return skill.GetName() + " " + CardDressing::LevelText(level);
}

// Prefers the skill that this card has in play. Failing that, a card on the field gets a dummy,
// and any other card gets null, which makes the caller fall back on the table's description.
SkillPtr FindLiveSkill(const GameMaster& master, int cardID, int skillID,
                       const std::vector<SkillPtr>& skills) {
  for (const SkillPtr& skill : skills) {
    if (skill->CasterCardID == cardID && skill->masterSkillID == skillID) {
      return skill;
    }
  }
  const bool onField = std::ranges::count(master.battle().field, cardID) > 0;
  return onField ? master.GetDummySkill(cardID, skillID) : nullptr;
}

// What the card has piled up of a skill so far, as a line to add to its description.
std::string GatheredText(const BattleSnapShot& battle, const CardInfoInBattle& card, int skillID) {
  double sum = 0;
  for (const SkillPtr& skill : card.skills) {
    if (skill->masterSkillID == skillID) {
      sum += skill->GetParam(battle, skill->Param1, skill->Param1Mod, skill->Param1ModMax, false);
    }
  }
  // Two skills worth 10 and 15 add a line with "(+25)". A sum of zero or less adds nothing.
  return sum > 0 ? ToText(sum, "\n(+#);\n(-#);") : "";
}

}  // namespace

void SkillBox::OnWake() {
  btn = Get<Button>();
  ListenUntilDestroyed(TextTable::Changed(), &SkillBox::OnLocalize);
}

const MasterSkill& SkillBox::md() const {
  return SkillRow(skillID_);
}

void SkillBox::Apply(const MasterSkill& mns) {
  // An ID of 0 means no skill and hides the box.
  SetActive(mns.ID != 0);
  skillName->SetText(mns.GetName());
  skillID_ = mns.ID;
}

void SkillBox::ShowSkill(const MasterSkill& skill, const GameMaster* battle) {
  Apply(skill);
  ShowIf(passiveTip, !skill.LeaderSkill);
  ShowIf(leaderTip, skill.LeaderSkill);
  ShowIf(silenceMark, battle != nullptr && IsSilenced(*battle));
  if (skillIcon) {
    ClientUtil::LoadTexture(skill.IconFullName, skillIcon);
  }
}

void SkillBox::Apply(std::shared_ptr<CardInfo> card, int index, bool hideIfNotUsable) {
  // An effect goes on playing when the same card is applied again, as after an upgrade, and is
  // removed only for another card. The comparison has to come before the move below.
  if (card != ci) {
    ClearEffect();
  }
  ci = std::move(card);
  const auto skills = ci->GetMasterCard().GetSkills();
  if (index >= std::ssize(skills)) {
    return;
  }
  // Set before OnLocalize and ShowUpgrade, which both read it.
  index_ = index;
  const MasterSkill& skill = *skills.at(index);
  const int level = ci->GetSkillLevel(index);
  ShowSkill(skill, GameView::gv ? GameView::master.get() : nullptr);
  reqGrade = ci->GetSkillReqGrade(index);
  skillName->SetColor(LiesIdle(skill) ? Color::Gray() : Color::White());
  OnLocalize();
  ShowUpgrade(level);
  // Has to come after ShowSkill, which shows the box for any skill with an ID, even one still at
  // level 0.
  if (hideIfNotUsable) {
    SetActive(level > 0 && skill.ID != 0);
  }
}

void SkillBox::ShowUpgrade(int level) {
  const bool upgradable = ci->IsSkillUpgradable(index_);
  if (reqGradeToUnlock) {
    // Without an upgrade at hand, the grade shown is at least one above the card's own: grade 2
    // with a reqGrade of 1 shows 3, and with a reqGrade of 5 it shows 5.
    CardDressing::ShowGrade(reqGradeToUnlock,
                            upgradable ? reqGrade : std::max(ci->Grade + 1, reqGrade));
    const bool mastered = level >= md().MaxLv;
    // A skill at its top level has nothing left to unlock, so neither the grade nor the hint is
    // shown.
    reqGradeToUnlock->SetActive(!upgradable && !mastered);
    ShowIf(skillUpgradeText, !upgradable && !mastered);
    ShowIf(upgradeBtn, upgradable);
    if (skillIcon) {
      skillIcon->material = level > 0 ? Material::Tint : Material::Grey;
    }
  }
  ShowIf(lockedIcon, !upgradable && level != md().MaxLv);
  // Kept in the box so that OnUpgrade asks for the same amount that the label shows.
  upgradePriceVal = MasterTable::Instance().GetSkillEnchantPrice(level, ci->tier());
  SetText(upgradePrice, ToText(upgradePriceVal));
  if (skillUpgradeText) {
    skillUpgradeText->SetKey(level != 0 ? "EVO_REQ_TO_UPGRADE" : "EVO_REQ_TO_LEARN");
  }
}

void SkillBox::OnLocalize() {
  if (!ci) {
    return;
  }
  const MasterSkill& skill = md();
  const int level = ci->GetSkillLevel(index_);
  // The level joins the name only where it has no label of its own.
  skillName->SetText(skillLevel ? skill.GetName() : NameWithLevel(skill, level));
  SetText(skillLevel, Format(GetLocalStr("LEVEL_PER_MAX_LEVEL"), level, skill.MaxLv));
  SetText(skillDesc, skill.GetDesc(level));
}

void SkillBox::Apply(const GameMaster& master, const CardInfoInBattle& cib, int index,
                     const std::vector<SkillPtr>& skillInfos) {
  const std::vector<const MasterSkill*> skills = cib.GetSkills();
  // The index is tested first and guards the lookups after it. A row counts as empty only when
  // both its name and its icon are missing.
  if (index >= std::ssize(skills) || (Util::IsNullOrEmptyOrNone(skills[index]->Name) &&
                                      Util::IsNullOrEmptyOrNone(skills[index]->IconFullName))) {
    SetActive(false);
    return;
  }
  const MasterSkill& skill = *skills[index];
  const int level = cib.SkillLevels.at(index);
  ShowSkill(skill, &master);
  const SkillPtr live = FindLiveSkill(master, cib.ID, skill.ID, skillInfos);
  SetText(skillDesc, live ? live->GetDesc(master.battle())
                          : skill.GetDesc(level, GatheredText(master.battle(), cib, skill.ID)));
  SetActive(level > 0 && skill.ID != 0);
  // A skill with a single level is named without it.
  skillName->SetText(skill.MaxLv == 1 ? skill.GetName() : NameWithLevel(skill, level));
}

void SkillBox::OnUpgrade() {
  if (!Hub().OnUsing(upgradePriceVal, "Gold")) {
    return;
  }
  // The request counts skills from 1, so index 0 is sent as 1. KeepAlive lets the reply reach the
  // box even after it was destroyed, which OnSkillupComplete has to allow for.
  GameServer::Instance()->EnchantCardSkill(ci->ID, index_ + 1,
                                           KeepAlive(&SkillBox::OnSkillupComplete));
}

void SkillBox::OnSkillupComplete(bool success, const Dict& /*data*/) {
  // Either link may be absent, and then the reply is handled without an animation of the card.
  const Ref<SelectedCardManagePanel> panel = mom ? mom->mom : nullptr;
  const Ref<MenuCardViewer> card = panel ? panel->currentCardView : nullptr;
  if (!success) {
    if (card) {
      card->PlayAnimation("emotion2", false);
    }
    return;
  }
  // TODO(unwired): SelectedCardManagePanel::OnUpgradeComplete, with the reply and "Skillup", while
  // the panel's `enchanting` is set.
  if (card) {
    card->PlayAnimation("skill", false);
  }
  // The card's animation does not depend on the box, but the effect needs a box that still exists.
  if (!IsDestroyed()) {
    SkillUpgradeEff();
    CallAfter(1, [] { Hub().UpdateLocalQuestState(); });
  }
}

void SkillBox::SkillUpgradeEff() {
  if (upgradeEffPrefab && skillIcon) {
    // Placed under the icon and gone by itself after three seconds. The reference lets ClearEffect
    // end it sooner.
    upgradeEff = Instantiate(upgradeEffPrefab, skillIcon);
    upgradeEff->Destroy(3);
  }
}

void SkillBox::ClearEffect() {
  if (upgradeEff) {
    upgradeEff->Destroy();
  }
}

void SkillBox::SetUnusable(bool unusable) const {
  const Color tint = unusable ? Color{0.2f, 0.2f, 0.2f, 1} : Color::White();
  // The Apply for owned cards sets the colour of the name anew, so call this after it.
  skillName->SetColor(tint);
  if (skillIcon) {
    skillIcon->SetColor(tint);
  }
}

void SkillBox::Deselect() const {
  if (btn) {
    // Needs a card from Apply. With a reqGrade of 3, a card of grade 2 disables the button and one
    // of grade 3 enables it.
    btn->SetEnabled(ci->Grade >= reqGrade);
  }
}

void SkillViewer::Apply(const std::shared_ptr<CardInfo>& ci) const {
  // The index is signed so that it can pass below 0 and end the loop; with no boxes it starts at
  // -1 and nothing runs.
  for (int index = static_cast<int>(skillBoxes.size()) - 1; index >= 0; --index) {
    skillBoxes[index]->Apply(ci, index, true);
  }
  // Comes last, once the boxes have settled which of them are shown.
  grid->Reposition();
}

}  // namespace orvalen
