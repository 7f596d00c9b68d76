#pragma once

#include <filesystem>
#include <list>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "pack/art/drawing.h"
#include "pack/art/palette.h"

namespace orvalen {

// An SVG source together with the palettes, styles and definitions of the files that it includes.
class Sheet {
 public:
  Sheet(const std::filesystem::path& contentDir, std::filesystem::path file);

  pugi::xml_node Root() const { return documents_.front().document_element(); }

  // The top elements of one name: the file's own first, then those of the files that it includes.
  std::vector<pugi::xml_node> Elements(const char* name) const;

  // The copies that the `each` attribute of `node` asks for.
  std::vector<VariantChoice> Choices(pugi::xml_node node) const;

  // The children of `node` as a picture, laid out by its size, box, border and scale attributes.
  Drawing Draw(pugi::xml_node node, const VariantChoice& choice, std::string name) const;

  // Every sprite of a sheet, or the one picture of a plain SVG, named after the file.
  std::vector<Drawing> Drawings() const;

 private:
  void Load(const std::filesystem::path& file);
  std::string Markup(pugi::xml_node node, const VariantChoice& choice) const;

  std::filesystem::path file_;
  std::set<std::filesystem::path> loaded_;
  std::list<pugi::xml_document> documents_;
  Palettes palettes_;
  std::vector<pugi::xml_node> styles_;
  std::map<std::string, pugi::xml_node> definitions_;
};

}  // namespace orvalen
