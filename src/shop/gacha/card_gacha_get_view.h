#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cards/reveal/card_reveal_view.h"
#include "data/player/card_info.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/color.h"

namespace orvalen {

class GachaCardViewer;
class Grid;
class MenuCardViewer;
class Widget;
class Label;
class Picture;
class SelectedCardManagePanel;

// The reveal of a draw, the additive scene "GachaGetView". Each drawn card falls face down and
// waits to be turned over by a swipe or a tap; in a draw of several, it then shrinks into the fan
// of drawn cards (GachaCardViewer), leaning away from the touch that sent it, and a repeat of an
// earlier card joins its copies there with the text of its count. At the end the fan becomes three
// rows, each group of repeats shows the matching bonus that the server has paid for it, a card
// opens in the panel at a tap, and closing flies the cards home to the main menu.
//
// The draw's reply may come before the scene has loaded, or after: it is held until both are
// there, a refusal too, which closes the reveal.
class CardGachaGetView : public CardRevealView {
 public:
  static inline Ref<CardGachaGetView> obj;

  // A draw has been sent, and its reply will be delivered. A draw paid with diamonds summons
  // with an effect of its own.
  static void Expect(bool isCash = false);
  static void Deliver(bool success, std::vector<std::shared_ptr<CardInfo>> cards,
                      bool matchingBonus, std::vector<std::string> reason);
  static bool IsWaiting();

  void Apply(std::vector<std::shared_ptr<CardInfo>> cards, bool matchingBonus,
             std::vector<std::string> reason);
  void OpenSelectedCard(GachaCardArea& area) override;
  void ShowCardInfoPanelParam(const NodeArg& tran, std::shared_ptr<CardInfo> ci);
  // Closes the reveal, and opens the card in the main menu's card list once it has.
  void ShowCardManagePanel(std::shared_ptr<CardInfo> ci);
  // The circle of the element when given, else of the tier; none for neither. With
  // `stopPrevEff` the others fade out where they are, instead of going at once.
  void UpdateMagicCircle(int tier, int atb, bool stopPrevEff);
  // The figure on the face strikes the pose of its card: a card without a plus cheers, the others
  // show what their job does best.
  static void PlayAnimation(const MenuCardViewer& cv);
  static float GetShakeIntensity(const CardInfo& ci);
  // How hard a repeat shakes the table, by its number of copies.
  static float GetSameCardShakeIntensity(int count);
  // Shows `str` on `l` in the colour `col`, replaying its tweens up to `scale`.
  static void SetSameCountText(Label& l, const std::string& str, Color col, float scale);
  void ShowSameCardEffect(const NodeArg& parent) const;
  void TimeScale3times();
  void TimeScaleNormal();
  void Close();
  Routine CheckClose();

  void OnWake() override;
  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  Ref<Node> singleArea;
  // Holders of the fan, one a card, in the order of the fan; and the parent of the rows at the end.
  Ref<Grid> cardList;
  Ref<Node> cardListForReposition;
  Ref<Node> gachaCardViewerTemplate;
  // An effect under a card of the list, by the end of its name as in GachaCardArea.
  std::vector<Ref<Node>> listEffTemplates;
  Ref<Node> closeGroup;
  Ref<Node> turnHint;
  Ref<Node> fastButton;
  Ref<Label> sameCountLabel;
  Ref<Label> reasonLabel;
  Ref<Node> homeButtonPos;
  Ref<Node> scmpTemplate;
  Ref<SelectedCardManagePanel> scmp;
  // Put into the panel's actions: the card opens in the card list.
  Ref<Node> manageButton;
  Ref<Node> sameCardEffect;
  std::vector<Color> sameCountColor;
  // The darkness over the card table, and its seconds for a full change.
  Ref<Widget> black;
  float blackSeconds = 0.5f;
  // Children named "Tier0" to "Tier3", and one for each element.
  Ref<Node> magicCircle;
  Ref<Node> startGacha;
  Ref<Node> startGachaCash;
  // Rises out of the burning book when the cards are there.
  Ref<Node> bookMagicUpTemplate;
  // By tier.
  std::vector<AudioClipPtr> soundSummonByTier;
  AudioClipPtr soundMoveList;
  AudioClipPtr soundMoveHome;

 private:
  Routine ShowTime();
  Routine Summon();
  Routine SummonOne(std::shared_ptr<CardInfo> card);
  Routine RevealOne(std::shared_ptr<CardInfo> card, int index, bool several);
  Routine WaitToMoveOn();
  Routine ShowRepeat(std::shared_ptr<CardInfo> card, std::vector<Ref<GachaCardViewer>> same);
  Routine ShowMatchingBonuses();
  void ShowReason(int index, bool show);
  void GoToCardList(int index, std::shared_ptr<CardInfo> ci, bool rotateTween);
  Vec3 SlotPosition(int index) const;
  void JoinCopies(const std::vector<Ref<GachaCardViewer>>& same);
  void Reposition();
  std::vector<Ref<GachaCardViewer>> CopiesOf(int masterCardID) const;
  void TweenBlack(bool toBlack, float duration);
  void ShakeTable(float intensity);
  void ShowMainMenu();
  void HandOverCard();
  Ref<SelectedCardManagePanel> Panel();
  Routine OnEnd();
  Routine FlyHome();
  void RaiseBookMagic();

  std::vector<std::shared_ptr<CardInfo>> newCards_;
  std::vector<std::string> reason_;
  bool matchingBonus_ = false;
  bool isCash_ = false;
  bool fastable_ = false;
  bool done_ = false;
  // Some repeat of this draw has been shown.
  bool matchingBonusShown_ = false;
  std::shared_ptr<CardInfo> manageCardInfo_;
  bool alreadyCalled_ = false;
  float cardListSlideX_ = 0;
  Ref<GachaCardArea> area_;
  Ref<Node> bookMagic_;
  std::vector<Ref<GachaCardViewer>> createdCards_;
  // The design cards of the draw in the order they first came, for the bonuses at the end.
  std::vector<int> drawnOrder_;
};

// Hides what the main menu shows around the reveal, while it runs.
class HideWhenGacha : public Behaviour {
 public:
  void StartGacha();
  void EndGacha();

  std::vector<Ref<Node>> objs;
};

}  // namespace orvalen
