/*
 * Formats names and ids for display and derives mastery points from the level.
 */
#include "data/player/user_base.h"

#include <algorithm>

#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(UserBase, FIELD(objectId), FIELD(Level), FIELD(CashContinueTime), FIELD(FreeContinueTime),
        FIELD(atk), FIELD(rcv), FIELD(hlth), FIELD(myAtk), FIELD(myRcv), FIELD(myHlth),
        FIELD(Nickname), FIELD(PlayStatus), FIELD(PlayingLabID), FIELD(TotalStats));

std::string UserBase::GetNickname(std::string_view nick) {
  // Cuts at the last "#", so "A#B#12" gives "A#B". Without one, rfind returns npos and substr
  // keeps the whole name.
  return std::string(nick.substr(0, nick.rfind('#')));
}

std::string UserBase::GetFullname(std::string_view nick, bool colored) {
  const size_t tag = nick.rfind('#');
  if (!colored || tag == std::string_view::npos) {
    return std::string(nick);
  }
  // "Bob#12" becomes "Bob[33BBFF]#12[-]", with the "#" inside the coloured part.
  return fmt::format("{}[33BBFF]{}[-]", nick.substr(0, tag), nick.substr(tag));
}

std::string UserBase::ReadableId(std::string_view id) {
  constexpr size_t kGroup = 4;
  std::string readable;
  for (size_t i = 0; i < id.size(); ++i) {
    // The space goes before each later group, so "abcdefghij" reads "ABCD EFGH IJ" with none at
    // the end.
    if (i > 0 && i % kGroup == 0) {
      readable += ' ';
    }
    const char c = id[i];
    readable += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return readable;
}

int UserBase::GetTotalMasteryStat() const {
  constexpr int kMostMasteryPoints = 40;
  // Level 1 has no points, and from level 41 on the total stays at 40.
  return std::min(kMostMasteryPoints, Level - 1);
}

}  // namespace orvalen
