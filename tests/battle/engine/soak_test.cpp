/*
 * Plays whole battles from numbered seeds and checks that they run without error and can be
 * replayed from a recording. The later part puts random skills on the cards and monsters of a
 * copied set of tables, plays a battle on it, and strikes each key seen in the answers off a list.
 * That list must be empty at the end, so a key that no battle ever fires fails the test by name. A
 * seed fixes both the skills and the battle, which lets a failing seed be run again.
 */
#include "battle/soak.h"

#include <set>
#include <sstream>

#include "battle/engine/battle_test.h"
#include "battle/random_battle.h"
#include "battle/replay_file.h"

namespace orvalen {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;

class SoakTest : public testing::Test {
 protected:
  SoakTest() { tables.LoadPacked(); }

  MasterTable tables;
  // Must stay below tables: it is built from that object and has to be destroyed before it.
  ScopedTables inForce{tables};
};

TEST_F(SoakTest, BattlesOfEveryModeStaySoundAndReplay) {
  for (int seed = 1; seed <= 60; ++seed) {
    EXPECT_GT(SoakBattle(seed).actions, 0);
  }
}

TEST_F(SoakTest, ARecordingReplaysAndABadOneIsNamed) {
  const std::string recording = RecordBattle(0, 3);
  std::ostringstream trace;
  // With the flag set, the trace holds one line of state JSON per recorded action, so the line
  // count can be compared with UserActions.
  PrintReplay(recording, true, trace);
  const std::vector<std::string> states = SplitWords(trace.str(), "\n");
  EXPECT_EQ(states.size(), FromJson<Replay>(recording).UserActions.size());
  EXPECT_TRUE(FromJson<BattleSnapShot>(states.back()).Clear);
  EXPECT_THAT(FirstDifference(FromJson<BattleSnapShot>(states.front()),
                              FromJson<BattleSnapShot>(states.back())),
              testing::StartsWith(".User."));

  EXPECT_THAT([&] { PrintReplay("{}", false, trace); },
              ThrowsMessage<Error>(HasSubstr("InitialState")));
  // Turning the opening GameStart into an Attack spoils the first action, so the error has to
  // point at index 0.
  EXPECT_THAT(
      [&] { PrintReplay(ReplaceAll(recording, "\"GameStart\"", "\"Attack\""), false, trace); },
      ThrowsMessage<Error>(HasSubstr("UserActions[0]")));
}

// Gives every card and monster skills thrown together from the whole vocabulary, sensible or not.
class Scrambler {
 public:
  Scrambler(MasterTable& tables, int seed) : tables_(tables), dice_(Dice(seed)) {
    // Rows are taken by value, edited and put back, while the new skills go into a different table
    // from the one being walked.
    for (MasterCard card : tables.MasterCard.rows()) {
      card.Skill1 = AddSkill();
      card.Skill2 = AddSkill();
      card.Skill1ReqGrade = card.Skill2ReqGrade = 0;
      tables.MasterCard.Put(card);
    }
    for (MasterMonster monster : tables.MasterMonster.rows()) {
      monster.Skill.push_back(AddMonsterSkill());
      monster.HPPerLevel *= 4;
      tables.MasterMonster.Put(monster);
    }
  }

  // Conditions, monster targets and poison bursts hold too seldom by chance, and have tests of
  // their own.
  static std::set<std::string> AllKeys() {
    std::set<std::string> keys;
    const auto add = [&](std::string_view field, const std::vector<std::string>& words) {
      for (const std::string& word : words) {
        keys.insert(fmt::format("{} {}", field, word));
      }
    };
    // Each range here must stay within what AddSkill and AddMonsterSkill can draw. A key they
    // never draw could not be struck off, and the test would run all its scrambles and then fail.
    add("timing", Words<Timing>("OnApplied", "AfterMonsterTurn"));

    add("target", Words<CardTargetRule>("Me", "OnDeckID"));
    add("card", Words<CardEffect>("TimeTravel", "RandomSubSkill"));

    add("foe", Words<MonsterEffect>("FixedDamageByDef", "Untaunt"));
    add("user", UserWords());
    add("mod", Words<ParamMod>("CONBO_POINT", "HAND_CARD_COUNT_JOB"));
    add("monster", Names<MonsterSkillType>());

    return keys;
  }

  static void StrikeOffFired(const GameMessage& tree, std::set<std::string>& keys) {
    const auto strike = [&](std::string_view field, std::string_view key) {
      // Keys lose their argument before the lookup: "OnDeckID:7" strikes "target OnDeckID". A key
      // that is absent or already struck is simply not found. The field prefix keeps equal words
      // of different columns apart.
      keys.erase(fmt::format("{} {}", field, key.substr(0, key.find(':'))));
    };
    for (const GameMessage* cast : AllOf(tree, "CardSkill")) {
      // The rows come from the tables in force, so this has to run while the scrambled ones still
      // are.
      const MasterSkill& row = SkillRow(cast->Params.Get<Skill>("Skill").masterSkillID);
      strike("timing", row.ActivateTiming);

      strike("target", row.CardTarget);
      strike("card", row.CardMagic);

      strike("foe", row.MonMagic);
      strike("user", row.UserMagic);
      strike("mod", row.Param2Mod);
    }
    for (const GameMessage* cast : AllOf(tree, "MonsterSkill")) {
      strike("monster", MonsterSkillRow(cast->Param1).Type);
    }
  }

 private:
  template <class E>
  static std::vector<std::string> Words(std::string_view first, std::string_view last) {
    const std::vector<std::string_view> keys = Vocabulary::Of<E>().Keys();
    // Both ends are included, hence the + 1. Both words must exist, with first ahead of last; a
    // missing last would step past the end.
    return {std::ranges::find(keys, first), std::ranges::find(keys, last) + 1};
  }
  template <class E>
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const EnumTable::Member& member : EnumTableOf<E>().members()) {
      names.emplace_back(member.name);
    }
    return names;
  }
  static std::vector<std::string> UserWords() {
    std::vector<std::string> words = Names<BuffType>();
    std::ranges::copy(Words<UserEffect>("MaxHPChange", "RemoveAllClonedCardsFromThisSkill"),
                      std::back_inserter(words));
    return words;
  }

  // Range leaves out its upper bound: OneIn(3) draws 0, 1 or 2, and Number gives 0.5 to 2.5 in
  // steps of 0.5.
  bool OneIn(int count) { return dice_.Range(0, count) == 0; }
  int AnyCard() { return dice_.Range(0, kDeckSlotCount); }
  double Number() { return dice_.Range(1, 6) * 0.5; }
  // Picks a word and adds the argument that its kind needs: "OnDeckID" may become "OnDeckID:7",
  // and "HAND_CARD_COUNT_JOB" becomes "HAND_CARD_COUNT_JOB:Sword", as the "Job" test is
  // case-sensitive.
  std::string Any(const std::vector<std::string>& words) {
    const std::string word = words[dice_.Range(0, CountOf(words))];
    if (word.ends_with("ID")) {
      return fmt::format("{}:{}", word, AnyCard());
    }
    if (word.starts_with("In") && word.ends_with("Job")) {
      return word + ":Thief";
    }
    return word == "Magic" || word == "NoMagic" ? word + ":IncreaseAtkPersist"
           : word.starts_with("HAND")           ? word + ":Sword"
                                                : word;
  }

  // The order of the draws matters: one more or one fewer changes all that follows for the same
  // seed.
  int AddSkill() {
    MasterSkill row = With(MasterSkill(),
                           "CardMagic=None MonMagic=None UserMagic=None DungeonMagic=None MaxLv=1");
    row.ActivateTiming = Any(Words<Timing>("OnApplied", "AfterMonsterTurn"));
    row.ActivateCondition =
        OneIn(2) ? "None" : Any(Words<SkillCondition>("Always", "FieldAllFaith"));
    row.ActivateConditionParams = {OneIn(3) ? 0.0 : dice_.Range(0, 5)};
    row.Param1 = {Number()};
    row.Param2 = {Number()};
    row.ReactivateInTurn = OneIn(3);
    row.ActivateOrder = dice_.Range(0, 3);
    // Of the four outcomes, one gives a monster effect, one a user effect and two a card effect;
    // the other effect columns stay None.
    switch (dice_.Range(0, 4)) {
      case 0:
        row.MonMagic = Any(Words<MonsterEffect>("PoisonBurst", "Untaunt"));
        row.MonTarget = Any(Words<MonsterTargetRule>("All", "RandomTwo"));
        row.Param2Mod = Any(Words<ParamMod>("CONBO_POINT", "HAND_CARD_COUNT_JOB"));
        break;
      case 1:
        row.UserMagic = Any(UserWords());
        break;
      default:
        row.CardMagic = Any(Words<CardEffect>("TimeTravel", "RandomSubSkill"));
        row.CardTarget = OneIn(2) ? "Me" : Any(Words<CardTargetRule>("Me", "OnDeckID"));
        row.Param3 = row.CardMagic.Contains("Create") ? AnyCard() : 0;
    }
    return tables_.MasterSkill.Add(row);
  }

  int AddMonsterSkill() {
    MasterMonsterSkill row =
        With(MasterMonsterSkill(), "ActivateChance=0.5 Param1=1 Param2=1 StringParam=DelayedPain");
    row.Type = Any(Names<MonsterSkillType>());
    row.Condition = Any(Names<MonsterEvent>());
    return tables_.MasterMonsterSkill.Add(row);
  }

  // The caller's tables, changed in place; they must outlive this object.
  MasterTable& tables_;
  SimpleRNG dice_;
};

TEST_F(SoakTest, EveryKeyFiresInBattlesOfScrambledSkills) {
  const char* longer = std::getenv("ORVALEN_SCRAMBLES");
  const int scrambles = longer != nullptr ? ParseInt(longer) : 30;
  constexpr int kMostScrambles = 600;
  std::set<std::string> unfired = Scrambler::AllKeys();
  // Runs the asked number of seeds in any case, then goes on while keys are missing, up to seed
  // 600. A request for 1000 still runs 1000.
  for (int seed = 1; seed <= scrambles || (!unfired.empty() && seed <= kMostScrambles); ++seed) {
    // A fresh copy for each seed keeps skills from piling up across scrambles. It is declared
    // before scope, so it is still there when scope ends.
    MasterTable scrambled = tables;
    const ScopedTables scope(scrambled);
    const Scrambler scrambler(scrambled, seed);
    try {
      SoakBattle(seed,
                 [&](const GameMessage& answer) { Scrambler::StrikeOffFired(answer, unfired); });
    } catch (const Error& error) {
      // Reported without stopping, so one failing seed does not hide what the later ones show.
      ADD_FAILURE() << error.what();
    }
  }
  EXPECT_THAT(unfired, IsEmpty());
}

}  // namespace
}  // namespace orvalen
