#include "shop/gacha/card_gacha_get_view.h"

#include <map>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/popup_controller.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/reveal/gacha_card_area.h"
#include "cards/table/card_texture_bakery.h"
#include "cards/views/menu_card_viewer.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"

namespace orvalen {

COMPONENT(CardGachaGetView, BASE(CardRevealView), FIELD(singleArea), FIELD(cardList),
          FIELD(entryTemplate), FIELD(closeGroup), OPTIONAL(turnHint), OPTIONAL(fastButton),
          FIELD(sameCountLabel), OPTIONAL(reasonLabel), FIELD(homeButtonPos), FIELD(scmpTemplate),
          OPTIONAL(sameCardEffect), FIELD(sameCountColor), HANDLER(TimeScale3times),
          HANDLER(Close));
COMPONENT(HideWhenGacha, FIELD(objs));

namespace {

// What the reply brought, held until the reveal is there to take it.
struct Pending {
  bool expected = false;
  bool arrived = false;
  bool success = false;
  std::vector<std::shared_ptr<CardInfo>> cards;
  bool matchingBonus = false;
  std::vector<std::string> reason;
  std::string bonusText;
};
WorldLocal<Pending> pending;

constexpr float kFastTimeScale = 2;
constexpr float kShowFlipped = 0.9f;
constexpr float kToListSeconds = 0.3f;
constexpr float kListScale = 0.36f;
constexpr float kHomeSeconds = 0.33f;
constexpr float kHomeStagger = 0.04f;
constexpr int kPanelAbove = 50;

bool IsShown(const std::string& reason) {
  return !reason.empty() && reason != "none";
}

}  // namespace

void CardGachaGetView::Expect() {
  *pending = Pending{.expected = true};
}

void CardGachaGetView::Deliver(bool success, std::vector<std::shared_ptr<CardInfo>> cards,
                               bool matchingBonus, std::vector<std::string> reason,
                               std::string bonusText) {
  *pending = Pending{.expected = true,
                     .arrived = true,
                     .success = success,
                     .cards = std::move(cards),
                     .matchingBonus = matchingBonus,
                     .reason = std::move(reason),
                     .bonusText = std::move(bonusText)};
}

bool CardGachaGetView::IsWaiting() {
  return pending->expected && !pending->arrived;
}

void CardGachaGetView::OnWake() {
  CardRevealView::OnWake();
  obj = this;
  entryTemplate->SetActive(false);
  closeGroup->SetActive(false);
  sameCountLabel->SetActive(false);
  if (reasonLabel) {
    reasonLabel->SetActive(false);
  }
}

void CardGachaGetView::OnStart() {
  StartRoutine(ShowTime(), "ShowTime");
}

void CardGachaGetView::OnEnabled() {
  CardRevealView::OnEnabled();
  pop->RegisterCloseRoutine(this, &CardGachaGetView::CheckClose);
  for (const Ref<HideWhenGacha>& hide : World::Current().FindAll<HideWhenGacha>()) {
    hide->StartGacha();
  }
}

void CardGachaGetView::OnDisabled() {
  pop->UnregisterCloseRoutine(this);
  CardRevealView::OnDisabled();
  TimeScaleNormal();
  for (const Ref<HideWhenGacha>& hide :
       World::Current().FindAll<HideWhenGacha>(Include::Inactive)) {
    hide->EndGacha();
  }
}

void CardGachaGetView::OnDestroyed() {
  TimeScaleNormal();
  *pending = {};
}

void CardGachaGetView::Apply(std::vector<std::shared_ptr<CardInfo>> cards, bool matchingBonus,
                             std::vector<std::string> reason) {
  std::ranges::move(cards, std::back_inserter(newCards_));
  matchingBonus_ = matchingBonus;
  reason_ = std::move(reason);
}

Routine CardGachaGetView::ShowTime() {
  while (!pending->arrived) {
    co_await NextFrame();
  }
  Pending reply = std::move(*pending);
  *pending = {};
  if (!reply.success || reply.cards.empty()) {
    Close();
    co_return;
  }
  Apply(std::move(reply.cards), reply.matchingBonus, std::move(reply.reason));
  const bool several = newCards_.size() > 1;
  fastable_ = several;
  if (fastButton) {
    fastButton->SetActive(several);
  }
  if (const Ref<CardTextureBakery> bakery = CardTextureBakery::obj; bakery && several) {
    for (size_t index = 0; index < newCards_.size(); ++index) {
      bakery->CaptureCardForGacha(static_cast<int>(index), newCards_[index]);
    }
  }
  for (size_t index = 0; index < newCards_.size(); ++index) {
    co_await RevealOne(newCards_[index], static_cast<int>(index), several);
  }
  fastable_ = false;
  TimeScaleNormal();
  if (fastButton) {
    fastButton->SetActive(false);
  }
  if (!reply.bonusText.empty()) {
    sameCountLabel->SetText(reply.bonusText);
    sameCountLabel->SetActive(true);
    RestartTweeners(sameCountLabel->node());
  }
  for (const Ref<Node>& entry : entries_) {
    if (const Ref<Button> button = entry->Get<Button>()) {
      button->SetEnabled(true);
    }
  }
  closeGroup->SetActive(true);
  done_ = true;
}

Routine CardGachaGetView::RevealOne(std::shared_ptr<CardInfo> card, int index, bool several) {
  area_ = Instantiate(singleArea, camera)->Get<GachaCardArea>();
  ClientUtil::InitTransform(area_->node());
  area_->SetActive(true);
  area_->mom = this;
  area_->StartRoutine(area_->Apply(card));
  if (turnHint) {
    turnHint->SetActive(true);
  }
  if (reasonLabel) {
    const bool shown = index < std::ssize(reason_) && IsShown(reason_[index]);
    reasonLabel->SetActive(shown);
    if (shown) {
      reasonLabel->SetText(ClientUtil::GetLocalStr(reason_[index]));
    }
  }
  while (area_ && !area_->flipped) {
    co_await NextFrame();
  }
  if (turnHint) {
    turnHint->SetActive(false);
  }
  if (!several || !area_) {
    co_return;
  }
  co_await Seconds(kShowFlipped);
  AddToList(card, index);
  const Ref<Node> entry = entries_.back();
  area_->ClearEffect();
  area_->dropable->body->isKinematic = true;
  Tween::MoveWorld(area_->node(), entry->Position(), kToListSeconds).With(Ease::OutSine);
  co_await Tween::Scale(area_->node(), kListScale, kToListSeconds).With(Ease::OutSine);
  if (const Ref<Widget> widget = entry->Get<Widget>()) {
    widget->SetAlpha(1);
  }
  area_->node().Destroy();
  if (label) {
    label->SetActive(false);
  }
}

// The entry shows the card's face from its cell of the card atlas, and counts its repeats.
void CardGachaGetView::AddToList(const std::shared_ptr<CardInfo>& card, int index) {
  const Ref<Node> entry = Instantiate(entryTemplate, cardList);
  ClientUtil::InitTransform(entry);
  entry->SetName("Drawn" + std::to_string(index));
  entry->SetActive(true);
  // Laid out at once, so that the card knows where to fly; it shows when it lands there.
  if (const Ref<Widget> widget = entry->Get<Widget>()) {
    widget->SetAlpha(0);
  }
  if (const Ref<Picture> face = entry->Find("Face") ? entry->Find("Face")->Get<Picture>() : nullptr;
      face && CardTextureBakery::obj) {
    const Vec2 offset = CardTextureBakery::GetOffset(index + kDeckSlotCount);
    face->texture = CardTextureBakery::obj->cardTexture;
    face->uv = {offset.x, offset.y, CardTextureBakery::SCALE_X, CardTextureBakery::SCALE_Y};
  }
  int copies = 0;
  for (size_t k = 0; k <= static_cast<size_t>(index) && k < newCards_.size(); ++k) {
    copies += newCards_[k]->MasterCardID == card->MasterCardID ? 1 : 0;
  }
  if (const Ref<Node> count = entry->Find("Count")) {
    count->SetActive(copies > 1);
    if (const Ref<Label> text = count->Get<Label>(); text && copies > 1) {
      text->SetText("x" + std::to_string(copies));
      if (!sameCountColor.empty()) {
        text->SetColor(sameCountColor[std::min<size_t>(copies - 2, sameCountColor.size() - 1)]);
      }
    }
  }
  if (copies > 1 && sameCardEffect) {
    ClientUtil::InitTransform(Instantiate(sameCardEffect, entry));
  }
  if (const Ref<Button> button = entry->Get<Button>()) {
    button->SetEnabled(false);
    button->onClick.Set(this, [this, entryRef = Ref<Node>(entry), card] {
      ShowCardInfoPanelParam(entryRef, card);
    });
  }
  entries_.push_back(entry);
  cardList->Reposition();
}

void CardGachaGetView::OpenSelectedCard(GachaCardArea& area) {
  ShowCardInfoPanelParam(area.resultCard->node(), area.resultCard->ci);
}

void CardGachaGetView::ShowCardInfoPanelParam(const NodeArg& tran, std::shared_ptr<CardInfo> ci) {
  const Ref<SelectedCardManagePanel> panel = Panel();
  if (panel->IsActive() || !ci) {
    return;
  }
  std::shared_ptr<CardInfo> card = Hub().GetCardByID(ci->ID);
  if (!card) {
    card = std::move(ci);
  }
  SelectedCardManagePanel::popPos = tran;
  panel->Open(card, {card}, true);
}

Ref<SelectedCardManagePanel> CardGachaGetView::Panel() {
  if (!scmp) {
    scmp = Instantiate(scmpTemplate, node())->Get<SelectedCardManagePanel>();
    ClientUtil::SetLayerRecursive(scmp->node(), node().Layer(), true);
    if (const Ref<orvalen::Panel> own = node().Get<orvalen::Panel>(); own && scmp->panel) {
      scmp->panel->depth = own->depth + kPanelAbove;
    }
  }
  return scmp;
}

void CardGachaGetView::ShowCardManagePanel(std::shared_ptr<CardInfo> ci) {
  manageCardInfo_ = std::move(ci);
  Close();
}

void CardGachaGetView::TimeScale3times() {
  if (fastable_) {
    Clock::SetTimeScale(std::max(Clock::TimeScale(), kFastTimeScale));
  }
}

void CardGachaGetView::TimeScaleNormal() {
  Clock::SetTimeScale(GameManager::GameSpeed());
}

void CardGachaGetView::Close() {
  pop->Close();
}

// Before the end, leaving is asked about: the cards are the player's all the same. At the end the
// cards fly home.
Routine CardGachaGetView::CheckClose() {
  // A refused draw closes before it has anything to show.
  if (!done_ && !newCards_.empty()) {
    const auto answer = std::make_shared<int>(0);
    Hub().ShowYesNoPopUpBox(
        ClientUtil::GetLocalStr("POPUP_GACHA_EXIT"), [answer] { *answer = 1; },
        [answer] { *answer = -1; });
    while (*answer == 0) {
      co_await NextFrame();
    }
    if (*answer < 0) {
      pop->RejectClose();
      co_return;
    }
  }
  co_await FlyHome();
  if (manageCardInfo_ && MainMenuController::obj) {
    MainMenuController::obj->OpenCardList();
  }
}

Routine CardGachaGetView::FlyHome() {
  float delay = 0;
  for (const Ref<Node>& entry : entries_) {
    if (entry) {
      Tween::MoveWorld(entry, homeButtonPos->Position(), kHomeSeconds)
          .After(delay)
          .With(Ease::OutCubic);
      Tween::Scale(entry, 0.2f, kHomeSeconds).After(delay).With(Ease::OutCubic);
      delay += kHomeStagger;
    }
  }
  if (area_) {
    Tween::MoveWorld(area_->node(), homeButtonPos->Position(), kHomeSeconds).With(Ease::OutCubic);
    Tween::Scale(area_->node(), 0.1f, kHomeSeconds).With(Ease::OutCubic);
  }
  co_await Seconds(kHomeSeconds + delay);
}

void HideWhenGacha::StartGacha() {
  for (const Ref<Node>& node : objs) {
    node->SetActive(false);
  }
}

void HideWhenGacha::EndGacha() {
  for (const Ref<Node>& node : objs) {
    if (node) {
      node->SetActive(true);
    }
  }
}

}  // namespace orvalen
