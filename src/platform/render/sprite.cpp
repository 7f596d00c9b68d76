#include "platform/render/sprite.h"

#include <array>
#include <map>

#include "platform/core/error.h"
#include "platform/core/json.h"
#include "platform/core/strings.h"
#include "platform/render/draw_list.h"
#include "platform/scene/world.h"
#include "platform/services/asset_store.h"

namespace orvalen {
namespace {

constexpr size_t kIndexFields = 13;

// Every sprite of every atlas. None is decoded until it is drawn.
class SpriteIndex {
 public:
  SpriteIndex() {
    const Value names = ParseJson(AssetStore::TryRead("atlases.json").value_or("[]"));
    for (const Value& name : names.AsList()) {
      const std::string stem = "Atlas/" + name.AsText();
      try {
        AddAtlas(stem, atlases_[name.AsText()]);
      } catch (const Error& error) {
        throw Error("{}: {}", stem, error.what());
      }
    }
  }

  SpritePtr Find(std::string_view name) const {
    const auto found = sprites_.find(name);
    return found == sprites_.end() ? nullptr : found->second;
  }

  const std::vector<SpritePtr>& InAtlas(const std::string& atlas) { return atlases_[atlas]; }

 private:
  // Each line of the index is a sprite: its name, where its PNG starts in the atlas's pictures and
  // how long it is, its width and height in pixels and in units, its pivot (from 0 to 1 from the
  // lower left) and its border (left, top, right, bottom, in units), apart by tabs.
  void AddAtlas(const std::string& stem, std::vector<SpritePtr>& members) {
    const std::string index = AssetStore::Read(stem + ".sprites");
    const std::optional<Path> bundle = AssetStore::Locate(stem + ".pictures");
    if (!bundle) {
      throw Error("its pictures are missing");
    }
    int lineNumber = 0;
    for (std::string_view rest = index; !rest.empty();) {
      const size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      ++lineNumber;
      try {
        SpritePtr sprite = ReadSprite(line, *bundle);
        const std::string& name = sprite->name;
        sprites_.emplace(name, members.emplace_back(std::move(sprite)));
      } catch (const Error& error) {
        throw Error("line {}: {}", lineNumber, error.what());
      }
    }
  }

  static SpritePtr ReadSprite(std::string_view line, const Path& bundle) {
    const auto fields = FieldsOf(line);
    // As the units were read before, as doubles narrowed to floats.
    const auto unit = [&fields](size_t field) {
      return static_cast<float>(ParseDouble(fields.at(field)));
    };
    Sprite sprite;
    sprite.name = fields[0];
    const Vec2 pixels(ParseInt(fields[3]), ParseInt(fields[4]));
    sprite.texture =
        Texture::InBundle(sprite.name, pixels, bundle, ParseInt(fields[1]), ParseInt(fields[2]));
    sprite.size = {unit(5), unit(6)};
    sprite.pivot = {unit(7), unit(8)};
    sprite.border = {.left = unit(9), .bottom = unit(12), .right = unit(11), .top = unit(10)};
    return std::make_shared<const Sprite>(std::move(sprite));
  }

  static std::array<std::string_view, kIndexFields> FieldsOf(std::string_view line) {
    std::array<std::string_view, kIndexFields> fields;
    size_t count = 0;
    for (size_t start = 0; count <= kIndexFields;) {
      const size_t tab = line.find('\t', start);
      if (count < kIndexFields) {
        fields.at(count) = line.substr(start, tab - start);
      }
      ++count;
      if (tab == std::string_view::npos) {
        break;
      }
      start = tab + 1;
    }
    if (count != kIndexFields || fields[0].empty()) {
      throw Error("a sprite needs a name and {} fields apart by tabs", kIndexFields - 1);
    }
    return fields;
  }

  std::map<std::string, SpritePtr, std::less<>> sprites_;
  std::map<std::string, std::vector<SpritePtr>> atlases_;
};

WorldLocal<SpriteIndex> spriteIndex;
WorldLocal<std::map<const Texture*, RoundReach>> reaches;

}  // namespace

SpritePtr Sprite::Find(std::string_view name) {
  return spriteIndex->Find(name);
}

const std::vector<SpritePtr>& Sprite::InAtlas(const std::string& atlas) {
  return spriteIndex->InAtlas(atlas);
}

SpritePtr Sprite::Load(std::string_view name) {
  SpritePtr sprite = Find(name);
  if (!sprite) {
    sprite = Whole(Texture::Find(name));
  }
  if (!sprite) {
    throw Error("there is no sprite \"{}\"", name);
  }
  return sprite;
}

SpritePtr Sprite::Whole(TexturePtr texture) {
  if (!texture) {
    return nullptr;
  }
  Sprite sprite;
  sprite.name = texture->Name();
  sprite.size = texture->Size();
  sprite.texture = std::move(texture);
  return std::make_shared<const Sprite>(std::move(sprite));
}

RoundReach Sprite::Reach() const {
  const auto [known, isNew] = reaches->try_emplace(texture.get());
  if (isNew && texture->IsPacked()) {
    try {
      known->second = RoundReach::Of(texture->DecodePacked());
    } catch (const std::exception&) {
      // Drawn whole, which tells of the fault as it is decoded for drawing.
    }
  }
  return known->second;
}

}  // namespace orvalen
