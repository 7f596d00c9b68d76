#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace orvalen {

// The names of the objects that scene files build, read from the files and from every template
// that they use or that their components copy ("@Template"), for the checks of what story scripts
// address by name.
class SceneNames {
 public:
  explicit SceneNames(const std::filesystem::path& contentDir);

  // Adds the names of a scene ("Battle2", "adventure/Stamina") or of a template.
  void AddScene(std::string_view name);
  void AddTemplate(std::string_view name);
  // Every scene but those given.
  void AddScenesExcept(const std::set<std::string>& left);

  // The name itself, or one that the game numbers as it makes it ("Select2", "DungeonBar12"):
  // a name from the files that begins with what comes before the number.
  bool Knows(std::string_view name) const;

 private:
  void Collect(const std::filesystem::path& file);
  void AddCopied(std::string_view value);

  std::filesystem::path scenes_;
  std::map<std::string, std::filesystem::path, std::less<>> templates_;
  std::set<std::filesystem::path> read_;
  std::set<std::string, std::less<>> names_;
};

}  // namespace orvalen
