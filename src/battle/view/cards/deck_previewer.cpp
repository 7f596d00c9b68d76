/*
 * Runs an overlay on which cards are laid out in slots, and keeps a label on the size of some
 * piles. The flags `showing` and `hiding` make Show, Hide and the toggle refuse while a change is
 * under way. Hiding sends the used cards and then the deck back one by one, and switches the
 * overlay off only after the last. The counter works on its own, from the scene's nodes and not
 * from the battle's state.
 */
#include "battle/view/cards/deck_previewer.h"

#include "battle/engine/game_master.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/game_view.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"

namespace orvalen {

COMPONENT(DeckPreviewer, FIELD(slots), FIELD(alpha), FIELD(panel), FIELD(classHolder),
          OPTIONAL(background), HANDLER(Show), HANDLER(Hide), HANDLER(TooglePreview));
COMPONENT(DeckCounter, FIELD(rootTransform), FIELD(text));

void DeckPreviewer::OnStart() {
  if (background) {
    // Makes three class holders fill 98% of the background: widths of 600 and 100 give 588 / 300,
    // a scale of 1.96.
    panel->node().SetLocalScale(0.98f * background->Width() / (3 * classHolder->Width()));
  }
}

bool DeckPreviewer::Show() {
  if (showing || hiding || GameView::State().deck.empty()) {
    return false;
  }
  showing = true;
  SetActive(true);
  StartRoutine(ShowRoutine());
  return true;
}

bool DeckPreviewer::Hide() {
  if (showing || hiding || !IsActive()) {
    return false;
  }
  StartRoutine(HideRoutine());
  return true;
}

void DeckPreviewer::TooglePreview() {
  if (showing || hiding) {
    return;
  }
  if (!toggle) {
    // Hide refuses an inactive overlay, so it is switched on first.
    SetActive(true);
  }
  // The toggle turns only if the change began; a Show refused for an empty deck leaves the next
  // press a Show as well.
  if (toggle ? Show() : Hide()) {
    toggle = !toggle;
  }
}

Routine DeckPreviewer::ShowRoutine() {
  co_await NextFrame();
  showing = false;
}

Routine DeckPreviewer::HideRoutine() {
  hiding = true;
  // Copies, since the battle may change both lists during the waits below.
  const std::vector<int> used = GameView::State().used;
  const std::vector<int> deck = GameView::State().deck;
  for (int depth = 0; depth < std::ssize(used); ++depth) {
    GameView::gv->GoToUsed(used[depth], depth, 0, 10);
    co_await Seconds(0.02);
  }
  for (int depth = 0; depth < std::ssize(deck); ++depth) {
    GameView::gv->GoToDeck(deck[depth], depth, false);
    co_await Seconds(0.02);
  }
  hiding = false;
  SetActive(false);
}

Routine DeckPreviewer::ShowDeckPreview2(std::vector<Ref<CardViewer>> cvs) {
  SetActive(true);
  for (const Ref<CardViewer>& card : cvs) {
    const int look = card->cib->cardIndex();
    if (look < 0 || look >= std::ssize(slots)) {
      continue;
    }
    GameView::MoveCard(card, slots[look], Vec3(0), 100, 10);
    card->ScaleTo(1, 0.1f);
    PlaySound(GameView::gv->soundField);
    // Marked as face up first, so that it keeps its portrait and takes no figure.
    card->showFrontSide = true;
    card->FrontFlip();
    co_await Seconds(0.03);
  }
}

void DeckCounter::OnFrame() {
  int count = 0;
  for (const Ref<Node>& pile : rootTransform) {
    for (const auto& child : pile->ChildList()) {
      count += child->GetPtr<CardViewer>() != nullptr ? 1 : 0;
    }
  }
  if (std::exchange(lastCnt, count) != count) {
    text->SetText(std::to_string(count));
  }
}

}  // namespace orvalen
