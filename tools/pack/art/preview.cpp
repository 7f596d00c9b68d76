/*
 * Bakes the pictures of one SVG source and paints them with their names on a single sheet, written
 * as a PNG. Flow must run after the baking, since it needs the pixel sizes, and before the bitmap
 * is made, since it yields the sheet's size. Its corners and the pictures are matched by index.
 */
#include "pack/art/preview.h"

#include <algorithm>

#include "pack/art/bitmap.h"
#include "pack/art/picture.h"
#include "pack/art/sheet.h"
#include "pack/pack_context.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

namespace orvalen {

namespace {

constexpr int kSheetWidth = 1600;
constexpr int kGap = 12;
constexpr int kCaptionHeight = 16;
constexpr int kLetterWidth = 7;

struct Layout {
  std::vector<std::pair<int, int>> corners;
  int width = 0;
  int height = 0;
};

Layout Flow(const std::vector<Picture>& pictures) {
  Layout layout;
  int x = kGap;
  int y = kGap;
  for (const Picture& picture : pictures) {
    // A cell is as wide as its picture or its caption, estimated at 7 pixels a byte, so 20 letters
    // take 140.
    const int width = std::max(picture.width, kLetterWidth * int(picture.drawing.name.size()));
    // The first cell of a row never wraps, so a picture wider than the sheet widens it instead of
    // leaving an empty row.
    if (x > kGap && x + width > kSheetWidth) {
      x = kGap;
      // The height so far already includes the gap below the tallest cell.
      y = layout.height;
    }
    layout.corners.emplace_back(x, y);
    x += width + kGap;
    layout.width = std::max(layout.width, x);
    layout.height = std::max(layout.height, y + kCaptionHeight + picture.height + kGap);
  }
  return layout;
}

}  // namespace

void WritePreview(const std::filesystem::path& contentDir, const std::filesystem::path& svg,
                  const std::filesystem::path& png, const BakeCache& cache) {
  const std::vector<Drawing> drawings = Sheet(contentDir, svg).Drawings();
  if (drawings.empty()) {
    throw Error("{} has neither sprites nor a viewBox", svg.string());
  }
  std::vector<Picture> pictures(drawings.size());
  ParallelFor(drawings.size(), [&](size_t i) { pictures[i] = BakePicture(drawings[i], cache); });

  const Layout layout = Flow(pictures);
  Bitmap sheet(layout.width, layout.height);
  const Painter painter = sheet.Paint();
  cairo_set_source_rgb(painter.get(), 0.15, 0.17, 0.29);
  cairo_paint(painter.get());
  cairo_set_font_size(painter.get(), 12);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto [x, y] = layout.corners[i];
    cairo_set_source_rgb(painter.get(), 0.95, 0.9, 0.78);
    // Cairo places text by its baseline, so this is 12 pixels down in the 16 of the caption.
    cairo_move_to(painter.get(), x, y + 12);
    cairo_show_text(painter.get(), pictures[i].drawing.name.c_str());
    const Bitmap sprite = Bitmap::FromPng(pictures[i].png);
    cairo_set_source_surface(painter.get(), sprite.Surface(), x, y + kCaptionHeight);
    cairo_paint(painter.get());
  }
  WriteFileAtomically(png, sheet.ToPng());
}

}  // namespace orvalen
