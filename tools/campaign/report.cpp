#include "campaign/report.h"

#include <ostream>

#include <fmt/format.h>

#include "platform/core/json.h"

namespace orvalen {
namespace {

std::string Minutes(double seconds) {
  return fmt::format("{:.0f}", seconds / 60);
}

}  // namespace

void PrintReport(const CampaignResult& result, std::ostream& out) {
  out << fmt::format(
      "{:>7} {:>8} {:>7} {:>4} {:>6} {:>7} {:>10} {:>5} {:>5} {:>8} {:>8} {:>5} "
      "{:>8} {:>5}  {}\n",
      "chapter", "cleared", "battles", "wins", "losses", "repeats", "most plays", "turns", "menu",
      "play min", "wait min", "level", "card lv", "grade", "stalled at");
  for (const ChapterFigures& figures : result.chapters) {
    out << fmt::format(
        "{:>7} {:>8} {:>7} {:>4} {:>6} {:>7} {:>10} {:>5} {:>5} {:>8} {:>8} {:>5} {:>8} {:>5}  "
        "{}\n",
        figures.chapter, fmt::format("{}/{}", figures.cleared, figures.dungeons), figures.battles,
        figures.wins, figures.losses, figures.repeats, figures.mostPlays, figures.turns,
        figures.menuActions, Minutes(figures.playSeconds), Minutes(figures.waitSeconds),
        figures.playerLevel, figures.deckLevel, figures.deckGrade,
        figures.stalledAt < 0 ? "" : fmt::format("dungeon {}", figures.stalledAt));
  }
  out << (result.cleared ? "Every chapter was cleared.\n" : "The campaign stalled.\n");
}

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
                            {"stalledAt", figures.stalledAt}});
  }
  out << ToJson(Dict{{"cleared", result.cleared}, {"chapters", chapters}}) << '\n';
}

}  // namespace orvalen
