// The four tricks. Each is played by holding still, and spends a swap chance.
#include "battle/engine/game_master.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/effects/show_afresh.h"
#include "battle/view/game_view.h"
#include "foundations/client_util.h"
#include "platform/scene/world.h"

namespace orvalen {
namespace {

void StopReadySound() {
  SoundManager::Instance()->StopSfx();
}

// An empty place has no realCard and stays unmarked. The effect hangs on the card itself, so it
// goes along wherever the card moves.
void MarkForDiscard(const CardPlace& place) {
  if (place.realCard) {
    place.superDiscardPreEff->SetParent(place.realCard);
    ClientUtil::InitTransform(place.superDiscardPreEff);
    place.superDiscardPreEff->SetActive(true);
  }
}

}  // namespace

// A start time of 0 means that nothing is held; any other value is when the press began, from
// which TimeHold measures. While block is set or a card is pressed, the time is left as it is.
void CardControllCenter::DiscardAreaPressed(bool press) {
  if (!block && !CardPlace::CheckCardPressed()) {
    discardAreaPressedTime = press ? Clock::RealTime() : 0;
  }
}

void CardControllCenter::DeckPressed(bool press) {
  if (!block && !CardPlace::CheckCardPressed()) {
    deckPressedTime = press ? Clock::RealTime() : 0;
  }
}

void CardControllCenter::SwapPreviewStarted(int fieldIndex, int handIndex) {
  SwapPreviewStartedTime = Clock::RealTime();
  fieldPreviewingIndex = fieldIndex;
  handPreviewingIndex = handIndex;
}

void CardControllCenter::SwapPreviewEnded() {
  // The time is what tells that the preview is over, since index 0 is also the first place of
  // fields and hands.
  SwapPreviewStartedTime = 0;
  fieldPreviewingIndex = 0;
  handPreviewingIndex = 0;
}

void CardControllCenter::DiscardPreviewStarted(int index) {
  discardPreviewStartTime = Clock::RealTime();
  discardPreviewingIndex = index;
}

void CardControllCenter::DiscardPreviewEnded() {
  discardPreviewStartTime = 0;
  discardPreviewingIndex = 0;
}

// Once ServeTrick finds no hold, a readied trick is taken back: sound, effects and the tricking
// flag go together. Pressing a card drops the holds on the deck and the discard area, but not the
// two previews, which keep start times of their own.
void CardControllCenter::RunTricks() {
  if (CardPlace::CheckCardPressed()) {
    discardAreaPressedTime = 0;
    deckPressedTime = 0;
  }
  if (!ServeTrick() && tricking) {
    StopReadySound();
    HideTrickEffects();
    tricking = false;
  }
}

// False when nothing is being held that could become a trick.
bool CardControllCenter::ServeTrick() {
  const BattleSnapShot& battle = GameView::State();
  // Without a swap chance no hold is timed, and RunTricks takes back a trick that was already
  // readied.
  if (battle.User.CurrentSwapChance <= 0) {
    return false;
  }
  // One hold is served per call, and the order decides between several. An empty deck counts as
  // not held.
  if (SwapPreviewStartedTime != 0) {
    ServeSuperSwap();
  } else if (discardAreaPressedTime != 0) {
    ServeThreeDiscard();
  } else if (discardPreviewStartTime != 0) {
    ServeSuperDiscard();
  } else if (deckPressedTime != 0 && !battle.deck.empty()) {
    ServeFlipTop();
  } else {
    return false;
  }
  return true;
}

// Turns the length of a hold into a step. With readyAfter at 0.5 and trickConfirmDelay at 1, say,
// 0.3 s gives Waiting, the first call past 0.5 s gives Readied, later ones give Waiting, and a
// call past 1.5 s gives Played. Even a very late first call gives Readied, so Played takes at
// least two calls. On Played the caller must run TrickFinished, or the next call gives Played
// again.
CardControllCenter::Hold CardControllCenter::TimeHold(double since, float readyAfter) {
  const double held = Clock::RealTime() - since;
  if (held <= readyAfter) {
    // The finger went straight from a hold that was ready to this one.
    if (std::exchange(tricking, false)) {
      StopReadySound();
      HideTrickEffects();
    }
    return Hold::Waiting;
  }
  if (!std::exchange(tricking, true)) {
    SoundManager::Instance()->PlaySfx(superSwapRdy, false);
    return Hold::Readied;
  }
  return held > readyAfter + trickConfirmDelay ? Hold::Played : Hold::Waiting;
}

void CardControllCenter::ServeSuperSwap() {
  const Hold hold = TimeHold(SwapPreviewStartedTime, swapTrickStartDelay);
  // Both places are looked up now, because TrickFinished sets the preview indices back to 0 before
  // the explosions need them.
  const Ref<CardPlace> hand = hands.at(handPreviewingIndex);
  const Ref<CardPlace> field = fields.at(fieldPreviewingIndex);
  if (hold == Hold::Readied) {
    hand->effect->SetActive(true);
    field->effect->SetActive(true);
  } else if (hold == Hold::Played) {
    GameView& view = *GameView::gv;
    // The preview is undone before the trick is sent, and TrickFinished runs whether or not Send
    // accepts it. A refusal leaves out just the explosions and their sound.
    view.RollbackCombination();
    view.CancelPreview(0);
    const bool played = view.Send({"SuperSwap", hand->index, field->index});
    TrickFinished();
    if (played) {
      Explode(hand);
      Explode(field);
      PlaySound(superSwapEnd);
    }
  }
}

void CardControllCenter::ServeThreeDiscard() {
  const Hold hold = TimeHold(discardAreaPressedTime, trickStartDelay);
  if (hold == Hold::Readied) {
    for (const Ref<FieldCardPlace>& place : fields) {
      MarkForDiscard(*place);
    }
    tombEff->SetActive(true);
  } else if (hold == Hold::Played) {
    GameView::gv->Send({"ThreeDiscardTrick", 0, 0});
    TrickFinished();
  }
}

void CardControllCenter::ServeSuperDiscard() {
  const Hold hold = TimeHold(discardPreviewStartTime, trickStartDelay);
  const Ref<CardPlace> place = fields.at(discardPreviewingIndex);
  if (hold == Hold::Readied) {
    MarkForDiscard(*place);
  } else if (hold == Hold::Played) {
    place->realCard->ChangeAlpha(1, 0.1f);
    // A refusal cancels the preview here. The explosion is left to OnSuperDiscard.
    if (!GameView::gv->Send({"SuperDiscard", place->index, 0})) {
      GameView::gv->CancelPreview(0.15f);
    }
    TrickFinished();
  }
}

void CardControllCenter::ServeFlipTop() {
  const Hold hold = TimeHold(deckPressedTime, trickStartDelay);
  if (hold == Hold::Readied) {
    deckEff->SetActive(true);
  } else if (hold == Hold::Played) {
    GameView::gv->Send({"FlipTop", 0, 0});
    TrickFinished();
  }
}

// With the cursor cards gone, lifting the finger drops nothing.
void CardControllCenter::TrickFinished() {
  for (const Ref<CardPlace>& place : Places()) {
    place->cursorCard->SetActive(false);
    place->hoverStartTime = 0;
  }
  GameView::gv->PreviewClear();
  SwapPreviewEnded();
  DiscardPreviewEnded();
  // With all four start times at 0 the same hold cannot start over. If one stayed, its hold would
  // already be past the limit, and the next RunTricks would ready it again.
  discardAreaPressedTime = 0;
  deckPressedTime = 0;
  tricking = false;
  StopReadySound();
  HideTrickEffects();
}

void CardControllCenter::HideTrickEffects() const {
  for (const Ref<CardPlace>& place : Places()) {
    place->effect->SetActive(false);
    place->superDiscardPreEff->SetActive(false);
  }
  deckEff->SetActive(false);
  tombEff->SetActive(false);
}

void CardControllCenter::OnThreeDiscardTrick() const {
  HideTrickEffects();
  for (const Ref<FieldCardPlace>& place : fields) {
    Explode(place);
    place->OnPress(false);
  }
  ShowAfresh(tombExplode);
  PlaySound(superSwapEnd);
}

void CardControllCenter::OnSuperDiscard(int fieldIndex) const {
  Explode(fields.at(fieldIndex));
  PlaySound(superSwapEnd);
}

void CardControllCenter::OnFlipTop() const {
  // The explosion hangs on the parent, because HideTrickEffects switches deckEff itself off and a
  // child would vanish with it.
  Explode(deckEff->Parent());
  PlaySound(superSwapEnd);
}

void CardControllCenter::Explode(const NodeArg& at) const {
  Instantiate(prefabSuperSwapExplodeEff, at)->Destroy(1.5f);
}

}  // namespace orvalen
