#pragma once

#include <string>
#include <vector>

#include "pack/art/picture.h"
#include "platform/core/color.h"

namespace orvalen {

// One piece of a figure at rest.
struct PortraitLayer {
  const Picture* picture;
  Color tint;
  bool effect = false;
};

// Stores the texture `name`: the layers, back to front, with the feet at the bottom centre.
// Returns its size in units.
std::array<double, 2> PackPortrait(const std::string& name,
                                   const std::vector<PortraitLayer>& layers, bool isMonster,
                                   PackContext& context);

}  // namespace orvalen
