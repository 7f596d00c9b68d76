/*
 * Dresses a fixed skeleton in sprites. SetPartsData turns a data string into the list of worn
 * parts, and Create looks each one up in the atlas and hands its sprites to the pieces whose slot
 * name matches. InitParts finds the pieces and keeps them in two lists, one flat and one by slot,
 * so only their look changes from one dressing to the next. FirstFrameEvent puts the pieces back
 * at rest when another clip starts.
 */
#include "foundations/rig/older/char_anim_viewer.h"

#include <fmt/format.h>

#include "data/tables/char_parts.h"
#include "foundations/rig/older/char_anim_atlas.h"
#include "platform/motion/clip_player.h"
#include "platform/scene/register.h"

namespace orvalen {

namespace {

using PartType = CharPartsData::PartType;

std::string_view NameOf(PartType type) {
  return type == PartType::eff ? "eff" : kPartTypeNames[static_cast<size_t>(type)];
}

}  // namespace

COMPONENT(CharAnimViewer, BASE(AnimViewerBase), FIELD(defaultHideObjs));

void CharAnimViewer::OnWake() {
  for (const auto& piece : defaultHideObjs) {
    defaltHideObjNames.insert(piece->partName);
  }
}

void CharAnimViewer::SetPartsData(std::string_view data, size_t& index) {
  parts.clear();
  // Tokens come in pairs of name and colour, in the order of PartType. Both are read even when the
  // name is empty, or the next type would start at the wrong token.
  for (size_t type = 0; type < kPartTypeNames.size(); ++type) {
    std::string name = AnimViewerUtil::GetToken(data, index);
    const Color color = ParsePartColor(AnimViewerUtil::GetToken(data, index));
    if (!name.empty()) {
      parts.push_back({static_cast<PartType>(type), std::move(name), color});
    }
  }
}

void CharAnimViewer::InitParts(bool clear) {
  if (clear) {
    createdParts.clear();
    dicCreatedParts.clear();
  }
  if (createdParts.empty()) {
    createdParts = GetAllInChildren<CharParts>(Include::Inactive);
  }
  if (dicCreatedParts.empty()) {
    for (const auto& piece : createdParts) {
      dicCreatedParts[piece->partName].push_back(piece);
    }
  }
  ShowWeapon(true);
}

void CharAnimViewer::ClearParts() {
  // Clearing may be the first use of the skeleton, so this fills the lists if they are still
  // empty.
  InitParts(false);
  for (const auto& piece : createdParts) {
    piece->mainSprite->sprite = nullptr;
    if (piece->shadowSprite) {
      piece->shadowSprite->sprite = nullptr;
    }
    piece->Show(false);
  }
}

void CharAnimViewer::Create(std::string_view layerName, std::string_view material) {
  for (const CharPartsData& part : parts) {
    Dress(part, layerName, material);
  }
  // Looks up the group "char.eff.eff" and fills only the slots "eff.000" and "eff.001"; other
  // sprites of that group are passed over.
  Dress({PartType::eff, "eff"}, layerName, material, {"000", "001"});
}

void CharAnimViewer::Dress(const CharPartsData& part, std::string_view layerName,
                           std::string_view material, const std::set<std::string>& onlyPieces) {
  const auto* sprites = CharAnimAtlas::Instance()->GetSprites(
      fmt::format("char.{}.{}", NameOf(part.type), part.name));
  if (sprites == nullptr) {
    return;
  }
  for (const SpritePtr& sprite : *sprites) {
    const std::string suffix = CharAnimAtlas::PieceOf(*sprite);
    const auto slot = dicCreatedParts.find(fmt::format("{}.{}", NameOf(part.type), suffix));
    if (slot == dicCreatedParts.end() || (!onlyPieces.empty() && !onlyPieces.contains(suffix))) {
      continue;
    }
    for (const auto& piece : slot->second) {
      piece->SetSprite(sprite, part.color, layerName);
      piece->SetMaterial(material, true);
      piece->Show(!defaltHideObjNames.contains(piece->partName));
    }
  }
}

void CharAnimViewer::LoadAnimation() {
  AnimViewerBase::LoadAnimation();
  for (const ClipPtr& clip : anim->clips) {
    ClipState& state = *anim->State(clip->name);
    state.time = 0;
    state.enabled = true;
  }
}

void CharAnimViewer::FirstFrameEvent(std::string param) {
  // A repeat of the same clip's event changes nothing; only another clip resets the pose.
  if (param == playedAnimName) {
    return;
  }
  playedAnimName = std::move(param);
  rootBasePose.Load(root);
  for (const auto& piece : createdParts) {
    piece->LoadBasePose();
    // A piece that got no sprite stays hidden, and one that is hidden by default stays so even
    // when dressed.
    piece->Show(piece->mainSprite->sprite && !defaltHideObjNames.contains(piece->partName));
  }
  animated = true;
}

}  // namespace orvalen
