/*
 * Queues scene loads and unloads and carries them out in order when ServeRequests runs. Building
 * and showing are separate: the library builds the nodes first, then Show or Adopt links them into
 * the world and refreshes which are active. LoadSceneText and Instantiate do not use the queue and
 * act at once. The free functions work on the current world's manager.
 */
#include "platform/scene/scene_manager.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/scene/file/dormant_tree.h"
#include "platform/scene/guard.h"
#include "platform/scene/world.h"

namespace orvalen {
namespace {

SceneManager& Manager() {
  return World::Current().Scenes();
}

}  // namespace

// Scenes live in a list because main_ and the nodes point at them, and list elements keep their
// address while others come and go. One scene exists from the start, so main_ is never null.
SceneManager::SceneManager() : scenes_(1), main_(&scenes_.front()) {}

SceneRequest SceneManager::RequestLoad(std::string name, LoadMode mode, bool inBackground) {
  return Enqueue({.name = std::move(name), .mode = mode, .inBackground = inBackground});
}

SceneRequest SceneManager::RequestUnload(const Ref<Node>& member) {
  return Enqueue({.unloads = true, .member = member});
}

SceneRequest SceneManager::Enqueue(Request request) {
  SceneRequest handle;
  // The handle and the queued request share one state: Hold writes to it, Serve reads it and
  // reports progress back.
  handle.state_ = request.state = std::make_shared<SceneRequest::State>();
  requests_.push_back(std::move(request));
  return handle;
}

// What a waking scene asks for waits for the next frame.
void SceneManager::ServeRequests() {
  for (size_t count = requests_.size(); count > 0; --count) {
    // Serving may add requests, and push_back on a deque leaves this reference valid.
    Request& request = requests_.front();
    // Starts as true so that a request that throws is dropped, not tried again every frame.
    bool finished = true;
    request.state->failed =
        !RunGuarded([&] { finished = Serve(request); },
                    [&] { return "Scene " + request.name + " was not loaded"; });
    // A background load that is not ready also holds up the requests behind it, which keeps them
    // in order.
    if (!finished) {
      return;
    }
    request.state->done = true;
    requests_.pop_front();
  }
}

bool SceneManager::Serve(Request& request) {
  if (request.unloads) {
    Scene* scene = request.member ? request.member->GetScene() : nullptr;
    // If the member is gone or belongs to the survivors, nothing is unloaded, yet the request
    // counts as done.
    if (scene && scene != &survivors_) {
      Unload(*scene);
    }
    return true;
  }
  if (!request.built) {
    request.built = library_.BuildScene(request.name);
    request.state->progress = 0.9f;
    // The build itself has run within this call; showing waits for a later ServeRequests. Keeping
    // the nodes in the request avoids building them again then.
    if (request.inBackground) {
      return false;
    }
  }
  if (request.inBackground && request.state->held) {
    return false;
  }
  Show(request.name, *request.built, request.mode);
  return true;
}

void SceneManager::Show(std::string name, const Nodes& roots, LoadMode mode) {
  World& world = World::Current();
  Scene& scene = scenes_.emplace_back(name);
  if (mode == LoadMode::Single) {
    main_ = &scene;
    // The new scene is already main, so Unload adds no empty replacement. With A, B and the new
    // scene in the list, A goes first, then B, and the loop stops.
    while (&scenes_.front() != &scene) {
      Unload(scenes_.front());
    }
    world.clocks.sceneLoadTime = world.clocks.time;
  }
  for (const auto& root : roots) {
    root->Link(nullptr, &scene);
  }
  // Refreshed after every root is linked, so that a waking node finds the whole scene in place.
  Node::RefreshActive(roots);
  world.Notify([&](Component& component) { component.OnSceneLoaded(name); });
}

void SceneManager::Adopt(const Nodes& nodes, Node* parent) {
  if (parent) {
    parent->RequireScene("given children");
  }
  for (const auto& node : nodes) {
    node->Link(parent, main_);
  }
  Node::RefreshActive(nodes);
}

void SceneManager::Unload(Scene& scene) {
  if (&scene == main_) {
    // Replaced before the destruction, so that whatever is created meanwhile has a main scene to
    // go to.
    main_ = &scenes_.emplace_back();
  }
  DestroyRoots(scene);
  // Compared by address, since two loaded scenes may share a name.
  scenes_.remove_if([&](const Scene& other) { return &other == &scene; });
}

void SceneManager::DestroyRoots(Scene& scene) {
  // Reads the list anew each time, as destroying one root may change the others.
  while (!scene.roots.empty()) {
    scene.roots.front()->DestroyNow();
  }
}

// The survivors go last, since they are the managers that the others say goodbye to.
void SceneManager::Clear() {
  // Repeats because nodes created during the destruction may land in a scene that was already
  // emptied.
  while (!Roots().empty()) {
    for (Scene& scene : scenes_) {
      DestroyRoots(scene);
    }
    DestroyRoots(survivors_);
  }
  // Comes after the loop, so that requests made during the destruction are dropped too.
  requests_.clear();
  library_ = {};
}

std::vector<Ref<Node>> SceneManager::Roots() const {
  std::vector<Ref<Node>> roots;
  const auto add = [&](const Scene& scene) {
    for (const auto& root : scene.roots) {
      roots.emplace_back(root.get());
    }
  };
  std::ranges::for_each(scenes_, add);
  add(survivors_);
  return roots;
}

bool SceneManager::IsLoaded(std::string_view name) const {
  return std::ranges::find(scenes_, name, &Scene::name) != scenes_.end();
}

void SceneRequest::Hold(bool held) const {
  if (state_) {
    state_->held = held;
  }
}

SceneRequest LoadScene(std::string name, LoadMode mode) {
  return Manager().RequestLoad(std::move(name), mode, false);
}

SceneRequest LoadSceneInBackground(std::string name, LoadMode mode) {
  return Manager().RequestLoad(std::move(name), mode, true);
}

SceneRequest UnloadScene(const NodeArg& member) {
  return Manager().RequestUnload(member->Root());
}

bool SceneExists(std::string_view name) {
  return Manager().Library().HasScene(name);
}

bool IsSceneLoaded(std::string_view name) {
  return Manager().IsLoaded(name);
}

const std::string& MainSceneName() {
  return Manager().Main().name;
}

void CheckSceneFile(std::string_view assetPath) {
  Manager().Library().BuildFile(assetPath);
}

Ref<Node> LoadSceneText(std::string_view xml, std::string fileName) {
  const SceneManager::Nodes roots = Manager().Library().BuildText(xml, fileName);
  // Taken before the nodes wake: if the first root is destroyed while waking, the caller gets a
  // Ref that tests false.
  const Ref<Node> first = roots.empty() ? nullptr : roots.front().get();
  Manager().Show(std::move(fileName), roots, LoadMode::Additive);
  return first;
}

Ref<Node> LoadTemplate(std::string_view name) {
  return Manager().Library().Template(name);
}

bool TemplateExists(std::string_view name) {
  return Manager().Library().HasTemplate(name);
}

Ref<Node> Instantiate(const NodeArg& original, const NodeArg& parent) {
  const std::shared_ptr<Node> copy = DormantTree::Copy(*original);
  Manager().Adopt({copy}, parent.Get());
  return copy.get();
}

}  // namespace orvalen
