#pragma once

#include <filesystem>

namespace orvalen {

class BakeCache;

// Draws every picture of one SVG source, with its name, on the panel colour.
void WritePreview(const std::filesystem::path& contentDir, const std::filesystem::path& svg,
                  const std::filesystem::path& png, const BakeCache& cache);

}  // namespace orvalen
