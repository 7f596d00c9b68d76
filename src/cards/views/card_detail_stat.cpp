/*
 * Fills the labels for one stat and animates them between a folded view, with a single sum of the
 * additions, and an unfolded one with the separate parts. OnWake records the positions from the
 * layout, and Unfold slides back to them, so it must run before the first unfolding.
 */
#include "cards/views/card_detail_stat.h"

#include "cards/views/card_dressing.h"
#include "data/player/card_info.h"
#include "platform/core/format.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(CardDetailStat, FIELD(baseStat), OPTIONAL(addStat), OPTIONAL(totalStat), OPTIONAL(detail),
          OPTIONAL(plusStat), OPTIONAL(teamStat), OPTIONAL(etcStat));

namespace {

constexpr float kUnfoldSeconds = 0.15f;

Vec3 PlaceOf(const NodeArg& node) {
  return node ? node->LocalPosition() : Vec3(0);
}

void Slide(const NodeArg& node, const Vec3& to) {
  if (node) {
    node->GetOrAdd<PositionTweener>()->PlayTo(to, kUnfoldSeconds);
  }
}

void Fade(const NodeArg& node, bool in) {
  if (node) {
    node->GetOrAdd<AlphaTweener>()->PlayTo(in ? 1 : 0, kUnfoldSeconds);
  }
}

void ShowSigned(const Ref<Label>& label, int value) {
  CardDressing::SetText(label, ToText(value, "+#;-#;0"));
}

}  // namespace

void CardDetailStat::OnWake() {
  if (detail) {
    detail->SetAlpha(0);
  }
  oriBaseStatPos = PlaceOf(baseStat);
  oriPlusStatPos = PlaceOf(plusStat);
  oriEtcStatPos = PlaceOf(etcStat);
  oriTotalStatPos = PlaceOf(totalStat);
  // These parts start at the local origin, the same place to which Unfold sends them when closing.
  for (const Ref<Label>& folded : {plusStat, etcStat}) {
    if (folded) {
      folded->node().SetLocalPosition(Vec3(0));
    }
  }
}

void CardDetailStat::Apply(const CardStat& cs, int statIndex) const {
  const int base = cs.baseStat.at(statIndex);
  const int total = cs.GetTotalStat(statIndex);
  baseStat->SetText(ToText(base));
  if (totalStat) {
    totalStat->SetText(ToText(total));
    totalStat->SetColor(Color::White());
  }
  ShowSigned(addStat, total - base);
  ShowSigned(plusStat, cs.plusStat.at(statIndex));
  // The team bonus shown is capped by the base, and a negative base counts as 0. A base of 50 with
  // a bonus of 80 shows +50; a base of -5 shows 0.
  ShowSigned(teamStat, std::min(std::max(0, base), cs.teamBonusStat.at(statIndex)));
  ShowSigned(etcStat, cs.skillStat.at(statIndex));
}

void CardDetailStat::Unfold(bool open) const {
  // Opening moves the base 8 units left and the total 8 units right of their recorded places. The
  // targets are absolute, so repeated calls do not add up.
  const Vec3 room(open ? 8 : 0, 0, 0);
  Fade(addStat, !open);
  Fade(detail, open);
  Slide(plusStat, open ? oriPlusStatPos : Vec3(0));
  Slide(etcStat, open ? oriEtcStatPos : Vec3(0));
  Slide(baseStat, oriBaseStatPos - room);
  Slide(totalStat, oriTotalStatPos + room);
}

}  // namespace orvalen
