#pragma once

#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pack/art/sheet.h"
#include "pack/rig/skeleton.h"

namespace orvalen {

class PackContext;

// All of content/rigs: each rig type's skeleton and clips, and every piece that a figure can wear.
class RigLibrary {
 public:
  struct Rig {
    std::filesystem::path source;
    std::vector<Joint> joints;
    std::map<std::string, std::string> clips;
  };

  // Reports what is wrong with a source to the context, and goes on with the others.
  explicit RigLibrary(PackContext& context);

  const std::map<std::string, Rig>& Rigs() const { return rigs_; }

  // `part` is the rig type, the part type and the part's name, as in "char.hair.Bob".
  bool HasPart(const std::string& part) const { return parts_.contains(part); }

  // The piece that a part has for `joint`, if any, with its pivot there.
  std::optional<Drawing> DrawPiece(const std::string& part, const Joint& joint) const;

 private:
  struct Part {
    const Sheet* sheet;
    VariantChoice choice;
    // By part type and piece, as a joint names them.
    std::map<std::string, pugi::xml_node> pieces;
  };

  void AddRig(const Sheet& sheet, const std::filesystem::path& file);
  void AddWardrobe(const Sheet& sheet);
  void AddPart(const std::string& name, Part part);

  std::list<Sheet> sheets_;
  std::map<std::string, Rig> rigs_;
  std::map<std::string, Part> parts_;
};

}  // namespace orvalen
