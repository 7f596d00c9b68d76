#pragma once

#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/text/markup.h"

namespace orvalen {

class Font;

// How a text is set. Lengths are in canvas units.
struct TextFormat {
  Font* font = nullptr;
  float fontSize = 24;
  float lineSpacing = 0;    // Added between lines.
  float letterSpacing = 0;  // Added between characters.
  float maxWidth = 0;       // Longer lines wrap. 0: never.
  int maxLines = 0;         // What needs more is cut, and ends in an ellipsis. 0: any number.

  float LineHeight() const;
  // How many lines fit into a box of that height; at least one.
  int LinesIn(float height) const;
};

// A text broken into lines, with each character's place in its line.
struct TextLayout {
  struct Placed {
    MarkedChar character;
    size_t index = 0;  // In the text, not counting markup.
    float x = 0;
  };
  struct Line {
    std::vector<Placed> characters;
    float width = 0;
  };

  TextFormat format;
  std::vector<Line> lines;  // An empty text has one empty line.
  Vec2 size = {0, 0};
  bool cut = false;        // Some of the text did not fit into `maxLines`.
  bool splitWord = false;  // A word was wider than a line, and was broken in the middle.
};

// Lines break at line feeds, after spaces and hyphens, and inside a word only when they have to.
TextLayout LayOutText(std::span<const MarkedChar> text, const TextFormat& format);

// The layout at the largest size up to the format's at which all of the text fits, in whole words,
// into `maxWidth` and `height`. What does not fit even at `minFontSize` is cut.
TextLayout ShrinkTextToFit(std::span<const MarkedChar> text, TextFormat format, float height,
                           float minFontSize);

}  // namespace orvalen
