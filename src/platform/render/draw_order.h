#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/render/drawable.h"
#include "platform/scene/layers.h"

namespace orvalen {

// The live components on those layers to which `orderOf` gives a place, from back to front.
// Drawing and pointing both sort through this, so what looks foremost is what gets pressed.
std::vector<Component*> InDrawOrder(
    LayerMask layers, const std::function<std::optional<DrawOrder>(Component&)>& orderOf);

}  // namespace orvalen
