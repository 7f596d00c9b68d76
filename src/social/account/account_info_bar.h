#pragma once

#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Count;
class ElixirImg;
class Grid;
class Image;
class Label;
class Picture;
class ProgressBar;
class TooltipBtn;
struct UserInfo;

// The player's strip at the top of the main menu. Three rows slide: the main one (`extra1`), and
// hanging from it the deck's strength (`extra2`) or the gems (`extra3`).
class AccountInfoBar : public Behaviour {
 public:
  void UpdateInfo(const UserInfo& user);
  void UpdateStmTimer();
  // Starts the next line of the ticker.
  void UpdateAnnounce();
  void OnRepCard() const;
  void RadioStation_OnNotiChanged() const;

  void ShowBattleStat(bool showDeckSelector);
  void HideBattleStat();
  void ShowSimpleGemPanel(bool show);
  // Full-screen pages keep only the deck's strength. Stop the bar's routines before starting one.
  Routine OnEmersiveMode(bool immediately);
  Routine OffEmersiveMode(bool immediately);
  // Where either routine ends, at once: for a bar that is hidden, where no routine runs.
  void SetEmersiveModeNow(bool on);

  void OnWake() override;
  void OnEnabled() override;

  Ref<Label> gold;
  Ref<Label> cash;
  Ref<Label> stam;
  Ref<Label> stamTimer;
  Ref<Label> gameUserUID;
  Ref<Label> userExp;
  Ref<Label> userLevel;
  Ref<Label> userName;
  Ref<Label> cost;
  Ref<Label> expElixir;
  Ref<Label> announceText;
  // The band that the ticker runs along, shown while there is news.
  Ref<Node> announceBand;
  Ref<Count> atk;
  Ref<Count> hth;
  Ref<Count> rcv;
  Ref<Node> enchantNoti;
  Ref<Node> newCardNoti;
  Ref<Node> expElixirEff;
  Ref<TooltipBtn> stmTooltip;
  Ref<TooltipBtn> elixirTooltip;
  Ref<Picture> repCard;
  Ref<Picture> repCardShadow;
  Ref<Image> repAttb;
  Ref<Grid> preApplySkillGrid;
  Ref<Picture> skillIconSource;
  Ref<ProgressBar> expBar;
  Ref<ElixirImg> elixirImg;
  Ref<Node> extra1;
  Ref<Node> extra2;
  Ref<Node> extra3;
  // Other screens switch these two.
  Ref<Node> basicInfo;
  Ref<Node> costWarning;
  // Either may be absent.
  Ref<Button> presetSelectorBtn;
  Ref<Button> deckSelectorBtn;

 private:
  void ShowRepresentative(const UserInfo& user);
  void ShowDeckSkills(const UserInfo& user);
  void ShowSelectors(bool preset, bool deck) const;
  void ShowStaminaTimer() const;
  void WakeTicker();
  void SlideStats(float y, float seconds);
  // The deck's skills hang below the stats where these stand alone at the top of the screen. Under
  // the account's own row (on the card list) they would cover the page's header, and stay away.
  void PlaceDeckSkills() const;
  void OnExtraTween2Fin() const;
  void CancelSlides() const;
  // The stat row, where the normal mode shows it, hides the news band: the ticker waits under it.
  void HoldTicker(bool hold) const;

  std::vector<Ref<Picture>> skillIcons;
  int mAtk = 0;
  int mHth = 0;
  int mRcv = 0;
  size_t nextAnnounce_ = 0;
  int prevRepCard = -1;
  float statUIShowY = 0;
  bool showStat = false;
  mutable bool tickerHeld_ = false;
};

// The player's name, gems and soul stones. Every label may be absent.
class SimpleAccountInfo : public Behaviour {
 public:
  void UpdateInfo(const UserInfo& user) const;

  void OnEnabled() override;

  Ref<Label> nickname;
  Ref<Label> fireGem;
  Ref<Label> waterGem;
  Ref<Label> earthGem;
  Ref<Label> superGem;
  Ref<Label> soulStone;
};

}  // namespace orvalen
