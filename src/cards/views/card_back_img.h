#pragma once

#include <string>

#include "platform/render/texture.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/world.h"

namespace orvalen {

class Picture;
struct UserInfo;

// The picture of a card back's row, or nothing when there is no such row or it has none.
std::string CardBackPicture(int cardBackID);
// Loads such a picture, once the content server is known if it lies there.
Routine LoadCardBack(std::string picture, std::function<void(TexturePtr)> onLoaded);

// Has its node's picture show the back of the player's current deck, and announces a new back.
class CardBackImg : public Behaviour {
 public:
  void Apply(const UserInfo& user);
  Routine LoadTexture(std::string path);

  void OnWake() override;
  void OnEnabled() override;

  Ref<Picture> texture;
  // The picture that any of them showed last.
  static inline WorldLocal<std::string> loadedPath;
};

}  // namespace orvalen
