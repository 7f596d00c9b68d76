/*
 * Finds scene and template files by name, parses them and has SceneBuilder turn them into trees.
 * Folder listings, parsed documents and finished templates are kept for reuse, while the build
 * functions make new nodes on each call. They and Template run CreateNodes before FillFields, and
 * Template registers its node in between.
 */
#include "platform/scene/file/scene_library.h"

#include "platform/core/error.h"
#include "platform/core/strings.h"
#include "platform/scene/file/scene_builder.h"
#include "platform/services/asset_store.h"

namespace orvalen {

SceneLibrary::Nodes SceneLibrary::BuildScene(std::string_view name) {
  return BuildFile(Locate("scenes", name));
}

SceneLibrary::Nodes SceneLibrary::BuildFile(std::string_view assetPath) {
  return Build(Document(assetPath));
}

SceneLibrary::Nodes SceneLibrary::BuildText(std::string_view xml, std::string file) {
  // The parsed document is a temporary that lasts until Build returns, which is long enough
  // because the builder pointing into it is local to Build.
  return Build(SceneDocument::Parse(xml, std::move(file)));
}

SceneLibrary::Nodes SceneLibrary::Build(const SceneDocument& document) {
  SceneBuilder builder(*this);
  Nodes roots = builder.CreateNodes(document);
  builder.FillFields();
  return roots;
}

Ref<Node> SceneLibrary::Template(std::string_view name) {
  const std::string path = Locate("templates", name);
  if (const auto found = templates_.find(path); found != templates_.end()) {
    return found->second.get();
  }
  SceneBuilder builder(*this);
  const Nodes roots = builder.CreateNodes(Document(path));
  if (roots.size() != 1) {
    throw Error("{}: a template has exactly one top node", path);
  }
  // Known before its fields are filled, so that templates may refer to one another.
  const auto known = templates_;
  templates_[path] = roots.front();
  try {
    builder.FillFields();
  } catch (...) {
    // Puts back the whole map, not just this entry: templates completed during the fill may refer
    // to the one that failed and must go with it.
    templates_ = known;
    throw;
  }
  return roots.front().get();
}

// Gives the parsed file rather than the shared node of Template, so each use= builds nodes of its
// own.
const SceneDocument& SceneLibrary::TemplateDocument(std::string_view name) {
  return Document(Locate("templates", name));
}

std::vector<std::string> SceneLibrary::Candidates(const std::string& folder,
                                                  std::string_view name) {
  if (!filesByFolder_.contains(folder)) {
    filesByFolder_[folder] = AssetStore::List(folder);
  }
  const std::string ending = fmt::format("/{}.xml", name);
  std::vector<std::string> candidates;
  for (const std::string& path : filesByFolder_[folder]) {
    if (!path.ends_with(ending)) {
      continue;
    }
    // A file directly in the folder wins over those in subfolders: for "Popup",
    // "templates/Popup.xml" has 9 + 10 characters and is returned alone. A name such as "ui/Popup"
    // picks one file among several of the same name.
    if (path.size() == folder.size() + ending.size()) {
      return {path};
    }
    candidates.push_back(path);
  }
  return candidates;
}

std::string SceneLibrary::Locate(const std::string& folder, std::string_view name) {
  const std::vector<std::string> candidates = Candidates(folder, name);
  if (candidates.empty()) {
    throw Error("there is no \"{}\" among the {}", name, folder);
  }
  if (candidates.size() > 1) {
    throw Error("\"{}\" may mean {}", name, Join(candidates, " or "));
  }
  return candidates.front();
}

const SceneDocument& SceneLibrary::Document(std::string_view assetPath) {
  auto found = documents_.find(assetPath);
  if (found == documents_.end()) {
    const std::string path(assetPath);
    // Parsing comes before the insertion, so a file that fails to parse leaves no entry and is
    // read again next time.
    found = documents_.emplace(path, SceneDocument::Parse(AssetStore::Read(path), path)).first;
  }
  return found->second;
}

}  // namespace orvalen
