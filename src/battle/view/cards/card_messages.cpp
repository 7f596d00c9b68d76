// The handlers of the messages about cards. Each decides whether its children are played.
#include "app/hub/game_manager.h"
#include "battle/engine/game_master.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/cards/swap_chance_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/message_handlers.h"
#include "battle/view/monsters/monster_viewer.h"
#include "cards/views/rune_board.h"
#include "data/tables/card_rows.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/widgets/count.h"
#include "platform/core/lists.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen {

// Each name here has a GameView coroutine of the same name below, which receives the message.
MESSAGE_HANDLER(PickHand);
MESSAGE_HANDLER(UseCard);
MESSAGE_HANDLER(UseCardSuper);
MESSAGE_HANDLER(DeckToTrash);
MESSAGE_HANDLER(DestroyCard);
MESSAGE_HANDLER(MakeCard);
MESSAGE_HANDLER(CloneCard);
MESSAGE_HANDLER(CardChange);
MESSAGE_HANDLER(CardSkill);
MESSAGE_HANDLER(GiveCardSkill);
MESSAGE_HANDLER(OdinBless);
MESSAGE_HANDLER(RemoveSkill);
MESSAGE_HANDLER(ChangeAtb);
MESSAGE_HANDLER(ChangeJob);
MESSAGE_HANDLER(ChangeCardAtb);
MESSAGE_HANDLER(UpdateCardAtk);
MESSAGE_HANDLER(UpdateCardStat);
MESSAGE_HANDLER(OnSuperDiscard);
MESSAGE_HANDLER(OnThreeDiscardTrick);
MESSAGE_HANDLER(SetNoTrick);
MESSAGE_HANDLER(AddMana);

namespace {

bool IsSet(std::string_view text) {
  return !Util::IsNullOrEmptyOrNone(text);
}

// The cards of one batch appear face up in a ring around the card that made them.
Ref<CardViewer> ShowNewCard(GameView& view, const GameMessage& m, const CardInfoInBattle& made,
                            const CardViewer& maker, int sortingOrder) {
  const Ref<CardViewer> card = view.CreateCard(made);
  // The angle between neighbours is in whole degrees, and a batch size below 1 counts as 1 so that
  // nothing divides by zero. Three cards stand at 120, 240 and 360 degrees for Depths 0, 1 and 2.
  const int step = 360 / std::max(m.Param1, 1);
  const float angle = glm::radians(static_cast<float>((m.Params.Get<int>("Depth") + 1) * step));
  // The offset points against the angle: Depth 0 in a batch of two gives 180 degrees, whose cosine
  // of -1 times -50 puts the card 50 units along positive x.
  view.SetCardPos(card, maker.node(), Vec3(std::cos(angle), std::sin(angle), 0) * -50.0f,
                  maker.panelDepth(), true);
  card->SetAnimViewer("Card", sortingOrder);
  card->ShowAnimViewer();
  card->PlayAnimation("stand", true);
  return card;
}

// Init dresses the card from its stored info, so the new info has to be applied first, or the old
// name, image and skills would be drawn again.
void Transform(CardViewer& card, const CardInfoInBattle& into) {
  card.ApplyCardInfoInBattle(*GameView::master, into, StatAniType::BackToNormal);
  card.Init();
  card.ShowAnimViewer();
  card.PlayAnimation("stand", true);
}

// A skill that fires while its card waits is shown once, and again only after an action without it.
bool IsRepeat(GameView& view, const Skill& skill) {
  if (skill.ActivateTiming != Timing::Wait && skill.ActivateTiming != Timing::WaitAfterCombi) {
    return false;
  }
  // Skill 123 cast by card 7 gives 70123. Keys of different cards stay apart while skill IDs are
  // below 10000, and large IDs wrap instead of overflowing.
  const int key = WrappingAdd(skill.masterSkillID, WrappingMultiply(skill.CasterCardID, 10000));
  for (std::vector<int>* seen : {&view.activatedWaitSkillList2, &view.activatedWaitSkillList}) {
    if (Contains(*seen, key)) {
      return true;
    }
    // A key that is missing from the first list but present in the second is still added to the
    // first on the way, and counts as a repeat all the same.
    seen->push_back(key);
  }
  return false;
}

// The match is exact, and any other name, an empty one included, falls back to the caster.
NodeArg PivotOf(const GameView& view, std::string_view name, const Ref<CardViewer>& caster) {
  const std::pair<std::string_view, NodeArg> pivots[] = {{"EnemyField", view.monsterAttackPos},
                                                         {"Deck", view.deckPos},
                                                         {"Used", view.usedPos},
                                                         {"RuneBoard", view.runeBoard}};
  for (const auto& [pivotName, pivot] : pivots) {
    if (pivotName == name) {
      return pivot;
    }
  }
  return caster;
}

// The "{0}" in a particle's name becomes the attribute of a card: the caster when there is one
// pivot, or each affected card in turn. Affected cards without a view are skipped.
void ShowSkillParticles(GameView& view, const Skill& skill, const Ref<CardViewer>& caster) {
  const auto spawn = [&](const NodeArg& pivot, const CardViewer& coloredLike) {
    view.AddEffect_(pivot, pivot,
                    ReplaceAll(skill.Particle, "{0}", EnumName(coloredLike.currentAtb)), 1);
  };
  if (skill.ParticlePivot != "EffectedCards") {
    spawn(PivotOf(view, skill.ParticlePivot, caster), *caster);
    return;
  }
  for (const int cardID : skill.affectedCardIds) {
    if (const Ref<CardViewer> card = view.FindViewOf(cardID)) {
      spawn(card, *card);
    }
  }
}

// This writes straight to the labels and leaves currentAttack and currentRecover alone, so a later
// UpdateStat goes back to the stored values. Both labels must exist.
void CountTo(const CardViewer& card, int attack, int recover) {
  card.attack->SetGauge(attack, attack, false);
  card.recover->SetGauge(recover, recover, false);
}

}  // namespace

// The card must already have a view, because the result of ViewOf is used unchecked here. Handlers
// that allow for a missing view ask FindViewOf and test the result.
Routine GameView::PickHand(MessagePtr m) {
  ViewOf(m->CardID)->ApplyCardInfoInBattle(*master, m->Params.Get<CardInfoInBattle>("CardInfo"),
                                           StatAniType::None);
  GoToHand(m->CardID, m->Param1, true);
  co_await Seconds(0.25);
  co_await Act(m->children);
}

Routine GameView::UseCard(MessagePtr m) {
  // The move is awaited, so the children start only when it has ended. SuperDiscardACard in the
  // next handler is merely started, and the children follow at once.
  co_await GoToUsedCoroutine(m->CardID, m->Param1, 0, 10);
  co_await Act(m->children);
}

Routine GameView::UseCardSuper(MessagePtr m) {
  SuperDiscardACard(m->CardID, m->Param1);
  co_await Act(m->children);
}

Routine GameView::DeckToTrash(MessagePtr m) {
  ViewOf(m->CardID)->FrontFlip(false, 0.12f, 0);
  // The flip takes 0.12 seconds, so the face is fully turned before the children play. The card
  // leaves for the used pile only after they have finished.
  co_await Seconds(0.15);
  co_await Act(m->children);
  GoToUsed(m->CardID, m->Param1, 0, 10);
}

Routine GameView::DestroyCard(MessagePtr m) {
  // Clones that merely run out have no cause.
  const int cause = m->Params.Has("CusedSkillID") ? m->Params.Get<int>("CusedSkillID") : -1;
  // The test for -1 must come first, as it keeps the missing cause from being looked up as a
  // skill. A cause without a particle of its own gets the common clone effect.
  const bool ownEffect = cause != -1 && IsSet(SkillRow(cause).Particle);
  const Ref<CardViewer> card = ViewOf(m->CardID);
  PlaySound(soundCloneDie);
  AddEffect_(card, nullptr,
             ownEffect ? ReplaceAll(SkillRow(cause).Particle, "{0}", EnumName(card->currentAtb))
                       : "ParticleEffect/CloneDestroyEff",
             1);
  // The effect above still needs the view for its place and attribute, so the card is put away
  // only afterwards.
  DeactivateCardObj(m->CardID);
  co_await Seconds(0.3);
  co_await Act(m->children);
}

Routine GameView::MakeCard(MessagePtr m) {
  ShowNewCard(*this, *m, m->Params.Get<CardInfoInBattle>("CardInfo"),
              *ViewOf(m->Params.Get<int>("MakerID")), 100);
  co_await Seconds(0.02);
  co_await WaitOutDelay(m);
  co_await Act(m->children);
}

Routine GameView::CloneCard(MessagePtr m) {
  // Later copies lie under earlier ones.
  const int height = (m->Param1 - m->Params.Get<int>("Depth")) * 100;
  const Ref<CardViewer> clone =
      ShowNewCard(*this, *m, m->Params.Get<CardInfoInBattle>("ClonedCardInfo"),
                  *ViewOf(m->Params.Get<int>("SourceID")), height);
  // The same height serves as sorting order above and is added to the panel depth here. With
  // Param1 at 3, Depths 0, 1 and 2 give 300, 200 and 100.
  clone->SetPanelDepth(clone->panelDepth() + height);
  // Only the displayed numbers are multiplied; the clone's stored attack and recover stay as they
  // were read.
  clone->UpdateStat(m->Params.Get<double>("Multiplier"), StatAniType::None);
  co_await Seconds(0.02);
  co_await WaitOutDelay(m);
  co_await Act(m->children);
}

// The message's children are not played by this handler.
Routine GameView::CardChange(MessagePtr m) {
  const Ref<CardViewer> card = ViewOf(m->CardID);
  AddEffect_(card, card, "ParticleEffect/CardskillJeonWoochiEff01", 1);
  co_await Seconds(0.2);
  const auto& changed = m->Params.Get<CardInfoInBattle>("CardInfo");
  Transform(*card, changed);
  // Transform starts the standing animation, which goes on only for a card on the field; elsewhere
  // the figure is frozen.
  if (!card->GetInParents<FieldCardPlace>()) {
    card->PauseAnimation();
  }
  // A slot's cursor card keeps its own info from when the slot was filled. Without this step,
  // picking the card up would show the one it used to be.
  for (const Ref<CardPlace>& place : cardPlaces) {
    if (place->realCard == card) {
      Transform(*place->cursorCard, changed);
    }
  }
}

Routine GameView::CardSkill(MessagePtr m) {
  const Skill& skill = m->Params.Get<Skill>("Skill");
  // A repeat ends the whole handler, so its stat changes and children are dropped along with its
  // effects.
  if (IsRepeat(*this, skill)) {
    co_return;
  }
  if ((IsSet(skill.Particle) || IsSet(skill.Motion)) && IsSet(skill.Name)) {
    // Over the hand, which waits while the field attacks.
    Hub().Toast(ClientUtil::GetLocalStr(skill.Name), ToastHeightAt(handPos));
  }
  // A rune's skill has no card behind it.
  const Ref<CardViewer> caster = FindViewOf(m->CardID);
  if (caster && IsSet(skill.Particle)) {
    ShowSkillParticles(*this, skill, caster);
  }
  // This stands outside the tests for a caster, so a rune's skill changes the numbers too. It runs
  // before the waits, so they change while the effect plays.
  ApplyStatMap(*m);
  if (caster && IsSet(skill.Motion)) {
    // This delay comes on top of WaitTime: with 0.3 here and 0.5 there, the children wait at least
    // 0.8 seconds.
    co_await Seconds(skill.MotionStartDelay);
    caster->PlayAnimation(skill.Motion, false);
    PlaySound(caster->cib->GetMasterCard().SkillSound());
  }
  co_await Seconds(skill.WaitTime);
  co_await WaitOutDelay(m);
  co_await Act(m->children);
}

Routine GameView::GiveCardSkill(MessagePtr m) {
  if (const Ref<CardViewer> card = FindViewOf(m->Params.Get<int>("CardID"))) {
    // The two lists run in parallel, so an ID and its level must be added together; Init looks
    // levels up by the skill's position. No icon is added here, since Init and UpdateStat see to
    // that.
    card->cib->SkillIDs.push_back(m->Params.Get<int>("SkillID"));
    card->cib->SkillLevels.push_back(m->Params.Get<int>("SkillLevel"));
    card->UpdateFrame();
  }
  // With nothing to await, this statement is what makes the function a coroutine.
  co_return;
}

Routine GameView::OdinBless(MessagePtr m) {
  co_await Seconds(0.15);
  // The card is found by the ID inside the buffed info, not by the message's own CardID. With
  // GoToBetter, a number hops only if it rises.
  const auto& blessed = m->Params.Get<CardInfoInBattle>("BuffedCard");
  const Ref<CardViewer> card = ViewOf(blessed.ID);
  AddEffect(card, "ParticleEffect/OdinWarrior", 1);
  card->ApplyCardInfoInBattle(*master, blessed, StatAniType::GoToBetter);
  co_await Seconds(0.25);
  co_await Act(m->children);
}

Routine GameView::RemoveSkill(MessagePtr m) {
  const auto type = m->Params.Get<MonsterSkillType>("SkillType");
  const Ref<MonsterViewer> monster = MonsterView(m->TargetMonID);
  // The skill leaves the monster's info before the display is refreshed from it. Only the loss of
  // Taunt takes time, and no children are played.
  monster->monsterInfoDepricated.RemoveSkill(type);
  monster->UpdateExtraInfo();
  if (type == MonsterSkillType::Taunt) {
    monster->UpdateTaunt(true);
    co_await Seconds(0.1);
  }
}

Routine GameView::ChangeAtb(MessagePtr m) {
  // The inner handler only recolours the card; playing the children is what this one adds.
  co_await ChangeCardAtb(m);
  co_await Act(m->children);
}

Routine GameView::ChangeJob(MessagePtr m) {
  ViewOf(m->CardID)->UpdateJob(m->Params.Get<Job>("Job"));
  co_await Act(m->children);
}

Routine GameView::ChangeCardAtb(MessagePtr m) {
  ViewOf(m->CardID)->UpdateColor(m->Params.Get<CardAttribute>("Atb"));
  co_return;
}

Routine GameView::UpdateCardAtk(MessagePtr m) {
  // A card without a view is passed over, but the children play regardless.
  if (const Ref<CardViewer> card = FindViewOf(m->CardID)) {
    card->attack->SetGauge(m->Param1, m->Param1, true);
  }
  co_await Act(m->children);
}

Routine GameView::UpdateCardStat(MessagePtr m) {
  if (const Ref<CardViewer> card = FindViewOf(m->CardID)) {
    CountTo(*card, m->Params.Get<int>("Atk"), m->Params.Get<int>("Rcv"));
  }
  co_await Act(m->children);
}

Routine GameView::OnSuperDiscard(MessagePtr m) {
  ccc->OnSuperDiscard(m->Param1);
  co_await Seconds(0.1);
  co_await Act(m->children);
}

Routine GameView::OnThreeDiscardTrick(MessagePtr m) {
  ccc->OnThreeDiscardTrick();
  co_await Seconds(0.1);
  co_await Act(m->children);
}

// The maximum and the current count both drop to zero. The message is not read, so any children it
// has are not played.
Routine GameView::SetNoTrick(MessagePtr /*m*/) {
  swapChanceView->SetMax(0);
  swapChanceView->Set(0);
  co_await Seconds(0.2);
}

Routine GameView::AddMana(MessagePtr m) {
  const int monsterID = m->Params.Get<int>("MonID");
  // A rune's mana comes from no card.
  const NodeArg origin = monsterID == GameMaster::kNobody
                             ? NodeArg(FindViewOf(m->Params.Get<int>("CardID")))
                             : NodeArg(MonsterView(monsterID));
  // The whole message is handed on with its origin, and its children are not played here.
  co_await userInfo->AddManaCoroutine(origin, m);
}

// A message without a StatMap changes nothing, and cards in the map that have no view are skipped.
void GameView::ApplyStatMap(const GameMessage& m) const {
  if (const StatMap* stats = m.Params.Find<StatMap>("StatMap")) {
    for (const auto& [cardID, shown] : *stats) {
      if (const Ref<CardViewer> card = FindViewOf(cardID)) {
        CountTo(*card, shown.Atk, shown.Rcv);
      }
    }
  }
}

}  // namespace orvalen
