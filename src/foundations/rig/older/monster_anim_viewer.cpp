/*
 * Builds a monster from loose pieces that are reused from one look to the next. ClearParts parks
 * them under buffer; Create takes them back through TakePiece, which makes new ones when buffer
 * runs out, and then destroys the spares. The names that Create gives the pieces are the keys by
 * which FirstFrameEvent decides what a clip shows and in what order, so the two must agree. One
 * outline material and one tween serve the whole figure.
 */
#include "foundations/rig/older/monster_anim_viewer.h"

#include <fmt/format.h>

#include "foundations/client_util.h"
#include "foundations/rig/older/char_anim_atlas.h"
#include "platform/core/strings.h"
#include "platform/motion/clip_player.h"
#include "platform/scene/register.h"

namespace orvalen {

namespace {

struct Showing {
  int order;
  bool isEffect;
};

// The pieces that follow the clip's name in a first-frame event. An apostrophe marks an effect.
std::map<std::string, Showing> ReadShownPieces(const std::vector<std::string>& words) {
  std::map<std::string, Showing> shown;
  // For "walk,skin.000,skin.001'" this gives skin.000 order 2, and skin.001 order 3 as an effect.
  // The cut drops the last character, so the apostrophe must end the word. Of a repeated name, the
  // first entry stays.
  for (size_t i = 1; i < words.size(); ++i) {
    const bool isEffect = Contains(words[i], "'");
    shown.emplace(words[i].substr(0, words[i].size() - (isEffect ? 1 : 0)),
                  Showing{static_cast<int>(i) + 1, isEffect});
  }
  return shown;
}

}  // namespace

COMPONENT(MonsterAnimViewer, BASE(AnimViewerBase), FIELD(pieceTemplate), FIELD(buffer));

bool MonsterAnimViewer::Apply(int charID, std::string_view layerName, std::string_view material) {
  const bool rebuilt = AnimViewerBase::Apply(charID, layerName, material);
  // A figure kept from before may still be faded by Die.
  if (!rebuilt) {
    SetAlpha(1);
  }
  return rebuilt;
}

void MonsterAnimViewer::SetPartsData(std::string_view data, size_t& index) {
  // Read in its own statement because C++ does not fix which side of a + is evaluated first, and
  // both calls move index.
  const std::string kind = AnimViewerUtil::GetToken(data, index);
  monsterInfo = kind + ',' + AnimViewerUtil::GetToken(data, index);
  duplicateInfo.clear();
  for (const std::string& entry : SplitWords(AnimViewerUtil::GetToken(data, index), "/")) {
    // An entry "skin.002:3" asks for three pieces of that sprite.
    const std::vector<std::string> nameAndCount = Split(entry, ':');
    duplicateInfo[nameAndCount.front()] = ParseInt(nameAndCount.back());
  }
}

void MonsterAnimViewer::ClearParts() {
  for (const auto& piece : createdParts) {
    piece->node().SetParent(buffer, Keep::Local);
  }
  root->SetLocalPosition(Vec3(0));
}

Ref<CharParts> MonsterAnimViewer::TakePiece() {
  Ref<CharParts> piece = buffer->GetInChildren<CharParts>(Include::Inactive);
  if (piece) {
    piece->node().SetParent(root, Keep::Local);
    ClientUtil::InitTransform(piece);
    // An earlier clip may have made the piece an effect; an empty type gives back its default
    // material.
    piece->SetMaterial("", false);
    piece->SetAlpha(1);
  } else {
    piece = createdParts.emplace_back(Instantiate(pieceTemplate, root));
    piece->SetActive(true);
    // For new pieces alone: the order is added, so a reused piece would gain the base twice.
    piece->AddSortingOrder(baseSortingOrder);
  }
  ClientUtil::SetLayerRecursive(piece, node().Layer(), true);
  return piece;
}

void MonsterAnimViewer::Create(std::string_view layerName, std::string_view material) {
  const auto* sprites = CharAnimAtlas::Instance()->GetSprites(
      fmt::format("mon_{}.skin.{}", monsterName(), monsterType()));
  if (sprites == nullptr) {
    return;
  }
  for (const SpritePtr& sprite : *sprites) {
    const std::string key = "skin." + CharAnimAtlas::PieceOf(*sprite);
    const int copies = duplicateInfo.contains(key) ? duplicateInfo.at(key) : 1;
    for (int copy = 0; copy < copies; ++copy) {
      const Ref<CharParts> piece = TakePiece();
      // Three copies of skin.002 are named skin.002, skin.002_1 and skin.002_2.
      piece->partName = copy == 0 ? key : fmt::format("{}_{}", key, copy);
      piece->node().SetName(piece->partName);
      piece->SetSprite(sprite, Color::White(), layerName);
      piece->SetMaterial(material, false);
    }
  }
  // Pieces still parked are surplus. They leave the list first, while their parent can still be
  // read.
  std::erase_if(createdParts, [this](const Ref<CharParts>& piece) { return IsParked(*piece); });
  // At once, or another build in this frame could take a piece that is about to go.
  for (const Ref<Node>& spare : buffer->Children()) {
    spare->DestroyNow();
  }
}

void MonsterAnimViewer::LoadAnimation() {
  AnimViewerBase::LoadAnimation();
  anim->ClearClips();
  animNames.clear();
  for (const ClipPtr& clip : Clip::LoadFolder("Animation/mon_" + monsterName())) {
    anim->AddClip(clip);
    animNames.insert(clip->name);
  }
}

std::string MonsterAnimViewer::ValidAnimName(std::string_view animName) const {
  if (animNames.contains(animName)) {
    return std::string(animName);
  }
  return animName == "run" ? "walk" : RigSupport::kStand;
}

void MonsterAnimViewer::FirstFrameEvent(std::string param) {
  const std::vector<std::string> words = Split(param, ',');
  if (words.front() == playedAnimName) {
    return;
  }
  playedAnimName = words.front();
  const std::map<std::string, Showing> shown = ReadShownPieces(words);
  for (const auto& piece : createdParts) {
    // Pieces stay parked when Create found no sprites, and those must not be shown.
    if (IsParked(*piece)) {
      continue;
    }
    const auto showing = shown.find(piece->partName);
    piece->Show(showing != shown.end());
    if (showing == shown.end()) {
      continue;
    }
    piece->mainSprite->sortingOrder = baseSortingOrder + showing->second.order;
    if (showing->second.isEffect) {
      piece->SetMaterial("Effect", false);
    }
    piece->node().SetLocalScale(1);
    piece->node().SetLocalAngles(Vec3(0));
    piece->mainSprite->node().SetLocalPosition(Vec3(0));
  }
  animated = true;
}

void MonsterAnimViewer::ShowOutline(const Color& col) {
  outlineMaterial = {col, 0};
  outlineAnimTween.Cancel();
  outlineAnimTween = RigSupport::PulseOutline(*this, standAnimSpeed, [this](float spread) {
    outlineMaterial.spread = spread;
    for (const auto& piece : createdParts) {
      if (piece->outlineSprite) {
        outlineMaterial.ApplyTo(*piece->outlineSprite);
      }
    }
  });
  // A piece whose outline is already up ignores this call and takes the new colour from the pulse.
  for (const auto& piece : createdParts) {
    piece->ShowOutline(outlineMaterial);
  }
}

void MonsterAnimViewer::HideOutline() {
  for (const auto& piece : createdParts) {
    piece->HideOutline();
  }
  outlineAnimTween.Cancel();
}

void MonsterAnimViewer::Release() {
  HideOutline();
  AnimViewerBase::Release();
}

void MonsterAnimViewer::Die(float fadeTime) {
  PauseAnimation();
  HideOutline();
  // Alpha runs from 1.5 down to 0, and with this easing it passes 1 after about 39% of fadeTime,
  // when the fading first shows.
  SetAlpha(RigSupport::kDeathAlpha, 0, fadeTime, Ease::InOutSine);
}

}  // namespace orvalen
