/*
 * Shows one card big over a strip of candidates and keeps the two in step. A forced Open starts
 * Rearrange, which fills the strip from reused cells and flies the faces out of popPos one by one.
 * After that OnFrame follows the strip, and when another card comes nearest to the cursor,
 * SelectFromStrip passes it back to Open without force. cardBuffer and cells_ run in parallel and
 * only grow here, so a cell's own active flag tells whether its card belongs to the present strip.
 * OnEnabled takes over the hub's back button and the preset bar, and OnDisabled gives them back.
 */
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/collection/craftable_card_preview.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/back_btn.h"
#include "app/ui/black_blocker.h"
#include "app/ui/popup_controller.h"
#include "app/ui/popup_manager.h"
#include "cards/deck/preset_slot_selector.h"
#include "cards/manage/card_manage_box_spinner.h"
#include "cards/manage/card_piece_info.h"
#include "cards/manage/card_skill_menu.h"
#include "cards/manage/enchant_menu.h"
#include "cards/manage/evolve_menu.h"
#include "cards/views/menu_card_viewer.h"
#include "data/tables/card_rows.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/core/lists.h"
#include "platform/motion/spring_mover.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/toggle.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/panel.h"

namespace orvalen {

COMPONENT(SelectedCardManagePanel, FIELD(simpleCardViewer), OPTIONAL(panel), FIELD(grid),
          OPTIONAL(mainMenuCtrl), FIELD(selectedCardView), OPTIONAL(startingMemberBtn),
          OPTIONAL(startingMemberUsing), OPTIONAL(showCardManagePanel), OPTIONAL(craftBtn),
          OPTIONAL(repCardBtn), OPTIONAL(bonusLabel), OPTIONAL(blockerForClosing),
          OPTIONAL(mycardInfo), OPTIONAL(craftModeBtn), OPTIONAL(myCardModeBtn), FIELD(openClose),
          OPTIONAL(blockScreenForUpgrade), OPTIONAL(audioCard), OPTIONAL(audioSkillup),
          OPTIONAL(cardManageBox), OPTIONAL(blocker), OPTIONAL(centerOnChild), OPTIONAL(cursor),
          OPTIONAL(scroll), OPTIONAL(relativeCardBtn), OPTIONAL(evolveGroup),
          OPTIONAL(enchantGroup), OPTIONAL(grownMark), OPTIONAL(evolveBtn), OPTIONAL(enchantBtn),
          OPTIONAL(skillMenu), OPTIONAL(enchantMenu), OPTIONAL(evolveMenu), OPTIONAL(cardPieceInfo),
          OPTIONAL(craftPreview), OPTIONAL(enchantEff), OPTIONAL(skillupEff), OPTIONAL(evolveStar),
          FIELD(shakeIntensity), OPTIONAL(upgradeResult), OPTIONAL(resultTitle), OPTIONAL(oldStat),
          OPTIONAL(newStat), OPTIONAL(diffStat), OPTIONAL(EvolveSuccess),
          HANDLER(UpgradeResultOpen), HANDLER(UpgradeResultClose), HANDLER(EvolveTestFunc),
          HANDLER(EnchantTestFunc), HANDLER(SkillTestFunc), OPTIONAL(detailTab), OPTIONAL(awakeTab),
          OPTIONAL(pageRow), OPTIONAL(aboveBox), OPTIONAL(stripHint), OPTIONAL(chrome),
          OPTIONAL(closeButton), OPTIONAL(backButtonPlace), FIELD(cardTemplate),
          HANDLER(ShowCardDetail), HANDLER(ShowEnchantMenu), HANDLER(ShowAwakeMenu),
          HANDLER(ShowEvolveMenu), HANDLER(DisableEnchantMenu), HANDLER(DisableEvolveMenu),
          HANDLER(CancelEnchant), HANDLER(SetStartingMember), HANDLER(SetRepCard),
          HANDLER(MakeSelectedCard), HANDLER(OnCraftBtn), HANDLER(ShowRelativeCards),
          HANDLER(ShowCardManagePanel), HANDLER(ClickToClose), HANDLER(SetCenter),
          HANDLER(OnCenter), HANDLER(BlockOff), OPTIONAL(repCardUsing));

namespace {

constexpr float kBackdropInSeconds = 0.5f;
constexpr float kCentringStrength = 10;
// A forced Open sets this so that the strip reaches its card almost at once; OnCenter then puts
// kCentringStrength back for ordinary swipes.
constexpr float kJumpStrength = 100000;

// The strip card's own drawing, which flies between the tapped card and its place in the strip.
Node& Flier(const MenuCardViewer& card) {
  return card.panel->node();
}

// Drops the node exactly onto its parent, with no offset, no turn and scale 1. A caller that wants
// another scale, such as restScale_, has to set it afterwards.
void ResetUnder(Node& node, const NodeArg& parent) {
  node.SetParent(parent, Keep::Local);
  node.SetLocalPosition(Vec3(0));
  node.SetLocalRotation(Quat(1, 0, 0, 0));
  node.SetLocalScale(1);
}

// The deck cannot be switched under an open panel.
void EnablePresetBar(const MainMenuController& menu, bool enabled) {
  if (menu.cardDeckSelector) {
    menu.cardDeckSelector->SetEnable(enabled);
  }
}

void PlayFace(const Ref<Tweener>& tween, bool forward) {
  if (tween) {
    forward ? tween->PlayForward() : tween->PlayReverse();
  }
}

}  // namespace

void SelectedCardManagePanel::OnWake() {
  // Kept from the first waking; OnEnabled and OnDisabled write it back, so a title changed while
  // the panel is open does not last.
  popupTitle = openClose->title;
  // Popups stacked over the panel neither hide it nor show it again.
  ListenUntilDestroyed(openClose->onShowOverrider, &SelectedCardManagePanel::Empty);
  ListenUntilDestroyed(openClose->onHideOverrider, &SelectedCardManagePanel::Empty);
  if (centerOnChild) {
    // Bound by name, so renaming OnCenter means changing this string along with its HANDLER entry.
    centerOnChild->onCenter.Add(Handler{this, "OnCenter"});
  }
  // The pages reach the selected card through mom, so each page that the screen has gets it here.
  if (skillMenu) {
    skillMenu->mom = this;
  }
  if (enchantMenu) {
    enchantMenu->mom = this;
  }
  if (evolveMenu) {
    evolveMenu->mom = this;
  }
}

void SelectedCardManagePanel::OnEnabled() {
  openClose->RegisterCloseRoutine(this, &SelectedCardManagePanel::Close);
  if (blockScreenForUpgrade) {
    ListenWhileEnabled(blockScreenForUpgrade->onDidClose, &SelectedCardManagePanel::BlockOff);
  }
  if (upgradeResult) {
    ListenWhileEnabled(upgradeResult->onDidClose, &SelectedCardManagePanel::UpgradeResultClose);
  }
  if (blockerForClosing) {
    blockerForClosing->SetActive(false);
  }
  if (scroll) {
    scroll->SetEnabled(true);
  }
  openClose->title = popupTitle;
  if (const Ref<BackBtn> back = PopupManager::Instance()->backBtn; back && backButtonPlace) {
    backButtonY_ = back->MoveLevelWith(*backButtonPlace);
  }
  if (skillMenu) {
    skillMenu->SetActive(true);
  }
  if (bonusLabel) {
    bonusLabel->SetText("");
  }
  for (const Ref<Node>& mode : {craftModeBtn, myCardModeBtn}) {
    if (mode) {
      mode->SetActive(false);
    }
  }
  ListenWhileEnabled(RadioStation::OnSelectedCardChangedOnManageMenu,
                     &SelectedCardManagePanel::UpdateSelectedCard);
  if (mainMenuCtrl) {
    EnablePresetBar(*mainMenuCtrl, false);
  }
  // The panel has a close button of its own, and its strip runs along the bottom.
  if (const Ref<BackBtn>& back = PopupManager::Instance()->backBtn) {
    back->Hide();
  }
  if (cardManageBox) {
    // Page 0 is Pages::CardDetail, so an opening starts on the card itself whichever page was
    // showing last.
    cardManageBox->MovePage(0);
  }
  ShowPageRow(true, true);
}

void SelectedCardManagePanel::OnDisabled() {
  openClose->UnregisterCloseRoutine(this);
  openClose->title = popupTitle;
  if (mainMenuCtrl) {
    mainMenuCtrl->UpdateCardSlot(selectedCardIndex);
    EnablePresetBar(*mainMenuCtrl, true);
  }
  if (panel) {
    panel->SetAlpha(0);
  }
  // While this is set, OnFrame ignores the strip and FlyHome leaves landed faces where they are;
  // left set, it would freeze the strip at the next opening.
  closing = false;
  for (const Ref<MenuCardViewer>& card : cardBuffer) {
    card->ReleaseAnimViewer();
  }
  if (World::Current().IsQuitting()) {
    return;
  }
  if (const Ref<BackBtn> back = PopupManager::Instance()->backBtn; back && backButtonY_) {
    // The exchange empties backButtonY_, so one saved height is put back once and a later
    // disabling with no new move leaves the button alone.
    back->SetAnchorYNow(*std::exchange(backButtonY_, std::nullopt));
  }
  PopupManager::Instance()->ShowBackBtn();
  // The flag is read and cleared in one step, so the file is written once at closing, and only if
  // something set it.
  if (std::exchange(Hub().newCardDirty, false)) {
    Hub().WriteToFile();
  }
}

std::shared_ptr<CardInfo> SelectedCardManagePanel::SelectedCard() const {
  // The big face holds the selection: whatever is assigned to its ci is what the pages will act
  // on.
  return selectedCardView->ci;
}

// Serves both the opening and every later change of selection; force separates the two, and the
// steps that jump or start from nothing run only with it.
void SelectedCardManagePanel::Open(std::shared_ptr<CardInfo> selectedCard,
                                   std::vector<std::shared_ptr<CardInfo>> cards, bool force) {
  // cards is the function's own copy, so SelectFromStrip can pass lastUsedCards itself and have it
  // moved back in.
  lastUsedCards = std::move(cards);
  if (!IsActive()) {
    openClose->Open();
    node().SetActive(true);
  }
  Hub().SetNewCardOld(selectedCard->ID);
  std::erase(Hub().userInfoInternal.mLevelUpCardList, selectedCard->ID);
  if (force) {
    // The search for currentCardView below needs the cells already filled and active, which
    // Rearrange does before its first wait. Restarting also drops an arrangement still under way.
    RestartRoutine(arranging_, Rearrange(lastUsedCards));
  }
  // A lone card in a deck slot's strip says that others which fit will stand beside it. A panel
  // that only shows a card (a friend's, the profile's, a new one) never gathers others.
  if (const Ref<Label> hint = stripHint ? stripHint->Get<Label>() : nullptr) {
    const bool several = lastUsedCards.size() > 1;
    hint->SetKey(several ? "CARD_PANEL_SWIPE" : "CARD_PANEL_ALONE");
    stripHint->SetActive(several || EditsSlot());
  }
  if (chrome && force) {
    chrome->GetOrAdd<AlphaTweener>()->PlayTo(1, kBackdropInSeconds);
  }
  selectedCardView->ci = selectedCard;
  selectedCardView->UpdateInfo(false);
  currentCardView = ActiveStripCardShowing(selectedCard->ID);
  if (centerOnChild && currentCardView) {
    if (force) {
      centerOnChild->springStrength = kJumpStrength;
    }
    // Without force the strip is pulled to the card only while it coasts: not held by a finger,
    // yet still moving. A drag in progress is not fought.
    if (force || (scroll && !scroll->IsDragging() && scroll->Momentum() != Vec2(0))) {
      centerOnChild->CenterOn(currentCardView->node());
    }
    if (force && scroll) {
      scroll->SetOffset(scroll->OffsetCentring(currentCardView->node()));
    }
  }
  BlockOff();
  if (mainMenuCtrl) {
    mainMenuCtrl->ResetCardNoti(selectedCardIndex);
  }
  ShowCardDetail();
  // The panel listens to this itself, and UpdateSelectedCard runs in answer. That method must
  // therefore not call Open, or the two would call each other without end.
  RadioStation::SelectedCardChangedOnManageMenu(selectedCard);
  if (blocker) {
    // A new opening fades the backdrop in from clear; a swipe keeps its present alpha, so it does
    // not blink with each card.
    if (force) {
      blocker->widget->SetAlpha(0);
    }
    blocker->time = kBackdropInSeconds;
    blocker->On();
  }
  if (relativeCardBtn) {
    relativeCardBtn->SetActive(!Util::IsNullOrEmptyOrNone(selectedCard->GetMasterCard().Type));
  }
  PlayFace(selectedCardView->Get<Tweener>(), true);
}

// The strip test matters because reused cards keep their old ci. After a strip of 8 and then one
// of 3, cards 3 to 7 still hold the IDs they last showed.
Ref<MenuCardViewer> SelectedCardManagePanel::ActiveStripCardShowing(int id) const {
  for (const Ref<MenuCardViewer>& card : cardBuffer) {
    if (InStrip(*card) && card->ci && card->ci->ID == id) {
      return card;
    }
  }
  return nullptr;
}

// Returns the card at index, making it when the pool is too short. Indices have to be asked for in
// order, since a new card is appended: after a strip of 3, one of 5 reuses 0 to 2 and makes 3 and
// 4.
Ref<MenuCardViewer> SelectedCardManagePanel::StripCard(size_t index) {
  if (index < cardBuffer.size()) {
    return cardBuffer[index];
  }
  const Ref<Node> cell = Instantiate(cardTemplate, grid);
  cell->SetName(fmt::format("StripCard{}", index));
  if (const Ref<Button> button = cell->Get<Button>()) {
    // A tap only centres the cell; FollowStrip then selects its card as it comes nearest to the
    // cursor.
    button->onClick.Add(this, [this, cell] { SetCenter(cell); });
  }
  const Ref<MenuCardViewer> card = cell->GetInChildren<MenuCardViewer>();
  // Read from a fresh copy, before any flight has scaled it. All cells come from one template, so
  // one value serves them all.
  restScale_ = card->node().LocalScale();
  // The cell and its card must be added together, because CellOf pairs them by index.
  cells_.push_back(cell);
  card->SetAnimViewer("Default", 10);
  cardBuffer.push_back(card);
  return card;
}

void SelectedCardManagePanel::ShowStripCard(MenuCardViewer& card,
                                            const std::shared_ptr<CardInfo>& ci) const {
  Node& cell = CellOf(card);
  cell.SetActive(true);
  card.ci = ci;
  if (card.startingMemberMark) {
    card.startingMemberMark->SetActive(!simpleCardViewer && IsStartingMember(ci->ID));
  }
  ResetUnder(cell, grid);
  ResetUnder(Flier(card), cell);
  Flier(card).SetLocalScale(restScale_);
  card.UpdateInfo(false);
  card.SetCardInputable(true);
  // The face is filled at its resting scale, then shrunk to 0 so that it is not seen in its cell
  // during the frame that Rearrange waits.
  Flier(card).SetLocalScale(0);
}

// The cards fly out of the tapped card into the strip, one after the other.
Routine SelectedCardManagePanel::Rearrange(std::vector<std::shared_ptr<CardInfo>> cardInfos) {
  arrangeStartTime = Clock::SinceSceneLoad();
  // Clears the former strip first, so that a shorter list leaves no old cards standing: cells
  // beyond the new count stay off.
  for (const Ref<MenuCardViewer>& card : cardBuffer) {
    Flier(*card).SetActive(true);
    if (InStrip(*card)) {
      ResetUnder(Flier(*card), popPos);
      CellOf(*card).SetActive(false);
    }
  }
  for (size_t i = 0; i < cardInfos.size(); ++i) {
    ShowStripCard(*StripCard(i), cardInfos[i]);
  }
  // The grid places the cells, not the faces; FlyHome later takes each cell's position as its
  // goal.
  grid->Reposition();
  co_await NextFrame();
  if (panel) {
    panel->SetAlpha(1);
  }
  for (const Ref<MenuCardViewer>& card : cardBuffer) {
    if (InStrip(*card) && popPos) {
      ResetUnder(Flier(*card), popPos);
    }
  }
  if (popPos) {
    // Hides the tapped card together with the faces now waiting under it. Each face shows again
    // when FlyHome moves it out to the panel.
    popPos->SetActive(false);
  }
  // More cards leave faster: 3 cards are 0.1 seconds apart, 8 are 0.05, and longer strips stay at
  // 0.05.
  const float gap = std::max(0.13f - 0.01f * static_cast<float>(cardInfos.size()), 0.05f);
  // Walks a copy because the loop waits between cards, and a card added to cardBuffer meanwhile
  // would invalidate its iterators.
  for (const Ref<MenuCardViewer>& card : std::vector(cardBuffer)) {
    if (InStrip(*card)) {
      SoundManager::Instance()->PlaySfx(audioCard);
    }
    FlyHome(*card);
    card->PlayAnimation("stand", true);
    // The others hold the stand pose; only the current card keeps moving.
    if (card != currentCardView) {
      card->PauseAnimation();
    }
    co_await Seconds(gap);
  }
}

// Above the strip, which would clip it, and into its place there.
void SelectedCardManagePanel::FlyHome(MenuCardViewer& card) {
  Node& flier = Flier(card);
  const Ref<Node> cell = &CellOf(card);
  // Keeping the world placement lets the flight begin where the face is now, without a jump at the
  // change of parent.
  flier.SetParent(node(), Keep::World);
  flier.SetLocalRotation(Quat(1, 0, 0, 0));
  // The scale under the panel that looks like restScale_ under the cell. With a rest scale of 1, a
  // cell at world scale 0.5 and a panel at 0.25, it is 1 * 0.5 / 0.25 = 2.
  const Vec3 homeScale = restScale_ * cell->WorldScale() / node().WorldScale();
  Tween::Scale(flier, homeScale, kCardScaleSeconds);
  const Ref<Node> flying = &flier;
  SpringMover::ToWorld(flier, cell->Position(), kCardSpring)
      ->onFinished.Add(this, [this, flying, cell] {
        // On landing the face is hung in its cell, so that it scrolls with the strip. This also
        // makes up for a strip that moved during the flight, as the goal was read only once. A
        // closing panel must not have its faces pulled back like this.
        if (flying && cell && !closing) {
          ResetUnder(*flying, cell);
          flying->SetLocalScale(restScale_);
        }
      });
}

void SelectedCardManagePanel::SetCenter(Ref<Node> target) {
  if (target && centerOnChild) {
    centerOnChild->CenterOn(target);
  }
}

void SelectedCardManagePanel::OnCenter(Ref<Node> /*centeredObject*/) {
  centerOnChild->springStrength = kCentringStrength;
}

void SelectedCardManagePanel::OnFrame() {
  if (centerOnChild && centerOnChild->Centered() && cursor && !closing) {
    FollowStrip();
  }
}

// The card nearest the strip's centre grows and becomes the selected one.
void SelectedCardManagePanel::FollowStrip() {
  Ref<MenuCardViewer> nearest;
  float nearestDistance = 0;
  for (const Ref<MenuCardViewer>& card : cardBuffer) {
    if (!InStrip(*card)) {
      continue;
    }
    Node& cell = CellOf(*card);
    const float d = std::abs(cursor->Position().x - cell.Position().x);
    // Grows the cell smoothly near the centre: twice its size at distance 0, 1.4 times at 0.2, and
    // about 1 at 0.333, where the fixed scale takes over without a visible step.
    cell.SetLocalScale(d < 0.333f ? 2 - 3 * d : 1);
    if (!nearest || d < nearestDistance) {
      nearest = card;
      nearestDistance = d;
    }
  }
  // Compared by ID so that Open runs once per change; without the test it would run every frame.
  if (nearest && nearest->ci && nearest->ci->ID != SelectedCard()->ID) {
    SelectFromStrip(*nearest);
  }
}

void SelectedCardManagePanel::SelectFromStrip(MenuCardViewer& nearest) {
  // The old card is put to rest before Open is called, because Open replaces currentCardView.
  if (currentCardView) {
    currentCardView->PlayAnimation("stand", true);
    currentCardView->PauseAnimation();
    currentCardView->SetSortingOrder(kStripOrder);
  }
  SoundManager::Instance()->PlaySfx(audioCard);
  Open(nearest.ci, lastUsedCards, false);
  // Cards with these two IDs stay paused even as the current card.
  if (nearest.ci->ID == -2 || nearest.ci->ID == -3) {
    nearest.PauseAnimation();
  } else {
    nearest.ResumeAnimation();
  }
  // Drawn above its neighbours at kStripOrder, which the grown card overlaps.
  nearest.SetSortingOrder(kCurrentOrder);
}

// Swaps in ci for the card of the same ID, on the strip and on the big face. A card that
// cardBuffer does not hold changes nothing, not even the big face.
void SelectedCardManagePanel::UpdateSelectedCard(const std::shared_ptr<CardInfo>& ci) {
  const auto shows = [&](const Ref<MenuCardViewer>& card) {
    return card->ci && card->ci->ID == ci->ID;
  };
  const auto found = std::ranges::find_if(cardBuffer, shows);
  if (found == cardBuffer.end()) {
    return;
  }
  // A current view that already shows the ID wins over the first match, which may be a reused card
  // outside the present strip.
  if (!currentCardView || !shows(currentCardView)) {
    currentCardView = *found;
  }
  currentCardView->ci = ci;
  currentCardView->UpdateInfo(false);
  selectedCardView->ci = ci;
  selectedCardView->UpdateInfo(false);
  UpdateCardInfoBtns();
}

bool SelectedCardManagePanel::IsOnMainMenu() const {
  return static_cast<bool>(mainMenuCtrl);
}

// Finds the cell by the card's address, so the card must be one of cardBuffer itself. For a
// stranger the index equals the size, and at() throws.
Node& SelectedCardManagePanel::CellOf(const MenuCardViewer& card) const {
  const auto found = std::ranges::find(cardBuffer, &card, &Ref<MenuCardViewer>::Get);
  return *cells_.at(static_cast<size_t>(found - cardBuffer.begin()));
}

bool SelectedCardManagePanel::InStrip(const MenuCardViewer& card) const {
  // The cell's own flag is read, not its parents', so the answer holds even while the panel is
  // inactive.
  return CellOf(card).IsActiveSelf();
}

bool SelectedCardManagePanel::EditsSlot() const {
  // Having a main menu is not enough, since another panel may be wired to the same one; the menu
  // has to point back at this panel.
  return mainMenuCtrl && mainMenuCtrl->scmp.Get() == this;
}

bool SelectedCardManagePanel::IsStartingMember(int id) const {
  return Contains(Hub().user.CurrentStartingCards(), id);
}

}  // namespace orvalen
