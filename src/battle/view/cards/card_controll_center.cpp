/*
 * Turns presses on field and hand slots into a held cursor card and a preview of what it would do,
 * and undoes both on release. A press dims the real card, sets up the slot's cursor card and,
 * outside a replay, gives it a controller that does the dragging. A release first lets that
 * controller drop the card, then restores the view. These steps share cursorCard, selectedRealCard
 * and oldActionIndex. Outside a replay, each frame also runs the tricks and updates the hints of
 * slots and areas.
 */
#include "battle/view/cards/card_controll_center.h"

#include "battle/engine/game_master.h"
#include "battle/view/cards/board_areas.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/game_view.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/input/collider.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(CardControllCenter, FIELD(fields), FIELD(hands), FIELD(discardArea), FIELD(atkArea),
          FIELD(trickStartDelay), FIELD(swapTrickStartDelay), FIELD(trickConfirmDelay),
          FIELD(deckEff), FIELD(tombEff), FIELD(tombExplode), FIELD(prefabSuperSwapExplodeEff),
          FIELD(superSwapRdy), FIELD(superSwapEnd), FIELD(leaderEffect), FIELD(tets));

namespace {

constexpr float kHeldScale = 1.14f;

int ActionCount() {
  return static_cast<int>(GameView::State().userActions.size());
}

}  // namespace

void CardControllCenter::OnWake() {
  for (const Ref<CardPlace>& place : Places()) {
    place->cursorCard->SetAnimViewer("Card", GameView::CURSOR_CARD_SORTING_ORDER);
  }
}

void CardControllCenter::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnBlockGameCardInput, &CardControllCenter::Block);
  ListenWhileEnabled(RadioStation::OnUnblockGameCardInput, &CardControllCenter::Unblock);
}

void CardControllCenter::OnFrame() {
  if (GameView::master && !Replaying()) {
    RunTricks();
    ShowHints();
  }
}

bool CardControllCenter::Replaying() {
  return GameView::gv->replaying;
}

void CardControllCenter::Block() {
  block = true;
  // A hold that began before the block must not go on counting, so both press times return to 0,
  // which stands for no hold.
  discardAreaPressedTime = 0;
  deckPressedTime = 0;
}

std::vector<Ref<CardPlace>> CardControllCenter::Places() const {
  std::vector<Ref<CardPlace>> places(fields.begin(), fields.end());
  places.insert(places.end(), hands.begin(), hands.end());
  return places;
}

void CardControllCenter::SetFieldCard(int index, const NodeArg& card, bool updateTransformPos) {
  PutCard(*fields.at(index), card, updateTransformPos);
}

void CardControllCenter::SetHandCard(int index, const NodeArg& card, bool updateTransformPos) {
  PutCard(*hands.at(index), card, updateTransformPos);
}

void CardControllCenter::PutCard(CardPlace& place, const NodeArg& card,
                                 bool updateTransformPos) const {
  place.OnPress(false);
  // The card leaves its old slot before it enters the new one. In the other order the search by ID
  // would find it in the new slot too and empty that.
  OnCardRemoved(card->Get<CardViewer>()->cib->ID);
  place.SetCard(card, updateTransformPos);
}

void CardControllCenter::OnCardRemoved(int cardID) const {
  for (const Ref<CardPlace>& place : Places()) {
    if (place->realCard && place->realCard->cib->ID == cardID) {
      place->SetCard(nullptr, false);
    }
  }
}

void CardControllCenter::FieldPressed(int index, bool press) {
  if (press) {
    PickUpField(index);
    return;
  }
  // The drop comes first, while selectedRealCard is still set and before ReleaseField compares the
  // number of actions, which a drop may have raised.
  EndDrag(*fields.at(index));
  ReleaseField(index);
  SoundManager::Instance()->StopSfx();
}

void CardControllCenter::HandPressed(int index, bool press) {
  if (press) {
    PickUpHand(index);
    return;
  }
  EndDrag(*hands.at(index));
  ReleaseCard(*hands[index]);
  GameView::gv->ClearLeaderSkillText();
}

void CardControllCenter::PressCardSingle(CardPlace& place) {
  cursorCard = place.cursorCard;
  selectedRealCard = place.realCard;
  RealCardAlpha(0.5f);
  place.selected = true;

  Node& cursor = cursorCard->node();
  // A slot's cursor card is used again for the next press, so a controller from an earlier drag
  // must go before a new one is added.
  CardController::RemoveFrom(cursor);
  ClientUtil::InitTransform(cursor);
  cursor.SetLocalScale(place.vibrator->LocalScale());
  cursor.SetActive(!Replaying());
  cursorCard->cib = selectedRealCard->cib;
  cursorCard->fieldIndex = selectedRealCard->fieldIndex;
  cursorCard->UpdateJob(selectedRealCard->currentJob);
  cursorCard->ShowAnimViewer();
  cursorCard->ChangeAlpha(1, 0);
  cursorCard->ScaleTo(kHeldScale, 0.08f);
}

void CardControllCenter::PickUpField(int index) {
  if (GameView::State().field.at(index) == kEmptySlot) {
    return;
  }
  PressCardSingle(*fields[index]);
  // Taken before the drag so that ReleaseField can tell whether an action was added. With 3 here
  // and 3 at the release none was, and the default skills and combination are shown again; with 4
  // that step is skipped.
  oldActionIndex = ActionCount();
  if (!Replaying()) {
    cursorCard->node().Add<FieldCardController>()->index = index;
  }
  GameMaster preview = GameView::master->Preview();
  cursorCard->UpdateInfo(preview, *selectedRealCard, StatAniType::None);
  PreviewLeader(preview, index);
  RaiseLeaders(index);
}

void CardControllCenter::PreviewLeader(GameMaster& preview, int index) {
  const int leaderID = preview.battle().field[index];
  // The leader is set on the preview, not on GameView::master, and before the skills and
  // combinations are read, so that they are worked out with this card in the lead.
  preview.currentLeaderCardID = leaderID;
  preview.ApplyCardBaseSkill();
  const std::vector<SkillPtr> skills = preview.GetActivatableSkills(index);

  GameView& view = *GameView::gv;
  const std::vector<CardCombinationInfo>& combos = preview.battle().combos;
  view.UpdateCombination(StatAniType::GoToBetter,
                         static_cast<float>(GameMaster::GetMultiplier(combos)), &combos);
  view.UpdateAppliedSkills(skills, preview, false, true);
  view.UpdateLeaderCardView(*selectedRealCard->cib, preview, skills);
  view.PreviewingRecover(preview, true);

  cursorCard->leaderMark->SetActive(true);
  // One effect object serves all the field slots: it is made at the first preview and later moved
  // to whichever cursor card is held.
  if (!leaderEffObj) {
    leaderEffObj = Instantiate(leaderEffect, cursorCard);
  }
  leaderEffObj->SetParent(cursorCard);
  ClientUtil::InitTransform(leaderEffObj);
  leaderEffObj->SetActive(true);
  cursorCard->ApplyCardInfoInBattle(preview, preview.Card(leaderID), StatAniType::GoToBetter);
  cursorCard->StrikePose();
  for (const SkillPtr& skill : skills) {
    if (skill->CasterCardID == leaderID && skill->LeaderSkill) {
      cursorCard->SparkSkillIcon(skill->masterSkillID);
    }
  }
  cursorCard->UpdateSkill(skills);
}

void CardControllCenter::RaiseLeaders(int index) const {
  for (const Ref<FieldCardPlace>& place : fields) {
    if (place->realCard &&
        (place->index == index || place->realCard->cib->HasSkill(CardEffect::SecondLeader))) {
      place->realCard->StrikePose();
    }
  }
}

void CardControllCenter::PickUpHand(int index) {
  PressCardSingle(*hands.at(index));
  // Unlike PickUpField, this sets no leader on the preview, and it asks for skills with -1 in
  // place of a slot index.
  GameMaster preview = GameView::master->Preview();
  GameView::gv->UpdateLeaderCardView(*selectedRealCard->cib, preview,
                                     preview.GetActivatableSkills(-1));
  if (!Replaying()) {
    cursorCard->node().Add<HandCardController>();
  }
  cursorCard->UpdateInfo(preview);
  cursorCard->PlayAnimation("stand", true);
}

void CardControllCenter::EndDrag(const CardPlace& place) {
  const Ref<CardController> controller = place.cursorCard->Get<CardController>();
  // In a replay no controller is added. One left from an earlier drag may still sit on a cursor
  // card that has since been hidden, and the check for being active keeps it from dropping again.
  if (controller && controller->IsActive()) {
    controller->DragEnd();
  }
}

void CardControllCenter::ReleaseField(int index) {
  GameView& view = *GameView::gv;
  fields[index]->cursorCard->leaderMark->SetActive(false);
  ReleaseCard(*fields[index]);
  if (oldActionIndex == ActionCount()) {
    view.UpdateDefaultSkill(false, true);
    oldActionIndex = -1;
    view.UpdateCombination(StatAniType::BackToNormal,
                           static_cast<float>(GameView::State().currentMultiplier()));
  }
  view.PreviewingRecover(*GameView::master, false);
  view.ToggleLeaderCardView(false);
  for (const Ref<FieldCardPlace>& place : fields) {
    if (place->realCard) {
      place->realCard->PlayAnimation("stand", true);
    }
  }
  attacking = false;
}

void CardControllCenter::ReleaseCard(CardPlace& place) {
  // Must run before selectedRealCard is cleared, since it reaches the card through it; otherwise
  // the card would stay half transparent.
  RealCardAlpha(1);
  selectedRealCard = nullptr;
  place.cursorCard->ReleaseAnimViewer();
  place.cursorCard->SetActive(false);
  place.selected = false;
}

void CardControllCenter::RealCardAlpha(float alpha) const {
  if (selectedRealCard) {
    selectedRealCard->ChangeAlpha(alpha, 0.2f);
    selectedRealCard->SetSortingOrder(alpha < 1 ? GameView::SELECTD_CARD_SORTING_ORDER : 0);
  }
}

// Shifts the player's eye from the cursor card, which fades out, to the real card, which takes the
// leader mark and full opacity. AttackReadyCancel reverses this. Both use cursorCard and
// leaderEffObj unchecked, so a field card must have been picked up first.
void CardControllCenter::AttackReady() {
  if (selectedRealCard) {
    selectedRealCard->leaderMark->SetActive(true);
  }
  RealCardAlpha(1);
  for (const Ref<FieldCardPlace>& place : fields) {
    if (place->realCard && !place->IsBound()) {
      // The rise counts from the slot, not from the card, so repeated calls do not add up: with
      // the slot at y 1 and tets at 0.25, the card goes to 1.25 each time.
      place->realCard->SlideTo(place->node().Position() + Vec3(0, tets, 0), 0.1f);
    }
  }
  GameView::gv->ToggleLeaderCardView(false);
  PlaySound(GameView::gv->soundField);
  cursorCard->ChangeAlpha(0, 0.2f);
  leaderEffObj->SetActive(false);
}

void CardControllCenter::AttackReadyCancel() {
  if (selectedRealCard) {
    selectedRealCard->leaderMark->SetActive(false);
  }
  RealCardAlpha(0.5f);
  for (const Ref<FieldCardPlace>& place : fields) {
    if (place->realCard) {
      place->realCard->SlideTo(place->node().Position(), 0.15f);
    }
  }
  cursorCard->ChangeAlpha(1, 0.2f);
  leaderEffObj->SetActive(true);
}

void CardControllCenter::ShowHints() const {
  // ReleaseCard hides the cursor card but leaves cursorCard set, so a card counts as held only
  // while that card is active.
  const Ref<CardController> held =
      cursorCard && cursorCard->IsActive() ? cursorCard->Get<CardController>() : nullptr;
  const auto show = [&](DropHint& hint, const Component& target, bool offered) {
    using enum DropHint::State;
    // A target that is not offered stays hidden even with the card over it; an offered one is
    // Aimed while it is the drop target.
    hint.Show(!offered ? Hidden : held && held->dropTarget == target.node() ? Aimed : Offered);
  };
  // While the party stands ready to attack, nothing else is on offer.
  const bool placing = held && held->hoverTarget != atkArea->node();
  for (const Ref<CardPlace>& place : Places()) {
    show(*place->hint, *place, placing && !place->selected && place->Takes(*held));
  }
  const bool leads = static_cast<bool>(held.As<FieldCardController>());
  // Until the first card of a battle is touched, the table says what to do with one.
  const bool invites = !cursorCard && !block && fields[0]->realCard;
  show(*atkArea->hint, *atkArea, leads || invites);
  show(*discardArea->hint, *discardArea, leads && placing && discardArea->dropable);
  // The attack area lies over the monsters, which must be free to be tapped at any other time.
  atkArea->Get<BoxCollider>()->SetEnabled(leads);
}

}  // namespace orvalen
