/*
 * Offers small helpers for scene nodes, delayed actions and timing logs. The layer functions share
 * one recursive walk. The delays are coroutines that take their action by value, so it lives in
 * the coroutine while it waits; whatever the action captures by reference must live as long.
 */
#include "foundations/client_util.h"

#include <map>

#include "data/game_context.h"
#include "data/player/user_info.h"
#include "foundations/core/server_time.h"
#include "platform/core/log.h"
#include "platform/motion/tweener.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"
#include "platform/services/phone.h"

namespace orvalen::ClientUtil {
namespace {

WorldLocal<std::map<std::string, double>> elapsedTimer;

// Visits a node before its children. The starting node is visited even when inactive, but without
// includeInactive an inactive child is skipped with its whole subtree.
void VisitTree(Node& node, bool includeInactive, const std::function<void(Node&)>& visit) {
  visit(node);
  for (const auto& child : node.ChildList()) {
    if (includeInactive || child->IsActiveSelf()) {
      VisitTree(*child, includeInactive, visit);
    }
  }
}

}  // namespace

void InitTransform(const NodeArg& node, bool resetScale) {
  node->SetLocalPosition(Vec3(0));
  node->SetLocalAngles(Vec3(0));
  if (resetScale) {
    node->SetLocalScale(1);
  }
}

void SetLayerRecursive(const NodeArg& node, int layer, bool includeInactive) {
  VisitTree(*node, includeInactive, [layer](Node& each) { each.SetLayer(layer); });
}

void ChangeLayerRecursivelySelectively(const NodeArg& node, int from, int to,
                                       bool includeInactive) {
  VisitTree(*node, includeInactive, [from, to](Node& each) {
    // A node on another layer keeps it, yet the walk still goes on to its children.
    if (each.Layer() == from) {
      each.SetLayer(to);
    }
  });
}

void ClearChildObjects(const std::vector<Ref<Node>>& children) {
  // The list must be one that SetParent does not change, because children are detached while the
  // loop walks it.
  for (const Ref<Node>& child : children) {
    if (child) {
      child->SetParent(nullptr);
      child->Destroy();
    }
  }
}

void SetAlpha(SpriteRenderer& renderer, float alpha) {
  renderer.color.a = alpha;
}

void StopTweener(const NodeArg& node) {
  if (const Ref<Tweener> tweener = node->Get<Tweener>()) {
    // The tweener is switched off but stays on the node, so it can be enabled again.
    tweener->SetEnabled(false);
  }
}

Routine DelayAction(float seconds, std::function<void()> action) {
  co_await Seconds(seconds);
  action();
}

// The argument's type picks the overload: DelayAction(1, f) waits one frame, DelayAction(1.0f, f)
// one second. With zero or fewer frames the action runs without a wait.
Routine DelayAction(int frames, std::function<void()> action) {
  if (frames > 0) {
    co_await Frames(frames);
  }
  action();
}

Routine DelayAction(DateTime serverMoment, std::function<void()> action) {
  // Server time is read anew about once a second, so the action can run up to roughly a second
  // late. A moment already past runs it at once.
  while (Util::GetServerTime() < serverMoment) {
    co_await Seconds(1);
  }
  action();
}

Routine LoopAction(float gap, std::function<void()> action) {
  // The first run comes after one gap, and the loop has no end of its own: whoever runs the
  // routine has to stop it.
  while (true) {
    co_await Seconds(gap);
    action();
  }
}

void AppQuit() {
  World::Current().RequestQuit();
}

std::string AppendUserID(std::string_view text) {
  return std::string(text) + CurrentPlayer().objectId;
}

bool CheckPackageAppIsPresent(std::string_view package) {
  return Phone::IsPackageInstalled(package);
}

void ElapsedTimerStart(const std::string& name) {
  (*elapsedTimer)[name] = Clock::RealTime();
  LogDebug("[ElapsedTimer] {} Start", name);
}

void ElapsedTimerEnd(const std::string& name) {
  // The start time is kept, so several ends can measure from one start, and a new start under the
  // same name overwrites it. A name never started logs nothing.
  if (const auto started = elapsedTimer->find(name); started != elapsedTimer->end()) {
    LogDebug("[ElapsedTimer] {}: {}", name, Clock::RealTime() - started->second);
  }
}

}  // namespace orvalen::ClientUtil
