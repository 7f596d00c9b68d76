/*
 * Registers the fields of the device-only player data for reflection, without any logic of its
 * own.
 */
#include "data/player/user_info_internal.h"

#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(UserInfoInternal, FIELD(mLevelUpCardList), FIELD(mOldCardList), FIELD(mOldRuneList),
        FIELD(mLocalQuestState), FIELD(mLocalDailyQuestState), FIELD(mRuneCombinationFound),
        FIELD(mNewCardBack));

}  // namespace orvalen
