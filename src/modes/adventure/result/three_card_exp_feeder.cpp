/*
 * Deals card views from a pile to their places, lets taps mark some for a redraw, swaps in the
 * final cards and plays their experience gain. The index of a place ties list, field, xs,
 * discarded and the reward's expCards together, so their order must stay in step. Peek fills list
 * and HandleCallback toggles the marks; Mulligan then changes only the places whose card ID
 * differs, and Feed animates what list holds. Mulligan can also start from an empty list, and then
 * deals the lot.
 */
#include "modes/adventure/result/three_card_exp_feeder.h"

#include "battle/view/effects/num_effect.h"
#include "battle/view/game_view.h"
#include "cards/views/menu_card_viewer.h"
#include "foundations/core/localization.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/count.h"
#include "platform/core/lists.h"
#include "platform/motion/spring_mover.h"
#include "platform/motion/tween.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"

namespace orvalen {

COMPONENT(ThreeCardExpFeeder, FIELD(cardTemplate), FIELD(origin), FIELD(field), FIELD(xs),
          FIELD(multiplier), FIELD(numEffectTemplate), FIELD(cardLevelupEffectTemplate),
          FIELD(cardMoveSnd), FIELD(onDiscardsChanged));

namespace {

constexpr int kFigureOrder = 10;
constexpr float kDealStrength = 15;
constexpr float kReturnStrength = 5.5f;
constexpr float kNumberScale = 0.75f;

}  // namespace

Routine ThreeCardExpFeeder::Peek(OwnedCards cards, bool inputable) {
  for (const std::shared_ptr<CardInfo>& card : cards) {
    list.push_back(CreateCardToFeed(*card));
  }
  co_await Seconds(0.1f);
  // Cards beyond the number of places stay face down on the pile. A dealt card takes input at
  // once, while the next is still on its way.
  for (size_t place = 0; place < std::min(list.size(), field.size()); ++place) {
    co_await Deal(place);
    list[place]->SetCardInputable(inputable);
  }
  co_await Seconds(0.5f);
  ShowMultiplier(cards);
}

void ThreeCardExpFeeder::HandleCallback(const Ref<MenuCardViewer>& cv) {
  const auto place = std::ranges::find(list, cv) - list.begin();
  // The erase doubles as the test: for an unmarked place 2 it returns 0, so 2 is inserted and its
  // mark shown; on the next tap it returns 1 and the mark goes. The card must be in list.
  const bool marked = discarded.erase(static_cast<int>(place)) == 0;
  if (marked) {
    discarded.insert(static_cast<int>(place));
    cv->PlayAnimation("emotion2", "stand");
  }
  xs.at(static_cast<size_t>(place))->SetActive(marked);
  onDiscardsChanged.Call();
}

void ThreeCardExpFeeder::CancelAllDiscarded() {
  // Walks a copy, since HandleCallback erases from discarded and would invalidate the iterator.
  // Listeners are called once for each card.
  for (const int place : std::set(discarded)) {
    HandleCallback(list.at(static_cast<size_t>(place)));
  }
}

void ThreeCardExpFeeder::BlockCardInput() const {
  for (const Ref<MenuCardViewer>& card : GetAllInChildren<MenuCardViewer>()) {
    card->SetCardInputable(false);
  }
}

Routine ThreeCardExpFeeder::Mulligan(OwnedCards cards) {
  // Places added here hold null, which the checks below take as a card still to be drawn.
  list.resize(std::min(cards.size(), field.size()));
  for (size_t place = 0; place < list.size(); ++place) {
    xs.at(place)->SetActive(false);
    if (list[place] && list[place]->ci->ID == cards[place]->ID) {
      continue;
    }
    if (const Ref<MenuCardViewer> rejected = list[place]) {
      // The parent changes first, so that the local zero it springs to is the pile and not its old
      // place.
      rejected->node().SetParent(origin);
      SpringMover::ToLocal(rejected, Vec3(0), kReturnStrength);
    }
    list[place] = CreateCardToFeed(*cards[place]);
    co_await Seconds(0.5f);
    co_await Deal(place);
    PlaySound(cardMoveSnd);
  }
  co_await Seconds(0.5f);
  // Peek shows its multiplier without storing it; only the final cards set lastMultiplier.
  lastMultiplier = ShowMultiplier(cards);
}

Routine ThreeCardExpFeeder::Feed(RewardData reward) {
  for (size_t place = 0; place < list.size(); ++place) {
    // Hung beside the mark, not under it, as Mulligan has switched the mark off; then moved onto
    // the card.
    const Ref<NumEffect> number =
        Instantiate(numEffectTemplate, xs.at(place)->Parent())->Get<NumEffect>();
    number->node().SetPosition(list[place]->node().Position());
    number->SetText(ClientUtil::GetLocalStr("CODE_EXP") + "\n+", reward.CardExp);
    number->SetFontScale(kNumberScale);
    // Started but not awaited, so that the bars of the cards fill together.
    list[place]->StartRoutine(list[place]->UpdateExpBar(reward.expCards.at(place)));
  }
  co_await Seconds(0.75f);
  for (const Ref<MenuCardViewer>& card : list) {
    card->PlayAnimation("win", "stand");
  }
  co_await Seconds(1.25f);
  for (const Ref<MenuCardViewer>& card : list) {
    if (Contains(reward.levelUpCardList, card->ci->ID)) {
      Instantiate(cardLevelupEffectTemplate, card);
    }
  }
}

Ref<MenuCardViewer> ThreeCardExpFeeder::CreateCardToFeed(const CardInfo& ci) {
  const Ref<MenuCardViewer> card = Instantiate(cardTemplate, origin);
  card->ci = std::make_shared<CardInfo>(ci);
  card->SetCardInputable(false);
  card->SetAnimViewer("Top", kFigureOrder);
  card->UpdateInfo(false);
  card->ImmidateFlip(false);
  card->showFrontSide = false;
  // Bound to the view and not to a place, which HandleCallback looks up in list at the click.
  card->Get<Button>()->onClick.Set(this, [this, card] { HandleCallback(card); });
  return card;
}

Routine ThreeCardExpFeeder::Deal(size_t place) {
  const Ref<MenuCardViewer> card = list.at(place);
  card->node().SetParent(field.at(place));
  SpringMover::ToLocal(card, Vec3(0), kDealStrength);
  Tween::Scale(card, 1, 0.2f);
  PlaySound(cardMoveSnd);
  co_await Seconds(0.5f);
  card->StartFlip(true, 0);
  card->PlayAnimation("stand", true);
}

float ThreeCardExpFeeder::ShowMultiplier(const OwnedCards& cards) const {
  std::vector<const ITallowindable*> trio;
  for (const auto& card : cards) {
    trio.push_back(card.get());
  }
  const double value = GameView::master->GetMultiplier(trio, true);
  multiplier->SetActive(true);
  multiplier->SetPrefix("X ");
  multiplier->SetGauge(value, 1, false);
  return static_cast<float>(value);
}

}  // namespace orvalen
