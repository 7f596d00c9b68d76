#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/player/card_info.h"
#include "platform/render/texture.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Camera;
class MenuCardViewer;

// Photographs card faces, one a frame, into the atlas that the cards on the table are drawn from.
// Cell 0 holds the card back, the next 27 the deck's slots, and the rest a gacha draw.
class CardTextureBakery : public Behaviour {
 public:
  using BakeryCB = std::function<void()>;

  static constexpr int CARD_TEXTURE_SIZE = 2048;
  static constexpr int CAPTURE_SIZE_X = 255;
  static constexpr int CAPTURE_SIZE_Y = 340;
  static constexpr int COUNT_HORZ = 8;
  // Left out of a cell when it is sampled, so that no neighbour bleeds in.
  static constexpr float PADDING = 2;
  static constexpr float SCALE_X = (CAPTURE_SIZE_X - PADDING) / CARD_TEXTURE_SIZE;
  static constexpr float SCALE_Y = (CAPTURE_SIZE_Y - PADDING) / CARD_TEXTURE_SIZE;
  static constexpr int INTRO_CARD_INDEX = 36;
  static constexpr int INTRO_MASTER_CARD_ID = 49;

  static inline Ref<CardTextureBakery> obj;

  // The texture coordinates of a deck slot's cell. Other cells are asked for as their number
  // less 1.
  static Vec2 GetOffset(int cardIndex);
  static Vec2 GetScale() { return {SCALE_X, SCALE_Y}; }
  // Where the card back hides what lies behind it wholly, however it is filtered, as shares of the
  // part of its cell that a card shows, from the lower left; none until it has been photographed.
  std::optional<Rect> BackCore() const { return backCore_; }
  // Changes whenever a card's face would look different.
  static int CombineValue(const CardInfo& ci);

  // Queued. A card outside the deck's slots is ignored.
  void CaptureCard(std::shared_ptr<CardInfo> ci);
  // Queued. Throws for an index that has no cell.
  void CaptureCardForGacha(int index, std::shared_ptr<CardInfo> ci);
  void CaptureCardForGacha(const OwnedCards& cards);
  // Takes the next turn at the camera.
  Routine CaptureCardForIntro();
  bool CheckCaptured(int cardIndex) const { return capturedInfo.contains(cardIndex); }
  // Whether faces of the deck wait to be photographed, or are being.
  bool BakesDeck() const { return bakingDeck_ || !cardInfoToCapture.empty(); }
  // The deck's faces wait for the menu to come to the front, but that of a card that the pile
  // deals meanwhile goes first at once.
  void BakeFirst(int cardIndex);
  // Whether the card's slot shows this card, as it is now.
  bool ShowsInItsSlot(const CardInfo& ci) const {
    const auto found = capturedInfo.find(ci.cardIndex);
    return found != capturedInfo.end() && found->second == CombineValue(ci);
  }
  // Called whenever the slot is captured again, for as long as the owner lives.
  void RegistCallBack(int cardIndex, Ref<Entity> owner, BakeryCB f);

  void UpdateAll(const UserInfo& user);
  void UpdateCapture(const std::shared_ptr<CardInfo>& ci);
  void OnLocalize();
  void UpdateCardBack() { ++reqCaptureBack; }
  void CaptureReady();
  void CaptureFinished();

  void OnWake() override;
  void OnStart() override;

  Ref<Camera> camForCapture;
  Ref<MenuCardViewer> cardForCapture;
  TexturePtr cardTexture;

 private:
  class Turn;

  Routine CaptureLoop();
  Routine CaptureBack();
  Routine CaptureDeckBatch();
  Routine CaptureGachaBatch();
  Routine CaptureCard_(std::shared_ptr<CardInfo> ci, int cell);
  Routine Capture(int cell);
  void ShowOnFace(std::shared_ptr<CardInfo> ci);
  bool MenuHasShown();
  bool MayBakeDeck();

  std::map<int, int> capturedInfo;
  int reqCaptureBack = 0;
  std::multimap<int, std::pair<Ref<Entity>, BakeryCB>> callback;
  TexturePtr capturingTexture;
  std::deque<std::shared_ptr<CardInfo>> cardInfoToCapture;
  std::deque<std::pair<int, std::shared_ptr<CardInfo>>> cardInfoToCaptureForGacha;
  bool cameraInUse_ = false;
  bool menuShown_ = false;
  int dealtEarly_ = 0;  // Faces to photograph before the menu has come to the front.
  bool bakingDeck_ = false;
  std::optional<Rect> backCore_;
};

}  // namespace orvalen
