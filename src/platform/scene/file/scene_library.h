#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/file/scene_document.h"
#include "platform/scene/node.h"

namespace orvalen {

// Finds scene and template files in the asset store, and keeps what it has parsed and built.
class SceneLibrary {
 public:
  using Nodes = std::vector<std::shared_ptr<Node>>;

  // These return dormant trees, or throw "file:line: reason".
  Nodes BuildScene(std::string_view name);
  Nodes BuildFile(std::string_view assetPath);
  Nodes BuildText(std::string_view xml, std::string file);
  Ref<Node> Template(std::string_view name);

  const SceneDocument& TemplateDocument(std::string_view name);
  bool HasScene(std::string_view name) { return !Candidates("scenes", name).empty(); }
  bool HasTemplate(std::string_view name) { return !Candidates("templates", name).empty(); }

 private:
  std::vector<std::string> Candidates(const std::string& folder, std::string_view name);
  std::string Locate(const std::string& folder, std::string_view name);
  const SceneDocument& Document(std::string_view assetPath);
  Nodes Build(const SceneDocument& document);

  std::map<std::string, std::vector<std::string>> filesByFolder_;
  std::map<std::string, SceneDocument, std::less<>> documents_;
  std::map<std::string, std::shared_ptr<Node>> templates_;
};

}  // namespace orvalen
