#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/player/card_info.h"
#include "foundations/sound/sound_manager.h"
#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class BlackBlocker;
class Button;
class CardManageBoxSpinner;
class CardPieceInfo;
class CraftableCardPreview;
class CardSkillMenu;
class EnchantMenu;
class EvolveMenu;
class Grid;
class Label;
class MainMenuController;
class MenuCardViewer;
class OpenClose;
class Panel;
class Toggle;
class PopupController;
class ScrollSnap;
class ScrollView;
class ShootingStar;

// One card shown big, over a strip of the cards it was opened with, with a box of four pages
// around it: the card itself, feeding it, its skills and evolving it. The same panel stands in
// several screens, each wiring what it needs; every reference but the big face may be left out.
//
// To open it on a card, say where it flies out of and, on the main menu, which deck slot it edits:
//
//   SelectedCardManagePanel::popPos = slot.node();
//   panel->selectedCardIndex = slot.index;
//   panel->Open(card, candidates, !panel->IsActive());
//
// A candidate chosen with the starting-member button becomes the member of that slot of the current
// preset; the hub then raises RadioStation::OnStartingCardChanged. The panel closes through its
// `openClose`, and flies its cards back into `popPos`.
class SelectedCardManagePanel : public Behaviour {
 public:
  enum class Pages { CardDetail = 0, Enchant = 1, Awake = 2, Evolve = 3 };

  static constexpr int kStripOrder = 0;
  static constexpr int kCurrentOrder = 100;
  static constexpr int kOverPopupOrder = 1005;
  // A close waits until the cards have all flown out.
  static constexpr float kArrangeSeconds = 0.5f;
  // How the strip's cards fly.
  static constexpr float kCardSpring = 11;
  static constexpr float kCardScaleSeconds = 0.18f;

  // Where the panel opens from and closes into, shared by every panel: the tapped card's node.
  static inline Ref<Node> popPos;

  // ---- Opening and selection ----
  // With `force` the strip is built anew from `cards`: pass it exactly when the panel is closed.
  // Without it, `selectedCard` has to be in the strip.
  void Open(std::shared_ptr<CardInfo> selectedCard, std::vector<std::shared_ptr<CardInfo>> cards,
            bool force);
  void UpdateSelectedCard(const std::shared_ptr<CardInfo>& ci);
  void SetCenter(Ref<Node> target);
  void OnCenter(Ref<Node> centeredObject);
  std::shared_ptr<CardInfo> SelectedCard() const;

  // ---- Pages ----
  void ShowCardDetail();
  void ShowEnchantMenu();
  void ShowAwakeMenu();
  void ShowEvolveMenu();
  void DisableEnchantMenu();
  void DisableEvolveMenu();
  void CancelEnchant() { BlockOff(); }

  // ---- Upgrades ----
  // Applies an upgrade's reply ("Enchant", "Evolve" or "Skillup") and plays its effect. The page
  // that sent the request sets `enchanting` first; this clears it at its end.
  Routine OnUpgradeComplete(bool success, Dict data, std::string type);
  // A page's successful upgrade: closes the page's question, plays the upgrade under the block
  // screen, and waits for the result window to be closed.
  Routine PlayPageUpgrade(Dict data, std::string type, Ref<PopupController> question);
  // On the strip's current card.
  void PlayAnimation(std::string_view animName, bool loop) const;
  Routine ShowEnchantEffect(std::shared_ptr<CardInfo> ci);
  Routine ShowEvolveEffect(std::shared_ptr<CardInfo> ci);
  Routine ShowSkillupEffect(std::shared_ptr<CardInfo> ci);
  // Fills and opens the window of the card before and after; `title` is a text key.
  void ShowUpgradeResult(std::string_view title);
  // "(+12)", "(-3)", or nothing when they are equal.
  static std::string DiffValueText(int oldNum, int newNum);
  void OnCardLevelup() const;
  // A skill's burst at a world position.
  Ref<Node> OnSkillup(Vec3 pos) const;
  void UpgradeResultOpen();
  void UpgradeResultClose();
  void EffectOff() const;
  // The effects again on the selected card, with no call to the server.
  void EvolveTestFunc();
  void EnchantTestFunc();
  void SkillTestFunc() const;

  // ---- Buttons around the big face ----
  void UpdateCardInfoBtns();
  static constexpr int kNoCard = -1;
  // The button to show the selected card on the profile, or the mark that it already is shown;
  // neither for a card that is not the player's (`kNoCard`).
  void MarkRepresentCard(int representID);
  void SetStartingMember();
  // Refuses a card the player does not own, or one that does not fit the slot, and says whether
  // the card is the slot's member now.
  bool SetStartingMember_(int id);
  bool SetStartingMemberByID(int id);
  void SetupLeaderCard();
  void SetRepCard();
  void MakeSelectedCard();
  void OnCraftAck(bool success, const Dict& data);
  void OnCraftBtn();
  void ShowRelativeCards();
  void ShowCardManagePanel();
  void ShowStartingMember();
  void UpdatePieceCount(int pieceCount);

  // ---- Closing ----
  void ClickToClose();
  Routine Close();
  Routine OnClose();
  void ShowPopPosObj();

  // ---- Drawing order ----
  void BlockOff();
  void ChangeSortOrderForPopup();
  void CardSortingOrderToPositive();
  void Empty() {}

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  bool simpleCardViewer = false;
  Ref<Panel> panel;
  Ref<Grid> grid;
  Ref<MainMenuController> mainMenuCtrl;
  Ref<MenuCardViewer> selectedCardView;
  int selectedCardIndex = 0;
  Ref<Button> startingMemberBtn;
  Ref<Node> startingMemberUsing;
  Ref<Node> showCardManagePanel;
  Ref<Button> craftBtn;
  Ref<Button> repCardBtn;
  // Stands in for the button on the card that already shows on the player's profile.
  Ref<Node> repCardUsing;
  Ref<Label> bonusLabel;
  Ref<Node> blockerForClosing;
  Ref<Node> mycardInfo;
  Ref<Node> craftModeBtn;
  Ref<Node> myCardModeBtn;
  Ref<PopupController> openClose;
  Ref<OpenClose> blockScreenForUpgrade;
  AudioClipPtr audioCard;
  AudioClipPtr audioSkillup;
  Ref<CardManageBoxSpinner> cardManageBox;
  Ref<BlackBlocker> blocker;
  Ref<ScrollSnap> centerOnChild;
  Ref<Node> cursor;
  Ref<ScrollView> scroll;
  Ref<Node> relativeCardBtn;
  Ref<Node> evolveGroup;
  Ref<Node> enchantGroup;
  // Where the evolve or enchant button stands, for a card that has reached its very last level.
  Ref<Node> grownMark;
  Ref<Button> evolveBtn;
  Ref<Button> enchantBtn;
  Ref<CardSkillMenu> skillMenu;
  Ref<EnchantMenu> enchantMenu;
  Ref<EvolveMenu> evolveMenu;
  // The pieces of a card of pieces, and the button that makes it.
  Ref<CardPieceInfo> cardPieceInfo;
  // What making the shown card asks, for one the player has never had.
  Ref<CraftableCardPreview> craftPreview;
  // An enchant's effects: the glow on the card while its bar runs, a burst for each level gained,
  // and the glow of the finish.
  std::vector<Ref<Node>> enchantEff;
  Ref<Node> skillupEff;
  Ref<ShootingStar> evolveStar;
  float shakeIntensity = 0.01f;
  // The window of an upgrade's result: the level and stats before, after, and their difference.
  Ref<PopupController> upgradeResult;
  Ref<Label> resultTitle;
  Ref<Label> oldStat;
  Ref<Label> newStat;
  Ref<Label> diffStat;
  Ref<Node> EvolveSuccess;
  int oldLv = 0;
  CardStat oldCardStat;
  // The tabs of the card detail and awake pages, which follow the box.
  Ref<Toggle> detailTab;
  Ref<Toggle> awakeTab;
  // The tabs and the buttons beside them, which only the card detail page shows: a page over it
  // has a back button of its own, and dimmed tabs behind it would look as if they should work.
  Ref<Node> pageRow;
  // The card and what stands around it, which come down over the tabs' row while a page covers
  // it, so that no empty band is left between them and the page.
  std::vector<Ref<Node>> aboveBox;
  // Asks the player to slide the strip, when it holds more than one card.
  Ref<Node> stripHint;
  // The controls around the big card, which fade out as the panel closes.
  Ref<Node> chrome;
  // The panel's own close button, shown on the card's first page only: a page over it has the
  // hub's back button as its one way back.
  Ref<Node> closeButton;
  // Where the hub's back button stands while the panel is open, clear of the strip.
  Ref<Node> backButtonPlace;
  // A place in the strip, holding a card face below it.
  Ref<Node> cardTemplate;
  std::string popupTitle;
  Ref<MenuCardViewer> currentCardView;
  std::vector<std::shared_ptr<CardInfo>> lastUsedCards;
  std::vector<Ref<MenuCardViewer>> cardBuffer;
  bool closing = false;
  bool enchanting = false;
  double arrangeStartTime = -100;

 private:
  Routine Rearrange(std::vector<std::shared_ptr<CardInfo>> cardInfos);
  Ref<MenuCardViewer> StripCard(size_t index);
  void ShowStripCard(MenuCardViewer& card, const std::shared_ptr<CardInfo>& ci) const;
  void FollowStrip();
  void SelectFromStrip(MenuCardViewer& nearest);
  void MovePage(Pages page);
  // Shows or hides the page row and the evolve button.
  void ShowPageRow(bool shown, bool now = false);
  Node& CellOf(const MenuCardViewer& card) const;
  bool InStrip(const MenuCardViewer& card) const;
  bool IsOnMainMenu() const;
  // The main menu's own-card panel, the one panel that edits a deck slot.
  bool EditsSlot() const;
  bool IsStartingMember(int id) const;
  Ref<MenuCardViewer> ActiveStripCardShowing(int id) const;
  void LockFaceButtons(bool locked);
  void FlyHome(MenuCardViewer& card);
  void FlyBack(MenuCardViewer& card);
  void AfterManageClose();
  void EnablePageButtons();

  // The strip's places, one for each card of `cardBuffer`.
  std::vector<Ref<Node>> cells_;
  // The strip card's laid-out scale in its place.
  Vec3 restScale_ = Vec3(1);
  RoutineHandle arranging_;
  // The back button's height before the panel moved it.
  std::optional<float> backButtonY_;
};

}  // namespace orvalen
