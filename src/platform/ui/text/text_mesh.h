#pragma once

#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/texture.h"
#include "platform/ui/text/text_layout.h"
#include "platform/ui/text/text_style.h"

namespace orvalen {

// The quads that show a laid-out text: first its outline or shadow, then its letters.
struct TextMesh {
  // Everything that the quads depend on, apart from the layout.
  struct Recipe {
    TextStyle style;
    Color color;
    Vec2 topLeft = {0, 0};
    float width = 0;
    float alignment = 0;  // 0 sets lines flush left in `width`, 1 flush right.
    Color shade;          // Multiplies every colour.
    float density = 1;    // Pixels to the unit.
    size_t characterLimit = 0;

    bool operator==(const Recipe&) const = default;
  };
  struct Run {
    TexturePtr page;
    std::vector<Quad> quads;
  };

  static TextMesh Build(const TextLayout& layout, const Recipe& recipe);

  Recipe recipe;
  std::vector<Run> runs;
};

}  // namespace orvalen
