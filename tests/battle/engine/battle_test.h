#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle/engine/game_master.h"
#include "data/tables/master_table.h"
#include "platform/core/strings.h"

namespace orvalen {

// Fills a record from words like "Turn=3 Element=Fire Skill=[1,2]".
template <class Record>
Record With(Record record, std::string_view fields) {
  Dict values;
  for (const std::string& word : SplitWords(fields)) {
    const std::string key = word.substr(0, word.find('='));
    const std::string text = word.substr(key.size() + 1);
    const bool isJson = TryParseDouble(text) || text == "true" || text == "false" ||
                        text.starts_with('[') || text.starts_with('{');
    if (FieldsOf<Record>().FindField(key) == nullptr) {
      throw Error("no field {}", key);
    }
    values.Set(key, isJson ? ParseJson(text) : Value(text));
  }
  FieldsOf<Record>().Fill(&record, values, ReadRules::Json);
  return record;
}

// The messages of a type in a tree, in playing order.
std::vector<const GameMessage*> AllOf(const GameMessage& tree, std::string_view type);

// A battle in mid-fight, on tables of its own. Cards 0 to 2 are on the field, 3 and 4 in the hand
// and 5 to 11 in the draw pile; all are fire knights that hit for 100, and combinations count for
// nothing. The player has 1000 health. A fire monster with 10000 health hits for 100 every third
// turn, and a second stage lies behind it.
class SmallBattle {
 public:
  static constexpr int kCardCount = 12;

  SmallBattle();

  BattleSnapShot& state() { return gm.battle(); }
  BattleUser& user() { return gm.user(); }
  CardInfoInBattle& card(int id) { return gm.Card(id); }
  MonsterInfo& monster(int place = 0) { return *gm.StageMonsters().at(place); }
  int Lost(int place = 0) { return monster(place).health - monster(place).CurrentHP; }
  std::vector<ExtraComponent>& StageComponents() {
    return state().DungeonInfo.GetCurrentStage()->ExtraComponents;
  }

  int SkillRowOf(std::string_view fields);
  int Teach(int cardID, std::string_view fields);
  int TeachMonster(std::string_view fields, int place = 0);
  MonsterInfo& AddMonster(int stage = 0);
  UserBuff& AddBuff(std::string_view fields);
  // Makes a skill and has a card cast it. Null when it has no effect.
  MessagePtr Cast(int cardID, std::string_view fields);
  // Gives the first monster a skill, and fires that one alone.
  MessagePtr MonsterCasts(std::string_view fields);

  MessagePtr Act(std::string_view name, int param1 = 0, int param2 = -1);
  // How many numbers the work takes from the battle's random source.
  int Draws(const std::function<void()>& work);

  MasterTable tables;
  ScopedTables inForce{tables};
  GameMaster gm;
};

class BattleTest : public testing::Test, public SmallBattle {};

}  // namespace orvalen
