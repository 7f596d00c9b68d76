#pragma once

#include <functional>
#include <string>

#include "battle/engine/modes/battle_check.h"
#include "battle/engine/sim/simulator.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "server/game_service.h"
#include "server/operator_settings.h"
#include "server/store/player.h"
#include "support/test_files.h"

namespace orvalen {

// One device that speaks the server's protocol, without the game around it.
class TestClient {
 public:
  using Transport = std::function<ServiceResponse(const ServiceRequest&)>;

  explicit TestClient(Transport transport) : transport_(std::move(transport)) {}
  explicit TestClient(GameService& service)
      : TestClient([&service](const ServiceRequest& request) { return service.Handle(request); }) {}

  ServiceResponse Send(std::string path, const Dict& body = {}) {
    return transport_({std::move(path), "ORVALEN_LIVE", token, ToJson(body)});
  }

  // Throws when the server answers with an HTTP error.
  Value Result(std::string path, const Dict& body = {}) {
    const ServiceResponse response = Send(std::move(path), body);
    if (response.status != 200) {
      throw Error("{} {}", response.status, response.body);
    }
    return ParseJson(response.body).AsDict().At("result");
  }

  // What the player's journal keeps of each call of that function, oldest first.
  std::vector<Dict> Logged(std::string_view function) {
    std::vector<Dict> found;
    const Value log =
        Result("classes/UserActionLog", {{"equalTo", Dict{{"GameUser", user.objectId}}}});
    for (const Value& record : log.AsList()) {
      const Dict& entry = record.AsDict()["fields"].AsDict();
      if (entry["Func"].ToString() == function) {
        found.push_back(entry["Param"].AsDict());
      }
    }
    return found;
  }

  // Calls a cloud function, and keeps `user` up to date with its reply.
  Dict Call(const std::string& function, const Dict& parameters = {}) {
    Dict sent{{"GMVersion", "1.0.0"}, {"MasterTableStamp", tableStamp}};
    for (const auto& [key, value] : parameters) {
      sent.Set(key, value);
    }
    const Dict reply = Result("functions/" + function, sent).AsDict();
    Apply(reply);
    return reply;
  }

  std::string ErrNo(const std::string& function, const Dict& parameters = {}) {
    return Call(function, parameters)["ErrNo"].ToString();
  }

  // `how` is "signup" or "login".
  void SignIn(const std::string& how, const std::string& name) {
    token = Result(how, {{"username", name}, {"password", "secret of " + name}})
                .AsDict()
                .At("sessionToken")
                .AsText();
    tableStamp =
        Result("functions/FetchUpdatedMasterData2", MasterTable::Instance().getVersionData())
            .AsDict()
            .At("TimeStamp")
            .AsText();
  }

  // A new account with a new player, booted.
  void Join(const std::string& name) {
    SignIn("signup", name);
    Call("CreateUser");
    Call("GameBoot");
  }

  Dict StartDungeon(int dungeonID) {
    const Value helper =
        Call("RecommendedUser").At("RecommendedFriends").AsList().at(0).AsDict()["objectId"];
    return Call("NormalStart", {{"DungeonID", dungeonID}, {"FriendInfoID", helper}});
  }

  // Plays the battle that the server has set up, until it is won or the player is dead.
  GameMaster PlayBattle() const {
    const UserInfo copy = user;
    GameMaster master;
    master.GameInit(copy);
    master.Action(OpeningAction(master.battle()), false);
    SimpleRNG whim;
    bool won = false;
    Simulator::Play(master, Simulator::Smart, whim, won);
    return master;
  }

  // The parameters of an end call that claims a win.
  Dict WinReport(const SharedList<UserAction>& actions) const {
    return {{"Win", true}, {"PlayStatus", user.PlayStatus}, {"UserActions", ToJson(actions)}};
  }

  std::string token;
  std::string tableStamp;
  std::string friendId;
  UserInfo user;

 private:
  void Apply(const Dict& reply) {
    if (reply.Contains("MyCards")) {
      user.allCards = FromValue<OwnedCards>(reply["MyCards"]);
      user.allRunes = FromValue<decltype(user.allRunes)>(reply["MyRunes"]);
      friendId = reply["MyFriendInfo"].AsDict()["objectId"].AsText();
    }
    for (const char* key : {"ExpUserCard", "UpdatedCards"}) {
      for (const auto& card : FromValue<OwnedCards>(reply[key])) {
        user.Apply(card);
      }
    }
    if (reply.Contains("UserCardInfo")) {
      user.Apply(FromValue<std::shared_ptr<CardInfo>>(reply["UserCardInfo"]));
    }
    std::ranges::copy(FromValue<OwnedCards>(reply["NewCards"]), std::back_inserter(user.allCards));
    if (reply.Contains("GameUser")) {
      user.ClearBattleData();
      Util::CopySameNameValues(reply["GameUser"].AsDict(), user);
      for (const auto& card : user.allCards) {
        card->Init(&user);
      }
      user.UpdateUserStat();
    }
  }

  Transport transport_;
};

}  // namespace orvalen
