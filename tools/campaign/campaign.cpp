/*
 * Plays the story chapter by chapter against an in-process server and adds up what it took. Each
 * dungeon is retried until it is won or the tries run out, and every battle is followed by the
 * menu chores, whose play time moves the simulated clock. The side modes get their turn after each
 * story or true-clear battle. One Device carries the account through the whole run, and the clock
 * has to be set before that Device is built. A stall ends the campaign, but the figures gathered
 * so far are still returned.
 */
#include "campaign/campaign.h"

#include <numeric>
#include <ostream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "campaign/battle.h"
#include "campaign/modes.h"
#include "campaign/pace.h"
#include "campaign/upkeep.h"
#include "data/prices.h"
#include "data/tables/master_table.h"
#include "platform/core/json.h"
#include "server/store/player.h"

namespace orvalen {
namespace {

// Any day will do, as long as it is always the same one.
const DateTime kFirstDay = DateTime::FromCalendar(2030, 3, 4, 9);

DateTime FirstDay(const CampaignOptions& options) {
  return options.firstDay.value_or(kFirstDay);
}

// Friend points first, as the stamina window offers them, and then time. Returns the wait.
TimeSpan RechargeStamina(Device& device, int needed) {
  if (device.user().Stamina < needed && Prices::StaminaForFriendPoints(device.user()) > 0) {
    device.Require("RechargeStaminaByFriendPoint");
  }
  // Checked before the loop below, which ends only once Stamina reaches the need.
  if (needed > device.user().MaxStamina) {
    throw Error("the dungeon asks {} stamina of a gauge of {}", needed, device.user().MaxStamina);
  }
  const int interval = MasterTable::Instance().Constants().StaminaChargeTimeByMinute;
  TimeSpan waited;
  while (device.user().Stamina < needed) {
    // Waits for the whole shortage at once: 3 points short at 5 minutes a point is 15 minutes.
    // Wait boots again, so the loop then tests the server's new figure.
    const TimeSpan span = TimeSpan::FromMinutes(interval * (needed - device.user().Stamina));
    device.Wait(span);
    waited = waited + span;
  }
  return waited;
}

void NoteTheDeck(const UserInfo& user, ChapterFigures& figures) {
  const OwnedCards deck = user.CurrentDeck();
  const int levels = std::accumulate(deck.begin(), deck.end(), 0,
                                     [](int sum, const auto& card) { return sum + card->Level; });
  // Whole-number mean, so levels 7 and 10 give 8. The deck must not be empty.
  figures.deckLevel = levels / static_cast<int>(deck.size());
  figures.deckGrade = 0;
  for (const auto& card : deck) {
    figures.deckGrade = std::max(figures.deckGrade, card->Grade);
  }
  figures.playerLevel = user.Level;
}

// Its cards by tier, by grade, and how many stand at their level cap.
std::string DeckSummary(const UserInfo& user) {
  // Sized for tiers 0 to 3 and grades 0 to 4; at() throws on a value beyond them.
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

// The start call and what it names, such as "NormalStart 12".
std::string Named(const BattleEntry& entry) {
  std::string name = entry.start;
  for (const auto& [key, value] : entry.parameters) {
    name += " " + ToJson(value);
  }
  return name;
}

// The figures of each mode, in this order.
enum Mode { kStory, kTrueClear, kSideModes };

// The order must match Mode, because FightOnce uses the mode as an index into this list. Side
// modes follow from kSideModes on, in the order of SideModes().
std::vector<ModeFigures> NoModesYet() {
  std::vector<ModeFigures> modes = {{.name = "story"}, {.name = "true clear"}};
  for (const SideMode& mode : SideModes()) {
    modes.push_back({.name = std::string(mode.name)});
  }
  return modes;
}

class Campaign {
 public:
  explicit Campaign(const CampaignOptions& options)
      : options_(options), device_(options.serverFolder, options.seed) {
    // The battle choices use only the low 32 bits of the seed, while the server gets all 64.
    whim_.SetSeed(static_cast<uint32_t>(options.seed));
  }

  CampaignResult Play() {
    CampaignResult result;
    modes_ = NoModesYet();
    for (const Chore& chore : Chores()) {
      // Chores that share a name share one tally. Adding every name here is what lets FightOnce
      // use the result of its search unchecked.
      if (std::ranges::find(chores_, chore.name, &Tally::first) == chores_.end()) {
        chores_.emplace_back(chore.name, 0);
      }
    }
    for (int chapter = 1; chapter <= options_.chapters; ++chapter) {
      // A stalled chapter is kept too, so its figures reach the result before the loop stops.
      result.chapters.push_back(PlayChapter(chapter));
      if (result.chapters.back().stalledAt >= 0) {
        break;
      }
    }
    result.cleared = result.chapters.back().stalledAt < 0;
    result.modes = modes_;
    result.chores = chores_;
    device_.service().EditPlayer(device_.user().objectId, [&result](const Player& player) {
      result.storedPlayer = player.ToStoredJson();
    });
    // Read while the simulated clock still runs; PlayCampaign returns to the system's time only
    // after Play.
    result.finishedAt = Clock::UtcNow();
    return result;
  }

 private:
  ChapterFigures PlayChapter(int chapterID) {
    const MasterChapter& chapter = MasterTable::Instance().MasterChapter[chapterID];
    ChapterFigures figures{.chapter = chapterID,
                           .dungeons = static_cast<int>(chapter.Dungeons.size())};
    const DateTime firstDay = Clock::UtcNow().Date();
    for (const int dungeonID : chapter.Dungeons) {
      const MasterDungeon& dungeon = MasterTable::Instance().MasterDungeon[dungeonID];
      // Called anew for each try, so every play asks the server for its helpers again.
      const auto entry = [this, dungeonID] {
        return std::optional(DungeonEntry(device_, dungeonID));
      };
      if (!Clear(entry, dungeon.Stamina, kStory, figures)) {
        figures.stalledAt = dungeonID;
        break;
      }
      ++figures.cleared;
    }
    const int trialID = chapter.TrueClearDungeonID;
    // Tried only when no story dungeon stalled, and skipped for a chapter without a true-clear
    // row. A win here does not add to figures.cleared.
    if (figures.stalledAt < 0 && MasterTable::Instance().MasterTrueClearDungeon.Has(trialID)) {
      const auto entry = [this, chapterID] { return TrueClearEntry(device_.user(), chapterID); };
      const int stamina = MasterTable::Instance().MasterTrueClearDungeon[trialID].Stamina;
      if (!Clear(entry, stamina, kTrueClear, figures)) {
        figures.stalledAt = trialID;
        figures.stalledAtTrueClear = true;
      }
    }
    NoteTheDeck(device_.user(), figures);
    // Counts both end days: from the 4th to the 6th is 3. Chapters that meet on one day each count
    // it.
    figures.days = (Clock::UtcNow().Date() - firstDay).Days() + 1;
    return figures;
  }

  // Plays what `entry` offers until it is won, or no more.
  bool Clear(const std::function<std::optional<BattleEntry>()>& entry, int stamina, int mode,
             ChapterFigures& figures) {
    for (int plays = 1; plays <= options_.mostTries; ++plays) {
      // Comes before entry(), so the entry is built from the account as it stands after any wait.
      figures.waitSeconds += RechargeStamina(device_, stamina).TotalSeconds();
      const std::optional<BattleEntry> next = entry();
      // An entry that offers nothing ends the dungeon as not cleared, without counting a battle.
      if (!next) {
        return false;
      }
      const BattleOutcome outcome = PlayBattle(*next, mode, figures);
      ++figures.battles;
      ++(outcome.won ? figures.wins : figures.losses);
      figures.turns += outcome.turns;
      // A dungeon won on its third play raises mostPlays to at least 3 and adds 2 to repeats.
      figures.mostPlays = std::max(figures.mostPlays, plays);
      figures.repeats += plays > 1 ? 1 : 0;
      if (outcome.won) {
        return true;
      }
    }
    return false;
  }

  // The battle, the menus after it and the modes that are open, and bed when the hour is up.
  BattleOutcome PlayBattle(const BattleEntry& entry, int mode, ChapterFigures& figures) {
    const BattleOutcome outcome = FightOnce(entry, mode, figures);
    if (mode == kStory || mode == kTrueClear) {
      for (size_t side = 0; side < SideModes().size(); ++side) {
        // Plays a side mode until it offers nothing more. These battles add play time and menu
        // actions to the chapter, but not battles, wins, losses or turns, which Clear counts for
        // its own battles alone.
        while (const std::optional<BattleEntry> next = SideModes()[side].next(device_)) {
          FightOnce(*next, kSideModes + static_cast<int>(side), figures);
        }
      }
    }
    // Tested only between battles, so a day may run past the limit but never stops in the middle
    // of a fight.
    if (session_ >= Pace::kSecondsADay) {
      ComeBackTomorrow();
    }
    return outcome;
  }

  BattleOutcome FightOnce(const BattleEntry& entry, int mode, ChapterFigures& figures) {
    const BattleOutcome outcome = Fight(device_, entry, whim_);
    ModeFigures& tally = modes_.at(mode);
    ++tally.battles;
    ++(outcome.won ? tally.wins : tally.losses);
    tally.turns += outcome.turns;
    const double seconds = outcome.turns * Pace::kSecondsPerTurn + Pace::kSecondsPerBattle;
    tally.playSeconds += seconds;
    // The battle's time passes before the trace and the chores, so both see the timers already
    // moved on. The trace therefore shows gold and gems before the chores spend them.
    Spend(seconds, figures);
    Trace(entry, outcome);
    int actions = 0;
    for (const Chore& chore : Chores()) {
      const int done = chore.run(device_);
      std::ranges::find(chores_, chore.name, &Tally::first)->second += done;
      actions += done;
    }
    figures.menuActions += actions;
    Spend(actions * Pace::kSecondsPerMenuAction, figures);
    return outcome;
  }

  // Keeps the chapter's play time, today's session and the simulated clock in step; play time
  // added elsewhere would leave them apart.
  void Spend(double seconds, ChapterFigures& figures) {
    figures.playSeconds += seconds;
    session_ += seconds;
    device_.Pass(TimeSpan::FromSeconds(seconds));
  }

  // At the hour of the first day.
  void ComeBackTomorrow() {
    // With a 9:00 start, a session that ends at 10:30 waits 22.5 hours. This night is not part of
    // waitSeconds, which holds only the waits for stamina.
    const DateTime tomorrow = Clock::UtcNow().Date().AddDays(1) + FirstDay(options_).TimeOfDay();
    device_.Wait(tomorrow - Clock::UtcNow());
    session_ = 0;
  }

  void Trace(const BattleEntry& entry, const BattleOutcome& outcome) {
    if (options_.trace == nullptr) {
      return;
    }
    const UserInfo& user = device_.user();
    *options_.trace << fmt::format(
        "{} {:16} {} in {:3} turns | level {:2} stamina {:3} | gold {:6} cash {:4} fp {:4} "
        "elixir {:4.0f}/{:4.0f} gems {}/{}/{}/{} keys {} | {} cards | {} | quests {}\n",
        Clock::UtcNow().ToString("yyyy-MM-dd HH:mm"), Named(entry), outcome.won ? "won " : "lost",
        outcome.turns, user.Level, user.Stamina, user.Gold, user.Cash, user.FriendPoint,
        user.ExpElixir, user.MaxExpElixir, user.FireGem, user.WaterGem, user.EarthGem,
        user.SuperGem, user.LabKey, user.allCards.size(), DeckSummary(user),
        fmt::join(user.AcceptedQuests, " "));
  }

  CampaignOptions options_;
  Device device_;
  SimpleRNG whim_;
  std::vector<ModeFigures> modes_;
  using Tally = std::pair<std::string, int>;
  std::vector<Tally> chores_;
  // The play time since the player sat down today.
  double session_ = 0;
};

}  // namespace

CampaignResult PlayCampaign(const CampaignOptions& options) {
  // Must precede the Campaign, whose Device joins the server in its constructor and so would
  // otherwise open the account at the system's time.
  Clock::Set(FirstDay(options));
  CampaignResult result = Campaign(options).Play();
  Clock::FollowSystem();
  return result;
}

}  // namespace orvalen
