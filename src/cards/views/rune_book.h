#pragma once

#include <vector>

#include "data/tables/rune_rows.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
class RuneImg;
class ScrollGridOnScreen;
class ScrollView;

// One entry of the rune book. A kind that the player never owned keeps its symbol secret.
class RuneInfoForRuneBook : public Behaviour {
 public:
  void Apply(const MasterRune& mr) const;

  Ref<RuneImg> runeImg;
  Ref<Node> unknown;
  Ref<Label> runeType;
  Ref<Label> reqLv;
  Ref<Label> ability;
  // Its tier, and whether the player has ever found one.
  Ref<Label> state;
};

// The catalogue of every kind of rune, which three filters narrow down.
class RuneBook : public Behaviour {
 public:
  static constexpr int kAny = -1;

  void Filtering();
  bool Suitable(const MasterRune& mr) const;
  void FilterChanged_Tier(int idx) { ChangeFilter(filter_tier, idx); }
  void FilterChanged_Type(int idx) { ChangeFilter(filter_type, idx); }
  void FilterChanged_Level(int idx) { ChangeFilter(filter_level, idx); }

  void OnStart() override;
  void OnDestroyed() override { Cover(false); }

  Ref<Label> allRune;
  Ref<Label> myRune;
  Ref<ScrollGridOnScreen> grid;
  Ref<ScrollView> scrollView;
  Ref<Node> empty;
  std::vector<MasterRune> masterRunes;
  int filter_tier = kAny;
  int filter_type = kAny;
  // Band 0 is the levels 1 to 10, band 1 is 11 to 20, and so on.
  int filter_level = kAny;

 private:
  void ChangeFilter(int& filter, int value);
  void Cover(bool open) const;

  bool first = true;
};

}  // namespace orvalen
