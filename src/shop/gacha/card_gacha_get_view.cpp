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
#include "data/gacha.h"
#include "data/tables/card_rows.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/movers.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/input/input.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/render/particles.h"
#include "platform/render/screen.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"
#include "shop/gacha/gacha_card_viewer.h"
#include "shop/gacha/gacha_menu.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(CardGachaGetView, BASE(CardRevealView), FIELD(singleArea), FIELD(cardList),
          FIELD(cardListForReposition), FIELD(gachaCardViewerTemplate), FIELD(listEffTemplates),
          FIELD(closeGroup), OPTIONAL(turnHint), OPTIONAL(fastButton), FIELD(sameCountLabel),
          OPTIONAL(reasonLabel), FIELD(homeButtonPos), FIELD(scmpTemplate),
          OPTIONAL(sameCardEffect), FIELD(sameCountColor), FIELD(black), FIELD(blackSeconds),
          FIELD(magicCircle), OPTIONAL(startGacha), OPTIONAL(startGachaCash),
          OPTIONAL(bookMagicUpTemplate), FIELD(soundSummonByTier), OPTIONAL(soundMoveList),
          OPTIONAL(soundMoveHome), OPTIONAL(manageButton), HANDLER(TimeScale3times),
          HANDLER(Close));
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
constexpr float kRowsDarkness = 0.88f;
constexpr float kRowsDarkening = 0.4f;
constexpr float kShakeDecay = 0.005f;
// The list slides left by half a holder for each further card, so that the fan stays centred.
constexpr float kSlideSeconds = 0.2f;
constexpr float kHomeStagger = 0.033f;
// A repeat is noticed a moment after it is turned; at the end each group sparkles before its bonus.
constexpr float kRepeatNoticed = 1;
constexpr float kBeforeBonuses = 0.5f;
constexpr float kBonusSparkles = 0.5f;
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
                               bool matchingBonus, std::vector<std::string> reason) {
  *pending = Pending{.expected = true,
                     .isCash = pending->isCash,
                     .arrived = true,
                     .success = success,
                     .cards = std::move(cards),
                     .matchingBonus = matchingBonus,
                     .reason = std::move(reason)};
}

bool CardGachaGetView::IsWaiting() {
  return pending->expected && !pending->arrived;
}

void CardGachaGetView::OnWake() {
  CardRevealView::OnWake();
  obj = this;
  gachaCardViewerTemplate->SetActive(false);
  cardListSlideX_ = cardList->cell.x * 0.5f * cardList->node().LocalScale().x;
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
  RaiseBookMagic();
  if (const Ref<MainCardTable> table = MainCardTable::obj) {
    table->StartRoutine(table->CameraShakeForSummon());
  }
  // Even a lone card goes into the list at the end, on its way home.
  if (const Ref<CardTextureBakery> bakery = CardTextureBakery::obj) {
    for (size_t index = 0; index < newCards_.size(); ++index) {
      bakery->CaptureCardForGacha(static_cast<int>(index), newCards_[index]);
    }
  }
  co_await Seconds(kBookBurns);
  if (const Ref<MainCardTable> table = MainCardTable::obj) {
    Particles::StopAll(table->bookEffect);
  }
  Tween::MoveLocalX(cardList->node(), 0, 0.01f);
  co_await Seconds(kFirstShow);
  // The table stays sharp under the dark: blurring the whole screen would cost the software
  // driver more than all the rest of the reveal.
  TweenBlack(true, kFirstDarkening);
  for (size_t index = 0; index < newCards_.size(); ++index) {
    co_await RevealOne(newCards_[index], static_cast<int>(index), several);
  }
  fastable_ = false;
  TimeScaleNormal();
  if (fastButton) {
    fastButton->SetActive(false);
  }
  if (several) {
    // The rows stand on the night, which the table's scattered cards no longer show through.
    Tween::Alpha(black, kRowsDarkness, kRowsDarkening);
    co_await ShowMatchingBonuses();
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

// Beside the book, on the table's own layer, so that it stands in the table's light.
void CardGachaGetView::RaiseBookMagic() {
  const Ref<MainCardTable> table = MainCardTable::obj;
  if (!table || !bookMagicUpTemplate) {
    return;
  }
  const Node& book = *table->bookEffect;
  bookMagic_ = Instantiate(bookMagicUpTemplate, book.Parent());
  ClientUtil::InitTransform(bookMagic_);
  bookMagic_->SetLocalPosition(book.LocalPosition());
  bookMagic_->SetLocalScale(book.LocalScale());
  bookMagic_->SetActive(true);
  ClientUtil::SetLayerRecursive(bookMagic_, book.Layer(), true);
  Particles::PlayAll(bookMagic_);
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
  sameCountLabel->SetActive(false);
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
  // A second copy of the same draw is no news, however long the first stays unseen.
  area_->resultCard->showNewMark = !Contains(drawnOrder_, card->MasterCardID);
  area_->StartRoutine(area_->Apply(card));
  ShakeTable(GetShakeIntensity(*card));
  TweenBlack(false, 0);
  EventSceneController::Instance()->OnEvent("SummonGachaCard");
  if (tier > 2) {
    TimeScaleNormal();
  } else if (Clock::TimeScale() >= kFastTimeScale) {
    co_await Seconds(kFastFaceDown);
  }
  ShowReason(index, true);
  while (area_ && !area_->flipped) {
    // Going faster, the lower tiers turn themselves over.
    if (Clock::TimeScale() >= kFastTimeScale && tier <= 2) {
      area_->ToLeft();
    }
    co_await NextFrame();
  }
  ShowReason(index, false);
  EventSceneController::Instance()->OnEvent("FlipGachaCard");
  ShakeTable(GetShakeIntensity(*card));
  if (tier >= 3 && !card->GetMasterCard().IsAtbWildCard()) {
    UpdateMagicCircle(tier, static_cast<int>(card->atb), true);
  }
  if (!several || !area_) {
    co_return;
  }
  const std::vector<Ref<GachaCardViewer>> same = CopiesOf(card->MasterCardID);
  if (matchingBonus_ && !same.empty()) {
    co_await ShowRepeat(card, same);
  }
  co_await WaitToMoveOn();
  GoToCardList(index, card, index + 1 < std::ssize(newCards_));
  if (matchingBonus_ && !same.empty()) {
    JoinCopies(same);
  }
  for (const Ref<GachaCardViewer>& viewer : createdCards_) {
    viewer->Move();
  }
  if (!Contains(drawnOrder_, card->MasterCardID)) {
    drawnOrder_.push_back(card->MasterCardID);
  }
  Particles::StopAll(magicCircle);
}

// The reason the card came, such as the promised legend, shows while it lies face down.
void CardGachaGetView::ShowReason(int index, bool show) {
  if (turnHint) {
    turnHint->SetActive(show);
  }
  if (!reasonLabel) {
    return;
  }
  const bool shown = show && index < std::ssize(reason_) && IsShown(reason_[index]);
  reasonLabel->SetActive(shown);
  if (shown) {
    reasonLabel->SetText(ClientUtil::GetLocalStr(reason_[index]));
  }
}

// A repeat of a card already in the list: its copies sparkle, and their count is told in the
// colour of how many they are, the louder the more.
Routine CardGachaGetView::ShowRepeat(std::shared_ptr<CardInfo> card,
                                     std::vector<Ref<GachaCardViewer>> same) {
  matchingBonusShown_ = true;
  co_await Seconds(kRepeatNoticed);
  for (const Ref<GachaCardViewer>& copy : same) {
    ShowSameCardEffect(copy->node());
  }
  if (area_) {
    ShowSameCardEffect(area_->resultCard->node());
  }
  const int count = std::ssize(same) + 1;
  // A tier whose repeats earn nothing says nothing of them.
  if (!Gacha::MatchingBonus(card->GetMasterCard().Tier, count)) {
    co_return;
  }
  const std::string text = ClientUtil::GetLocalStr(Format("SAME_CARD_BONUS_{0}", count));
  const Color colour = sameCountColor.empty()
                           ? Color::White()
                           : sameCountColor[std::min(same.size(), sameCountColor.size()) - 1];
  SetSameCountText(*same.front()->sameCountLabel, text, colour, 1);
  SetSameCountText(*sameCountLabel, text, colour,
                   std::min(1.5f, 1 + (0.2f * static_cast<float>(same.size() - 1))));
  ShakeTable(GetSameCardShakeIntensity(count));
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

std::vector<Ref<GachaCardViewer>> CardGachaGetView::CopiesOf(int masterCardID) const {
  std::vector<Ref<GachaCardViewer>> copies;
  for (const Ref<GachaCardViewer>& viewer : createdCards_) {
    if (viewer && viewer->GetMasterCardID() == masterCardID) {
      copies.push_back(viewer);
    }
  }
  return copies;
}

// The turned card shrinks into its holder of the fan, leaning away from where the player touched.
void CardGachaGetView::GoToCardList(int index, std::shared_ptr<CardInfo> ci, bool rotateTween) {
  const std::vector<Ref<Node>> slots = cardList->node().Children();
  if (index >= std::ssize(slots) || !area_) {
    return;
  }
  const int tier = ci->GetMasterCard().Tier;
  const int atb = tier < 3 || ci->GetMasterCard().IsAtbWildCard() ? -1 : static_cast<int>(ci->atb);
  const Ref<GachaCardViewer> viewer =
      Instantiate(gachaCardViewerTemplate, slots[index])->Get<GachaCardViewer>();
  viewer->node().SetName("Drawn" + std::to_string(index));
  viewer->Apply(index, std::move(ci), slots[index], area_->resultCard->node(),
                GachaCardArea::GetEffPrefab(listEffTemplates, tier, atb), tier < 2);
  createdCards_.push_back(viewer);
  if (index > 0) {
    Tween::MoveLocalX(cardList->node(), cardList->node().LocalPosition().x - cardListSlideX_,
                      kSlideSeconds);
  }
  if (rotateTween) {
    viewer->Tilt(Input::CurrentPointer().position, Screen::WindowSize());
  } else {
    viewer->ResetTilt();
  }
  PlaySound(index == 0 ? soundMoveHome : soundMoveList);
  area_->node().Destroy();
  area_ = nullptr;
  if (label) {
    label->SetActive(false);
  }
}

// The new card's count gathers over its group, and the card moves in beside the last of its
// copies: the holders between step one place on, and its own takes the place after that copy.
void CardGachaGetView::JoinCopies(const std::vector<Ref<GachaCardViewer>>& same) {
  std::vector<Ref<GachaCardViewer>> group = same;
  group.push_back(createdCards_.back());
  same.front()->SetSameCountSibling(group);
  const Ref<Node> newSlot = createdCards_.back()->node().Parent();
  const int s = same.back()->node().Parent()->SiblingIndex();
  const int i = newSlot->SiblingIndex();
  if (s + 1 >= i) {
    return;
  }
  newSlot->SetSiblingIndex(s + 1);
  const std::vector<Ref<Node>> slots = cardList->node().Children();
  for (int k = s + 1; k <= i; ++k) {
    Tween::MoveLocal(slots[k], SlotPosition(k), GachaCardViewer::MOVE_TIME).With(Ease::InQuad);
  }
}

Vec3 CardGachaGetView::SlotPosition(int index) const {
  return {cardList->cell.x * static_cast<float>(index), 0, 0};
}

// The fan becomes three rows, in the order of the fan.
void CardGachaGetView::Reposition() {
  int index = 0;
  for (const Ref<Node>& slot : cardList->node().Children()) {
    for (const Ref<GachaCardViewer>& viewer : slot->GetAllInChildren<GachaCardViewer>()) {
      viewer->Reposition(index, cardListForReposition);
    }
    ++index;
  }
  for (const Ref<GachaCardViewer>& viewer : createdCards_) {
    viewer->sameCountLabel->SetActive(false);
  }
}

// Each group of repeats, in the order its card first came, sparkles and shows what the server
// paid for it. The server has paid already; this only tells the player.
Routine CardGachaGetView::ShowMatchingBonuses() {
  // The rows lie where the circles were.
  UpdateMagicCircle(-1, -1, false);
  Reposition();
  sameCountLabel->SetActive(false);
  if (matchingBonusShown_) {
    co_await Seconds(kBeforeBonuses);
  }
  for (const int masterCardID : matchingBonus_ ? drawnOrder_ : std::vector<int>{}) {
    const std::vector<Ref<GachaCardViewer>> copies = CopiesOf(masterCardID);
    if (copies.size() < 2) {
      continue;
    }
    for (const Ref<GachaCardViewer>& copy : copies) {
      ShowSameCardEffect(copy->node());
    }
    co_await Seconds(kBonusSparkles);
    const int tier = MasterTable::Instance().MasterCard[masterCardID].Tier;
    const GachaBonus* bonus = Gacha::MatchingBonus(tier, std::ssize(copies));
    for (const GeneralReward& reward : bonus ? bonus->Reward : std::vector<GeneralReward>{}) {
      Hub().ShowGenericRewardPopup(
          Format(ClientUtil::GetLocalStr("POPUP_SAME_CARD_REWARD"),
                 ClientUtil::GetLocalStr("SCNDT_Tier" + ToText(tier)), std::ssize(copies)),
          "", {}, {}, Util::ObjectToDic(reward));
    }
    co_await NextFrame();
    while (Hub().IsPopupPending("RewardPopup")) {
      co_await NextFrame();
    }
  }
  for (const Ref<GachaCardViewer>& viewer : createdCards_) {
    viewer->SetBtnEnable(true);
  }
}

void CardGachaGetView::SetSameCountText(Label& l, const std::string& str, Color col, float scale) {
  l.SetActive(false);
  l.SetText(str);
  l.gradientBottom = col;
  if (const Ref<ScaleTweener> grow = l.Get<ScaleTweener>()) {
    grow->to = Vec3(scale);
  }
  l.SetActive(true);
  RestartTweeners(l.node());
}

void CardGachaGetView::ShowSameCardEffect(const NodeArg& parent) const {
  if (sameCardEffect) {
    const Ref<Node> effect = Instantiate(sameCardEffect, parent);
    ClientUtil::InitTransform(effect);
    effect->SetActive(true);
  }
}

float CardGachaGetView::GetSameCardShakeIntensity(int count) {
  return (static_cast<float>(count - 2) * 0.006f) + 0.004f;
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
  co_await OnEnd();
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

// Once only. After the reveal the cards fly home, the last first; before its end they just go.
Routine CardGachaGetView::OnEnd() {
  if (alreadyCalled_) {
    co_return;
  }
  alreadyCalled_ = true;
  if (const Ref<MainCardTable> table = MainCardTable::obj) {
    table->cameraShake->StopShake();
    table->EndEffect();
  }
  Particles::StopAll(magicCircle);
  if (closeGroup->IsActiveSelf()) {
    // A lone card still lies in the middle.
    if (area_ && area_->resultCard->ci) {
      GoToCardList(0, area_->resultCard->ci, false);
    }
    co_await FlyHome();
  } else {
    for (const Ref<GachaCardViewer>& viewer : createdCards_) {
      if (viewer) {
        viewer->node().Destroy();
      }
    }
  }
  SoundManager::Instance()->BGMFadeIn();
  createdCards_.clear();
  if (bookMagic_) {
    bookMagic_->Destroy();
  }
}

Routine CardGachaGetView::FlyHome() {
  float delay = 0;
  for (auto viewer = createdCards_.rbegin(); viewer != createdCards_.rend(); ++viewer) {
    if (*viewer) {
      (*viewer)->GoToHome(homeButtonPos->Position(), delay);
      CallAfter(delay, [this] { PlaySound(soundMoveHome); });
      delay += kHomeStagger;
    }
  }
  if (delay > 0) {
    co_await Seconds(delay + GachaCardViewer::MOVE_HOME_TIME + GachaCardViewer::MOVE_HOME_DELAY);
  }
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
