// The messages that deal, swap and shuffle the cards.

#include "app/hub/game_manager.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/cards/swap_chance_view.h"
#include "battle/view/message_handlers.h"

namespace orvalen {

// The second form ties a message to a method of another name. AttackReady and FlipTop are already
// methods that do the work without waiting; the Play versions add the pauses.
MESSAGE_HANDLER_AS("AttackReady", PlayAttackReady);
MESSAGE_HANDLER_AS("SwapCard", PlaySwap);
MESSAGE_HANDLER(SuperSwapCard);
MESSAGE_HANDLER(SwapCardInField);
MESSAGE_HANDLER(PickOne);
MESSAGE_HANDLER_AS("FlipTop", PlayFlipTop);
MESSAGE_HANDLER(Recycle);
MESSAGE_HANDLER(Stay);
MESSAGE_HANDLER(Shuffle);
MESSAGE_HANDLER(UseSwapChance);

Routine GameView::PlayAttackReady(MessagePtr m) {
  const int leaderID = m->Param1;
  // Here -1 means that no target was chosen.
  if (m->Param2 == -1) {
    firstTargetMark->SetActive(false);
  } else {
    ShowFirstTarget(m->Param2);
  }
  // A player has seen this while holding the card.
  if (replaying) {
    const Ref<CardViewer> leader = ViewOf(leaderID);
    leader->StrikePose();
    leader->leaderMark->SetActive(true);
    co_await Seconds(0.5);
  }
  for (const int cardID : m->Params.List<int>("AttackerIDs")) {
    AttackReady(cardID, leaderID);
  }
  co_await Seconds(0.5);
}

// HandCardID is the card that comes from the hand and goes to field slot Param1; FieldCardID goes
// to hand slot Param2.
Routine GameView::PlaySwap(MessagePtr m) {
  Swap(m->Param2, m->Param1, m->Params.Get<int>("HandCardID"), m->Params.Get<int>("FieldCardID"));
  co_await Act(m->children);
}

// The zeros are not read, since SuperSwap takes the slots from the views. Its IDs also mean the
// opposite of those in PlaySwap: they say where each card ends up.
Routine GameView::SuperSwapCard(MessagePtr m) {
  SuperSwap(0, 0, m->Params.Get<int>("HandCardID"), m->Params.Get<int>("FieldCardID"));
  co_await Act(m->children);
}

// Both cards go to field slots here, despite the name HandCardID. They move silently so that one
// switch sound covers both.
Routine GameView::SwapCardInField(MessagePtr m) {
  GoToField(m->Params.Get<int>("FieldCardID"), m->Param1, false);
  GoToField(m->Params.Get<int>("HandCardID"), m->Param2, false);
  PlaySound(soundCardSwitch);
  co_await Act(m->children);
}

Routine GameView::PickOne(MessagePtr m) {
  // The card takes its new values before GoToField turns its face up.
  ViewOf(m->CardID)->ApplyCardInfoInBattle(*master, m->Params.Get<CardInfoInBattle>("CardInfo"),
                                           StatAniType::None);
  GoToField(m->CardID, m->Param1, true);
  co_await Seconds(0.25);
  co_await Act(m->children);
}

Routine GameView::PlayFlipTop(MessagePtr m) {
  ccc->OnFlipTop();
  FlipTop(m->Params.List<int>("DeckFlipped"));
  co_await Seconds(0.2);
}

Routine GameView::Recycle(MessagePtr m) {
  // Not awaited, because the card may have to queue before it enters the deck, and that would hold
  // up the messages after this one.
  StartRoutine(InsertIntoDeck(m->CardID, m->Param1, false));
  co_await Seconds(0.25);
}

Routine GameView::Stay(MessagePtr m) {
  GoToField(m->CardID, m->Param1, true);
  co_await Seconds(0.25);
}

Routine GameView::Shuffle(MessagePtr m) {
  co_await Seconds(0.5);
  PlaySound(soundShuffle);
  int depth = 0;
  // The list runs from the bottom of the deck up. With 0.01 seconds between cards, 30 of them take
  // at least 0.3 seconds.
  for (const int cardID : m->Params.List<int>("deck")) {
    GoToDeck(cardID, depth++, false);
    co_await Seconds(0.01);
  }
  co_await WaitOutDelay(m);
  co_await Act(m->children);
  co_await Seconds(0.5);
}

Routine GameView::UseSwapChance(MessagePtr m) {
  Hub().OnQuestEvent("UseSwapChance", 1);
  swapChanceView->UseOne();
  swapChanceView->UpdateTooltipBtn();
  co_await Act(m->children);
}

}  // namespace orvalen
