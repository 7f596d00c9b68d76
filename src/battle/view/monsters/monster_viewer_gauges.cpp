// A monster's gauges, badges and scouting texts.
#include <fmt/format.h>

#include "app/hub/game_manager.h"
#include "backend/global_values.h"
#include "battle/view/monsters/monster_viewer.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/rig/char_animation_viewer.h"
#include "foundations/widgets/count.h"
#include "platform/core/format.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"
#include "platform/motion/tweener.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/theme.h"

namespace orvalen {

namespace {

// Fills a monster's gauges, badge and texts from the view's copy of it and from currentHP and
// currentTurnToAtk. UpdateInfo takes those two from the copy and may revive the view; UpdateStat
// then sets the gauges and calls UpdateExtraInfo, which refreshes the texts, countdown, shield and
// element art. Between such calls currentHP may differ from the copy, because a hit lowers it
// alone. The turn cells take their width from the health bar, so that has to be sized first.
constexpr float kBarLift = 40;
// A debuff that lasts longer than this is there for good, and is not listed.
constexpr int kLongestListedDebuff = 100;

std::string StatText(const MonsterInfo& monster, int value, DebuffType fixed, DebuffType ratio) {
  // The debuffs decide only the colour; the value is printed as it was passed in.
  const bool isLowered = monster.HasDebuff(fixed) + monster.HasDebuff(ratio) > 0;
  return isLowered ? fmt::format("[FF5050]{}[-]", value) : std::to_string(value);
}

std::string SkillsAndDebuffs(const MonsterInfo& monster) {
  std::vector<std::string> lines;
  for (const int id : monster.skill) {
    // An ID of 0 is skipped before the row is looked up.
    if (id != 0 && MonsterSkillRow(id).ShowOnScoutInfo) {
      const MasterMonsterSkill& row = MonsterSkillRow(id);
      lines.push_back(fmt::format("[{}]{}[-]", row.Color, row.GetName(&monster)));
    }
  }
  for (const MonsterDebuff& debuff : monster.debuffs) {
    // Lifetimes of 1 to 100 are listed; 0 and 101 are not.
    if (debuff.lifeTime > 0 && debuff.lifeTime <= kLongestListedDebuff) {
      const std::string text = ClientUtil::GetLocalStr("MonDebuff" + EnumName(debuff.debuffType));
      lines.push_back("[B956FF]" + Format(text, debuff.lifeTime, debuff.value) + "[-]");
    }
  }
  return Join(lines, "\n");
}

}  // namespace

// For a width of 100 the health bar's back is 104 and the tier bar 112, with the badge at -50 and
// the shield at 42. The cells come last because they are divided from the health bar's new width.
void MonsterViewer::SetBarWidths(float width) {
  hpBar->bar->background->SetWidth(width + 4);
  hpBar->bar->foreground->SetWidth(width);
  attackTimeBar->bar->background->SetWidth(width);
  attackTimeBar->bar->foreground->SetWidth(width);
  tierBar->SetWidth(width + 12);
  badge->SetLocalX(-width / 2);
  shieldIcon->node().SetLocalX(width / 2 - 8);
  LayOutTurnCells();
}

void MonsterViewer::UpdateInfo(bool immediate) {
  const MonsterInfo& monster = monsterInfoDepricated;
  currentHP = monster.CurrentHP;
  currentTurnToAtk = monster.currentTurnToAtk;
  const std::string tier = std::to_string(monster.GetMasterMonster().Tier);
  tierIcon->SetSprite("rune_mob_tier" + tier);
  tierBar->SetSprite("monster_turn_bar" + tier);
  if (currentHP > 0) {
    // A monster with health again must not be hidden by the death it had begun. The view is also
    // switched on, as that death may already have finished.
    CancelCall(&MonsterViewer::FinishDying);
    SetActive(true);
    FadeTo(1, 0.1f);
    // Undoes what Die did to the figure, but only after a death. Doing it on every update would
    // set a stunned monster moving again.
    if (std::exchange(dead, false) && animViewer) {
      animViewer->SetAlpha(1, 1, 0).Cancel();
      animViewer->SetColor(Color::White());
      animViewer->ResumeAnimation();
    }
  }
  UpdateStat(immediate);
}

void MonsterViewer::UpdateStat(bool immediate) {
  hpBar->SetGauge(currentHP, monsterInfoDepricated.health, immediate);
  if (!monsterInfoDepricated.IsPacifist()) {
    // `immediate` governs the health bar alone; the countdown gauge always passes true.
    attackTimeBar->SetGauge(currentTurnToAtk, monsterInfoDepricated.TurnToAtk, true);
  }
  UpdateExtraInfo();
}

void MonsterViewer::SettleHealth() {
  currentHP = monsterInfoDepricated.CurrentHP;
  UpdateStat(false);
}

void MonsterViewer::InitTurnToAtk() {
  currentTurnToAtk = monsterInfoDepricated.TurnToAtk;
  // The copy is changed along with the view, or the next UpdateInfo would bring the old countdown
  // back.
  monsterInfoDepricated.currentTurnToAtk = currentTurnToAtk;
  UpdateStat(false);
}

void MonsterViewer::UpdateExtraInfo() {
  const MonsterInfo& monster = monsterInfoDepricated;
  const std::string attack =
      StatText(monster, monster.attack, DebuffType::AtkDecreaseFixed, DebuffType::AtkDecreaseRatio);
  const std::string defence = StatText(monster, monster.defence, DebuffType::DefDecreaseFixed,
                                       DebuffType::DefDecreaseRatio);
  basicInfo->SetText(Format(ClientUtil::GetLocalStr("BasicMonsterStatDesc"), attack, defence));
  ExtraInfo->SetText(SkillsAndDebuffs(monster));
  ExtraInfo->SetActive(!ExtraInfo->Text().empty());
  defText->SetText(defence);
  if (shieldLabel) {
    shieldLabel->SetText(defence);
  }
  if (!monster.IsPacifist()) {
    // A monster whose original attack is below 1 gets the wording for an action instead of an
    // attack.
    const char* key = monster.originalAttack < 1 ? "MonsterActionTurnDesc" : "MonsterAtkTurnDesc";
    TurnInfo->SetText(Format(ClientUtil::GetLocalStr(key), currentTurnToAtk));
  }

  const MasterMonster& row = monster.GetMasterMonster();
  const bool showsID = *GlobalValues::serverType != ServerType::Live;
  monsterName->SetText(showsID ? fmt::format("{}({})", row.GetName(), monster.MasterMonsterID)
                               : row.GetName());
  monsterName->SetColor(Hub().tierColor.at(static_cast<size_t>(row.Tier)));

  // The panel's height is measured from its labels, so this has to follow the texts.
  LayOutInfo();
  UpdateCountdown();
  UpdateShieldIcon();
  UpdateAtb();
}

void MonsterViewer::UpdateCountdown() {
  // Stun postpones the attack, so it is added to the countdown: 1 turn left and a stun of 2 show
  // 3, and the warning colour waits until the sum is 1.
  const int turnsLeft = currentTurnToAtk + monsterInfoDepricated.HasDebuff(DebuffType::Stun);
  turnCount->SetText(monsterInfoDepricated.IsPacifist() ? "-" : std::to_string(turnsLeft));
  turnCount->SetColor(Theme::GetColor(turnsLeft == 1 ? "bad" : "white"));
  if (turnsLeft == 1) {
    blink->SetEnabled(true);
  } else {
    blink->SetEnabled(false);
    attackTimeBar->bar->foreground->SetColor(Color::Black().WithAlpha(0.5f));
  }
}

void MonsterViewer::ShowInfo(bool show) {
  infoPanel->SetActive(show);
  // LayOutInfo does nothing while the panel is hidden, so the panel is switched first. Texts that
  // changed in the meantime are measured now.
  LayOutInfo();
}

void MonsterViewer::LayOutInfo() {
  if (!infoPanel->IsActive()) {
    return;
  }
  infoLines->Reposition();
  // Two lines of 20 with a gap of 4 give 14 + 24 + 24 = 62.
  float height = 14;
  for (const Ref<Node>& line : infoLines->Items()) {
    height += line->Get<Label>()->Height() + infoLines->gap.y;
  }
  infoPlate->SetHeight(height);
}

void MonsterViewer::UpdateAtb() {
  const CardAttribute element = monsterInfoDepricated.GetAtb();
  ShowOutline();
  elementIcon->SetSprite("element_" + EnumName(element));
  const bool isTinted = GameManager::ColorBlindMode() && element == CardAttribute::Earth;
  Image& life = *hpBar->bar->foreground;
  life.SetSprite(isTinted ? "monster_life_bar" : "monster_HP_" + EnumName(element));
  // White shows the sprite in its own colours and clears a tint left by an earlier Earth monster
  // or by the colour-blind mode.
  life.SetColor(isTinted ? ClientUtil::GetAttributeColor(element) : Color::White());
}

void MonsterViewer::UpdateShieldIcon() {
  shieldIcon->SetActive(monsterInfoDepricated.defence > 0);
}

void MonsterViewer::UpdateTTAGauge() {
  if (LayOutTurnCells()) {
    attackTimeBar->SetGauge(currentTurnToAtk, monsterInfoDepricated.TurnToAtk, true);
  }
}

// One cell for each turn between attacks, across the gauge's width.
bool MonsterViewer::LayOutTurnCells() {
  const int turns = monsterInfoDepricated.TurnToAtk;
  // Also guards the division below. UpdateTTAGauge leaves the gauge as it was on this result.
  if (turns < 1) {
    return false;
  }
  const float cell = hpBar->bar->foreground->Width() / static_cast<float>(turns);
  timeBarBackGrid->cell.x = cell;
  // Cells are added but not removed. After a monster with 5 turns, one with 3 hides the last two,
  // and they are used again when needed.
  while (std::ssize(ttabacks) < turns) {
    ttabacks.push_back(Instantiate(ttaSmallBack, timeBarBackGrid));
  }
  for (int i = 0; i < std::ssize(ttabacks); ++i) {
    ttabacks[i]->SetActive(i < turns);
    // The grid steps by the exact width while the cells are cut to whole units: 100 over 3 turns
    // steps by 33.3 and draws 33.
    ttabacks[i]->SetWidth(std::trunc(cell));
  }
  timeBarBackGrid->Reposition();
  return true;
}

void MonsterViewer::ShowGauges(bool show) {
  hpBar->SetActive(show);
  // HideHPBar may have left the bar lifted.
  hpBar->node().SetLocalY(oriHPBarPosY);
  attackTimeBar->SetActive(show && !monsterInfoDepricated.IsPacifist());
  if (show) {
    ShowOutline();
  } else {
    HideOutline();
  }
}

void MonsterViewer::ShowHPBar() {
  SlideHPBar(kBarLift, 0, 0.3f);
}

void MonsterViewer::HideHPBar() {
  SlideHPBar(0, kBarLift, 0);
}

void MonsterViewer::SlideHPBar(float from, float to, float delay) {
  Tween::CancelOn(hpBar);
  // The bar jumps to its starting point at once and waits there. ShowHPBar thus holds it 40 off
  // its place for 0.3 seconds before the slide.
  hpBar->node().SetLocalY(oriHPBarPosY + from);
  Tween::MoveLocalY(hpBar, oriHPBarPosY + to, 0.2f).After(delay);
}

}  // namespace orvalen
