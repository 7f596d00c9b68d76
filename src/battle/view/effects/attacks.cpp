// The field's attacks and heals, and any other damage that lands on a monster.
#include <algorithm>

#include "app/hub/game_manager.h"
#include "battle/view/cards/card_animator.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/effects/effect_names.h"
#include "battle/view/effects/homing_missile.h"
#include "battle/view/effects/num_effect.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/message_handlers.h"
#include "battle/view/monsters/monster_viewer.h"
#include "data/tables/master_table.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/count.h"
#include "foundations/widgets/movers.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"
#include "platform/motion/clip_player.h"
#include "social/achievements/achievement_manager.h"

namespace orvalen {

MESSAGE_HANDLER(SingleAttack);
MESSAGE_HANDLER(MassAttack);
MESSAGE_HANDLER(Heal);
MESSAGE_HANDLER(ForceDamage);

namespace {

// The better the combinations, the wilder the card's swing.
const char* AttackClip(const std::vector<CardCombinationInfo>& combos) {
  using Type = MasterCardCombination::CardCombinationType;
  // One or more combinations without a Straight or Triple give Attack2. A lone Straight gives
  // Attack3, and a Straight along with any other combination gives Attack4.
  if (combos.empty()) {
    return "Attack1";
  }
  const bool isGrand = std::ranges::any_of(combos, [](const CardCombinationInfo& combo) {
    return combo.Type == Type::Straight || combo.Type == Type::Triple;
  });
  if (!isGrand) {
    return "Attack2";
  }
  return combos.size() == 1 ? "Attack3" : "Attack4";
}

Routine TakeOnElement(Ref<CardViewer> card, CardAttribute element) {
  // An unchanged element costs no wait, so a card that attacks with its own starts 0.1 s sooner.
  if (element != card->currentAtb) {
    co_await Seconds(0.1f);
    card->UpdateColor(element);
  }
}

// Hands the blow over to the card's CardAnimator. It must run before the swing, as origin is where
// the card stands now.
void ArmHit(GameView& battle, CardViewer& card, const GameMessage& attack) {
  CardAnimator& hit = *card.Get<CardAnimator>();
  hit.targetMonster = battle.MonsterView(attack.TargetMonID);
  hit.addedFixedDmg = attack.Params.Get<int>("AddFixedDamage");
  hit.damage = attack.Param1;
  hit.damageAtb = attack.Params.Get<int>("Atb");
  hit.attack = attack.Param2;
  hit.leech = attack.Params.Get<int>("Leech");
  hit.crit = attack.Crit;
  hit.splash = attack.Params.Get<bool>("Splash");
  hit.gv = &battle;
  hit.origin = card.node().Position();
  hit.animating = true;
}

void ShowCardsBlow(GameView& battle, const GameMessage& m, const Ref<CardViewer>& card) {
  const Ref<MonsterViewer> monster = battle.MonsterView(m.TargetMonID);
  // Judged by the element that the card has now, which during SingleAttack may be a borrowed one.
  const int relation =
      GameMaster::GetRelationBetweenAtb(card->currentAtb, monster->monsterInfoDepricated.GetAtb());
  battle.AddEffect(monster, battle.monsterPos, HitEffectName(card->currentAtb, relation), 1);
  // The number opens at Param2 and goes on to Param1: with 100 and 150 it opens at 100 and turns
  // towards 150 after 0.3 s. The routine is started, not awaited, so the blow does not wait for
  // the number.
  battle.StartRoutine(battle.AddNumEffect(monster, m.Param2, m.Param1, relation, false,
                                          m.Params.Get<int>("DamageType")));
  if (const int leech = m.Params.Get<int>("Leech"); leech > 0) {
    ShowLeech(battle, *card, leech);
    Hub().OnQuestEvent("AccLeech", leech);
  }
}

// The health that poison gives back flies from the monster to the player's gauge.
Routine AbsorbPoison(Ref<GameView> battle, Ref<MonsterViewer> monster, int casterID, int amount) {
  const NodeArg gauge = battle->userInfo->hpBar;
  // AddEffect gives null for a name that it will not make; the health then still arrives, without
  // the orb.
  if (const Ref<Node> orb =
          battle->AddEffect(monster, nullptr, "ParticleEffect/PoisonAbsorbMissile", 1)) {
    orb->Get<HomingMissile>()->target = gauge;
  }
  co_await Seconds(0.5f);
  // A casterID of 0 stands for no card, and a card may also have no view. Either way just the
  // effect on it is left out.
  if (const Ref<CardViewer> caster = casterID != 0 ? battle->FindViewOf(casterID) : nullptr) {
    battle->AddEffect(caster, nullptr, "ParticleEffect/PoisonAbsorbEff", 1);
  }
  co_await Seconds(0.5f);
  battle->AddNumEffect(gauge, amount, NumEffect::kNormal, false, NumEffect::kHeal);
  co_await battle->userInfo->OnRecover(amount);
}

}  // namespace

void GameView::AttackReady(int cardID, int leaderCardID) {
  const Ref<CardViewer> card = ViewOf(cardID);
  card->ScaleTo(1.2f, 0.1f);
  // A card that already lies above ATTACK_DEPTH keeps its depth.
  MoveCard(card, attackPos, GetFieldPos(card->fieldIndex),
           std::max(ATTACK_DEPTH, card->panelDepth()), 20);
  // Left on, PositionFollow could pull the card away while MoveCard takes it to attackPos.
  if (const auto follow = card->Get<PositionFollow>()) {
    follow->SetEnabled(false);
  }
  card->leaderMark->SetActive(cardID == leaderCardID);
}

// Plays one card's blow in order: the element, the swing, the monster's health, and then the
// messages that follow from it. The waits between them keep each step from running into the next.
Routine GameView::SingleAttack(MessagePtr ca) {
  const Ref<CardViewer> card = ViewOf(ca->CardID);
  // Noted before TakeOnElement changes it, for the rollback at the end.
  const CardAttribute ownElement = card->currentAtb;
  const auto element = ca->Params.Get<CardAttribute>("Atb");
  const std::span<const SkillPtr> skills = ca->Params.List<SkillPtr>("Skills");
  card->cib->skills = ClonedList<Skill>::Pointers(skills.begin(), skills.end());
  co_await TakeOnElement(card, element);

  card->SetPanelDepth(std::max(ATTACK_DEPTH, card->panelDepth()));
  ArmHit(*this, *card, *ca);
  const Ref<ClipPlayer> swing = card->Get<ClipPlayer>();
  swing->SetEnabled(true);
  swing->Stop();
  // Chosen before the wait, so a change of currentCombo during the next 0.25 s does not alter the
  // swing.
  const char* clip = AttackClip(currentCombo);
  card->SetSortingOrder(card->panelDepth());
  card->PlayAnimation("cardATK_" + EnumName(card->cib->GetJobCategory()), false);
  co_await Seconds(0.25f);

  PlaySound(card->cib->GetMasterCard().AttackSound());
  swing->Play(clip);
  if (const auto* monster = ca->Params.Find<MonsterInfo>("MonsterInfo")) {
    // The message has the monster as it was before the card's fixed damage.
    MonsterInfo struck = *monster;
    // With 500 health and a fixed damage of 30, the monster is set to 470. The change is made on a
    // copy, so the message keeps its own values.
    struck.CurrentHP = WrappingAdd(struck.CurrentHP, -ca->Params.Get<int>("AddFixedDamage"));
    MonsterView(ca->TargetMonID)->SetMonsterInfo(struck);
  }
  co_await While([swing] { return swing->IsPlaying(); });
  // The health set above is settled once the swing is over, and only if the message brought a
  // MonsterInfo.
  if (ca->Params.Has("MonsterInfo")) {
    MonsterView(ca->TargetMonID)->SettleHealth();
  }

  if (const int leech = ca->Params.Get<int>("Leech"); leech > 0) {
    Hub().OnQuestEvent("AccLeech", leech);
  }
  card->SetSortingOrder(0);
  // The children run while the card still has the borrowed element, so a blow that ShowCardsBlow
  // shows among them is judged by it. The card may be gone afterwards, hence the check before the
  // rollback.
  co_await Act(ca->children);
  if (element != ownElement && card) {
    StartRoutine(RollbackColor(card, ownElement));
  }
}

Routine GameView::MassAttack(MessagePtr ca) {
  const Ref<CardViewer> card = ViewOf(ca->CardID);
  const auto element = ca->Params.Get<CardAttribute>("Atb");
  co_await TakeOnElement(card, element);

  bool hasOwnEffect = false;
  for (const int skillID : ca->Params.List<int>("ActivatorSkill")) {
    // AddEffect returns null for a particle that it cannot make. If that holds for every skill, or
    // the list is empty, the element's general effect is tried instead.
    if (AddEffect(monsterAttackPos, MasterTable::Instance().MasterSkill[skillID].AttackParticle,
                  1)) {
      hasOwnEffect = true;
    }
  }
  if (!hasOwnEffect) {
    AddEffect(monsterPos, MassAttackEffectName(element), 0.9f);
  }
  card->PlayAnimation("skill", false);
  co_await Seconds(0.2f);
  co_await Act(ca->children);
  co_await Seconds(0.25f);
}

Routine GameView::Heal(MessagePtr m) {
  const int recovered = m->Param2;
  // Param1 is what the number opens with and Param2 what is recovered: 100 and 150 open at 100 and
  // count to 150. With Param1 at 0 or below no number appears, but the recovery still runs.
  if (m->Param1 > 0) {
    const Ref<CardViewer> card = FindViewOf(m->CardID);
    // A Ratio of 1.5 gives kStrong, 0.5 gives kWeak and 1 gives kNormal. A heal without a card on
    // view floats over the health bar.
    const int relation =
        card ? NumEffect::RelationOf(m->Params.Get<double>("Ratio"), 1) : NumEffect::kNormal;
    co_await AddNumEffect(card ? NodeArg(card) : NodeArg(userInfo->hpBar), m->Param1, recovered,
                          relation, false, NumEffect::kHeal);
    if (card && m->Crit) {
      AddEffect(card, nullptr, "ParticleEffect/CriticalHealEff", 1);
    }
  }
  // Started, not awaited, so the gauge's recovery runs alongside the children.
  StartRoutine(userInfo->OnRecover(recovered));
  co_await Seconds(0.05f);
  if (recovered > 0) {
    Hub().OnQuestEvent("Heal", 1, std::to_string(recovered), "None");
    Hub().OnQuestEvent("AccHeal", recovered, "None", "None");
    AchievementManager::Instance()->OnEvent("Heal", recovered);
  }
  co_await Act(m->children);
}

Routine GameView::ForceDamage(MessagePtr gm) {
  const Ref<MonsterViewer> monster = MonsterView(gm->TargetMonID);
  const int damage = gm->Param1;
  const int damageType = gm->Params.Get<int>("DamageType");
  const auto* particle = gm->Params.Find<std::string>("AttackParticle");
  if (particle != nullptr) {
    AddEffect(monster->particlePivot, *particle, 1);
  }
  StartRoutine(monster->OnDamaged(damage, damageType));
  if (const auto* after = gm->Params.Find<MonsterInfo>("MonsterInfo")) {
    monster->SetMonsterInfo(*after);
    monster->SettleHealth();
  }
  monster->UpdateDebuffEff();

  // Nothing floats up when both amounts are 0. Without a card on view, damage of 30 goes in as
  // -30, with no element's relation to count from.
  if (damage != 0 || gm->Param2 != 0) {
    if (const Ref<CardViewer> card = FindViewOf(gm->CardID)) {
      ShowCardsBlow(*this, *gm, card);
    } else {
      AddNumEffect(monster, -damage, NumEffect::kNormal, false, damageType);
    }
  }
  const auto casters = gm->Params.FindList<int>("AbsorbCasterIDs");
  const auto amounts = gm->Params.FindList<int>("AbsorbAmount");
  // The two lists are read in pairs, so nothing is absorbed if one is missing or their lengths
  // differ.
  if (casters && amounts && casters->size() == amounts->size()) {
    for (size_t i = 0; i < casters->size(); ++i) {
      // Awaited one by one. Each spends a second before its recovery, so two casters hold the
      // children back for at least 2 s.
      co_await AbsorbPoison(this, monster, (*casters)[i], (*amounts)[i]);
    }
  }
  co_await Act(gm->children);
  // The extra half second is for damage with a particle of its own, and for poison that no card
  // dealt. Other damage ends as soon as its children do.
  if (particle != nullptr ||
      (damageType == NumEffect::kPoison && !gm->Params.Get<bool>("DamagedByCard"))) {
    co_await Seconds(0.5f);
  }
}

}  // namespace orvalen
