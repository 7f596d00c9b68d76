#include "platform/ui/text/glyph_atlas.h"

#include "platform/ui/text/font.h"

namespace orvalen {
namespace {

constexpr int kPageSide = 2048;
// Clear pixels around each glyph, so that filtering fades its edge instead of cutting it.
constexpr int kMargin = 1;
// Shelves come in steps of this height, so that glyphs of about one size share them.
constexpr int kShelfStep = 8;

}  // namespace

GlyphAtlas::Entry GlyphAtlas::Get(Font& font, char32_t code, int pixelSize, float stroke) {
  const std::tuple<const Font*, char32_t, int, float> key = {&font, code, pixelSize, stroke};
  if (const auto known = entries_.find(key); known != entries_.end()) {
    return known->second;
  }
  Entry entry = Add(font, code, pixelSize, stroke);
  entries_.emplace(key, entry);
  return entry;
}

GlyphAtlas::Entry GlyphAtlas::Add(Font& font, char32_t code, int pixelSize, float stroke) {
  GlyphPicture picture = font.Rasterise(code, pixelSize, stroke);
  if (picture.pixels.Empty()) {
    return {};
  }
  const int width = picture.pixels.Width() + 2 * kMargin;
  const int height = picture.pixels.Height() + 2 * kMargin;
  Shelf& shelf = ShelfFor(width, height);
  const int x = std::exchange(shelf.used, shelf.used + width);
  // Beside the glyphs already on the page, so the type drawn so far shows as it did.
  page_->WriteUnseen(std::move(picture.pixels), x + kMargin, shelf.y + kMargin);
  const Rect area = {static_cast<float>(picture.left - kMargin),
                     static_cast<float>(picture.bottom - kMargin), static_cast<float>(width),
                     static_cast<float>(height)};
  return {page_, page_->UvOf(x, shelf.y, width, height), area};
}

GlyphAtlas::Shelf& GlyphAtlas::ShelfFor(int width, int height) {
  const int shelfHeight = (height + kShelfStep - 1) / kShelfStep * kShelfStep;
  for (Shelf& shelf : shelves_) {
    if (shelf.height == shelfHeight && shelf.used + width <= kPageSide) {
      return shelf;
    }
  }
  int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
  if (page_ && top + shelfHeight > kPageSide) {
    // The page has no rows left for a shelf of this height, but the shelves of the tallest type,
    // which a few headings and numbers use, have most of their width left: a battle began a second
    // page with half of the first one empty.
    Shelf* tightest = nullptr;
    for (Shelf& shelf : shelves_) {
      if (shelf.height >= height && shelf.used + width <= kPageSide &&
          (tightest == nullptr || shelf.height < tightest->height)) {
        tightest = &shelf;
      }
    }
    if (tightest != nullptr) {
      return *tightest;
    }
  }
  if (!page_ || top + shelfHeight > kPageSide) {
    // Type is drawn white and tinted, so only its coverage is kept.
    page_ = Texture::Blank("Glyphs", kPageSide, kPageSide, PixelFormat::Coverage);
    entries_.clear();
    shelves_.clear();
    top = 0;
  }
  return shelves_.emplace_back(Shelf{top, shelfHeight, 0});
}

}  // namespace orvalen
