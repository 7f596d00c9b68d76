#include "campaign/device.h"

#include "platform/core/json.h"

namespace orvalen {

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
  return client_.Call(function, sent);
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
