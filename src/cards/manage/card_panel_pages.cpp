// The card panel's pages, its drawing order, and how it closes.

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/ui/back_btn.h"
#include "app/ui/black_blocker.h"
#include "app/ui/popup_controller.h"
#include "app/ui/popup_manager.h"
#include "cards/manage/card_manage_box_spinner.h"
#include "cards/manage/card_skill_menu.h"
#include "cards/manage/enchant_menu.h"
#include "cards/manage/evolve_menu.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/menu_card_viewer.h"
#include "cards/views/skill_box.h"
#include "data/tables/card_rows.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "platform/motion/spring_mover.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/toggle.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {

namespace {

constexpr float kToastHeight = -20;
constexpr float kBackdropOutSeconds = 0.25f;
// How far the card and its actions come down over the tabs' row, and how fast.
constexpr float kRowDrop = 74;
constexpr float kRowDropSeconds = 0.25f;

}  // namespace

// Brings the box, the row and the tabs into step with one page. A tab is on just when its own page
// is the one shown, so Enchant and Evolve, which have no tab in this list, leave both tabs off.
void SelectedCardManagePanel::MovePage(Pages page) {
  if (cardManageBox) {
    cardManageBox->MovePage(static_cast<int>(page));
  }
  // The row belongs to the card's own page. Any other page hides it, together with the close
  // button and the evolve button, and lets the nodes above the box come down into its place.
  ShowPageRow(page == Pages::CardDetail);
  for (const auto& [tab, shown] :
       {std::pair{detailTab, Pages::CardDetail}, {awakeTab, Pages::Awake}}) {
    if (tab) {
      tab->SetOnQuietly(page == shown);
    }
  }
}

// With `now` the move gets a duration of zero instead of kRowDropSeconds, for a caller that wants
// no slide.
void SelectedCardManagePanel::ShowPageRow(bool shown, bool now) {
  if (pageRow) {
    pageRow->SetActive(shown);
  }
  if (closeButton) {
    closeButton->SetActive(shown);
  }
  for (const Ref<Node>& above : aboveBox) {
    if (above) {
      // The targets are absolute, y = 0 with the row and y = -74 without it, so calling this twice
      // with the same value does not add up to a second drop.
      above->GetOrAdd<PositionTweener>()->PlayTo(Vec3(0, shown ? 0 : -kRowDrop, 0),
                                                 now ? 0 : kRowDropSeconds);
    }
  }
  // The evolve button stands in the row, where the enchant button is when the card cannot evolve.
  if (evolveBtn) {
    evolveBtn->node().SetActive(shown);
  }
}

// The way back from the other pages: the close routines of the enchant page and the skill list end
// up here. The block is closed only if it is up, so a call with no page open does no more than set
// the page.
void SelectedCardManagePanel::ShowCardDetail() {
  MovePage(Pages::CardDetail);
  if (blockScreenForUpgrade && blockScreenForUpgrade->IsActive()) {
    blockScreenForUpgrade->Close();
  }
}

void SelectedCardManagePanel::ShowEnchantMenu() {
  MovePage(Pages::Enchant);
  // UpdateInfo clears the choices made for an earlier card and opens blockScreenForUpgrade itself,
  // which is why this method does not open it.
  if (enchantMenu) {
    enchantMenu->UpdateInfo();
  }
}

void SelectedCardManagePanel::ShowAwakeMenu() {
  MovePage(Pages::Awake);
  // The skill list does not open the block, so it is done here. The faces and the box are raised
  // along with it, or they would keep their resting orders while the block is up.
  if (blockScreenForUpgrade) {
    blockScreenForUpgrade->Open();
    ChangeSortOrderForPopup();
  }
}

void SelectedCardManagePanel::ShowEvolveMenu() {
  MovePage(Pages::Evolve);
  if (evolveMenu) {
    evolveMenu->UpdateInfo();
  }
}

void SelectedCardManagePanel::DisableEnchantMenu() {
  Hub().Toast(ClientUtil::GetLocalStr("LABEL_CARD_GRADE_LIMITED"), kToastHeight);
}

void SelectedCardManagePanel::DisableEvolveMenu() {
  Hub().Toast(ClientUtil::GetLocalStr("LABEL_CARD_LEVEL_LIMITED"), kToastHeight);
}

// Puts the panel back to rest after a page: it undoes the orders set by ChangeSortOrderForPopup,
// refreshes the buttons for the selected card and takes the block away. It also hooks up the
// level-up callback that ShowEnchantEffect relies on for its bursts. selectedCardView must be set,
// as it is used without a check.
void SelectedCardManagePanel::BlockOff() {
  const std::shared_ptr<CardInfo>& card = SelectedCard();
  selectedCardView->onCardLevelUp = [this] { OnCardLevelup(); };
  if (startingMemberBtn && card) {
    startingMemberBtn->SetEnabled(!IsStartingMember(card->ID));
  }
  if (enchantBtn) {
    enchantBtn->SetEnabled(true);
  }
  if (evolveBtn && card) {
    evolveBtn->SetEnabled(card->Level < card->GetMasterCard().MaxLv);
  }
  selectedCardView->SetSortingOrder(0);
  for (const Ref<MenuCardViewer>& strip : cardBuffer) {
    strip->SetSortingOrder(kStripOrder);
  }
  // Comes after the strip, so that the current card's own order stands if it is one of the strip's
  // cards. During an enchant it stays over the popup.
  if (currentCardView) {
    currentCardView->SetSortingOrder(enchanting ? kOverPopupOrder : kCurrentOrder);
  }
  if (cardManageBox) {
    cardManageBox->SetSortOrder(0);
  }
  if (blockScreenForUpgrade) {
    blockScreenForUpgrade->SetActive(false);
  }
}

void SelectedCardManagePanel::ChangeSortOrderForPopup() {
  // The big face shows what the page does to the card.
  selectedCardView->SetSortingOrder(kOverPopupOrder);
  if (currentCardView) {
    currentCardView->SetSortingOrder(kOverPopupOrder);
  }
  if (cardManageBox) {
    cardManageBox->SetSortOrder(kOverPopupOrder);
  }
}

// Shifts the strip so that no card in it has a negative order, keeping the distances between them:
// -300, -200 and -100 become 0, 100 and 200. The lowest order is taken over the whole buffer, but
// only cards still in the strip are moved.
void SelectedCardManagePanel::CardSortingOrderToPositive() {
  if (cardBuffer.empty()) {
    return;
  }
  const auto order = [](const Ref<MenuCardViewer>& card) { return card->panel->sortingOrder; };
  const int lowest = order(*std::ranges::min_element(cardBuffer, {}, order));
  for (const Ref<MenuCardViewer>& card : cardBuffer) {
    if (InStrip(*card)) {
      card->SetSortingOrder(card->panel->sortingOrder - lowest);
    }
  }
}

void SelectedCardManagePanel::ClickToClose() {
  // A click counts for nothing while an enchant is running, or until kArrangeSeconds have passed
  // since the cards began to arrange themselves.
  if (enchanting || Clock::SinceSceneLoad() < arrangeStartTime + kArrangeSeconds) {
    return;
  }
  const Ref<BackBtn>& back = PopupManager::Instance()->backBtn;
  // A visible back button takes the close, so that both ways out follow the same path. Without one
  // the panel closes itself.
  if (back && !back->IsHide()) {
    back->Off();
  } else {
    openClose->Close();
  }
}

// Waits for the cards to have flown out, then sends them back.
Routine SelectedCardManagePanel::Close() {
  while (Clock::SinceSceneLoad() < arrangeStartTime + kArrangeSeconds) {
    co_await NextFrame();
  }
  if (blockerForClosing) {
    blockerForClosing->SetActive(true);
  }
  if (scroll) {
    scroll->SetEnabled(false);
  }
  // The backdrop and the chrome fade over the same 0.25 seconds, so they are gone together.
  if (blocker) {
    blocker->time = kBackdropOutSeconds;
    blocker->Off();
  }
  if (chrome) {
    chrome->GetOrAdd<AlphaTweener>()->PlayTo(0, kBackdropOutSeconds);
  }
  if (skillMenu) {
    for (const Ref<SkillBox>& row : skillMenu->skillBoxes) {
      if (row->IsActive()) {
        row->ClearEffect();
      }
    }
  }
  if (IsActive()) {
    co_await OnClose();
  }
}

// Every card flies back into `popPos`, the marked starting member last.
Routine SelectedCardManagePanel::OnClose() {
  // The exchange sets the flag and tests its old value in one step. A second call during the
  // flight finds it true and returns, so the cards are not sent off twice.
  if (std::exchange(closing, true)) {
    co_return;
  }
  const std::vector<Ref<PopupController>>& stack = PopupManager::Instance()->popups;
  // Takes the title of the popup just below the top one: with three on the stack that is index 1.
  // With fewer than two there is none, and the title is empty.
  openClose->title = stack.size() < 2 ? std::string() : stack[stack.size() - 2]->title;
  if (const Ref<Tweener> face = selectedCardView->Get<Tweener>()) {
    face->PlayReverse();
  }
  const auto isMarked = [](const MenuCardViewer& card) {
    return card.startingMemberMark && card.startingMemberMark->IsActiveSelf();
  };
  const int n = static_cast<int>(cardBuffer.size());
  int live = 0;
  for (int i = 0; i < n; ++i) {
    MenuCardViewer& card = *cardBuffer[i];
    if (InStrip(card)) {
      // With three cards the orders are -300, -200 and -100, so a later card lies over an earlier
      // one, and the marked member at 0 lies over them all.
      card.SetSortingOrder(isMarked(card) ? 0 : -100 * (n - i));
      ++live;
    }
  }
  // More cards leave closer together: 5 cards go 0.08 s apart. With 14 the gap would be -0.01 s,
  // and then one card leaves per frame.
  const float gap = 0.13f - 0.01f * static_cast<float>(live);
  Ref<MenuCardViewer> member;
  // Loops over a copy, because other code can run at each co_await and may change cardBuffer
  // meanwhile.
  for (const Ref<MenuCardViewer>& card : std::vector(cardBuffer)) {
    if (!InStrip(*card)) {
      continue;
    }
    if (isMarked(*card)) {
      member = card;
      continue;
    }
    FlyBack(*card);
    co_await (gap > 0 ? Seconds(gap) : NextFrame());
  }
  if (member) {
    FlyBack(*member);
  }
  co_await Seconds(0.3);
  // The card at the destination appears 0.3 s after the last one left, and the flying cards are
  // hidden 0.2 s after that, so the place is not empty in between.
  ShowPopPosObj();
  co_await Seconds(0.2);
  for (const Ref<MenuCardViewer>& card : cardBuffer) {
    card->panel->node().SetActive(false);
  }
  // Without this reset the next close would return at the test on top and no card would fly.
  closing = false;
}

void SelectedCardManagePanel::FlyBack(MenuCardViewer& card) {
  SoundManager::Instance()->PlaySfx(audioCard);
  if (!popPos) {
    return;
  }
  Node& flier = card.panel->node();
  // Out of the strip, which would clip it on the way.
  flier.SetParent(node(), Keep::World);
  SpringMover::ToWorld(flier, popPos->Position(), kCardSpring);
  // Read after the change of parent, since that alters the local scale. The local scale is
  // multiplied by the ratio of the world scales: local 0.8 at world 0.5, bound for world 1, ends
  // at local 1.6.
  const Vec3 from = flier.WorldScale();
  const Vec3 to = popPos->WorldScale();
  Tween::Scale(flier, flier.LocalScale() * to / from, kCardScaleSeconds);
}

void SelectedCardManagePanel::ShowPopPosObj() {
  if (!popPos) {
    return;
  }
  popPos->SetActive(true);
  if (const Ref<MenuCardViewer> face = popPos->Get<MenuCardViewer>()) {
    face->PlayAnimation("stand", true);
  }
}

}  // namespace orvalen
