// Floating numbers, effects and dropped items.
#include <cmath>

#include "battle/view/cards/card_viewer.h"
#include "battle/view/effects/drop_item.h"
#include "battle/view/effects/element_tint.h"
#include "battle/view/effects/num_effect.h"
#include "battle/view/game_view.h"
#include "battle/view/message_handlers.h"
#include "battle/view/monsters/monster_viewer.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/pool/pool_manager.h"
#include "foundations/sound/sound_manager.h"
#include "platform/core/numeric.h"
#include "platform/render/sprite_renderer.h"

namespace orvalen {

MESSAGE_HANDLER(ItemDrop);
MESSAGE_HANDLER(SweepItems);

namespace {

constexpr float kTextSeconds = 2.3f;
// A number on a card rises over its picture, and stays clear of the leader's crown on top.
constexpr float kOnCardDrop = 80;
// Where the attack hint stands, above the row that the cards attack from.
constexpr float kToastAboveAttackRow = 52;

void StyleNumber(NumEffect& number, int relation, int damageAtb) {
  float size = 1;
  if (damageAtb >= NumEffect::kNoElement && damageAtb <= static_cast<int>(CardAttribute::Earth)) {
    if (relation != NumEffect::kNormal) {
      size = relation == NumEffect::kStrong ? 1.33f : 0.75f;
    }
    // Lightened, to stand out from a monster of the same element.
    const Color hue = ElementTint(static_cast<CardAttribute>(damageAtb));
    number.SetFontColor(hue * 0.62f + Color::White() * 0.38f);
  } else if (damageAtb == NumEffect::kPoison) {
    number.SetFontColor({1, 0, 1, 1});
  }
  number.SetScaleAnim(size);
}

Ref<Node> StringEffectTemplate(const GameView& battle, const std::string& name) {
  const std::map<std::string, Ref<Node>> strEffs = {{"Stun", battle.StunStrEffPrefab},
                                                    {"Critical", battle.CritStrEffPrefab},
                                                    {"IncreaseAtk", battle.AtkUpStrEffPrefab}};
  return strEffs.at(name);
}

int IconCount(const GeneralReward& reward, const std::string& gameMod) {
  if (reward.RewardType == "Gold") {
    const ConstValue& constants = MasterTable::Instance().Constants();
    const double goldPerIcon =
        gameMod == BattleMode::kMine ? constants.MineGoldPerDrop : constants.NormalGoldPerDrop;
    return FloorToInt(reward.RewardValue / goldPerIcon);
  }
  return reward.IsAddableType() ? reward.RewardValue : 1;
}

}  // namespace

void GameView::AddNumEffect(const NodeArg& target, int value, int relation, bool trace,
                            int damageAtb) {
  // An element's damage starts from what it would have been without the relation.
  int first = value;
  if (damageAtb >= 0 && relation != NumEffect::kNormal) {
    first = CeilToInt(value * (relation == NumEffect::kWeak ? 2 : 0.5));
  }
  StartRoutine(AddNumEffect(target, first, value, relation, trace, damageAtb));
}

Routine GameView::AddNumEffect(NodeArg target, int origVal, int targetVal, int relation, bool trace,
                               int damageAtb) {
  // Nothing floats over the defeat popup.
  if (chooseContinue->IsActiveSelf()) {
    co_return;
  }
  const Ref<NumEffect> number = Instantiate(numEffectPrefab, overlayLayer)->Get<NumEffect>();
  // Damage that has no second step to take its sign from would read as a heal.
  const bool isPlainDamage = origVal == targetVal && damageAtb != NumEffect::kHeal;
  number->SetValue(isPlainDamage ? -std::abs(origVal) : origVal);
  StyleNumber(*number, relation, damageAtb);
  number->node().SetPosition(target->Position());
  if (target->GetInParents<CardViewer>()) {
    number->Lower(kOnCardDrop);
  }
  if (trace) {
    StartRoutine(TraceNumEffect(number, target));
  }
  number->node().Destroy(kTextSeconds);
  if (origVal == targetVal) {
    co_return;
  }
  co_await Seconds(0.3f);
  const int sign = damageAtb == NumEffect::kHeal ? 1 : -1;
  if (number) {
    number->SetValue(sign * origVal, sign * targetVal);
  }
}

Routine GameView::TraceNumEffect(NodeArg tran, NodeArg target) {
  const Ref<Node> carrier = Node::Create("Dummy", tran->Parent());
  tran->SetParent(carrier);
  ClientUtil::InitTransform(tran);
  // By time, so that it goes even if a rebuild of the screen stops this routine.
  carrier->Destroy(kTextSeconds);
  while (tran && target) {
    carrier->SetPosition(target->Position());
    co_await NextFrame();
  }
}

Ref<Node> GameView::AddEffect_(const NodeArg& targetForPos, const NodeArg& parent,
                               std::string_view effName, float scale) {
  // Names also arrive in other players' replays, so only what is meant as an effect is made.
  if (!effName.starts_with("ParticleEffect/") || !TemplateExists(effName)) {
    return nullptr;
  }
  const Ref<Node> effect = PoolManager::Instance->Instantiate(LoadTemplate(effName), true);
  effect->SetParent(parent ? parent : NodeArg(overlayLayer), Keep::Local);
  effect->SetLocalScale(scale);
  effect->SetPosition(targetForPos->Position());
  effect->SetRotation(targetForPos->Rotation());
  return effect;
}

Ref<Node> GameView::AddEffect(const NodeArg& target, const NodeArg& overrideParent,
                              std::string_view effName, float scale) {
  return AddEffect_(target, overrideParent, effName, scale);
}

Ref<Node> GameView::AddEffect(const NodeArg& target, std::string_view effName, float scale) {
  return AddEffect_(target, target, effName, scale);
}

float GameView::ToastHeightAt(const NodeArg& place) const {
  return uiRoot->ToLocal(place->Position()).y;
}

float GameView::ToastHeightUnderMonsters() const {
  return ToastHeightAt(attackPos) + kToastAboveAttackRow;
}

void GameView::AddStringEffect(const NodeArg& target, const std::string& str) {
  // On the overlay, so that it neither shrinks with a crowded row nor fades with a dying monster.
  const Ref<Node> text = Instantiate(StringEffectTemplate(*this, str), overlayLayer);
  text->SetPosition(target->Position());
  text->SetActive(true);
  text->Destroy(kTextSeconds);
}

Routine GameView::ItemDrop(MessagePtr gm) {
  const Ref<MonsterViewer> view = MonsterView(gm->Params.Get<int>("MonsterID"));
  const auto& item = gm->Params.Get<DroppedItem>("Item");
  std::vector<Ref<DropItem>> icons(
      static_cast<size_t>(std::max(0, IconCount(item.Reward, State().GameMod()))));
  for (Ref<DropItem>& icon : icons) {
    icon = Instantiate(dropItemPrefab, dropItemPrefab->node().Parent());
    icon->node().SetPosition(view->shadow->node().Position());
    icon->Drop(item.Reward);
  }
  dropItemMap[item.ID] = std::move(icons);
  bagBtn->SetActive(true);
  co_await Act(gm->children);
}

Routine GameView::SweepItems(MessagePtr gm) {
  bool gathered = false;
  for (const int id : gm->Params.List<int>("TakenIds")) {
    for (const Ref<DropItem>& icon : std::vector(dropItemMap[id])) {
      if (icon) {
        icon->Gather(bagTarget);
        gathered = true;
        PlaySound("Coin");
        co_await Seconds(0.05f);
      }
    }
  }
  co_await Seconds(1.2f);
  if (bagBtn->IsActiveSelf()) {
    UpdateBagTooltip();
  } else if (gathered) {
    bagBtn->SetActive(true);
  }
  co_await Act(gm->children);
}

}  // namespace orvalen
