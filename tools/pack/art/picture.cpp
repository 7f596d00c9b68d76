/*
 * Renders a drawing's SVG markup to a PNG with librsvg and Cairo, going through a cache keyed by
 * everything that shapes the pixels. BakePicture composes that key and hands the cache a callback
 * that expands the shorthands, settles the box and renders. A drawing without a box is rendered
 * twice, first as a coarse sketch that shows where its ink lies. BakePictures does this for many
 * drawings in parallel and keeps the order of those that succeed.
 */
#include "pack/art/picture.h"

#include <fmt/format.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

#include "pack/art/bitmap.h"
#include "pack/art/shorthands.h"
#include "pack/art/xml_values.h"
#include "pack/pack_context.h"
#include "platform/core/error.h"

namespace orvalen {

namespace {

// Raise this when the same markup is to come out differently, or the cache will hide the change.
constexpr int kBakerVersion = 2;

// Where a fitted drawing's ink is looked for, and how coarsely.
constexpr Box kFitArea = {-400, -400, 800, 800};
constexpr double kFitScale = 0.5;

// The clear rim of a fitted sprite, which keeps its edge smooth when it is turned.
constexpr double kFitMargin = 1;

int Pixels(double units, double scale) {
  return static_cast<int>(std::lround(units * scale));
}

[[noreturn]] void FailWith(GError* error) {
  // The text belongs to the GError, so it is copied before the error is freed.
  const std::string message = error->message;
  g_error_free(error);
  throw Error("{}", message);
}

Bitmap Render(const std::string& markup, const Box& box, double scale) {
  Bitmap bitmap(Pixels(box.width, scale), Pixels(box.height, scale));
  // The box is stretched over the whole bitmap. Rounding to whole pixels can change its
  // proportions slightly, and keeping the aspect ratio would then leave a thin empty strip.
  const std::string svg = fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
      R"(viewBox="{} {} {} {}" preserveAspectRatio="none">{}</svg>)",
      box.x, box.y, box.width, box.height, markup);
  GError* error = nullptr;
  const std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error),
      g_object_unref);
  const RsvgRectangle viewport = {0, 0, double(bitmap.Width()), double(bitmap.Height())};
  if (!handle ||
      !rsvg_handle_render_document(handle.get(), bitmap.Paint().get(), &viewport, &error)) {
    FailWith(error);
  }
  return bitmap;
}

Box FitAroundInk(const std::string& markup) {
  // The sketch is 400 by 400 pixels, two units to a pixel; ink outside the area is not seen.
  Bitmap sketch = Render(markup, kFitArea, kFitScale);
  int left = sketch.Width();
  int right = -1;
  int top = sketch.Height();
  int bottom = -1;
  for (int y = 0; y < sketch.Height(); ++y) {
    const uint32_t* row = sketch.Row(y).data();
    for (int x = 0, width = sketch.Width(); x < width; ++x) {
      if (row[x] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y;
      }
    }
  }
  // Without ink `right` is still -1, and a small box around the origin keeps the bitmap from
  // having no pixels.
  if (right < 0) {
    return {-1, -1, 2, 2};
  }
  // `right` and `bottom` are inclusive, hence the + 1. Ink in columns 200 to 209 gives x = -400 +
  // 400 - 1 = -1 and a width of 20 + 2 = 22.
  return {kFitArea.x + left / kFitScale - kFitMargin, kFitArea.y + top / kFitScale - kFitMargin,
          (right + 1 - left) / kFitScale + 2 * kFitMargin,
          (bottom + 1 - top) / kFitScale + 2 * kFitMargin};
}

std::string BoxText(const Box& box) {
  return fmt::format("{} {} {} {}", box.x, box.y, box.width, box.height);
}

}  // namespace

Picture BakePicture(Drawing drawing, const BakeCache& cache) {
  // The markup goes in unexpanded, so a change to what the shorthands expand to does not alter the
  // key by itself. Name, pivot and border are left out because they do not affect the pixels.
  const std::string recipe = fmt::format("picture {} {} {}\n{}", kBakerVersion, drawing.scale,
                                         BoxText(drawing.box.value_or(Box())), drawing.markup);

  // An entry is the box on one line, and then the PNG.
  const std::string entry = cache.Get(recipe, [&] {
    const std::string markup = ExpandShorthands(drawing.markup);
    const Box box = drawing.box ? *drawing.box : FitAroundInk(markup);
    return BoxText(box) + '\n' + Render(markup, box, drawing.scale).ToPng();
  });
  // The PNG has newlines of its own, so the first one is the separator.
  const size_t lineEnd = entry.find('\n');
  const std::vector<double> box = Numbers(std::string_view(entry).substr(0, lineEnd));

  Picture picture;
  picture.box = {box.at(0), box.at(1), box.at(2), box.at(3)};
  picture.width = Pixels(picture.box.width, drawing.scale);
  picture.height = Pixels(picture.box.height, drawing.scale);
  picture.png = entry.substr(lineEnd + 1);
  picture.hash = ContentHash(recipe);
  picture.drawing = std::move(drawing);
  return picture;
}

std::vector<Picture> BakePictures(std::vector<Drawing> drawings, PackContext& context) {
  std::vector<Picture> pictures(drawings.size());
  // Each call writes only its own slot of a vector that is already full size. A failure is caught
  // here, so the other drawings go on, and its slot keeps the empty png by which it is removed
  // below.
  ParallelFor(drawings.size(), [&](size_t i) {
    try {
      pictures[i] = BakePicture(drawings[i], context.cache);
    } catch (const std::exception& error) {
      context.Problem(drawings[i].source, fmt::format("{}: {}", drawings[i].name, error.what()));
    }
  });
  std::erase_if(pictures, [](const Picture& picture) { return picture.png.empty(); });
  return pictures;
}

}  // namespace orvalen
