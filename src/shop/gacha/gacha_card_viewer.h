#pragma once

#include <memory>
#include <vector>

#include "data/player/card_info.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Label;
class Picture;
class PositionTweener;
class PressScale;
class RotationTweener;

// One card of a reveal's list of drawn cards: its face, cut from the gacha cells of the card-face
// atlas, with its tier's effect beneath, its back for the flight home, and the count of its
// repeats. It starts exactly over the large card it was revealed on, fans out with the others
// while the draw goes on, takes its cell of three rows at the end, and flies home to the card book.
class GachaCardViewer : public Behaviour {
 public:
  static constexpr float MOVE_TIME = 0.3f;
  static constexpr float GAP_X = 140;
  static constexpr float GAP_Y = 200;
  static constexpr float REPOSITION_SCALE = 1.1f;
  // The fan reaches its full spread with this many cards.
  static constexpr int MAX_COUNT = 7;
  static constexpr float MAX_SPREAD = 12.5f;
  static constexpr float MOVE_HOME_TIME = 0.33f;
  static constexpr float ROTATE_TIME = 0.2f;
  static constexpr float MOVE_HOME_DELAY = 0.12f;
  static constexpr float HOME_SCALE = 0.4f;

  // Becomes drawn card `gachaIndex` where the large card `cv` stands, under the holder `parent`.
  // With `simpleEff`, only the parts of the effect named for the card itself are kept.
  void Apply(int gachaIndex, std::shared_ptr<CardInfo> ci, const NodeArg& parent, const Node& cv,
             const Ref<Node>& effTemplate, bool simpleEff);
  int GetMasterCardID() const { return ci ? ci->MasterCardID : -1; }
  // Its place in the fan, from its holder's place among the holders.
  void Move();
  // Its cell of the final three rows.
  void Reposition(int gachaIndex, const NodeArg& parent);
  void SetBtnEnable(bool enabled);
  // Takes this card's count of repeats over the middle of the group `siblings`.
  void SetSameCountSibling(const std::vector<Ref<GachaCardViewer>>& siblings);
  void GoToHome(Vec3 worldPos, float delay);
  // Leans the card away from where the player last touched the screen, and lets it settle.
  void Tilt(Vec2 pointer, Vec2 screen);
  void ResetTilt();

  void OnWake() override;

  std::shared_ptr<CardInfo> ci;
  Ref<Picture> texture;
  Ref<Node> backSide;
  Ref<Node> effRoot;
  Ref<Button> button;
  Ref<PressScale> buttonScale;
  Ref<PositionTweener> floating;
  Ref<RotationTweener> tilt;
  Ref<Label> sameCountLabel;

 private:
  void OnTap();
};

// The angles of a card's lean for a touch at `pointer` on a screen of `screen` pixels, y up: the
// card leans away from the touch.
Vec3 TiltAwayFrom(Vec2 pointer, Vec2 screen);
// The local place and turn of card `k` of a fan of `n`.
Vec3 FanPosition(int k, int n);
float FanAngle(int k, int n);
// The cell of drawn card `gachaIndex` in the three rows at the end.
Vec3 GridPosition(int gachaIndex);

}  // namespace orvalen
