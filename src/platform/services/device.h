#pragma once

#include <string>
#include <string_view>

// The machine that the game runs on.
namespace orvalen::Device {

std::string Name();
std::string Model();
std::string Kind();
std::string Platform();
std::string OperatingSystem();
// In English, as the text table names its columns: "English", "Korean".
std::string SystemLanguage();

// A random id of this installation, kept in an owner-only file in the data folder. It names the
// guest account, and is never logged, shown or passed on to outside services as it is.
std::string SecretId();
// Another, which is the guest account's password. It is sent only to sign in.
std::string GuestSecret();

std::string ClipboardText();
void SetClipboardText(const std::string& text);

// Opens an http, https or mailto address in the user's own program. Any other is refused. Without a
// display the address is only recorded (see Phone::Requests).
bool OpenLink(const std::string& address);

}  // namespace orvalen::Device
