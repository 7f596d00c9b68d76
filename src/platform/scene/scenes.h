#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/node.h"

namespace orvalen {

// The top nodes that were loaded, and will be unloaded, together.
struct Scene {
  std::string name;
  std::vector<std::shared_ptr<Node>> roots;
};

// Single replaces every loaded scene; Additive joins them.
enum class LoadMode { Single, Additive };

// A requested load or unload. Routines can `co_await` it.
class SceneRequest {
 public:
  // True after a failure too, which is logged and leaves the loaded scenes as they were.
  bool IsDone() const { return !state_ || state_->done; }
  bool Failed() const { return state_ && state_->failed; }
  float Progress() const { return IsDone() ? 1 : state_->progress; }
  // While held, a background load stops short of showing its scene, and later requests wait.
  void Hold(bool held) const;

 private:
  friend class SceneManager;
  struct State {
    bool done = false;
    bool failed = false;
    bool held = false;
    float progress = 0;
  };
  std::shared_ptr<State> state_;
};

// Requests finish in order, at the start of a frame: a plain one at the start of the next. Names
// are paths in content/scenes without ".xml", or bare file names.
SceneRequest LoadScene(std::string name, LoadMode mode = LoadMode::Single);
// Builds the scene in one frame and shows it in a later one.
SceneRequest LoadSceneInBackground(std::string name, LoadMode mode = LoadMode::Single);
// Unloads the scene that the node belongs to.
SceneRequest UnloadScene(const NodeArg& member);
bool SceneExists(std::string_view name);
bool IsSceneLoaded(std::string_view name);
// The scene of the last single load, which also receives new top nodes.
const std::string& MainSceneName();

// Builds a scene or template file without waking anything, and throws what a load would report.
// The path is the asset's: "scenes/Title.xml", "templates/ui/Popup.xml". Needs a World.
void CheckSceneFile(std::string_view assetPath);

// Loads scene text at once, additively, and returns its first top node. For tests and tools.
Ref<Node> LoadSceneText(std::string_view xml, std::string fileName = "(text)");

}  // namespace orvalen
