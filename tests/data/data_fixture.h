/*
 * Gives data tests a small world to run in. The fixture is itself the game context, so code that
 * asks for the player, the tier colours or a blocked tag is answered from here. Its scoped members
 * keep the tables, context and clock in force for one test, while the helpers add designs, skills
 * and owned cards.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/game_context.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/text_table.h"

namespace orvalen {

// Empty tables and texts, a player, and a stopped clock. A test writes the rows it needs as JSON.
class DataFixture : public testing::Test, public GameContext {
 protected:
  DataFixture() {
    TextTable::Clear();
    Load("ConstValue", R"([{"TeamBonusRatio":0.1,"StaminaChargeTimeByMinute":5}])");
    // A blank skill takes row 0, so the first skill a test adds gets ID 1.
    Load("MasterSkill", "[{}]");
    Load("MasterUserLevel",
         R"([{"Stamina":50,"TotalCost":20,"Exp":7},{"ID":1,"Stamina":60},{"ID":2,"Stamina":99}])");
    user_.Level = 1;
  }
  // The texts are static and would otherwise carry over into the next test.
  ~DataFixture() override { TextTable::Clear(); }

  const UserInfo* Player() const override { return &user_; }
  std::vector<Color> TierColors() const override { return {Color::Black(), {1, 0, 0, 1}}; }
  bool IsBlocked(std::string_view uiTag) const override { return uiTag == "Blocked"; }
  void OnElixirFull() override { ++timesElixirFilled_; }

  void Load(std::string_view table, std::string_view json) {
    tables_.UpdateTableFromJson(table, json, "", true);
  }
  static void Texts(const std::string& rows) { TextTable::Merge("KEY,English\n" + rows); }
  // Overwrites the fields named in the JSON and leaves the others, so a test can call it several
  // times to build up one player.
  void Receive(std::string_view gameUser) {
    Util::CopySameNameValues(ParseJson(gameUser).AsDict(), user_);
  }

  // A design card whose attack, recovery and health are all `strength`.
  int Design(std::string element, std::string job, double strength, std::string_view more = "{}") {
    // Read first, so the values set below win over the same fields in `more`.
    auto card = FromJson<MasterCard>(more);
    card.Element = std::move(element);
    card.Job = std::move(job);
    card.MaxLv = 1;
    card.AtkRatio = card.RcvRatio = card.HthRatio = 1;
    card.STR = {strength};
    return tables_.MasterCard.Add(card);
  }

  int AddSkill(std::string_view json) {
    return tables_.MasterSkill.Add(FromJson<MasterSkill>(json));
  }

  // Gives the player a card, whose ID is its place in the collection.
  std::shared_ptr<CardInfo> Own(int masterCardID) {
    const auto card = CardInfo::GetEmpty();
    // Taken before the card is added, so the first card gets 0.
    card->ID = static_cast<int>(user_.allCards.size());
    card->objectId = "card" + std::to_string(card->ID);
    card->MasterCardID = masterCardID;
    card->Level = card->SkillLevel1 = 1;
    // Init works out job, slot and stats from the fields above, so it must follow them and be
    // called again when a test changes one.
    card->Init(&user_);
    user_.allCards.push_back(card);
    return card;
  }

  static std::vector<int> IDs(const OwnedCards& cards) {
    std::vector<int> ids;
    for (const auto& card : cards) {
      ids.push_back(card->ID);
    }
    return ids;
  }

  // A Wednesday.
  const DateTime now_ = DateTime::FromCalendar(2030, 5, 15, 12);
  MasterTable tables_;
  UserInfo user_;
  int timesElixirFilled_ = 0;

 private:
  // These stay below the members they use: they are built after them and released before them.
  ScopedTables tablesInForce_{tables_};
  ScopedGameContext contextInForce_{*this};
  ScopedServerTime clock_{now_};
};

}  // namespace orvalen
