/*
 * Turns bytes into Base64 and hexadecimal text, decodes Base64, and percent-escapes text for
 * addresses. Both escaping functions share EscapeExcept and differ only in the punctuation they
 * keep.
 */
#include "platform/core/encoding.h"

#include <fmt/core.h>
#include <sodium.h>

namespace orvalen {
namespace {

std::string EscapeExcept(std::string_view text, std::string_view punctuation) {
  std::string escaped;
  for (const char c : text) {
    const bool alphanumeric =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (alphanumeric || punctuation.find(c) != std::string_view::npos) {
      escaped += c;
    } else {
      // Works byte by byte, so a UTF-8 é becomes %C3%A9. The cast keeps bytes above 0x7F from
      // being formatted as negative numbers.
      escaped += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return escaped;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // The encoded length includes a terminating zero, which is dropped here.
  text.pop_back();
  return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string bytes(text.size(), '\0');
  size_t length = 0;
  // Spaces and line breaks are ignored, so wrapped text decodes. Empty text skips the call and
  // gives an empty string.
  if (!text.empty() && sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()),
                                         bytes.size(), text.data(), text.size(), " \r\n", &length,
                                         nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::string EncodeHex(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    text += fmt::format("{:02x}", static_cast<unsigned char>(byte));
  }
  return text;
}

std::string EscapeUriValue(std::string_view text) {
  return EscapeExcept(text, "-_.~");
}

std::string EscapeUri(std::string_view address) {
  // The percent sign is kept, so an existing %20 is not escaped a second time.
  return EscapeExcept(address, "-_.~:/?#[]@!$&'()*+,;=%");
}

}  // namespace orvalen
