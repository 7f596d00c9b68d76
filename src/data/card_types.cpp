/*
 * Registers the names of the card enums for reflection.
 */
#include "data/card_types.h"

#include "platform/core/reflect.h"

namespace orvalen {

// The header's slot arithmetic relies on the enum's order: Shaman is 3, and 3 / 3 gives category
// 1, Magic. Reordering the enum would move cards between slots.
REFLECT_ENUM(Job, MEMBER(Knight), MEMBER(Warrior), MEMBER(Thief), MEMBER(Shaman), MEMBER(Sorcerer),
             MEMBER(Summoner), MEMBER(Monk), MEMBER(Paladin), MEMBER(Priest), MEMBER(Sword),
             MEMBER(Magic), MEMBER(Faith), MEMBER(Wild), MEMBER(None));

REFLECT_ENUM(JobCategory, MEMBER(Sword), MEMBER(Magic), MEMBER(Faith), MEMBER(Wild), MEMBER(None));

REFLECT_ENUM(CombinationType, MEMBER(Double), MEMBER(Flush), MEMBER(Triple), MEMBER(Straight),
             MEMBER(AllElement), MEMBER(Fire), MEMBER(Water), MEMBER(Earth), MEMBER(Special),
             MEMBER(Classic));

REFLECT_ENUM(StatType, MEMBER(Atk), MEMBER(Rcv), MEMBER(Hth));

}  // namespace orvalen
