/*
 * Gathers object names from scene and template files. The constructor only lists the templates;
 * the Add methods read files through Collect, which follows each template it meets back through
 * AddTemplate. Knows answers from what was added before it is called.
 */
#include "pack/tables/scene_names.h"

#include <pugixml.hpp>

namespace orvalen {

namespace fs = std::filesystem;

SceneNames::SceneNames(const fs::path& contentDir) : scenes_(contentDir / "scenes") {
  // A template is named by its path below the folder without ".xml", or by its bare file name.
  const fs::path folder = contentDir / "templates";
  if (!fs::exists(folder)) {
    return;
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".xml") {
      templates_[fs::relative(entry.path(), folder).replace_extension().generic_string()] =
          entry.path();
      // "common/Button.xml" is found as "common/Button" and as "Button". When two files share a
      // bare name, emplace keeps the entry that is already there.
      templates_.emplace(entry.path().stem().string(), entry.path());
    }
  }
}

void SceneNames::AddScene(std::string_view name) {
  Collect(scenes_ / (std::string(name) + ".xml"));
}

void SceneNames::AddTemplate(std::string_view name) {
  // An unknown name is passed over, as AddCopied hands on whatever follows an '@'.
  if (const auto found = templates_.find(name); found != templates_.end()) {
    names_.insert(found->second.stem().string());
    Collect(found->second);
  }
}

void SceneNames::AddScenesExcept(const std::set<std::string>& left) {
  if (!fs::exists(scenes_)) {
    return;
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scenes_)) {
    const std::string name =
        fs::relative(entry.path(), scenes_).replace_extension().generic_string();
    if (entry.path().extension() == ".xml" && !left.contains(name)) {
      Collect(entry.path());
    }
  }
}

void SceneNames::Collect(const fs::path& file) {
  // Each file is read once, which also ends the recursion when templates use each other.
  if (!read_.insert(file).second) {
    return;
  }
  pugi::xml_document document;
  if (!document.load_file(file.c_str())) {
    return;
  }
  for (const pugi::xpath_node& each : document.select_nodes("//*")) {
    for (const pugi::xml_attribute& attribute : each.node().attributes()) {
      const std::string_view key = attribute.name();
      const std::string_view value = attribute.value();
      if ((key == "name" || key == "id") && !value.empty() &&
          value.find('$') == std::string_view::npos) {
        names_.emplace(value);
      } else if (key == "use") {
        AddTemplate(value);
      } else {
        AddCopied(value);
      }
    }
  }
}

// A reference list such as "@Card @Monster" names the templates that a component copies.
void SceneNames::AddCopied(std::string_view value) {
  size_t at = value.find('@');
  while (at != std::string_view::npos) {
    const size_t end = value.find_first_of(" ,", at);
    AddTemplate(value.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
    at = value.find('@', at + 1);
  }
}

bool SceneNames::Knows(std::string_view name) const {
  if (names_.contains(name)) {
    return true;
  }
  const size_t digits = name.find_last_not_of("0123456789");
  if (digits == std::string_view::npos || digits + 1 == name.size()) {
    return false;
  }
  // "Select2" is cut to "Select". The names are sorted, so if one begins with that, lower_bound
  // lands on such a name. A name of digits alone has no stem and is refused above.
  const std::string_view stem = name.substr(0, digits + 1);
  const auto from = names_.lower_bound(stem);
  return from != names_.end() && from->starts_with(stem);
}

}  // namespace orvalen
