// Loading a figure's clips, and choosing which one plays.
#include <algorithm>
#include <map>
#include <set>

#include "data/battle/battle_snapshot.h"
#include "data/tables/master_table.h"
#include "foundations/rig/char_animation_part.h"
#include "foundations/rig/char_animation_viewer.h"
#include "platform/core/log.h"
#include "platform/motion/clip_player.h"
#include "platform/render/sprite.h"

namespace orvalen {

namespace {

using RigSupport::kStand;

// By rig type, for the whole run.
WorldLocal<std::map<std::string, std::vector<ClipPtr>>> cachedClips;

// Uses the same order of folders as the base pose. The result is empty if neither folder has
// clips.
std::vector<ClipPtr> LoadClips(const std::string& charType) {
  const std::vector<ClipPtr> clips = Clip::LoadFolder("CharAnimation/" + charType);
  return clips.empty() ? Clip::LoadFolder("Animation/" + charType) : clips;
}

// An empty result is cached as well, so this function does not read the folders again for that
// type; LoadAnimation does retry an empty entry.
void PreLoadClips(const std::string& charType) {
  if (!cachedClips->contains(charType)) {
    cachedClips->emplace(charType, LoadClips(charType));
  }
}

// The next best thing to a clip that a figure lacks.
std::string_view FallbackFor(std::string_view name) {
  // The second test keeps "cardATK_mon" from falling back to itself, which would make
  // GetValidAnimName loop for ever. It drops to "stand" instead.
  if (name.starts_with("cardATK_") && name != "cardATK_mon") {
    return "cardATK_mon";
  }
  if (name == "run") {
    return "walk";
  }
  if (name == "skill_stand") {
    return "skill";
  }
  return name == "skill" ? "attack" : kStand;
}

}  // namespace

void CharAnimationViewer::PreLoadAnimation() {
  CharAnimationPart::LoadAllSprites();
  PreLoadClips("char");
}

// Gathers the figures of the battle, caches their clips and notes who wears which piece, then
// matches those names against the atlas. The result has one entry for each matching sprite, so a
// texture may occur more than once.
std::vector<CharAnimationViewer::WornPiece> CharAnimationViewer::PreLoadAnimation(
    const BattleSnapShot& battleStatus) {
  std::set<int> characterIDs;
  for (const auto& stage : battleStatus.DungeonInfo.Stages) {
    for (const auto& monster : stage.Monsters) {
      characterIDs.insert(monster->GetMasterMonster().CharacterID);
    }
  }
  for (const auto& card : battleStatus.cardinfos) {
    characterIDs.insert(card->GetMasterCard().CharacterID);
  }
  // Must go before the loop below, which looks up each remaining id in the Character table.
  characterIDs.erase(-1);
  // Which figures wear each piece, by its name without its look.
  std::map<std::string, std::vector<int>, std::less<>> wearers;
  for (const int id : characterIDs) {
    const CharacterData& row = MasterTable::Instance().Character[id];
    PreLoadClips(row.CharType());
    for (const auto& [type, part] : MakePartsInfo(row)) {
      std::vector<int>& ids = wearers[fmt::format("{}.{}.{}.", part.charType, type, part.name)];
      // The set yields ids in ascending order, so a repeat of this figure can only be the last
      // entry.
      if (ids.empty() || ids.back() != id) {
        ids.push_back(id);
      }
    }
  }
  std::vector<WornPiece> pieces;
  for (const SpritePtr& sprite : Sprite::InAtlas("CharAnimAtlas")) {
    const size_t look = sprite->name.rfind('.');
    if (look == std::string::npos) {
      continue;
    }
    // The cut keeps the last dot, as the keys end in one: "char.body.knight.wince" becomes
    // "char.body.knight." and so finds its wearers whatever the look.
    if (const auto worn = wearers.find(std::string_view(sprite->name).substr(0, look + 1));
        worn != wearers.end()) {
      pieces.push_back({sprite->texture, worn->second});
    }
  }
  return pieces;
}

// HasAnim reads animNames and not the player, so the two are emptied together.
void CharAnimationViewer::ClearClips() {
  anim->ClearClips();
  animNames.clear();
}

void CharAnimationViewer::LoadAnimation() {
  ClearClips();
  // A reference into the cache: clips loaded here serve later figures of the same type.
  std::vector<ClipPtr>& clips = (*cachedClips)[data.CharType()];
  if (clips.empty()) {
    clips = LoadClips(data.CharType());
  }
  if (clips.empty()) {
    LogError("Can not found animation clips - CharAnimation/{}", data.CharType());
  }
  for (const ClipPtr& clip : clips) {
    anim->AddClip(clip);
    animNames.push_back(clip->name);
  }
}

bool CharAnimationViewer::HasAnim(std::string_view animName) const {
  return std::ranges::find(animNames, animName) != animNames.end();
}

// Follows the fallbacks until the figure has the clip. With neither "skill_stand" nor "skill" it
// tries "attack", then "stand". "stand" is returned even if that clip is missing too, which ends
// the loop.
std::string CharAnimationViewer::GetValidAnimName(std::string_view animName) const {
  while (animName != kStand && !HasAnim(animName)) {
    animName = FallbackFor(animName);
  }
  return std::string(animName);
}

void CharAnimationViewer::PlayAnimation(std::string_view animName, bool loop) {
  const std::string name = GetValidAnimName(animName);
  // A clip that already loops is not restarted by asking for it again, but a request to play once
  // starts over. Stopping is enough, since ControlPlay starts nextAnimName when it finds the
  // player idle.
  if (name != curAnimName || !loop) {
    anim->Stop();
  }
  nextAnimName = curAnimName = name;
  loopAnimName = loop ? name : kStand;
}

void CharAnimationViewer::PlayAnimation(std::string_view startAnimName, std::string_view loopName) {
  const std::string name = GetValidAnimName(startAnimName);
  if (name != curAnimName) {
    anim->Stop();
  }
  // curAnimName stays as it was until ControlPlay moves the new name into it.
  nextAnimName = name;
  loopAnimName = GetValidAnimName(loopName);
}

ClipState* CharAnimationViewer::GetCurAnimState() const {
  return anim->State(curAnimName);
}

float CharAnimationViewer::GetCurAnimPos() const {
  const ClipState* state = GetCurAnimState();
  return state != nullptr && state->length > 0 ? state->time / state->length : 0;
}

// Whenever the player is idle, the names move up one place: current takes next, and next takes
// loop. After PlayAnimation("attack", false) the first pass plays "attack" and queues "stand";
// from then on "stand" follows itself.
void CharAnimationViewer::ControlPlay() {
  if (!HasAnim(nextAnimName) && !anim->IsPlaying()) {
    return;
  }
  const bool holds = pause && curAnimName == loopAnimName;
  if (!holds && !anim->IsPlaying()) {
    curAnimName = std::exchange(nextAnimName, loopAnimName);
    // Nodes that the new clip does not move would otherwise keep the pose in which the last clip
    // left them.
    ResetHierarchy();
    // Standing goes on for as long as nothing happens, so it is drawn at the ambient pace.
    anim->ambient = curAnimName == RigSupport::kStand;
    anim->Play(curAnimName);
  }
  if (ClipState* state = GetCurAnimState()) {
    const float speed = curAnimName == kStand ? standAnimSpeed : 1;
    // The pause is tested again because curAnimName may have changed above. If "attack" ends
    // during a pause, "stand" starts and is held at speed 0 at once.
    state->speed = pause && curAnimName == loopAnimName ? 0 : speed;
  }
}

}  // namespace orvalen
