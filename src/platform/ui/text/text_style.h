#pragma once

#include <string>

#include "platform/core/color.h"

namespace orvalen {

enum class TextEffect { None, Outline, Shadow };

// How a text looks, apart from its colour. The theme names these, and a label may change any part
// of its own copy.
struct TextStyle {
  std::string font = "body";
  float fontSize = 24;
  float lineSpacing = 0;
  float letterSpacing = 0;
  TextEffect effect = TextEffect::None;
  Color effectColor = Color::Black();
  float effectSize = 2;
  // Multiplies the colour of each line, from the top of its capitals down to its baseline.
  bool gradient = false;
  Color gradientTop;
  Color gradientBottom;

  bool operator==(const TextStyle&) const = default;
};

}  // namespace orvalen
