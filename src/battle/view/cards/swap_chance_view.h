#pragma once

#include <vector>

#include "foundations/sound/sound_manager.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Grid;
class TooltipBtn;
struct BattleUser;

// The row of gems that counts the player's swap chances, which the tricks spend.
class SwapChanceView : public Behaviour {
 public:
  void Init(const BattleUser& User);
  // Adds sockets, and never takes any away.
  void SetMax(int swapchance);
  void Set(int swapchance);
  void AddOne();
  void UseOne() const;
  void UpdateTooltipBtn() const;

  void OnWake() override;

  Ref<Node> holePrefab;
  Ref<Node> swapChancePrefab;
  Ref<Node> createEff;
  Ref<Node> destroyEff;
  Ref<Grid> grid;
  Ref<TooltipBtn> tooltipBtn;
  AudioClipPtr soundAdd;
  std::vector<Ref<Node>> swapChanceInstanceList;
};

}  // namespace orvalen
