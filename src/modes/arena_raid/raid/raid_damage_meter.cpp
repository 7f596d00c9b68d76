/*
 * Ranks a raid's fighters during a battle and redraws the ranking as the player deals damage.
 * Initialize copies the records, makes one line for each and notes the player's earlier damage as
 * the origin. Each blow then raises the running total, writes it into the player's record, sorts
 * again and refills the same lines. SetLocalUserDamage builds on that origin, so it has to come
 * after Initialize.
 */
#include "modes/arena_raid/raid/raid_damage_meter.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {

COMPONENT(RaidDamageBar, FIELD(Bar), FIELD(UserName), FIELD(TotalDamage), FIELD(colors));
COMPONENT(RaidDamageMeter, FIELD(Grid), FIELD(scrollView), FIELD(Bar), OPTIONAL(board));

namespace {

constexpr Color kLocalText{0.45f, 0.95f, 0.4f, 1};
// The board's caption and margins, and the lines that it shows before it scrolls.
constexpr float kBoardFrame = 48;
constexpr int kLinesShown = 4;

bool IsLocal(const UserRaidRecord& record) {
  return record.GameUserObjectID == Hub().user.objectId;
}

double Total(const std::vector<UserRaidRecord>& records) {
  double total = 0;
  for (const UserRaidRecord& record : records) {
    total += record.AccDamage;
  }
  return total;
}

void SortByDamage(std::vector<UserRaidRecord>& records) {
  // Stable, so fighters with equal damage keep their order and don't swap lines at each blow.
  std::ranges::stable_sort(records, std::greater<>(), &UserRaidRecord::AccDamage);
}

}  // namespace

void RaidDamageBar::Apply(int rank, const UserRaidRecord& record, double totalDamageDealt) const {
  // `rank` counts from 0 here and is shown from 1.
  UserName->SetText(fmt::format("{}. {}", rank + 1, record.Nickname));
  TotalDamage->SetText(ToText(static_cast<int64_t>(record.AccDamage), "N0"));
  // The bar shows a share of everybody's damage, not of the leader's: 300 out of 1200 fills a
  // quarter. A total of zero leaves it empty instead of dividing by it.
  Bar->SetValue(totalDamageDealt == 0 ? 0.0f
                                      : static_cast<float>(record.AccDamage / totalDamageDealt));
  if (!colors.empty() && Bar->foreground) {
    // The colours repeat when there are more lines than colours: with three, rank 4 takes the one
    // at index 1.
    Bar->foreground->SetColor(colors[rank % colors.size()]);
  }
  const Color text = IsLocal(record) ? kLocalText : Color::White();
  UserName->SetColor(text);
  TotalDamage->SetColor(text);
}

void RaidDamageMeter::OnWake() {
  Bar->SetActive(false);
  if (board) {
    // Read before Initialize shrinks the board, as it is the upper limit for every later height.
    fullBoardHeight_ = board->GivenHeight();
  }
}

bool RaidDamageMeter::IsShowing() const {
  return node().IsActiveSelf();
}

UserRaidRecord& RaidDamageMeter::LocalRecord() {
  const auto mine = std::ranges::find_if(info.records, IsLocal);
  // The records must not be empty, since the first one stands in when the player has none.
  return mine == info.records.end() ? info.records.front() : *mine;
}

void RaidDamageMeter::Initialize(const RaidDetailInfo& detail) {
  // A raid of its own, so that changes made here don't reach the shared one in the detail.
  info.raidInfo = std::make_shared<UserRaid>(*detail.raidInfo);
  info.records = detail.records;
  info.timeStamp = detail.timeStamp;
  const UserInfo& user = Hub().user;
  // The player is added before the total, the sort and the lines are made, because lines are
  // created only in this method.
  if (std::ranges::none_of(info.records, IsLocal)) {
    info.records.push_back({.GameUserObjectID = user.objectId, .Nickname = user.Nickname});
  }
  node().SetActive(true);
  const double total = Total(info.records);
  SortByDamage(info.records);
  for (int i = 0; i < std::ssize(info.records); ++i) {
    const UserRaidRecord& record = info.records[i];
    const Ref<RaidDamageBar> line = Instantiate(Bar, Grid);
    line->SetActive(true);
    line->Apply(i, record, total);
    // Padded to 14 digits so that names compare in the order of damage: 1234567 becomes
    // 00000001234567.
    line->node().SetName(fmt::format("{:014}", static_cast<int64_t>(record.AccDamage)));
    Bars.push_back(line);
    if (IsLocal(record)) {
      localUserDmgOrigin = static_cast<int64_t>(record.AccDamage);
      localUserDmgAccumulate = localUserDmgOrigin;
    }
  }
  Grid->Reposition();
  if (board) {
    // With cells 30 high, two lines make a board of 108 and six lines count as four and make 168,
    // unless its full height is less.
    const int lines = std::min(static_cast<int>(Bars.size()), kLinesShown);
    board->SetHeight(
        std::min(fullBoardHeight_, kBoardFrame + static_cast<float>(lines) * Grid->cell.y));
  }
  CentreOnLocal();
}

void RaidDamageMeter::SetLocalUserDamage(int64_t damage) {
  // Replaces the battle's damage and doesn't add to it. The lines show it after the next blow.
  localUserDmgAccumulate = localUserDmgOrigin + damage;
}

void RaidDamageMeter::OnUserAttack(int addedDamage) {
  if (!IsShowing() || info.records.empty()) {
    return;
  }
  // With 500 from earlier battles and 200 from a resumed one, the total stands at 700, and a blow
  // of 50 makes it 750.
  localUserDmgAccumulate += addedDamage;
  LocalRecord().AccDamage = static_cast<double>(localUserDmgAccumulate);
  Refill();
  CentreOnLocal();
}

// Each line keeps its place and shows whoever ranks there now.
void RaidDamageMeter::Refill() {
  SortByDamage(info.records);
  const double total = Total(info.records);
  for (int i = 0; i < std::ssize(Bars) && i < std::ssize(info.records); ++i) {
    Bars[i]->Apply(i, info.records[i], total);
  }
}

void RaidDamageMeter::CentreOnLocal() const {
  const auto mine = std::ranges::find_if(info.records, IsLocal);
  const auto index = mine - info.records.begin();
  // Without a record of the player the index equals the number of records, which this test turns
  // away while there is one line for each.
  if (scrollView && index < std::ssize(Bars)) {
    scrollView->ScrollTo(Bars[index]->node());
  }
}

}  // namespace orvalen
