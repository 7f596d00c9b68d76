/*
 * Runs the slots that hold cards on the field and in the hand: a card is picked up by a press,
 * previews a swap while it hovers over another slot, and asks the game for the swap when dropped.
 * CardPlace does the shared work and asks its subclass which slot the held card would trade with,
 * where -1 refuses. The shared curPressed lets one slot be held at a time. SetCard fills a slot
 * and brings its cursor card in line with the real one, and must run again when the slot's card
 * changes.
 */
#include "battle/view/cards/card_place.h"

#include "battle/engine/game_master.h"
#include "battle/view/cards/board_areas.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/game_view.h"
#include "foundations/radio_station.h"
#include "platform/motion/spring_mover.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(BindSlot, FIELD(bindCount));
COMPONENT(CardPlace, FIELD(index), FIELD(effect), FIELD(superDiscardPreEff), FIELD(cursorCard),
          FIELD(back), FIELD(bind), FIELD(bindMarkOnBase), FIELD(vibrator), FIELD(hint));
COMPONENT(FieldCardPlace, BASE(CardPlace));
COMPONENT(HandCardPlace, BASE(CardPlace));

namespace {

bool IsFromField(const CardController& cc) {
  return dynamic_cast<const FieldCardController*>(&cc) != nullptr;
}

bool IsFromHand(const CardController& cc) {
  return dynamic_cast<const HandCardController*>(&cc) != nullptr;
}

bool FitsInHand(const CardViewer& card) {
  return card.cib->OkayToBeInHand && !card.cib->HasSkill(CardEffect::HeavyCard);
}

}  // namespace

void BindSlot::Apply(int val) const {
  bindCount->SetText(std::to_string(val));
}

void CardPlace::OnWake() {
  center = GetInParents<CardControllCenter>();
  // The tweener has to be found before the next call, which does nothing without it.
  vibMotor = vibrator->Get<PositionTweener>();
  SetCardVibrate(false);
}

void CardPlace::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnBlockGameCardInput, &CardPlace::Block);
  ListenWhileEnabled(RadioStation::OnUnblockGameCardInput, &CardPlace::Unblock);
  // The chain starts hidden each time the slot is enabled, until UpdateBindMark decides.
  bind->SetActive(false);
}

void CardPlace::Block() {
  block = true;
  back->SetColor(Color::Gray());
}

void CardPlace::Unblock() {
  block = false;
  back->SetColor(Color::White());
}

void CardPlace::SetCard(const NodeArg& card, bool updateTransformPosition) {
  cardddd = card;
  realCard = card ? card->Get<CardViewer>() : nullptr;
  if (!card) {
    return;
  }
  realCard->Init();
  // Init and UpdateInfo both read this info, so it is handed over before either is called on the
  // copy.
  cursorCard->cib = realCard->cib;
  cursorCard->Init();
  cursorCard->UpdateInfo(*GameView::master);
  // Under the vibrator, the card shakes along with it when the slot is bound.
  card->SetParent(vibrator);
  realCard->ScaleTo(1, updateTransformPosition ? 0.1f : 0);
  if (updateTransformPosition) {
    SpringMover::ToLocal(card, Vec3(0), 10);
  }
}

bool CardPlace::CheckPress(bool pressed) const {
  // The held slot is let go whatever became of its card, or no slot could be pressed again.
  return pressed ? cardddd && !block && !curPressed && !IsBound() : curPressed == this;
}

bool CardPlace::IsBound() const {
  return GameView::master->CheckBoundSlot(SlotNumber());
}

// The mark on the base shows on an empty slot too, while the chain and the shaking need a card.
// Two turns left on an empty slot show just the base mark.
void CardPlace::UpdateBindMark(int turnToUnlock) const {
  const bool shaking = turnToUnlock > 0 && cardddd;
  bind->Apply(turnToUnlock);
  bind->SetActive(shaking);
  bindMarkOnBase->SetActive(turnToUnlock > 0);
  SetCardVibrate(shaking);
}

void CardPlace::SetCardVibrate(bool b) const {
  if (!vibMotor) {
    return;
  }
  vibMotor->SetEnabled(b);
  if (!b) {
    // Switching the tweener off can leave it in mid-swing, so the vibrator is put back or the card
    // would rest off centre.
    vibrator->SetLocalPosition(Vec3(0));
  }
}

void CardPlace::OnPress(bool pressed) {
  if (!CheckPress(pressed)) {
    return;
  }
  // While this is set, CheckPress turns down a press on any slot, and accepts a release only from
  // the slot stored here.
  curPressed = pressed ? this : nullptr;
  ReportPress(pressed);
  PlaySound(pressed ? GameView::gv->soundCardPick : GameView::gv->soundCardDrop);
}

bool CardPlace::Hover(bool bOn, CardController& cc) {
  GameView& view = *GameView::gv;
  if (!bOn) {
    hoverStartTime = 0;
    view.RollbackCombination();
    view.ToggleLeaderCardView(true);
    view.CancelPreview(0.15f);
    center->RealCardAlpha(0.5f);
    return true;
  }
  const int partner = SwapPartner(cc);
  if (partner < 0) {
    return false;
  }
  // Zero means that no hover has begun, so the preview starts once even if this is called
  // repeatedly; leaving the slot resets it.
  if (hoverStartTime == 0) {
    hoverStartTime = Clock::Time();
    view.ToggleLeaderCardView(false);
    view.SwapPreview(partner, SlotNumber());
  }
  return true;
}

// The real card sets off from where the finger let its copy go.
void CardPlace::SendSwap(CardController& cc, int fieldIndex, int handIndex, bool fromField) const {
  GameView::gv->UpdateCombination(StatAniType::None, -1);
  center->selectedRealCard->node().SetPosition(cc.node().Position());
  GameView::gv->SwapCard(fieldIndex, handIndex, fromField);
}

void FieldCardPlace::ReportPress(bool pressed) {
  center->FieldPressed(index, pressed);
}

int FieldCardPlace::SwapPartner(const CardController& cc) const {
  // Hand index 1 is reported as slot 4, because hand slots count from 3.
  return realCard && !IsBound() && IsFromHand(cc) ? cc.cardViewer->fieldIndex + kFirstHandSlot : -1;
}

bool FieldCardPlace::Takes(const CardController& cc) const {
  // A card from the hand sends this slot's card there in exchange, so that card must fit in the
  // hand. Between field slots no such test is needed.
  return realCard && !IsBound() && (IsFromField(cc) || FitsInHand(*realCard));
}

bool FieldCardPlace::Drop(CardController& cc) {
  hoverStartTime = 0;
  const int from = cc.cardViewer->fieldIndex;
  if (IsFromField(cc)) {
    // The request is sent only after the slot itself and a bound slot are ruled out, and a refused
    // request leaves the real card where it was.
    if (from == index || IsBound() || !GameView::gv->Send({"SwapCardInField", index, from})) {
      return false;
    }
    center->selectedRealCard->node().SetPosition(cc.node().Position());
    return true;
  }
  if (SwapPartner(cc) < 0 || !center->selectedRealCard) {
    return false;
  }
  SendSwap(cc, index, from, false);
  return true;
}

void HandCardPlace::ReportPress(bool pressed) {
  center->HandPressed(index, pressed);
}

int HandCardPlace::SwapPartner(const CardController& cc) const {
  return realCard && !IsBound() && IsFromField(cc) ? cc.cardViewer->fieldIndex : -1;
}

bool HandCardPlace::Takes(const CardController& cc) const {
  // Here the held card is the one that enters the hand, so it is the one tested.
  return SwapPartner(cc) >= 0 && FitsInHand(*cc.cardViewer);
}

bool HandCardPlace::Drop(CardController& cc) {
  hoverStartTime = 0;
  if (SwapPartner(cc) < 0) {
    return false;
  }
  SendSwap(cc, cc.cardViewer->fieldIndex, index, true);
  return true;
}

}  // namespace orvalen
