#include "platform/render/sprite.h"

#include <map>

#include "platform/core/error.h"
#include "platform/core/json.h"
#include "platform/render/draw_list.h"
#include "platform/scene/world.h"
#include "platform/services/asset_store.h"

namespace orvalen {
namespace {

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
  void AddAtlas(const std::string& stem, std::vector<SpritePtr>& members) {
    const Value index = ParseJson(AssetStore::Read(stem + ".json"));
    const std::optional<Path> bundle = AssetStore::Locate(stem + ".pictures");
    if (!bundle) {
      throw Error("its pictures are missing");
    }
    for (const auto& [name, entry] : index.AsDict().At("sprites").AsDict()) {
      const Dict& fields = entry.AsDict();
      Sprite sprite;
      sprite.name = name;
      const List& bytes = fields.At("bytes").AsList();
      sprite.texture = Texture::InBundle(name, FromValue<Vec2>(fields.At("pixels")), *bundle,
                                         bytes.at(0).ToInt(), bytes.at(1).ToInt());
      sprite.size = FromValue<Vec2>(fields.At("size"));
      if (const Value* pivot = fields.Find("pivot")) {
        sprite.pivot = FromValue<Vec2>(*pivot);
      }
      if (const Value* border = fields.Find("border")) {
        const Vec4 edges = FromValue<Vec4>(*border);
        sprite.border = {.left = edges.x, .bottom = edges.w, .right = edges.z, .top = edges.y};
      }
      sprites_.emplace(name,
                       members.emplace_back(std::make_shared<const Sprite>(std::move(sprite))));
    }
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
