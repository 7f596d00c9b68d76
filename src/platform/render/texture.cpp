#include "platform/render/texture.h"

#include <fstream>
#include <map>
#include <ranges>

#include "platform/core/error.h"
#include "platform/core/json.h"
#include "platform/render/gl/surface.h"
#include "platform/scene/world.h"
#include "platform/services/asset_store.h"

namespace orvalen {
namespace {

// A PNG file states its size within this many bytes.
constexpr int kPngHeadLength = 24;

struct PackedTextures {
  Dict sizes = ParseJson(AssetStore::TryRead("textures.json").value_or("{}")).AsDict();
  std::map<std::string, TexturePtr, std::less<>> loaded;
};

// The device's copies of sheets that went, which the next sheets of their size take over: the
// driver is slow to get fresh memory, some 18 ms for 16 MB, and it does not soon hand back all the
// memory of textures that are deleted (of three sheets deleted at once, one's stayed). With one
// spare, ten battles of the game bench reached 369-387 MB at their highest, against 337-371 with
// two; with three or four, 368-378. Like the device, they are never freed.
constexpr size_t kSpareSheets = 2;
std::vector<std::unique_ptr<gl::Surface>>& SpareSheets() {
  static auto* spares = new std::vector<std::unique_ptr<gl::Surface>>();
  return *spares;
}

// The sizes that sheets have been made in. A blank picture of one of them, such as the card atlas
// that the menu's table photographs its cards into, also takes a spare and hands its own back:
// deleted while the driver still held work that drew into it, the atlas's 16 MB stayed for the
// rest of the run in about half of the game bench's runs, from the first battle on.
std::vector<glm::ivec2>& SheetSizes() {
  static auto* sizes = new std::vector<glm::ivec2>();
  return *sizes;
}

bool IsSheetSize(int width, int height) {
  return std::ranges::find(SheetSizes(), glm::ivec2(width, height)) != SheetSizes().end();
}

std::unique_ptr<gl::Surface> TakeSpare(int width, int height) {
  std::vector<std::unique_ptr<gl::Surface>>& spares = SpareSheets();
  std::erase_if(spares, [](const auto& surface) { return !surface->IsUsable(); });
  // The newest, whose memory was touched last.
  const auto spare = std::ranges::find_if(spares | std::views::reverse, [&](const auto& surface) {
    return surface->Width() == width && surface->Height() == height;
  });
  if (spare == spares.rend()) {
    return nullptr;
  }
  std::unique_ptr<gl::Surface> taken = std::move(*spare);
  spares.erase(std::next(spare).base());
  taken->MarkNew();
  return taken;
}

WorldLocal<PackedTextures> packed;

// What the file lacks comes as zeroes, which no decoder accepts.
std::string ReadPart(const Path& file, int offset, int length) {
  std::string bytes(static_cast<size_t>(length), '\0');
  std::ifstream(file, std::ios::binary).seekg(offset).read(bytes.data(), length);
  return bytes;
}

}  // namespace

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height), size_(width, height) {
  if (width < 1 || height < 1 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) {
    throw Error("texture \"{}\" cannot be {} x {} pixels", name_, width, height);
  }
}

Texture::~Texture() {
  if (!surface_ || !surface_->IsUsable() || surface_->HasDepth() ||
      format_ != PixelFormat::Colour || (cleared_ && !IsSheetSize(width_, height_))) {
    return;
  }
  // The newest spare is kept rather than deleted, since the one that goes is then always a spare
  // sheet, which nothing has drawn into.
  std::vector<std::unique_ptr<gl::Surface>>& spares = SpareSheets();
  if (spares.size() >= kSpareSheets) {
    spares.erase(spares.begin());
  }
  spares.push_back(std::move(surface_));
}

TexturePtr Texture::Find(std::string_view path) {
  if (const auto known = packed->loaded.find(path); known != packed->loaded.end()) {
    return known->second;
  }
  if (path == White()->Name()) {
    return White();
  }
  const std::string name(path);
  const std::optional<Path> file = AssetStore::Locate(name + ".png");
  if (!file) {
    return nullptr;
  }
  glm::ivec2 pixels;
  try {
    pixels = Bitmap::Measure(ReadPart(*file, 0, kPngHeadLength));
  } catch (const Error& error) {
    throw Error("{}.png: {}", name, error.what());
  }
  const TexturePtr texture(new Texture(name, pixels.x, pixels.y));
  texture->packedBytes_ = [file = *file] { return ReadFile(file); };
  if (const Value* size = packed->sizes.Find(path)) {
    texture->size_ = FromValue<Vec2>(*size);
  }
  packed->loaded[name] = texture;
  return texture;
}

TexturePtr Texture::Load(std::string_view path) {
  TexturePtr texture = Find(path);
  if (!texture) {
    throw Error("there is no texture \"{}\"", path);
  }
  return texture;
}

TexturePtr Texture::InBundle(std::string name, glm::ivec2 pixels, const std::string& file,
                             int offset, int length) {
  const TexturePtr texture = Blank(std::move(name), pixels.x, pixels.y);
  texture->packedBytes_ = [=] { return ReadPart(file, offset, length); };
  return texture;
}

Bitmap Texture::DecodePacked() const {
  Bitmap pixels = Bitmap::Decode(packedBytes_());
  if (!IsCoveredBy(pixels)) {
    throw Error("the picture is not {} x {} pixels", width_, height_);
  }
  return pixels;
}

TexturePtr Texture::Decode(std::string name, std::string_view bytes) {
  return FromBitmap(std::move(name), Bitmap::Decode(bytes));
}

TexturePtr Texture::FromBitmap(std::string name, Bitmap pixels) {
  const TexturePtr texture = Blank(std::move(name), pixels.Width(), pixels.Height());
  texture->Write(std::move(pixels), 0, 0);
  return texture;
}

TexturePtr Texture::Blank(std::string name, int width, int height, PixelFormat format) {
  TexturePtr texture(new Texture(std::move(name), width, height));
  texture->format_ = format;
  return texture;
}

TexturePtr Texture::Sheet(std::string name, int width, int height) {
  TexturePtr texture = Blank(std::move(name), width, height);
  texture->cleared_ = false;
  if (!IsSheetSize(width, height)) {
    SheetSizes().emplace_back(width, height);
  }
  return texture;
}

const TexturePtr& Texture::White() {
  static WorldLocal<TexturePtr> white;
  if (!*white) {
    *white = FromBitmap("white", Bitmap(1, 1, Pixel::From(Color::White())));
  }
  return *white;
}

void Texture::RequireInside(int x, int y, int width, int height) const {
  if (x < 0 || y < 0 || x + width > width_ || y + height > height_) {
    throw Error("{} x {} pixels at ({}, {}) do not fit into texture \"{}\"", width, height, x, y,
                name_);
  }
}

bool Texture::IsCoveredBy(const Bitmap& patch) const {
  return patch.Width() == width_ && patch.Height() == height_;
}

namespace {
std::uint64_t changes = 0;
}  // namespace

std::uint64_t Texture::Changes() {
  return changes;
}

void Texture::Write(Bitmap patch, int x, int y) {
  RequireInside(x, y, patch.Width(), patch.Height());
  ++changes;
  if (IsCoveredBy(patch)) {
    patches_.clear();
  }
  patches_.push_back({std::move(patch), x, y});
}

void Texture::WriteUnseen(Bitmap patch, int x, int y, std::optional<bool> opaque) {
  RequireInside(x, y, patch.Width(), patch.Height());
  ++changes;
  patches_.push_back({std::move(patch), x, y, false, opaque});
}

void Texture::CopyFrom(Texture& source, int x, int y) {
  RequireInside(x, y, source.width_, source.height_);
  ++changes;
  OnDevice().CopyFrom(source.OnDevice(), x, y);
}

Bitmap Texture::Read() {
  return OnDevice().Read();
}

Bitmap Texture::Read(int x, int y, int width, int height) {
  RequireInside(x, y, width, height);
  return OnDevice().Read(x, y, width, height);
}

Rect Texture::UvOf(int x, int y, int width, int height) const {
  const Vec4 uv = Vec4(x, y, width, height) / Vec4(width_, height_, width_, height_);
  return {uv.x, uv.y, uv.z, uv.w};
}

gl::Surface& Texture::OnDevice() {
  if (!surface_ && !patches_.empty() && IsCoveredBy(patches_.front().pixels)) {
    surface_ =
        std::make_unique<gl::Surface>(patches_.front().pixels, format_, patches_.front().opaque);
    patches_.erase(patches_.begin());
  } else if (!surface_ && !cleared_) {
    surface_ = TakeSpare(width_, height_);
    if (!surface_) {
      surface_ = std::make_unique<gl::Surface>(width_, height_, format_, false);
    }
  } else if (!surface_ && !IsPacked() && format_ == PixelFormat::Colour &&
             IsSheetSize(width_, height_) && (surface_ = TakeSpare(width_, height_))) {
    surface_->Clear();
  } else if (!surface_) {
    surface_ = IsPacked() ? std::make_unique<gl::Surface>(DecodePacked())
                          : std::make_unique<gl::Surface>(width_, height_, format_);
  }
  for (const Patch& patch : patches_) {
    surface_->Write(patch.pixels, patch.x, patch.y, patch.seen, patch.opaque);
  }
  patches_.clear();
  surface_->SetFilter(filter_);
  return *surface_;
}

}  // namespace orvalen
