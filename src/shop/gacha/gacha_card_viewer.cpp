/*
 * Takes one card of a gacha reveal through its stages by giving target positions, angles and
 * scales to tweens. Apply has to come first: it stores the card data, lays the node over the large
 * card and loads a hidden effect. Move then finds the card's place in the fan from its holder,
 * Reposition sends it to its grid cell and shows the effect, and GoToHome ends by destroying the
 * node. The free geometry functions work from plain numbers and touch no scene state.
 */
#include "shop/gacha/gacha_card_viewer.h"

#include <algorithm>
#include <cctype>

#include "cards/table/card_texture_bakery.h"
#include "data/card_types.h"
#include "foundations/client_util.h"
#include "platform/core/random.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shop/gacha/card_gacha_get_view.h"

namespace orvalen {

COMPONENT(GachaCardViewer, FIELD(texture), FIELD(backSide), FIELD(effRoot), FIELD(button),
          OPTIONAL(buttonScale), OPTIONAL(floating), OPTIONAL(tilt), FIELD(sameCountLabel));

namespace {

// A group's count sits between its two middle cards when they are even, and is turned a little.
constexpr float kCountShiftX = 28;
constexpr float kCountTurn = 1.5f;
constexpr float kCountGathers = 0.1f;
// The lean of a card that goes into the fan, and how long it takes to settle.
constexpr float kLeanLeast = 10;
constexpr float kLeanMost = 35;
constexpr float kTurnMost = 50;
constexpr float kSettles = 0.6f;

std::string Lower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

Vec3 TiltAwayFrom(Vec2 pointer, Vec2 screen) {
  // A touch beyond the edge counts as on it, and a screen of no size counts as touched in the
  // middle. The middle gives x = 10 + 25 * 0.5 = 22.5 and y = 50 - 100 * 0.5 = 0; the left edge
  // gives y = 50, the right edge -50.
  const float across = screen.x > 0 ? std::clamp(pointer.x / screen.x, 0.0f, 1.0f) : 0.5f;
  const float up = screen.y > 0 ? std::clamp(pointer.y / screen.y, 0.0f, 1.0f) : 0.5f;
  return {kLeanLeast + ((kLeanMost - kLeanLeast) * up), kTurnMost - (2 * kTurnMost * across), 0};
}

// The cards hang on an arc whose top lies half a card right of the middle: a lone card sits just
// below its holder.
Vec3 FanPosition(int k, int n) {
  // For n = 5 the heights from k = 0 are -12.5, -4.5, -0.5, -0.5 and -4.5. x stays 0, so the
  // sideways place is the holder's own, and z steps by -0.5 a card to keep overlapping cards in
  // order.
  const float fromTop = (static_cast<float>(n) / 2) - static_cast<float>(k);
  return {0, -2 * fromTop * fromTop, -0.5f * static_cast<float>(k)};
}

float FanAngle(int k, int n) {
  // A lone card stays straight, and the division by n - 1 below never meets zero.
  if (n < 2) {
    return 0;
  }
  // Seven cards run from 12.5 down to -12.5, three from about 4.17 to -4.17: neighbours differ by
  // about 4.17 whatever n is.
  const float spread = static_cast<float>(n - 1) * GachaCardViewer::MAX_SPREAD /
                       static_cast<float>(GachaCardViewer::MAX_COUNT - 1);
  return spread - (2 * spread * static_cast<float>(k) / static_cast<float>(n - 1));
}

Vec3 GridPosition(int gachaIndex) {
  // Index 0 lands at (-140, 200), 4 at (0, 0) and 8 at (140, -200).
  const int column = gachaIndex % 3;
  const int row = gachaIndex / 3;
  return {static_cast<float>(column - 1) * GachaCardViewer::GAP_X,
          static_cast<float>(row - 1) * -GachaCardViewer::GAP_Y, 0};
}

void GachaCardViewer::OnWake() {
  SetBtnEnable(false);
  button->onClick.Set(this, &GachaCardViewer::OnTap);
  backSide->SetActive(false);
  sameCountLabel->SetActive(false);
  // The cards bob out of step.
  if (floating) {
    floating->duration *= Random::Range(0.9f, 1.1f);
  }
  if (tilt) {
    tilt->SetEnabled(false);
  }
}

void GachaCardViewer::Apply(int gachaIndex, std::shared_ptr<CardInfo> card, const NodeArg& parent,
                            const Node& cv, const Ref<Node>& effTemplate, bool simpleEff) {
  ci = std::move(card);
  SetActive(true);
  if (const Ref<CardTextureBakery> bakery = CardTextureBakery::obj) {
    // The gacha cells of the atlas come after the deck's slots, hence the added count.
    const Vec2 offset = CardTextureBakery::GetOffset(gachaIndex + kDeckSlotCount);
    texture->texture = bakery->cardTexture;
    texture->uv = {offset.x, offset.y, CardTextureBakery::SCALE_X, CardTextureBakery::SCALE_Y};
  }
  // It starts as large as the card it was revealed on, and exactly over it.
  node().SetParent(cv.Parent(), Keep::Local);
  ClientUtil::InitTransform(node());
  const Ref<UiElement> own = Get<UiElement>();
  const Ref<UiElement> large = cv.Get<UiElement>();
  // If the large card is 300 wide and this one 150, the ratio is 2. It falls back to 1 when a
  // width can't be had.
  const float ratio = own && large && own->Width() > 0 ? large->Width() / own->Width() : 1;
  // Local values can be copied only while both nodes share a parent; the move under the holder
  // afterwards keeps the world place, so nothing jumps.
  node().SetLocalPosition(cv.LocalPosition());
  node().SetLocalScale(cv.LocalScale() * ratio);
  node().SetParent(parent, Keep::World);
  effRoot->DestroyChildren();
  if (effTemplate) {
    const Ref<Node> effect = Instantiate(effTemplate, effRoot);
    ClientUtil::InitTransform(effect);
    effect->SetActive(true);
    if (simpleEff) {
      for (const Ref<Node>& child : effect->Children()) {
        child->SetActive(Lower(child->Name()).find("card") != std::string::npos);
      }
    }
  }
  // Stays hidden until Reposition has finished scaling the card.
  effRoot->SetActive(false);
}

void GachaCardViewer::Move() {
  const Ref<Node> holder = node().Parent();
  // The holder's sibling index serves as k, while n counts the viewers under the holder's parent,
  // so the two agree only with one viewer to a holder.
  const int k = holder->SiblingIndex();
  const int n =
      holder->Parent() ? std::ssize(holder->Parent()->GetAllInChildren<GachaCardViewer>()) : 1;
  Tween::MoveLocal(node(), FanPosition(k, n), MOVE_TIME).With(Ease::InSine);
  Tween::Scale(node(), 1, MOVE_TIME).With(Ease::OutSine);
  if (n >= 2) {
    Tween::Rotate(node(), {0, 0, FanAngle(k, n)}, MOVE_TIME).With(Ease::OutSine);
  }
}

void GachaCardViewer::Reposition(int gachaIndex, const NodeArg& parent) {
  node().SetParent(parent, Keep::World);
  Tween::MoveLocal(node(), GridPosition(gachaIndex), MOVE_TIME).With(Ease::OutSine);
  Tween::Rotate(node(), {0, 0, 0}, MOVE_TIME);
  ResetTilt();
  Tween::Scale(node(), REPOSITION_SCALE, MOVE_TIME).With(Ease::OutSine).Then(this, [this] {
    effRoot->SetActive(true);
  });
}

void GachaCardViewer::SetBtnEnable(bool enabled) {
  button->SetEnabled(enabled);
  if (buttonScale) {
    buttonScale->SetEnabled(enabled);
  }
}

void GachaCardViewer::SetSameCountSibling(const std::vector<Ref<GachaCardViewer>>& siblings) {
  const int count = std::ssize(siblings);
  if (count == 0) {
    return;
  }
  Node& label = sameCountLabel->node();
  // Read before SetParent, which rewrites local values to keep the world place. As a group grows
  // card by card, two cards add 28 and turn by -1.5, three take both back, and four add them
  // again.
  Vec3 at = label.LocalPosition();
  Vec3 turn = label.LocalAngles();
  const bool odd = count % 2 == 1;
  if (count > 2 && odd) {
    turn.z += kCountTurn;
    at.x -= kCountShiftX;
  }
  // Groups of three and four both pick index 1; the shift then centres the count for four.
  const Ref<GachaCardViewer>& middle = siblings[(count - 1) / 2];
  label.SetParent(middle->sameCountLabel->node().Parent(), Keep::World);
  const Vec3 to = odd ? at : Vec3{at.x + kCountShiftX, at.y, at.z};
  const Vec3 toTurn = odd ? turn : Vec3{turn.x, turn.y, turn.z - kCountTurn};
  Tween::MoveLocal(label, to, MOVE_TIME).After(kCountGathers);
  Tween::Rotate(label, toTurn, MOVE_TIME).After(kCountGathers);
}

void GachaCardViewer::GoToHome(Vec3 worldPos, float delay) {
  backSide->SetActive(true);
  effRoot->SetActive(false);
  SetBtnEnable(false);
  Tween::Rotate(node(), {0, 180, 0}, ROTATE_TIME).After(delay).With(Ease::OutSine);
  Tween::MoveWorld(node(), worldPos, MOVE_HOME_TIME)
      .After(delay + MOVE_HOME_DELAY)
      .With(Ease::OutCubic);
  // Turning starts at `delay`, flight and shrinking 0.12 s later, and the node is gone at `delay`
  // + 0.45 s, so callers must not use it after that.
  Tween::Scale(node(), HOME_SCALE, MOVE_HOME_TIME)
      .After(delay + MOVE_HOME_DELAY)
      .With(Ease::OutCubic)
      .Then(this, [this] { node().Destroy(); });
}

void GachaCardViewer::Tilt(Vec2 pointer, Vec2 screen) {
  if (!tilt) {
    return;
  }
  tilt->from = TiltAwayFrom(pointer, screen);
  tilt->to = {0, 0, 0};
  tilt->duration = kSettles;
  tilt->Restart();
  tilt->SetEnabled(true);
}

void GachaCardViewer::ResetTilt() {
  if (tilt) {
    // Switched off first, so that the tweener can't write a lean over the zeroed angles.
    tilt->SetEnabled(false);
    tilt->node().SetLocalAngles({0, 0, 0});
  }
}

void GachaCardViewer::OnTap() {
  if (const Ref<CardGachaGetView> reveal = CardGachaGetView::obj) {
    reveal->ShowCardInfoPanelParam(node(), ci);
  }
}

}  // namespace orvalen
