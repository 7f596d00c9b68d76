#include "shop/gacha/card_gacha_get_view.h"

#include <map>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/popup_controller.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/reveal/gacha_card_area.h"
#include "cards/table/card_texture_bakery.h"
#include "cards/table/main_card_table.h"
#include "cards/views/menu_card_viewer.h"
#include "data/tables/card_rows.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/movers.h"
#include "platform/core/format.h"
#include "platform/input/input.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/render/particles.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"
#include "shop/gacha/gacha_menu.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(CardGachaGetView, BASE(CardRevealView), FIELD(singleArea), FIELD(cardList),
          FIELD(entryTemplate), FIELD(closeGroup), OPTIONAL(turnHint), OPTIONAL(fastButton),
          FIELD(sameCountLabel), OPTIONAL(reasonLabel), FIELD(homeButtonPos), FIELD(scmpTemplate),
          OPTIONAL(sameCardEffect), FIELD(sameCountColor), FIELD(black), FIELD(blackSeconds),
          FIELD(magicCircle), OPTIONAL(startGacha), OPTIONAL(startGachaCash),
          FIELD(soundSummonByTier), OPTIONAL(soundMoveList), OPTIONAL(soundMoveHome),
          OPTIONAL(manageButton), HANDLER(TimeScale3times), HANDLER(Close));
COMPONENT(HideWhenGacha, FIELD(objs));

namespace {

// What the reply brought, held until the reveal is there to take it.
struct Pending {
  bool expected = false;
  bool isCash = false;
  bool arrived = false;
  bool success = false;
  std::vector<std::shared_ptr<CardInfo>> cards;
  bool matchingBonus = false;
  std::vector<std::string> reason;
  std::string bonusText;
};
WorldLocal<Pending> pending;

constexpr float kFastTimeScale = 2;
// The summoning, before and between the cards.
constexpr float kBookEffectAfter = 0.1f;
constexpr float kBookBurns = 0.5f;
constexpr float kFirstShow = 0.33f;
constexpr float kFirstDarkening = 2;
constexpr float kBetweenCards = 0.3f;
constexpr float kSummonEffect = 0.15f;
constexpr float kGoodCard = 0.25f;
constexpr float kShowCard = 1.6f;
// A turned card of a draw of several stays until a tap, or this long when it goes faster.
constexpr float kFastLingers = 1;
constexpr float kLeastLingers = 0.33f;
constexpr float kFastFaceDown = 0.3f;
constexpr float kWaitingDarkness = 0.6f;
constexpr float kShakeDecay = 0.005f;
constexpr float kToListSeconds = 0.3f;
constexpr float kListScale = 0.36f;
constexpr float kHomeSeconds = 0.33f;
constexpr float kHomeStagger = 0.04f;
constexpr int kPanelAbove = 50;

bool IsShown(const std::string& reason) {
  return !reason.empty() && reason != "none";
}

Ref<orvalen::Panel> MainMenuPanel() {
  const Ref<MainMenuController> menu = MainMenuController::obj;
  return menu ? menu->Get<orvalen::Panel>() : nullptr;
}

}  // namespace

void CardGachaGetView::Expect(bool isCash) {
  *pending = Pending{.expected = true, .isCash = isCash};
}

void CardGachaGetView::Deliver(bool success, std::vector<std::shared_ptr<CardInfo>> cards,
                               bool matchingBonus, std::vector<std::string> reason,
                               std::string bonusText) {
  *pending = Pending{.expected = true,
                     .isCash = pending->isCash,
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
  UpdateMagicCircle(-1, -1, false);
  for (const Ref<Node>& start : {startGacha, startGachaCash}) {
    if (start) {
      start->SetActive(false);
    }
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
  ShowMainMenu();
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
  co_await Summon();
  Pending reply = std::move(*pending);
  *pending = {};
  if (!reply.success || reply.cards.empty()) {
    Close();
    co_return;
  }
  isCash_ = reply.isCash;
  Apply(std::move(reply.cards), reply.matchingBonus, std::move(reply.reason));
  const bool several = newCards_.size() > 1;
  fastable_ = several;
  if (fastButton) {
    fastButton->SetActive(several);
  }
  if (const Ref<MainCardTable> table = MainCardTable::obj) {
    table->StartRoutine(table->CameraShakeForSummon());
  }
  if (const Ref<CardTextureBakery> bakery = CardTextureBakery::obj; bakery && several) {
    for (size_t index = 0; index < newCards_.size(); ++index) {
      bakery->CaptureCardForGacha(static_cast<int>(index), newCards_[index]);
    }
  }
  co_await Seconds(kBookBurns);
  if (const Ref<MainCardTable> table = MainCardTable::obj) {
    Particles::StopAll(table->bookEffect);
  }
  co_await Seconds(kFirstShow);
  // The table stays sharp under the dark: blurring the whole screen would cost the software
  // driver more than all the rest of the reveal.
  TweenBlack(true, kFirstDarkening);
  for (size_t index = 0; index < newCards_.size(); ++index) {
    co_await RevealOne(newCards_[index], static_cast<int>(index), several);
  }
  fastable_ = false;
  TimeScaleNormal();
  // The list lies where the circles were.
  if (several) {
    UpdateMagicCircle(-1, -1, false);
  }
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

// The card table turns to its book, which burns until the reply is there.
Routine CardGachaGetView::Summon() {
  SoundManager::Instance()->BGMFadeOut();
  black->SetAlpha(0.01f);
  if (const Ref<orvalen::Panel> menu = MainMenuPanel()) {
    menu->SetAlpha(0);
  }
  const Ref<MainCardTable> table = MainCardTable::obj;
  if (table) {
    table->MoveCam(MainCardTable::CamPos::Gacha, 0);
  }
  co_await Seconds(kBookEffectAfter);
  if (table) {
    table->StartEffect();
  }
  while (!pending->arrived) {
    co_await NextFrame();
  }
}

// The circle of the card's tier lights up under where it will land.
Routine CardGachaGetView::SummonOne(std::shared_ptr<CardInfo> card) {
  const int tier = card->GetMasterCard().Tier;
  TweenBlack(true, 0);
  if (const Ref<Node>& start = isCash_ ? startGachaCash : startGacha) {
    start->SetActive(true);
    Particles::PlayAll(start);
  }
  if (tier >= 0 && tier < std::ssize(soundSummonByTier)) {
    PlaySound(soundSummonByTier[tier]);
  }
  co_await Seconds(kSummonEffect);
  if (tier > 1) {
    co_await Seconds(kGoodCard);
  }
  UpdateMagicCircle(tier, -1, false);
  co_await Seconds(kShowCard);
}

Routine CardGachaGetView::RevealOne(std::shared_ptr<CardInfo> card, int index, bool several) {
  if (index > 0) {
    co_await Seconds(kBetweenCards);
  }
  co_await SummonOne(card);
  const int tier = card->GetMasterCard().Tier;
  area_ = Instantiate(singleArea, camera)->Get<GachaCardArea>();
  ClientUtil::InitTransform(area_->node());
  area_->SetActive(true);
  area_->mom = this;
  area_->openOnTap = !several;
  area_->StartRoutine(area_->Apply(card));
  ShakeTable(GetShakeIntensity(*card));
  TweenBlack(false, 0);
  EventSceneController::Instance()->OnEvent("SummonGachaCard");
  if (tier > 2) {
    TimeScaleNormal();
  } else if (Clock::TimeScale() >= kFastTimeScale) {
    co_await Seconds(kFastFaceDown);
  }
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
    // Going faster, the lower tiers turn themselves over.
    if (Clock::TimeScale() >= kFastTimeScale && tier <= 2) {
      area_->ToLeft();
    }
    co_await NextFrame();
  }
  if (reasonLabel) {
    reasonLabel->SetActive(false);
  }
  if (turnHint) {
    turnHint->SetActive(false);
  }
  EventSceneController::Instance()->OnEvent("FlipGachaCard");
  ShakeTable(GetShakeIntensity(*card));
  if (tier >= 3 && !card->GetMasterCard().IsAtbWildCard()) {
    UpdateMagicCircle(tier, static_cast<int>(card->atb), true);
  }
  if (!several || !area_) {
    co_return;
  }
  co_await WaitToMoveOn();
  AddToList(card, index);
  PlaySound(index == 0 ? soundMoveHome : soundMoveList);
  const Ref<Node> entry = entries_.back();
  area_->ClearEffect();
  area_->dropable->body->isKinematic = true;
  Particles::StopAll(magicCircle);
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

// A turned card of several stays until the player taps, unless the draw goes faster.
Routine CardGachaGetView::WaitToMoveOn() {
  if (Clock::TimeScale() >= kFastTimeScale) {
    co_await Seconds(kFastLingers);
  }
  const double since = Clock::Time();
  co_await Until([since] {
    const bool asking = Hub().popupBox2 && Hub().popupBox2->IsActive();
    return Clock::Time() - since >= kLeastLingers && !asking &&
           (Input::CurrentPointer().wentDown || Clock::TimeScale() >= kFastTimeScale);
  });
}

void CardGachaGetView::TweenBlack(bool toBlack, float duration) {
  const float from = black->Alpha();
  const float to = toBlack ? 1 : kWaitingDarkness;
  Tween::Alpha(black, to, duration > 0 ? duration : std::abs(from - to) * blackSeconds);
}

void CardGachaGetView::ShakeTable(float intensity) {
  if (const Ref<MainCardTable> table = MainCardTable::obj) {
    table->cameraShake->DoShake(intensity, kShakeDecay);
  }
}

float CardGachaGetView::GetShakeIntensity(const CardInfo& ci) {
  return static_cast<float>(ci.GetMasterCard().Tier) * 0.007f + 0.004f;
}

void CardGachaGetView::UpdateMagicCircle(int tier, int atb, bool stopPrevEff) {
  const std::string name = atb != -1    ? EnumName(static_cast<CardAttribute>(atb))
                           : tier != -1 ? Format("Tier{0}", tier)
                                        : std::string();
  if (stopPrevEff) {
    Particles::StopAll(magicCircle);
  }
  for (const Ref<Node>& child : magicCircle->Children()) {
    if (child->Name() == name) {
      child->SetActive(true);
      Particles::PlayAll(child);
      RestartTweeners(child);
    } else if (!stopPrevEff) {
      child->SetActive(false);
    }
  }
}

// A card with no plus cheers. The others strike the pose of their job's category: a sword swings
// if its figure can, a shield is raised where there is one, and the rest cast.
void CardGachaGetView::PlayAnimation(const MenuCardViewer& cv) {
  if (!cv.ci) {
    return;
  }
  std::string_view pose = "skill";
  if (cv.ci->Plus == 0) {
    pose = "win";
  } else if (const JobCategory category = cv.ci->GetClass(); category == JobCategory::Sword) {
    pose = cv.HasAnim("attack") ? "attack" : "skill";
  } else if (category == JobCategory::Faith) {
    pose = cv.HasParts("wp_sh") ? "defence" : "skill";
  }
  cv.PlayAnimation(pose, false);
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
    // Only here does the panel offer to take its card to the card list.
    if (const Ref<Node> actions = scmp->node().FindDescendant("Actions"); actions && manageButton) {
      const Ref<Node> manage = Instantiate(manageButton, actions);
      manage->SetActive(true);
      manage->Get<Button>()->onClick.Set(scmp.Get(), &SelectedCardManagePanel::ShowCardManagePanel);
      scmp->showCardManagePanel = manage;
    }
  }
  return scmp;
}

// Once closed, the main menu turns to the card's page of the card list and opens it there.
void CardGachaGetView::ShowCardManagePanel(std::shared_ptr<CardInfo> ci) {
  manageCardInfo_ = std::move(ci);
  ListenUntilDestroyed(pop->onDidClose, &CardGachaGetView::HandOverCard);
  Close();
}

void CardGachaGetView::HandOverCard() {
  if (const Ref<MainMenuController> menu = MainMenuController::obj; menu && manageCardInfo_) {
    menu->ShowCardInCardList(std::exchange(manageCardInfo_, nullptr));
  }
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
  if (const Ref<MainCardTable> table = MainCardTable::obj) {
    table->cameraShake->StopShake();
    table->EndEffect();
  }
  Particles::StopAll(magicCircle);
  co_await FlyHome();
  SoundManager::Instance()->BGMFadeIn();
  ShowMainMenu();
  // A guest who has just drawn several cards has something to lose.
  if (newCards_.size() > 1) {
    Hub().CheckShowGuestAlertPopup(1);
  }
}

// The table looks at the pedlar again if the reveal came from there, else at the deck.
void CardGachaGetView::ShowMainMenu() {
  if (const Ref<MainCardTable> table = MainCardTable::obj) {
    if (World::Current().FindAll<GachaMenu>().empty()) {
      table->MoveCam(MainCardTable::CamPos::Default, 0);
    }
  }
  if (const Ref<orvalen::Panel> menu = MainMenuPanel()) {
    menu->SetAlpha(1);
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
      CallAfter(delay, [this] { PlaySound(soundMoveHome); });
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
