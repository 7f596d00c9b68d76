#pragma once

#include <vector>

#include "app/menu/main_menu_controller.h"
#include "app/ui/base_menu_ui.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Label;
class MasterMenuItem;
class MasteryMenu;

// One mastery page: a row for each combination kind, the chosen kind large, the points left, and
// the controls to use, clear or buy the page. The player's record holds the levels; a change stays
// on the device until the menu closes.
class CombinationMenu : public Behaviour {
 public:
  void OnMasteryDataUpdate();
  void OnSelect(Ref<MasterMenuItem> mmi);
  void OnOff();
  void OnUpgrade();
  void ClearCurrentPage();
  void DoClearCurrentPage();
  void Use();
  void OnPageCleared(bool success, const Dict& data);
  void UnlockMasteryPage();
  void OnUnlocked(bool success, const Dict& data);
  // The page's slot is the player's now.
  void Restore();

  void OnWake() override;
  void OnStart() override;
  void OnEnabled() override;

  std::vector<Ref<MasterMenuItem>> combinationItems;
  Ref<MasterMenuItem> selectedItem;
  int selectedItemIndex = -1;
  Ref<Node> lockMenu;
  bool locked = true;
  Ref<Node> objUse;
  Ref<Node> objUsing;
  Ref<Button> btnClear;
  Ref<Label> title;
  Ref<Label> title2;
  int pageIndex = 0;
  int oriPageIndex = 0;
  Ref<Label> skillPoint;
  Ref<Label> skillPointMax;
  Ref<Label> unlockPrice;
  int unlockPriceVal = 999999999;
  bool modified = false;
  std::vector<Ref<Node>> particleInstances;
  std::vector<Ref<Node>> enchantParticles;
  Ref<MasteryMenu> menu;

 private:
  bool Owned() const;
  void ShowLocked();
  void ShowOwned();
  void Select(int index);
  void AskToBuy();
};

// The main menu's masteries: the player's pages on a carousel.
class MasteryMenu : public SpinMenuUI, public ISubMenu {
 public:
  Ref<OpenClose> oc() const override { return openClose; }
  bool ShowBattleStat() const override { return false; }

  void OnWake() override;
  void OnStart() override;
  void OnClose() override;
  // Turns to a page that has just been bought.
  void Unlock(int idx);
  // Every page at once, as the server keeps them.
  static void SendPages();
  // Sends the pages if anything changed since they were last sent.
  void SendChangedPages();
  // The master skills, over the pages.
  void OpenMasterSkills();

  std::vector<Ref<CombinationMenu>> masteryPages;

 private:
  Routine TurnToBoughtPage(int idx);
};

}  // namespace orvalen
