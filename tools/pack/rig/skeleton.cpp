/*
 * Flattens a sheet's nested nodes into a list of joints, then writes that list and the sheet's
 * clips as text. ReadSkeleton walks depth first, so a parent stands before its children and is
 * known by its index. BasePoseJson uses those indexes as ids, and ReadClips uses the names to tell
 * which tracks have a joint to move.
 */
#include "pack/rig/skeleton.h"

#include <algorithm>

#include "pack/art/sheet.h"
#include "pack/art/xml_values.h"
#include "platform/core/error.h"
#include "platform/core/json.h"
#include "platform/core/strings.h"
#include "platform/core/value.h"

namespace orvalen {

namespace {

// Outlines and shadows are drawn at order 1, behind every piece.
constexpr int kFirstOrder = 2;

bool HasJoint(const std::vector<Joint>& joints, std::string_view name) {
  return std::ranges::find(joints, name, &Joint::name) != joints.end();
}

bool HoldsDrawing(pugi::xml_node node) {
  return node.find_child(
      [](pugi::xml_node child) { return std::string_view(child.name()) != "node"; });
}

// The order is inherited from the parent when the node gives none, but hidden, effect and alpha
// are not. The parent is passed as an index because push_back may move the joints and leave a
// reference dangling.
void ReadJoints(pugi::xml_node parentNode, int parent, std::vector<Joint>& joints) {
  for (const pugi::xml_node node : parentNode.children("node")) {
    Joint joint;
    joint.name = node.attribute("name").value();
    if (joint.name.empty() || HasJoint(joints, joint.name)) {
      throw Error("the node name \"{}\" is empty or used twice", joint.name);
    }
    joint.parent = parent;
    std::ranges::copy(NumbersOf(node, "at", {joints[parent].at[0], joints[parent].at[1]}),
                      joint.at.begin());
    joint.order = node.attribute("order").as_int(joints[parent].order);
    joint.hidden = node.attribute("hidden").as_bool();
    joint.effect = node.attribute("effect").as_bool();
    joint.alpha = node.attribute("alpha").as_double(1);
    joint.piece = node.attribute("piece").value();
    // A drawing inside the node wins over its piece attribute: a node "wing" that holds one shows
    // "skin.wing".
    if (HoldsDrawing(node)) {
      joint.piece = "skin." + joint.name;
      joint.drawing = node;
    }
    joints.push_back(std::move(joint));
    ReadJoints(node, static_cast<int>(joints.size()) - 1, joints);
  }
}

// Gives every piece an order of its own; of two with the same, the later one is in front.
void RankPieces(std::vector<Joint>& joints) {
  // The pointers hold only while the list keeps its size. Orders 5, 0 and 5 become 3, 2 and 4; a
  // joint without a piece keeps the order it had.
  std::vector<Joint*> pieces;
  for (Joint& joint : joints) {
    if (!joint.piece.empty()) {
      pieces.push_back(&joint);
    }
  }
  std::ranges::stable_sort(pieces, {}, &Joint::order);
  int order = kFirstOrder;
  for (Joint* piece : pieces) {
    piece->order = order++;
  }
}

Dict Vector(double x, double y, double z) {
  return {{"x", x}, {"y", y}, {"z", z}};
}

// A clip's lines, each under the first words that say what it sets.
using ClipLines = std::vector<std::pair<std::string, std::string>>;

void LayOver(pugi::xml_node clip, bool isOwn, const std::vector<Joint>& joints, ClipLines& lines) {
  for (const std::string& line : SplitWords(clip.text().get(), "\r\n")) {
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty()) {
      continue;
    }
    const bool isTrack = words.size() > 2 && words[0] != "event";
    if (isTrack && !HasJoint(joints, words[0])) {
      if (isOwn) {
        throw Error("the clip \"{}\" moves \"{}\", which is not a node",
                    clip.attribute("name").value(), words[0]);
      }
      continue;
    }
    // A later line with the same key removes the earlier one and goes to the end, so "length 3"
    // replaces "length 2".
    const std::string subject = words.size() > 2 ? words[0] + ' ' + words[1] : words[0];
    std::erase_if(lines, [&](const auto& earlier) { return earlier.first == subject; });
    lines.emplace_back(subject, Join(words, " "));
  }
}

}  // namespace

std::vector<Joint> ReadSkeleton(const Sheet& sheet) {
  std::vector<Joint> joints = {{.name = "root"}};
  ReadJoints(sheet.Root(), 0, joints);
  RankPieces(joints);
  return joints;
}

std::string BasePoseJson(const std::vector<Joint>& joints) {
  List nodes;
  for (const Joint& joint : joints) {
    // Places become offsets from the parent, with y turned to point up: a joint at (10, -40) under
    // one at (4, -30) gets (6, 10). The id is the count of nodes so far, which is the joint's own
    // index.
    const std::array<double, 2>& origin = joint.parent < 0 ? joint.at : joints[joint.parent].at;
    nodes.push_back(Dict{{"id", nodes.size()},
                         {"parentId", joint.parent},
                         {"name", joint.name},
                         {"partType", joint.piece},
                         {"pos", Vector(joint.at[0] - origin[0], origin[1] - joint.at[1], 0)},
                         {"angle", Vector(0, 0, 0)},
                         {"scale", Vector(1, 1, 1)},
                         {"order", joint.order},
                         {"hideWhenFirst", joint.hidden},
                         {"effMaterial", joint.effect},
                         {"alpha", joint.alpha}});
  }
  return ToJson(Dict{{"list", nodes}});
}

std::map<std::string, std::string> ReadClips(const Sheet& sheet, const std::vector<Joint>& joints) {
  std::map<std::string, std::vector<pugi::xml_node>> layers;
  for (const pugi::xml_node clip : sheet.Elements("clip")) {
    std::vector<pugi::xml_node>& stack = layers[clip.attribute("name").value()];
    // Each clip goes in front, so the one that Elements gives first is laid on last and wins.
    stack.insert(stack.begin(), clip);
  }
  std::map<std::string, std::string> clips;
  // The pair is a copy, so the layers added below do not reach the map. A clip takes the layers
  // that its model has in the sheet, but not those that the model borrows in turn.
  for (auto [name, stack] : layers) {
    if (const pugi::xml_attribute like = stack.front().attribute("like")) {
      const auto model = layers.find(like.value());
      if (model == layers.end()) {
        throw Error("the clip \"{}\" is like \"{}\", which is not a clip", name, like.value());
      }
      stack.insert(stack.begin(), model->second.begin(), model->second.end());
    }
    ClipLines lines;
    for (const pugi::xml_node layer : stack) {
      LayOver(layer, layer.parent() == sheet.Root(), joints, lines);
    }
    // The length moves to the front and the other lines keep their order. A clip left with no
    // lines gets no entry.
    std::ranges::stable_partition(lines, [](const auto& line) { return line.first == "length"; });
    for (const auto& [subject, line] : lines) {
      clips[name] += line + '\n';
    }
  }
  return clips;
}

}  // namespace orvalen
