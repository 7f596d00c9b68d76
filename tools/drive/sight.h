#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/node.h"

// What a player looking at the screen could tell about the world. None of it needs a device.
namespace orvalen::Sight {

// The active nodes that a query names, in tree order:
//   "Yes"             by name
//   "QuitPopup/Yes"   each name anywhere below the one before
//   "Row[2]"          the third of that name
//   "text=Play"       by what its label says
std::vector<Ref<Node>> Match(std::string_view query);

// The part of the screen that the node and its descendants draw on, if any.
std::optional<Rect> DrawnArea(const Node& node);
// Something of it is drawn or can be pressed. An active node with no looks at all counts too.
bool IsVisible(const Node& node);
// What the labels on and under the node show, without markup, one to a line.
std::string TextOf(const Node& node);

// The middle of the node's collider, or else the node's own place, in screen pixels.
Vec2 CentreOf(const Node& node);
// A screen position at which a press reaches the node, or none when it is covered or switched off.
std::optional<Vec2> PressPoint(const Node& node);
// Every node whose own collider a press can reach.
std::vector<Ref<Node>> Pressable();

// An outline of what is visible, with texts, and with "*" after what can be pressed.
std::string Tree();

}  // namespace orvalen::Sight
