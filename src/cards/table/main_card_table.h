#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/render/camera.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class BlackBlocker;
class BlurControl;
class BoxCollider;
class CameraShake;
class CardOnTable;
class ClipPlayer;
class Panel;
class RuneBoard;
class TweenerGroup;

// The table behind the main menu, on which the player's deck lies as real cards. A tap flicks the
// cards under it. The table top is the plane z = 0, and things fall towards +z.
class MainCardTable : public Behaviour {
 public:
  enum class CamPos { Default, Gacha, EventScene };

  // The thickness of a card in the pile.
  static constexpr float CARD_GAP = 0.01f;
  static constexpr float TOUCH_FORCE = 140;
  // How much a hit off the centre turns the push aside.
  static constexpr float DIR_RATIO = 1.5f;
  // The seconds between two cards setting off.
  static constexpr float MOVE_GAP = 0.015f;
  static constexpr float INTENSITY = 0.00125f;

  static inline Ref<MainCardTable> obj;

  void FirstCamMove();
  void MoveCam(CamPos pos, float moveTime);
  // The caller runs these routines, on a behaviour of its own.
  Routine GoToDeck(bool immediately);
  Routine GoToCardList(bool immediately, bool changeScale);
  Routine CameraShakeForSummon();

  // The table scatters its own pile, by shooting at each of its markers once.
  void InitShootPos();
  Routine ShootShootShoot();
  void StopAutoShoot();

  void StartEffect();
  void EndEffect();
  void RollbackRootPos();
  void UpdateRuneImgs();
  void OpenRuneMenu();
  bool TouchesRuneBoard(const Ray& ray) const;

  void OnWake() override;
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override;

  Ref<Camera> cam;
  Ref<BlurControl> blur;
  Ref<CardOnTable> deckCardPrefab;
  // The parents of the cards in the pile (top card first), on the table, and at the card list.
  Ref<Node> deckRoot;
  Ref<Node> fieldRoot;
  Ref<Node> cardListRoot;
  Ref<BoxCollider> deckCollider;
  AudioClipPtr soundShoot;
  AudioClipPtr soundShuffle;
  Ref<TweenerGroup> camTweens;
  std::vector<Ref<Node>> shootPos;
  std::vector<Vec3> remainShootPos;
  // By CamPos.
  std::vector<Ref<Node>> camHolderPos;
  // The book lies under its effect; a tap on it opens the card book.
  Ref<Node> bookEffect;
  Vec2 bookSize = {1.5f, 0.9f};
  Ref<ClipPlayer> cardSummonAnim;
  Ref<CameraShake> cameraShake;
  Ref<RuneBoard> runeBoard;

 private:
  void InitTable();
  void CalcDeckCollider();
  bool IsOnBook(Vec3 tablePoint) const;
  Routine Shoot(Ray ray, float force, float dirRatio, bool fromAutoShoot);
  Routine AutoShoot();
  void BeginGathering();
  Routine MoveAll(Ref<Node> from, Ref<Node> to, bool immediately, bool toCardList);
  void GoTo(const Ref<CardOnTable>& target, const Ref<Node>& to, bool immediately, bool toCardList);
  static void Lift(const Ref<CardOnTable>& card);
  void StartShuffleSound();
  void StopShuffleSound();

  bool playShuffleSound = false;
  Vec3 oriDeckRootPos = {0, 0, 0};
  Vec3 oriCardListRootPos = {0, 0, 0};
};

// Switches the table off while the menu covers it completely.
class MainCardTableVisibleController : public Behaviour {
 public:
  void OnFrame() override;

  Ref<BlackBlocker> blocker;
  Ref<Node> mainMenuBtns;
  Ref<Panel> uiRoot;
};

}  // namespace orvalen
