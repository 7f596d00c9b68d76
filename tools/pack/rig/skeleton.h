#pragma once

#include <array>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace orvalen {

class Sheet;

// One <node> of a rig.
struct Joint {
  std::string name;
  int parent = -1;

  // Where it turns, in the figure's own space: the origin between the feet, y down.
  std::array<double, 2> at{};

  // The part type and piece that it shows, such as "hair.front". Empty for a bare joint.
  std::string piece;
  int order = 0;
  bool hidden = false;
  bool effect = false;
  double alpha = 1;

  // Set if the piece is drawn inside the node itself, as a monster's are.
  pugi::xml_node drawing;
};

// The joints of a rig source, parents first. The first is the viewer's root.
std::vector<Joint> ReadSkeleton(const Sheet& sheet);

// The text that the game builds the rig's nodes from.
std::string BasePoseJson(const std::vector<Joint>& joints);

// The text of each clip by name: the motions that the source includes, less the tracks of joints
// that it lacks, and with its own tracks laid over them.
std::map<std::string, std::string> ReadClips(const Sheet& sheet, const std::vector<Joint>& joints);

}  // namespace orvalen
