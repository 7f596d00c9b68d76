#pragma once

#include <optional>

#include "platform/render/draw_list.h"

namespace orvalen {

// Nothing shows through any of its shapes, so it needs no blending.
bool IsOpaque(const DrawList::Batch& batch);

// The last batch that hides the whole viewport, as a backdrop does. What comes before it need not
// be drawn.
std::optional<size_t> LastCover(const DrawList& list);

}  // namespace orvalen
