#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalen {

// The part of a player's record that other players see too.
struct UserBase {
  // A nickname is a display name, then "#" and a tag.
  static std::string GetNickname(std::string_view nick);
  static std::string GetFullname(std::string_view nick, bool colored);
  std::string GetNickname() const { return GetNickname(Nickname); }
  std::string GetFullname(bool colored) const { return GetFullname(Nickname, colored); }
  // A player's id as they read it out or type it: upper case, in groups of four. The server and
  // the clipboard keep the id as it is.
  static std::string ReadableId(std::string_view id);

  // The mastery points that the player has to spend.
  int GetTotalMasteryStat() const;

  std::string objectId;
  int Level = 0;
  int CashContinueTime = 0;
  int FreeContinueTime = 0;
  // The team's totals with the borrowed cards, then those of the player's own deck.
  int atk = 0;
  int rcv = 0;
  int hlth = 0;
  int myAtk = 0;
  int myRcv = 0;
  int myHlth = 0;
  std::string Nickname;
  std::string PlayStatus;  // The battle in progress, such as "Normal:12"; empty for none.
  int PlayingLabID = 0;
  std::vector<int> TotalStats;
};

}  // namespace orvalen
