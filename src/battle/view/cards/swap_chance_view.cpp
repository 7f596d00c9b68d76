/*
 * Shows a player's swap chances as a row of gems, where an active gem is a chance left and an
 * inactive one is spent. The list of gems only grows; spending hides a gem and gaining shows it
 * again. Init first makes room for the maximum and then sets the current number, in that order,
 * because new gems start out shown.
 */
#include "battle/view/cards/swap_chance_view.h"

#include "battle/view/effects/show_afresh.h"
#include "data/battle/battle_user.h"
#include "foundations/widgets/tooltip.h"
#include "platform/scene/register.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

COMPONENT(SwapChanceView, FIELD(holePrefab), FIELD(swapChancePrefab), FIELD(createEff),
          FIELD(destroyEff), FIELD(grid), FIELD(tooltipBtn), FIELD(soundAdd));

namespace {

bool IsShown(const Ref<Node>& gem) {
  return gem->IsActiveSelf();
}

Ref<Node> ShowCopy(const Ref<Node>& original, const NodeArg& parent) {
  const Ref<Node> copy = Instantiate(original, parent);
  copy->SetActive(true);
  return copy;
}

void PlayOn(Node& effect, const Node& gem) {
  effect.SetPosition(gem.Position());
  ShowAfresh(effect);
}

}  // namespace

void SwapChanceView::OnWake() {
  holePrefab->SetActive(false);
}

void SwapChanceView::Init(const BattleUser& User) {
  SetMax(User.MaxSwapChance);
  Set(User.CurrentSwapChance);
}

void SwapChanceView::SetMax(int swapchance) {
  while (std::ssize(swapChanceInstanceList) < swapchance) {
    // The inner copy is made first: a hole in the grid, with the gem as its child, so the hole
    // remains visible when the gem is hidden.
    swapChanceInstanceList.push_back(ShowCopy(swapChancePrefab, ShowCopy(holePrefab, grid)));
  }
  grid->Reposition();
}

void SwapChanceView::Set(int swapchance) {
  int index = 0;
  for (const Ref<Node>& gem : swapChanceInstanceList) {
    gem->SetActive(index++ < swapchance);
  }
  // By now the existing gems are all shown if any are lacking, so each AddOne appends a new one
  // and the loop ends.
  while (std::ssize(swapChanceInstanceList) < swapchance) {
    AddOne();
  }
  UpdateTooltipBtn();
  grid->Reposition();
}

void SwapChanceView::AddOne() {
  // Gaining fills the first hidden gem and UseOne takes the last shown, which keeps the shown ones
  // together at the front.
  const auto spent = std::ranges::find(swapChanceInstanceList, false, IsShown);
  if (spent != swapChanceInstanceList.end()) {
    (*spent)->SetActive(true);
    PlaySound(soundAdd);
    PlayOn(*createEff, **spent);
    return;
  }
  // Beyond the gems already made, a chance goes straight into the grid without a hole.
  swapChanceInstanceList.push_back(ShowCopy(swapChancePrefab, grid));
  grid->Reposition();
  PlayOn(*createEff, *swapChanceInstanceList.back());
}

void SwapChanceView::UseOne() const {
  const auto gem =
      std::find_if(swapChanceInstanceList.rbegin(), swapChanceInstanceList.rend(), IsShown);
  if (gem != swapChanceInstanceList.rend()) {
    (*gem)->SetActive(false);
    PlayOn(*destroyEff, **gem);
  }
}

void SwapChanceView::UpdateTooltipBtn() const {
  tooltipBtn->SetActive(!swapChanceInstanceList.empty());
  tooltipBtn->TOOLTIP_STRING =
      std::ranges::any_of(swapChanceInstanceList, IsShown) ? "TOOLTIP_SUPERSWAP" : "TOOLTIP_MANA";
}

}  // namespace orvalen
