/*
 * Turns the SVG sheets of the art folder into stored PNG textures and atlases. ReadSheet sorts the
 * drawings of each sheet into ArtSources, and PackArt bakes them only once all sheets are read,
 * because several sheets may add to one atlas. The texture sizes and atlas names gathered in the
 * context on the way are what WritePictureIndexes stores, so it has to run after PackArt.
 */
#include <map>

#include "pack/art/atlas.h"
#include "pack/art/sheet.h"
#include "pack/pack_context.h"
#include "pack/steps.h"
#include "platform/core/error.h"
#include "platform/core/json.h"
#include "platform/core/value.h"

namespace orvalen {

namespace fs = std::filesystem;

namespace {

struct ArtSources {
  std::vector<Drawing> textures;
  std::map<std::string, std::vector<Drawing>> atlases;
};

void ReadSheet(const fs::path& file, const PackContext& context, ArtSources& sources) {
  const Sheet sheet(context.contentDir, file);
  const std::string atlas = sheet.Root().attribute("atlas").value();
  const pugi::xml_attribute folder = sheet.Root().attribute("folder");
  if (sheet.Root().child("sprite") && atlas.empty() && !folder) {
    throw Error("a sheet of sprites needs an \"atlas\" or a \"folder\" attribute");
  }
  // Without the attribute, the sheet's own place decides: in art/ui/icons.svg, a drawing "star"
  // becomes the texture "ui/star".
  const fs::path textureFolder =
      folder ? fs::path(folder.value())
             : file.lexically_relative(context.contentDir / "art").parent_path();
  for (Drawing& drawing : sheet.Drawings()) {
    // Copied rather than moved, since a sheet with both attributes also makes a texture of the
    // drawing below. The atlas keeps the plain name, without the folder.
    if (!atlas.empty()) {
      sources.atlases[atlas].push_back(drawing);
    }
    if (atlas.empty() || folder) {
      drawing.name = (textureFolder / drawing.name).generic_string();
      sources.textures.push_back(std::move(drawing));
    }
  }
}

}  // namespace

void PackArt(PackContext& context) {
  ArtSources sources;
  for (const fs::path& file : context.Sources("art", ".svg")) {
    context.Guard(file, [&] { ReadSheet(file, context, sources); });
  }
  for (const Picture& picture : BakePictures(std::move(sources.textures), context)) {
    context.Guard(picture.drawing.source, [&] {
      context.store.Put(picture.drawing.name + ".png", picture.png);
      // The size recorded is that of the drawing's box, not the picture's own width and height.
      context.textures[picture.drawing.name] = {picture.box.width, picture.box.height};
    });
  }
  for (auto& [name, drawings] : sources.atlases) {
    PackAtlas(name, BakePictures(std::move(drawings), context), context);
  }
}

void WritePictureIndexes(PackContext& context) {
  Dict textures;
  for (const auto& [name, size] : context.textures) {
    textures.Set(name, List{size[0], size[1]});
  }
  context.store.Put("textures.json", ToJson(textures));
  context.store.Put("atlases.json", ToJson(List(context.atlases.begin(), context.atlases.end())));
}

}  // namespace orvalen
