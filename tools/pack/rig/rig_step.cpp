/*
 * Dresses the enabled rows of the character table with parts from the rig library, bakes the
 * pieces that they use, and stores poses, clips, an atlas and portraits. Figures hold pointers to
 * rows and joints, so the table and the library must live until the portraits are done. The
 * character table must already be in the store when PackRigs starts.
 */
#include <fmt/format.h>

#include <algorithm>

#include "data/tables/char_parts.h"
#include "data/tables/master_table.h"
#include "pack/art/atlas.h"
#include "pack/pack_context.h"
#include "pack/rig/portrait.h"
#include "pack/rig/rig_library.h"
#include "pack/steps.h"
#include "platform/core/error.h"

namespace orvalen {

namespace {

// A row of the Character table, dressed: what it shows at rest, back to front.
struct Figure {
  struct Layer {
    std::string sprite;
    const Joint* joint;
    // Set by Dress for each figure; the shared layers of PiecesOf leave it at its default.
    Color tint;
  };

  const CharacterData* row;
  std::vector<Layer> layers;
};

// Collects the pieces that the figures wear. A piece that nobody wears is never baked.
class Dresser {
 public:
  explicit Dresser(const RigLibrary& library) : library_(library) {}

  Figure Dress(const CharacterData& row) {
    const auto rig = library_.Rigs().find(row.CharType());
    if (rig == library_.Rigs().end()) {
      throw Error("row {}: there is no rig \"{}\"", row.ID, row.CharType());
    }
    Figure figure{&row};
    for (const auto& [type, part] : ParseCharParts(row)) {
      const std::string name = fmt::format("{}.{}.{}", part.charType, type, part.name);
      if (!library_.HasPart(name)) {
        throw Error("row {}: there is no part \"{}\"", row.ID, name);
      }
      const std::vector<Figure::Layer>& pieces = PiecesOf(name, rig->second);
      // Copied, because the same pieces serve other rows, which may have other colours.
      for (Figure::Layer layer : pieces) {
        // The opacity comes from the joint: at 0.5 the piece is half transparent in whatever
        // colour the row gives it.
        layer.tint = part.color.WithAlpha(static_cast<float>(layer.joint->alpha));
        figure.layers.push_back(std::move(layer));
      }
    }
    // Hidden pieces go only after PiecesOf has collected them, so their drawings are still baked
    // although portraits do not show them.
    std::erase_if(figure.layers, [](const Figure::Layer& layer) { return layer.joint->hidden; });
    // A lower order is further back, as portraits paint the layers in sequence.
    std::ranges::sort(figure.layers, {},
                      [](const Figure::Layer& layer) { return layer.joint->order; });
    return figure;
  }

  // Empties the list, so it is called once, after the last figure is dressed.
  std::vector<Drawing> TakeDrawings() { return std::move(drawings_); }

 private:
  const std::vector<Figure::Layer>& PiecesOf(const std::string& part, const RigLibrary::Rig& rig) {
    // The first figure that wears a part adds its drawings; later ones get the stored layers, so
    // that no drawing is collected twice.
    const auto [pieces, isNew] = piecesByPart_.try_emplace(part);
    if (isNew) {
      for (const Joint& joint : rig.joints) {
        if (std::optional<Drawing> drawing = library_.DrawPiece(part, joint)) {
          pieces->second.push_back({drawing->name, &joint});
          drawings_.push_back(std::move(*drawing));
        }
      }
    }
    return pieces->second;
  }

  const RigLibrary& library_;
  std::map<std::string, std::vector<Figure::Layer>> piecesByPart_;
  std::vector<Drawing> drawings_;
};

void PackPosesAndClips(const RigLibrary& library, PackContext& context) {
  for (const auto& [type, rig] : library.Rigs()) {
    context.store.Put(fmt::format("CharAnimation/{}/BasePose.json", type),
                      BasePoseJson(rig.joints));
    for (const auto& [name, text] : rig.clips) {
      context.store.Put(fmt::format("CharAnimation/{}/{}.clip", type, name), text);
    }
  }
}

void PackPortraits(const std::vector<Figure>& figures, const std::vector<Picture>& pictures,
                   PackContext& context) {
  // Filled before the threads start and only read by them, so it needs no lock.
  std::map<std::string, const Picture*> bySprite;
  for (const Picture& picture : pictures) {
    bySprite[picture.drawing.name] = &picture;
  }
  std::mutex texturesMutex;
  ParallelFor(figures.size(), [&](size_t i) {
    std::vector<PortraitLayer> layers;
    for (const auto& [sprite, joint, tint] : figures[i].layers) {
      // A piece that failed to bake has been reported already.
      if (const auto picture = bySprite.find(sprite); picture != bySprite.end()) {
        layers.push_back({picture->second, tint, joint->effect});
      }
    }
    // Rows without an image name, and figures of which no piece was baked, get no portrait.
    if (const CharacterData& row = *figures[i].row; !row.Image.empty() && !layers.empty()) {
      const std::string name = "CharImg/" + row.Image;
      // Painted outside the lock, so that threads take turns only for the short entry into
      // textures. The store must therefore accept Bake from several threads at once.
      const std::array<double, 2> size = PackPortrait(name, layers, row.IsMonster, context);
      const std::lock_guard lock(texturesMutex);
      context.textures[name] = size;
    }
  });
}

}  // namespace

void PackRigs(PackContext& context) {
  const RigLibrary library(context);
  PackPosesAndClips(library, context);

  const auto rows =
      MasterTable::convertList<CharacterData>(context.store.Read("MasterTable/Character"));
  Dresser dresser(library);
  std::vector<Figure> figures;
  for (const CharacterData& row : rows) {
    if (row.Enabled) {
      // A row that cannot be dressed is reported against the table and left out, and the next rows
      // go on.
      context.Guard(context.contentDir / "tables/Character.tbl",
                    [&] { figures.push_back(dresser.Dress(row)); });
    }
  }
  const std::vector<Picture> pictures = BakePictures(dresser.TakeDrawings(), context);
  PackAtlas("CharAnimAtlas", pictures, context);
  PackPortraits(figures, pictures, context);
}

}  // namespace orvalen
