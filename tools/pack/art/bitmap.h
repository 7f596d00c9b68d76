/*
 * Owns a cairo surface and gives access to its pixels, through cairo painters or directly by row.
 */
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace orvalen {

using Painter = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Pixels to paint on: premultiplied ARGB, clear at first.
class Bitmap {
 public:
  Bitmap(int width, int height);
  static Bitmap FromPng(std::string_view png);

  std::string ToPng() const;
  int Width() const;
  int Height() const;
  // The span points into the surface itself, so it must not outlive the bitmap, and writing to it
  // changes the picture.
  std::span<uint32_t> Row(int y);
  cairo_surface_t* Surface() const { return surface_.get(); }
  Painter Paint() { return {cairo_create(Surface()), cairo_destroy}; }

 private:
  explicit Bitmap(cairo_surface_t* surface);

  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
};

}  // namespace orvalen
