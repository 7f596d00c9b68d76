#pragma once

#include <map>
#include <optional>
#include <vector>

#include "cards/runes/rune_menu.h"

namespace orvalen {

class Button;
class Grid;
class Image;
class RuneImg;
class ScrollView;
struct MasterRune;

// One set of the list: its three kinds of rune, its name and what it does, and whether it is new,
// in use on a board, or beyond what the player owns.
class RuneCombinationEntity : public RuneMenuComponent {
 public:
  void Apply(const MasterRuneCombination& mrc, const UserInfo& user, bool isNew);
  void SetRuneImgsToCombination(const std::vector<Ref<RuneImg>>& imgs,
                                const MasterRuneCombination& mrc, const UserInfo& user) const;
  void UpdateUsing() const;
  void ShowInfo() const;
  void HideInfo() const;
  void OnClick();

  std::vector<Ref<RuneImg>> runes;
  Ref<Label> combiName;
  Ref<Label> combiAbil;
  Ref<Node> infoObj;
  Ref<Node> selected;
  const MasterRuneCombination* mrc__ = nullptr;
  Ref<Node> indicator;
  Ref<Image> background;
  Ref<Node> usingObj;
};

// The sets that the player's runes belong to, or those of one kind of rune.
class RuneCombinationList : public Behaviour {
 public:
  void Open(int runeMasterID);
  void ToggleCheckBox();
  void OnScouter();
  void OffScouter();
  void UpdateUsingCombination();
  void Close();

  void OnDisabled() override;

  Ref<Node> entityPref;
  Ref<Grid> grid;
  Ref<orvalen::ScrollView> ScrollView;
  Ref<Label> combiCnt;
  Ref<Node> DummyItem;
  std::map<int, Ref<RuneCombinationEntity>> map;
  Ref<Label> selectedRuneCombi;
  Ref<Node> equippableFilter;
  Ref<Node> checkImg;
  // While no set is known, these stand in for the empty list, saying how sets are found.
  Ref<Node> listWell;
  Ref<Node> noSets;

 private:
  Routine ScrollToStart();
  void ShowCovered(bool show) const;

  // Where the count of sets found stands beside the filter; without the filter it is centred.
  std::optional<float> foundX_;
};

// Which places of one kind of rune the player owns.
class RunePosViewer : public Behaviour {
 public:
  void Apply(const MasterRune& masterRune, const UserInfo& user);

  std::vector<Ref<Node>> posMarkers;
  Ref<Label> runeNameLabel;
  Ref<Label> runeReqLvLabel;
};

// Beside a tapped set: all it does, the runes of the player's that would make it, and the button
// that puts them on the board shown.
class RuneCombinationViewer : public RuneMenuComponent {
 public:
  void Apply(Ref<RuneCombinationEntity> runeCombinationEntity, const UserInfo& user);
  void OnEquip();

  void OnDisabled() override;
  void OnLateFrame() override;

  Ref<Label> title;
  Ref<Label> desc;
  Ref<Button> equip;
  const MasterRuneCombination* mrc = nullptr;
  Ref<RuneCombinationEntity> entity;
  Ref<orvalen::RuneBoard> RuneBoard;
  std::vector<Ref<RunePosViewer>> runePosViewers;
  RuneMenu::RuneIDs objIds;
};

}  // namespace orvalen
