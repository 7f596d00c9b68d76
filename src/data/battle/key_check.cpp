/*
 * Checks the text fields of a design-table row against the words that the battle rules resolve,
 * and returns one line for each text that fails. Each overload collects into its own Findings and
 * changes nothing in the row. An empty result means that the keys it looked at are known or blank.
 */
#include "data/battle/key_check.h"

#include "data/battle/monster_info.h"
#include "data/battle/skill_keys.h"
#include "data/battle/user_buff.h"
#include "data/tables/mode_rows.h"
#include "data/tables/skill_rows.h"
#include "platform/core/reflect.h"

namespace orvalen {
namespace {

struct Findings {
  void Check(std::string_view field, std::string_view key, bool known) {
    // A blank key is no finding, since a row may leave a column empty.
    if (!known && !key.empty()) {
      unknown.push_back(fmt::format("{} \"{}\"", field, key));
    }
  }
  template <class E>
  void Check(std::string_view field, const Keyword<E>& key) {
    Check(field, key, key.IsKnown());
  }

  std::vector<std::string> unknown;
};

// Tries the magic on a throwaway buff with zero values: it counts as known when it is a UserEffect
// key, or when Apply leaves the buff with a type other than NONE.
bool IsUserMagic(const Keyword<UserEffect>& magic) {
  UserBuff buff;
  buff.Apply(magic, 0, 0, 0, "");
  return magic.IsKnown() || buff.buffType != BuffType::NONE;
}

}  // namespace

std::vector<std::string> FindUnknownKeys(const MasterSkill& row) {
  Findings findings;
  findings.Check("ActivateTiming", row.ActivateTiming);
  findings.Check("ActivateCondition", row.ActivateCondition);
  // Before the battle, targets are a filter over the deck, and CardMagic also names the buff.
  if (row.ActivateTiming == Timing::BeforeBattleStart) {
    // The text is passed on so that it is resolved again, this time as a UserEffect key.
    findings.Check("CardMagic", row.CardMagic,
                   row.CardMagic.IsKnown() || IsUserMagic(row.CardMagic.text()));
  } else {
    findings.Check("CardMagic", row.CardMagic);
    findings.Check("CardTarget", row.CardTarget);
    findings.Check("UserMagic", row.UserMagic, IsUserMagic(row.UserMagic));
  }
  findings.Check("MonMagic", row.MonMagic);
  findings.Check("MonTarget", row.MonTarget);
  findings.Check("DungeonMagic", row.DungeonMagic);
  findings.Check("Param1Mod", row.Param1Mod);
  findings.Check("Param2Mod", row.Param2Mod);
  return findings.unknown;
}

std::vector<std::string> FindUnknownKeys(const MasterMonsterSkill& row) {
  Findings findings;
  findings.Check("Type", row.Type, TryParseEnum<MonsterSkillType>(row.Type).has_value());
  findings.Check("Condition", row.Condition, TryParseEnum<MonsterEvent>(row.Condition).has_value());
  findings.Check("ExtraCondition", row.ExtraCondition);
  // StringParam is checked only for skills of type UserBuff. It does not go through Check, so a
  // blank one is reported too when FindType knows no such type.
  if (row.getSkillType() == MonsterSkillType::UserBuff && !UserBuff::FindType(row.StringParam)) {
    findings.unknown.push_back(fmt::format("StringParam \"{}\"", row.StringParam));
  }
  return findings.unknown;
}

std::vector<std::string> FindUnknownKeys(const MasterLabPotion& row) {
  Findings findings;
  findings.Check("BuffType", row.BuffType,
                 row.BuffType == kMixedPotion || UserBuff::FindType(row.BuffType));
  return findings.unknown;
}

std::vector<std::string> FindUnknownKeys(const MasterRune::RuneAbility& ability) {
  Findings findings;
  const std::string& magic = ability.Magic;
  // A rune's magic may be one of two fixed words, a card effect or a user effect; one match is
  // enough.
  findings.Check("Magic", magic,
                 magic == "Dummy" || magic == "HardCode" || Keyword<CardEffect>(magic).IsKnown() ||
                     IsUserMagic(magic));
  findings.Check("ActivateTiming", Keyword<Timing>(ability.ActivateTiming));
  findings.Check("Param1Mod", Keyword<ParamMod>(ability.Param1Mod));
  findings.Check("Param2Mod", Keyword<ParamMod>(ability.Param2Mod));
  return findings.unknown;
}

}  // namespace orvalen
