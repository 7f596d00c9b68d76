/*
 * Runs the result screen after a battle, from the banner and stars to the claim, the rewards and
 * the ways out. OnWake copies the player into lastUser before the result changes it, and Begin
 * then plays the opening and sets initialized. A claim goes out through SendClaim; ShowResult
 * starts Apply, which waits for initialized and plays the gains one after another. Much of the
 * animation depends on the difference between lastUser, the old state, and Hub().user, the new
 * one. Labs and true-clear battles take their own branches throughout.
 */
#include "modes/adventure/result/dungeon_result_viewer.h"

#include "app/hub/game_manager.h"
#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/count.h"
#include "foundations/widgets/movers.h"
#include "modes/adventure/map/chapter_opener.h"
#include "modes/adventure/result/three_card_exp_feeder.h"
#include "modes/adventure/star_goals.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/render/camera.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "shop/rewards/reward_bar.h"
#include "social/account/user_levelup_popup.h"

namespace orvalen {

// The OPTIONAL members may be missing from the scene, so each use of them is guarded by a test.
COMPONENT(DungeonResultViewer, FIELD(userLvName), FIELD(userLvNameNoExp), FIELD(userExp),
          OPTIONAL(bestRecord), FIELD(chapterName), FIELD(friendPoint), FIELD(labCloseTitle),
          FIELD(turns), FIELD(btnMenu), FIELD(btnRetry), FIELD(btnNext), FIELD(btnChapterClear),
          FIELD(btnGrid), FIELD(victory), FIELD(defeated), OPTIONAL(elixirBlink), FIELD(labClose),
          OPTIONAL(labRoom), OPTIONAL(labRibbon), OPTIONAL(rewardWell), FIELD(starRoot),
          FIELD(stars), FIELD(starEffectTemplate), FIELD(mulliganSet), FIELD(claim),
          FIELD(mulligan), FIELD(mulliganDoubleMember), FIELD(mulliganDoubleMemberNoti),
          FIELD(threeCardPicker), FIELD(levelupPopup), FIELD(rewardPrefeb), FIELD(rewardScrollView),
          FIELD(rewardGrid), FIELD(bgm), FIELD(expSound), FIELD(labCloseSound), HANDLER(OnClaim),
          HANDLER(OnClaimDoubleMember), HANDLER(UpdateClaimMulBtn), HANDLER(GoMenu),
          HANDLER(GoNext), HANDLER(Retry));

namespace {

using ClientUtil::GetLocalStr;

// Used for true-clear battles, where the stars are hidden and the victory banner stands alone.
constexpr float kLoneBannerScale = 1.2f;
constexpr float kLoneBannerY = 280;
constexpr float kShakeDecay = 0.005f;
// Without cards to feed, the multiplier, larger, and a well as tall as the rewards it will show
// stand together in the middle of the room between the player's gauge, or the ribbon of a
// laboratory shut down under it, and the buttons.
constexpr float kGaugeHalf = 18;
// Half the height of the buttons' row, as its grid scales them.
constexpr float kButtonsHalf = 48;
constexpr float kMostGap = 64;
constexpr float kMultiplierGap = 44;
// The height set aside for the ribbon under the gauge; the ribbon itself is centred in it.
constexpr float kRibbonRoom = 176;
constexpr float kWellGap = 42;
constexpr float kLoneMultiplierScale = 1.4f;
// The middle of the multiplier's caption and number, in the cards' room.
constexpr float kMultiplierMiddle = -35;
// The well keeps the height of two rows even when fewer rewards come, if the room allows it.
constexpr int kFewestWellRows = 2;
constexpr float kWellPadding = 8;
// A player is asked for a review only after a draw as lucky as this.
constexpr float kLuckyMultiplier = 6;

const BattleSnapShot& Battle() {
  return GameView::State();
}
bool IsLab() {
  return Battle().GameMod() == BattleMode::kDoctorsLab;
}
bool IsTrueClear() {
  return Battle().GameMod() == BattleMode::kTrueClear;
}
// Meaningful only when IsLab() holds, as the callers check first; other battles are described by
// DungeonRow.
const MasterDoctorsLab& LabRow() {
  return MasterTable::Instance().MasterDoctorsLab[Battle().playingLabID];
}
const MasterDungeon& DungeonRow() {
  return MasterTable::Instance().MasterDungeon[Battle().DungeonID()];
}
int MulliganPrice() {
  return MasterTable::Instance().Constants().DungeonResultMulliganPrice;
}

void Shake(float intensity) {
  GameView::gv->uiCamera->Get<CameraShake>()->DoShake(intensity, kShakeDecay);
}

// PreDefinedThreeCards holds positions in the starting deck, not card IDs: a position of 4 picks
// the fifth card of the deck. A position outside the deck makes at() throw.
OwnedCards CardsToFeed(const UserInfo& user) {
  const std::vector<int> deck = user.CurrentStartingCards();
  OwnedCards cards;
  for (const int position : user.PreDefinedThreeCards) {
    cards.push_back(user.GetCardInfo(deck.at(static_cast<size_t>(position))));
  }
  return cards;
}

}  // namespace

void DungeonResultViewer::OnClaim() {
  // The price is only put to OnUsing when cards are marked, so a plain claim costs nothing. If it
  // is refused, the marks are taken back and nothing is sent, which leaves the player free to
  // claim without a redraw.
  if (threeCardPicker->discarded.empty() || Hub().OnUsing(MulliganPrice(), "FriendPoint")) {
    SendClaim(false);
  } else {
    threeCardPicker->CancelAllDiscarded();
  }
}

void DungeonResultViewer::OnClaimDoubleMember() {
  if (Hub().user.IsDoubleMember()) {
    SendClaim(true);
  } else {
    Hub().ShowPopUpBox(GetLocalStr("DOUBLE_MEMBER_ONLY"));
  }
}

// Claim and the paid redraw exclude each other: one marked card is enough to swap them. Begin also
// calls this before it shows the set, so that the buttons first appear in the right state.
void DungeonResultViewer::UpdateClaimMulBtn() const {
  const bool marked = !threeCardPicker->discarded.empty();
  const bool member = Hub().user.IsDoubleMember();
  claim->SetActive(!marked);
  mulligan->SetActive(marked);
  mulliganDoubleMember->SetActive(marked && member);
  // The others are told where the market sells memberships.
  mulliganDoubleMemberNoti->SetActive(marked && !member);
  mulligan->node().SetLocalX(redrawBesideMembersX_);
}

void DungeonResultViewer::GoMenu() {
  GameView::gv->GoToMainMenu();
}

void DungeonResultViewer::GoNext() {
  GameView::gv->ToTheNextDungeon();
}

void DungeonResultViewer::Retry() {
  GameView::gv->Restart();
}

// Follows the exits that are showing, with a retry preferred. After a closed lab or a true clear
// ShowExits hides the retry, so the same key leads to the menu.
void DungeonResultViewer::OnEscape() {
  if (btnRetry->IsActiveSelf()) {
    Retry();
  } else if (btnMenu->IsActiveSelf() || btnChapterClear->IsActiveSelf()) {
    GoMenu();
  }
}

Routine DungeonResultViewer::Apply() {
  // The result can arrive while Begin is still playing its opening, and the two would then animate
  // the same nodes at once.
  co_await Until([this] { return initialized; });
  const RewardData& earned = GameView::gv->rewardData;
  // Judged by lastUser, like the sockets hidden in OnWake, so the layout and the sockets agree.
  if (lastUser.PreDefinedThreeCards.empty()) {
    FillCardsRoom(earned.labClose, RowsToShow());
  }
  // Scrolling is off while the rows are counted in, and comes back once the last of them is there.
  rewardScrollView->SetEnabled(false);
  mulliganSet->SetActive(false);
  co_await threeCardPicker->Mulligan(earned.expCardsOld);
  threeCardPicker->BlockCardInput();
  co_await ShowUserExpGauge();
  co_await ShowBasicRewards();
  UpdateBasicRewards();
  co_await Seconds(0.5f);
  co_await ShowExtraRewards();
  co_await ShowDroppedRewards();
  rewardScrollView->SetEnabled(true);
  if (earned.CardExp > 0) {
    co_await threeCardPicker->Feed(earned);
  }
  if (earned.labClose) {
    co_await ShowLabClosing();
  }
  AskReview();
  ShowExits();
  ShowBestRecord();
}

void DungeonResultViewer::OnMembershipRefused() {
  // Nothing in this class enables the button again, so the refusal lasts as long as the screen,
  // even when UpdateClaimMulBtn shows the button anew.
  mulliganDoubleMember->SetEnabled(false);
}

void DungeonResultViewer::OnWake() {
  redrawBesideMembersX_ = mulligan->node().LocalPosition().x;
  // A copy, not a reference: the gauge, the level-up popup and the cards to feed all need the
  // player as he was before the result.
  lastUser = Hub().user;
  ShowLevelAndName();
  userExp->SetGauge(lastUser.CurrentExp, static_cast<double>(lastUser.MaxExp), true);
  if (IsTrueClear()) {
    starRoot->SetActive(false);
    victory->SetLocalScale(kLoneBannerScale);
    victory->SetLocalY(kLoneBannerY);
  } else if (IsLab()) {
    ShowStarGoals(turns, LabRow());
  } else {
    ShowStarGoals(turns, DungeonRow());
  }
  userLvName->SetActive(!IsLab());
  userLvNameNoExp->SetActive(IsLab());
  if (labRoom) {
    labRoom->SetActive(IsLab());
  }
  // A battle that feeds no cards, such as the lab's, leaves no empty sockets for them.
  const bool feeds = !lastUser.PreDefinedThreeCards.empty();
  // The sockets are the parents of the field's nodes, so hiding the parent hides both.
  for (const Ref<Node>& field : threeCardPicker->field) {
    field->Parent()->SetActive(feeds);
  }
  victory->SetActive(false);
  defeated->SetActive(false);
  friendPoint->SetText(ToText(MulliganPrice(), "N0"));
}

void DungeonResultViewer::OnEnabled() {
  GameView::gv->showExitFunc = IfAlive(&DungeonResultViewer::OnEscape);
}

Routine DungeonResultViewer::Begin() {
  const bool win = Battle().DungeonInfo.IsClear();
  if (elixirBlink) {
    elixirBlink->SetActive(!IsLab());
  }
  SoundManager::Instance()->PlayMusic(bgm, false);
  if (IsLab()) {
    // Lab IDs count from 0 but are shown from 1: lab 0 appears as number 1.
    labCloseTitle->SetText(Format(GetLocalStr("CODE_LAB_CLOSE_TITLE"), Battle().playingLabID + 1));
  }
  chapterName->SetText(ReplaceAll(GameView::gv->curDungeonName, "\n", " - "));
  co_await Seconds(0.5f);
  (win ? victory : defeated)->SetActive(true);
  co_await Seconds(0.5f);
  if (!IsTrueClear()) {
    // A defeat earns no stars whatever the number of turns; ShowResultStar(0) then hides their
    // root and just waits out its pause.
    co_await ShowResultStar(!win      ? 0
                            : IsLab() ? LabRow().GetResultStar(Battle().turn)
                                      : DungeonRow().GetResultStar(Battle().turn));
  }
  if (!lastUser.PreDefinedThreeCards.empty()) {
    co_await threeCardPicker->Peek(CardsToFeed(lastUser), win);
  }
  UpdateClaimMulBtn();
  // The claim buttons are offered only after a win, since SendClaim reports a victory.
  mulliganSet->SetActive(win);
  // Set last, because it releases Apply.
  initialized = true;
}

// numStar must not exceed the size of stars, or at() throws. Each star takes 0.35 seconds and
// shakes the camera harder than the one before: 0.01, 0.015, 0.02.
Routine DungeonResultViewer::ShowResultStar(int numStar) {
  starRoot->SetActive(numStar > 0);
  for (int i = 0; i < numStar; ++i) {
    const Ref<Node> star = stars.at(static_cast<size_t>(i));
    star->SetActive(true);
    co_await Seconds(0.2f);
    Instantiate(starEffectTemplate, star);
    co_await Seconds(0.15f);
    Shake(0.01f + 0.005f * static_cast<float>(i));
  }
  co_await Seconds(0.5f);
}

void DungeonResultViewer::ShowLevelAndName() const {
  const std::string text =
      Format(GetLocalStr("CODE_LV"), Hub().user.Level) + "   " + Hub().user.GetNickname();
  userLvName->SetText(text);
  userLvNameNoExp->SetText(text);
}

void DungeonResultViewer::SendClaim(bool freeMulligan) {
  // The marks are a set, so the server gets each position once and in ascending order. Card input
  // is blocked after sending, so that the marks on screen stay those that were sent.
  const std::set<int>& marked = threeCardPicker->discarded;
  GameView::gv->SendBattleEnd(true, static_cast<int>(Battle().DungeonInfo.Stages.size()),
                              std::vector(marked.begin(), marked.end()),
                              IfAlive(&DungeonResultViewer::OnBattleEndSuccess), freeMulligan);
  threeCardPicker->BlockCardInput();
}

Routine DungeonResultViewer::ShowUserExpGauge() {
  co_await Seconds(0.5f);
  const UserInfo& user = Hub().user;
  // mValue is a fraction, while mTarget and mMax are amounts of experience: with a target of 150
  // out of 200 the gauge has arrived at 0.75.
  const auto hasArrived = [this] { return userExp->mValue >= userExp->mTarget / userExp->mMax; };
  const bool levelRose = lastUser.Level < user.Level;
  // After a level-up the gauge first fills to the old maximum, then the new level is written, and
  // it starts again from 0 against the new maximum. A rise of several levels still fills it only
  // once.
  if (levelRose) {
    userExp->SetGauge(static_cast<double>(lastUser.MaxExp), static_cast<double>(lastUser.MaxExp),
                      false);
    co_await Until(hasArrived);
    co_await Seconds(0.3f);
    ShowLevelAndName();
    userExp->SetGauge(0, static_cast<double>(user.MaxExp), true);
    co_await Seconds(0.02f);
  }
  userExp->SetGauge(user.CurrentExp, static_cast<double>(user.MaxExp), false);
  while (!hasArrived()) {
    PlaySound(expSound);
    co_await Seconds(0.05f);
  }
  co_await Seconds(0.3f);
  if (levelRose) {
    levelupPopup->Apply(lastUser);
    // Holds back the rewards until the player has closed the popup.
    co_await While([this] { return levelupPopup->IsActiveSelf(); });
  }
}

// Heights are worked out downwards from the gauge's foot. Say it is at 200, the buttons' top at
// -352, and three rows of 60 are due without a ribbon. The room is 552 - 61.6 - 42 = 448.4 and the
// well 196, which leaves 252.4 to spare. Each gap is capped at 64 and the margin is 62.2, so the
// multiplier goes to 12.2 and the well's top to -29.8, with 126.2 free both above and below the
// block.
void DungeonResultViewer::FillCardsRoom(bool ribbon, int rows) const {
  Node& cards = threeCardPicker->node();
  Node& multiplierNode = threeCardPicker->multiplier->node();
  const Node& gauge = userExp->node();
  const float gaugeFoot = gauge.Parent()->LocalPosition().y + gauge.LocalPosition().y - kGaugeHalf;
  const float roomTop = gaugeFoot - (ribbon ? kRibbonRoom : 0);
  float ribbonDrop = 0;
  float multiplierY = roomTop - kMultiplierGap;
  if (rewardWell) {
    // Down to the buttons, which keep to the foot of a tall screen.
    const float foot = btnGrid->node().LocalPosition().y + kButtonsHalf;
    const float line = kMultiplierGap * kLoneMultiplierScale;
    const float room = roomTop - foot - line - kWellGap;
    const float cell = rewardGrid->cell.y;
    const float wanted =
        static_cast<float>(std::max(rows, kFewestWellRows)) * cell + 2 * kWellPadding;
    // With more rows than fit, the well takes the whole room, and the spare height, gaps and
    // margin all come to 0.
    const float height = std::min(wanted, room);
    // What the well leaves over goes evenly above and below it, and above the ribbon too when
    // there is one, so that no gap opens under the ribbon alone; on a tall screen the gaps stay as
    // the canvas has them, and the block stands in the middle of the room.
    const float gaps = ribbon ? 3 : 2;
    const float spare = room - height;
    const float gap = std::min(spare / gaps, kMostGap);
    const float margin = (spare - gaps * gap) / 2;
    ribbonDrop = ribbon ? margin + gap : 0;
    multiplierY = roomTop - margin - (gaps - 1) * gap - line;
    const float top = multiplierY - kWellGap;
    rewardWell->SetHeight(height);
    rewardWell->node().SetLocalY(top - height / 2);
  }
  if (ribbon && labRibbon) {
    labRibbon->SetLocalY(gaugeFoot - ribbonDrop - kRibbonRoom / 2);
  }
  // Grown about the middle of its caption and number, so that the two stay centred.
  if (multiplierNode.LocalScale().x < kLoneMultiplierScale) {
    multiplierNode.SetLocalScale(Vec3(kLoneMultiplierScale));
    const float x = multiplierNode.LocalPosition().x;
    multiplierNode.SetLocalX(x + (x - kMultiplierMiddle) * (kLoneMultiplierScale - 1));
  }
  // The multiplier sits inside the cards' node, so the whole node is moved by the difference. With
  // the cards at -50 and the multiplier at -20 inside them, a goal of 12.2 needs a lift of 82.2.
  const float lift = multiplierY - (cards.LocalPosition().y + multiplierNode.LocalPosition().y);
  cards.SetLocalY(cards.LocalPosition().y + lift);
}

Routine DungeonResultViewer::ShowLabClosing() {
  co_await Seconds(0.5f);
  labClose->SetActive(true);
  co_await Seconds(0.35f);
  Shake(0.03f);
  PlaySound(labCloseSound);
  co_await Seconds(1);
}

void DungeonResultViewer::AskReview() const {
  const int asked = GameManager::AskReviewCount();
  if (threeCardPicker->lastMultiplier > kLuckyMultiplier &&
      std::ssize(Hub().user.ClearRecord) > MIN_DUNGEON_TO_ASK_REVIEW &&
      asked < MAX_NUM_TO_ASK_REVIEW) {
    // Counted before the popup opens, so a refusal uses up one of the two chances as well.
    GameManager::SetAskReviewCount(asked + 1);
    Hub().ShowYesNoPopUpBox(GetLocalStr("POPUP_ASK_REVIEW"), [] { Hub().ShowMarket(); });
  }
}

void DungeonResultViewer::ShowExits() const {
  // A newly opened chapter replaces the usual buttons with a single one, and the grid is left
  // alone.
  if (ChapterOpener::NewChapterOpen()) {
    btnChapterClear->SetActive(true);
    return;
  }
  const bool labClosed = GameView::gv->rewardData.labClose;
  btnMenu->SetActive(true);
  btnRetry->SetActive(!labClosed && !IsTrueClear());
  // A closed lab still offers the way on, even if no next dungeon is found.
  btnNext->SetActive(GameView::gv->GetNextDungeon() != nullptr || labClosed);
  // The width depends on the number of items, so the buttons have to be switched first: three
  // items get 110 each, two get 140.
  btnGrid->cell.x = 180 / static_cast<float>(btnGrid->Items().size()) + 50;
  btnGrid->Reposition();
}

void DungeonResultViewer::ShowBestRecord() const {
  if (bestRecord) {
    // Fewer turns are better, and a best of 0 or less means no record yet. With 12 turns, a best
    // of 9 shows 9, and a best of 0 shows 12.
    const int best = Hub().user.GetClearRecord(Battle().DungeonID());
    bestRecord->SetText(Format(GetLocalStr("CODE_BESTRECORD"),
                               best > 0 ? std::min(Battle().turn, best) : Battle().turn));
  }
}

}  // namespace orvalen
