/*
 * Shows one battle card, with its portrait or moving figure, numbers, job, attribute, skill icons
 * and effects, and moves, flips and drops it. The card's info in cib must be set before Init,
 * which dresses the card from it. ReadValues stores attack, recover and attribute, and UpdateStat
 * then puts the multiplied numbers on the labels. Flip begins a turn and EndFlip tidies up after
 * it, while Settle forces the resting state at once. Die turns the card into a falling body, and
 * Revive takes that body away again.
 */
#include "battle/view/cards/card_viewer.h"

#include "battle/engine/game_master.h"
#include "battle/view/cards/card_animator.h"
#include "battle/view/cards/card_controller.h"
#include "battle/view/game_view.h"
#include "cards/views/card_dressing.h"
#include "data/player/card_info.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "foundations/pool/pool_manager.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/count.h"
#include "foundations/widgets/movers.h"
#include "platform/core/numeric.h"
#include "platform/core/random.h"
#include "platform/input/collider.h"
#include "platform/motion/clip_player.h"
#include "platform/motion/tweener.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particles.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"

namespace orvalen {

using CardDressing::SetSprite;
using CardDressing::ShowIf;

COMPONENT(CardViewer, BASE(TwoSidedCard), OPTIONAL(tierGem), OPTIONAL(jobEffect),
          OPTIONAL(classEffect), FIELD(doubleEffectPrefab), FIELD(tripleEffectPrefab),
          FIELD(flushEffectPrefab), FIELD(elementEffectPrefab), FIELD(skillIconPrefab),
          OPTIONAL(skillIconGrid), OPTIONAL(friendMark), OPTIONAL(leaderMark),
          FIELD(skillActivateEff), FIELD(jobEffSound));

namespace {

constexpr Color kIdleSkill = Color::Gray().WithAlpha(0.55f);
// The base class keeps a figure 10 above the order that it is given, and a battle adds as much.
constexpr int kFigureGap = 10;
constexpr std::string_view kEndForcedDepth = "EndForcedDepth";

// Jobs are grouped by whole division, and every job from twice kJobsPerCategory upward belongs to
// class 2.
int ClassNumber(Job job) {
  return std::min(static_cast<int>(job) / kJobsPerCategory, 2);
}

bool HasIcon(const MasterSkill& skill) {
  return skill.ID != 0 && !Util::IsNullOrEmptyOrNone(skill.IconFullName);
}

void Rest(Tweener& tweener) {
  // The reset comes before the switch-off so that the label returns to its starting state instead
  // of stopping partway.
  tweener.ResetToBeginning();
  tweener.SetEnabled(false);
}

}  // namespace

void CardViewer::OnWake() {
  frontSidePanel = frontSide->Get<Panel>();
  if (backSide) {
    // The back may be hidden when the card wakes, so inactive children are searched as well.
    backSideSprite = backSide->GetInChildren<SpriteRenderer>(Include::Inactive);
  }
  ListenUntilDestroyed(RadioStation::OnColorBlindModeChanged, &CardViewer::UpdateColor_);
  // A depth set before this point was only remembered, as there was no panel to give it to; it
  // takes effect now.
  ApplyDepth();
}

void CardViewer::OnEnabled() {
  ShowIf(leaderMark, false);
  OffAllCombinationEffect();
}

void CardViewer::OnStart() {
  ShowIf(backSide, true);
  // This covers a card that was given its info but never dressed. One that has been through Init
  // is not dressed again.
  if (cib && !initialized) {
    Init();
    UpdateColor_();
  }
}

void CardViewer::Init() {
  const MasterCard& row = cib->GetMasterCard();
  // The portrait stays hidden while the figure is showing, or both would be drawn.
  SetCardImage(row, !isAnimViewerShowing(), Color::White());
  UpdateFrame();
  UpdateJob(cib->GetJob());
  if (const Ref<ClipPlayer> clips = Get<ClipPlayer>()) {
    clips->SetEnabled(true);
    clips->Stop();
  }
  ShowIf(leaderMark, false);
  CardDressing::SetText(cardName, row.GetName());
  CardDressing::ShowTierGem(tierGem, row.Tier);
  CardDressing::ShowPlus(plus, cib->Plus);
  CardDressing::ShowGrade(grade, cib->Grade);

  // The map is emptied but the pictures stay in the buffer, hidden, to be handed out again from
  // the first.
  skillIcons.clear();
  for (const Ref<Picture>& icon : skillIconBuffer) {
    icon->SetActive(false);
  }
  const std::vector<const MasterSkill*> skills = cib->GetSkills();
  for (size_t index = 0; index < skills.size(); ++index) {
    // Skills and levels are matched by position, and a skill at level 0 gets no icon here. A list
    // of levels shorter than the skills makes at() throw.
    if (cib->SkillLevels.at(index) > 0) {
      AddSkillIcon(*skills[index]);
    }
  }
  // A negative CardInfoID is what marks the card as a friend's.
  ShowIf(friendMark, cib->CardInfoID < 0);
  initialized = true;
}

void CardViewer::AddSkillIcon(const MasterSkill& skill) {
  // A skill that the card has twice gets one icon, so this can be called repeatedly for the same
  // skills.
  if (!skillIconGrid || !HasIcon(skill) || skillIcons.contains(skill.ID)) {
    return;
  }
  // The number of icons in use is also the index of the next free picture. With two in use and
  // four in the buffer, the third skill takes index 2; with only two in the buffer, a new one is
  // made first.
  if (skillIcons.size() == skillIconBuffer.size()) {
    skillIconBuffer.push_back(Instantiate(skillIconPrefab, skillIconGrid));
  }
  const Ref<Picture> icon = skillIconBuffer[skillIcons.size()];
  // The picture is fetched before this line, since adding the entry raises the count that served
  // as its index.
  skillIcons[skill.ID] = icon;
  icon->SetActive(true);
  icon->SetColor(kIdleSkill);
  ClientUtil::LoadTexture(skill.IconFullName, icon);
  skillIconGrid->Reposition();
}

void CardViewer::UpdateFrame() const {
  // A clone whose added skill destroys it gets the other frame. The ID is tested before the
  // lookup, so 0 is never looked up here.
  const bool fleeting =
      cib->ClonedBy > 0 && cib->AdditionalSkillWhenCloned > 0 &&
      SkillRow(cib->AdditionalSkillWhenCloned).CardMagic == CardEffect::DestroyCard;
  SetSprite(frame, fleeting ? "card_frame_main_5" : "card_frame_main_4");
}

void CardViewer::UpdateJob(Job job) {
  currentJob = job;
  // Icon names count from 1, so job 0 uses JobIcon1, while class names count from 0.
  const int number = static_cast<int>(job) + 1;
  SetSprite(jobIcon, fmt::format("JobIcon{}", number));
  SetSprite(jobEffect, fmt::format("JobIconEff_{}", number));
  SetSprite(classEffect, fmt::format("Class_{}", ClassNumber(job)));
}

void CardViewer::UpdateColor_() {
  if (cib) {
    // The colour-blind event can reach a card that has no info yet, which is why it is tested
    // first.
    UpdateColor(cib->GetAtb(GameView::State()));
  }
}

// Every icon is set anew, so an empty list dims them all.
void CardViewer::UpdateSkill(const std::vector<SkillPtr>& skills) const {
  for (const auto& [skillID, icon] : skillIcons) {
    const bool fires = std::ranges::count(skills, skillID, &Skill::masterSkillID) > 0;
    icon->SetColor(fires ? Color::White() : kIdleSkill);
  }
}

// The values are stored without the multiplier, which UpdateStat applies, so this must run before
// it.
void CardViewer::ReadValues(const GameMaster& master, const CardInfoInBattle& card) {
  currentAttack = card.GetAtk(master.battle());
  currentRecover = card.GetRcv(master.battle());
  UpdateColor(card.GetAtb(master.battle()));
}

void CardViewer::UpdateInfo(const GameMaster& master) {
  if (!cib) {
    return;
  }
  // If the master has no entry for the card, the last values read remain and are shown again, with
  // a multiplier of 1.
  if (master.GetBCB(cib->ID) != nullptr) {
    ReadValues(master, *cib);
  }
  UpdateStat(1, StatAniType::None);
}

void CardViewer::UpdateInfo(const GameMaster& master, const CardViewer& cv, StatAniType aniType) {
  cib = cv.cib;
  ReadValues(master, *cib);
  UpdateStat(master.battle().currentMultiplier(), aniType);
}

void CardViewer::ApplyCardInfoInBattle(const GameMaster& master, const CardInfoInBattle& fc,
                                       StatAniType aniType) {
  cib = fc;
  ReadValues(master, *cib);
  UpdateStat(static_cast<float>(master.battle().currentMultiplier()), aniType);
}

void CardViewer::UpdateStat(double multiflier, StatAniType statEffect) {
  UpdateStat(attack, currentAttack, multiflier, statEffect);
  UpdateStat(recover, currentRecover, multiflier, statEffect);
  if (cib) {
    for (const MasterSkill* skill : cib->GetSkills()) {
      AddSkillIcon(*skill);
    }
  }
}

void CardViewer::UpdateStat(const Ref<Count>& label, double value, double multiflier,
                            StatAniType statEffect) {
  if (!label) {
    return;
  }
  // Fractions are cut off, not rounded: 150 times 1.25 shows as 187.
  const int shown = TruncateToInt(value * multiflier);
  const Ref<PositionTweener> hop = label->Get<PositionTweener>();
  // The position tweener plays for a rise, as from 100 to 120 under GoToBetter but not from 100 to
  // 90. The other tweeners play for a swap preview if the old number was above zero.
  for (const Ref<Tweener>& tweener : label->node().GetAll<Tweener>()) {
    const bool plays =
        tweener == hop ? statEffect == StatAniType::GoToBetter && shown > label->getTargetValue()
                       : statEffect == StatAniType::SwapPreview && label->getTargetValue() > 0;
    if (plays) {
      // A hop already under way is left to finish unless the effect is None; the other tweeners
      // are stopped whenever they are not meant to play.
      tweener->Restart();
    } else if (tweener != hop || statEffect == StatAniType::None) {
      Rest(*tweener);
    }
  }
  // This replaces the target that the loop compares with, so it has to come after it.
  label->SetGauge(shown, shown, statEffect != StatAniType::GoToBetter);
  label->text->SetAlpha(value > 0 ? 1 : 0.5f);
}

void CardViewer::SlideTo(const Vec3& worldPosition, float seconds) const {
  // Earlier position tweens are stopped first, or they would pull the card elsewhere during the
  // slide.
  OffAllPositionTween();
  const Ref<PositionTweener> slide = node().GetOrAdd<PositionTweener>();
  slide->worldSpace = true;
  slide->curve = Ease::OutQuad;
  slide->PlayTo(worldPosition, seconds);
}

void CardViewer::ScaleTo(float scale, float seconds) const {
  node().GetOrAdd<ScaleTweener>()->PlayTo(Vec3(scale), seconds);
}

void CardViewer::ChangeAlpha(float alpha, float time) {
  // Zero and negative times become a hundredth of a second, for the card and its figure alike.
  time = time > 0 ? time : 0.01f;
  node().GetOrAdd<AlphaTweener>()->PlayTo(alpha, time);
  AnimViewerAlpha(alpha, time);
}

void CardViewer::FrontFlip(bool forceShowAnimViewer, float duration, float delay) {
  // The figure appears if it is asked for, or if the card was not already showing its front.
  Flip(true, Vec3(0), forceShowAnimViewer || !showFrontSide, duration, delay);
}

void CardViewer::BackFlip(float range, bool forceShowAnimViewer, float duration, float delay) {
  Flip(false, {0, 180, Random::Range(-range, range)}, forceShowAnimViewer, duration, delay);
}

void CardViewer::Flip(bool toFront, const Vec3& angles, bool showFigure, float duration,
                      float delay) {
  // A turn still in progress is cancelled so that two do not fight over the angles. BeginFlip gets
  // the delay as well: 0.12 seconds after a delay of 0.1 makes 0.22.
  rotateTween.Cancel();
  rotateTween = Tween::Rotate(node(), angles, duration).With(Ease::InOutSine).After(delay);
  BeginFlip(toFront, duration + delay);
  if (showFigure) {
    ShowAnimViewer();
    PlayAnimation("stand", true);
    PauseAnimation();
  }
}

void CardViewer::EndFlip() {
  // A card that ends face down gives up its figure, while one that ends face up has its back
  // lowered again.
  if (!showFrontSide) {
    ReleaseAnimViewer();
  }
  TwoSidedCard::EndFlip();
  if (showFrontSide) {
    LiftBack(false);
  }
}

void CardViewer::Settle(bool front) {
  rotateTween.Cancel();
  // EndFlip is called directly below, so a pending call is cancelled or it would run a second time
  // later.
  CancelCall(&TwoSidedCard::EndFlip);
  if (const Ref<CardAnimator> flight = Get<CardAnimator>()) {
    flight->animating = false;
    Get<ClipPlayer>()->Stop();
  }
  node().SetLocalAngles({0, front ? 0 : 180, 0});
  ScaleTo(1, 0);
  node().GetOrAdd<AlphaTweener>()->PlayTo(1, 0);
  AnimViewerAlpha(1, 0);
  SetSortingOrder(0);
  LiftBack(false);
  // EndFlip reads this to choose what to keep, so it must be set before the call.
  showFrontSide = front;
  EndFlip();
}

void CardViewer::Die() {
  // Both sides are switched on, since the tumbling card can show either.
  frontSide->SetActive(true);
  ShowIf(backSide, true);
  PauseAnimation();
  CardController::RemoveFrom(node());
  SetCardInputable(false);
  // Slides, turns and following are stopped before the body is added, or they would keep moving
  // the card against the physics.
  OffAllPositionTween();
  rotateTween.Cancel();
  if (const Ref<PositionFollow> follow = Get<PositionFollow>()) {
    follow->SetEnabled(false);
  }
  node().SetLayer(LayerByName("DieCardLayer"));
  StartCollide();
  // Only a falling card has a body, so that the cards at rest cost the simulation nothing.
  const Ref<RigidBody> body = node().GetOrAdd<RigidBody>();
  // The random part adds at most 1 to any axis, so z stays between -3.5 and -1.5 and the card
  // always flies towards negative z. Normalizing keeps the strength at 3.5 whatever the direction.
  body->AddImpulse(glm::normalize(Random::InUnitSphere() + Vec3(0, 0, -2.5f)) * 3.5f);
  body->AddTorque(Random::InUnitSphere() * 200.0f);
}

void CardViewer::Revive() {
  // A card without a body is left untouched, so this does nothing to one that has not fallen.
  if (const Ref<RigidBody> body = Get<RigidBody>()) {
    body->RemoveFromNodeNow();
    Get<BoxCollider>()->SetEnabled(false);
    node().SetLayer(frontSide->Layer());
  }
}

void CardViewer::ShowAnimViewer() {
  // The portrait stands in whenever the base class reports that no figure is shown.
  ShowPortrait(!CardAnimViewerBase::ShowAnimViewer(cib->GetMasterCard().CharacterID, cardImage,
                                                   Color::White()));
}

void CardViewer::StrikePose() const {
  PlayAnimation("skill_stand", "skill_stand_loop");
  SoundManager::Instance()->PlaySfxWithLoopChannel(cib->GetMasterCard().PickSound());
}

void CardViewer::SetAnimViewer(std::string_view sortingLayerName, int baseSortingOrder) {
  // With an order of 100 the panel gets 100 and the base class is given 110, which puts the figure
  // at 120. SetSortingOrder must keep the same gap.
  CardAnimViewerBase::SetAnimViewer(sortingLayerName, baseSortingOrder + kFigureGap);
  frontSide->Get<Panel>()->sortingOrder = baseSortingOrder;
}

void CardViewer::SetSortingOrder(int sortingOrder) {
  CardAnimViewerBase::SetSortingOrder(sortingOrder + kFigureGap);
  frontSide->Get<Panel>()->sortingOrder = sortingOrder;
}

void CardViewer::ReleaseAnimViewer() {
  CardAnimViewerBase::ReleaseAnimViewer();
  ShowPortrait(true);
}

void CardViewer::SetPanelDepth(int depth) {
  // While a depth is forced, the new one is only remembered, and it shows when the forcing ends.
  mPanelDepth = depth;
  ApplyDepth();
}

void CardViewer::ForceDepthForTime(int depth, float sec) {
  forcedDepth_ = depth;
  ApplyDepth();
  // An older timer would otherwise end the new forced depth too early. With a time of zero or less
  // no timer is set, and the depth holds until a later call with a positive time runs out.
  CancelCall(kEndForcedDepth);
  if (sec > 0) {
    CallAfter(
        sec,
        [this] {
          forcedDepth_.reset();
          ApplyDepth();
        },
        kEndForcedDepth);
  }
}

void CardViewer::ApplyDepth() const {
  if (frontSidePanel) {
    frontSidePanel->depth = forcedDepth_.value_or(mPanelDepth);
  }
}

void CardViewer::LiftBack(bool lifted) const {
  if (backSideSprite) {
    backSideSprite->sortingOrder = lifted ? GameView::CARD_BACK_SORTING_ORDER : -1;
  }
}

void CardViewer::UpdateCombinationEffect(const GameMaster& master,
                                         const CardCombinationInfo& combination) {
  // A Double lights only cards of its own job; the other types pass for whichever card this is
  // called on.
  if (combination.Type != CombinationType::Double || combination.job == currentJob) {
    ShowCombinationEffect(master, combination.Type);
  }
}

void CardViewer::ShowCombinationEffect(const GameMaster& master, CombinationType com) {
  using enum CombinationType;
  switch (com) {
    case Double:
      ParticleCustomize(PlayEffect(doubleEffectPrefab, jobIcon));
      break;
    case Flush:
      ParticleCustomize(PlayEffect(flushEffectPrefab, jobIcon));
      break;
    case Triple:
      ParticleCustomize(PlayEffect(tripleEffectPrefab, node()));
      break;
    case Straight:
      // Field positions 0, 1 and 2 start after 0, 0.16 and 0.32 seconds, so the effect runs along
      // the row.
      CallAfter(0.16f * static_cast<float>(master.GetFieldIndex(*cib) % 3),
                &CardViewer::OnDoubleEff);
      break;
    case AllElement:
    case Fire:
    case Water:
    case Earth:
      // The prefabs are picked by the attribute's number, so the list must follow that enum's
      // order and cover it, or at() throws.
      PlayEffect(elementEffectPrefab.at(static_cast<size_t>(cib->GetAtb(master.battle()))), node());
      break;
    case Special:
    case Classic:
      break;
  }
  if (com == Flush || com == Straight) {
    ShowIf(classEffect, true);
  }
  // For a Straight the mark lights at once, and only the sound and particles wait for OnDoubleEff.
  if (com == Double || com == Triple || com == Straight) {
    ShowIf(jobEffect, true);
  }
}

void CardViewer::OnDoubleEff() {
  ShowIf(jobEffect, true);
  PlaySound(jobEffSound);
  ParticleCustomize(PlayEffect(tripleEffectPrefab, jobIcon));
}

void CardViewer::OffAllCombinationEffect() const {
  ShowIf(jobEffect, false);
  ShowIf(classEffect, false);
}

void CardViewer::ParticleCustomize(const NodeArg& e) const {
  for (const Ref<Particles>& particles : e->GetAllInChildren<Particles>(Include::Inactive)) {
    // Sprites are recognized by prefix, which replacements keep, so a pooled effect can be adapted
    // again for another card. For job 4, JobEff0_2 becomes JobEff4_2. Particles without a sprite
    // are left alone.
    const std::string name = particles->sprite ? particles->sprite->name : "";
    if (name.starts_with("JobEff")) {
      particles->sprite = Sprite::Find(fmt::format("JobEff{}{}", static_cast<int>(currentJob),
                                                   name.ends_with("_2") ? "_2" : ""));
    } else if (name.starts_with("Class")) {
      particles->sprite = Sprite::Find(fmt::format("Class_{}", ClassNumber(currentJob)));
    }
  }
}

void CardViewer::SparkSkillIcon(int masterSkillID) {
  // A skill that has no icon on this card gives no spark.
  if (const auto icon = skillIcons.find(masterSkillID); icon != skillIcons.end()) {
    PlayEffect(skillActivateEff, icon->second);
  }
}

Ref<Node> CardViewer::PlayEffect(const Ref<Node>& prefab, const NodeArg& parent) {
  const Ref<Node> effect = PoolManager::Instance->Instantiate(prefab, true);
  effect->SetParent(parent);
  ClientUtil::InitTransform(effect);
  // A pooled effect may still carry the layer of its last use, so it takes the layer of its new
  // parent, which must exist.
  ClientUtil::SetLayerRecursive(effect, parent->Layer(), true);
  return effect;
}

}  // namespace orvalen
