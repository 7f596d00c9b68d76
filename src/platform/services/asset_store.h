#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/files.h"

// The packed content, by path with its extension ("Sound/hit.wav"). Names arrive from the server
// and from other players' replays, so one that would leave the store simply does not exist.
namespace orvalen::AssetStore {

std::optional<Path> Locate(std::string_view path);
bool Exists(std::string_view path);
std::optional<std::string> TryRead(std::string_view path);
// Throws, naming the asset.
std::string Read(std::string_view path);

// The paths of all assets in and below a folder, sorted. The empty folder is the whole store.
std::vector<std::string> List(std::string_view folder);

// Folders that are searched before the packed content.
void SetExtraFolders(std::vector<Path> folders);

}  // namespace orvalen::AssetStore
