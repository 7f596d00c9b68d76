#pragma once

#include <map>
#include <memory>
#include <string>

#include "cards/runes/rune_menu.h"
#include "cards/views/rune_img.h"

namespace orvalen {

class UiElement;

class Button;
class Grid;
class Label;
class ScrollView;

// A rune of the pouch: its picture, whether it is new, which board holds it, and whether the
// player's level can mount it yet.
class RuneBox : public RuneImg {
 public:
  void SetRune(std::shared_ptr<RuneInfo> ri) override;
  // The board that holds the rune, or -1.
  void SetEquipped(int index);
  void UpdateBlinker();
  void OnClick();
  int Equipped() const { return equippedOn_; }

  Ref<Node> selected;
  Ref<Node> equiped;
  Ref<Node> levelBlock;
  Ref<Node> newBlinker;
  Ref<Label> indexText;

 private:
  int equippedOn_ = -1;
};

// Every rune that the player owns, a box each, and the room left in the pouch.
class RuneInven : public RuneMenuComponent {
 public:
  void InvenUpdate();
  void OnRuneSettingUpdated(const UserInfo& user);
  void UpdateBlinker();
  void ExpandInvenSize();
  void TestAddRune();
  Ref<RuneBox> BoxOf(const std::string& objectId) const;

  void OnEnabled() override;

  Ref<Node> runeTemplate;
  Ref<Grid> grid;
  Ref<ScrollView> scrollView;
  std::map<std::string, Ref<RuneBox>> created;
  Ref<Label> invenSize;
  int lastRuneCount = 0;
  // Shown to the game's operators only.
  Ref<Node> testButton;
  // Shown while the pouch is empty.
  Ref<Node> emptyMark;
  // The pouch's well, and the empty places that an empty pouch shows in it, copied from `socket`
  // into `sockets` in as many whole rows as the well holds.
  Ref<UiElement> well;
  Ref<Node> socket;
  Ref<Node> sockets;

  void OnFrame() override;

 private:
  void AskToExpand();
  void OnExpanded(bool success, const Dict& data);
  void ShowSize(int size);
  void LaySockets();

  int socketRows_ = -1;
};

// The panel beside a tapped rune: what it does, and what can be done with it.
class RuneInfoViewer : public RuneMenuComponent {
 public:
  static constexpr int RUNE_DEPTH = 8;

  void OnClickRuneBox(Ref<RuneBox> newTarget);
  void UpdateInfo(const UserInfo& usr);
  void Off();
  void Mount();
  void UnMount();
  void RuneSell();
  void OpenRelativeRuneCombination();

  void OnEnabled() override;

  Ref<Label> labelName;
  Ref<Label> labelDesc;
  Ref<Label> labelReqLv;
  Ref<Label> runeType;
  Ref<Label> runeCombination;
  Ref<Button> btnEquip;
  Ref<Button> btnUnEquip;
  Ref<Button> btnSell;
  Ref<Node> runeCombinationRoot;
  Ref<RuneBox> target;

 private:
  void ReallySell();
  void OnSell(bool success, const Dict& data);
  void HighlightSlot(int position) const;
};

}  // namespace orvalen
