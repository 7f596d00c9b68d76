/*
 * Moves a card's node toward a monster and back by mixing two positions with `progress`, and turns
 * the moment of impact into damage, effects and numbers. OnHit leads the impact: it starts the
 * damage routines, passes one relation value to ShowImpact and ShowNumbers, and handles death and
 * slow motion last. It reads targetMonster, cv and gv unchecked, so they must be set before it
 * runs. EndFlight closes a flight, and disabling the component does so too.
 */
#include "battle/view/cards/card_animator.h"

#include "app/hub/game_manager.h"
#include "battle/engine/game_master.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/effects/effect_names.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/monsters/monster_viewer.h"
#include "foundations/widgets/movers.h"
#include "platform/render/camera.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"

namespace orvalen {

COMPONENT(CardAnimator, FIELD(progress), HANDLER(PlaySound), HANDLER(OnHit), HANDLER(CameraShake),
          HANDLER(EndFlight));

void ShowLeech(GameView& battle, const CardViewer& card, int leech) {
  battle.AddNumEffect(card.frontSide, leech, NumEffect::kNormal, true, NumEffect::kHeal);
  battle.StartRoutine(battle.userInfo->OnRecover(leech));
}

void CardAnimator::OnWake() {
  cv = Get<CardViewer>();
}

void CardAnimator::OnLateFrame() {
  if (animating && targetMonster) {
    // The monster's position is read anew each time, so a moving target is still met. With origin
    // x at 0, the monster at 8 and progress 0.25, the card stands at 2.
    node().SetPosition(glm::mix(origin, targetMonster->node().Position(), progress));
  }
}

void CardAnimator::OnDisabled() {
  EndFlight();
}

void CardAnimator::EndFlight() {
  progress = 0;
  // The old flag decides whether the node moves, so a call with no flight under way leaves the
  // card where it is instead of pulling it to a stale origin.
  if (std::exchange(animating, false)) {
    node().SetPosition(origin);
  }
}

void CardAnimator::PlaySound() const {
  orvalen::PlaySound(gv->GetSwishSound());
}

void CardAnimator::OnHit(float intencity) {
  MonsterViewer& monster = *targetMonster;
  monster.StartRoutine(monster.OnDamaged(damage, damageAtb));
  if (addedFixedDmg > 0) {
    monster.StartRoutine(monster.OnDamaged(addedFixedDmg, GameMaster::kFixedDamage));
  }
  monster.UpdateDebuffEff();
  monster.UpdateTaunt(true);
  // The member function CameraShake hides the component type of that name, hence the qualifier.
  gv->uiCamera->Get<orvalen::CameraShake>()->DoShake(intencity, 0.005f);

  const int relation =
      GameMaster::GetRelationBetweenAtb(cv->currentAtb, monster.monsterInfoDepricated.GetAtb());
  ShowImpact(relation);
  ShowNumbers(relation);
  if (isMonDead) {
    monster.Die();
  }
  if (crit) {
    SlowTime();
  }
}

void CardAnimator::ShowImpact(int relation) const {
  if (splash) {
    gv->AddEffect(targetMonster, gv->monsterPos, MassAttackEffectName(cv->currentAtb), 0.9f);
  }
  gv->AddEffect(targetMonster, gv->monsterPos, HitEffectName(cv->currentAtb, relation), 1);
  for (const SkillPtr& skill : cv->cib->skills) {
    if (skill->ActivateTiming == Timing::OnHit) {
      gv->AddEffect(targetMonster, gv->monsterPos, skill->AttackParticle, 1);
    }
  }
  if (crit) {
    gv->AddStringEffect(targetMonster, "Critical");
    gv->AddEffect(targetMonster, "ParticleEffect/CriticalHitEff", 1);
  }
}

// The screen runs these, since a copy of a card is destroyed as soon as it has struck.
void CardAnimator::ShowNumbers(int relation) {
  gv->StartRoutine(gv->AddNumEffect(targetMonster, attack, damage, relation, false,
                                    static_cast<int>(cv->currentAtb)));
  if (addedFixedDmg > 0) {
    CallAfter(0.15f, &CardAnimator::ShowFixedDmg);
  }
  if (leech > 0) {
    ShowLeech(*gv, *cv, leech);
  }
}

void CardAnimator::ShowFixedDmg() {
  gv->AddNumEffect(targetMonster, -addedFixedDmg, 0, false, GameMaster::kFixedDamage);
}

void CardAnimator::SlowTime() {
  const float speed = GameManager::GameSpeed();
  // At a game speed of 2 the delay given is 0.06 and the time scale drops to 0.8.
  CallAfter(0.12f / speed, &CardAnimator::TimeScaleRollback);
  Clock::SetTimeScale(speed * 0.4f);
}

void CardAnimator::TimeScaleRollback() {
  // The speed is read again, so a change made during the slow motion is kept.
  Clock::SetTimeScale(GameManager::GameSpeed());
}

}  // namespace orvalen
