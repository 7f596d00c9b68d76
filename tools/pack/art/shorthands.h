#pragma once

#include <string>

namespace orvalen {

// Rewrites curves, <paper> and <scatter> (docs/content.md) as standard SVG.
std::string ExpandShorthands(const std::string& markup);

}  // namespace orvalen
