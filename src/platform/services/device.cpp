/*
 * Describes the host from uname, SDL and the locale variables, and keeps two secrets in files of
 * the data folder. Both secrets go through StoredSecret, which makes the file on first use and
 * returns the same text afterwards. Clipboard and links depend on HasDisplay: without a display
 * the clipboard lives in Phone's state, and a link goes no further than Phone's record.
 */
#include "platform/services/device.h"

#include <sys/utsname.h>

#include <cstdlib>

#include <SDL.h>

#include "platform/core/crypto.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "platform/services/phone.h"
#include "platform/services/services.h"

namespace orvalen::Device {
namespace {

constexpr size_t kSecretBytes = 16;

constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
    {"de", "German"},     {"es", "Spanish"},  {"fr", "French"},
    {"it", "Italian"},    {"ja", "Japanese"}, {"ko", "Korean"},
    {"pt", "Portuguese"}, {"ru", "Russian"},  {"zh", "Chinese"}};

utsname System() {
  utsname system{};
  uname(&system);
  return system;
}

// A null driver means that SDL's video is not initialized, which counts as having no display.
bool HasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && !Contains("offscreen dummy", driver);
}

}  // namespace

std::string Name() {
  return System().nodename;
}
std::string Model() {
  return fmt::format("{} computer", System().machine);
}
std::string Kind() {
  return "Desktop";
}
std::string Platform() {
  return SDL_GetPlatform();
}
std::string OperatingSystem() {
  return fmt::format("{} {}", System().sysname, System().release);
}

std::string SystemLanguage() {
  std::string_view locale;
  // A later variable overrides an earlier one unless it is unset or empty, so LANG=de_DE.UTF-8
  // with LC_ALL=fr_FR gives French.
  for (const char* variable : {"LANG", "LC_MESSAGES", "LC_ALL"}) {
    const char* value = std::getenv(variable);
    locale = value && *value ? value : locale;
  }
  for (const auto& [code, name] : kLanguages) {
    // Cuts "pt_BR.UTF-8" to "pt". A locale such as "C", or none at all, matches no row and ends in
    // English.
    if (locale.substr(0, locale.find_first_of("_.")) == code) {
      return std::string(name);
    }
  }
  return "English";
}

namespace {

// Kept owner-only in the data folder, and made anew when it is missing or damaged.
std::string StoredSecret(std::string_view name) {
  const Path file = Folders::Data() / name;
  if (std::filesystem::exists(file)) {
    const std::string stored(Trim(ReadFile(file)));
    // 16 bytes make 32 lowercase hex digits. Any other length or character counts as damage.
    if (stored.size() == 2 * kSecretBytes &&
        stored.find_first_not_of("0123456789abcdef") == std::string::npos) {
      return stored;
    }
    // The random suffix keeps a second damaged file from taking the place of the first.
    const Path aside = file.string() + ".damaged-" + RandomHex(4);
    std::filesystem::rename(file, aside);
    LogWarning("{} is damaged. It is kept as {}, and a new one is made.", file.string(),
               aside.string());
  }
  const std::string fresh = RandomHex(kSecretBytes);
  WriteFileAtomically(file, fresh, FileAccess::OwnerOnly);
  return fresh;
}

}  // namespace

std::string SecretId() {
  return StoredSecret("device-id");
}

std::string GuestSecret() {
  return StoredSecret("guest-secret");
}

std::string ClipboardText() {
  if (!HasDisplay()) {
    return Phone::State().clipboard;
  }
  const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
  return text ? text.get() : "";
}

void SetClipboardText(const std::string& text) {
  if (HasDisplay()) {
    SDL_SetClipboardText(text.c_str());
  } else {
    Phone::State().clipboard = text;
  }
}

bool OpenLink(const std::string& address) {
  if (!address.starts_with("http://") && !address.starts_with("https://") &&
      !address.starts_with("mailto:")) {
    LogWarning("Not opening \"{}\": it is no web or mail address.", address);
    return false;
  }
  Phone::Record("OpenLink", {address});
  // Without a display the result is true, though nothing opens.
  return !HasDisplay() || SDL_OpenURL(address.c_str()) == 0;
}

}  // namespace orvalen::Device
