#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/menu/veldrith_migration.h"
#include "data/player/card_info.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Camera;
class CardList;
class CardSlot;
class AccountInfoBar;
class CheckGesture;
class DungeonInfoPanel;
class DungeonMenu;
class NotiPopupView;
class OpenClose;
class PresetSlotSelector;
class ScreenTone;
class SelectedCardManagePanel;
class SlidePanel;
class Tweener;
class TweenerGroup;

// A page of the main menu. Exactly one is open at a time.
class ISubMenu {
 public:
  virtual Ref<OpenClose> oc() const = 0;
  // Whether the account bar shows the deck's strength while this page is open.
  virtual bool ShowBattleStat() const = 0;

 protected:
  ~ISubMenu() = default;
};

// The screen that the player comes back to after start-up and after every battle. It keeps the
// operators' data fresh, decides what is shown first, and switches between its pages.
class MainMenuController : public Behaviour {
 public:
  enum class MenuType { MainMenu, CardList, Mastery, Rune, Shop };

  static constexpr int ADMIN_DATA_REFRESH_TIME = 300;
  static inline Ref<MainMenuController> obj;

  // ---- Polling. None of it happens during a migration. ----
  void DoVeldrithMigration();
  // The mail and the operators' data at once.
  void PollServer();
  void CheckUserMail();
  // The mail poll starts again: first after `delay`, then every 300 s.
  void RestartMailCheck(float delay);
  void FetchAdminData();
  // The device's time of the last mail poll.
  DateTime lastFetchUserMail;

  // ---- Pages ----
  // A page that lives in a scene of its own calls this as it wakes. It has to be an ISubMenu.
  // Called by each page's scene as it wakes. A page asked for before that opens then.
  void RegisterSubMenu(MenuType type, Ref<Component> menu);
  void OpenMainMenu() { OpenPageAndCloseAnother(MenuType::MainMenu); }
  void OpenPageAndCloseAnother(MenuType mt);
  static void OpenClosePage(const ISubMenu* menu, bool show);
  // Clicks a button as if the player had.
  static void ButtonExecute(Button& button);
  void OnMainButtonSelect(Ref<Button> button);
  // The adventure's main button: it turns to its page, or from there opens the map.
  void OnAdventureButton();
  void BackFromBattleReady();

  // ---- The immersive layout, in which the map or the town has the whole screen ----
  void UpdateEmersiveMainMenu(const SlidePanel* from, bool immediately);
  void OnEmersiveMode(bool immediately);
  void OffEmersiveMode(bool immediately);

  // ---- Replies that bring cards ----
  void OnNewCardAck(bool success, const Dict& data) { OnGetNewCard(success, data, false); }
  void OnGachaAck(bool success, const Dict& data) { OnGetNewCard(success, data, true); }
  void OnGetNewCard(bool success, const Dict& data, bool cardGachaGetView);
  void OnMultiGachaAck(bool success, const Dict& data);
  void DeliverDraw(const Dict& data, std::vector<std::shared_ptr<CardInfo>> drawn);

  // ---- Buttons ----
  void OpenFriendMenu();
  void ShowAchievement();
  void ShowActionLog();
  void ShowValidateFailReplay();
  void ShowStaminaRecharge();
  void ShowQuestList();
  void OpenNotice();
  void Option();
  void OpenDungeonPanel(int dungeonID);
  void OffLoading();

  // ---- Cards ----
  // Opens a card panel on `ci` from SelectedCardManagePanel::popPos: the own-card panel with the
  // owned cards that fit its `selectedCardIndex`, or, for a card that is not the player's own or
  // with `justView`, the view-only panel on that card alone.
  void OnCardSelected(const std::shared_ptr<CardInfo>& ci, bool justView);

  // ---- The card list ----
  void OpenCardList() { OpenPageAndCloseAnother(MenuType::CardList); }
  // From anywhere on the menu: the map and the popups close, and the card list opens.
  void GoToCardMenu();
  // The account bar's card: it lives in the card list.
  void OnRepCard();
  void SlotSelected(Ref<CardSlot> s);
  // The slot shows the player's cards for it again. Nothing for an index without a slot.
  void UpdateCardSlot(int index);
  void ResetCardNoti(int index);
  // The card list turns to the card's page, and its panel opens on it from the card's slot. The
  // gacha's reveal hands a drawn card over this way, once it has closed.
  void ShowCardInCardList(std::shared_ptr<CardInfo> card);
  void CardListOpened() { cardListOpened = true; }
  void CardListClosed() { cardListOpened = false; }
  // The loops of `loopsUnderPages` stand still while a page covers them, and go on from there.
  void HoldLoopsUnderPages(bool hold);

  // ---- Masteries ----
  void OpenMasteryMenu() { OpenPageAndCloseAnother(MenuType::Mastery); }

  // ---- Runes ----
  void OpenRuneMenu() { OpenPageAndCloseAnother(MenuType::Rune); }

  // ---- The shop: the draws, and gold and gems for diamonds ----
  void OpenGachaMenu();
  void OpenShopMenu();
  void ShowCashShop();

  // The scouter: everything of the menu turns grey but what a page has put on the scouter layer,
  // which its own camera draws above.
  void SetScouter(bool show);

  // ---- Mail and presents (main_menu_presents.cpp) ----
  void OpenMailBox();
  // The market's packages page, and the special packages of the scene "Package1".
  void ShowPackage1();
  // The scene "Package2", at the step of the level-up package that it shows.
  void ShowLevelupPack1() { ShowLevelupPack(1); }
  void ShowLevelupPack2() { ShowLevelupPack(2); }
  void ShowLevelupPack3() { ShowLevelupPack(3); }
  void ShowLevelupPack(int step);
  void ShowNewUserPresent();
  void ShowMemberships();

  // ---- The adventure modes ----
  // The current wanted poster's page, over the menu. Without a current poster there is none.
  void ShowWantedPoster();

  // The workshop, once the server has said what the player has to build with. It replaces the menu.
  void GotoMyDungeonEditor();

  // The raid list, and over it the detail of one raid, fetched first.
  void ShowRaidUserList(const std::string& raidObjectID);

  void OnWake() override;
  void OnEnabled() override;
  void OnStart() override { StartRoutine(Begin()); }

  // Parts of content/scenes/MainMenu.xml.
  Ref<DungeonMenu> dungeonMenu;
  Ref<DungeonInfoPanel> dungeonInfoPanel;
  Ref<SlidePanel> dungeonMap;
  Ref<SlidePanel> kingdomPanel;
  Ref<AccountInfoBar> accountInfo;
  // The card panels: for the player's own cards of one deck slot, and for any card only to see.
  Ref<SelectedCardManagePanel> scmp;
  Ref<SelectedCardManagePanel> scmp2;
  Ref<Node> nickNameWindow;
  // The hub's popup "ChainLogin".
  Ref<NotiPopupView> chainLogin;
  Ref<Button> mohumBtn;
  Ref<Button> cardListBtn;
  // The main button that is highlighted.
  Ref<Button> mButton;
  Ref<Camera> camera;
  Ref<Node> scouterCamera;
  Ref<ScreenTone> scouterTone;
  Ref<TweenerGroup> firstTweens;
  Ref<CheckGesture> checkGesture;
  Ref<Node> mainButtons;
  Ref<Node> mainBtnBg;
  // What glows and turns behind the pages that shade the whole menu, such as the card list: seen
  // so darkly, its motion would only draw the screen again.
  std::vector<Ref<Node>> loopsUnderPages;
  float backBtnOriginalY = 0;
  float backBtnEmersiveY = 0;
  AudioClipPtr menuChangeSound;
  AudioClipPtr bgm;

  VeldrithMigration veldrithMigration;
  // An intro script that plays once the first popups are done; -1 for none.
  int eventSceneAfterShowFirstPopup = -1;
  // Runs the first popups again from their start, as the end of an intro asks.
  void RestartFirstPopups() { RestartRoutine(firstPopups_, ShowFirstPopup()); }
  // Whether the first popups (a name, the day's present, a new player's gifts) are still on their
  // way.
  bool GreetsThePlayer() const { return firstPopups_.IsRunning(); }

  // Set by the card list's scene as it wakes.
  Ref<CardList> cardList;
  Ref<PresetSlotSelector> cardDeckSelector;
  Ref<CardSlot> selectedCardSlot;
  bool cardListOpened = false;
  // The page that the bottom bar last opened; the table's is the main menu.
  MenuType currentPage = MenuType::MainMenu;

 private:
  Routine Begin();
  void ServeAutoOpenRequest();
  void ShowMapAtOnce();
  Routine ShowFirstPopup();
  Routine OpenFromCardList(std::shared_ptr<CardInfo> card);
  std::vector<Ref<Tweener>> heldLoops_;
  Routine ShowPresents();
  bool IsMapOpen() const;
  bool IsKingdomOpen() const;
  ISubMenu* SubMenu(MenuType type) const;
  void Highlight(Button& button);

  std::map<MenuType, Ref<Component>> SubMenuDic;
  // A page of the bottom bar tapped while its scene was still loading.
  std::optional<MenuType> awaitedPage_;
  std::string mButtonImgName;
  Vec3 mButtonScale = {1, 1, 1};
  bool prevKingdomOpen = false;
  RoutineHandle firstPopups_;
};

}  // namespace orvalen
