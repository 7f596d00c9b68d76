#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/menu/main_menu_controller.h"
#include "app/ui/base_menu_ui.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
class OpenClose;
class RuneBoard;
class RuneBox;
class RuneCombinationEntity;
class RuneCombinationList;
class RuneCombinationViewer;
class RuneComposeMenu;
class RuneInfoViewer;
class RuneInven;
class RuneMenu;
class ScaleTweener;
class Widget;
struct MasterRuneCombination;
struct RuneInfo;
struct UserInfo;

// The behaviours of the rune menu reach the menu, and through it each other, from here.
class RuneMenuComponent : public Behaviour {
 public:
  static inline Ref<RuneMenu> mom;
};

// One rune board of the carousel: its three runes and the set that they make, or, for a board
// that the player has not bought, the offer of one.
class RunePanel : public RuneMenuComponent {
 public:
  static constexpr int kRestDepth = 18;

  void Apply(const UserInfo& ui);
  bool Mount(const std::shared_ptr<RuneInfo>& ri, bool updateUserStat);
  void UnMount(const std::shared_ptr<RuneInfo>& ri);
  void Use();
  void ShowComposeMenu();
  void Unlock();
  void OnUnlocked(bool b, const Dict& data);
  void OffRuneSilhouettes();
  bool IsLocked() const { return index < 0; }
  // The picture of the rune at that place, and the line of its ability.
  void SetSlotDepth(int slot, int depth) const;

  void OnWake() override;
  void OnEnabled() override;

  int index = 0;
  int oriIndex = 0;
  Ref<Label> title;
  Ref<RuneBoard> runeBoard;
  Ref<Node> lockMenu;
  Ref<Node> objUse;
  std::vector<Ref<Node>> objUsing;
  Ref<Label> unlockPrice;
  std::vector<Ref<Label>> names;
  std::vector<Ref<Label>> abilities;
  Ref<Label> runeCombinationName;
  Ref<Label> runeCombinationAbliity;
  Ref<OpenClose> detailInfoPanel;
  std::vector<Ref<Node>> runeSilhouettes;
  const MasterRuneCombination* mrc = nullptr;
  int unlockPriceVal = 999999999;
  bool composing = false;
  Ref<Node> runeFullEquipEff;
  Ref<ScaleTweener> ts;

 private:
  void ShowLocked(const UserInfo& ui);
  void ShowBoard(const UserInfo& ui);
  void BuyBoard();
};

// The main menu's runes: the player's boards on a carousel, the pouch of runes, the sets and the
// compose popup. Board edits stay in the player's record, and ride with the next request.
class RuneMenu : public SpinMenuUI, public ISubMenu {
 public:
  using RuneIDs = std::array<std::string, 3>;

  Ref<OpenClose> oc() const override { return openClose; }
  bool ShowBattleStat() const override { return true; }

  // Three owned runes that make the set, by place; empty where none was found. Of two runes of
  // one kind and place, the later in the pouch is taken.
  static RuneIDs GetEquipableRuneIDs(const MasterRuneCombination& mrc, const UserInfo& user);
  static bool IsEquippable(const MasterRuneCombination& mrc, const UserInfo& user);

  bool Mount(const std::shared_ptr<RuneInfo>& ri);
  void UnMount(const std::shared_ptr<RuneInfo>& ri);
  // Every rune of the set leaves whatever board holds it, and goes onto the board shown.
  void OnEquip(const RuneIDs& arr);
  void Use(int index);
  void IndexChanged(int index);
  void OnDrag();
  void Unlock(int idx);
  void OpenRuneBook();
  void OnClicked(Ref<RuneBox> box);
  void OnClicked(Ref<RuneCombinationEntity> entity);
  void OpenRuneCombination();
  void OpenRuneCombination_(int runeMasterID);
  void OpenSelectedRuneCombination(Ref<RuneBox> target);
  Ref<RunePanel> GetCurrRunePanel() const;
  // Whether the combinations of the player's runes outnumber those already seen in the list.
  static bool HasUnseenCombinations(const UserInfo& user);

  void OnWake() override;
  void OnStart() override;
  void OnOpen() override;
  Routine CheckClose() override;
  void OnClose() override;
  void OnFrame() override;
  void OnDestroyed() override;

  Ref<RuneInven> inven;
  Ref<RuneInfoViewer> info;
  Ref<RuneCombinationViewer> runeCombinationViewer;
  std::vector<Ref<RunePanel>> runePanel;
  Ref<Node> equipEffect;
  int selectedIndex = 0;
  Ref<RuneComposeMenu> runeComposeMenu;
  Ref<Node> runeCombiNewIndicator;
  Ref<RuneCombinationList> combiList;
  // What the rune book and the list of sets hide while they are open.
  Ref<Node> dragGuide2;

 private:
  Routine Unlock_(int idx);
  Routine RefreshInfoNextFrame();
  Routine ShowTargetRuneInfo(Ref<RuneBox> target);
  void ApplyAll();
};

// The board chooser on the deck bar.
class RuneSlotSelector : public Behaviour {
 public:
  void Apply(const UserInfo& user);
  void OnSlotBtn(int o);

  Ref<orvalen::RuneBoard> RuneBoard;
  std::vector<Ref<Node>> SlotBtns;
  Ref<Label> slotIndexText;
  Ref<ScaleTweener> tween;
  Ref<Label> runeDesc;
};

}  // namespace orvalen
