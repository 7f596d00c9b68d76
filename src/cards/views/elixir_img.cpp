/*
 * Picks one of three bottle sprites by comparing the player's elixir with the value of the current
 * bottle, at start and at each call of ImageUpdate.
 */
#include "cards/views/elixir_img.h"

#include "data/game_context.h"
#include "data/player/user_info.h"
#include "platform/core/numeric.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"

namespace orvalen {

COMPONENT(ElixirImg);

void ElixirImg::OnStart() {
  sp = Get<Image>();
  ImageUpdate();
}

void ElixirImg::ImageUpdate() const {
  const UserInfo* player = GameContext::Current().Player();
  if (sp && player != nullptr) {
    const ElixirBottleInfo bottle = player->currentBottle();
    sp->SetSprite(GetSpriteName(bottle.Level, TruncateToInt(player->ExpElixir),
                                static_cast<float>(bottle.Value)));
  }
}

std::string ElixirImg::GetSpriteName(int /*level*/, int current, float max) {
  const float share = static_cast<float>(current) / max;
  // With a `max` of 50, 4 gives 0.08 and the first sprite, 25 the second, 50 or more the third.
  if (share < 0.1f) {
    return "elixir_1_1";
  }
  return share >= 1 ? "elixir_1_3" : "elixir_1_2";
}

}  // namespace orvalen
