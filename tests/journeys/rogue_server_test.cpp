/*
 * Points the game at a local HTTP server whose table download the test makes up, and checks that a
 * table named by a file's path leaves that file as it was. Serve has to run before Launch, because
 * it sets the address the game connects to.
 */
#include <thread>

#include <httplib.h>

#include "platform/core/json.h"
#include "support/expected_errors.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

// A server that answers the table download as a test tells it to.
class RogueServerJourney : public GameTest {
 protected:
  void Serve(const Dict& tables) {
    http_.Post(".*", [body = ToJson(Dict{{"result", tables}})](const httplib::Request&,
                                                               httplib::Response& response) {
      response.set_content(body, "application/json");
    });
    http_.Get(".*", [](const httplib::Request&, httplib::Response&) {});
    // The port is bound before the thread starts, so its number is known in time for the address.
    serverUrl = fmt::format("http://127.0.0.1:{}", http_.bind_to_any_port("127.0.0.1"));
    thread_ = std::jthread([this] { http_.listen_after_bind(); });
  }
  // Without the stop, listen_after_bind would not return, and the jthread, declared last and so
  // destroyed first, would wait in its join.
  ~RogueServerJourney() override { http_.stop(); }

 private:
  httplib::Server http_;
  std::jthread thread_;
};

TEST_F(RogueServerJourney, ATableNameCannotReachAFileOutsideTheCache) {
  const Path victim = dataFolder / "precious";
  WriteFileAtomically(victim, "mine");
  Serve({{victim.string(), "[]"}, {victim.string() + "_Ver", "1"}, {"TimeStamp", "rogue"}});
  const ExpectedErrors complaint("is not the name of a table");
  Launch();
  WaitUntil([this] { return ShowsText("(1/5)"); }, "the offer to try again");
  EXPECT_EQ(ReadFile(victim), "mine");
}

}  // namespace
}  // namespace orvalen
