#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvalen {

using Path = std::filesystem::path;

std::optional<std::string> TryReadFile(const Path& path);
// Throws, naming the file.
std::string ReadFile(const Path& path);

enum class FileAccess { Everyone, OwnerOnly };

// Replaces the file in one step, so a kill leaves the old content or the new. Creates its folder.
// Throws, naming the file.
void WriteFileAtomically(const Path& path, std::string_view content,
                         FileAccess access = FileAccess::Everyone);

// Throws "cannot write to FOLDER: REASON." and the advice, unless files can be made in the folder.
void RequireWritable(const Path& folder, std::string_view advice = "");

// True for a name that can only mean one file directly inside a folder.
bool IsPlainFileName(std::string_view name);

// root/relative, or nothing when `relative` is empty or could lead out of the root.
std::optional<Path> PathInside(const Path& root, std::string_view relative);

// The folder of the running program, and the packed content that the build puts beside it.
Path ProgramFolder();
Path PackedAssetFolder();

}  // namespace orvalen
