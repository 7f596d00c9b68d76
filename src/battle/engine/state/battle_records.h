#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/battle/battle_snapshot.h"

namespace orvalen {

class GameMaster;

// Who leads and who is aimed at. It outlives an action and feeds the rules, but is no part of the
// snapshot, so it is saved and restored beside it.
struct BattleFocus {
  bool operator==(const BattleFocus&) const = default;

  int currentLeaderCardID = 0;
  int firstTargetID = -1;
  int lastTarget = -1;
};

// The deck's strength at the end of a battle, as it is sent with the result.
struct LastStatusStat {
  double maxHP = 0;
  ClonedList<CardInfoInBattle> cardInfos;
  double sumOfCardAtk = 0;
  double sumOfCardRcv = 0;
  double sumOfCardHth = 0;
};

// All that is needed to play a battle again, and what went wrong in it, if anything did.
struct Replay {
  static Replay From(const GameMaster& master, std::string_view condition = "",
                     std::string_view stackTrace = "");

  std::string StacktraceMessage() const;
  int StacktraceMessageLines() const;

  Cloned<BattleSnapShot> InitialState;
  std::vector<UserAction> UserActions;
  std::vector<std::string> StackTrace;
  std::string Condition;
};

}  // namespace orvalen
