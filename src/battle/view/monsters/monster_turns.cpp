// What the monsters do on their turn, and what skills and debuffs do to them.
#include "app/hub/game_manager.h"
#include "battle/view/effects/num_effect.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/message_handlers.h"
#include "battle/view/monsters/monster_viewer.h"
#include "foundations/core/util.h"
#include "foundations/sound/sound_manager.h"
#include "platform/motion/spring_mover.h"
#include "platform/render/sprite_renderer.h"

namespace orvalen {

// Plays the messages of the monsters' turns and of their skills and debuffs. The three turn
// messages share one shape: monsterReady steps the figure forward and waits out the wind-up, then
// an action routine shows the outcome, springs the figure back and undoes BringForward. The skill,
// debuff and mine messages carry copies of MonsterInfo, which are stored in the viewer before it
// is told to redraw from them. Every handler plays the children of its message last, so what
// follows from an act is seen after it.
MESSAGE_HANDLER(MonsterAttack);
MESSAGE_HANDLER(MonsterNoAttack);
MESSAGE_HANDLER(MonsterTurnPass);
MESSAGE_HANDLER(MonsterSkill);
MESSAGE_HANDLER(MonsterDebuffed);
MESSAGE_HANDLER(UpdateMonsterDebuffs);
MESSAGE_HANDLER(StatUpForMine);

namespace {

constexpr float kLungeStrength = 20;

// For a dead or pacifist monster, monsterReady and monsterTurnAction return at once, without
// motion or wait. The handler still goes on to the children of the message.
bool TakesTurns(const MonsterViewer& view) {
  return !view.dead && !view.monsterInfoDepricated.IsPacifist();
}

void SpringBack(MonsterViewer& view) {
  // The figure rests at an offset of its own, not at zero as the shadow does. Both springs are
  // only started here, so the caller has to wait if the return is to be seen.
  SpringMover::ToLocal(view.imageRoot, view.orignalMonsterImageOffset, kLungeStrength);
  if (view.shadow) {
    SpringMover::ToLocal(view.shadow, Vec3(0), kLungeStrength);
  }
}

// A monster steps in front of the others to act, and the player's mark steps aside meanwhile.
void BringForward(GameView& battle, MonsterViewer& view, bool acting) {
  // The battle has one mark, so it is touched only if it hangs on this monster. Each call with
  // true needs a later one with false, or the mark stays hidden.
  if (battle.firstTargetMark->IsWithin(view.node())) {
    battle.firstTargetMark->SetActive(!acting);
  }
  view.RaiseFigure(acting);
}

void Announce(const MasterMonsterSkill& row) {
  Hub().Toast(row.GetName(), GameView::gv->ToastHeightUnderMonsters());
}

// The effect that a skill for the other monsters shows on each of them.
std::optional<MonsterSkillType> EffectOnOthers(MonsterSkillType type) {
  switch (type) {
    case MonsterSkillType::HealOthers:
      return MonsterSkillType::HealOthers;
    case MonsterSkillType::FuryOthers:
      return MonsterSkillType::Fury;
    case MonsterSkillType::IncreaseDefOthers:
      return MonsterSkillType::IncreaseDef;
    default:
      // An empty result sends MonsterSkill to ShowOnCaster instead.
      return std::nullopt;
  }
}

void ShowOnOthers(GameView& battle, const GameMessage& m, MonsterSkillType effect) {
  for (const MonsterInfo& other :
       m.Params.FindList<MonsterInfo>("Others").value_or(std::span<const MonsterInfo>())) {
    if (other.treated || other.ID == m.TargetMonID) {
      continue;
    }
    const Ref<MonsterViewer> view = battle.MonsterView(other.ID);
    if (effect == MonsterSkillType::HealOthers) {
      // The amount is the new health less the health still on show: 110 in the message over 80
      // shown gives 30. It has to be taken before the view is refreshed with the new copy.
      battle.AddNumEffect(view, other.CurrentHP - view->currentHP, 0, false, NumEffect::kHeal);
    }
    view->SetMonsterInfo(other);
    view->UpdateInfo(false);
    view->MakeBuffEffect(effect);
  }
}

void ShowOnCaster(GameView& battle, const GameMessage& m, MonsterSkillType type, bool wasStunned) {
  const Ref<MonsterViewer> view = battle.MonsterView(m.TargetMonID);
  const MonsterInfo& monster = view->monsterInfoDepricated;
  if (type == MonsterSkillType::Taunt) {
    // The step is taken from the present height, not towards a fixed place.
    Tween::MoveLocalY(view->moveForTaunt,
                      view->moveForTaunt->LocalPosition().y - MonsterViewer::kTauntStep, 0.2f);
  } else if (type == MonsterSkillType::Haste) {
    view->UpdateTTAGauge();
  } else if (type == MonsterSkillType::Recover) {
    battle.AddNumEffect(view, m.Params.Get<int>("Recover"), 0, false, NumEffect::kHeal);
    view->MakeBuffEffect(type);
  } else if (type == MonsterSkillType::FuryRepeat &&
             (wasStunned || monster.currentTurnToAtk < monster.TurnToAtk)) {
    // With a TurnToAtk of 3, this shows at a countdown of 2 or less. At 3 it shows only for a
    // stunned monster.
    view->MakeBuffEffect(type);
    battle.AddStringEffect(view, "IncreaseAtk");
  }
}

}  // namespace

Routine GameView::MonsterAttack(MessagePtr m) {
  co_await monsterReady(m->Params.Get<int>("MonID"), true);
  co_await Seconds(0.1f);
  co_await MonsterAttackAction(m);
}

Routine GameView::MonsterNoAttack(MessagePtr m) {
  // Passing true gives the attack's sound and wind-up even though no blow follows.
  co_await monsterReady(m->Params.Get<int>("MonID"), true);
  co_await MonsterNoAttackAction(m->Params.Get<int>("MonID"));
  co_await Act(m->children);
}

Routine GameView::MonsterTurnPass(MessagePtr m) {
  co_await monsterReady(m->Params.Get<int>("MonID"), false);
  co_await monsterTurnAction(m->Params.Get<int>("MonID"), m->Params.Get<int>("TTA"));
  co_await Act(m->children);
}

Routine GameView::monsterReady(int MonsterID, bool toAttack) {
  const Ref<MonsterViewer> view = MonsterView(MonsterID);
  if (!TakesTurns(*view)) {
    co_return;
  }
  // Mover and target are the same node, so the offset counts from wherever the figure stands now,
  // in its own space.
  MoveMonster(view->imageRoot, view->imageRoot, {0, 0, -30}, kLungeStrength);
  if (view->shadow) {
    MoveMonster(NodeArg(view->shadow), view->shadow, {0, 0, 2}, kLungeStrength);
  }
  BringForward(*this, *view, true);
  co_await Seconds(0.2f);
  const MasterMonster& row = view->monsterInfoDepricated.GetMasterMonster();
  PlaySound(toAttack ? row.AttackSound() : row.WaitSound());
  // The wind-up of "attack" ends just as the blow lands.
  view->PlayAnimation(toAttack ? "attack" : "talk");
  co_await Seconds(0.2f);
}

Routine GameView::monsterTurnAction(int monsterID, int tta) {
  const Ref<MonsterViewer> view = MonsterView(monsterID);
  if (!TakesTurns(*view)) {
    co_return;
  }
  view->currentTurnToAtk = tta;
  // A later refresh from the copy must not wind the countdown back.
  view->monsterInfoDepricated.currentTurnToAtk = tta;
  view->UpdateStat(false);
  co_await Seconds(0.25f);
  SpringBack(*view);
  BringForward(*this, *view, false);
}

Routine GameView::MonsterNoAttackAction(int monsterID) {
  const Ref<MonsterViewer> view = MonsterView(monsterID);
  co_await Seconds(0.25f);
  SpringBack(*view);
  view->InitTurnToAtk();
  BringForward(*this, *view, false);
}

Routine GameView::MonsterAttackAction(MessagePtr gm) {
  const Ref<MonsterViewer> view = MonsterView(gm->Params.Get<int>("MonID"));
  // Unlike the step in monsterReady, this is a fixed place under the figure's parent.
  SpringMover::ToLocal(view->imageRoot, {0, -120, 0}, kLungeStrength);
  co_await Seconds(0.1f);

  // Redraws the bars, the one behind the health included, from the values the display already
  // holds, before OnDamaged brings the new ones.
  userInfo->UpdateUserShieldInfo();
  const int dealt = gm->Param1;
  const int attack = gm->Param2;
  // An attack of zero shows no number, but OnDamaged still runs.
  if (attack > 0) {
    StartRoutine(AddNumEffect(myInfoPos, attack, dealt, NumEffect::RelationOf(dealt, attack), false,
                              gm->Params.Get<int>("Atb")));
  }
  const int newHP = gm->Params.Get<int>("NewHP");
  // Started and not awaited, so the bars, the number and the spring back overlap. The short waits
  // below alone set when the children play.
  StartRoutine(userInfo->OnDamaged(newHP, gm->Params.Get<int>("NewMaxHP"),
                                   gm->Params.Get<int>("NewShield")));
  SpringBack(*view);
  view->InitTurnToAtk();

  co_await Seconds(0.05f);
  if (newHP < 1) {
    UserDead();
  }
  co_await Seconds(0.2f);
  BringForward(*this, *view, false);
  co_await Act(gm->children);
}

Routine GameView::MonsterSkill(MessagePtr m) {
  const Ref<MonsterViewer> view = MonsterView(m->TargetMonID);
  // Without a copy in the message, the view keeps the one it has. A new one is stored now, but
  // UpdateInfo waits until the effect has had its time.
  if (const auto* monster = m->Params.Find<MonsterInfo>("MonsterInfo")) {
    view->SetMonsterInfo(*monster);
  }
  // Read before the waits, from the copy just stored if there was one.
  const bool wasStunned = view->monsterInfoDepricated.HasDebuff(DebuffType::Stun) > 0;
  const MasterMonsterSkill row = MonsterSkillRow(m->Param1);
  const MonsterSkillType type = row.getSkillType();
  if (!Util::IsNullOrEmptyOrNone(row.Motion)) {
    view->PlayAnimation(row.Motion);
  }
  if (row.ShowToast) {
    Announce(row);
    co_await Seconds(0.5f);
  }
  // The smoke of a monster that flees stays behind.
  AddEffect(view->particlePivot,
            type == MonsterSkillType::Retreat ? overlayLayer : view->particlePivot, row.Particle,
            1);
  // With a toast and a Delay of 0.3, a HealOthers reaches the other monsters after 0.5 + 0.3 + 0.5
  // = 1.3 seconds.
  co_await Seconds(row.Delay);

  view->UpdateInfo(false);
  if (const std::optional<MonsterSkillType> effect = EffectOnOthers(type)) {
    co_await Seconds(0.5f);
    Announce(row);
    ShowOnOthers(*this, *m, *effect);
  } else {
    ShowOnCaster(*this, *m, type, wasStunned);
  }
  co_await Act(m->children);
}

Routine GameView::MonsterDebuffed(MessagePtr m) {
  const Ref<MonsterViewer> view = MonsterView(m->Params.Get<int>("MonID"));
  view->SetMonsterInfo(m->Params.Get<MonsterInfo>("MonsterInfo"));
  // Only the presence of the key counts, not its value. Without it the new copy is stored, and the
  // debuff effects and the taunt are not refreshed here.
  if (m->Params.Has("UpdateNow")) {
    view->UpdateDebuffEff();
    if (const auto* particle = m->Params.Find<std::string>("AttackParticle")) {
      AddEffect(view->particlePivot, *particle, 1);
    }
    view->UpdateTaunt(true);
  }
  co_await Act(m->children);
}

Routine GameView::UpdateMonsterDebuffs(MessagePtr m) {
  const Ref<MonsterViewer> view = MonsterView(m->Params.Get<int>("MonID"));
  view->SetMonsterInfo(m->Params.Get<MonsterInfo>("MonsterInfo"));
  view->UpdateDebuffEff();
  view->UpdateTaunt(true);
  co_await Act(m->children);
}

Routine GameView::StatUpForMine(MessagePtr m) {
  const std::span<const MonsterInfo> changed = m->Params.List<MonsterInfo>("ChangeMonsters");
  for (const MonsterInfo& monster : changed) {
    const Ref<MonsterViewer> view = MonsterView(monster.ID);
    view->SetMonsterInfo(monster);
    view->UpdateInfo(true);
    AddEffect(view->particlePivot, m->Params.Get<std::string>("Particle"), 1);
  }
  // One pause serves all the monsters, since their effects start together. With none changed, the
  // children follow at once.
  if (!changed.empty()) {
    co_await Seconds(0.75f);
  }
  co_await Act(m->children);
}

}  // namespace orvalen
