#pragma once

#include <any>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_context.h"
#include "data/tables/master_table.h"
#include "server/operator_settings.h"
#include "server/parameters.h"
#include "server/store/accounts.h"
#include "server/store/logs.h"
#include "server/store/players.h"
#include "server/store/raids.h"

namespace orvalen {

// What every call works with.
struct Realm {
  Database& database;
  Accounts& accounts;
  Players& players;
  Logs& logs;
  Raids& raids;
  const OperatorSettings& settings;
  std::mt19937_64& dice;
};

// One call of a cloud function by a signed-in player. The function changes `player` and fills
// `reply`; both are kept only if it returns. To say no, it throws a Refusal, as Require and Charge
// do.
class Call : public GameContext {
 public:
  Call(Realm& where, const Session& who, orvalen::Player& caller, Dict request);

  template <class T>
  T Get(std::string_view key) const {
    return ReadParameter<T>(parameters, key);
  }
  template <class T>
  T Get(std::string_view key, T otherwise) const {
    return ReadParameter<T>(parameters, key, otherwise);
  }
  // The enabled row whose ID the parameter gives.
  template <class Row>
  const Row& GetRow(const Table<Row>& table, std::string_view key) const {
    const int id = Get<int>(key);
    Require(table.Has(id) && table[id].Enabled);
    return table[id];
  }

  // Takes an amount of one of the player's integer fields, or refuses with "SHORTAGE_<CURRENCY>".
  void Charge(std::string_view currency, int amount);
  // Gives the reward, and shows it in the reply's "Rewards" under the text key `name`. A rune that
  // finds no room goes to "DroppedRewards" instead.
  void Grant(const GeneralReward& reward, std::string_view name);
  // A card of the design: a new one, or one more plus on the one that the player owns. It is not
  // put into the reply.
  CardInfo& GainCard(int masterCardID);
  // Adds a line to the player's action log, with what has been granted so far.
  void LogAction(std::string_view function, Dict details = {});

  // Adds "GameUser" and "MyFriendInfo" to the reply. Never in a background call: it would undo the
  // edits that the client made meanwhile, and end its preparations for a battle.
  void SendPlayer() { sendsPlayer_ = true; }
  void SendUpdatedCard(const CardInfo& card) { updatedCards_.insert(card.ID); }

  // Puts the new and changed cards into the reply now, which Finish would otherwise do.
  void SendCards();

  // From 0 up to but not including `count`.
  int Roll(size_t count);
  bool Chance(double probability);
  template <class T>
  T Pick(const std::vector<T>& options) {
    return options.at(Roll(options.size()));
  }
  // An index, each as likely as its weight.
  int RollWeighted(const std::vector<double>& weights);

  // A rune of the tier, as near to the level as there is.
  int PickRune(int tier, int level);
  // A new rune in the pouch, with no regard to its room, as the player's own.
  RuneInfo AddRune(int masterRuneID, int position);

  // The whole reply, once the function has returned.
  Dict Finish();

  const UserInfo* Player() const override { return &user; }
  std::vector<EnchantEvent> OperatorEvents() const override;
  bool IsBlocked(std::string_view uiTag) const override;

  Realm& realm;
  const Session& session;
  orvalen::Player& player;
  UserInfo& user;
  const MasterTable& tables;
  const DateTime now;
  const Dict parameters;
  // What the function's `prepare` returned, if it has one.
  std::any prepared;
  Dict reply;

 private:
  void GrantCard(int masterCardID, Dict shown);
  void GrantRune(int masterRuneID, int position, Dict shown);
  int PickCard(int tier);
  void Append(std::string_view key, Value entry);

  bool sendsPlayer_ = false;
  std::set<int> newCards_;
  std::set<int> updatedCards_;
  std::vector<int> acquiredMasterCards_;
};

// A cloud function. Define one beside the others of its area:
//
//   CLOUD_FUNCTION(SellRune) {
//     call.Grant({"Gold", price}, "RUNE_SOLD");
//     call.SendPlayer();
//   }
struct CloudFunction {
  enum class Access {
    Playing,   // The device that booted last, of a player who is not being deleted.
    Entering,  // Any device of the player.
  };

  static bool Declare(std::string_view name, CloudFunction function);
  static const CloudFunction* Find(std::string_view name);

  void (*run)(Call&);
  Access access;
  // The slow part, such as playing a battle again, done first on a copy of the caller's player
  // without holding up anybody else. `run` finds the result in call.prepared, and must check that
  // it still fits the player, who may have changed meanwhile.
  std::any (*prepare)(const orvalen::Player&, const Dict& parameters) = nullptr;
};

#define CLOUD_FUNCTION_FOR(who, name)                                              \
  static void name##Function(Call& call);                                          \
  [[maybe_unused]] static const bool k##name##Declared =                           \
      CloudFunction::Declare(#name, {name##Function, CloudFunction::Access::who}); \
  static void name##Function([[maybe_unused]] Call& call)

#define CLOUD_FUNCTION(name) CLOUD_FUNCTION_FOR(Playing, name)

#define CLOUD_FUNCTION_PREPARED(name, prepare)                                                  \
  static void name##Function(Call& call);                                                       \
  [[maybe_unused]] static const bool k##name##Declared =                                        \
      CloudFunction::Declare(#name, {name##Function, CloudFunction::Access::Playing, prepare}); \
  static void name##Function([[maybe_unused]] Call& call)

// Adds an event that the server has seen itself to its counts of the player's achievements.
void CountAchievement(std::vector<int64_t>& counts, std::string_view type, int value);

// The achievement progress of the common keys, again after the function has counted what it saw.
void BelieveAchievements(Player& player, const Dict& parameters);

// Applies the edits that ride with every request, and returns the keys that acknowledge them. An
// edit that breaks the rules is dropped, and the next "GameUser" sets the client right.
Dict ApplyCommonKeys(Player& player, const Dict& parameters);

}  // namespace orvalen
