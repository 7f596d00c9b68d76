/*
 * Gathers what a cloud function changes into one reply, and keeps the table that finds functions
 * by name. During a call, changed cards are only noted by ID; SendCards turns them into reply
 * entries, at the latest in Finish. Random draws share the realm's generator, so each one moves it
 * on for the next.
 */
#include "server/call.h"

#include <map>

#include "data/operator_rules.h"
#include "foundations/core/server_time.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

// A local static is built on first use, so Declare can run from the static initialisers of other
// source files in whatever order they come. The keys are views, so a name must outlive the map, as
// the macros' string literals do.
std::map<std::string_view, CloudFunction>& Functions() {
  static std::map<std::string_view, CloudFunction> functions;
  return functions;
}

}  // namespace

// A name that is already taken keeps its first function, and false comes back.
bool CloudFunction::Declare(std::string_view name, CloudFunction function) {
  return Functions().emplace(name, function).second;
}

const CloudFunction* CloudFunction::Find(std::string_view name) {
  const auto found = Functions().find(name);
  return found == Functions().end() ? nullptr : &found->second;
}

Call::Call(Realm& where, const Session& who, orvalen::Player& caller, Dict request)
    : realm(where),
      session(who),
      player(caller),
      user(caller.user),
      tables(MasterTable::Instance()),
      now(Util::GetServerTime()),
      parameters(request) {}

void Call::LogAction(std::string_view function, Dict details) {
  List rewards;
  for (const Value& shown : reply.Contains("Rewards") ? reply["Rewards"].AsList() : List()) {
    if (!shown.AsDict().Contains("Card")) {
      rewards.push_back(shown);
    }
  }
  realm.logs.Add(Logs::kActions, user.objectId,
                 {{"Func", function},
                  {"Param", details},
                  {"ExtraReward", rewards},
                  {"AcquiredCardMIDs", acquiredMasterCards_}});
}

int Call::Roll(size_t count) {
  return count == 0 ? 0 : static_cast<int>(realm.dice() % count);
}

int Call::RollWeighted(const std::vector<double>& weights) {
  return std::discrete_distribution(weights.begin(), weights.end())(realm.dice);
}

bool Call::Chance(double probability) {
  return std::uniform_real_distribution()(realm.dice) < probability;
}

void Call::Append(std::string_view key, Value entry) {
  if (!reply.Contains(key)) {
    reply.Set(key, List());
  }
  reply.Find(key)->AsList().push_back(std::move(entry));
}

// A card that is both new and updated goes out only as new. The sets are emptied so that Finish,
// after an earlier call, does not send the same cards twice.
void Call::SendCards() {
  for (const int id : newCards_) {
    Append("NewCards", CardFields(*user.GetCardInfo(id)));
    updatedCards_.erase(id);
  }
  for (const int id : updatedCards_) {
    Append("UpdatedCards", CardFields(*user.GetCardInfo(id)));
  }
  newCards_.clear();
  updatedCards_.clear();
}

Dict Call::Finish() {
  player.books.lastActive = now;
  // Refreshed before the cards and the player are written, so that the reply shows them after the
  // function's changes.
  player.Refresh();
  SendCards();
  if (sendsPlayer_) {
    reply.Set("MyFriendInfo", player.MyFriendInfo());
    reply.Set("GameUser", player.GameUser());
  }
  return reply;
}

std::vector<EnchantEvent> Call::OperatorEvents() const {
  return BakeActiveSets(realm.settings.AdminEvent);
}

bool Call::IsBlocked(std::string_view uiTag) const {
  return IsTagBlocked(realm.settings.BlockContents, uiTag);
}

}  // namespace orvalen
