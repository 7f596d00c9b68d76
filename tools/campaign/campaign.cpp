#include "campaign/campaign.h"

#include <numeric>
#include <ostream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "campaign/battle.h"
#include "campaign/pace.h"
#include "campaign/upkeep.h"
#include "data/prices.h"
#include "data/tables/master_table.h"

namespace orvalen {
namespace {

// Any day will do, as long as it is always the same one.
const DateTime kFirstDay = DateTime::FromCalendar(2030, 3, 4, 9);

// Friend points first, as the stamina window offers them, and then time. Returns the wait.
TimeSpan RechargeStamina(Device& device, int needed) {
  if (device.user().Stamina < needed && Prices::StaminaForFriendPoints(device.user()) > 0) {
    device.Require("RechargeStaminaByFriendPoint");
  }
  if (needed > device.user().MaxStamina) {
    throw Error("the dungeon asks {} stamina of a gauge of {}", needed, device.user().MaxStamina);
  }
  const int interval = MasterTable::Instance().Constants().StaminaChargeTimeByMinute;
  TimeSpan waited;
  while (device.user().Stamina < needed) {
    const TimeSpan span = TimeSpan::FromMinutes(interval * (needed - device.user().Stamina));
    device.Wait(span);
    waited = waited + span;
  }
  return waited;
}

void DoChores(Device& device, ChapterFigures& figures) {
  for (const Chore& chore : Chores()) {
    figures.menuActions += chore.run(device);
  }
}

void NoteTheDeck(const UserInfo& user, ChapterFigures& figures) {
  const OwnedCards deck = user.CurrentDeck();
  const int levels = std::accumulate(deck.begin(), deck.end(), 0,
                                     [](int sum, const auto& card) { return sum + card->Level; });
  figures.deckLevel = levels / static_cast<int>(deck.size());
  figures.deckGrade = 0;
  for (const auto& card : deck) {
    figures.deckGrade = std::max(figures.deckGrade, card->Grade);
  }
  figures.playerLevel = user.Level;
}

// Its cards by tier, by grade, and how many stand at their level cap.
std::string DeckSummary(const UserInfo& user) {
  std::array<int, 4> tiers{};
  std::array<int, 5> grades{};
  int atCap = 0;
  int levels = 0;
  for (const auto& card : user.CurrentDeck()) {
    ++tiers.at(card->tier());
    ++grades.at(card->Grade);
    atCap += card->Level >= card->maxLevel() ? 1 : 0;
    levels += card->Level;
  }
  return fmt::format("deck level {} tiers {} grades {} at cap {} cost {}/{}",
                     levels / kDeckSlotCount, fmt::join(tiers, "/"), fmt::join(grades, "/"), atCap,
                     user.currentCost, user.GetTotalCost());
}

class Campaign {
 public:
  explicit Campaign(const CampaignOptions& options)
      : options_(options), device_(options.serverFolder, options.seed) {
    whim_.SetSeed(static_cast<uint32_t>(options.seed));
  }

  CampaignResult Play() {
    CampaignResult result;
    for (int chapter = 1; chapter <= options_.chapters; ++chapter) {
      result.chapters.push_back(PlayChapter(chapter));
      if (result.chapters.back().stalledAt >= 0) {
        return result;
      }
    }
    result.cleared = true;
    return result;
  }

 private:
  ChapterFigures PlayChapter(int chapterID) {
    const MasterChapter& chapter = MasterTable::Instance().MasterChapter[chapterID];
    ChapterFigures figures{.chapter = chapterID,
                           .dungeons = static_cast<int>(chapter.Dungeons.size())};
    for (const int dungeonID : chapter.Dungeons) {
      if (!ClearDungeon(dungeonID, figures)) {
        figures.stalledAt = dungeonID;
        break;
      }
      ++figures.cleared;
    }
    NoteTheDeck(device_.user(), figures);
    figures.playSeconds += figures.turns * Pace::kSecondsPerTurn +
                           figures.battles * Pace::kSecondsPerBattle +
                           figures.menuActions * Pace::kSecondsPerMenuAction;
    return figures;
  }

  bool ClearDungeon(int dungeonID, ChapterFigures& figures) {
    const MasterDungeon& dungeon = MasterTable::Instance().MasterDungeon[dungeonID];
    for (int plays = 1; plays <= options_.mostTries; ++plays) {
      figures.waitSeconds += RechargeStamina(device_, dungeon.Stamina).TotalSeconds();
      const BattleOutcome outcome = FightDungeon(device_, dungeonID, whim_);
      ++figures.battles;
      ++(outcome.won ? figures.wins : figures.losses);
      figures.turns += outcome.turns;
      figures.mostPlays = std::max(figures.mostPlays, plays);
      figures.repeats += plays > 1 ? 1 : 0;
      DoChores(device_, figures);
      Trace(dungeonID, outcome);
      if (outcome.won) {
        return true;
      }
    }
    return false;
  }

  void Trace(int dungeonID, const BattleOutcome& outcome) {
    if (options_.trace == nullptr) {
      return;
    }
    const UserInfo& user = device_.user();
    *options_.trace << fmt::format(
        "dungeon {:2} {} in {:2} turns | level {:2} stamina {:2} | gold {:6} cash {:4} elixir "
        "{:4.0f}/{:4.0f} gems {}/{}/{}/{} | {} cards | {}\n",
        dungeonID, outcome.won ? "won " : "lost", outcome.turns, user.Level, user.Stamina,
        user.Gold, user.Cash, user.ExpElixir, user.MaxExpElixir, user.FireGem, user.WaterGem,
        user.EarthGem, user.SuperGem, user.allCards.size(), DeckSummary(user));
  }

  CampaignOptions options_;
  Device device_;
  SimpleRNG whim_;
};

}  // namespace

CampaignResult PlayCampaign(const CampaignOptions& options) {
  Clock::Set(kFirstDay);
  CampaignResult result = Campaign(options).Play();
  Clock::FollowSystem();
  return result;
}

}  // namespace orvalen
