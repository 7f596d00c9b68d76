/*
 * Turns a design row's localization keys into display text, and builds the path of a random take
 * from a sound set.
 */
#include "data/tables/master_data.h"

#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "platform/core/format.h"
#include "platform/core/random.h"

namespace orvalen {

REFLECT(MasterData, FIELD(ID), FIELD(Name), FIELD(Desc), FIELD(Enabled), FIELD(Img));

std::string MasterData::GetName() const {
  return Util::IsNullOrEmptyOrNone(Name) ? "" : ClientUtil::GetLocalStr(Name);
}

std::string MasterData::GetDesc() const {
  return Util::IsNullOrEmptyOrNone(Desc) ? "" : ClientUtil::GetLocalStr(Desc);
}

std::string PickSoundPath(std::string_view format, const std::string& soundType, int min, int max) {
  // With kMonsterIdleSound, a set called "WOLF" and a draw of 2, the result is
  // "Sound/Monster/SE_MONS_WOLF_IDLE_2".
  return Util::IsNullOrEmptyOrNone(soundType)
             ? ""
             : Format(format, soundType, Random::Range(min, max + 1));
}

}  // namespace orvalen
