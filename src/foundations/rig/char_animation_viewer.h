#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/card_rows.h"
#include "data/tables/char_parts.h"
#include "foundations/rig/char_hierarchy.h"
#include "foundations/rig/rig_support.h"
#include "platform/render/texture.h"

namespace orvalen {

struct BattleSnapShot;
class CharAnimationPart;
class ClipPlayer;
struct ClipState;

// Draws one hero or monster as an animated paper puppet, with its feet at the node's origin. See
// docs/figures.md.
class CharAnimationViewer : public Behaviour {
 public:
  // Keeps the nodes of an earlier figure for the next one.
  struct Buffer {
    Ref<Node> Get();
    void ReleaseAll();

    Ref<Node> original;
    Ref<Node> usedRoot;
    Ref<Node> bufferRoot;
    std::deque<Ref<Node>> buffer;
    std::vector<Ref<Node>> used;
  };

  // Shows a row of the Character table under `parent`. An empty `viewer` is taken from the pool.
  static void SetAnimViewer(int characterID, Ref<CharAnimationViewer>& viewer,
                            std::string_view sortingLayerName, const NodeArg& parent,
                            std::string_view materialType);
  static CharPartTable MakePartsInfo(const CharacterData& row) { return ParseCharParts(row); }
  // A piece that figures wear, with the ids of their rows of the Character table.
  struct WornPiece {
    TexturePtr art;
    std::vector<int> wearers;
  };
  // Loads the heroes' clips, or those of every figure that a battle may show, and returns each
  // piece that those figures wear, in all of its looks (a wince, an open mouth), to be foreseen.
  static void PreLoadAnimation();
  static std::vector<WornPiece> PreLoadAnimation(const BattleSnapShot& battleStatus);

  // Builds the figure, unless it is this one already, and has it stand.
  void Apply(const CharacterData& row, std::string_view layerName, std::string_view material,
             const CharPartTable* parts = nullptr);
  // Back to the base pose.
  void ResetHierarchy();
  // Hands the viewer back to its pool. The caller then forgets it.
  void Release();

  // Plays a clip in a loop, or once and then "stand".
  void PlayAnimation(std::string_view animName, bool loop);
  // Plays one clip once, and then loops another.
  void PlayAnimation(std::string_view startAnimName, std::string_view loopName);
  // Without this, a literal name would choose the overload that takes a flag.
  void PlayAnimation(std::string_view startAnimName, const char* loopName) {
    PlayAnimation(startAnimName, std::string_view(loopName));
  }
  // The clip that plays when this name is asked for.
  std::string GetValidAnimName(std::string_view animName) const;
  bool HasAnim(std::string_view animName) const;
  // A pause holds only the looping clip: one that plays once is finished first.
  void PauseAnimation() { pause = true; }
  void ResumeAnimation() { pause = false; }
  const std::string& GetCurAnimName() const { return curAnimName; }
  // Null if the figure has no clip of the current name.
  ClipState* GetCurAnimState() const;
  // From 0 to 1.
  float GetCurAnimPos() const;

  // A figure takes the sorting orders from base + 1 to at most base + 35.
  void SetBaseSortingOrder(int order);
  void SetColor(const Color& color);
  void SetAlpha(float alpha);
  // Fades each piece from `start` to `end` times the opacity that it has now.
  Tween SetAlpha(float start, float end, float time);
  void ShowWeapon(bool show);
  void ShowShadow();
  void HideShadow();
  void ShowOutline(const Color& color, float initWidth);
  void HideOutline();
  // Whether a piece is showing whose name begins like this, such as "wp_sh" for a shield.
  bool HasParts(std::string_view partName) const;
  void Die(float fadeTime);

  // Story scenes and clips may call these. The puppets need nothing from them.
  void StartTalk() {}
  void StopTalk() {}
  void FirstFrameEvent(std::string /*text*/) {}
  void LastFrameEvent() {}

  void OnEnabled() override { ControlPlay(); }
  void OnFrame() override { ControlPlay(); }

  Ref<Node> root;
  Buffer bufferPart;
  Buffer bufferSimple;
  Ref<ClipPlayer> anim;

  CharacterData data;
  CharHierarchyList infoList;
  CharPartTable partsInfo;
  std::map<int, Ref<Node>> dicNodes;
  std::vector<Ref<CharAnimationPart>> createdParts;
  std::vector<std::string> animNames;

  int baseSortingOrder = 0;
  std::string sortingLayerName;
  std::string materialType;

  bool pause = false;
  std::string curAnimName = RigSupport::kStand;
  std::string nextAnimName = RigSupport::kStand;
  std::string loopAnimName = RigSupport::kStand;
  float standAnimSpeed = 1;

  RigSupport::OutlineMaterial outlineMaterial;
  Tween outlineAnimTween;

 private:
  bool Rebuild(const CharacterData& row, const CharPartTable* parts);
  void ClearRig();
  void BuildHierarchy(bool setTransformOnly);
  Ref<Node> NodeFor(const CharHierarchyInfo& info);
  void ClearClips();
  void LoadAnimation();
  void ControlPlay();
  void SetOutlineSpread(float spread);

  Tween fade_;
};

}  // namespace orvalen
