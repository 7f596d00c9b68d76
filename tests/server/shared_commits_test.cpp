#include <thread>

#include "support/expected_errors.h"
#include "support/power_cut.h"
#include "support/server_test.h"

namespace orvalen {
namespace {

// Requests that wait for the lock meanwhile are committed together, each taken back alone.
class SharedCommits : public ServerTest {
 protected:
  SharedCommits() {
    // On files that the power cut follows.
    Restart();
    other.Join("other");
  }

  // Sends each request from a thread of its own while the server is held up, so that all of them
  // wait for the lock at once, and returns their answers in order.
  std::vector<ServiceResponse> AllAtOnce(
      const std::vector<std::function<ServiceResponse()>>& requests) {
    std::vector<ServiceResponse> answers(requests.size());
    std::vector<std::jthread> senders;
    service->EditSettings([&](OperatorSettings&) {
      for (size_t i = 0; i < requests.size(); ++i) {
        senders.emplace_back([&, i] { answers[i] = requests[i](); });
      }
      while (service->RequestsWaiting() < std::ssize(requests)) {
        std::this_thread::yield();
      }
    });
    senders.clear();
    return answers;
  }

  static std::string ErrNoOf(const ServiceResponse& answer) {
    return ParseJson(answer.body).AsDict()["result"].AsDict()["ErrNo"].ToString();
  }

  // The player as a server started after a power cut now would find it.
  UserInfo AfterACut(const std::string& name) {
    const TempFolder after;
    cut.CopyAsAfterCut(folder.path(), after.path());
    GameService survivor({.dataFolder = after.path(), .seed = 7});
    TestClient again(survivor);
    again.SignIn("login", name);
    again.Call("GameBoot");
    return again.user;
  }

  PowerCut cut;
  TestClient other = NewDevice();
  TestClient stranger = NewDevice();
};

TEST_F(SharedCommits, ARefusalAmongThemTakesBackOnlyItsOwnAndTheRestSurviveAPowerCut) {
  const int stamina = me.user.Stamina;
  const Value helper =
      me.Call("RecommendedUser").At("RecommendedFriends").AsList().at(0).AsDict()["objectId"];
  const uint64_t commits = service->Commits();
  const std::vector<ServiceResponse> answers = AllAtOnce({
      [&] { return other.Send("functions/SetNickname", {{"Nickname", "Alpha"}}); },
      [&] {
        return me.Send("functions/NormalStart", {{"DungeonID", 1}, {"FriendInfoID", helper}});
      },
      [&] { return stranger.Send("functions/SetNickname", {{"Nickname", "Beta"}}); },
  });
  EXPECT_EQ(ErrNoOf(answers[0]), "0");
  EXPECT_EQ(ErrNoOf(answers[1]), "DUNGEON_NOT_OPEN");
  EXPECT_EQ(answers[2].status, 401);
  EXPECT_EQ(service->Commits(), commits + 1);

  EXPECT_EQ(AfterACut("other").GetNickname(), "Alpha");
  EXPECT_EQ(AfterACut("me").Stamina, stamina);
  EXPECT_EQ(me.StartDungeon(0)["ErrNo"].ToString(), "0");
}

// None of them is told of a success that the disk did not take, nor is any of it kept.
TEST_F(SharedCommits, ACommitThatFailsFailsEveryRequestInItAndKeepsNoneOfThem) {
  const std::string before = me.user.GetNickname();
  cut.FillTheDisk();
  {
    const ExpectedErrors complaint("for its disk is full");
    const std::vector<ServiceResponse> answers = AllAtOnce({
        [&] { return me.Send("functions/SetNickname", {{"Nickname", "Gamma"}}); },
        [&] { return other.Send("functions/SetNickname", {{"Nickname", "Delta"}}); },
    });
    for (const ServiceResponse& answer : answers) {
      EXPECT_EQ(answer.status, 507);
    }
  }
  cut.MendTheDisk();
  EXPECT_NE(AfterACut("other").GetNickname(), "Delta");
  // Nor does the server remember any of it, and it goes on.
  me.Call("GameBoot");
  EXPECT_EQ(me.user.GetNickname(), before);
  EXPECT_EQ(me.ErrNo("SetNickname", {{"Nickname", "Gamma"}}), "0");
}

}  // namespace
}  // namespace orvalen
