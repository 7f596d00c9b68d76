// A monster's figure, from its arrival to its death. Its gauges and texts are in
// monster_viewer_gauges.cpp.
#include "battle/view/monsters/monster_viewer.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "battle/engine/game_master.h"
#include "battle/view/effects/element_tint.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/rig/char_animation_viewer.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/count.h"
#include "modes/arena_raid/raid/raid_damage_meter.h"
#include "platform/motion/appearance.h"
#include "platform/motion/spring_mover.h"
#include "platform/motion/tweener.h"
#include "platform/scene/layers.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "social/achievements/achievement_manager.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

namespace {

// Dresses one view as a monster and carries it through hits, effects and death. Initialize works
// from monsterInfoDepricated, so that copy has to be set before the call; it first clears what the
// previous monster left behind. OnDamaged lowers currentHP and refreshes the gauges but does not
// kill: Die does that, starting a fade and scheduling FinishDying, which hides the view. The
// `dead` flag, `fade_` and that scheduled call are shared with UpdateInfo, which can call off a
// death under way.
constexpr int kRaisedOrder = 1000;
// Bands run from 0 to 20, so the highest base order is 20 * 40 = 800. A figure whose pieces stay
// within 40 orders then ends at 839, still below kRaisedOrder.
constexpr int kOrdersPerFigure = 40;
constexpr int kFigureBands = 20;
constexpr int kBossTier = 2;
// Anything taller, once the table's own scale is applied, would reach under the top bar's buttons
// when the stage is at its closest.
constexpr float kTallestFigure = 210;

constexpr float kEffectSeconds = 3;
constexpr float kDeathSeconds = 1;
// A hit that takes this share of its health makes a monster wince.
constexpr float kHeavyHit = 0.2f;

// Takes the first entry of the type. If that entry has no template the result is null, even when a
// later one has. The pointer leads into `entries`, so it must not outlive a change to that vector.
template <class Entry, class Type>
const Entry* FindEffect(const std::vector<Entry>& entries, Type type) {
  const auto found =
      std::ranges::find_if(entries, [&](const Entry& entry) { return entry.CheckType(type); });
  return found != entries.end() && found->effectTemplate ? &*found : nullptr;
}

}  // namespace

COMPONENT(MonsterPool);
SCENE_RECORD(MonsterViewer::DebuffEffect, FIELD(type), OPTIONAL(effectTemplate));
SCENE_RECORD(MonsterViewer::SkillEffect, FIELD(type), OPTIONAL(effectTemplate));
COMPONENT(MonsterViewer, FIELD(moveForMonsterSkillViewer), FIELD(moveForTaunt), FIELD(imageRoot),
          FIELD(particlePivot), OPTIONAL(shadow), FIELD(shake), FIELD(touch), FIELD(hpBar),
          FIELD(attackTimeBar), FIELD(blink), FIELD(timeBarBackGrid), FIELD(ttaSmallBack),
          FIELD(badge), FIELD(tierIcon), FIELD(tierBar), FIELD(elementIcon), FIELD(turnCount),
          FIELD(shieldIcon), FIELD(defText), FIELD(infoPanel), FIELD(infoPlate), FIELD(infoLines),
          FIELD(monsterName), OPTIONAL(shieldLabel), FIELD(basicInfo), FIELD(ExtraInfo),
          FIELD(TurnInfo), FIELD(debuffEffectPrefabs), FIELD(debuffCreateEffectPrefabs),
          FIELD(skillEffectPrefabs), HANDLER(SetFirstTarget));

Ref<Node> MonsterViewer::EffectBase::MakeEffect(const NodeArg& parent, float lifeTime) const {
  const Ref<Node> effect = Instantiate(effectTemplate, parent);
  ClientUtil::InitTransform(effect);
  ClientUtil::SetLayerRecursive(effect, LayerByName("EffectLayer"));
  if (lifeTime > 0) {
    effect->Destroy(lifeTime);
  }
  return effect;
}

void MonsterViewer::OnWake() {
  // The resting places are read once, before anything moves. ClearLastMonster and ShowGauges write
  // them back, so reading them later, in the middle of a slide, would make a displaced position
  // permanent.
  orignalMonsterImageOffset = imageRoot->LocalPosition();
  oriHPBarPosY = hpBar->node().LocalPosition().y;
  if (shadow) {
    // OnTexture multiplies from this stored scale. Working from the shadow's current scale instead
    // would compound from one monster to the next.
    oriShadowScale = shadow->node().LocalScale();
  }
  ListenUntilDestroyed(RadioStation::OnColorBlindModeChanged, &MonsterViewer::UpdateAtb);
}

void MonsterViewer::Initialize() {
  const MasterMonster& row = monsterInfoDepricated.GetMasterMonster();
  SetActive(true);
  // Has to come before the dressing below: it cancels tweens on imageRoot, and UpdateScale may
  // start a new one there.
  ClearLastMonster();
  OnTexture(Texture::Find("CharImg/" + row.Img));
  if (row.CharacterID >= 0) {
    CharAnimationViewer::SetAnimViewer(row.CharacterID, animViewer, "Default", imageRoot, "");
    animViewer->SetColor(Color::White());
    RaiseFigure(false);
  } else if (animViewer) {
    // A reused view may still hold the last monster's figure. Emptying the reference also makes
    // the `animViewer` checks elsewhere skip the figure's steps.
    std::exchange(animViewer, nullptr)->Release();
  }

  TurnInfo->SetActive(!monsterInfoDepricated.IsPacifist());
  ShowGauges(!GameView::gv->hideUIForEventScene);
  SetBarWidths(static_cast<float>(row.BarSize));

  UpdateInfo(true);
  UpdateScale();
  UpdateShieldIcon();
  UpdateTTAGauge();
  // UpdateInfo clears the flag only for a monster with health, so it is cleared here for the rest.
  // It must happen before UpdateDebuffEff, which pauses the figure and withholds the outline while
  // `dead` is set.
  dead = false;
  UpdateDebuffEff();
  // Replaces the 0.1-second fade that UpdateInfo may just have begun, so the monster is fully
  // visible at once.
  FadeTo(1, 0);
}

// The view may have been hidden in the middle of anything, by a death or by a rebuild.
void MonsterViewer::ClearLastMonster() {
  // A death still pending from the last monster would otherwise hide the new one.
  CancelCall(&MonsterViewer::FinishDying);
  for (const NodeArg& moved :
       {NodeArg(this), NodeArg(imageRoot), NodeArg(moveForTaunt), NodeArg(hpBar)}) {
    // Motion is stopped before the positions are reset, or a running tween would overwrite them.
    // The health bar is only stopped here; ShowGauges puts it back in its place.
    Tween::CancelOn(moved);
    SpringMover::StopOn(moved);
  }
  imageRoot->SetLocalPosition(orignalMonsterImageOffset);
  moveForTaunt->SetLocalPosition(Vec3(0));
  shake->SetEnabled(false);
  shake->ResetToBeginning();
  MoveForMonsterSkillViewer(0);
  ShowInfo(false);
  for (const auto& [id, effect] : std::exchange(debuffEffects, {})) {
    if (effect) {
      effect->Destroy();
    }
  }
  lastDamageAtb = -1;
}

void MonsterViewer::OnTexture(const TexturePtr& texture) {
  if (!texture) {
    return;
  }
  const float usual = monsterInfoDepricated.GetMasterMonster().ScaleOnGameView;
  // Shrinks tall art but never enlarges it. A texture 300 high with a table scale of 1.5 gets 210
  // / 450, about 0.47, which makes it 140 high, and the table's scale brings it to 210. A table
  // scale below 1 counts as 1, so it does not earn the art extra height.
  const float fit = std::min(1.0f, kTallestFigure / (texture->Size().y * std::max(usual, 1.0f)));
  const Vec2 size = texture->Size() * fit;
  shake->node().SetLocalScale(fit);
  // The touch area keeps a usable width whatever the art: a figure 60 wide gets 110, one 300 wide
  // gets 200.
  touch->SetSize({std::clamp(size.x, 110.0f, 200.0f), size.y + 40});
  particlePivot->SetLocalY(size.y * 0.42f);
  if (shadow) {
    // A figure about 167 wide keeps the shadow's original size, since 167 * 0.006 is roughly 1.
    shadow->node().SetLocalScale({Vec2(oriShadowScale) * size.x * 0.006f, 1});
  }
}

void MonsterViewer::UpdateScale() {
  const float usual = monsterInfoDepricated.GetMasterMonster().ScaleOnGameView;
  // Each call starts again from the table's scale. A monster whose own scale is 1 is back to
  // normal at once; another grows or shrinks from there over a second.
  imageRoot->SetLocalScale(usual);
  if (monsterInfoDepricated.scale != 1) {
    Tween::Scale(imageRoot, usual * monsterInfoDepricated.scale, 1).With(Ease::OutBack);
  }
}

void MonsterViewer::UpdateTaunt(bool tween) {
  const float y = monsterInfoDepricated.IsTaunt() ? -kTauntStep : 0;
  // A slide still running would carry on over the position set below.
  Tween::CancelOn(moveForTaunt);
  if (tween) {
    Tween::MoveLocalY(moveForTaunt, y, 0.2f);
  } else {
    moveForTaunt->SetLocalY(y);
  }
}

void MonsterViewer::MoveForMonsterSkillViewer(float y) {
  moveForMonsterSkillViewer->SetLocalPosition({0, y, 0});
}

void MonsterViewer::PlayAnimation(std::string_view name) {
  if (animViewer) {
    animViewer->PlayAnimation(name, false);
  }
}

// Figures with the same orders would mix their pieces where they overlap, so each has a band of
// its own. A boss stands behind its helpers.
void MonsterViewer::RaiseFigure(bool raised) {
  if (animViewer) {
    const bool isBoss = monsterInfoDepricated.GetMasterMonster().Tier >= kBossTier;
    // ID 45 gives 1 + 45 % 20 = 6, a base order of 240. IDs that are 20 apart share a band. The
    // absolute value keeps a negative ID from landing in the boss's band or below it.
    const int band = isBoss ? 0 : 1 + std::abs(monsterInfoDepricated.ID) % kFigureBands;
    animViewer->SetBaseSortingOrder(raised ? kRaisedOrder : band * kOrdersPerFigure);
  }
}

void MonsterViewer::ShowOutline() {
  // UpdateAtb calls this on every refresh of the texts, so these checks are what keep a refresh
  // from bringing the outline back on a dead monster or during a story scene.
  if (animViewer && !dead && GameView::gv && !GameView::gv->hideUIForEventScene) {
    animViewer->ShowOutline(ElementTint(monsterInfoDepricated.GetAtb()), 0);
  }
}

void MonsterViewer::HideOutline() {
  if (animViewer) {
    animViewer->HideOutline();
  }
}

void MonsterViewer::UpdateDebuffEff() {
  const auto& debuffs = monsterInfoDepricated.debuffs.list();
  // Effects are matched by the debuff's ID, not its type, so two debuffs of one type have separate
  // effects and end separately.
  std::erase_if(debuffEffects, [&](const auto& entry) {
    const bool isOver = std::ranges::count(debuffs, entry.first, &MonsterDebuff::ID) == 0;
    if (isOver && entry.second) {
      entry.second->Destroy();
    }
    return isOver;
  });
  for (const MonsterDebuff& debuff : debuffs) {
    if (debuffEffects.contains(debuff.ID)) {
      continue;
    }
    MakeDebuffEffect(debuff.ID, debuff.debuffType);
    if (debuff.debuffType == DebuffType::Stun && GameView::gv) {
      GameView::gv->AddStringEffect(this, "Stun");
    }
  }
  // Death and stun both hold the figure still, so it resumes only when neither applies.
  if (animViewer && (dead || monsterInfoDepricated.HasDebuff(DebuffType::Stun) > 0)) {
    animViewer->PauseAnimation();
  } else if (animViewer) {
    animViewer->ResumeAnimation();
  }
  UpdateExtraInfo();
}

void MonsterViewer::MakeDebuffEffect(int id, DebuffType type) {
  if (const DebuffEffect* lasting = FindEffect(debuffEffectPrefabs, type)) {
    // The lasting effect is kept under the debuff's ID for UpdateDebuffEff or ClearLastMonster to
    // destroy. The onset effect below is not kept, as it removes itself after kEffectSeconds.
    debuffEffects[id] = lasting->MakeEffect(particlePivot, 0);
  }
  if (const DebuffEffect* onset = FindEffect(debuffCreateEffectPrefabs, type)) {
    onset->MakeEffect(particlePivot, kEffectSeconds);
  }
}

void MonsterViewer::MakeBuffEffect(MonsterSkillType type) {
  if (const SkillEffect* effect = FindEffect(skillEffectPrefabs, type)) {
    effect->MakeEffect(particlePivot, kEffectSeconds);
  }
}

Routine MonsterViewer::OnDamaged(int damage, int damageAtb) {
  if (!node().IsActive()) {
    co_return;
  }
  const bool hasElement = damageAtb >= 0 && damageAtb <= 2;
  const float share = static_cast<float>(damage) / static_cast<float>(monsterInfoDepricated.health);
  // With 500 health a hit of 100 is exactly the 0.2 share and makes the monster wince; 99 does
  // not. Hits outside elements 0 to 2 leave the figure alone.
  if (hasElement && share >= kHeavyHit && animViewer && animViewer->HasAnim("damage")) {
    PlayAnimation("damage");
  }
  // A hit without an element keeps the previous one, which Die later reports with the kill.
  if (damageAtb != -1) {
    lastDamageAtb = damageAtb;
  }
  if (monsterInfoDepricated.RaidBoss && damage > 0 && GameView::gv) {
    // The board counts what the boss lost, as the server does, not what overflowed it.
    GameView::gv->raidDamageMeter->OnUserAttack(std::min(damage, std::max(currentHP, 0)));
  }
  // The subtraction is done in 64 bits so a huge hit cannot wrap around. Negative damage heals up
  // to full health: 90 of 100 with damage -30 ends at 100. Health may go below zero, so tests for
  // death compare with 1 or 0 and not for equality.
  currentHP = static_cast<int>(
      std::clamp<int64_t>(int64_t{currentHP} - damage, INT_MIN, monsterInfoDepricated.health));
  UpdateStat(false);
  if (damage > 0) {
    StartShake();
  }
  co_await Seconds(0.05f);
  const MasterMonster& row = monsterInfoDepricated.GetMasterMonster();
  PlaySound(currentHP < 1 ? row.DieSound() : row.DamageSound());
  // The card's element is added only when this hit had one; otherwise the quest would be told that
  // of an earlier hit.
  Hub().OnQuestEvent("AttackMonster", 1, std::to_string(row.GetBaseID()),
                     MakeMonsterParam(damageAtb != -1));
}

// Only the figure shakes, so a monster that is hit on its way to a new place still gets there.
void MonsterViewer::StartShake() {
  shake->Restart();
}

void MonsterViewer::FadeTo(float alpha, float seconds) {
  const auto show = [this](float opacity) {
    Appearance::SetAlpha(node(), opacity);
    if (shadow) {
      shadow->color.a = opacity;
    }
  };
  // One fade at a time owns the opacity. Without this, a death's fade and the fade of a revival
  // would both keep writing it.
  fade_.Cancel();
  if (seconds > 0) {
    // Starts from the present opacity, so a fade that interrupts another goes on without a jump.
    fade_ = Tween::Value(this, Appearance::Alpha(node()), alpha, seconds, show);
  } else {
    show(alpha);
  }
}

void MonsterViewer::Die() {
  // A repeated call ends here, so one death is counted once for quests and achievements.
  // UpdateInfo clears the flag on revival, and the monster can then die again.
  if (std::exchange(dead, true)) {
    return;
  }
  if (animViewer) {
    PlayAnimation("emotion2");
    animViewer->Die(kDeathSeconds);
  }
  FadeTo(0, kDeathSeconds);
  CallAfter(kDeathSeconds, &MonsterViewer::FinishDying);

  GameView& view = *GameView::gv;
  view.AddEffect(particlePivot, view.overlayLayer, "ParticleEffect/Defeated", 1);
  if (view.firstTargetID == monsterInfoDepricated.ID) {
    view.SetFirstTarget(nullptr);
  }
  view.userInfo->UpdateHPWarning();
  AchievementManager::Instance()->OnEvent("KillMonster", 1);
  Hub().OnQuestEvent("KillMonster", 1,
                     std::to_string(monsterInfoDepricated.GetMasterMonster().GetBaseID()),
                     MakeMonsterParam(true));
  if (monsterInfoDepricated.HasSkill(MonsterSkillType::Regen)) {
    Hub().OnQuestEvent("KillRegenMonster", 1);
  }
}

void MonsterViewer::FinishDying() {
  // Hidden before the search below, which would otherwise find this monster still standing. Others
  // that are still fading count as standing, so the last one to finish raises the event.
  SetActive(false);
  const GameView& view = *GameView::gv;
  const bool anyStanding = std::ranges::any_of(
      view.monsterMap, [](const auto& entry) { return entry.second && entry.second->IsActive(); });
  if (!anyStanding) {
    const DungeonInfo& dungeon = GameView::State().DungeonInfo;
    const int stage = std::max(0, dungeon.currentStage);
    // Stages count from 0 but the events from 1. With three stages, stage 0 raises "ClearStage1"
    // and stage 2, the last, raises "ClearDungeon".
    EventSceneController::Instance()->OnEvent(stage + 1 >= static_cast<int>(dungeon.Stages.size())
                                                  ? std::string("ClearDungeon")
                                                  : fmt::format("ClearStage{}", stage + 1));
  }
}

std::vector<std::string> MonsterViewer::MakeMonsterParam(bool addCardAtb) const {
  std::vector<std::string> conditions = GameView::State().MakeDungeonParam();
  if (addCardAtb) {
    conditions.push_back("CardAtb:" + EnumName(static_cast<CardAttribute>(lastDamageAtb)));
  }
  conditions.push_back("MonsterAtb:" + EnumName(monsterInfoDepricated.GetAtb()));
  for (const MonsterDebuff& debuff : monsterInfoDepricated.debuffs) {
    conditions.push_back("Debuff:" + EnumName(debuff.debuffType));
  }
  return conditions;
}

void MonsterViewer::SetFirstTarget() {
  // A dying monster stays on screen while it fades, so it has to be refused as a target here.
  if (!dead && !GameView::gv->replaying) {
    GameView::gv->SetFirstTarget(this);
  }
}

}  // namespace orvalen
