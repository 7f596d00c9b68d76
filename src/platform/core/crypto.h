#pragma once

#include <string>
#include <string_view>

namespace orvalen {

std::string Sha256Hex(std::string_view bytes);

// That many unguessable bytes, as twice as many hexadecimal digits.
std::string RandomHex(size_t bytes);

// Argon2id, with the salt and the cost inside the result.
std::string HashPassword(std::string_view password);
bool VerifyPassword(const std::string& hash, std::string_view password);

}  // namespace orvalen
