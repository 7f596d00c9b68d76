/*
 * Writes a finished campaign result in two forms, a table in padded columns and a JSON object, and
 * changes nothing in it. Both forms go through the chapters, then the modes, then the counts of
 * menu actions, so a new figure has to be added to each. Times are held in seconds and shown in
 * minutes: the table rounds them to whole minutes, while the JSON keeps the fraction.
 */
#include "campaign/report.h"

#include <ostream>

#include <fmt/format.h>

#include "platform/core/json.h"

namespace orvalen {
namespace {

// Rounds to the nearest minute, so 100 seconds print as "2" and 20 seconds as "0".
std::string Minutes(double seconds) {
  return fmt::format("{:.0f}", seconds / 60);
}

// A negative stalledAt means that the chapter did not stall, and its column stays blank. A stall
// at 12 reads "dungeon 12", or "true clear 12" when the flag is set.
std::string StallName(const ChapterFigures& figures) {
  if (figures.stalledAt < 0) {
    return "";
  }
  return fmt::format("{} {}", figures.stalledAtTrueClear ? "true clear" : "dungeon",
                     figures.stalledAt);
}

}  // namespace

void PrintReport(const CampaignResult& result, std::ostream& out) {
  // The widths here must match those of the rows below, column by column, or the headings drift
  // from their figures. A value wider than its column is not cut but pushes the rest of its line
  // to the right. The last column has no width, since its text varies and ends the line.
  out << fmt::format(
      "{:>7} {:>8} {:>7} {:>4} {:>6} {:>7} {:>10} {:>5} {:>5} {:>8} {:>8} {:>5} "
      "{:>8} {:>5} {:>4}  {}\n",
      "chapter", "cleared", "battles", "wins", "losses", "repeats", "most plays", "turns", "menu",
      "play min", "wait min", "level", "card lv", "grade", "days", "stalled at");
  for (const ChapterFigures& figures : result.chapters) {
    // Cleared and total are joined into one text first, so that "7/10" is padded as a single
    // column.
    out << fmt::format(
        "{:>7} {:>8} {:>7} {:>4} {:>6} {:>7} {:>10} {:>5} {:>5} {:>8} {:>8} {:>5} {:>8} {:>5} "
        "{:>4}  {}\n",
        figures.chapter, fmt::format("{}/{}", figures.cleared, figures.dungeons), figures.battles,
        figures.wins, figures.losses, figures.repeats, figures.mostPlays, figures.turns,
        figures.menuActions, Minutes(figures.playSeconds), Minutes(figures.waitSeconds),
        figures.playerLevel, figures.deckLevel, figures.deckGrade, figures.days,
        StallName(figures));
  }
  out << (result.cleared ? "Every chapter was cleared.\n" : "The campaign stalled.\n");
  out << fmt::format("\n{:>10} {:>7} {:>4} {:>6} {:>5} {:>8}\n", "mode", "battles", "wins",
                     "losses", "turns", "play min");
  for (const ModeFigures& mode : result.modes) {
    out << fmt::format("{:>10} {:>7} {:>4} {:>6} {:>5} {:>8}\n", mode.name, mode.battles, mode.wins,
                       mode.losses, mode.turns, Minutes(mode.playSeconds));
  }
  out << "\nMenu actions:";
  for (const auto& [chore, count] : result.chores) {
    out << fmt::format(" {} {},", chore, count);
  }
  out << '\n';
}

// Scripts find the figures by these keys, so renaming one breaks its readers. The stall stays a
// plain number beside its flag, negative when there was none.
void PrintJson(const CampaignResult& result, std::ostream& out) {
  List chapters;
  for (const ChapterFigures& figures : result.chapters) {
    chapters.push_back(Dict{{"chapter", figures.chapter},
                            {"dungeons", figures.dungeons},
                            {"cleared", figures.cleared},
                            {"battles", figures.battles},
                            {"wins", figures.wins},
                            {"losses", figures.losses},
                            {"repeats", figures.repeats},
                            {"mostPlays", figures.mostPlays},
                            {"turns", figures.turns},
                            {"menuActions", figures.menuActions},
                            {"playMinutes", figures.playSeconds / 60},
                            {"waitMinutes", figures.waitSeconds / 60},
                            {"playerLevel", figures.playerLevel},
                            {"deckLevel", figures.deckLevel},
                            {"deckGrade", figures.deckGrade},
                            {"days", figures.days},
                            {"stalledAt", figures.stalledAt},
                            {"stalledAtTrueClear", figures.stalledAtTrueClear}});
  }
  List modes;
  for (const ModeFigures& mode : result.modes) {
    modes.push_back(Dict{{"mode", mode.name},
                         {"battles", mode.battles},
                         {"wins", mode.wins},
                         {"losses", mode.losses},
                         {"turns", mode.turns},
                         {"playMinutes", mode.playSeconds / 60}});
  }
  // The counts become one object keyed by the action's name, where chapters and modes are lists
  // that keep their order.
  Dict chores;
  for (const auto& [chore, count] : result.chores) {
    chores.Set(chore, count);
  }
  out << ToJson(Dict{{"cleared", result.cleared},
                     {"chapters", chapters},
                     {"modes", modes},
                     {"menuActions", chores}})
      << '\n';
}

}  // namespace orvalen
