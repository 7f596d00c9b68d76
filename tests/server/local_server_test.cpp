#include "server/local_server.h"

#include <gmock/gmock.h>
#include <httplib.h>

#include "support/expected_errors.h"
#include "support/test_files.h"

namespace orvalen {
namespace {

TEST(LocalServer, RefusesWhatIsTooLargeOrOutsideItsPublicFolder) {
  TempFolder folder;
  WriteFileAtomically(folder / "public/news.txt", "news");
  const LocalServer server({.dataFolder = folder.path()});
  httplib::Client http("127.0.0.1", server.Port());
  http.set_url_encode(false);

  EXPECT_EQ(http.Get("/public/news.txt?p=1")->body, "news");
  for (const char* path : {"/public/../accounts.db", "/public/%2e%2e/settings.json",
                           "/public//etc/passwd", "/accounts.db"}) {
    EXPECT_EQ(http.Get(path)->status, 404) << path;
  }
  EXPECT_EQ(http.Post("/api/signup", std::string(3'000'000, ' '), "application/json")->status, 413);
  EXPECT_EQ(http.Post("/api/signup", "{}", "application/json")->status, 403);

  // A body without a stated length is cut off too, wherever it is sent.
  const std::string chunk(100'000, ' ');
  for (const char* path : {"/api/signup", "/elsewhere"}) {
    int chunksLeft = 1000;
    const auto flood = [&](size_t, httplib::DataSink& sink) {
      if (--chunksLeft == 0) {
        sink.done();
        return true;
      }
      return sink.write(chunk.data(), chunk.size());
    };
    http.Post(path, flood, "application/json");
    EXPECT_GT(chunksLeft, 0) << path;
  }

  TempFolder second;
  EXPECT_THAT(MessageThrownBy(
                  [&] { LocalServer({.dataFolder = second.path()}, "127.0.0.1", server.Port()); }),
              testing::HasSubstr("cannot listen"));
}

}  // namespace
}  // namespace orvalen
