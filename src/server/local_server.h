#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "server/game_service.h"

namespace orvalen {

// The game's server on a port of this machine. It answers from the moment it is constructed.
class LocalServer {
 public:
  // Port 0 is any free one. Throws when the port is taken or the stored files cannot be used.
  explicit LocalServer(const ServerOptions& options, const std::string& host = "127.0.0.1",
                       int port = 0);
  ~LocalServer();

  int Port() const;
  // What clients are given: "http://127.0.0.1:<port>/api/".
  std::string Url() const;
  GameService& service();

  // A bad connection, for tests.
  enum class Fault {
    LoseRequest,  // The server never sees it.
    LoseReply,    // The server carries it out, and the client never hears.
  };
  // Spoils the next `count` requests whose path ends in `path`. A count of 0 ends that.
  void Fail(std::string path, int count = 1, Fault fault = Fault::LoseRequest);
  void DelayReplies(std::chrono::milliseconds delay);

 private:
  class Listener;
  std::unique_ptr<Listener> listener_;
};

}  // namespace orvalen
