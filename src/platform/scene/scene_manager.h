#pragma once

#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/file/scene_library.h"
#include "platform/scene/scenes.h"

namespace orvalen {

// Keeps the world's loaded scenes and serves the requests of scenes.h.
class SceneManager {
 public:
  using Nodes = std::vector<std::shared_ptr<Node>>;

  SceneManager();

  SceneRequest RequestLoad(std::string name, LoadMode mode, bool inBackground);
  SceneRequest RequestUnload(const Ref<Node>& member);
  void ServeRequests();
  // Adds a scene of freshly built nodes, and wakes them.
  void Show(std::string name, const Nodes& roots, LoadMode mode);
  // Puts freshly built nodes below a parent or at the top of the main scene, and wakes them.
  void Adopt(const Nodes& nodes, Node* parent);
  // Destroys every node and template.
  void Clear();

  std::vector<Ref<Node>> Roots() const;
  bool IsLoaded(std::string_view name) const;
  const Scene& Main() const { return *main_; }
  Scene& Survivors() { return survivors_; }
  SceneLibrary& Library() { return library_; }

 private:
  struct Request {
    std::shared_ptr<SceneRequest::State> state;
    std::string name;
    LoadMode mode = LoadMode::Single;
    bool inBackground = false;
    bool unloads = false;
    Ref<Node> member = {};
    std::optional<Nodes> built = {};
  };

  SceneRequest Enqueue(Request request);
  bool Serve(Request& request);
  void Unload(Scene& scene);
  static void DestroyRoots(Scene& scene);

  std::list<Scene> scenes_;
  Scene survivors_;
  Scene* main_;
  std::deque<Request> requests_;
  SceneLibrary library_;
};

}  // namespace orvalen
