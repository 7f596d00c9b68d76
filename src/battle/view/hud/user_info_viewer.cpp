#include "battle/view/hud/user_info_viewer.h"

#include <algorithm>

#include "battle/view/cards/swap_chance_view.h"
#include "battle/view/effects/homing_missile.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_buff_icon.h"
#include "battle/view/monsters/monster_skill_view.h"
#include "battle/view/monsters/monster_viewer.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/count.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(UserInfoViewer, FIELD(hpBar), FIELD(hpGuideBar), FIELD(shieldBar), FIELD(manaBar),
          FIELD(hpText), FIELD(hpTextForScouter), FIELD(barImgs), FIELD(shake), FIELD(dangerRed),
          FIELD(userActivatedSkillIcons), FIELD(skillIconPrefab), FIELD(userBuffTable),
          FIELD(userBuffPrefab), FIELD(userBuffTooltip), FIELD(soundDamaged), FIELD(soundWarning),
          FIELD(soundMana), HANDLER(ToggleScouter));

namespace {

using ClientUtil::GetLocalStr;

constexpr double kGuideLag = 0.5;

// The player as the monsters' next attacks will leave them.
struct Forecast {
  void TakeAttack(const MonsterInfo& monster, std::span<const UserBuff> buffs) {
    int damage = CeilToInt(static_cast<float>(monster.attack) *
                           static_cast<float>(GameMaster::GetDamageRatio(monster.GetAtb(), buffs)));
    const int soaked = std::clamp(shield, 0, std::max(damage, 0));
    shield -= soaked;
    damage -= soaked;

    const MasterMonsterSkill* cut = monster.GetSkill(MonsterSkillType::CutLife);
    const auto cutOn = [&](MonsterEvent event) {
      if (cut != nullptr && cut->getConditionType() == event) {
        max -= FloorToInt(damage * cut->Param1 + cut->Param2);
      }
      hp = std::min(hp, max);
    };
    cutOn(MonsterEvent::BeforeAttack);
    (monster.HasSkill(MonsterSkillType::CutLifeOnly) ? max : hp) -= damage;
    cutOn(MonsterEvent::AfterAttack);
  }

  int hp;
  int max;
  int shield;
};

bool AttacksNext(const MonsterInfo& monster) {
  return !monster.treated && monster.HasDebuff(DebuffType::Stun) == 0 &&
         (monster.currentTurnToAtk == 1 || monster.TurnToAtk == 1);
}

}  // namespace

void UserInfoViewer::UpdateInfo(const BattleUser& user) {
  userInfo = user;
  UpdateHealthShieldBar(user.currentHP, user.GetShieldValue(), user.maxHP, true);
  manaBar->SetActive(GameView::State().User.MaxSwapChance != 0);
  manaBar->SetGauge(user.currentMP, user.maxMP, true);
  UpdateHPWarning();
}

void UserInfoViewer::UpdateHealthShieldBar(int newHP, int newShield, int newMaxHP, bool guide) {
  currentHP = newHP;
  shield = newShield;
  maxHP = newMaxHP;
  const double full = static_cast<double>(shield) + maxHP;
  const double filled = static_cast<double>(shield) + currentHP;
  const double width = std::clamp(full / std::max(1, userInfo.initHP), 0.001, 1.0);
  for (const Ref<Node>& bar : barImgs) {
    bar->SetLocalScale(Vec3(width, 1, 1));
  }
  if (guide) {
    hpGuideBar->SetGauge(filled, full, true);
  }
  hpBar->SetGauge(filled, full, true);
  shieldBar->SetGauge(shield, full, guide);
  WriteHealth(currentHP);
}

void UserInfoViewer::WriteHealth(int hp) {
  hp = std::max(hp, 0);
  const int total = WrappingAdd(hp, shield);
  hpText->SetText(shield < 1 ? Format(GetLocalStr("HP_FORMAT"), hp, maxHP)
                             : Format(GetLocalStr("HP_FORMAT_SHIELD"), total, maxHP));
  hpTextForScouter->SetText(
      shield < 1 ? hpText->Text()
                 : Format(GetLocalStr("HP_FORMAT_SHIELD_SCOUTER"), hp, shield, total, maxHP));
}

Routine UserInfoViewer::OnDamaged(int newHP, int newMaxHP, int newShield) {
  const int lost = (currentHP - newHP) + (maxHP - newMaxHP) + (shield - newShield);
  StartShake();
  UpdateHealthShieldBar(newHP, newShield, newMaxHP, false);
  OnDamagedSound(lost);
  co_await Seconds(kGuideLag);
  UpdateUserShieldInfo();
  co_await NextFrame();
}

void UserInfoViewer::OnDamagedSound(int damage) {
  if (damage < 1) {
    return;
  }
  if (damage > currentHP) {
    CancelCall(&UserInfoViewer::PlayWarning);
  }
  PlaySound(soundDamaged.at(damage > currentHP ? 2 : damage > maxHP / 4 ? 1 : 0));
}

void UserInfoViewer::StartShake() {
  shake->Restart();
  CancelCall(&UserInfoViewer::EndShake);
  CallAfter(0.15f, &UserInfoViewer::EndShake);
}

void UserInfoViewer::EndShake() {
  shake->SetEnabled(false);
  shake->node().SetLocalX(0);
}

Routine UserInfoViewer::OnRecover(int recover) {
  currentHP = std::min(WrappingAdd(currentHP, recover), maxHP);
  hpGuideBar->SetGauge(static_cast<double>(currentHP) + shield, static_cast<double>(maxHP) + shield,
                       true);
  co_await Seconds(kGuideLag);
  UpdateUserShieldInfo();
  UpdateHPWarning();
}

Routine UserInfoViewer::UpdateGaugeCoroutine(int newMax, int newCurr, float animFrame) {
  const double fromHP = currentHP;
  const double fromMax = maxHP;
  for (int frame = 1; frame <= animFrame; ++frame) {
    const double share = frame / animFrame;
    UpdateHealthShieldBar(TruncateToInt(std::lerp(fromHP, newCurr, share)), shield,
                          TruncateToInt(std::lerp(fromMax, newMax, share)), true);
    co_await NextFrame();
  }
  UpdateHealthShieldBar(newCurr, shield, newMax, true);
}

void UserInfoViewer::previewingRecover(int recover) {
  hpGuideBar->SetGauge(static_cast<double>(recover) + currentHP + shield,
                       static_cast<double>(maxHP) + shield, true);
  HPWaringOnOff(std::min(WrappingAdd(recover, expectedHP), expectedMaxHP) < 1);
  WriteHealth(std::min(WrappingAdd(recover, currentHP), maxHP));
}

void UserInfoViewer::UpdateHPWarning(int hp, int max, int expectedShield,
                                     std::span<const UserBuff> buffList) {
  if (currentHP < 1 || GameView::State().Clear) {
    HPWaringOnOff(false);
    return;
  }
  Forecast forecast{std::min(hp, max), max, expectedShield};
  for (const auto& [id, view] : GameView::gv->monsterMap) {
    if (view->IsActive() && !view->dead && AttacksNext(view->monsterInfoDepricated)) {
      forecast.TakeAttack(view->monsterInfoDepricated, buffList);
    }
  }
  expectedHP = forecast.hp - GameView::master->GetGasDamage();
  expectedMaxHP = forecast.max;
  HPWaringOnOff(std::min(expectedHP, expectedMaxHP) < 1);
}

void UserInfoViewer::HPWaringOnOff(bool on) {
  dangerRed->SetActive(on);
  if (!on) {
    CancelCall(&UserInfoViewer::PlayWarning);
  } else if (!IsCallPending(&UserInfoViewer::PlayWarning)) {
    CallEvery(0.1f, static_cast<float>(soundWarning->Length()), &UserInfoViewer::PlayWarning);
  }
}

void UserInfoViewer::PlayWarning() {
  PlaySound(soundWarning);
}

Routine UserInfoViewer::AddManaCoroutine(Ref<Node> origin, MessagePtr m) {
  const Ref<Node> overlay = GameView::gv->overlayLayer;
  // Mana from no card or monster rises where the combinations are announced.
  const Vec3 start = (origin ? origin : overlay)->Position();
  if (m->Params.Get<int>("MonID") == std::numeric_limits<int>::min()) {
    GameView::gv->AddEffect(origin ? origin : overlay, nullptr, "ParticleEffect/ManaBirth", 1);
    co_await Seconds(0.5f);
  }
  const Ref<HomingMissile> ball =
      Instantiate(LoadTemplate("ManaBall"), overlay)->Get<HomingMissile>();
  ball->node().SetPosition({start.x, start.y, 0});
  ball->target = NodeArg(manaBar);
  ball->msg = m;
  ball->onFin = IfAlive([this](const MessagePtr& arrived) { OnManaballFin(*arrived); });
}

// Balls can land out of order, and an older one must not set the gauge back.
void UserInfoViewer::OnManaballFin(const GameMessage& m) {
  if (lastTreatedMsgID >= m.ID) {
    return;
  }
  lastTreatedMsgID = m.ID;
  PlaySound(soundMana);
  GameView::gv->swapChanceView->Set(m.Params.Get<int>("TrickCnt"));
  manaBar->SetGauge(m.Params.Get<int>("CurrMana"), m.Params.Get<int>("MaxMana"), false);
}

void UserInfoViewer::ForgetManaballs() {
  lastTreatedMsgID = -1;
  for (const auto& missile : GameView::gv->overlayLayer->GetAllInChildren<HomingMissile>()) {
    if (missile->msg) {
      missile->node().Destroy();
    }
  }
}

void UserInfoViewer::OnManaballFinFull() {
  manaBar->SetGauge(userInfo.maxMP, userInfo.maxMP, false);
}

void UserInfoViewer::UpdateSkillIcons(std::span<const SkillPtr> skills) {
  for (const auto& [key, icon] : skillIcons) {
    icon->SetActive(false);
  }
  for (const SkillPtr& skill : skills) {
    if (Util::IsNullOrEmptyOrNone(skill->IconFullName)) {
      continue;
    }
    const std::string key = fmt::format("{}{}", skill->IconFullName, skill->CasterCardID);
    Ref<Node>& icon = skillIcons[key];
    if (!icon) {
      icon = Instantiate(skillIconPrefab, userActivatedSkillIcons);
      icon->SetName(fmt::format("{}{}", skill->CasterCardID, key));
      ClientUtil::LoadTexture(skill->IconFullName, icon->Get<Picture>());
    }
    icon->SetActive(true);
  }
  userActivatedSkillIcons->Reposition();
}

void UserInfoViewer::ClearSkillIcons() {
  userActivatedSkillIcons->node().DestroyChildren();
  skillIcons.clear();
}

void UserInfoViewer::ToggleScouter() {
  if (hpTextForScouter->IsActiveSelf()) {
    EndScouter();
  } else {
    StartScouter();
  }
}

void UserInfoViewer::StartScouter() {
  SetScouter(true);
  GameView::gv->monsterSkillView->Apply(true);
  CallAfter(
      0.5f, [] { EventSceneController::Instance()->OnEvent("OnScouterPress"); }, "OnScouterPress");
}

void UserInfoViewer::EndScouter() {
  CancelCall("OnScouterPress");
  SetScouter(false);
}

void UserInfoViewer::SetScouter(bool show) {
  hpText->SetActive(!show);
  hpTextForScouter->SetActive(show);
  GameView::gv->monsterSkillView->SetActive(show);
}

}  // namespace orvalen
