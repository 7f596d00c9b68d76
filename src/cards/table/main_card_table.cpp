/*
 * Runs the menu's card table: it lays out the shuffled pile, flicks cards off it, and gathers them
 * back into the pile or into the card list. A card's place is its parent node, deckRoot, fieldRoot
 * or cardListRoot, and shooting and gathering decide from that parent and the child order how to
 * treat it. Presses arrive in OnFrame and may end in Shoot, which the automatic opening shots
 * share until a press that moves a card stops them. Gathering goes through MoveAll to GoTo, which
 * reparents at once and leaves the motion to tweens. The bakery must have woken first, as
 * InitTable queues faces with it.
 */
#include "cards/table/main_card_table.h"

#include <ranges>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/black_blocker.h"
#include "app/ui/popup_manager.h"
#include "cards/table/card_on_table.h"
#include "cards/table/card_texture_bakery.h"
#include "cards/views/rune_board.h"
#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/movers.h"
#include "foundations/widgets/screen_fitters.h"
#include "foundations/widgets/tween_helpers.h"
#include "platform/input/collider.h"
#include "platform/input/input.h"
#include "platform/motion/clip_player.h"
#include "platform/motion/tween.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particles.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/panel.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {
namespace {

// Heights above the table are negative z, so a card three gaps up lies at z = -3 * CARD_GAP.
constexpr Vec3 kUp = {0, 0, -1};
constexpr Vec3 kFaceDown = {0, 180, 0};
constexpr Vec3 kTiltInCardList = {55, 0, -75};
constexpr float kScaleInCardList = 0.4f;

// Each further card under one shot is hit harder, and so is a card that must clear the pile.
constexpr float kForcePerCard = 10.5f;
constexpr float kForceOffPile = 1.175f;
constexpr float kDirRatioOffPile = 1.2f;

// Both the length of a lift and GoTo's delay before the card travels on; were they to differ, the
// two motions would overlap or leave a pause.
constexpr float kLiftSeconds = 0.4f;
constexpr float kLiftHeight = 0.5f;
constexpr float kShuffleSoundTail = 0.5f;

bool IsSomethingInFront() {
  return !PopupManager::Instance()->popups.empty() || EventSceneController::Instance()->IsPlaying();
}

}  // namespace

COMPONENT(MainCardTable, FIELD(cam), OPTIONAL(blur), FIELD(deckCardPrefab), FIELD(deckRoot),
          FIELD(fieldRoot), FIELD(cardListRoot), FIELD(deckCollider), FIELD(soundShoot),
          FIELD(soundShuffle), FIELD(camTweens), FIELD(shootPos), FIELD(camHolderPos),
          FIELD(bookEffect), FIELD(bookSize), FIELD(cardSummonAnim), FIELD(cameraShake),
          FIELD(runeBoard));
COMPONENT(MainCardTableVisibleController, FIELD(blocker), FIELD(mainMenuBtns), FIELD(uiRoot));

void MainCardTable::OnWake() {
  obj = this;
  InitShootPos();
  EndEffect();
  oriDeckRootPos = deckRoot->LocalPosition();
  oriCardListRootPos = cardListRoot->LocalPosition();
  InitTable();
}

void MainCardTable::OnEnabled() {
  // Only one wait for the opening shots may run, however often the table is enabled. Once the
  // markers are spent or cleared, a later run shoots nothing.
  StopRoutine("AutoShoot");
  StartRoutine(AutoShoot(), "AutoShoot");
  // Applied once here as well, since the listener misses changes made while the table was
  // disabled.
  UpdateRuneImgs();
  ListenWhileEnabled(RadioStation::OnRuneSettingUpdated, &MainCardTable::UpdateRuneImgs);
}

void MainCardTable::OnDisabled() {
  CancelCall(&MainCardTable::StartShuffleSound);
  StopShuffleSound();
}

void MainCardTable::InitTable() {
  const OwnedCards deck = Util::Randomize(Hub().user.CurrentDeck());
  int below = static_cast<int>(deck.size());
  for (const std::shared_ptr<CardInfo>& info : std::views::reverse(deck)) {
    const Ref<CardOnTable> card = Instantiate(deckCardPrefab, deckRoot);
    card->node().SetLocalAngles(kFaceDown);
    // The first card made lies highest: of 27 cards it gets 26 gaps, and the last gets 0. Shoot,
    // GoTo and MoveAll take child 0 for the top of the pile.
    card->node().SetLocalPosition(kUp * (static_cast<float>(--below) * CARD_GAP));
    card->GoToDeck();
    card->SetCardInfo(*info);
    CardTextureBakery::obj->CaptureCard(info);
  }
  CalcDeckCollider();
}

// Call it after the children of deckRoot change, as the height is counted from them. Ten cards
// give a box ten gaps high, centred five gaps up, so that it stands on the root's own level. An
// empty pile has no collider.
void MainCardTable::CalcDeckCollider() {
  const float height = static_cast<float>(deckRoot->ChildCount()) * CARD_GAP;
  deckCollider->size.z = height;
  deckCollider->center.z = -height / 2;
  deckCollider->SetEnabled(height > 0);
}

void MainCardTable::InitShootPos() {
  remainShootPos.clear();
  for (const Ref<Node>& marker : shootPos) {
    marker->SetActive(false);
    remainShootPos.push_back(marker->Position());
  }
  remainShootPos = Util::Randomize(remainShootPos);
}

void MainCardTable::OnFrame() {
  const Pointer& pointer = Input::CurrentPointer();
  if (pointer.wentDown && Input::Selected() == Input::FallThrough()) {
    const Ray ray = cam->RayThrough(pointer.position);
    if (TouchesRuneBoard(ray)) {
      OpenRuneMenu();
    } else if (IsOnBook(cam->ScreenToWorld(pointer.position)) && !IsSomethingInFront()) {
      LoadScene("CardBook", LoadMode::Additive);
    } else {
      StartRoutine(Shoot(ray, TOUCH_FORCE, DIR_RATIO, false));
    }
  }
}

// The book is a rectangle around the effect's position, edges included; z is ignored. With a
// bookSize.x of 4, a point up to 2 to either side is on it.
bool MainCardTable::IsOnBook(Vec3 tablePoint) const {
  const Vec3 offCentre = glm::abs(tablePoint - bookEffect->Position());
  return offCentre.x <= bookSize.x / 2 && offCentre.y <= bookSize.y / 2;
}

Routine MainCardTable::Shoot(Ray ray, float force, float dirRatio, bool fromAutoShoot) {
  const std::vector<RayHit> hits =
      CastRay(ray, std::numeric_limits<float>::max(), LayerMask::Only(node().Layer()));
  bool drewFromPile = false;
  bool pushedAny = false;
  // A shot may push several field cards but draws at most one from the pile. Once the top card is
  // reparented, the next one becomes child 0, so the index test alone would let it through too.
  for (const RayHit& hit : std::views::reverse(hits)) {
    const Ref<CardOnTable> card = hit.collider->Get<CardOnTable>();
    const bool inPile = card && card->node().Parent() == deckRoot;
    if (!card || (inPile && (drewFromPile || card->node().SiblingIndex() != 0))) {
      continue;
    }
    if (inPile) {
      drewFromPile = true;
      CardTextureBakery::obj->BakeFirst(card->CardIndex());
      card->node().SetParent(fieldRoot);
      CalcDeckCollider();
      card->GoToField();
      // The push comes a frame after GoToField has given the card back to the physics.
      co_await NextFrame();
    }
    // Points from the touched spot to the card's centre, so a touch on the left edge drives the
    // card right. For a card off the pile the sideways part grows by 1.2 * 1.175 = 1.41 in all,
    // the upward part by 1.175.
    const Vec3 aside =
        (card->node().Position() - hit.point) * dirRatio * (inPile ? kDirRatioOffPile : 1);
    card->rigidBody->AddForceAt((kUp + aside) * force * (inPile ? kForceOffPile : 1), hit.point);
    force += kForcePerCard;
    pushedAny = true;
  }
  // A press that moves nothing leaves the automatic shots running, and those do not stop
  // themselves.
  if (pushedAny) {
    PlaySound(soundShoot);
    if (!fromAutoShoot) {
      StopAutoShoot();
    }
  }
}

Routine MainCardTable::AutoShoot() {
  co_await Seconds(2.5);
  co_await While(IsSomethingInFront);
  co_await Seconds(0.5);
  co_await While([this] { return camTweens->IsTweening(); });
  // Asked again, because a popup or a story may have opened during the pause or the camera's move.
  co_await While(IsSomethingInFront);
  StopRoutine("ShootShootShoot");
  StartRoutine(ShootShootShoot(), "ShootShootShoot");
}

// Ever more slowly.
Routine MainCardTable::ShootShootShoot() {
  // Taking the markers leaves the list empty, so each is shot at once at most. The waits grow by a
  // tenth: 0.2, 0.3 and 0.4 seconds put the first three shots at about 0.2, 0.5 and 0.9.
  const std::vector<Vec3> markers = std::exchange(remainShootPos, {});
  for (int n = 0; n < std::ssize(markers); ++n) {
    co_await Seconds(0.2 + 0.1 * n);
    const float force = TOUCH_FORCE * Random::Range(0.99f, 1.08f);
    const float dirRatio = DIR_RATIO * Random::Range(0.99f, 1.08f);
    // Started rather than awaited, so a draw's extra frame does not delay the next shot. Such a
    // shot, once begun, is not ended by StopAutoShoot.
    StartRoutine(Shoot({markers[n] + kUp * 10.0f, -kUp}, force, dirRatio, true));
  }
}

void MainCardTable::StopAutoShoot() {
  StopRoutine("AutoShoot");
  StopRoutine("ShootShootShoot");
  remainShootPos.clear();
}

Routine MainCardTable::GoToDeck(bool immediately) {
  BeginGathering();
  co_await MoveAll(fieldRoot, deckRoot, immediately, false);
  co_await MoveAll(cardListRoot, deckRoot, immediately, false);
  CallAfter(kShuffleSoundTail, &MainCardTable::StopShuffleSound);
}

Routine MainCardTable::GoToCardList(bool immediately, bool changeScale) {
  BeginGathering();
  // Both counts are taken before the moves, which empty these nodes. Ten cards on the field give a
  // final wait of 0.25 seconds.
  const bool anyCard = fieldRoot->ChildCount() + deckRoot->ChildCount() > 0;
  const double finalWait = 0.15 + 0.01 * fieldRoot->ChildCount();
  co_await MoveAll(fieldRoot, cardListRoot, immediately, changeScale);
  co_await MoveAll(deckRoot, cardListRoot, immediately, changeScale);
  CallAfter(kShuffleSoundTail, &MainCardTable::StopShuffleSound);
  if (anyCard && !immediately) {
    co_await Seconds(finalWait);
  }
}

void MainCardTable::BeginGathering() {
  // A stop left over from the previous gathering would cut off this one's sound.
  CancelCall(&MainCardTable::StopShuffleSound);
  StopAutoShoot();
  playShuffleSound = false;
}

// The pile is taken from the top, and anything else in any order.
Routine MainCardTable::MoveAll(Ref<Node> from, Ref<Node> to, bool immediately, bool toCardList) {
  // Ends because GoTo reparents each card at once, so the two nodes must differ. Taking the pile
  // from the top keeps the remaining cards at their right heights.
  while (from->ChildCount() > 0) {
    const int index = from == deckRoot ? 0 : Random::Range(0, from->ChildCount());
    GoTo(from->Child(index)->Get<CardOnTable>(), to, immediately, toCardList);
    if (!immediately) {
      co_await Seconds(MOVE_GAP);
    }
  }
}

void MainCardTable::GoTo(const Ref<CardOnTable>& target, const Ref<Node>& to, bool immediately,
                         bool toCardList) {
  Node& card = target->node();
  // Must be read before SetParent overwrites it.
  const bool fromTable = card.Parent() == fieldRoot;
  Tween::CancelOn(card);
  card.SetParent(to);
  card.SetSiblingIndex(0);
  CalcDeckCollider();

  // The count already includes this card: put on a pile of five it makes six, and lies five gaps
  // up.
  const Vec3 position =
      to == deckRoot ? kUp * (static_cast<float>(to->ChildCount() - 1) * CARD_GAP) : Vec3(0);
  const Vec3 angles = toCardList ? kFaceDown + kTiltInCardList : kFaceDown;
  const float scale = toCardList ? kScaleInCardList : 1;
  if (immediately) {
    target->GoToDeck();
    card.SetLocalPosition(position);
    card.SetLocalAngles(angles);
    card.SetLocalScale(scale);
    return;
  }

  // From here on the tweens alone move the card.
  target->SetPhysicEnable(false);
  if (fromTable) {
    Lift(target);
  }
  const float delay = fromTable ? kLiftSeconds : 0;
  const float seconds = toCardList ? 0.4f : 0.25f;
  Tween::Rotate(card, angles, seconds * 0.75f).With(Ease::OutSine).After(delay);
  Tween::Scale(card, scale, seconds).With(Ease::OutSine).After(delay);
  // A card already in its place neither moves nor sets off the shuffle sound.
  if (fromTable || card.LocalPosition() != position) {
    Tween::MoveLocal(card, position, seconds).With(Ease::OutSine).After(delay);
    CallAfter(delay + 0.05f, &MainCardTable::StartShuffleSound);
  }
}

// Off the table, and over onto its face.
void MainCardTable::Lift(const Ref<CardOnTable>& card) {
  const float twist = Random::Range(45.0f, 180.0f) * (Random::Range(0, 2) == 0 ? 1 : -1);
  Tween::Rotate(card, kFaceDown + Vec3(0, 0, twist), kLiftSeconds).With(Ease::OutCubic);
  // The card takes its deck state only at the top of the lift, when the equally long turn has
  // brought it face down, since that state shows nothing but the back.
  Tween::MoveLocal(card, card->node().LocalPosition() + kUp * kLiftHeight, kLiftSeconds)
      .With(Ease::OutCubic)
      .Then(card, [card] { card->GoToDeck(); });
}

void MainCardTable::StartShuffleSound() {
  // Every moving card asks for the sound, but the flag lets only the first of a gathering start
  // it. An inactive table leaves the flag as it was.
  if (IsActive() && !std::exchange(playShuffleSound, true)) {
    SoundManager::Instance()->PlaySfx(soundShuffle, false);
  }
}

void MainCardTable::StopShuffleSound() {
  // The clip is compared so that another effect now playing is not cut short.
  if (!World::Current().IsQuitting() && SoundManager::Instance()->Audio->clip == soundShuffle) {
    SoundManager::Instance()->StopSfx();
  }
}

void MainCardTable::FirstCamMove() {
  camTweens->StartTween();
}

void MainCardTable::MoveCam(CamPos pos, float moveTime) {
  camTweens->StopTween();
  const Ref<Node>& holder = camHolderPos.at(static_cast<size_t>(pos));
  // The camera changes parent at once, so asking again for the same place lets a move already
  // under way finish.
  if (!holder || cam->node().Parent() == holder) {
    return;
  }
  Tween::CancelOn(cam);
  cam->node().SetParent(holder);
  if (moveTime <= 0) {
    ClientUtil::InitTransform(cam);
  } else {
    // The holder itself is the target pose, which the camera reaches when its local position and
    // angles are zero.
    Tween::MoveLocal(cam, {0, 0, 0}, moveTime).With(Ease::OutQuad);
    Tween::Rotate(cam, {0, 0, 0}, moveTime).With(Ease::OutQuad);
  }
}

// Thirteen tremors, each stronger than the last, and a final jolt.
Routine MainCardTable::CameraShakeForSummon() {
  cardSummonAnim->Play();
  cameraShake->UpdateOriginalData();
  for (int i = 1; i <= 13; ++i) {
    const float strength = static_cast<float>(i) * INTENSITY;
    const float intensity = strength * Random::Range(0.925f, 1.075f);
    // About a tenth of the tremor's strength, varied by up to 7.5 percent apart from the
    // intensity.
    const float decay = strength * Random::Range(0.925f, 1.075f) * 0.1f;
    cameraShake->DoShake(intensity, decay);
    co_await Seconds(0.1667);
  }
  co_await Seconds(0.19);
  cameraShake->DoShake(0.02f, 0.005f);
}

void MainCardTable::StartEffect() {
  bookEffect->SetActive(true);
  for (const Ref<Particles>& particles : bookEffect->GetAllInChildren<Particles>()) {
    particles->Play();
  }
}

void MainCardTable::EndEffect() {
  bookEffect->SetActive(false);
}

// Only the positions were kept in OnWake; the angles return to zero.
void MainCardTable::RollbackRootPos() {
  deckRoot->SetLocalPosition(oriDeckRootPos);
  deckRoot->SetLocalAngles({0, 0, 0});
  cardListRoot->SetLocalPosition(oriCardListRootPos);
  cardListRoot->SetLocalAngles({0, 0, 0});
}

void MainCardTable::UpdateRuneImgs() {
  runeBoard->Apply(Hub().user, Hub().user.RuneIndex);
}

// A card that lies over the board is flicked instead.
bool MainCardTable::TouchesRuneBoard(const Ray& ray) const {
  const std::vector<RayHit> hits =
      CastRay(ray, std::numeric_limits<float>::max(), LayerMask::Only(node().Layer()));
  // The walls that keep the cards in view stand around the board, and do not count.
  for (const RayHit& hit : hits) {
    // Whichever comes first among the hits decides, a card or the board.
    if (hit.collider->Get<CardOnTable>()) {
      return false;
    }
    // Found by its node's name, so renaming the node in the scene would stop the board from
    // answering.
    if (hit.collider->node().Name() == "RuneBoardTouch") {
      return true;
    }
  }
  return false;
}

// As if the bar's Runes button had been pressed, so that it lights up too.
void MainCardTable::OpenRuneMenu() {
  const Ref<MainMenuController> menu = MainMenuController::obj;
  // Also looked up by name; without the menu, the node or its Button, the press does nothing.
  const Ref<Node> button = menu ? menu->node().FindDescendant("Runes") : nullptr;
  if (const Ref<Button> press = button ? button->Get<Button>() : nullptr) {
    MainMenuController::ButtonExecute(*press);
  }
}

void MainCardTableVisibleController::OnFrame() {
  if (MainCardTable::obj) {
    // The table shows while the blocker is short of its alpha and the menu's buttons are on, or
    // whenever the interface is partly transparent. The bakery's deck faces wait for this too,
    // unless the card list is open.
    const bool uncovered =
        blocker->Get<UiElement>()->Alpha() < blocker->alpha && mainMenuBtns->IsActiveSelf();
    MainCardTable::obj->SetActive(uncovered || uiRoot->Alpha() < 1);
  }
}

}  // namespace orvalen
