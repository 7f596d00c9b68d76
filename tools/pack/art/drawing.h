#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace orvalen {

// A rectangle in a drawing's units, y down.
struct Box {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// One picture to bake, with its variant filled in and all the definitions that it uses.
struct Drawing {
  std::string name;
  std::filesystem::path source;

  // SVG elements, which may still use the shorthands.
  std::string markup;

  // Fitted around the ink if absent.
  std::optional<Box> box;

  // The pivot, in the drawing's units.
  std::array<double, 2> pivot{};
  std::array<double, 4> border{};
  double scale = 2;
};

}  // namespace orvalen
