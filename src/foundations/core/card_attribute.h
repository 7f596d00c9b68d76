#pragma once

namespace orvalen {

// The element of a card or a monster.
enum class CardAttribute { Fire, Water, Earth, Wild };

inline constexpr int kCardAttributeCount = 4;

}  // namespace orvalen
