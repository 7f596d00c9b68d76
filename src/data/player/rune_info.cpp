/*
 * Links an owned rune to its design row and names its stone image.
 */
#include "data/player/rune_info.h"

#include "data/tables/master_table.h"
#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(RuneInfo, FIELD(objectId), FIELD(MasterID), FIELD(Position), FIELD(createdAt));

const MasterRune& RuneInfo::GetMasterRune() const {
  return MasterTable::Instance().MasterRune[MasterID];
}

std::string RuneInfo::StoneImg() const {
  // Positions 0, 1 and 2 give L, T and R, so tier 0 at position 2 yields "Rune/Stone_1R"; other
  // positions give U.
  const char side = Position >= 0 && Position < kBoardPositions ? "LTR"[Position] : 'U';
  return fmt::format("Rune/Stone_{}{}", GetMasterRune().Tier + 1, side);
}

}  // namespace orvalen
