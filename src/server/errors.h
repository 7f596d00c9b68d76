#pragma once

#include <string>

#include "platform/core/error.h"
#include "platform/core/value.h"

namespace orvalen {

// The request is malformed or not allowed. It is answered with an HTTP error and changes nothing.
class RequestError : public Error {
 public:
  RequestError(int httpStatus, const std::string& message) : Error(message), status(httpStatus) {}

  static RequestError Malformed(const std::string& message) { return {400, message}; }
  static RequestError Unauthorized(const std::string& message) { return {401, message}; }
  static RequestError Forbidden(const std::string& message) { return {403, message}; }
  static RequestError NotFound(const std::string& message) { return {404, message}; }

  int status;
};

// The game's rules say no. The call is taken back, and answered with this text key as its "ErrNo".
class Refusal : public Error {
 public:
  explicit Refusal(const std::string& errNo, Dict replyKeys = {}) : Error(errNo), keys(replyKeys) {}

  Dict keys;
  // If not empty, this goes into the log of refused battles.
  Dict evidence;
  // A wrong guess at a secret, such as a coupon's code: a player has only a few an hour.
  bool wrongGuess = false;
};

// For what no honest client would ask.
inline constexpr char kInvalidRequest[] = "INVALID_REQUEST";

inline void Require(bool condition, std::string_view errNo = kInvalidRequest) {
  if (!condition) {
    throw Refusal(std::string(errNo));
  }
}

}  // namespace orvalen
