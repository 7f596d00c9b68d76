/*
 * Groups the sprites of one atlas by name on waking: "mon_a.skin.b.000" joins "mon_a.skin.b", so a
 * rig can fetch a whole group with one look-up.
 */
#include "foundations/rig/older/char_anim_atlas.h"

#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(CharAnimAtlas);

void CharAnimAtlas::OnWake() {
  for (const SpritePtr& sprite : Sprite::InAtlas("CharAnimAtlas")) {
    sprites[sprite->name.substr(0, sprite->name.rfind('.'))].push_back(sprite);
  }
}

const std::vector<SpritePtr>* CharAnimAtlas::GetSprites(std::string_view spriteName) const {
  const auto group = sprites.find(spriteName);
  return group == sprites.end() ? nullptr : &group->second;
}

}  // namespace orvalen
