/*
 * Checks that the packed game tables between them use the keys and enum members the code knows,
 * apart from short lists of exceptions. Each test starts with the full set of names, strikes out
 * those that some row uses and compares what is left. The match is exact, so it fails both when a
 * new name has no row and when a listed exception comes into use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "data/battle/user_buff.h"
#include "data/tables/master_table.h"

namespace orvalen {
namespace {

using testing::UnorderedElementsAre;
using Keys = std::set<std::string, std::less<>>;

// The game's own rows are what the battle soak plays, so between them they use every working key.
class VocabularyCoverageTest : public testing::Test {
 protected:
  // A new fixture is made for each test, so the tables are loaded again each time.
  VocabularyCoverageTest() { tables_.LoadPacked(); }

  std::vector<RuneAbility> RuneAbilities() const {
    std::vector<RuneAbility> abilities;
    for (const MasterRune& rune : tables_.MasterRune) {
      abilities.insert(abilities.end(), rune.Ability.begin(), rune.Ability.end());
    }
    for (const MasterRuneCombination& set : tables_.MasterRuneCombination) {
      abilities.insert(abilities.end(), set.Ability.begin(), set.Ability.end());
    }
    return abilities;
  }

  // Returns the spellings of E that no card skill uses in the given fields and no rune ability
  // uses in runeField. A null runeField means that runes have no such field.
  template <class E>
  Keys Unused(std::initializer_list<Keyword<E> MasterSkill::*> fields,
              std::string RuneAbility::* runeField = nullptr) const {
    const Vocabulary& vocabulary = Vocabulary::Of<E>();
    const auto all = vocabulary.Keys();
    Keys unused(all.begin(), all.end());
    const auto use = [&](const Keyword<E>& key) {
      // Strikes out the one spelling the vocabulary gives for the kind, whatever the row wrote.
      // When two spellings share a kind, the other therefore stays in the result and has to be
      // listed as an exception.
      unused.erase(std::string(vocabulary.Spelling(static_cast<int>(key.kind()))));
    };
    // Counts the kind of an empty text as used, even if every row fills the field.
    use("");
    for (const MasterSkill& skill : tables_.MasterSkill) {
      for (const auto field : fields) {
        use(skill.*field);
      }
    }
    for (const RuneAbility& ability : RuneAbilities()) {
      use(runeField ? ability.*runeField : "");
    }
    return unused;
  }

  // Collects the names from the enum's own table, so a newly added member is checked without a
  // change here.
  template <class E>
  static Keys MembersOf() {
    Keys names;
    for (const auto& member : EnumTableOf<E>().members()) {
      names.emplace(member.name);
    }
    return names;
  }

  MasterTable tables_;
};

TEST_F(VocabularyCoverageTest, CardSkillsLeaveOutOnlyKeysThatDoNothingOrAreAnotherSpelling) {
  // An empty matcher requires that nothing at all is left over.
  EXPECT_THAT(Unused({&MasterSkill::ActivateTiming}, &RuneAbility::ActivateTiming),
              UnorderedElementsAre());
  EXPECT_THAT(Unused({&MasterSkill::ActivateCondition}), UnorderedElementsAre("Classic"));
  EXPECT_THAT(Unused({&MasterSkill::CardTarget}), UnorderedElementsAre());
  EXPECT_THAT(Unused({&MasterSkill::CardMagic}, &RuneAbility::Magic), UnorderedElementsAre());
  EXPECT_THAT(Unused({&MasterSkill::MonTarget}), UnorderedElementsAre());
  EXPECT_THAT(Unused({&MasterSkill::MonMagic}), UnorderedElementsAre("NONE"));
  EXPECT_THAT(Unused({&MasterSkill::UserMagic}), UnorderedElementsAre());
  EXPECT_THAT(Unused({&MasterSkill::DungeonMagic}), UnorderedElementsAre());
  EXPECT_THAT(Unused({&MasterSkill::Param1Mod, &MasterSkill::Param2Mod}, &RuneAbility::Param1Mod),
              UnorderedElementsAre("CONBO_POINT"));
}

TEST_F(VocabularyCoverageTest, MonstersAndMutantsLeaveOutOnlySkillsThatDoNothing) {
  Keys types = MembersOf<MasterMonsterSkill::SkillType>();
  Keys events = MembersOf<MasterMonsterSkill::MonsterEvent>();
  // Takes only skills that a monster or a lab row refers to. A skill row that nobody owns does not
  // count as use, because it could not turn up in a battle.
  const auto use = [&](int id) {
    types.erase(tables_.MasterMonsterSkill[id].Type);
    events.erase(tables_.MasterMonsterSkill[id].Condition);
  };
  for (const MasterMonster& monster : tables_.MasterMonster) {
    std::ranges::for_each(monster.Skill, use);
  }
  for (const MasterDoctorsLab& lab : tables_.MasterDoctorsLab) {
    use(lab.AdditionalSkillID);
  }
  EXPECT_THAT(types, UnorderedElementsAre("None", "Reflect", "Reshuffle", "FixedPoison"));
  EXPECT_THAT(events, UnorderedElementsAre("None"));
}

TEST_F(VocabularyCoverageTest, SomeRowGivesEveryBuffThatMonstersHaveNoSkillFor) {
  // Unlike the monster test, this one reads every row of four tables, whether or not something
  // refers to it. Many of these texts are not buff names, and erasing one that is not in the set
  // does nothing.
  Keys buffs = MembersOf<BuffType>();
  for (const MasterSkill& skill : tables_.MasterSkill) {
    buffs.erase(skill.UserMagic.text());
  }
  for (const RuneAbility& ability : RuneAbilities()) {
    buffs.erase(ability.Magic);
  }
  for (const MasterLabPotion& potion : tables_.MasterLabPotion) {
    buffs.erase(potion.BuffType);
  }
  for (const MasterMonsterSkill& skill : tables_.MasterMonsterSkill) {
    buffs.erase(skill.StringParam);
  }
  EXPECT_THAT(buffs, UnorderedElementsAre("NONE", "Binding", "FixedPoisoned"));
}

}  // namespace
}  // namespace orvalen
