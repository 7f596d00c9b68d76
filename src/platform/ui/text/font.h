#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/bitmap.h"

namespace orvalen {

// A character drawn at one size. `left` and `bottom` lead from the pen on the baseline to the
// picture's lower left corner, in pixels.
struct GlyphPicture {
  Bitmap pixels;
  int left = 0;
  int bottom = 0;
};

// A typeface and its fallbacks: each character comes from the first file that has it. Measures are
// shares of the font size and unhinted, so a text wraps alike at every resolution.
class Font {
 public:
  // `files` lie under the system's "fonts/truetype" folders. `digitSuffix` picks other figures by
  // their glyph names, such as ".lf" for lining ones. Throws when a file is missing or unreadable.
  Font(const std::vector<std::string>& files, const std::string& digitSuffix);
  ~Font();

  float Advance(char32_t code);
  float Kerning(char32_t first, char32_t second);
  float CapHeight() const { return capHeight_; }
  // White on transparent. A `stroke` above 0 grows the shape by that many pixels on every side.
  GlyphPicture Rasterise(char32_t code, int pixelSize, float stroke);

 private:
  struct Faces;
  struct Glyph {
    size_t face = 0;
    unsigned index = 0;
    float advance = 0;
  };

  const Glyph& GlyphOf(char32_t code);
  void Remember(char32_t code, size_t face, unsigned index);

  std::unique_ptr<Faces> faces_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  float capHeight_ = 0;
};

}  // namespace orvalen
