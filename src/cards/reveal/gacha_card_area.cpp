/*
 * Plays the reveal of one card, with DropCard as its falling body. Apply sets the card face down
 * and lets it drop, waits frame by frame until a tap or a swipe sets the flipped flag, and goes on
 * to the effects, sounds and shake of the card's tier. The landing comes in separately, when
 * DropCard's collision calls back into its area. Input changes target, and OnFrame eases the card
 * towards it. Effects are gathered in createdEffect so that ClearEffect can remove them at the
 * turn or when the area is disabled.
 */
#include "cards/reveal/gacha_card_area.h"

#include "app/ui/small_behaviours.h"
#include "cards/reveal/card_reveal_view.h"
#include "cards/views/menu_card_viewer.h"
#include "data/tables/card_rows.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/widgets/swipe_checker.h"
#include "platform/core/format.h"
#include "platform/core/math.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "shop/gacha/card_gacha_get_view.h"

namespace orvalen {

COMPONENT(GachaCardArea, OPTIONAL(mom), FIELD(resultCard), FIELD(dropable), OPTIONAL(pages),
          FIELD(dropPrefabs), FIELD(groundCirclePrefabs), FIELD(beforeFlipPrefabs),
          FIELD(flipPrefabs), FIELD(afterFlipPrefabs), FIELD(effectRoot), FIELD(groundPos),
          FIELD(swipeChecker), FIELD(shakeDelay), FIELD(soundDrop), FIELD(soundFlip),
          FIELD(soundFilpForTier), FIELD(shakeScale), FIELD(rotSpeed), FIELD(swipeSpeed),
          HANDLER(ToRight), HANDLER(ToLeft), HANDLER(Drag), HANDLER(DragEnd),
          HANDLER(ShowSelectedCardManagePanel));
COMPONENT(DropCard, OPTIONAL(mom), FIELD(body), FIELD(gravity));

namespace {

constexpr float kFaceDown = 180;
constexpr float kFaceUp = 0;
constexpr float kFigureDelay = 0.6f;
constexpr float kTierSoundDelay = 0.2f;
constexpr float kGlowDelay = 0.2f;
constexpr float kClickDelay = 0.5f;
// A lower tier lies askew as it falls, by the turn whose quaternion is (0, 0, 0.1, 1).
constexpr float kTiltDegrees = 11.42f;
constexpr float kFallScale = 1.5f;

struct Shake {
  float seconds;
  float amount;
};

// Wood does not shake the screen; silver a little; gold and prism hard.
std::optional<Shake> ShakeOfTier(int tier) {
  if (tier == 1) {
    return Shake{0.2f, 7};
  }
  if (tier == 2 || tier == 3) {
    return Shake{0.3f, 15};
  }
  return std::nullopt;
}

}  // namespace

void GachaCardArea::OnWake() {
  if (resultCard) {
    resultCard->ImmidateFlip(false);
  }
  if (dropable) {
    dropable->mom = this;
  }
}

void GachaCardArea::OnEnabled() {
  for (const Ref<Node>& page : pages) {
    for (const Ref<Button>& button : page->GetAllInChildren<Button>()) {
      button->SetEnabled(false);
    }
  }
}

void GachaCardArea::OnDisabled() {
  ClearEffect();
}

void GachaCardArea::OnFrame() {
  Node& card = resultCard->node();
  const Vec3 angles = card.LocalAngles();
  // At rotSpeed 7 and 60 frames a second, a frame covers about 0.117 of the way left: 21 degrees
  // of 180, then fewer. The cap at 1 keeps a long frame from overshooting.
  const float share = std::min(1.0f, rotSpeed * Clock::Delta());
  card.SetLocalAngles({angles.x, angles.y + (ShorterWay(angles.y, target) * share), angles.z});
}

int GachaCardArea::Tier() const {
  return resultCard->ci ? resultCard->ci->GetMasterCard().Tier : 0;
}

Routine GachaCardArea::Apply(std::shared_ptr<CardInfo> ci) {
  // Set first, since Tier() reads it: the tier picks the tilt, gravity, effects, sounds and shake
  // that follow, and is 0 without a card.
  resultCard->ci = std::move(ci);
  resultCard->UpdateInfo(false);
  passer_ = resultCard->node().Add<MessagePasser>();
  passer_->target = swipeChecker;
  // Both faces stand back to back, and the turn decides which one is seen.
  resultCard->node().SetLocalAngles({0, -kFaceDown, 0});
  resultCard->frontSide->SetActive(true);
  resultCard->backSide->SetActive(true);
  flipped = false;
  target = kFaceDown;
  dropable->body->isKinematic = false;
  dropable->SetRigid(Tier());
  swipeChecker->SetActive(true);
  SetCardClick(&GachaCardArea::ToRight);
  resultCard->SetAnimViewer("Default", 0);
  while (!flipped) {
    co_await NextFrame();
  }
  CallAfter(kFigureDelay, [this] { CardGachaGetView::PlayAnimation(*resultCard); }, "Figure");
  // If the card turns within 0.2 seconds of landing, the glow is still pending; uncancelled, it
  // would appear after the turn.
  CancelCall(&GachaCardArea::ShowBeforeFlipEff);
  ClearEffect();
  CreateFlipEffects();
  passer_->RemoveFromNode();
  swipeChecker->SetActive(false);
  PlaySound(soundFlip);
  CallAfter(kTierSoundDelay, &GachaCardArea::FlipSoundForTier);
  ShakeForTier(Tier(), shakeDelay);
  if (mom) {
    mom->SetCardTierLabel(ClientUtil::GetLocalStr("GET_CARD_TIRE_" + ToText(Tier())));
  }
  // The tap handler is exchanged half a second after the turn, so a quick double tap does not turn
  // the card and open the panel at once. Until then a tap still calls ToRight, which does nothing
  // once flipped.
  co_await Seconds(kClickDelay);
  if (openOnTap) {
    SetCardClick(&GachaCardArea::ShowSelectedCardManagePanel);
  }
}

// A prism card of one element bursts in that element's colours; the rest by their tier.
void GachaCardArea::CreateFlipEffects() {
  const CardInfo& card = *resultCard->ci;
  const int tier = Tier();
  // Minus one means choosing by tier. A tier 3 card that is no wild card gets its attribute here,
  // for the ground circle and the after-flip effect; the flip burst keeps to the tier.
  const int atb =
      tier < 3 || card.GetMasterCard().IsAtbWildCard() ? -1 : static_cast<int>(card.atb);
  CreateEffect(flipPrefabs, tier, -1, effectRoot);
  CreateEffect(groundCirclePrefabs, tier, atb, groundPos);
  CreateEffect(afterFlipPrefabs, tier, atb, effectRoot);
}

void GachaCardArea::SetCardClick(void (GachaCardArea::*handler)()) {
  if (const Ref<Button> button = resultCard->Get<Button>()) {
    button->onClick.Set(this, handler);
    button->SetEnabled(true);
  }
}

void GachaCardArea::Flip() {
  flipped = true;
  target = kFaceUp;
}

void GachaCardArea::ToRight() {
  if (!flipped) {
    Flip();
  }
}

void GachaCardArea::ToLeft() {
  Flip();
}

void GachaCardArea::Drag(float delta) {
  if (flipped) {
    return;
  }
  // From 180 with swipeSpeed 0.5, a drag of 200 moves the target to 80, under the limit of 180 -
  // 95 = 85, and the card turns. A drag of -200 gives 280, over 275, and turns it too.
  target -= swipeSpeed * delta;
  if (target > kFaceDown + kFlipBeyond || target < kFaceDown - kFlipBeyond) {
    Flip();
  }
}

void GachaCardArea::DragEnd() {
  // A drag let go short of the limit springs back to face down.
  target = flipped ? kFaceUp : kFaceDown;
}

void GachaCardArea::ShowSelectedCardManagePanel() {
  if (mom) {
    mom->OpenSelectedCard(*this);
  }
}

void GachaCardArea::ShakeForTier(int tier, float delay) {
  if (const std::optional<Shake> shake = ShakeOfTier(tier)) {
    ShakeScreen(shake->seconds, shake->amount, delay);
  }
}

void GachaCardArea::ShakeScreen(float time, float amount, float delay) {
  if (!mom) {
    return;
  }
  // The time waits in shakeInput until SetShakeEffect, while the amount applies at once, even to a
  // shake already running.
  mom->shakeInput = time;
  mom->shakeAmount = shakeScale * amount;
  if (delay <= 0) {
    SetShakeEffect();
  } else {
    CallAfter(delay, &GachaCardArea::SetShakeEffect);
  }
}

void GachaCardArea::SetShakeEffect() {
  if (mom) {
    mom->shakeTime = mom->shakeInput;
  }
}

void GachaCardArea::ShakeSound() {
  CreateEffect(dropPrefabs, Tier(), -1, groundPos);
  PlaySound(soundDrop);
  CallAfter(kGlowDelay, &GachaCardArea::ShowBeforeFlipEff);
}

void GachaCardArea::ShowBeforeFlipEff() {
  CreateEffect(beforeFlipPrefabs, Tier(), -1, effectRoot);
  CreateEffect(groundCirclePrefabs, Tier(), -1, groundPos);
}

void GachaCardArea::FlipSoundForTier() {
  const int tier = Tier();
  if (tier >= 1 && tier <= std::ssize(soundFilpForTier)) {
    PlaySound(soundFilpForTier[tier - 1]);
  }
}

Ref<Node> GachaCardArea::GetEffPrefab(const std::vector<Ref<Node>>& list, int tier, int atb) {
  // An attribute goes before the tier: tier 3 with an attribute looks for that attribute's name,
  // tier 2 with -1 for a name ending in Tier2. With no match the result is null and CreateEffect
  // makes nothing.
  const std::string key = atb != -1    ? EnumName(static_cast<CardAttribute>(atb))
                          : tier == -1 ? std::string()
                                       : "Tier" + ToText(tier);
  const auto found = std::ranges::find_if(
      list, [&](const Ref<Node>& effect) { return effect && effect->Name().ends_with(key); });
  return found == list.end() ? nullptr : *found;
}

void GachaCardArea::CreateEffect(const std::vector<Ref<Node>>& list, int tier, int atb,
                                 const NodeArg& parent) {
  const Ref<Node> prefab = GetEffPrefab(list, tier, atb);
  if (!prefab) {
    return;
  }
  const Ref<Node> effect = Instantiate(prefab, parent ? parent : NodeArg(effectRoot));
  ClientUtil::InitTransform(effect);
  effect->SetActive(true);
  ClientUtil::SetLayerRecursive(effect, node().Layer());
  createdEffect.push_back(effect);
}

void GachaCardArea::ClearEffect() {
  for (const Ref<Node>& effect : createdEffect) {
    if (effect) {
      effect->Destroy();
    }
  }
  createdEffect.clear();
}

void DropCard::OnWake() {
  ListenUntilDestroyed(body->collided, &DropCard::OnLanded);
}

void DropCard::SetRigid(int /*tier*/) {
  // The tier is read from the area and not from the argument; without an area it is 0.
  const int tier = mom ? mom->Tier() : 0;
  const bool upright = tier == 2 || tier == 3;
  node().SetLocalAngles({0, 0, upright ? 0 : kTiltDegrees});
  // The scale multiplies the world's gravity: at 9.81, tier 3 with the default of 3 falls at
  // 29.43, the others at 1.5 times 9.81, about 14.7.
  body->gravityScale = tier == 3 ? gravity : kFallScale;
}

// Only the first touch counts: the card may bounce and touch again.
void DropCard::OnLanded() {
  if (detected || !mom) {
    return;
  }
  detected = true;
  mom->ShakeForTier(mom->Tier(), 0);
  mom->ShakeSound();
}

}  // namespace orvalen
