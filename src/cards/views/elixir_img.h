#pragma once

#include <string>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Image;

// Has its node's image show how full the player's bottle of elixir is.
class ElixirImg : public Behaviour {
 public:
  void ImageUpdate() const;
  static std::string GetSpriteName(int level, int current, float max);

  void OnStart() override;

  Ref<Image> sp;
};

}  // namespace orvalen
