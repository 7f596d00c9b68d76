#pragma once

#include <string_view>

#include "platform/core/reflect.h"
#include "server/errors.h"

namespace orvalen {

// One value of a request. One that is missing or of another kind makes the request malformed.
template <class T>
T ReadParameter(const Dict& parameters, std::string_view key) {
  try {
    return FromValue<T>(parameters.At(key), ReadRules::Request);
  } catch (const Error& error) {
    throw RequestError::Malformed(fmt::format("parameter \"{}\": {}", key, error.what()));
  }
}

template <class T>
T ReadParameter(const Dict& parameters, std::string_view key, T otherwise) {
  return parameters[key].IsNull() ? otherwise : ReadParameter<T>(parameters, key);
}

}  // namespace orvalen
