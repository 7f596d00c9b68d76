/*
 * Sets up the services for one run and shuts them down again. The constructor settles the two
 * folders, creates them and checks the data folder before it opens the preferences inside it.
 * Folders hands out the same two paths afterwards. Within a frame, posted work runs in BeginFrame,
 * and EndFrame commits the changed preferences.
 */
#include "platform/services/services.h"

#include <cstdlib>
#include <system_error>

#include "platform/core/error.h"
#include "platform/services/asset_store.h"
#include "platform/services/http.h"
#include "platform/services/main_thread.h"
#include "platform/services/phone.h"
#include "platform/services/preferences.h"

namespace orvalen {
namespace {

Path dataFolder;
Path cacheFolder;

Path XdgFolder(const char* variable, std::string_view belowHome) {
  // An empty or relative path in the variable is passed over for the one below HOME. With
  // HOME=/home/me, the data folder becomes /home/me/.local/share/orvalen.
  if (const char* chosen = std::getenv(variable); chosen && Path(chosen).is_absolute()) {
    return Path(chosen) / "orvalen";
  }
  const char* home = std::getenv("HOME");
  if (!home) {
    throw Error("HOME is not set, so there is nowhere to keep saves; use --data-dir");
  }
  return Path(home) / belowHome / "orvalen";
}

void CreatePrivateFolder(const Path& folder) {
  std::error_code error;
  // True when the folder was newly made. One that already exists keeps the permissions it has.
  if (std::filesystem::create_directories(folder, error)) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  }
  if (error) {
    throw Error("cannot create {}: {}", folder.string(), error.message());
  }
}

}  // namespace

Services::Services(const ServiceOptions& options) {
  const bool chosen = !options.dataFolder.empty();
  dataFolder = chosen ? options.dataFolder : XdgFolder("XDG_DATA_HOME", ".local/share");
  cacheFolder = chosen ? options.dataFolder / "cache" : XdgFolder("XDG_CACHE_HOME", ".cache");
  // Comes before the cache folder, which may lie inside this one. Made as a mere parent of the
  // cache, it would not get its private permissions.
  CreatePrivateFolder(dataFolder);
  RequireWritable(dataFolder, "Make it writable, or choose another with --data-dir.");
  CreatePrivateFolder(cacheFolder);
  AssetStore::SetExtraFolders(options.extraAssetFolders);
  Preferences::Open(dataFolder / "preferences.db");
  Phone::Reset();
}

Services::~Services() {
  Http::CancelAll();
  MainThread::DropPending();
  Preferences::Close();
  AssetStore::SetExtraFolders({});
}

void Services::BeginFrame() {
  MainThread::RunPending();
}

void Services::EndFrame() {
  Preferences::Commit();
}

const Path& Folders::Data() {
  return dataFolder;
}
const Path& Folders::Cache() {
  return cacheFolder;
}

}  // namespace orvalen
