/*
 * Turns what the player does over the board's areas into previews, attacks, discards and deck
 * presses. Hover starts or ends a preview, and Drop carries the move out; both return false for a
 * card that has no FieldCardController. An attack goes to GameView as a player action and a
 * discard through its Discard method, while presses on the two buttons are passed on to
 * CardControllCenter. DropHint works apart from these: Show sets a state, and each frame eases the
 * look towards it.
 */
#include "battle/view/cards/board_areas.h"

#include "app/hub/game_manager.h"
#include "battle/engine/game_master.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/game_view.h"
#include "cards/views/card_dressing.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/panel.h"

namespace orvalen {

COMPONENT(DropHint, FIELD(offeredAlpha), FIELD(aimedScale), OPTIONAL(whileOffered),
          OPTIONAL(whileAimed));
COMPONENT(AttackArea, FIELD(center), FIELD(hint));
COMPONENT(DiscardArea, FIELD(ccc), FIELD(hint));
COMPONENT(DiscardTrickBtn, FIELD(ccc));
COMPONENT(DeckArea, FIELD(ccc));

// Hiding only records the state. The object must stay active for OnFrame to fade it out, and
// OnFrame then switches it off.
void DropHint::Show(State state) {
  state_ = state;
  if (state != State::Hidden) {
    SetActive(true);
    CardDressing::ShowIf(whileOffered, state == State::Offered);
    CardDressing::ShowIf(whileAimed, state == State::Aimed);
  }
}

void DropHint::OnFrame() {
  constexpr float kQuickness = 18;
  // Covers a share of the remaining gap in each frame: at 60 frames a second, 18 / 60 = 0.3 of it.
  // Unscaled time keeps the pace the same when game time is slowed or stopped.
  const float step = kQuickness * Clock::UnscaledDelta();
  const bool aimed = state_ == State::Aimed;
  const float alpha = aimed ? 1 : offeredAlpha;
  Panel& panel = *Get<Panel>();
  panel.SetAlpha(Lerp(panel.Alpha(), state_ == State::Hidden ? 0 : alpha, step));
  node().SetLocalScale(Lerp(node().LocalScale().x, aimed ? aimedScale : 1, step));
  // The easing only creeps towards zero, so a small threshold decides when the hint counts as
  // gone.
  if (state_ == State::Hidden && panel.Alpha() < 0.02f) {
    SetActive(false);
  }
}

bool AttackArea::Hover(bool bOn, CardController& cc) {
  if (!cc.Get<FieldCardController>()) {
    return false;
  }
  if (bOn) {
    center->AttackReady();
  } else {
    center->AttackReadyCancel();
  }
  GameView::gv->ToggleLeaderCardView(!bOn);
  return true;
}

bool AttackArea::Drop(CardController& cc) {
  const Ref<FieldCardController> leader = cc.Get<FieldCardController>();
  if (!leader) {
    return false;
  }
  GameView& view = *GameView::gv;
  center->attacking = true;
  view.UpdateDefaultSkill(true, false);
  // An attack that is not accepted must not count for the quest.
  if (!view.Send({"Attack", leader->index, view.firstTargetID})) {
    return false;
  }
  GameManager::Instance()->OnQuestEvent("Attack", 1, GameView::State().comboHistory);
  return true;
}

bool DiscardArea::Hover(bool bOn, CardController& cc) {
  if (!cc.Get<FieldCardController>()) {
    return false;
  }
  GameView& view = *GameView::gv;
  if (bOn) {
    view.DiscardPreview(cc.cardViewer->fieldIndex);
  } else {
    ccc->DiscardPreviewEnded();
    view.CancelPreview(0.15f);
    view.UpdateCombination(StatAniType::None, -1);
    ccc->RealCardAlpha(0.5f);
  }
  view.ToggleLeaderCardView(!bOn);
  return true;
}

// With dropable off the card is refused here, but Hover still shows the preview.
bool DiscardArea::Drop(CardController& cc) {
  if (!cc.Get<FieldCardController>() || !dropable) {
    return false;
  }
  ccc->DiscardPreviewEnded();
  GameView::gv->Discard(cc.cardViewer->fieldIndex);
  return true;
}

void DiscardTrickBtn::OnPress(bool pressed) {
  ccc->DiscardAreaPressed(pressed);
}

void DeckArea::OnPress(bool b) {
  ccc->DeckPressed(b);
}

}  // namespace orvalen
