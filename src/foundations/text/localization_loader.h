#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

// Fills the text table: the packed texts first, then the content server's patches over them.
class LocalizationLoader : public Behaviour {
 public:
  // Loads the packed table. The language is the stored one, until the device's own changes.
  static void InitLocalization();
  // Selects and stores a language, if the table has it.
  static void ChooseLanguage(const std::string& language);
  // Each patch is downloaded once and then kept in the preferences. Always calls back.
  static void LoadFromCacheOrDownload(std::function<void()> callback);

  // The patches of a version list that go on top of patch `curVersion`, oldest first.
  static std::vector<std::string> PatchesAfter(std::string_view versionList, int curVersion);

  void OnWake() override { obj = this; }

  static inline Ref<LocalizationLoader> obj;
  // The newest patch that the packed table already contains.
  int curVersion = 0;

 private:
  Routine LoadPatches(std::function<void()> callback);
};

// Selects a fixed language when its scene starts.
class LanguageSetter : public Behaviour {
 public:
  void OnStart() override { LocalizationLoader::ChooseLanguage(language); }

  std::string language = "Korean";
};

}  // namespace orvalen
