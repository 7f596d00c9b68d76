#pragma once

#include <cstdint>
#include <vector>

#include "data/player/raid_records.h"
#include "platform/core/color.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Grid;
class Image;
class Label;
class ProgressBar;
class ScrollView;

// One line of the damage board.
class RaidDamageBar : public Behaviour {
 public:
  void Apply(int rank, const UserRaidRecord& record, double totalDamageDealt) const;

  Ref<ProgressBar> Bar;
  Ref<Label> UserName;
  Ref<Label> TotalDamage;
  std::vector<Color> colors;
};

// The raid's fighters by their damage, during a raid battle, with the player's own line growing
// with every blow and kept in view. It works on a copy: the real totals come with the battle's end.
class RaidDamageMeter : public Behaviour {
 public:
  void OnWake() override;

  void Initialize(const RaidDetailInfo& detail);
  // A resumed battle has already dealt this much.
  void SetLocalUserDamage(int64_t damage);
  void OnUserAttack(int addedDamage);
  bool IsShowing() const;

  Ref<Grid> Grid;
  Ref<ScrollView> scrollView;
  Ref<RaidDamageBar> Bar;
  // Its plate, as tall as its lines up to the most it shows.
  Ref<Image> board;
  std::vector<Ref<RaidDamageBar>> Bars;
  RaidDetailInfo info;
  int64_t localUserDmgOrigin = 0;
  int64_t localUserDmgAccumulate = 0;

 private:
  UserRaidRecord& LocalRecord();
  void Refill();
  void CentreOnLocal() const;

  float fullBoardHeight_ = 0;
};

}  // namespace orvalen
