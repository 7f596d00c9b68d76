#include "server/store/resident_draws.h"

#include "data/tables/master_table.h"

namespace orvalen {
namespace {

constexpr double kGapMinutes = 6;
// What a fresh server has to tell at once, and the most that a long quiet makes up for.
constexpr int kFirstDraws = 3;
constexpr int kMostDraws = 5;
constexpr int kHeroTier = 2;
constexpr int kLegendTier = 3;

}  // namespace

void ResidentDraws::CatchUp(Players& players, Logs& logs, std::mt19937_64& dice, DateTime now) {
  const int64_t gap = TimeSpan::FromMinutes(kGapMinutes).ticks;
  const int draws =
      last_ ? static_cast<int>(std::min<int64_t>((now - *last_).ticks / gap, kMostDraws))
            : kFirstDraws;
  if (draws <= 0) {
    return;
  }
  last_ = now;
  std::vector<int> heroes;
  std::vector<int> legends;
  for (const MasterCard& card : MasterTable::Instance().MasterCard) {
    if (card.Enabled && card.Gachable) {
      if (card.Tier == kLegendTier) {
        legends.push_back(card.ID);
      } else if (card.Tier == kHeroTier) {
        heroes.push_back(card.ID);
      }
    }
  }
  const std::vector<std::string> residents = players.SeededFriendIds();
  if (residents.empty() || heroes.empty()) {
    return;
  }
  for (int n = 0; n < draws; ++n) {
    const std::optional<Player> resident =
        players.FindByFriendId(residents[dice() % residents.size()]);
    // One in five of their good draws is legendary.
    const std::vector<int>& pool = !legends.empty() && dice() % 5 == 0 ? legends : heroes;
    if (resident) {
      logs.Add(
          Logs::kGachaCongrats, resident->user.objectId,
          {{"Nickname", resident->user.Nickname}, {"MasterCardID", pool[dice() % pool.size()]}});
    }
  }
}

}  // namespace orvalen
