// Building a figure, and how it looks. Its clips are in char_animation_viewer_clips.cpp.
#include "foundations/rig/char_animation_viewer.h"

#include <algorithm>

#include "data/tables/master_table.h"
#include "foundations/rig/char_animation_part.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/motion/clip_player.h"
#include "platform/scene/register.h"
#include "platform/services/asset_store.h"

namespace orvalen {

namespace {

// Apply hands this to RandomStandSpeed for a row that is not a monster's; a monster's row passes
// 1.
constexpr float kHeroStandSpeed = 0.66f;

// The CharAnimation folder wins, and Animation is tried only when the first holds no such file. An
// empty result means that neither file could be read.
std::optional<CharHierarchyList> ReadBasePose(const std::string& charType) {
  for (const char* folder : {"CharAnimation/", "Animation/"}) {
    if (const auto text = AssetStore::TryRead(folder + charType + "/BasePose.json")) {
      return FromJson<CharHierarchyList>(*text);
    }
  }
  return std::nullopt;
}

}  // namespace

SCENE_RECORD(CharAnimationViewer::Buffer, FIELD(original), FIELD(usedRoot), FIELD(bufferRoot));
COMPONENT(CharAnimationViewer, FIELD(root), FIELD(bufferPart), FIELD(bufferSimple), FIELD(anim),
          HANDLER(FirstFrameEvent), HANDLER(LastFrameEvent));

// Idle nodes are reused from the front before a new one is made. Either way the node is entered in
// `used`, which is how ReleaseAll finds it again. A reused node still has its last name and
// transform, which NodeFor and BuildHierarchy overwrite.
Ref<Node> CharAnimationViewer::Buffer::Get() {
  if (buffer.empty()) {
    return used.emplace_back(Instantiate(original, usedRoot));
  }
  const Ref<Node> reused = used.emplace_back(buffer.front());
  buffer.pop_front();
  reused->SetParent(usedRoot, Keep::Local);
  return reused;
}

void CharAnimationViewer::Buffer::ReleaseAll() {
  // The exchange empties `used` before the loop, so a node is never listed as both used and idle.
  for (const Ref<Node>& idle : std::exchange(used, {})) {
    idle->SetParent(bufferRoot, Keep::Local);
    buffer.push_back(idle);
  }
}

void CharAnimationViewer::SetAnimViewer(int characterID, Ref<CharAnimationViewer>& viewer,
                                        std::string_view sortingLayerName, const NodeArg& parent,
                                        std::string_view materialType) {
  const CharacterData& row = MasterTable::Instance().Character[characterID];
  if (!viewer) {
    viewer = RigSupport::TakeFromPool("CharAnimationViewerPrefab")->Get<CharAnimationViewer>();
  }
  viewer->Apply(row, sortingLayerName, materialType);
  RigSupport::PlaceUnder(viewer->node(), parent);
}

void CharAnimationViewer::Apply(const CharacterData& row, std::string_view layerName,
                                std::string_view material, const CharPartTable* parts) {
  // Rebuild stores the new row even when it then fails, so the ID alone could pass for a finished
  // figure. The empty createdParts makes the next call try again. With the same ID and pieces
  // present, `parts` is not read.
  const bool rebuilds = row.ID != data.ID || createdParts.empty();
  if (rebuilds && !Rebuild(row, parts)) {
    return;
  }
  // Pieces of a rebuilt figure have not been given the layer or the material yet, so both are set
  // again even if the names are unchanged.
  if (rebuilds || layerName != sortingLayerName) {
    sortingLayerName = layerName;
    for (const auto& part : createdParts) {
      part->SetSortingLayerName(sortingLayerName);
    }
  }
  if (rebuilds || material != materialType) {
    materialType = material;
    for (const auto& part : createdParts) {
      part->SetMaterial(materialType);
    }
  }
  standAnimSpeed = RigSupport::RandomStandSpeed(row.IsMonster ? 1 : kHeroStandSpeed);
  pause = false;
  // With the player stopped, the next ControlPlay finds it idle and starts the clip named in
  // nextAnimName, which is "stand" from here on.
  anim->Stop();
  // A figure that is paused at once would otherwise keep the wince or the flash of its last clip.
  ResetHierarchy();
  loopAnimName = nextAnimName = curAnimName = RigSupport::kStand;
}

// `data` is set first because LoadAnimation takes the rig type from it. ClearRig has to come
// before BuildHierarchy, or NodeFor would hand out the last figure's nodes for equal ids. On
// failure the figure is left without pieces or clips.
bool CharAnimationViewer::Rebuild(const CharacterData& row, const CharPartTable* parts) {
  data = row;
  partsInfo = parts != nullptr ? *parts : MakePartsInfo(row);
  ClearRig();
  std::optional<CharHierarchyList> pose = ReadBasePose(row.CharType());
  if (!pose) {
    LogError("Can not found asset - CharAnimation/{}/BasePose", row.CharType());
    return false;
  }
  infoList = std::move(*pose);
  BuildHierarchy(false);
  LoadAnimation();
  return true;
}

void CharAnimationViewer::ClearRig() {
  // The clip and the fade still hold nodes that are about to become other pieces.
  ClearClips();
  fade_.Cancel();
  bufferPart.ReleaseAll();
  bufferSimple.ReleaseAll();
  dicNodes.clear();
  createdParts.clear();
  infoList = {};
}

void CharAnimationViewer::ResetHierarchy() {
  BuildHierarchy(true);
}

// With `setTransformOnly` the nodes return to their base transforms and visibility, while sprites
// and sorting orders stay as they are. Otherwise the pieces are also initialised and dressed from
// partsInfo.
void CharAnimationViewer::BuildHierarchy(bool setTransformOnly) {
  if (!setTransformOnly) {
    // New pieces are sorted from base 0, so the field must say 0 too: SetBaseSortingOrder adds
    // only the difference from it.
    baseSortingOrder = 0;
  }
  for (const CharHierarchyInfo& info : infoList.list) {
    const Ref<Node> joint = NodeFor(info);
    // The transform is local, so it is set after NodeFor has put the node under its parent.
    joint->SetLocalPosition(info.pos);
    joint->SetLocalAngles(info.angle);
    joint->SetLocalScale(info.scale);

    const Ref<CharAnimationPart> part = joint->Get<CharAnimationPart>();
    if (!part) {
      continue;
    }
    if (setTransformOnly) {
      part->ResetVisibility();
      continue;
    }
    part->Init(info);
    // The text before the dot is the key: "arm.upper" looks up "arm". Without a dot, find gives
    // npos and the whole string is the key. A piece whose type is not in partsInfo gets Init but
    // no Apply.
    const auto worn = partsInfo.find(info.partType.substr(0, info.partType.find('.')));
    if (worn != partsInfo.end()) {
      part->Apply(worn->second, baseSortingOrder);
    }
  }
}

// Looks for the node by id, then among the parent's children by name, and only then uses the root
// or takes one from a buffer. Parents must come first in the list: a node whose parent is not
// known yet stays under the buffer's usedRoot.
Ref<Node> CharAnimationViewer::NodeFor(const CharHierarchyInfo& info) {
  if (const auto known = dicNodes.find(info.id); known != dicNodes.end()) {
    return known->second;
  }
  const auto knownParent = dicNodes.find(info.parentId);
  const Ref<Node> parent = knownParent != dicNodes.end() ? knownParent->second : nullptr;
  Ref<Node> joint = parent ? parent->Find(info.name) : nullptr;
  if (!joint) {
    Buffer& source = info.partType.empty() ? bufferSimple : bufferPart;
    // Only the chosen branch runs, so the root entry does not use up a buffered node.
    joint = info.parentId == -1 ? root : source.Get();
  }
  dicNodes[info.id] = joint;
  if (const auto part = joint->Get<CharAnimationPart>()) {
    createdParts.push_back(part);
  }
  if (parent) {
    joint->SetParent(parent, Keep::Local);
  }
  // A reused node would keep its old name, and both Find above and HasParts go by names.
  joint->SetName(info.name);
  return joint;
}

void CharAnimationViewer::SetBaseSortingOrder(int order) {
  // The pieces hold absolute orders, so they move by the difference: from base 100 to 140 each
  // gets 40 added.
  const int shift = order - std::exchange(baseSortingOrder, order);
  if (shift != 0) {
    for (const auto& part : createdParts) {
      part->AddSortingOrder(shift);
    }
  }
}

void CharAnimationViewer::SetColor(const Color& color) {
  for (const auto& part : createdParts) {
    part->SetColor(color);
  }
}

void CharAnimationViewer::SetAlpha(float alpha) {
  for (const auto& part : createdParts) {
    part->SetAlpha(alpha);
  }
}

Tween CharAnimationViewer::SetAlpha(float start, float end, float time) {
  // Opacities are taken as they are now, so a half-transparent piece keeps its proportion: 0.5 at
  // factor 0.5 becomes 0.25. A fade begun in the middle of another scales the dimmed values.
  std::vector<std::pair<Ref<CharAnimationPart>, float>> opacities;
  for (const auto& part : createdParts) {
    opacities.emplace_back(part, part->main->color.a);
  }
  const auto fade = [opacities](float factor) {
    for (const auto& [part, opacity] : opacities) {
      part->SetAlpha(opacity * factor);
    }
  };
  // Two fades at once would both write the same pieces.
  fade_.Cancel();
  fade_ = Tween::Value(this, start, end, time, fade).With(Ease::InOutSine);
  return fade_;
}

void CharAnimationViewer::ShowWeapon(bool show) {
  for (const auto& part : createdParts) {
    if (RigSupport::IsWeapon(part->node())) {
      part->main->SetActive(show);
    }
  }
}

void CharAnimationViewer::ShowShadow() {
  for (const auto& part : createdParts) {
    part->ShowShadow(true);
  }
}

void CharAnimationViewer::HideShadow() {
  for (const auto& part : createdParts) {
    part->ShowShadow(false);
  }
}

void CharAnimationViewer::ShowOutline(const Color& color, float initWidth) {
  outlineMaterial.color = color;
  // The old pulse goes first, or two would write the spread in turn. The initial width is set
  // before the loop, so that ShowOutline receives a material with both the new colour and the new
  // spread.
  outlineAnimTween.Cancel();
  outlineAnimTween = RigSupport::PulseOutline(*this, standAnimSpeed,
                                              [this](float spread) { SetOutlineSpread(spread); });
  SetOutlineSpread(initWidth);
  for (const auto& part : createdParts) {
    part->ShowOutline(true, outlineMaterial);
  }
}

void CharAnimationViewer::SetOutlineSpread(float spread) {
  outlineMaterial.spread = spread;
  for (const auto& part : createdParts) {
    outlineMaterial.ApplyTo(*part->outline);
  }
}

void CharAnimationViewer::HideOutline() {
  for (const auto& part : createdParts) {
    part->ShowOutline(false);
  }
  outlineAnimTween.Cancel();
}

bool CharAnimationViewer::HasParts(std::string_view partName) const {
  return std::ranges::any_of(createdParts, [&](const Ref<CharAnimationPart>& part) {
    // The node's own switch is tested, so a piece still counts while a parent is inactive.
    return part->node().IsActiveSelf() && part->node().Name().starts_with(partName);
  });
}

void CharAnimationViewer::Die(float fadeTime) {
  // This holds the looping clip; one that plays once runs on during the fade.
  pause = true;
  HideOutline();
  SetAlpha(RigSupport::kDeathAlpha, 0, fadeTime);
}

void CharAnimationViewer::Release() {
  // A fade that went on would dim the viewer's next user.
  fade_.Cancel();
  HideOutline();
  // The viewer keeps its pieces, and Apply does not rebuild them for the same row. Opacity and
  // weapons are therefore restored here, after the fade is cancelled, which would otherwise dim
  // the pieces again.
  SetAlpha(1);
  ShowWeapon(true);
  RigSupport::ReturnToPool(node());
}

}  // namespace orvalen
