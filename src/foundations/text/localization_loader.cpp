/*
 * Builds the text table in layers and picks its language. InitLocalization starts from an empty
 * table, so it has to run before the patches are merged. LoadFromCacheOrDownload then asks the
 * content server for the version list and merges the patches it names, one after another. The
 * chosen language passes between the steps through the "Language" preference.
 */
#include "foundations/text/localization_loader.h"

#include "foundations/client_util.h"
#include "platform/core/encoding.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "platform/core/text_table.h"
#include "platform/scene/register.h"
#include "platform/services/asset_store.h"
#include "platform/services/device.h"
#include "platform/services/http.h"
#include "platform/services/preferences.h"

namespace orvalen {
namespace {

std::shared_ptr<HttpTask> Request(const std::string& file) {
  const std::string address = ClientUtil::ContentServerUrl() + "Localization/" + file;
  return std::make_shared<HttpTask>(Http::Get(ClientUtil::RandomParamUrl(address)));
}

// Turns a failed merge into a result, so that LoadPatch can fall back to a download or leave the
// preferences untouched.
bool TryMerge(const std::string& name, const std::string& csv) {
  try {
    TextTable::Merge(csv);
    return true;
  } catch (const Error& error) {
    LogError("Can not load csv file: {}: {}", name, error.what());
    return false;
  }
}

Routine LoadPatch(std::string name) {
  const std::string key = "LocalizationCache_" + name;
  if (Preferences::HasKey(key)) {
    const std::optional<std::string> cached = DecodeBase64(Preferences::GetString(key));
    if (cached && TryMerge(name, *cached)) {
      // A stored copy that cannot be decoded or merged falls through to the download, which
      // overwrites it on success.
      co_return;
    }
  }
  const auto download = Request(name + ".csv");
  co_await download;
  const HttpResponse& response = download->Response();
  if (!response.error.empty()) {
    LogError("Can not load csv file: {}", response.error);
  } else if (TryMerge(name, response.body)) {
    // Stored only after a successful merge, so a broken download is requested again next time.
    Preferences::SetString(key, EncodeBase64(response.body));
  }
}

}  // namespace

COMPONENT(LocalizationLoader, FIELD(curVersion));
COMPONENT(LanguageSetter, FIELD(language));

void LocalizationLoader::InitLocalization() {
  TextTable::Clear();
  TextTable::Merge(AssetStore::Read("Localization.csv"));
  const std::string system = Device::SystemLanguage();
  // If the device moves from Korean to English, the last system language no longer matches. The
  // stored choice is then dropped and English is wanted.
  const bool keepsChoice =
      Preferences::HasKey("Language") && Preferences::GetString("LastSystemLanguage") == system;
  const std::string wanted = keepsChoice ? Preferences::GetString("Language") : system;
  if (!TextTable::SelectLanguage(wanted)) {
    TextTable::SelectLanguage("English");
  }
  // A stored choice stays even if the packed table lacks it: a patch may yet bring its column.
  Preferences::SetString("Language", keepsChoice ? wanted : TextTable::Language());
  Preferences::SetString("LastSystemLanguage", system);
}

void LocalizationLoader::ChooseLanguage(const std::string& language) {
  if (TextTable::SelectLanguage(language)) {
    Preferences::SetString("Language", language);
  }
}

// Needs a loader that has woken, since OnWake sets the object that runs the routine.
void LocalizationLoader::LoadFromCacheOrDownload(std::function<void()> callback) {
  obj->StartRoutine(obj->LoadPatches(std::move(callback)));
}

// Reads the list from its end, so the newest patch must stand last. With `curVersion` 3, the lines
// Patch3, Patch4, Patch5_F, Patch6 give Patch5_F and Patch6: the full patch ends the search before
// Patch4 is reached. A name without a number met on the way discards the patches gathered so far
// too.
std::vector<std::string> LocalizationLoader::PatchesAfter(std::string_view versionList,
                                                          int curVersion) {
  std::vector<std::string> patches;
  const std::vector<std::string> lines = SplitWords(versionList, "\r\n");
  for (const std::string& line : std::views::reverse(lines)) {
    const std::string name(Trim(line));
    if (name.empty()) {
      continue;
    }
    const std::optional<int> number =
        TryParseInt(ReplaceAll(ReplaceAll(name, "_F", ""), "Patch", ""));
    if (!number) {
      LogError("version.txt: \"{}\" is not the name of a patch, so no patch is loaded.", name);
      return {};
    }
    if (*number <= curVersion) {
      break;
    }
    patches.insert(patches.begin(), name);
    // A full patch holds the whole table, so the older ones are not needed.
    if (Contains(name, "_F")) {
      break;
    }
  }
  return patches;
}

Routine LocalizationLoader::LoadPatches(std::function<void()> callback) {
  const auto versions = Request("version.txt");
  co_await versions;
  if (const HttpResponse& response = versions->Response(); response.error.empty()) {
    for (const std::string& name : PatchesAfter(response.body, curVersion)) {
      // Waiting for each patch before starting the next keeps the merge order, so newer texts land
      // on top of older ones.
      co_await LoadPatch(name);
    }
    // Selected again because the stored language may have been absent from the packed table and
    // have come with a patch.
    TextTable::SelectLanguage(Preferences::GetString("Language"));
  } else {
    LogError("Can not load version file: {}", response.error);
  }
  callback();
}

}  // namespace orvalen
