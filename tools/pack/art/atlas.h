#pragma once

#include <string>
#include <vector>

#include "pack/art/picture.h"

namespace orvalen {

// Lays the pictures out on pages and stores these with their index. Neighbours in the list share
// a page where they can, so what is drawn together should be listed together.
void PackAtlas(const std::string& name, const std::vector<Picture>& pictures, PackContext& context);

}  // namespace orvalen
