#include "campaign/device.h"

#include "platform/core/json.h"

namespace orvalen {
namespace {

// A draw, the super box and a crafted card name what they gave on their own, not in the lists of
// the protocol, and the screens that show them keep them: "NewCard" or "UpdatedCard", or the nine
// of a multiple draw.
void KeepShownCards(UserInfo& user, const Dict& reply) {
  List shown = reply["Cards"].IsList() ? reply["Cards"].AsList() : List();
  for (const char* key : {"NewCard", "UpdatedCard"}) {
    if (reply[key].IsDict()) {
      shown.push_back(reply[key]);
    }
  }
  if (shown.empty()) {
    return;
  }
  for (const Value& fields : shown) {
    auto card = FromValue<std::shared_ptr<CardInfo>>(fields);
    if (std::ranges::find(user.allCards, card->ID, &CardInfo::ID) == user.allCards.end()) {
      user.allCards.push_back(std::move(card));
    } else {
      user.Apply(std::move(card));
    }
  }
  for (const auto& card : user.allCards) {
    card->Init(&user);
  }
  user.UpdateUserStat();
}

}  // namespace

Device::Device(const Path& serverFolder, uint64_t seed)
    : service_(
          std::make_unique<GameService>(ServerOptions{.dataFolder = serverFolder, .seed = seed})),
      client_([this](const ServiceRequest& request) { return service_->Handle(request); }) {
  client_.Join("campaign");
}

Device::~Device() = default;

Dict Device::Call(const std::string& function, const Dict& parameters) {
  Dict sent = parameters.Copy();
  if (presets_) {
    sent.Set("CardSlotPresetsStr", ToJson(ToValue(*presets_)));
    sent.Set("CurrentCardPresetIndex", user().CurrentCardPresetIndex);
  }
  sent.Set("RuneSetting", ToValue(user().RuneSetting));
  sent.Set("UsingRuneIndex", user().RuneIndex);
  quests_.AddTo(sent);
  Dict reply = client_.Call(function, sent);
  KeepShownCards(user(), reply);
  return reply;
}

Dict Device::Require(const std::string& function, const Dict& parameters) {
  Dict reply = Call(function, parameters);
  if (reply["ErrNo"].ToString() != "0") {
    throw Error("{} was refused: {}", function, reply["ErrNo"].ToString());
  }
  return reply;
}

void Device::Pass(TimeSpan span) {
  Clock::Advance(span);
  // As the game's timers count them between replies.
  user().UpdateUserStatTimer();
}

void Device::Wait(TimeSpan span) {
  Clock::Advance(span);
  Require("GameBoot");
}

void Device::SetDeck(const std::vector<int>& preset) {
  std::vector<std::vector<int>> presets = user().CardSlotPresets;
  presets.at(user().CurrentCardPresetIndex) = preset;
  presets_ = std::move(presets);
}

}  // namespace orvalen
