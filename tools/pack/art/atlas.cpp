#include "pack/art/atlas.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

#include "pack/art/bitmap.h"
#include "pack/pack_context.h"
#include "platform/core/json.h"
#include "platform/core/value.h"

namespace orvalen {

namespace {

constexpr int kPageSize = 2048;
constexpr int kExtrusion = 2;

struct Placement {
  const Picture* picture;
  int x;
  int y;
};

struct Page {
  std::vector<Placement> placements;
  int width = 0;
  int height = 0;
};

// Cells are multiples of four pixels, so that the first two mipmaps keep neighbours apart too.
int Cell(int pixels) {
  return (pixels + 2 * kExtrusion + 3) / 4 * 4;
}

// Fills shelves, tallest pictures first. Nothing if they do not all fit on one page.
std::optional<Page> LayOut(std::span<const Picture* const> wanted) {
  std::vector<const Picture*> pictures(wanted.begin(), wanted.end());
  std::ranges::stable_sort(pictures, std::greater(), &Picture::height);
  struct Shelf {
    int y;
    int used;
  };
  std::vector<Shelf> shelves;
  Page page;
  for (const Picture* picture : pictures) {
    const int width = Cell(picture->width);
    auto shelf =
        std::ranges::find_if(shelves, [&](const Shelf& s) { return s.used + width <= kPageSize; });
    if (shelf == shelves.end()) {
      shelf = shelves.insert(shelf, {page.height, 0});
      page.height += Cell(picture->height);
    }
    page.placements.push_back({picture, shelf->used + kExtrusion, shelf->y + kExtrusion});
    shelf->used += width;
    page.width = std::max(page.width, shelf->used);
  }
  return page.height <= kPageSize ? std::optional(page) : std::nullopt;
}

// Gives each page the longest run of the pictures that fits on it.
std::vector<Page> Paginate(std::span<const Picture* const> pictures) {
  std::vector<Page> pages;
  while (!pictures.empty()) {
    size_t fits = 1;
    size_t tooMany = pictures.size() + 1;
    while (tooMany - fits > 1) {
      const size_t count = (fits + tooMany) / 2;
      (LayOut(pictures.first(count)) ? fits : tooMany) = count;
    }
    pages.push_back(LayOut(pictures.first(fits)).value());
    pictures = pictures.subspan(fits);
  }
  return pages;
}

std::string PageRecipe(const Page& page) {
  std::string recipe = "page";
  for (const auto& [picture, x, y] : page.placements) {
    recipe += fmt::format(" {} {} {}", picture->hash, x, y);
  }
  return recipe;
}

std::string PaintPage(const Page& page) {
  Bitmap bitmap(page.width, page.height);
  const Painter painter = bitmap.Paint();
  for (const auto& [picture, x, y] : page.placements) {
    const Bitmap sprite = Bitmap::FromPng(picture->png);
    cairo_set_source_surface(painter.get(), sprite.Surface(), x, y);
    cairo_pattern_set_extend(cairo_get_source(painter.get()), CAIRO_EXTEND_PAD);
    cairo_rectangle(painter.get(), x - kExtrusion, y - kExtrusion, picture->width + 2 * kExtrusion,
                    picture->height + 2 * kExtrusion);
    cairo_fill(painter.get());
  }
  return bitmap.ToPng();
}

Dict Describe(const Placement& placement, int page) {
  const Picture& picture = *placement.picture;
  const Box& box = picture.box;
  const auto& [pivotX, pivotY] = picture.drawing.pivot;
  const auto& [left, top, right, bottom] = picture.drawing.border;
  return {{"page", page},
          {"rect", List{placement.x, placement.y, picture.width, picture.height}},
          {"size", List{box.width, box.height}},
          {"pivot", List{(pivotX - box.x) / box.width, 1 - (pivotY - box.y) / box.height}},
          {"border", List{left, top, right, bottom}}};
}

std::vector<const Picture*> Admit(const std::vector<Picture>& pictures, PackContext& context) {
  std::vector<const Picture*> admitted;
  for (const Picture& picture : pictures) {
    const Drawing& drawing = picture.drawing;
    const auto [known, isNew] = context.sprites.emplace(drawing.name, drawing.source);
    if (!isNew) {
      context.Problem(drawing.source, fmt::format("the sprite \"{}\" is also in {}", drawing.name,
                                                  known->second.generic_string()));
    } else if (Cell(std::max(picture.width, picture.height)) > kPageSize) {
      context.Problem(drawing.source,
                      fmt::format("the sprite \"{}\" is too large for an atlas", drawing.name));
    } else {
      admitted.push_back(&picture);
    }
  }
  return admitted;
}

}  // namespace

void PackAtlas(const std::string& name, const std::vector<Picture>& pictures,
               PackContext& context) {
  const std::vector<Page> pages = Paginate(Admit(pictures, context));
  const auto pagePath = [&](size_t page) { return fmt::format("Atlas/{}_{}.png", name, page); };
  ParallelFor(pages.size(), [&](size_t i) {
    context.store.Bake(pagePath(i), PageRecipe(pages[i]), [&] { return PaintPage(pages[i]); });
  });

  List pagePaths;
  Dict sprites;
  for (size_t i = 0; i < pages.size(); ++i) {
    pagePaths.push_back(pagePath(i));
    for (const Placement& placement : pages[i].placements) {
      sprites.Set(placement.picture->drawing.name, Describe(placement, static_cast<int>(i)));
    }
  }
  context.store.Put(fmt::format("Atlas/{}.json", name),
                    ToJson(Dict{{"pages", pagePaths}, {"sprites", sprites}}));
  context.atlases.insert(name);
}

}  // namespace orvalen
