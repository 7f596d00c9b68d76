#include "cards/table/card_texture_bakery.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/startup/title_scene.h"
#include "app/ui/popup_manager.h"
#include "cards/table/main_card_table.h"
#include "cards/views/menu_card_viewer.h"
#include "data/tables/card_rows.h"
#include "foundations/radio_station.h"
#include "platform/core/lists.h"
#include "platform/core/text_table.h"
#include "platform/render/camera.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {
namespace {

using Bakery = CardTextureBakery;

constexpr int kBackCell = 0;
constexpr int kFirstGachaCell = kDeckSlotCount + 1;
constexpr int kCellCount =
    Bakery::COUNT_HORZ * (Bakery::CARD_TEXTURE_SIZE / Bakery::CAPTURE_SIZE_Y);

// In pixels from the atlas's lower left corner.
glm::ivec2 CellOrigin(int cell) {
  return {cell % Bakery::COUNT_HORZ * Bakery::CAPTURE_SIZE_X,
          cell / Bakery::COUNT_HORZ * Bakery::CAPTURE_SIZE_Y};
}

// Up while it lives, however the routine that holds it ends.
struct Raised {
  explicit Raised(bool& flag) : flag(flag) { flag = true; }
  ~Raised() { flag = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

  bool& flag;
};

bool HasDeckSlot(const CardInfo& card) {
  return card.cardIndex >= 0 && card.cardIndex < kDeckSlotCount;
}

// The rectangle, inset alike from every side of the part of the picture that a card shows, in which
// every pixel is opaque, less half a pixel more on each side for filtering, as shares of that part;
// none when no such rectangle is left.
std::optional<Rect> OpaqueMiddle(const Bitmap& pixels, glm::ivec2 shown) {
  shown = glm::min(shown, glm::ivec2(pixels.Width(), pixels.Height()));
  const auto opaqueWithin = [&](int inset) {
    for (int y = inset; y < shown.y - inset; ++y) {
      const Pixel* row = pixels.Data() + ptrdiff_t{y} * pixels.Width();
      if (!AllOpaque(std::span(row + inset, row + shown.x - inset))) {
        return false;
      }
    }
    return true;
  };
  for (int inset = 0; 2 * (inset + 2) < std::min(shown.x, shown.y); ++inset) {
    if (opaqueWithin(inset)) {
      const Vec2 low = Vec2(static_cast<float>(inset + 1)) / Vec2(shown);
      return Rect{low.x, low.y, 1 - 2 * low.x, 1 - 2 * low.y};
    }
  }
  return std::nullopt;
}

void ShowBadges(const MenuCardViewer& face, bool show) {
  face.grade->SetActive(show);
  face.jobIcon->SetActive(show);
  face.level->SetActive(show);
}

}  // namespace

COMPONENT(CardTextureBakery, FIELD(camForCapture), FIELD(cardForCapture));

// Keeps the one face and camera to a routine until that ends or is stopped.
class CardTextureBakery::Turn {
 public:
  explicit Turn(CardTextureBakery& bakery) : bakery_(bakery) {
    bakery_.cameraInUse_ = true;
    bakery_.CaptureReady();
  }
  ~Turn() {
    bakery_.cameraInUse_ = false;
    bakery_.CaptureFinished();
  }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

  static Wait Next(const CardTextureBakery& bakery) {
    return While([&bakery] { return bakery.cameraInUse_; });
  }

 private:
  CardTextureBakery& bakery_;
};

Vec2 CardTextureBakery::GetOffset(int cardIndex) {
  return (Vec2(CellOrigin(cardIndex + 1)) + PADDING / 2) / static_cast<float>(CARD_TEXTURE_SIZE);
}

int CardTextureBakery::CombineValue(const CardInfo& ci) {
  return ci.GetMasterCard().Tier + ci.Level * 100 + ci.MasterCardID * 100'000;
}

void CardTextureBakery::OnWake() {
  obj = this;
  cardTexture = Texture::Blank("All In One", CARD_TEXTURE_SIZE, CARD_TEXTURE_SIZE);
  capturingTexture = Texture::Blank("Card capture", CAPTURE_SIZE_X, CAPTURE_SIZE_Y);
  camForCapture->SetEnabled(false);
  camForCapture->target = capturingTexture;
  CaptureFinished();
  ListenUntilDestroyed(RadioStation::OnStartingCardChanged, &CardTextureBakery::UpdateAll);
  ListenUntilDestroyed(RadioStation::OnCardStatUpdated, &CardTextureBakery::UpdateCapture);
  ListenUntilDestroyed(RadioStation::OnColorBlindModeChanged, &CardTextureBakery::OnLocalize);
  ListenUntilDestroyed(TextTable::Changed(), &CardTextureBakery::OnLocalize);
  ListenUntilDestroyed(RadioStation::OnCardBackChanged, &CardTextureBakery::UpdateCardBack);
}

void CardTextureBakery::OnStart() {
  UpdateCardBack();
  StartRoutine(CaptureLoop());
}

void CardTextureBakery::CaptureCard(std::shared_ptr<CardInfo> ci) {
  if (HasDeckSlot(*ci)) {
    cardInfoToCapture.push_back(std::move(ci));
  }
}

void CardTextureBakery::CaptureCardForGacha(int index, std::shared_ptr<CardInfo> ci) {
  if (index < 0 || kFirstGachaCell + index >= kCellCount) {
    throw Error("The card atlas has no cell for gacha result {}", index);
  }
  cardInfoToCaptureForGacha.emplace_back(index, std::move(ci));
}

void CardTextureBakery::CaptureCardForGacha(const OwnedCards& cards) {
  for (int index = 0; index < std::ssize(cards); ++index) {
    CaptureCardForGacha(index, cards[index]);
  }
}

void CardTextureBakery::RegistCallBack(int cardIndex, Ref<Entity> owner, BakeryCB f) {
  std::erase_if(callback, [](const auto& entry) { return !entry.second.first; });
  callback.emplace(cardIndex, std::pair(std::move(owner), std::move(f)));
}

void CardTextureBakery::UpdateAll(const UserInfo& user) {
  for (const std::shared_ptr<CardInfo>& card : user.CurrentDeck()) {
    if (!CheckCaptured(card->cardIndex) || capturedInfo[card->cardIndex] != CombineValue(*card)) {
      CaptureCard(card);
    }
  }
}

void CardTextureBakery::UpdateCapture(const std::shared_ptr<CardInfo>& ci) {
  if (Contains(Hub().user.CurrentStartingCards(), ci->ID)) {
    CaptureCard(ci);
  }
}

void CardTextureBakery::OnLocalize() {
  for (auto& [cardIndex, value] : capturedInfo) {
    value = 0;
  }
  UpdateAll(Hub().user);
}

void CardTextureBakery::CaptureReady() {
  camForCapture->SetActive(true);
}

// Cells are copied on the graphics device, so there is nothing left to upload.
void CardTextureBakery::CaptureFinished() {
  if (camForCapture) {
    camForCapture->SetActive(false);
  }
}

// The table's cards are photographed once the table can be seen: the menu after a battle opens on
// the map, which hides it, and photographing them under it held the atlas and every portrait at the
// menu's first frames, the most that a long run of battles held. A gacha draw's are photographed
// at once, as the draw needs them.
Routine CardTextureBakery::CaptureLoop() {
  co_await NextFrame();
  // The card list, which covers the table, shows the table's cards gathered into it.
  const auto tableSeen = [] {
    const Ref<MainMenuController> menu = MainMenuController::obj;
    return (MainCardTable::obj && MainCardTable::obj->IsActive()) || (menu && menu->cardListOpened);
  };
  while (true) {
    if (reqCaptureBack > 0 && tableSeen()) {
      co_await CaptureBack();
    }
    // A draw's reveal waits for its faces, the deck's only when a card is dealt or listed.
    while (!cardInfoToCaptureForGacha.empty()) {
      co_await CaptureGachaBatch();
    }
    while (!cardInfoToCapture.empty() && cardInfoToCaptureForGacha.empty() && MayBakeDeck() &&
           tableSeen()) {
      co_await CaptureDeckBatch();
    }
    co_await NextFrame();
  }
}

Routine CardTextureBakery::CaptureBack() {
  co_await Turn::Next(*this);
  const Turn turn(*this);
  cardForCapture->ImmidateFlip(false);
  co_await Capture(kBackCell);
  backCore_ = OpaqueMiddle(capturingTexture->Read(),
                           glm::ivec2(Vec2(CAPTURE_SIZE_X, CAPTURE_SIZE_Y) - PADDING));
  cardForCapture->node().SetLocalAngles({0, 0, 0});
  --reqCaptureBack;
}

// The deck's faces first show once the menu is in front, as a card flies off the pile or the
// cards gather into a list. Under the title, a story and the popups that greet the player they
// wait, since photographing them there, each with its portrait to decode, would only slow the
// frames that the player is shown first.
bool CardTextureBakery::MenuHasShown() {
  const Ref<MainMenuController> menu = MainMenuController::obj;
  menuShown_ = menuShown_ || (!TitleScene::IsOn() && PopupManager::Instance()->popups.empty() &&
                              !EventSceneController::Instance()->IsPlaying() &&
                              !(menu && menu->GreetsThePlayer()));
  return menuShown_;
}

bool CardTextureBakery::MayBakeDeck() {
  return MenuHasShown() || dealtEarly_ > 0;
}

void CardTextureBakery::BakeFirst(int cardIndex) {
  const auto queued = std::ranges::find_if(
      cardInfoToCapture, [&](const auto& card) { return card->cardIndex == cardIndex; });
  if (menuShown_ || queued == cardInfoToCapture.end()) {
    return;
  }
  std::shared_ptr<CardInfo> card = std::move(*queued);
  cardInfoToCapture.erase(queued);
  cardInfoToCapture.push_front(std::move(card));
  ++dealtEarly_;
}

Routine CardTextureBakery::CaptureDeckBatch() {
  std::vector<int> capturedAgain;
  const Raised baking(bakingDeck_);
  {
    co_await Turn::Next(*this);
    const Turn turn(*this);
    while (!cardInfoToCapture.empty() && cardInfoToCaptureForGacha.empty() && MayBakeDeck()) {
      const std::shared_ptr<CardInfo> card = std::move(cardInfoToCapture.front());
      cardInfoToCapture.pop_front();
      dealtEarly_ = std::max(dealtEarly_ - 1, 0);
      // A wild card may have left the deck while it waited.
      if (!HasDeckSlot(*card)) {
        continue;
      }
      const int slot = card->cardIndex;
      if (CheckCaptured(slot)) {
        capturedAgain.push_back(slot);
      }
      co_await CaptureCard_(card, slot + 1);
      capturedInfo[slot] = CombineValue(*card);
    }
  }
  for (const int slot : capturedAgain) {
    const auto [first, last] = callback.equal_range(slot);
    for (const auto& [cardIndex, listener] : std::vector(first, last)) {
      if (listener.first) {
        listener.second();
      }
    }
  }
}

Routine CardTextureBakery::CaptureGachaBatch() {
  co_await Turn::Next(*this);
  const Turn turn(*this);
  while (!cardInfoToCaptureForGacha.empty()) {
    const auto [index, card] = std::move(cardInfoToCaptureForGacha.front());
    cardInfoToCaptureForGacha.pop_front();
    co_await CaptureCard_(card, kFirstGachaCell + index);
  }
}

// The intro's card is a nameless silhouette.
Routine CardTextureBakery::CaptureCardForIntro() {
  co_await Turn::Next(*this);
  const Turn turn(*this);
  const auto card = std::make_shared<CardInfo>();
  card->MasterCardID = INTRO_MASTER_CARD_ID;
  card->Init(nullptr);
  ShowOnFace(card);
  cardForCapture->cardImage->SetColor(Color::Black());
  cardForCapture->cardName->SetKey("INTRO_CARD");
  cardForCapture->color->SetSprite("CardInner_White");
  cardForCapture->frame->SetSprite("card_frame_main_0");
  ShowBadges(*cardForCapture, false);
  co_await Capture(INTRO_CARD_INDEX + 1);
  cardForCapture->cardImage->SetColor(Color::White());
  ShowBadges(*cardForCapture, true);
}

Routine CardTextureBakery::CaptureCard_(std::shared_ptr<CardInfo> ci, int cell) {
  ShowOnFace(std::move(ci));
  co_await Capture(cell);
}

void CardTextureBakery::ShowOnFace(std::shared_ptr<CardInfo> ci) {
  cardForCapture->ci = std::move(ci);
  cardForCapture->UpdateInfo(false);
  cardForCapture->ImmidateFlip(true);
}

Routine CardTextureBakery::Capture(int cell) {
  // The face's widgets lay themselves out meanwhile.
  co_await NextFrame();
  for (const Ref<Node>& mark : {cardForCapture->newBlinker, cardForCapture->startingMemberMark}) {
    if (mark) {
      mark->SetActive(false);
    }
  }
  cardForCapture->grade->Reposition();
  camForCapture->Render();
  cardTexture->CopyFrom(*capturingTexture, CellOrigin(cell).x, CellOrigin(cell).y);
}

}  // namespace orvalen
