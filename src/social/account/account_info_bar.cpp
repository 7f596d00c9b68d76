/*
 * Keeps the player's bar in line with the hub's user data and slides its rows. Data arrives in two
 * ways: radio events call UpdateInfo for a full refresh, and a repeating UpdateStmTimer redraws
 * the stamina and elixir that grow with time. `statUIShowY` holds the height at which the stat row
 * is shown and `showStat` whether it is wanted, and the methods that move the rows work from these
 * two. The news ticker shares the space, so its motion is held while the stat row rests over it.
 * SimpleAccountInfo is a smaller display fed by the same user event.
 */
#include "social/account/account_info_bar.h"

#include "app/menu/main_menu_controller.h"
#include "cards/manage/selected_card_manage_panel.h"

#include "app/hub/game_manager.h"
#include "cards/views/card_dressing.h"
#include "cards/views/card_viewer_base.h"
#include "cards/views/elixir_img.h"
#include "data/player/user_base.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/count.h"
#include "foundations/widgets/tooltip.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/theme.h"

namespace orvalen {

COMPONENT(AccountInfoBar, FIELD(gold), FIELD(cash), FIELD(stam), FIELD(stamTimer),
          OPTIONAL(gameUserUID), FIELD(userExp), FIELD(userLevel), FIELD(userName), FIELD(cost),
          FIELD(expElixir), FIELD(announceText), FIELD(announceBand), FIELD(atk), FIELD(hth),
          FIELD(rcv), FIELD(enchantNoti), FIELD(newCardNoti), FIELD(expElixirEff),
          FIELD(stmTooltip), FIELD(elixirTooltip), FIELD(repCard), OPTIONAL(repCardShadow),
          FIELD(repAttb), FIELD(preApplySkillGrid), FIELD(skillIconSource), FIELD(expBar),
          FIELD(elixirImg), FIELD(extra1), FIELD(extra2), FIELD(extra3), FIELD(basicInfo),
          FIELD(costWarning), OPTIONAL(presetSelectorBtn), OPTIONAL(deckSelectorBtn),
          HANDLER(UpdateAnnounce), HANDLER(OnRepCard));
COMPONENT(SimpleAccountInfo, OPTIONAL(nickname), OPTIONAL(fireGem), OPTIONAL(waterGem),
          OPTIONAL(earthGem), OPTIONAL(superGem), OPTIONAL(soulStone));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kSlideSeconds = 0.2f;
// Longer than a slide, so a wait of one step outlasts a slide begun just before it.
constexpr float kStepSeconds = 0.3f;
constexpr float kMainRaisedY = 90;
constexpr float kStatsShownY = 0;
// OnExtraTween2Fin switches the stat row off at any height above 0, so this value has to stay
// positive and the two shown heights at 0 or below.
constexpr float kStatsHiddenY = 30;
constexpr float kStatsImmersiveY = -35;
constexpr float kGemsShownY = 14;
constexpr float kGemsHiddenY = 70;
// In units per second; UpdateAnnounce divides the distance by it.
constexpr float kTickerSpeed = 110;

template <class Part, class Whole>
std::string OutOf(Part part, Whole whole) {
  return ToText(part, "N0") + " / " + ToText(whole, "N0");
}

// The digits that each of the bar's counters has room for in full; larger amounts are shortened
// (12.3M), so that the richest player's still fit at every size of the window.
constexpr int kGoldDigits = 6;
constexpr int kCashDigits = 4;
constexpr int kCashFigures = 2;
constexpr int kGaugeDigits = 4;

std::string ShortOutOf(int64_t part, int64_t whole) {
  return Util::ShortAmount(part, kGaugeDigits) + " / " + Util::ShortAmount(whole, kGaugeDigits);
}

Tween Slide(const Ref<Node>& row, float y, float seconds) {
  // Two slides on one row would both set its height, so the old one is ended first.
  Tween::CancelOn(row);
  return Tween::MoveLocalY(row, y, seconds).With(Ease::OutQuad);
}

// Counts to the new value, with a bump when it has grown.
void UpdateStat(const Ref<Count>& counter, int& shown, int value) {
  // A `shown` of 0 means that nothing has been displayed yet, so the first value comes without a
  // bump. After that, 120 to 150 bumps, while 150 to 120 does not.
  if (shown != 0 && shown < value) {
    counter->Get<PositionTweener>()->Restart();
  }
  counter->SetGauge(value, value, shown == 0);
  shown = value;
}

std::string DeckSkillName(const MasterSkill& skill) {
  // Only a skill aimed at the cards of its own condition lists them: skill S with partners A and B
  // reads "S (A, B)".
  if (skill.CardTarget != "ActivateConditionParams" || skill.ActivateConditionParams.empty()) {
    return skill.GetName();
  }
  std::vector<std::string> partners;
  for (const auto& id : skill.ActivateConditionParams) {
    partners.push_back(GetLocalStr(MasterTable::Instance().MasterCard[Value(id).ToInt()].Name));
  }
  return fmt::format("{} ({})", skill.GetName(), Join(partners, ", "));
}

void SetTooltip(TooltipBtn& button, const std::string& detail) {
  // Built from the fixed text each time, so a new detail replaces the last one and does not pile
  // up behind it.
  button.desc = GetLocalStr(button.TOOLTIP_STRING) + (detail.empty() ? "" : "\n\n" + detail);
}

}  // namespace

void AccountInfoBar::OnWake() {
  CallEvery(0.1f, 1, &AccountInfoBar::UpdateStmTimer);
  stmTooltip->descTextOverride = true;
  elixirTooltip->descTextOverride = true;
  extra2->SetActive(false);
  extra3->SetActive(false);
}

void AccountInfoBar::OnEnabled() {
  UpdateAnnounce();
  // Drawn once directly, because changes made while the bar was disabled did not reach it.
  UpdateInfo(Hub().user);
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &AccountInfoBar::UpdateInfo);
  ListenWhileEnabled(RadioStation::OnStartingCardChanged, &AccountInfoBar::UpdateInfo);
  for (Event<>* event : {&RadioStation::OnNewCardListChanged, &RadioStation::OnNewCardBackChanged,
                         &RadioStation::OnFullExixirArrival}) {
    ListenWhileEnabled(*event, &AccountInfoBar::RadioStation_OnNotiChanged);
  }
  ListenWhileEnabled(RadioStation::OnAdminDataUpdated, &AccountInfoBar::WakeTicker);
}

void AccountInfoBar::UpdateInfo(const UserInfo& user) {
  gold->SetText(Util::ShortAmount(user.Gold, kGoldDigits));
  cash->SetText(Util::ShortAmount(user.Cash, kCashDigits, kCashFigures));
  stam->SetText(ShortOutOf(user.Stamina, user.MaxStamina));
  RadioStation_OnNotiChanged();
  userExp->SetText(OutOf(user.CurrentExp, user.MaxExp));
  // A MaxExp of 0 counts as 1, which avoids a division by zero. The casts keep the fraction: 50 of
  // 200 gives 0.25.
  expBar->SetValue(static_cast<float>(user.CurrentExp) /
                   static_cast<float>(std::max<int64_t>(user.MaxExp, 1)));
  UpdateStat(atk, mAtk, user.atk);
  UpdateStat(hth, mHth, user.hlth);
  UpdateStat(rcv, mRcv, user.rcv);
  if (gameUserUID) {
    gameUserUID->SetText(UserBase::ReadableId(user.objectId));
  }
  userLevel->SetText(CardDressing::LevelText(user.Level));
  userName->SetText(user.GetFullname(true));
  ShowRepresentative(user);
  ShowDeckSkills(user);

  const int limit = user.GetTotalCost();
  // Without a positive limit the cost stands alone. With a limit of 30, a cost of 30 stays white
  // and 31 takes the "bad" colour.
  cost->SetText(limit > 0 ? OutOf(user.currentCost, limit) : ToText(user.currentCost, "N0"));
  cost->SetColor(limit < user.currentCost ? Theme::GetColor("bad") : Color::White());
}

void AccountInfoBar::ShowRepresentative(const UserInfo& user) {
  const MasterCard& design = user.GetCardInfo(user.RepresentCardID)->GetMasterCard();
  // Stores the new design and compares the old one in a single step, so that the frequent updates
  // reload the picture and restart its motion only when the design changes.
  if (std::exchange(prevRepCard, design.ID) != design.ID) {
    CardViewerBase::SetCardImage(design, repCard, repCardShadow);
    repCard->Get<ScaleTweener>()->Restart();
    repAttb->SetSprite(CardDressing::InnerSprite(design.Element));
  }
}

void AccountInfoBar::ShowDeckSkills(const UserInfo& user) {
  size_t used = 0;
  for (const PreApplySkill& skill : user.preApplySkills) {
    // Skills that reach fewer than two cards, or have no icon, take no place in the grid.
    if (skill.targetCards.size() < 2 || Util::IsNullOrEmptyOrNone(skill.IconFullName)) {
      continue;
    }
    // Icons are kept and used again, and a new one is made only when all are taken. If three
    // skills become one, the loop below switches the other two icons off.
    if (used == skillIcons.size()) {
      skillIcons.push_back(Instantiate(skillIconSource, preApplySkillGrid));
    }
    const Ref<Picture>& icon = skillIcons[used++];
    ClientUtil::LoadTexture(skill.IconFullName, icon);
    // Inactive children are searched too, so the name is written even while its label is switched
    // off.
    if (const Ref<Label> name = icon->GetInChildren<Label>(Include::Inactive)) {
      name->SetText(DeckSkillName(MasterTable::Instance().MasterSkill[skill.CausedMasterSkillID]));
    }
  }
  for (size_t i = 0; i < skillIcons.size(); ++i) {
    skillIcons[i]->SetActive(i < used);
  }
  // Comes after the switching, so that the grid is laid out for the icons now in use.
  preApplySkillGrid->Reposition();
}

void AccountInfoBar::UpdateStmTimer() {
  UserInfo& user = Hub().user;
  // Brings the stamina and elixir up to date before they are read below.
  user.UpdateUserStatTimer();
  stam->SetText(ShortOutOf(user.Stamina, user.MaxStamina));
  // Cut and not rounded: 9.9 elixir reads 9, so a point is not shown before it is complete.
  expElixir->SetText(ShortOutOf(TruncateToInt(user.ExpElixir), TruncateToInt(user.MaxExpElixir)));

  const int minutesAPoint = MasterTable::Instance().Constants().StaminaChargeTimeByMinute;
  // The time left until the next point, counted from LastStaminaSpent. With 5 minutes a point and
  // 2:10 gone, it reads 2:50.
  const TimeSpan left = user.LastStaminaSpent.AddMinutes(minutesAPoint) - Util::GetServerTime();
  const std::string time = Format("{0:D1}:{1:D2}", left.Minutes(), left.Seconds());
  const bool resting = user.Stamina < user.MaxStamina;
  SetTooltip(*stmTooltip, resting ? Format(GetLocalStr("TOOLTIP_STAMINA_TIMER"), time) : "");
  stamTimer->SetText(time);
  ShowStaminaTimer();

  const bool brewing = user.ExpElixir < user.MaxExpElixir && user.ElixirRechargeLevel > 0;
  // Gives the elixir with the fraction that the counter above leaves out.
  SetTooltip(*elixirTooltip,
             brewing ? Format(GetLocalStr("LABEL_ELIXIR_EXACT"), user.ExpElixir) : "");
  elixirImg->ImageUpdate();
}

void AccountInfoBar::UpdateAnnounce() {
  const std::vector<std::string> lines = Hub().GetCurrNotice();
  announceBand->SetActive(!lines.empty());
  if (lines.empty()) {
    return;
  }
  // The list may have shrunk since the last call, so the index is wrapped before use: with three
  // lines it runs 0, 1, 2 and then 3 % 3 = 0. The return above keeps the divisor from being 0.
  nextAnnounce_ %= lines.size();
  announceText->SetText(lines[nextAnnounce_++]);
  // A long line passes at the same pace as a short one.
  const Ref<PositionTweener> run = announceText->Get<PositionTweener>();
  // Needs the new text in place, as the width is that of the current line. From 300 with a width
  // of 200, the run ends at -500, which is 800 units or about 7.3 seconds.
  run->to.x = -run->from.x - announceText->Width();
  run->duration = (run->from.x - run->to.x) / kTickerSpeed;
  run->Restart();
}

// A ticker that ran out of lines stands still until the operators send more.
void AccountInfoBar::WakeTicker() {
  // A held ticker is disabled too, so the flag tells it from one that ran out of lines; a held one
  // must stay still until HoldTicker releases it.
  if (!tickerHeld_ && !announceText->Get<PositionTweener>()->IsEnabled()) {
    UpdateAnnounce();
  }
}

void AccountInfoBar::RadioStation_OnNotiChanged() const {
  const GameManager& hub = Hub();
  const bool hasNew = !hub.newCardList.empty() || !hub.userInfoInternal.mNewCardBack.empty();
  const bool full = hub.user.ExpElixir >= hub.user.MaxExpElixir;
  newCardNoti->SetActive(hasNew);
  // New cards take precedence, so the two marks are not lit together.
  enchantNoti->SetActive(full && !hasNew);
  expElixirEff->SetActive(full);
  const Ref<ColorTweener> pulse = expElixir->Get<ColorTweener>();
  if (full) {
    pulse->PlayForward();
  } else {
    pulse->SetEnabled(false);
    // A stopped pulse leaves the label in whatever colour it had reached, so white is put back by
    // hand.
    expElixir->SetColor(Color::White());
  }
}

void AccountInfoBar::ShowSelectors(bool preset, bool deck) const {
  if (presetSelectorBtn) {
    presetSelectorBtn->SetActive(preset);
  }
  if (deckSelectorBtn) {
    deckSelectorBtn->SetActive(deck);
  }
}

void AccountInfoBar::PlaceDeckSkills() const {
  // The deck's skills are hidden while the stat row's shown height is 0 and appear at the
  // immersive height. The exact comparison works because the height is assigned from constants.
  preApplySkillGrid->node().SetActive(statUIShowY != 0);
}

void AccountInfoBar::SlideStats(float y, float seconds) {
  // Released for the length of the slide; OnExtraTween2Fin decides anew once the row has come to
  // rest.
  HoldTicker(false);
  PlaceDeckSkills();
  extra2->SetActive(true);
  Slide(extra2, y, seconds).Then(this, [this] { OnExtraTween2Fin(); });
}

void AccountInfoBar::OnExtraTween2Fin() const {
  // Goes by where the row stands: at 30 it is switched off, at 0 or -35 it is on.
  extra2->SetActive(extra2->LocalPosition().y <= 0);
  // Held only when the stat row is wanted, visible and at its normal height with the main row in
  // place. In immersive mode the main row is raised, so the ticker keeps running.
  HoldTicker(showStat && extra2->IsActiveSelf() && extra2->LocalPosition().y == kStatsShownY &&
             extra1->LocalPosition().y == 0);
}

void AccountInfoBar::CancelSlides() const {
  HoldTicker(false);
  for (const Ref<Node>& row : {extra1, extra2, extra3}) {
    Tween::CancelOn(row);
  }
}

// Its motion there would only draw the rows again.
void AccountInfoBar::HoldTicker(bool hold) const {
  const Ref<PositionTweener> run = announceText->Get<PositionTweener>();
  // The flag is set only if this call stopped a running ticker. One that had already stopped is
  // not marked, and so a later release does not set it going.
  if (hold && run->IsEnabled()) {
    run->SetEnabled(false);
    tickerHeld_ = true;
  } else if (!hold && std::exchange(tickerHeld_, false)) {
    run->SetEnabled(true);
  }
}

// The timer hangs from the main row as a tab. Over the stat row beneath it would cover the deck's
// strength, so it waits there; the stamina's tooltip still tells the time.
void AccountInfoBar::ShowStaminaTimer() const {
  const UserInfo& user = Hub().user;
  stamTimer->SetActive(user.Stamina < user.MaxStamina && !showStat);
}

void AccountInfoBar::ShowBattleStat(bool showDeckSelector) {
  // Set before the calls below, which read it for the timer and, at the end of the slide, for the
  // ticker.
  showStat = true;
  ShowStaminaTimer();
  ShowSelectors(false, showDeckSelector);
  SlideStats(statUIShowY, kSlideSeconds);
}

void AccountInfoBar::HideBattleStat() {
  showStat = false;
  ShowStaminaTimer();
  // SlideStats switches the row on, so a row that is already off must not be sent through it, or
  // it would flash up on its way out.
  if (extra2->IsActiveSelf()) {
    SlideStats(kStatsHiddenY, kSlideSeconds);
  }
}

void AccountInfoBar::ShowSimpleGemPanel(bool show) {
  CancelSlides();
  // When hiding, a visible row stays on until its slide has ended, and one that is off is not
  // switched on for it.
  extra3->SetActive(show || extra3->IsActiveSelf());
  Slide(extra3, show ? kGemsShownY : kGemsHiddenY, kSlideSeconds).Then(this, [this, show] {
    extra3->SetActive(show);
  });
  // The gems and the stat row trade places. Showing the gems sends a visible stat row up to its
  // hidden height, and hiding them brings it back to `statUIShowY`.
  if (!show || extra2->IsActiveSelf()) {
    SlideStats(show ? kStatsHiddenY : statUIShowY, kSlideSeconds);
  }
}

Routine AccountInfoBar::OnEmersiveMode(bool immediately) {
  CancelSlides();
  extra3->SetActive(false);
  statUIShowY = kStatsImmersiveY;
  ShowSelectors(true, false);
  if (immediately) {
    co_await NextFrame();
  } else {
    Slide(extra1, kMainRaisedY, kSlideSeconds);
    co_await Seconds(kStepSeconds);
    // Starts a step after the main row, which has finished its 0.2 second slide within the 0.3
    // second wait.
    SlideStats(statUIShowY, kSlideSeconds);
    co_await Seconds(kStepSeconds);
  }
  // Another call may have moved the rows during the waits, so both branches end by setting the
  // final state outright.
  CancelSlides();
  extra1->SetLocalY(kMainRaisedY);
  extra2->SetLocalY(statUIShowY);
  PlaceDeckSkills();
  OnExtraTween2Fin();
}

Routine AccountInfoBar::OffEmersiveMode(bool immediately) {
  CancelSlides();
  extra3->SetActive(false);
  // Set ahead of the slides, since SlideStats places the deck's skills by it.
  statUIShowY = kStatsShownY;
  if (immediately) {
    co_await NextFrame();
  } else {
    // The reverse order: the stat row leaves during the first 0.2 seconds and the main row comes
    // down during the next 0.2, both well within the 0.6 second wait.
    Slide(extra1, 0, kSlideSeconds).After(kSlideSeconds);
    SlideStats(kStatsHiddenY, kSlideSeconds);
    co_await Seconds(2 * kStepSeconds);
  }
  ShowSelectors(false, true);
  CancelSlides();
  extra1->SetLocalY(0);
  // Left at its hidden height unless the stats are still wanted, in which case OnExtraTween2Fin
  // switches the row on again.
  extra2->SetLocalY(showStat ? statUIShowY : kStatsHiddenY);
  PlaceDeckSkills();
  OnExtraTween2Fin();
}

// Reaches the same end state as the two routines, but within the call, without waiting for a
// frame.
void AccountInfoBar::SetEmersiveModeNow(bool on) {
  CancelSlides();
  extra3->SetActive(false);
  statUIShowY = on ? kStatsImmersiveY : kStatsShownY;
  ShowSelectors(on, !on);
  extra1->SetLocalY(on ? kMainRaisedY : 0);
  // Immersive mode shows the stat row whatever `showStat` says; outside it the flag decides.
  extra2->SetLocalY(on || showStat ? statUIShowY : kStatsHiddenY);
  PlaceDeckSkills();
  OnExtraTween2Fin();
}

void SimpleAccountInfo::OnEnabled() {
  UpdateInfo(Hub().user);
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &SimpleAccountInfo::UpdateInfo);
}

void SimpleAccountInfo::UpdateInfo(const UserInfo& user) const {
  using CardDressing::SetText;
  SetText(nickname, CardDressing::LevelText(user.Level) + " " + user.GetFullname(true));
  SetText(fireGem, ToText(user.FireGem, "N0"));
  SetText(waterGem, ToText(user.WaterGem, "N0"));
  SetText(earthGem, ToText(user.EarthGem, "N0"));
  SetText(superGem, ToText(user.SuperGem, "N0"));
  SetText(soulStone, OutOf(user.SoulStone, MasterTable::Instance().Constants().MaxSoulStone));
}

// The representative card opens in the view-only card panel, out of the portrait.
void AccountInfoBar::OnRepCard() const {
  const Ref<MainMenuController>& menu = MainMenuController::obj;
  const std::shared_ptr<CardInfo> card = Hub().user.GetCardInfo(Hub().user.RepresentCardID);
  if (!menu || !card) {
    return;
  }
  // Set before the call below, so that the place is known when the panel opens.
  SelectedCardManagePanel::popPos = &repCard->node();
  menu->OnCardSelected(card, true);
}

}  // namespace orvalen
