/*
 * Starts attribution on waking, and passes each event name to both reporting services once, using
 * a set in memory to drop repeats.
 */
#include "backend/user_action_analyzer.h"

#include "platform/core/crypto.h"
#include "platform/services/device.h"
#include "platform/services/phone.h"

namespace orvalen {

void UserActionAnalyzer::OnWake() {
  Attribution::Start(Sha256Hex("attribution " + Device::SecretId()));
}

void UserActionAnalyzer::OnFirstDayEvent(const std::string& name) {
  if (firstTimeExperience_.insert(name).second) {
    Attribution::Report(name);
    Analytics::Report(name);
  }
}

}  // namespace orvalen
