#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace orvalen {

// The widths, in units, of the edges of a nine-sliced sprite that do not stretch.
struct SpriteBorder {
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
};

struct RoundReach;
struct Sprite;
using SpritePtr = std::shared_ptr<const Sprite>;

// A named picture, usually one of an atlas. Names are unique across all atlases.
struct Sprite {
  std::string name;
  TexturePtr texture;
  Vec2 size = {0, 0};         // In canvas units.
  Vec2 pivot = {0.5f, 0.5f};  // As a share of the size, from the lower left.
  SpriteBorder border;

  // The packed sprite of that name, or none.
  static SpritePtr Find(std::string_view name);
  // That sprite, or else the whole texture of that path. It is an error when there is neither.
  // This is what scene files use.
  static SpritePtr Load(std::string_view name);
  // The sprites of one atlas, in the order of its index.
  static const std::vector<SpritePtr>& InAtlas(const std::string& atlas);
  // All of a texture, at its own size and with the pivot in the middle. None for no texture.
  static SpritePtr Whole(TexturePtr texture);

  // Where its pixels that show lie about its middle, found from them the first time that a world
  // asks, so that a glow or a ring drawn large fills only those (`DrawList::AddRounds`).
  RoundReach Reach() const;
};

}  // namespace orvalen
