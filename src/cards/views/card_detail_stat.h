#pragma once

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
class Widget;
struct CardStat;

// One stat of a card: its base and its total, which can unfold into the parts between them.
class CardDetailStat : public Behaviour {
 public:
  void Apply(const CardStat& cs, int statIndex) const;
  void ShowDetailStat() { Unfold(true); }
  void HideDetailStat() { Unfold(false); }

  void OnWake() override;

  Ref<Label> baseStat;
  Ref<Label> addStat;
  Ref<Label> totalStat;
  Ref<Widget> detail;
  Ref<Label> plusStat;
  Ref<Label> teamStat;
  Ref<Label> etcStat;

 private:
  void Unfold(bool open) const;

  Vec3 oriBaseStatPos{0};
  Vec3 oriPlusStatPos{0};
  Vec3 oriEtcStatPos{0};
  Vec3 oriTotalStatPos{0};
};

}  // namespace orvalen
