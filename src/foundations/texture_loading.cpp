/*
 * Finds pictures by name for the interface, and holds the helpers that build content server
 * addresses. A name that starts with "http" is looked up in memory, then in a cache file, and is
 * downloaded last; other names go to Texture::Find. A downloaded picture is written to its cache
 * file and then kept in memory, so later loads stop at an earlier step.
 */
#include <map>

#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "platform/core/encoding.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "platform/core/text_table.h"
#include "platform/scene/world.h"
#include "platform/services/http.h"
#include "platform/services/services.h"
#include "platform/ui/image.h"

namespace orvalen::ClientUtil {
namespace {

// A cache file is "format,width,height," in four digits each, then the pixels in Base64.
constexpr int kPixelFormat = 1;
// Three fields of four digits, each with its comma: 3 * 5 = 15.
constexpr size_t kHeaderLength = 15;

WorldLocal<std::string> contentServerUrl;
// Holds only pictures with web addresses, under the full address. Nothing here takes an entry out
// again.
WorldLocal<std::map<std::string, TexturePtr>> textureCache;

// The server chooses picture names, and "Data" is the folder of the cached design tables.
std::optional<Path> CacheFileOf(std::string_view address) {
  // Below the server address, "Event/banner.png" becomes "Event_banner.png", so the cache needs no
  // subfolders. A name that is refused here is not downloaded either.
  const std::string name = ReplaceAll(ReplaceAll(address, ContentServerUrl(), ""), "/", "_");
  return IsPlainFileName(name) && name != "Data" ? std::optional(Folders::Cache() / name)
                                                 : std::nullopt;
}

std::string WriteCacheText(const Bitmap& picture) {
  const std::string_view pixels(reinterpret_cast<const char*>(picture.Data()),
                                sizeof(Pixel) * picture.Width() * picture.Height());
  return Format("{0:0000},{1:0000},{2:0000},{3}", kPixelFormat, picture.Width(), picture.Height(),
                EncodeBase64(pixels));
}

// In "0001,0064,0032," the fields start at 0, 5 and 10, giving a picture 64 wide and 32 high. Its
// pixels must then fill exactly 64 * 32 * sizeof(Pixel) bytes.
std::optional<Bitmap> ParseCacheText(std::string_view text) {
  if (text.size() < kHeaderLength || TryParseInt(text.substr(0, 4)) != kPixelFormat) {
    return std::nullopt;
  }
  const int width = TryParseInt(text.substr(5, 4)).value_or(0);
  const int height = TryParseInt(text.substr(10, 4)).value_or(0);
  const std::optional<std::string> pixels = DecodeBase64(text.substr(kHeaderLength));
  // An unreadable side has become 0 and is refused here. The sides are checked before they are
  // multiplied, and the exact size match keeps the copy below inside the bitmap.
  if (std::min(width, height) <= 0 || std::max(width, height) > Bitmap::kMaxSide || !pixels ||
      pixels->size() != sizeof(Pixel) * width * height) {
    return std::nullopt;
  }
  Bitmap picture(width, height);
  std::ranges::copy(*pixels, reinterpret_cast<char*>(picture.Data()));
  return picture;
}

std::optional<Bitmap> ReadCached(const Path& file) {
  const std::optional<std::string> text = TryReadFile(file);
  std::optional<Bitmap> picture = text ? ParseCacheText(*text) : std::nullopt;
  if (text && !picture) {
    LogWarning("{} is damaged, and is downloaded again.", file.string());
    // With an error code, a file that cannot be removed does not throw.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  return picture;
}

std::optional<Bitmap> KeepDownloaded(const HttpResponse& response, const Path& file) {
  std::optional<Bitmap> picture;
  try {
    if (response.error.empty()) {
      // Set before the file is written, so a picture that decodes is still returned when the write
      // throws an Error.
      picture = Bitmap::Decode(response.body);
      WriteFileAtomically(file, WriteCacheText(*picture));
    }
  } catch (const Error& error) {
    LogWarning("Cannot keep a downloaded picture: {}", error.what());
  }
  return picture;
}

}  // namespace

// The callback runs once on each path, with a null texture when nothing was found. It runs without
// a wait unless a download is needed. A picture already in memory keeps the filter of its earlier
// load.
Routine LoadTexture(std::string name, std::function<void(TexturePtr)> callback,
                    TextureFilter filter) {
  if (const auto known = textureCache->find(name); known != textureCache->end()) {
    callback(known->second);
    co_return;
  }
  TexturePtr texture;
  if (!name.starts_with("http")) {
    texture = Texture::Find(name);
  } else if (const std::optional<Path> file = CacheFileOf(name)) {
    std::optional<Bitmap> picture = ReadCached(*file);
    if (!picture) {
      const auto download = std::make_shared<HttpTask>(Http::Get(RandomParamUrl(name)));
      co_await download;
      picture = KeepDownloaded(download->Response(), *file);
    }
    if (picture) {
      texture = Texture::FromBitmap(name, std::move(*picture));
      // When two loads of one address overlap, emplace keeps the entry that came first.
      textureCache->emplace(name, texture);
    }
  }
  if (texture) {
    texture->SetFilter(filter);
  } else {
    LogError("Texture not found {}", name);
  }
  callback(texture);
}

// Has no way to wait for a download, so it takes only names that Texture::Find can resolve. A web
// address or an empty name leaves the widget as it was.
void LoadTexture(std::string_view name, const Ref<Picture>& widget) {
  if (name.starts_with("http")) {
    LogError("Url not supported - use callback type function");
  } else if (!Util::IsNullOrEmptyOrNone(name)) {
    widget->texture = Texture::Find(name);
  }
}

// Returns a reference, so the address can be set through it too.
std::string& ContentServerUrl() {
  return *contentServerUrl;
}

// With Korean selected, "CDN-Event/LANGUAGE.png" becomes the server address followed by
// "Event/Korean.png".
std::string ReplaceCDN(std::string_view name) {
  return ReplaceAll(ReplaceAll(name, "CDN-", ContentServerUrl()), "LANGUAGE",
                    TextTable::Language());
}

// The changing parameter makes an old answer from a web cache unlikely. LoadTexture adds it only
// to the request: with it in the cache key, a stored picture would hardly ever be found again.
std::string RandomParamUrl(std::string_view address) {
  return fmt::format("{}?p={}", address, Random::Range(0, 1'000'000));
}

}  // namespace orvalen::ClientUtil
