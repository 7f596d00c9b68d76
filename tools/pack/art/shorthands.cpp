/*
 * Parses markup into a tree, rewrites the shorthands in place and prints the tree again. The walk
 * expands children before their parent, so a paper or scatter element moves content that is
 * already plain SVG. The shapes of a paper are read once and then painted several times, as
 * outline, mask, face and shading, each time as a new silhouette. One Expander serves one call and
 * numbers the ids that its masks and models need.
 */
#include "pack/art/shorthands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>
#include <random>
#include <sstream>
#include <vector>

#include "pack/art/curve.h"
#include "pack/art/xml_values.h"
#include "platform/core/error.h"
#include "platform/core/strings.h"

namespace orvalen {

namespace {

constexpr const char* kInk = "#2B1D24";
// Masks and the rectangles that they cut are this large, so masked artwork has to stay within 2000
// units of its origin on each axis.
constexpr const char* kEverywhere = R"(x="-2000" y="-2000" width="4000" height="4000")";

constexpr std::pair<const char*, CurveKind> kCurveAttributes[] = {
    {"curve", CurveKind::Closed},
    {"sym", CurveKind::Symmetric},
    {"line", CurveKind::Open},
};

// One outline of a paper cut-out: an unfinished element, and the width that it has as a line.
struct Shape {
  // The tag is left open so that a transform, a fill and a stroke width can still be appended.
  std::string element;
  // Stays 0 for filled shapes; above 0, Silhouette strokes the shape and leaves it unfilled.
  double width = 0;
};

void AppendMarkup(pugi::xml_node parent, const std::string& markup) {
  if (const auto result = parent.append_buffer(markup.data(), markup.size()); !result) {
    throw Error("{}", result.description());
  }
}

// Shapes of one kind are separated by semicolons.
std::vector<Shape> ReadShapes(pugi::xml_node paper) {
  std::vector<Shape> shapes;
  const auto listed = [&](const char* name) {
    return SplitWords(paper.attribute(name).value(), ";");
  };
  for (const std::string& data : listed("d")) {
    shapes.push_back({fmt::format(R"(<path d="{}")", data)});
  }
  for (const auto& [name, kind] : kCurveAttributes) {
    for (const std::string& points : listed(name)) {
      const double width = kind == CurveKind::Open ? NumbersOf(paper, "width", {4})[0] : 0;
      shapes.push_back({fmt::format(R"(<path d="{}")", CurveThrough(points, kind)), width});
    }
  }
  for (const std::string& oval : listed("oval")) {
    const std::vector<double> n = Numbers(oval);
    if (n.size() != 4) {
      throw Error("oval=\"{}\" needs 4 numbers", oval);
    }
    shapes.push_back(
        {fmt::format(R"(<ellipse cx="{}" cy="{}" rx="{}" ry="{}")", n[0], n[1], n[2], n[3])});
  }
  for (const std::string& rect : listed("rect")) {
    const std::vector<double> n = Numbers(rect);
    if (n.size() != 5) {
      throw Error("rect=\"{}\" needs 5 numbers", rect);
    }
    shapes.push_back({fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" rx="{}")", n[0],
                                  n[1], n[2], n[3], n[4])});
  }
  if (shapes.empty()) {
    throw Error("a <paper> has no shape");
  }
  if (paper.attribute("mirror").as_bool()) {
    // The count is taken before the loop, since the list grows inside it. Each copy is flipped
    // about x = 0, so an oval centred at x 10 gets a twin at -10.
    for (size_t i = 0, count = shapes.size(); i < count; ++i) {
      shapes.push_back({shapes[i].element + R"x( transform="scale(-1 1)")x", shapes[i].width});
    }
  }
  return shapes;
}

// The union of the shapes in one paint, grown all round and moved down and to the right.
std::string Silhouette(const std::vector<Shape>& shapes, std::string_view paint, double grow,
                       double shift = 0) {
  std::string markup = fmt::format(
      R"x(<g stroke="{}" stroke-linejoin="round" stroke-linecap="round" transform="translate({} {})">)x",
      paint, shift * 0.8, shift);
  for (const Shape& shape : shapes) {
    // A stroke is centred on its outline, so growing by 2 takes 4 more of stroke width: a filled
    // shape gets 4, and a line of width 4 gets 8.
    markup += fmt::format(R"({} fill="{}" stroke-width="{}"/>)", shape.element,
                          shape.width > 0 ? "none" : paint, shape.width + 2 * grow);
  }
  return markup + "</g>";
}

// In a mask, white shows and black hides. User space units keep the region independent of the
// bounding box of what is masked.
std::string Mask(std::string_view id, std::string_view content) {
  return fmt::format(R"(<mask id="{}" maskUnits="userSpaceOnUse" {}>{}</mask>)", id, kEverywhere,
                     content);
}

// Colours the band that the shapes leave uncovered when they are moved by `shift`.
std::string Rim(const std::vector<Shape>& shapes, std::string_view id, double shift,
                std::string_view color, double opacity) {
  // White everywhere with the moved shapes in black shows all that lies outside them. Inside the
  // masked face, only a band along one side is left of that.
  const std::string uncovered =
      fmt::format(R"(<rect {} fill="#fff" stroke="none"/>)", kEverywhere) +
      Silhouette(shapes, "#000", 0, shift);
  return Mask(id, uncovered) +
         fmt::format(R"x(<rect {} fill="{}" fill-opacity="{}" stroke="none" mask="url(#{})"/>)x",
                     kEverywhere, color, opacity, id);
}

class Expander {
 public:
  void ExpandChildren(pugi::xml_node parent) {
    for (pugi::xml_node node = parent.first_child(); node;) {
      const pugi::xml_node next = node.next_sibling();
      ExpandChildren(node);
      const std::string_view name = node.name();
      if (name == "path") {
        ExpandCurves(node);
      } else if (name == "paper") {
        ExpandPaper(node, StandIn(node));
        parent.remove_child(node);
      } else if (name == "scatter") {
        ExpandScatter(node, StandIn(node));
        parent.remove_child(node);
      }
      node = next;
    }
  }

 private:
  // The group that takes the place of a shorthand.
  static pugi::xml_node StandIn(pugi::xml_node node) {
    pugi::xml_node group = node.parent().insert_child_before("g", node);
    for (const char* name :
         {"id", "transform", "opacity", "filter", "clip-path", "mask", "color"}) {
      if (const pugi::xml_attribute attribute = node.attribute(name)) {
        group.append_copy(attribute);
      }
    }
    return group;
  }

  static void MoveChildren(pugi::xml_node from, pugi::xml_node to) {
    while (const pugi::xml_node child = from.first_child()) {
      to.append_move(child);
    }
  }

  static void ExpandCurves(pugi::xml_node path) {
    std::string data = path.attribute("d").value();
    for (const auto& [name, kind] : kCurveAttributes) {
      for (const std::string& points : SplitWords(path.attribute(name).value(), ";")) {
        data += CurveThrough(points, kind);
      }
    }
    // Removing before appending covers a path with d as well as one without, and avoids a second
    // d.
    path.remove_attribute("d");
    path.append_attribute("d") = data.c_str();
  }

  void ExpandPaper(pugi::xml_node paper, pugi::xml_node group) {
    const std::vector<Shape> shapes = ReadShapes(paper);
    const double edge = NumbersOf(paper, "edge", {2})[0];
    const double depth = NumbersOf(paper, "depth", {3})[0];
    const char* fill = paper.attribute("fill").as_string("#fff");
    if (edge > 0) {
      AppendMarkup(group, Silhouette(shapes, paper.attribute("ink").as_string(kInk), edge));
    }
    // Without shading or content there is nothing to clip, so a single silhouette does without a
    // mask.
    if (depth <= 0 && !paper.first_child()) {
      AppendMarkup(group, Silhouette(shapes, fill, 0));
      return;
    }
    const std::string id = NewId();
    AppendMarkup(group, Mask(id, Silhouette(shapes, "#fff", 0)));
    pugi::xml_node face = group.append_child("g");
    face.append_attribute("mask") = fmt::format("url(#{})", id).c_str();
    // Grown by 1 so that the mask alone decides where the face ends; the softened edges of fill
    // and mask would otherwise combine into a paler seam.
    AppendMarkup(face, Silhouette(shapes, fill, 1));
    // Content lies over the fill and under the shading, clipped by the same mask.
    MoveChildren(paper, face);
    if (depth > 0) {
      // With the default depth of 3, a shift of 1.5 leaves a light band at the upper left, and one
      // of -3 a dark band, twice as wide, at the lower right.
      AppendMarkup(face, Rim(shapes, NewId(), depth * 0.5, "#FFFAEB", 0.34));
      AppendMarkup(face, Rim(shapes, NewId(), -depth, "#34164A", 0.27));
    }
  }

  void ExpandScatter(pugi::xml_node scatter, pugi::xml_node group) {
    const std::vector<double> area = NumbersOf(scatter, "area", {0, 0, 0, 0});
    const std::vector<double> size = NumbersOf(scatter, "size", {1, 1});
    const double turn = NumbersOf(scatter, "turn", {0})[0];

    // The engine's numbers are the same everywhere; those of the standard distributions are not.
    std::mt19937 random(scatter.attribute("seed").as_uint(1));
    const auto between = [&](double low, double high) {
      return std::lerp(low, high, double(random()) / double(std::mt19937::max()));
    };

    const std::string id = NewId();
    pugi::xml_node model = group.append_child("defs").append_child("g");
    model.append_attribute("id") = id.c_str();
    MoveChildren(scatter, model);

    // Each copy has a column of its own, which spreads them more evenly than chance would.
    const unsigned count = scatter.attribute("count").as_uint(1);
    std::vector<std::pair<double, std::string>> copies;
    for (unsigned i = 0; i < count; ++i) {
      // With 4 copies over a width of 100, copy 1 falls between 25 and 50. The draws are separate
      // statements so that their order, and with it the picture of a seed, is fixed; as arguments
      // of one call it would not be.
      const double x = area[0] + area[2] * between(i, i + 1) / count;
      const double y = between(area[1], area[1] + area[3]);
      const double scale = between(size[0], size[1]);
      const double angle = between(-turn, turn);
      copies.emplace_back(
          y,
          fmt::format(
              R"x(<use href="#{}" transform="translate({:.1f} {:.1f}) rotate({:.1f}) scale({:.2f})"/>)x",
              id, x, y, angle, scale));
    }
    // Copies with a smaller y are painted first, so that those further down overlap them. Equal y
    // falls back to comparing the markup, which keeps the order fixed.
    std::ranges::sort(copies);
    for (const auto& [y, copy] : copies) {
      AppendMarkup(group, copy);
    }
  }

  // An XML name cannot start with a digit, hence the underscore. Counting restarts with each
  // Expander, so equal markup gets equal ids, which are unique only within one result.
  std::string NewId() { return fmt::format("_{}", nextId_++); }

  int nextId_ = 0;
};

}  // namespace

std::string ExpandShorthands(const std::string& markup) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("g");
  AppendMarkup(root, markup);
  Expander().ExpandChildren(root);
  std::ostringstream expanded;
  // The wrapping group is printed too, so several top-level elements come out as one.
  root.print(expanded, "", pugi::format_raw);
  return expanded.str();
}

}  // namespace orvalen
