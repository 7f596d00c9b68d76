/*
 * Shows the card back of the player's current deck and loads it again when the user data changes.
 * Enabling both subscribes and applies the current player at once, so a change that came while the
 * component was disabled is picked up. All instances share the path shown last.
 */
#include "cards/views/card_back_img.h"

#include "data/game_context.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"

namespace orvalen {

COMPONENT(CardBackImg);

std::string CardBackPicture(int cardBackID) {
  const auto& backs = MasterTable::Instance().MasterCardBack;
  // The ID doubles as the row's index, so both ends are checked before the row is read.
  if (cardBackID < 0 || cardBackID >= std::ssize(backs) ||
      Util::IsNullOrEmptyOrNone(backs[cardBackID].Img)) {
    return {};
  }
  return backs[cardBackID].Img;
}

Routine LoadCardBack(std::string picture, std::function<void(TexturePtr)> onLoaded) {
  if (picture.find("CDN-") != std::string::npos) {
    co_await While([] { return ClientUtil::ContentServerUrl().empty(); });
  }
  co_await ClientUtil::LoadTexture(ClientUtil::ReplaceCDN(picture),
                                   [&onLoaded](TexturePtr texture) {
                                     // A failed load never reaches the callback, so the old
                                     // texture and loadedPath stay as they were.
                                     if (texture) {
                                       onLoaded(std::move(texture));
                                     }
                                   });
}

void CardBackImg::OnWake() {
  texture = Get<Picture>();
}

void CardBackImg::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &CardBackImg::Apply);
  if (const UserInfo* player = GameContext::Current().Player()) {
    Apply(*player);
  }
}

void CardBackImg::Apply(const UserInfo& user) {
  if (const std::string picture = CardBackPicture(user.CurCardBackID()); !picture.empty()) {
    StartRoutine(LoadTexture(picture));
  }
}

Routine CardBackImg::LoadTexture(std::string path) {
  co_await LoadCardBack(path, [this, path](TexturePtr loaded) {
    texture->texture = std::move(loaded);
    // The exchange stores the new path and yields the old one. When two instances go from picture
    // A to B, the first to finish announces the change and the second already finds B.
    if (std::exchange(*loadedPath, path) != path) {
      RadioStation::CardBackChanged();
    }
  });
}

}  // namespace orvalen
