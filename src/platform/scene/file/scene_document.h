#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvalen {

// One element of a scene or template file, as written.
struct SceneElement {
  std::string tag;
  int line = 0;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<SceneElement> children;
};

// A parsed scene or template file.
struct SceneDocument {
  // Throws "file:line: reason" for text that is not well formed.
  static SceneDocument Parse(std::string_view xml, std::string file);

  std::string file;
  SceneElement root;
};

// "Popup" for "templates/ui/Popup.xml".
std::string_view FileStem(std::string_view path);

}  // namespace orvalen
