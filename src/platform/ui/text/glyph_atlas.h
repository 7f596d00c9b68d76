#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace orvalen {

class Font;

// The characters that have been drawn so far, of all fonts and sizes, packed into one texture.
class GlyphAtlas {
 public:
  struct Entry {
    TexturePtr page;  // None for a character without ink.
    Rect uv;
    Rect area;  // In pixels from the pen on the baseline.
  };

  // Draws the character when it is not there yet. Whoever keeps the entry keeps its page alive, so
  // an entry stays good after the atlas has filled up and begun afresh.
  Entry Get(Font& font, char32_t code, int pixelSize, float stroke);

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int used = 0;
  };

  Entry Add(Font& font, char32_t code, int pixelSize, float stroke);
  Shelf& ShelfFor(int width, int height);

  std::map<std::tuple<const Font*, char32_t, int, float>, Entry> entries_;
  TexturePtr page_;
  std::vector<Shelf> shelves_;
};

}  // namespace orvalen
