/*
 * Parses dotted version numbers and checks the build's own version against a minimum. Meets parses
 * both texts, so a malformed minimum throws instead of answering false.
 */
#include "foundations/core/my_version.h"

#include "platform/core/build_info.h"
#include "platform/core/error.h"
#include "platform/core/strings.h"

namespace orvalen {

Version Version::Parse(std::string_view text) {
  const std::vector<std::string> pieces = Split(text, '.');
  Version version;
  // This bound also keeps the loop inside the array of parts.
  bool valid = pieces.size() >= 2 && pieces.size() <= version.parts.size();
  for (size_t i = 0; valid && i < pieces.size(); ++i) {
    // Text that is no number becomes -1 and fails like a negative one, since -1 is kept for absent
    // parts.
    version.parts[i] = TryParseInt(pieces[i]).value_or(-1);
    valid = version.parts[i] >= 0;
  }
  if (!valid) {
    throw Error("\"{}\" is not a version number", text);
  }
  return version;
}

std::string MyVersion::version() {
  return std::string(BuildVersion());
}

Version MyVersion::GetVersion() {
  return Version::Parse(version());
}

bool MyVersion::Meets(std::string_view minimum) {
  return minimum.empty() || Version::Parse(minimum) <= GetVersion();
}

}  // namespace orvalen
