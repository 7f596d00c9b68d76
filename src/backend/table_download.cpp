/*
 * Sends the server the versions of the design tables held here, loads the tables it answers with
 * into MasterTable, and keeps a copy of each on disk. A table is loaded before it is cached, so an
 * error in loading keeps it out of the cache. When the call or the loading fails, the routine asks
 * about a retry, and it gives up after kMaxTries.
 */
#include "backend/game_server.h"
#include "data/tables/master_table.h"
#include "platform/core/log.h"
#include "platform/services/services.h"

namespace orvalen {
namespace {

constexpr std::string_view kVersionSuffix = "_Ver";

// The version goes last, so a kill in between leaves a table that is downloaded again.
void KeepInCache(const std::string& name, const std::string& rows, const std::string& version) {
  const Path table = GameServerInner::TableCacheFolder() / name;
  const Path versionFile = table.string().append(kVersionSuffix);
  try {
    std::error_code absent;
    // The old version goes first, or a kill between the two writes would leave new rows under an
    // old version. Having no such file yet is no error.
    std::filesystem::remove(versionFile, absent);
    WriteFileAtomically(table, rows);
    WriteFileAtomically(versionFile, version);
  } catch (const Error& error) {
    LogWarning("The table {} will be downloaded again next time: {}", name, error.what());
  }
}

void ApplyTables(const Dict& result) {
  MasterTable& tables = MasterTable::Instance();
  for (const auto& [name, value] : result) {
    if (name == "TimeStamp" || name.ends_with(kVersionSuffix)) {
      continue;
    }
    // The name becomes a file name in the cache folder, so one that leads elsewhere must be
    // refused.
    if (!IsPlainFileName(name)) {
      throw Error("\"{}\" is not the name of a table", name);
    }
    // Rows under the name Card, for example, take their version from Card_Ver.
    const std::string& version = result.At(name + std::string(kVersionSuffix)).AsText();
    tables.UpdateTableFromJson(name, value.AsText(), version);
    KeepInCache(name, value.AsText(), version);
  }
  // The stamp vouches for every table, so it is taken only when all of them have been.
  if (result.Contains("TimeStamp")) {
    tables.TimeStamp = result["TimeStamp"].AsText();
  }
}

bool TryApplyTables(const Dict& result) {
  try {
    ApplyTables(result);
    return true;
  } catch (const Error& error) {
    LogError("The downloaded design tables cannot be used: {}", error.what());
    return false;
  }
}

}  // namespace

Path GameServerInner::TableCacheFolder() {
  return Folders::Cache() / "Data";
}

void GameServerInner::FetchUpdatedMasterData(Action onSuccess) {
  StartRoutine(FetchUpdatedMasterDataCoroutine(std::move(onSuccess)));
}

Routine GameServerInner::FetchUpdatedMasterDataCoroutine(Action onSuccess) {
  for (int tries = 1; tries <= kMaxTries; ++tries) {
    // Read anew on each try, since a failed one may already have replaced some tables.
    const Dict held = MasterTable::Instance().getVersionData();
    const BackendTask task =
        BackendClient::Current().CallFunctionSignedOut("FetchUpdatedMasterData2", held);
    co_await NextFrame();
    co_await task;
    if (!task.IsFaulted() && TryApplyTables(task.Result().AsDict())) {
      onSuccess();
      co_return;
    }
    co_await ConfirmRetry("ERROR_DATA_DOWNLOAD_RETRY", tries);
  }
  GiveUpConnecting();
}

}  // namespace orvalen
