#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundations/singleton.h"
#include "platform/render/sprite.h"

namespace orvalen {

// The figures' sprites by group, which is a sprite's name up to its last dot.
class CharAnimAtlas : public Singleton<CharAnimAtlas> {
 public:
  // What follows the group in a sprite's name.
  static std::string PieceOf(const Sprite& sprite) {
    return sprite.name.substr(sprite.name.rfind('.') + 1);
  }

  // Null for an unknown group.
  const std::vector<SpritePtr>* GetSprites(std::string_view spriteName) const;

  void OnWake() override;

  std::map<std::string, std::vector<SpritePtr>, std::less<>> sprites;
};

}  // namespace orvalen
