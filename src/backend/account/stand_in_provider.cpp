/*
 * Derives an identity from a random secret kept in a file for each provider, so the same file
 * gives the same ID and token at every sign-in.
 */
#include "backend/account/stand_in_provider.h"

#include "platform/core/crypto.h"
#include "platform/core/error.h"
#include "platform/services/services.h"

namespace orvalen {

ProviderIdentity SignInToStandIn(std::string_view provider) {
  const Path file = Folders::Data() / fmt::format("stand-in-{}", provider);
  if (!std::filesystem::exists(file)) {
    WriteFileAtomically(file, RandomHex(16), FileAccess::OwnerOnly);
  }
  const std::string secret = ReadFile(file);
  // Fifteen hex digits are 60 bits, so the number fits what stoull returns. The different prefixes
  // give the ID and the token separate hashes of one secret.
  const std::string digits =
      std::to_string(std::stoull(Sha256Hex("id " + secret).substr(0, 15), nullptr, 16));
  return {.id = digits, .token = Sha256Hex("token " + secret)};
}

}  // namespace orvalen
