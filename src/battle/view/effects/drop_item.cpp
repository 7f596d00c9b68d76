/*
 * Throws a reward's icon out with a random push, and later sends it flying to a target. Drop picks
 * the texture and leaves the body to physics with the missile switched off; Gather then names the
 * target and switches the missile on. In both phases the icon is drawn wherever the missile's body
 * is.
 */
#include "battle/view/effects/drop_item.h"

#include "battle/view/effects/homing_missile.h"
#include "data/general_reward.h"
#include "foundations/client_util.h"
#include "platform/core/random.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"

namespace orvalen {

namespace {

std::string IconOf(const GeneralReward& reward) {
  const bool hasKinds = !reward.IsAddableType() || reward.RewardType == "WantedPosterDropItem";
  // A WantedPosterDropItem with Extra 3 tries "DropItem/WantedPosterDropItem3", and without such a
  // texture falls back to the name without the number. An Extra of -1 goes straight to that plain
  // name.
  const std::string general = "DropItem/" + reward.RewardType;
  const std::string special = general + std::to_string(reward.Extra);
  return hasKinds && reward.Extra != -1 && Texture::Find(special) ? special : general;
}

}  // namespace

COMPONENT(DropItem, FIELD(missile), FIELD(icon), FIELD(r));

void DropItem::Drop(const GeneralReward& reward) {
  SetActive(true);
  ClientUtil::LoadTexture(IconOf(reward), icon);
  missile->SetEnabled(false);
  const float sideways = Random::Range(0.2f, 0.7f);
  const bool toTheLeft = Random::Unit() > 0.5f;
  // The sideways push is 0.2 to 0.7 either way. A Unit() of 0.5 gives an upward speed of 1.4.
  r->velocity = {toTheLeft ? -sideways : sideways, Random::Unit() * 0.4f + 1.2f};
}

void DropItem::Gather(const NodeArg& target) {
  missile->target = target;
  StartHomming();
}

void DropItem::StartHomming() {
  // With no babyTime left the missile steers from its next physics step, provided that target is
  // set, which Gather does first. The collider goes off so that nothing stops the flight.
  missile->babyTime = 0;
  missile->SetEnabled(true);
  r->isKinematic = false;
  r->Get<Collider2D>()->SetEnabled(false);
}

void DropItem::OnFrame() {
  icon->node().SetPosition(missile->missile->node().Position());
}

}  // namespace orvalen
