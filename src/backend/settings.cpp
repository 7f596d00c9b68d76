#include "backend/settings.h"

#include "platform/core/json.h"
#include "platform/scene/world.h"
#include "platform/services/asset_store.h"

namespace orvalen {

REFLECT(ClientSettings, FIELD(liveServer), FIELD(devServer), FIELD(localServer), FIELD(supportMail),
        FIELD(pushAppId), FIELD(identityPoolId), FIELD(twitterConsumerKey));

ClientSettings& ClientSettings::Current() {
  static WorldLocal<std::optional<ClientSettings>> settings;
  if (!*settings) {
    try {
      // Written by hand, so a name that is no setting is an error rather than a default.
      *settings = FromValue<ClientSettings>(ParseJson(AssetStore::Read("settings.json")),
                                            ReadRules::Strict);
    } catch (const Error& error) {
      throw Error("settings.json: {}", error.what());
    }
  }
  return **settings;
}

}  // namespace orvalen
