/*
 * Runs the HTTP client against a live server on a loopback port and checks that a request ends in
 * a body or in an error text. The fixture serves from a thread of its own. One route echoes what
 * it gets, and another blocks until teardown, which gives the test a request that can't finish by
 * itself.
 */
#include "platform/services/http.h"

#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <httplib.h>

namespace orvalen {
namespace {

class HttpTasks : public testing::Test {
 protected:
  HttpTasks() {
    server_.Post("/echo", [](const auto& request, auto& response) {
      response.set_content(request.body, "text/plain");
    });
    server_.Get("/stall", [this](const auto&, auto&) { released_.wait(); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }

  ~HttpTasks() override {
    // Releasing comes first: a handler still blocked in /stall would keep the server thread from
    // ending, and the join would hang.
    release_.set_value();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future();
  int port_ = 0;
  std::thread thread_;
};

TEST_F(HttpTasks, AnswerOrFailWithAReason) {
  EXPECT_EQ(Http::PostJson(Url("/echo"), "[1]").Response().body, "[1]");
  EXPECT_EQ(Http::Get(Url("/missing")).Response().error, "HTTP status 404");
  // Five bytes come back against a limit of four.
  EXPECT_EQ(
      HttpTask({.url = Url("/echo"), .body = "12345", .maxResponseBytes = 4}).Response().error,
      "The answer is too large");
  EXPECT_THAT(
      HttpTask({.url = Url("/stall"), .timeout = std::chrono::milliseconds(50)}).Response().error,
      testing::HasSubstr("Timeout"));
  EXPECT_THAT(Http::Get("file:///etc/passwd").Response().error, testing::HasSubstr("protocol"));

  const HttpTask stalled = Http::Get(Url("/stall"));
  EXPECT_FALSE(Http::WaitUntilIdle(std::chrono::milliseconds(10)));
  Http::CancelAll();
  // Checked with no wait in between, so cancelling must complete the task before it returns.
  EXPECT_TRUE(stalled.IsDone());
  EXPECT_NE(stalled.Response().error, "");
}

}  // namespace
}  // namespace orvalen
