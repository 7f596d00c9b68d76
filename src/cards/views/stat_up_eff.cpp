/*
 * Throws a short-lived token upwards with a random lean, and lets whoever made it choose its
 * picture, text and colour.
 */
#include "cards/views/stat_up_eff.h"

#include "cards/views/card_dressing.h"
#include "platform/core/random.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(StatUpEff, FIELD(body), FIELD(initSpeed), OPTIONAL(txt), FIELD(icon), HANDLER(SetIcon),
          HANDLER(SetValue));

void StatUpEff::OnWake() {
  CardDressing::ShowIf(txt, false);
  node().Destroy(0.9f);
}

void StatUpEff::OnStart() {
  // The upward 2 outweighs a scatter of length 1, so the token rises whatever the random draw.
  // Dropping z after normalizing makes some throws slower than `initSpeed`.
  const Vec3 scatter = glm::normalize(Random::InUnitSphere());
  body->velocity = Vec2(glm::normalize(Vec3(0, 2, 0) + scatter)) * initSpeed;
}

void StatUpEff::SetIcon(std::string_view stat) const {
  constexpr std::string_view kStats[] = {"Attack", "Heal", "Health"};
  // The place in the list gives the sprite's number: "Heal" is at 1 and shows main_stat_2. An
  // unlisted name shows main_stat_0.
  const auto found = std::ranges::find(kStats, stat);
  icon->SetSprite(fmt::format("main_stat_{}", found == std::end(kStats) ? 0 : found - kStats + 1));
}

void StatUpEff::SetValue(int num) const {
  CardDressing::SetText(txt, std::to_string(num));
}

void StatUpEff::SetText(std::string text) const {
  if (txt) {
    txt->fontSize = 30;
    txt->SetText(std::move(text));
  }
}

void StatUpEff::SetColor(Color color) const {
  if (txt) {
    txt->SetColor(color);
  }
}

}  // namespace orvalen
