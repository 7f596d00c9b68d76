// Sends arbitrary requests as a signed-in player who is in a battle. An input is a path, a line
// break and a body. The server may refuse anything, but may not crash or find itself at fault.

#include <cstdlib>

#include "platform/core/strings.h"
#include "support/test_client.h"

namespace orvalen {
namespace {

struct Target {
  Target() { tables.LoadPacked(); }

  // An input may have ended the battle or the session, or deleted the player.
  void BeInBattle() {
    if (client.Send("me").status != 200 || client.ErrNo("GameBoot") != "0") {
      client.Join(std::to_string(++accounts));
    }
    if (client.user.PlayStatus.empty()) {
      service.AdvanceClock(TimeSpan::FromHours(1));
      client.StartDungeon(0);
    }
  }

  TempFolder folder;
  MasterTable tables;
  ScopedTables tablesInForce{tables};
  GameService service{{.dataFolder = folder.path()}};
  TestClient client{service};
  int accounts = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Target target;
  target.BeInBattle();
  const std::string input =
      ReplaceAll({reinterpret_cast<const char*>(data), size}, "STAMP", target.client.tableStamp);
  const size_t lineEnd = std::min(input.find('\n'), input.size());
  if (target.service
          .Handle({input.substr(0, lineEnd), "ORVALEN_LIVE", target.client.token,
                   input.substr(lineEnd)})
          .status >= 500) {
    std::abort();
  }
  return 0;
}

}  // namespace orvalen
