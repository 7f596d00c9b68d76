#pragma once

#include <string>
#include <vector>

#include "pack/art/picture.h"

namespace orvalen {

// Stores the pictures one after the other in one file, with an index. The game decodes only those
// that it draws, and lays them out on its own sheets.
void PackAtlas(const std::string& name, const std::vector<Picture>& pictures, PackContext& context);

}  // namespace orvalen
