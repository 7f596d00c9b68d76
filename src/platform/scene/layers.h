#pragma once

#include <cstdint>
#include <string_view>

namespace orvalen {

inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;
inline constexpr int kUiLayer = 5;

// Gives a layer a name, next to the built-in "Default" and "UI". Returns the layer.
int NameLayer(int layer, std::string_view name);
// The layer with that name or number. Throws for an unknown one.
int LayerByName(std::string_view name);

// A set of layers. In a scene file: `UI temp`, `all`, or `all -Invisible`.
struct LayerMask {
  std::uint32_t bits = ~0U;

  static LayerMask Only(int layer) { return {1U << layer}; }
  static LayerMask FromScene(std::string_view text);
  bool Contains(int layer) const { return ((bits >> layer) & 1U) != 0; }
};

}  // namespace orvalen
