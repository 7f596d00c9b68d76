#pragma once

#include <vector>

#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/ui/label.h"

namespace orvalen {

// Writes what each star takes, for a dungeon's row or a lab's: a win, and then ever fewer turns.
template <class Row>
void ShowStarGoals(const std::vector<Ref<Label>>& turns, const Row& row) {
  for (int star = 1; const Ref<Label>& label : turns) {
    label->SetText(
        star == 1 ? ClientUtil::GetLocalStr("CODE_CLEAR")
                  : Format(ClientUtil::GetLocalStr("CODE_BELOWTURN"), row.GetResultStarTurn(star)));
    ++star;
  }
}

}  // namespace orvalen
