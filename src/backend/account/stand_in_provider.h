#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvalen {

inline constexpr std::array<std::string_view, 3> kSignInProviders{"facebook", "google", "twitter"};

// Who the player is at an outside sign-in service.
struct ProviderIdentity {
  std::string id;
  std::string token;
};

// Stands in for the services, without contacting any: it signs the player in at once, as an
// identity that is made up on first use and kept in the data folder, in "stand-in-<provider>". A
// device with a copy of that file is the same person. Throws when the file cannot be written.
ProviderIdentity SignInToStandIn(std::string_view provider);

}  // namespace orvalen
