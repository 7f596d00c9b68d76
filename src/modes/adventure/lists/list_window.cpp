/*
 * Recomputes a window's height from its grid's row count late in each frame, and scrolls the list
 * to its start only when that height changes.
 */
#include "modes/adventure/lists/list_window.h"

#include "platform/scene/register.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/panel.h"

namespace orvalen {

COMPONENT(ListWindow, FIELD(grid), FIELD(frame), FIELD(clearance));

void ListWindow::OnLateFrame() {
  // An empty grid is given the height of one row.
  const auto rows = static_cast<float>(std::max<size_t>(1, grid->Items().size()));
  const float room = GetInParents<UiRoot>()->Height() - clearance;
  // With frame 200, cells 100 high and room 900, three rows give 500 and ten give 900.
  const float height = std::min(room, frame + rows * grid->cell.y);
  if (const Ref<UiElement> window = Get<UiElement>(); window->GivenHeight() != height) {
    window->SetHeight(height);
    grid->GetInParents<ScrollView>()->ResetPosition();
  }
}

}  // namespace orvalen
