/*
 * Makes, reads and writes cairo image surfaces, turning cairo's status codes into exceptions. Both
 * ways of making a bitmap end in the private constructor, so a failed size or a broken PNG is
 * caught in one place.
 */
#include "pack/art/bitmap.h"

#include <cstring>

#include "pack/art/quick_png.h"
#include "platform/core/error.h"

namespace orvalen {

// The surface is owned before its status is checked, so it is released even when the constructor
// throws.
Bitmap::Bitmap(cairo_surface_t* surface) : surface_(surface, cairo_surface_destroy) {
  if (const cairo_status_t status = cairo_surface_status(surface); status != CAIRO_STATUS_SUCCESS) {
    throw Error("cannot make the picture: {}", cairo_status_to_string(status));
  }
}

Bitmap::Bitmap(int width, int height)
    : Bitmap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Bitmap Bitmap::FromPng(std::string_view png) {
  const auto read = [](void* source, unsigned char* data, unsigned length) {
    auto& rest = *static_cast<std::string_view*>(source);
    // Cairo wants exactly the length it asks for, so a PNG cut short is an error, which the
    // constructor then throws.
    if (rest.size() < length) {
      return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, rest.data(), length);
    rest.remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
  };
  return Bitmap(cairo_image_surface_create_from_png_stream(read, &png));
}

std::string Bitmap::ToPng() const {
  const auto write = [](void* target, const unsigned char* data, unsigned length) {
    static_cast<std::string*>(target)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  std::string png;
  if (const cairo_status_t status = cairo_surface_write_to_png_stream(Surface(), write, &png);
      status != CAIRO_STATUS_SUCCESS) {
    throw Error("cannot write the picture: {}", cairo_status_to_string(status));
  }
  return WithQuickFilters(png);
}

int Bitmap::Width() const {
  return cairo_image_surface_get_width(Surface());
}

int Bitmap::Height() const {
  return cairo_image_surface_get_height(Surface());
}

std::span<uint32_t> Bitmap::Row(int y) {
  // Cairo may hold back drawing, so it must be flushed before the pixels are touched directly.
  // Rows lie a stride apart, which can be more than the width. The row number is not checked.
  cairo_surface_flush(Surface());
  unsigned char* row = cairo_image_surface_get_data(Surface()) +
                       ptrdiff_t{y} * cairo_image_surface_get_stride(Surface());
  return {reinterpret_cast<uint32_t*>(row), static_cast<size_t>(Width())};
}

}  // namespace orvalen
