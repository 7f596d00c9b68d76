#pragma once

#include <optional>

#include "platform/render/draw_list.h"

namespace orvalen {

// Nothing shows through any of its shapes, so it needs no blending.
bool IsOpaque(const DrawList::Batch& batch);

// Plain colour over the whole viewport alone, one colour at every corner: it changes every pixel
// beneath it alike, and so the same before or after what is beneath it moves.
bool IsEvenShade(const DrawList::Batch& batch);

// The last batch that hides the whole viewport, as a backdrop does. What comes before it need not
// be drawn.
std::optional<size_t> LastCover(const DrawList& list);

// The rows of the viewport that still show once an opaque rectangle has been drawn across its whole
// width from its foot or from its head, as a table is over the lower half of a backdrop. Heights
// run from -1 at the foot to 1 at the head.
struct OpenRows {
  size_t hider = 0;  // The batches before this one need to be drawn only in these rows.
  float low = -1;
  float high = 1;
};

// The last such rectangle before anything solid, since depth may let what is behind it show.
std::optional<OpenRows> RowsLeftOpen(const DrawList& list);

}  // namespace orvalen
