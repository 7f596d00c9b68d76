/*
 * Lists the fields of the battle records for reflection and builds a Replay from a master, whose
 * failure text is put together from Condition and StackTrace on each call.
 */
#include "battle/engine/state/battle_records.h"

#include "battle/engine/game_master.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen {

REFLECT(BattleFocus, FIELD(currentLeaderCardID), FIELD(firstTargetID), FIELD(lastTarget));
REFLECT(LastStatusStat, FIELD(maxHP), FIELD(cardInfos), FIELD(sumOfCardAtk), FIELD(sumOfCardRcv),
        FIELD(sumOfCardHth));
REFLECT(Replay, COMPUTED(StacktraceMessage), COMPUTED(StacktraceMessageLines), FIELD(InitialState),
        FIELD(UserActions), FIELD(StackTrace), FIELD(Condition));

Replay Replay::From(const GameMaster& master, std::string_view condition,
                    std::string_view stackTrace) {
  // The actions are copied into the replay's own vector, so later ones do not reach it.
  return {.InitialState = master.battleOrigin,
          .UserActions = {master.battle().userActions.begin(), master.battle().userActions.end()},
          .StackTrace = SplitWords(stackTrace, "\r\n"),
          .Condition = std::string(condition)};
}

std::string Replay::StacktraceMessage() const {
  // A copy, since the condition goes in front and StackTrace must stay as it is.
  std::vector<std::string> lines = StackTrace;
  if (!Condition.empty()) {
    lines.insert(lines.begin(), Condition);
  }
  return Join(lines, "\n");
}

int Replay::StacktraceMessageLines() const {
  // Counts the entries that StacktraceMessage joins: three trace lines and a condition give 4, and
  // a condition counts as one even if it has line breaks.
  return static_cast<int>(StackTrace.size()) + (Condition.empty() ? 0 : 1);
}

}  // namespace orvalen
