/*
 * Runs the reveal of a single card as a popup, from the drop to the close. SetData unwraps the
 * card and Show starts Reveal, which makes a GachaCardArea, hands it the card and polls its
 * flipped flag. The touch notice doubles as the popup's state: it is switched on once the card has
 * turned, and IsRevealed, the closing touch and the close routine go by it. World gravity is
 * replaced while the view is enabled, so OnEnabled and OnDisabled must stay a pair.
 */
#include "cards/reveal/card_get_view.h"

#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/reveal/gacha_card_area.h"
#include "cards/views/menu_card_viewer.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "platform/motion/tween.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/panel.h"

namespace orvalen {

COMPONENT(CardGetView, BASE(CardRevealView), FIELD(singleArea), FIELD(touchNoti),
          OPTIONAL(turnHint), FIELD(soundFirework), OPTIONAL(scmp), FIELD(scmpTemplate),
          HANDLER(TouchToClose), HANDLER(BlurOn), HANDLER(BlurOff));

namespace {

constexpr Vec2 kGravity = {0, -9.81f};
constexpr float kFireworkDelay = 0.5f;
constexpr float kHomeTurnSeconds = 0.2f;
constexpr float kHomeDelay = 0.12f;
constexpr float kHomeFlightSeconds = 0.33f;
constexpr float kHomeScale = 0.16f;
// Delay plus flight, 0.12 + 0.33 = 0.45 seconds, so the popup closes as the card arrives; change
// the three together.
constexpr float kHomeWait = 0.45f;
// The card panel stands just in front of the popup.
constexpr int kPanelAbove = 50;

enum class Reply { None, Yes, No };

}  // namespace

void CardGetView::OnEnabled() {
  CardRevealView::OnEnabled();
  touchNoti->SetActive(false);
  if (turnHint) {
    turnHint->SetActive(true);
  }
  pop->RegisterCloseRoutine(this, &CardGetView::CheckClose);
  if (createdCardArea) {
    createdCardArea->node().Destroy();
    createdCardArea = nullptr;
  }
  // Gravity is shared by the whole physics world, so the old value is kept for OnDisabled to put
  // back.
  oriGravity = Physics2D::Gravity();
  Physics2D::SetGravity(kGravity);
}

void CardGetView::OnDisabled() {
  CancelAllCalls();
  pop->UnregisterCloseRoutine(this);
  CardRevealView::OnDisabled();
  Physics2D::SetGravity(oriGravity);
}

void CardGetView::SetData(const std::string& /*title*/, const Text& /*text*/, Action /*yesAct*/,
                          Action /*noAct*/, std::any data) {
  // The pointer form of any_cast gives null for another type instead of throwing, so a wrong type
  // and an empty pointer end in the same Error.
  const auto* card = std::any_cast<std::shared_ptr<CardInfo>>(&data);
  if (card == nullptr || !*card) {
    throw Error("The card reveal was given no card");
  }
  Show(*card);
}

void CardGetView::Show(std::shared_ptr<CardInfo> ci) {
  SetActive(true);
  StartRoutine(Reveal(std::move(ci)));
}

Routine CardGetView::Reveal(std::shared_ptr<CardInfo> ci) {
  createdCardArea = Instantiate(singleArea, camera);
  ClientUtil::InitTransform(createdCardArea->node());
  createdCardArea->SetActive(true);
  // Set before Apply starts, because the area reaches the view through mom for the tier label, the
  // shake and the tap.
  createdCardArea->mom = this;
  createdCardArea->StartRoutine(createdCardArea->Apply(std::move(ci)));
  while (!createdCardArea->flipped) {
    co_await NextFrame();
  }
  touchNoti->SetActive(true);
  if (turnHint) {
    turnHint->SetActive(false);
  }
  co_await Seconds(kFireworkDelay);
  PlaySound(soundFirework);
}

bool CardGetView::IsRevealed() const {
  return touchNoti->IsActiveSelf();
}

void CardGetView::OpenSelectedCard(GachaCardArea& area) {
  // Comes before BlurOn, which needs scmp to exist so that it can leave the panel's buttons and
  // layer alone.
  const Ref<SelectedCardManagePanel> panel = Panel();
  const std::shared_ptr<CardInfo>& shown = area.resultCard->ci;
  // The player's own record of the card, which the panel's pages change.
  std::shared_ptr<CardInfo> card = Hub().GetCardByID(shown->ID);
  if (!card) {
    card = shown;
  }
  SelectedCardManagePanel::popPos = area.resultCard->node();
  BlurOn();
  panel->Open(card, {card}, !panel->IsActive());
}

Ref<SelectedCardManagePanel> CardGetView::Panel() {
  if (!scmp) {
    scmp = Instantiate(scmpTemplate, node())->Get<SelectedCardManagePanel>();
    ClientUtil::SetLayerRecursive(scmp->node(), node().Layer(), true);
    // The qualified name is needed because the method Panel hides the type of that name inside the
    // class.
    if (const Ref<orvalen::Panel> own = node().Get<orvalen::Panel>(); own && scmp->panel) {
      scmp->panel->depth = own->depth + kPanelAbove;
    }
    ListenUntilDestroyed(scmp->openClose->onDidClose, &CardGetView::BlurOff);
  }
  return scmp;
}

void CardGetView::TouchToClose() {
  if (IsRevealed()) {
    SetActive(false);
  }
}

// Out of sight too, since the revealed card's figure would stand in front of the panel.
void CardGetView::BlurOn() {
  // Each button's own state is kept, so one that was off before stays off after BlurOff. The two
  // calls must alternate: a second BlurOn would record the buttons as off.
  selectableObj_.clear();
  for (const Ref<Button>& button : node().GetAllInChildren<Button>()) {
    if (!scmp || !button->node().IsWithin(scmp->node())) {
      selectableObj_.emplace_back(button, button->IsEnabled());
      button->SetEnabled(false);
    }
  }
  SetStageLayer(OpenClose::kHiddenLayer);
}

void CardGetView::BlurOff() {
  for (const auto& [button, enabled] : selectableObj_) {
    if (button) {
      button->SetEnabled(enabled);
    }
  }
  selectableObj_.clear();
  SetStageLayer(node().Layer());
}

void CardGetView::SetStageLayer(int layer) {
  for (const Ref<Node>& child : node().Children()) {
    if (!scmp || child != scmp->node()) {
      ClientUtil::SetLayerRecursive(child, layer, true);
    }
  }
}

// The back key, or any close of the popup: a revealed card flies home; before the turn the player
// is asked, and a no keeps the reveal.
Routine CardGetView::CheckClose() {
  if (IsRevealed()) {
    GoToHome();
    co_await Seconds(kHomeWait);
    co_return;
  }
  // Shared with the two callbacks, so the answer still exists if one of them is called after this
  // routine has ended.
  const auto answer = std::make_shared<Reply>(Reply::None);
  Hub().ShowYesNoPopUpBox(
      ClientUtil::GetLocalStr("POPUP_GACHA_EXIT"), [answer] { *answer = Reply::Yes; },
      [answer] { *answer = Reply::No; });
  while (*answer == Reply::None) {
    co_await NextFrame();
  }
  if (*answer == Reply::No) {
    pop->RejectClose();
    co_return;
  }
  while (Hub().popupBox2->IsActiveSelf()) {
    co_await NextFrame();
  }
}

void CardGetView::GoToHome() {
  GachaCardArea& area = *createdCardArea;
  area.ClearEffect();
  // A kinematic body no longer falls or bounces, which would pull against the tweens below.
  area.dropable->body->isKinematic = true;
  area.resultCard->backSide->SetActive(true);
  if (const Ref<Button> button = area.resultCard->Get<Button>()) {
    button->SetEnabled(false);
  }
  if (const Ref<PressScale> press = area.resultCard->Get<PressScale>()) {
    press->SetEnabled(false);
  }
  // The turn runs from 0 to 0.2 seconds and the flight from 0.12 to 0.45, so the card is still
  // turning as it sets off.
  Tween::Rotate(area.node(), {0, 180, 0}, kHomeTurnSeconds).With(Ease::OutSine);
  Tween::MoveWorld(area.node(), touchNoti->Position(), kHomeFlightSeconds)
      .After(kHomeDelay)
      .With(Ease::OutCubic);
  Tween::Scale(area.node(), kHomeScale, kHomeFlightSeconds).After(kHomeDelay).With(Ease::OutCubic);
}

}  // namespace orvalen
