/*
 * Loads typefaces with FreeType and supplies their advances, kerning and glyph pictures. The files
 * form a fallback chain: GlyphOf takes the first face that has a character and caches the answer
 * through Remember, and the other queries build on it. Metrics are fractions of the em, so they
 * hold for any pixel size, while Rasterise works in pixels.
 */
#include "platform/ui/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/core/error.h"

namespace orvalen {
namespace {

constexpr float kSubpixels = 64;
// Book faces set their words too close for outlined captions.
constexpr float kNarrowestSpace = 0.26f;
constexpr std::array kDigitNames = {"zero", "one", "two",   "three", "four",
                                    "five", "six", "seven", "eight", "nine"};

std::filesystem::path LocateFont(const std::string& file) {
  const char* configured = std::getenv("XDG_DATA_DIRS");
  // Configured folders come first, so they win over the two standard ones. An unset variable
  // yields an empty first entry, which the loop skips.
  std::istringstream folders(std::string(configured ? configured : "") +
                             ":/usr/local/share:/usr/share");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path path = std::filesystem::path(folder) / "fonts/truetype" / file;
    if (!folder.empty() && std::filesystem::exists(path)) {
      return path;
    }
  }
  throw Error("The font \"{}\" is not installed; see scripts/packages.txt", file);
}

GlyphPicture ToPicture(const FT_BitmapGlyphRec& glyph) {
  const int width = static_cast<int>(glyph.bitmap.width);
  const int height = static_cast<int>(glyph.bitmap.rows);
  if (width == 0 || height == 0) {
    return {};
  }
  // The picture's origin is its lower edge: a top of 10 with a height of 14 gives -4, four pixels
  // below the baseline.
  GlyphPicture picture{Bitmap(width, height), glyph.left, glyph.top - height};
  for (int y = 0; y < height; ++y) {
    // FreeType's first row is the top one and the picture's is the bottom one, so y 0 reads row 13
    // of 14.
    const uint8_t* row = glyph.bitmap.buffer + (height - 1 - y) * glyph.bitmap.pitch;
    for (int x = 0; x < width; ++x) {
      picture.pixels.At(x, y) = {row[x], row[x], row[x], row[x]};
    }
  }
  return picture;
}

}  // namespace

struct Font::Faces {
  FT_Library library = nullptr;
  FT_Stroker stroker = nullptr;
  std::vector<FT_Face> list;

  // The stroker goes before the library it was made from. Closing the library also releases the
  // faces, so they are not closed one by one.
  ~Faces() {
    FT_Stroker_Done(stroker);
    FT_Done_FreeType(library);
  }
};

Font::Font(const std::vector<std::string>& files, const std::string& digitSuffix)
    : faces_(std::make_unique<Faces>()) {
  if (files.empty()) {
    throw Error("A font needs at least one file");
  }
  if (FT_Init_FreeType(&faces_->library) != 0 ||
      FT_Stroker_New(faces_->library, &faces_->stroker) != 0) {
    throw Error("The font library cannot start");
  }
  for (const std::string& file : files) {
    FT_Face face = nullptr;
    if (FT_New_Face(faces_->library, LocateFont(file).c_str(), 0, &face) != 0) {
      throw Error("The font \"{}\" cannot be read", file);
    }
    faces_->list.push_back(face);
  }

  FT_Face first = faces_->list.front();
  // Digits are entered under their named variants before any lookup, so GlyphOf finds these first.
  // A name that the first face lacks gives index 0, and that digit is left to the usual search.
  for (size_t digit = 0; digit < kDigitNames.size() && !digitSuffix.empty(); ++digit) {
    if (const unsigned index =
            FT_Get_Name_Index(first, (kDigitNames[digit] + digitSuffix).c_str())) {
      Remember(U'0' + static_cast<char32_t>(digit), 0, index);
    }
  }
  // The cap height is how far an unscaled H rises above the baseline: 1400 units in an em of 2000
  // make 0.7.
  FT_Load_Char(first, 'H', FT_LOAD_NO_SCALE);
  capHeight_ = static_cast<float>(first->glyph->metrics.horiBearingY) / first->units_per_EM;
}

Font::~Font() = default;

float Font::Advance(char32_t code) {
  return GlyphOf(code).advance;
}

float Font::Kerning(char32_t first, char32_t second) {
  const Glyph& left = GlyphOf(first);
  const Glyph& right = GlyphOf(second);
  FT_Face face = faces_->list[left.face];
  FT_Vector kerning = {};
  // Glyph indices mean something only within their own face, so a pair from two faces gets no
  // kerning.
  if (left.face == right.face && FT_HAS_KERNING(face)) {
    FT_Get_Kerning(face, left.index, right.index, FT_KERNING_UNSCALED, &kerning);
  }
  return static_cast<float>(kerning.x) / face->units_per_EM;
}

GlyphPicture Font::Rasterise(char32_t code, int pixelSize, float stroke) {
  const Glyph& glyph = GlyphOf(code);
  FT_Face face = faces_->list[glyph.face];
  FT_Glyph shape = nullptr;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
      FT_Load_Glyph(face, glyph.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      FT_Get_Glyph(face->glyph, &shape) != 0) {
    return {};
  }
  if (stroke > 0) {
    // The radius is in 64ths of a pixel: a stroke of 2 becomes 128. The outside border replaces
    // the shape, giving the glyph grown by the stroke rather than a hollow line.
    FT_Stroker_Set(faces_->stroker, static_cast<FT_Fixed>(stroke * kSubpixels),
                   FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph_StrokeBorder(&shape, faces_->stroker, false, true);
  }
  const bool drawn = FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, true) == 0;
  // Ownership is taken only now, since stroking and rendering each free the old glyph and put a
  // new one in its place. If rendering fails, the outline is still there to be freed.
  const std::unique_ptr<FT_GlyphRec, decltype(&FT_Done_Glyph)> owner(shape, FT_Done_Glyph);
  return drawn ? ToPicture(*reinterpret_cast<FT_BitmapGlyph>(shape)) : GlyphPicture{};
}

const Font::Glyph& Font::GlyphOf(char32_t code) {
  if (const auto known = glyphs_.find(code); known != glyphs_.end()) {
    return known->second;
  }
  for (size_t face = 0; face < faces_->list.size(); ++face) {
    if (const unsigned index = FT_Get_Char_Index(faces_->list[face], code)) {
      Remember(code, face, index);
      return glyphs_.at(code);
    }
  }
  // Glyph 0 is the typeface's own mark for a character that it lacks.
  Remember(code, 0, 0);
  return glyphs_.at(code);
}

// A glyph that cannot be loaded gets an advance of 0, and is cached all the same. A space is
// widened if need be: 0.22 becomes 0.26.
void Font::Remember(char32_t code, size_t face, unsigned index) {
  FT_Face source = faces_->list[face];
  const bool loaded = FT_Load_Glyph(source, index, FT_LOAD_NO_SCALE) == 0;
  const float advance =
      loaded ? static_cast<float>(source->glyph->advance.x) / source->units_per_EM : 0;
  glyphs_[code] = {face, index, code == U' ' ? std::max(advance, kNarrowestSpace) : advance};
}

}  // namespace orvalen
