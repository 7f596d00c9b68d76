/*
 * Fills the face of an owned card from `ci` and animates its changes: experience, level-ups,
 * turning over and drawing depth. UpdateInfo applies the team bonus to the card, copies the stats
 * into the view and draws from both. UpdateExpBar runs one RunExpSegment per level. When the gauge
 * is full, its callback starts OnLevelUp, which raises `ci` and sets isFull, and that flag both
 * ends the segment's wait and asks for another segment.
 */
#include "cards/views/menu_card_viewer.h"

#include "app/hub/game_manager.h"
#include "cards/views/card_back_img.h"
#include "cards/views/card_detail_stat.h"
#include "cards/views/card_dressing.h"
#include "cards/views/skill_box.h"
#include "data/game_context.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/count.h"
#include "platform/core/format.h"
#include "platform/core/random.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/theme.h"

namespace orvalen {

using CardDressing::SetText;
using CardDressing::ShowIf;
using ClientUtil::GetLocalStr;

COMPONENT(MenuCardViewer, BASE(TwoSidedCard), OPTIONAL(costText), OPTIONAL(pieceCount),
          OPTIONAL(pieceGauge), OPTIONAL(expBar), OPTIONAL(expText), FIELD(showLvDetail),
          FIELD(showLvWithName), FIELD(showAnimViewer), FIELD(cardDetailStat), FIELD(skillBoxes),
          OPTIONAL(expBarFullEff), OPTIONAL(expBarFront), OPTIONAL(thumb), OPTIONAL(newBlinker),
          FIELD(soundEnchant), FIELD(soundLevelUp), FIELD(isUpdated), OPTIONAL(startingMemberMark),
          OPTIONAL(panel), HANDLER(ShowDetailStat), HANDLER(HideDetailStat));
COMPONENT(LevelUpEffect);

namespace {

constexpr std::string_view kRestoreDepth = "RestoreDepth";

// A card that only stands for one that the player lacks.
bool IsPlaceholder(const CardInfo& card) {
  return card.ID == -2 || card.ID == -3;
}

void AddTeamBonus(CardInfo& card) {
  if (const UserInfo* player = GameContext::Current().Player()) {
    player->CalcTeamBonus(&card);
  }
}

}  // namespace

void MenuCardViewer::OnWake() {
  // Bound until destruction rather than while enabled, so that a card which is hidden when the
  // mode changes still takes the new colours.
  ListenUntilDestroyed(RadioStation::OnColorBlindModeChanged, &MenuCardViewer::UpdateColor_);
}

void MenuCardViewer::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnNewCardListChanged, &MenuCardViewer::ShowNewMark);
}

void MenuCardViewer::OnStart() {
  if (!isUpdated) {
    UpdateInfo(false);
  }
  ShowIf(thumb, false);
  ShowIf(expBarFullEff, false);
}

void MenuCardViewer::UpdateInfo(bool hideUnusableSkill) {
  if (!ci) {
    return;
  }
  // Must come before the copies below, so that `cs` and the current values hold whatever the bonus
  // changes in the card.
  AddTeamBonus(*ci);
  cs = ci->cardStat;
  currentLevel = ci->Level;
  currentAttack = ci->attack();
  currentRecover = ci->recover();

  const MasterCard& row = ci->GetMasterCard();
  const Color tint = IsPlaceholder(*ci) ? Color{0.2f, 0.2f, 0.2f, 1} : Color::White();
  // The flag is tested first, so ShowAnimViewer is not called where figures are switched off. The
  // flat portrait is loaded in either case and merely hidden behind a figure.
  const bool figure = showAnimViewer && ShowAnimViewer(row.CharacterID, cardImage, tint);
  SetCardImage(row, !figure, tint);

  SetJobIcon(jobIcon, *ci);
  ShowTitles();
  UpdateCardLevelText(currentLevel);
  CardDressing::ShowTierFrame(frame, ci->tier());
  CardDressing::ShowPlus(plus, ci->Plus);
  CardDressing::ShowGrade(grade, ci->Grade);
  ShowCost();
  ShowProgress();
  for (size_t index = 0; index < skillBoxes.size(); ++index) {
    skillBoxes[index]->Apply(ci, static_cast<int>(index), hideUnusableSkill);
  }
  ShowNewMark();
  // A view with isUpdated set keeps the stats and colour it was given, and OnStart does not fill
  // it either.
  if (!isUpdated) {
    UpdateStat();
    UpdateColor(ci->atb);
  }
}

void MenuCardViewer::ShowTitles() const {
  const MasterCard& row = ci->GetMasterCard();
  const std::string name = ci->GetCharacterName();
  SetText(job, ci->GetJobText());
  if (showLvWithName) {
    SetText(cardName, fmt::format("[ffffff]{}[-] {}", CardDressing::LevelText(currentLevel), name));
  } else if (pieceCount || pieceGauge) {
    const std::string piece = Format(GetLocalStr("CODE_RAID_BOSS_PIECE"), GetLocalStr(row.Name));
    SetText(cardName, WithTierColor(piece, row.Tier));
  } else {
    SetText(cardName, name);
  }

  if (tierText) {
    std::string text = fmt::format("[{}]{} / {}", GameContext::Current().GetTierColorHTML(row.Tier),
                                   GetLocalStr(fmt::format("CARD_TIER_{}", row.Tier)), name);
    if (!Util::IsNullOrEmptyOrNone(row.Type)) {
      text += " / [4EFF00]" + GetLocalStr("CardType_" + row.Type);
    }
    tierText->SetText(std::move(text));
  }
}

void MenuCardViewer::ShowCost() const {
  if (!costText) {
    return;
  }
  const int relief = ci->GetMinusdCost();
  const std::string cost = Format(GetLocalStr("COST_IN_CARDINFO"), ci->GetCost());
  // A relief of -2 appends "(-2)" and turns the text gold. Zero or more shows the plain cost in
  // white.
  costText->SetText(relief < 0 ? fmt::format("{}({})", cost, relief) : cost);
  costText->SetColor(relief < 0 ? Theme::GetColor("gold") : Color::White());
}

void MenuCardViewer::ShowProgress() const {
  SetText(pieceCount, "x" + ToText(ci->PieceCount, "N0"));
  if (pieceGauge) {
    pieceGauge->SetGauge(ci->PieceCount, ci->GetMasterCard().PieceCount, true);
  }
  const int need = ci->GetReqExp(ci->Level);
  SetText(expText, fmt::format("{} : {} / {}", GetLocalStr("CODE_EXP"), ci->CurrentExp, need));
  if (expBar) {
    ShowIf(thumb, false);
    expBar->SetGauge(ci->CurrentExp, need, true);
  }
}

void MenuCardViewer::ShowNewMark() const {
  if (ci && newBlinker) {
    // The player is tested before the hub is asked about the card, so without a player the mark is
    // simply off.
    newBlinker->SetActive(showNewMark && GameContext::Current().Player() != nullptr &&
                          Hub().IsNewCard(ci->ID));
  }
}

void MenuCardViewer::UpdateCardLevelText(int level_) const {
  if (!level) {
    return;
  }
  const std::string text = CardDressing::LevelText(level_);
  level->SetText(showLvDetail ? fmt::format("{} / {}", text, ci->maxLevel()) : text);
  CardDressing::ColorLevel(*level, *ci, level_);
}

void MenuCardViewer::UpdateStat() const {
  // Lines are matched to stats by index, so a list of another length is left alone as a whole. In
  // a list of the right length, empty entries are skipped.
  if (std::ssize(cardDetailStat) != kStatCount) {
    return;
  }
  for (int stat = 0; stat < kStatCount; ++stat) {
    if (cardDetailStat[stat]) {
      cardDetailStat[stat]->Apply(cs, stat);
    }
  }
}

void MenuCardViewer::UpdateStat(const Ref<Count>& label, double value) {
  if (label) {
    // Rounds down, not towards zero: 12.9 becomes 12 and -0.5 becomes -1.
    label->SetTargetValue(static_cast<float>(std::floor(value)));
  }
}

void MenuCardViewer::UpdateColor_() {
  if (ci) {
    UpdateColor(ci->atb);
  }
}

void MenuCardViewer::SetJobIcon(const Ref<Image>& target, const CardInfo& ci) {
  // The first kJobCount jobs use icons counted from 1, the later ones a second set counted from 0:
  // job 0 gives "JobIcon1", and job kJobCount gives "ClassIcon_0".
  const int number = static_cast<int>(ci.job);
  CardDressing::SetSprite(target, number < kJobCount
                                      ? fmt::format("JobIcon{}", number + 1)
                                      : fmt::format("ClassIcon_{}", number - kJobCount));
}

void MenuCardViewer::ShowDetailStat() const {
  for (const Ref<CardDetailStat>& line : cardDetailStat) {
    line->ShowDetailStat();
  }
}

void MenuCardViewer::HideDetailStat() const {
  for (const Ref<CardDetailStat>& line : cardDetailStat) {
    line->HideDetailStat();
  }
}

// Needs `ci` and `expBar` to be set. `newci` is taken by value so that the coroutine shares
// ownership of it across its waits.
Routine MenuCardViewer::UpdateExpBar(std::shared_ptr<CardInfo> newci) {
  expBar->SetActive(true);
  expBar->onFull = IfAlive(&MenuCardViewer::expBarFull);
  co_await Seconds(0.7);
  // The more levels there are to run through, the faster the bar: five levels give a speed of 2.5.
  expBar->aniSpeed = 2 + 0.1f * static_cast<float>(newci->Level - ci->Level);
  // isFull tells whether the last segment ended in a level-up. From level 3 to 5 there are three
  // segments: two fill the bar, and the third stops short at level 5, leaves isFull false and ends
  // the loop.
  do {
    co_await RunExpSegment(newci);
  } while (isFull);
  co_await Seconds(0.5);
  ShowIf(thumb, false);
  // The card that was changed step by step gives way to the real one, whose experience was not cut
  // to fit the bar.
  ci = newci;
  // Otherwise a later full gauge, set by ShowProgress for instance, could start another level-up.
  expBar->onFull = nullptr;
  CallAfter(1, [] { Hub().UpdateLocalQuestState(); });
}

// The bar's run within one level.
Routine MenuCardViewer::RunExpSegment(std::shared_ptr<CardInfo> newci) {
  ShowIf(thumb, true);
  // Has to be cleared before the gauge starts, since OnLevelUp sets it again when the bar fills.
  isFull = false;
  const int need = ci->GetReqExp(ci->Level);
  const bool levelsUp = ci->Level < newci->Level;
  // At its last level the bar stops short of full, which would show a level that was not gained.
  const int target = levelsUp ? need : std::min(newci->CurrentExp, need - 1);
  // The start stays below full as well: with a need of 100, a stored 120 starts at 99, and the bar
  // is filled by the run and not by the placing.
  ci->CurrentExp = std::min(ci->CurrentExp, need - 1);
  // The first call places the bar at its start, the second lets it run on to the target.
  expBar->SetGauge(ci->CurrentExp, need, true);
  expBar->SetGauge(target, need, false);
  PlaySound(soundEnchant);
  // The last segment has no level-up to wait for and passes straight on to the pause.
  co_await While([this, levelsUp] { return levelsUp && !isFull; });
  co_await Seconds(0.5);
}

void MenuCardViewer::expBarFull() {
  StartRoutine(OnLevelUp());
}

Routine MenuCardViewer::OnLevelUp() {
  // No wait stands between this flag and the new level and experience, so the next segment reads
  // all three together and starts from 0.
  isFull = true;
  ++ci->Level;
  ci->CurrentExp = 0;
  if (onCardLevelUp) {
    onCardLevelUp();
  }
  ShowIf(thumb, false);
  if (expBarFullEff) {
    const Ref<Node> burst = Instantiate(expBarFullEff, expBarFront);
    ClientUtil::InitTransform(burst);
    burst->SetActive(true);
    burst->Destroy(2);
  }
  if (level) {
    UpdateCardLevelText(ci->Level);
    // Init runs for the new level before the bonus is added, and `cs` is copied last, so that the
    // stat lines show the result of both.
    ci->Init(GameContext::Current().Player());
    AddTeamBonus(*ci);
    cs = ci->cardStat;
    UpdateStat();
  }
  PlaySound(soundLevelUp);
  if (!statEffectPrefab) {
    co_return;
  }
  StatEffect(GetDiffAP(ci->Level, ci->Grade), "Attack");
  // The short waits let the three effects rise one after another.
  co_await Seconds(0.05);
  StatEffect(GetDiffRP(ci->Level, ci->Grade), "Heal");
  co_await Seconds(0.05);
  StatEffect(GetDiffHP(ci->Level, ci->Grade), "Health");
}

// Compares two table values at the same grade: 120 at level 5 and 112 at level 4 give 8. The team
// bonus has no part in it. The parameter `level` hides the label of that name.
int MenuCardViewer::GetDiffAP(int level, int grade) const {
  const MasterCard& row = ci->GetMasterCard();
  return row.GetAttack(level, grade) - row.GetAttack(level - 1, grade);
}

int MenuCardViewer::GetDiffRP(int level, int grade) const {
  const MasterCard& row = ci->GetMasterCard();
  return row.GetRecover(level, grade) - row.GetRecover(level - 1, grade);
}

int MenuCardViewer::GetDiffHP(int level, int grade) const {
  const MasterCard& row = ci->GetMasterCard();
  return row.GetHealth(level, grade) - row.GetHealth(level - 1, grade);
}

void MenuCardViewer::StartFlip(bool toFront, float range) {
  const Vec3 target = toFront ? Vec3(0) : Vec3(0, 180, Random::Range(-range, range));
  // Only y tells which side is up. The tilt in z is random and left out of the test, so a second
  // call for the same side neither turns the card nor tilts it anew.
  if (node().LocalAngles().y == target.y) {
    return;
  }
  // Turning face down takes three quarters of the time: a delay of 0.075 and a turn of 0.225
  // seconds, against 0.1 and 0.3.
  const float pace = toFront ? 1 : 0.75f;
  const Ref<RotationTweener> turn = node().GetOrAdd<RotationTweener>();
  turn->realTime = true;
  turn->delay = 0.1f * pace;
  turn->PlayTo(target, 0.3f * pace);
  BeginFlip(toFront, turn->delay + turn->duration);
}

void MenuCardViewer::SetCardBack(int cardBackID, bool selected) {
  const std::string& picture = MasterTable::Instance().MasterCardBack[cardBackID].Img;
  // The texture may arrive after the card is gone, hence IfAlive. The mark below does not wait for
  // it.
  StartRoutine(ClientUtil::LoadTexture(ClientUtil::ReplaceCDN(picture),
                                       IfAlive(&MenuCardViewer::OnCardBackTexture)));
  ShowIf(startingMemberMark, selected);
}

void MenuCardViewer::OnCardBackTexture(TexturePtr texture) const {
  // Inactive nodes are searched too, since the back may be hidden while the card lies face up.
  const Ref<Picture> back = backSide->GetInChildren<Picture>(Include::Inactive);
  // From now on the card has a back of its own, and no longer follows the deck's.
  if (const Ref<CardBackImg> follower = back->Get<CardBackImg>()) {
    follower->SetEnabled(false);
  }
  back->texture = std::move(texture);
}

void MenuCardViewer::ForceDepthForTime(int depth, float sec) {
  const Ref<Panel> own = node().GetOrAdd<Panel>();
  // The depth is noted only when no restore is pending, so this test must precede the cancelling.
  // With depth 3 forced to 10 and then to 20 before the first time is up, 3 is kept and comes
  // back, not 10.
  if (!IsCallPending(kRestoreDepth)) {
    restingDepth_ = own->depth;
  }
  CancelCall(kRestoreDepth);
  own->depth = depth;
  if (sec > 0) {
    CallAfter(sec, [this, own] { own->depth = restingDepth_; }, kRestoreDepth);
  }
}

void MenuCardViewer::SetSortingOrder(int sortingOrder) {
  CardAnimViewerBase::SetSortingOrder(sortingOrder);
  if (panel) {
    panel->sortingOrder = sortingOrder;
  }
}

}  // namespace orvalen
