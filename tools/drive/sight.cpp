/*
 * Finds out what can be seen, read and pressed by asking the game's own drawing and picking code.
 * A drawable is drawn into a list of its own, whose footprints become a rectangle in pixels, and a
 * collider is tried with Input::Pick at several points. Visibility, texts, "text=" queries and the
 * outline rest on these two probes. Only a layer's number is kept between calls, so an answer
 * holds just for the world as it stands at that moment.
 */
#include "drive/sight.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/core/strings.h"
#include "platform/input/collider.h"
#include "platform/input/input.h"
#include "platform/render/drawable.h"
#include "platform/render/screen.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"

namespace orvalen::Sight {
namespace {

constexpr std::string_view kByText = "text=";

// Where a finger tries a collider, as shares of its size from the middle.
constexpr Vec2 kTries[] = {{0, 0},          {0, 0.3f},       {0, -0.3f},
                           {0.3f, 0},       {-0.3f, 0},      {0.45f, 0.45f},
                           {-0.45f, 0.45f}, {0.45f, -0.45f}, {-0.45f, -0.45f}};

// An empty area takes on `more` as it is; starting from a zero rectangle would pull the screen's
// corner in. {0, 0, 10, 10} widened by {20, 5, 10, 10} becomes {0, 0, 30, 15}.
void Widen(std::optional<Rect>& area, const Rect& more) {
  const Vec2 low = area ? glm::min(area->Min(), more.Min()) : more.Min();
  const Vec2 high = area ? glm::max(area->Max(), more.Max()) : more.Max();
  area = Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

// The camera that shows a node. A card list's page that swings as one picture of itself lies on
// the photo layer, which no camera draws, and shows through that picture where its parent does.
Ref<Camera> SeeingOf(const Node& node) {
  // Only the game names it.
  static const int photo = [] {
    try {
      return LayerByName("Photo");
    } catch (const Error&) {
      // Meant to match no node's layer, so that the climb below is not made. The lookup runs once,
      // at the first call, and its outcome is kept.
      return -1;
    }
  }();
  const Node* shown = &node;
  // A root has nowhere to climb to and is taken with the layer that it has.
  while (shown->Layer() == photo && shown->ParentPtr() != nullptr) {
    shown = shown->ParentPtr();
  }
  return Camera::Seeing(shown->Layer());
}

// Going through the real drawing code takes clipping, fading and the screen's edges into account.
std::optional<Rect> AreaOf(Drawable& drawable) {
  const Ref<Camera> camera = SeeingOf(drawable.node());
  if (!camera || !drawable.IsLive()) {
    return std::nullopt;
  }
  DrawList list;
  list.Begin(*camera);
  drawable.Draw(list);
  const Rect viewport = camera->ViewportInPixels();
  std::optional<Rect> area;
  for (const DrawList::Batch& batch : list.Batches()) {
    for (const Vec4& footprint : batch.footprints) {
      // Footprints are shares of half the viewport, counted from its centre, with the low corner
      // in x and y and the high one in z and w. In a viewport of 640x1136 at the origin, (-0.5, 0,
      // 0.5, 1) spans (160, 568) to (480, 1136).
      const Vec2 low = viewport.Center() + Vec2(footprint.x, footprint.y) * viewport.Size() / 2.0f;
      const Vec2 high = viewport.Center() + Vec2(footprint.z, footprint.w) * viewport.Size() / 2.0f;
      Widen(area, {low.x, low.y, high.x - low.x, high.y - low.y});
    }
  }
  // Still empty when the drawing left no footprint, which is how callers tell that nothing shows.
  return area;
}

bool DrawsItself(const Node& node) {
  return std::ranges::any_of(node.GetAll<Drawable>(), [](const Ref<Drawable>& drawable) {
    return AreaOf(*drawable).has_value();
  });
}

std::string OwnText(const Node& node) {
  std::vector<std::string> texts;
  for (const Ref<Drawable>& drawable : node.GetAll<Drawable>()) {
    // The text is asked for first, so that only drawables that have one are drawn for the test. A
    // label that leaves no footprint does not count as text.
    if (std::string text = drawable->ReadableText(); !text.empty() && AreaOf(*drawable)) {
      texts.push_back(std::move(text));
    }
  }
  return Join(texts, "\n");
}

// An inactive node ends the walk for its whole branch. A parent is visited before its children,
// which gives Match its tree order.
template <class NodeType, class Visit>
void ForEachActive(NodeType& node, const Visit& visit) {
  if (node.IsActive()) {
    visit(node);
    for (const auto& child : node.ChildList()) {
      ForEachActive(*child, visit);
    }
  }
}

std::vector<Ref<Node>> MatchStep(const std::vector<Ref<Node>>& tops, std::string_view step) {
  std::optional<int> index;
  // "Row[2]" becomes the name "Row" and the index 2, while "Row[a]" stays a name as a whole. This
  // holds for texts too: a label that reads "Lot[1]" is asked for as "text=Lot[1][0]".
  if (const size_t open = step.rfind('['); open != step.npos && step.ends_with(']')) {
    index = TryParseInt(step.substr(open + 1, step.size() - open - 2));
    step = index ? step.substr(0, open) : step;
  }
  std::vector<Ref<Node>> found;
  for (const Ref<Node>& top : tops) {
    ForEachActive(*top, [&](Node& node) {
      const bool matches = step.starts_with(kByText) ? OwnText(node) == step.substr(kByText.size())
                                                     : node.Name() == step;
      // With a node inside another of the same name, the inner one's children are reached from
      // both. Each match is kept once, so that the index counts nodes and not ways to them.
      if (matches && std::ranges::find(found, Ref<Node>(node)) == found.end()) {
        found.emplace_back(node);
      }
    });
  }
  // The index counts across all the tops together, not afresh under each one. Past the end or
  // below zero it finds nothing rather than throwing.
  if (index) {
    return *index >= 0 && *index < std::ssize(found)
               ? std::vector{found[static_cast<size_t>(*index)]}
               : std::vector<Ref<Node>>();
  }
  return found;
}

std::optional<Vec2> OnScreen(const Node& node, Vec3 localPoint) {
  const Ref<Camera> camera = SeeingOf(node);
  return camera ? std::optional(camera->WorldToScreen(node.ToWorld(localPoint))) : std::nullopt;
}

// Tries the middle first, then points toward the edges and corners: on a collider 100 wide, a
// share of 0.3 is 30 from the middle. A share beyond 0.5 would fall outside it. A point counts
// only if the pick returns this very node, so another node's collider on top, even a child's,
// rules it out.
std::optional<Vec2> PressPointOn(const BoxCollider& collider) {
  if (!collider.IsLive()) {
    return std::nullopt;
  }
  for (const Vec2 share : kTries) {
    const std::optional<Vec2> point =
        OnScreen(collider.node(), collider.center + collider.size * Vec3(share, 0));
    if (point && Input::Pick(*point) == collider.node()) {
      return point;
    }
  }
  return std::nullopt;
}

bool IsPressable(const Node& node) {
  const Ref<BoxCollider> collider = node.Get<BoxCollider>();
  return collider && PressPointOn(*collider);
}

// Nodes with nothing to tell are left out, though what they hold is not.
std::string Outline(const Node& node, size_t indent) {
  if (!node.IsActive()) {
    return {};
  }
  std::string below;
  // The children come first because a node that neither draws nor can be pressed still gets a line
  // when something below it has one.
  for (const auto& child : node.ChildList()) {
    below += Outline(*child, indent + 2);
  }
  const bool pressable = IsPressable(node);
  if (below.empty() && !pressable && !DrawsItself(node)) {
    return {};
  }
  // Keeps each node to a single line of the outline.
  const std::string text = ReplaceAll(OwnText(node), "\n", "\\n");
  return std::string(indent, ' ') + node.Name() + (pressable ? " *" : "") +
         (text.empty() ? "" : " \"" + text + "\"") + "\n" + below;
}

}  // namespace

std::vector<Ref<Node>> Match(std::string_view query) {
  std::vector<Ref<Node>> tops = World::Current().Roots();
  while (true) {
    // A text may have slashes of its own.
    const size_t slash = query.starts_with(kByText) ? query.npos : query.find('/');
    const std::vector<Ref<Node>> found = MatchStep(tops, query.substr(0, slash));
    if (slash == query.npos) {
      return found;
    }
    query.remove_prefix(slash + 1);
    // The next step starts from the children, so it cannot match the very node that the step
    // before found: "Row/Row" needs one inside the other.
    tops.clear();
    for (const Ref<Node>& node : found) {
      std::ranges::copy(node->Children(), std::back_inserter(tops));
    }
  }
}

bool IsVisible(const Node& node) {
  if (!node.IsActive()) {
    return false;
  }
  const std::vector<Ref<Drawable>> drawables = node.GetAllInChildren<Drawable>();
  const auto isDrawn = [](const Ref<Drawable>& drawable) { return AreaOf(*drawable).has_value(); };
  return drawables.empty() || std::ranges::any_of(drawables, isDrawn) || PressPoint(node);
}

std::optional<Rect> DrawnArea(const Node& node) {
  std::optional<Rect> area;
  for (const Ref<Drawable>& drawable : node.GetAllInChildren<Drawable>()) {
    if (const std::optional<Rect> own = AreaOf(*drawable)) {
      Widen(area, *own);
    }
  }
  return area;
}

std::string TextOf(const Node& node) {
  std::vector<std::string> texts;
  ForEachActive(node, [&](const Node& part) {
    if (std::string text = OwnText(part); !text.empty()) {
      texts.push_back(std::move(text));
    }
  });
  return Join(texts, "\n");
}

// Whether the place is covered or switched off is not checked here; PressPoint does that.
Vec2 CentreOf(const Node& node) {
  const Ref<BoxCollider> collider = node.Get<BoxCollider>();
  const std::optional<Vec2> centre = OnScreen(node, collider ? collider->center : Vec3(0));
  if (!centre) {
    throw Error("no camera sees {}", node.Path());
  }
  return *centre;
}

std::optional<Vec2> PressPoint(const Node& node) {
  const std::vector<Ref<BoxCollider>> colliders = node.GetAllInChildren<BoxCollider>();
  for (const Ref<BoxCollider>& collider : colliders) {
    if (const std::optional<Vec2> point = PressPointOn(*collider)) {
      return point;
    }
  }
  // What has no collider, such as a button's label, is pressed through the one that it is part of.
  const std::optional<Rect> area = colliders.empty() ? DrawnArea(node) : std::nullopt;
  const Ref<BoxCollider> holder = node.GetInParents<BoxCollider>();
  if (area && holder && Input::Pick(area->Center()) == holder->node()) {
    return area->Center();
  }
  return std::nullopt;
}

std::vector<Ref<Node>> Pressable() {
  std::vector<Ref<Node>> nodes;
  for (const Ref<BoxCollider>& collider : World::Current().FindAll<BoxCollider>()) {
    if (PressPointOn(*collider)) {
      nodes.emplace_back(collider->node());
    }
  }
  return nodes;
}

std::string Tree() {
  std::string outline;
  for (const Ref<Node>& root : World::Current().Roots()) {
    outline += Outline(*root, 0);
  }
  return outline;
}

}  // namespace orvalen::Sight
