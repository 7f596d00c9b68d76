#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvalen {

// Bytes travel in std::string.

std::string EncodeBase64(std::string_view bytes);
std::optional<std::string> DecodeBase64(std::string_view text);
std::string EncodeHex(std::string_view bytes);

// Escapes everything but letters, digits and -_.~, so the result is safe as one query value.
std::string EscapeUriValue(std::string_view text);
// Escapes only what may not stand in an address, and leaves its punctuation alone.
std::string EscapeUri(std::string_view address);

}  // namespace orvalen
