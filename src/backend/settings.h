#pragma once

#include <string>

namespace orvalen {

// The addresses and keys of this build, from content/settings.json.
struct ClientSettings {
  // Read once in each run, and may be changed before the title scene loads.
  static ClientSettings& Current();

  // Each ends in "/api/". With no live address, the game starts a server of its own and puts that
  // here.
  std::string liveServer;
  std::string devServer;
  std::string localServer;
  // The game's own server gets a new port on every launch, but stays the same server.
  bool liveServerIsBuiltIn = false;

  std::string supportMail;
  std::string pushAppId;
  std::string identityPoolId;
  std::string twitterConsumerKey;
};

}  // namespace orvalen
