// The messages about the player's own health, buffs, runes and potions.

#include "app/hub/game_manager.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/effects/num_effect.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_buff_icon.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/message_handlers.h"
#include "cards/views/rune_board.h"
#include "data/tables/master_table.h"
#include "data/tables/mode_rows.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/widgets/movers.h"
#include "foundations/widgets/tooltip.h"
#include "modes/adventure/lab/doctors_lab_potion_popup.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "platform/render/camera.h"
#include "shop/rewards/reward_pieces.h"

namespace orvalen {

MESSAGE_HANDLER(ChangeHP);
MESSAGE_HANDLER(MaxHPChange);
MESSAGE_HANDLER(UserEventDamaged);
MESSAGE_HANDLER(UserForceDamaged);
MESSAGE_HANDLER(UserCutLife);
MESSAGE_HANDLER(ApplyUserMagic);
MESSAGE_HANDLER(UserMagicUpdate);
MESSAGE_HANDLER(UpdateSwapChance);
MESSAGE_HANDLER(RuneSkill);
MESSAGE_HANDLER(Dopping);
MESSAGE_HANDLER(ShowPotionBox);

namespace {

using ClientUtil::GetLocalStr;

// -1 for any other buff.
int BoundSlot(const UserBuff& buff) {
  return buff.buffType == BuffType::Binding ? std::max(0, TruncateToInt(buff.value)) - 1 : -1;
}

Routine ShowNewHealth(Ref<UserInfoViewer> hud, MessagePtr m) {
  const MessageParams& params = m->Params;
  co_await hud->OnDamaged(params.Get<int>("NewHP"), params.Get<int>("NewMaxHP"),
                          params.Get<int>("NewShield"));
}

}  // namespace

Routine GameView::ChangeHP(MessagePtr m) {
  const int change = m->Params.Get<int>("Diff");
  co_await (change >= 1 ? userInfo->OnRecover(change) : ShowNewHealth(userInfo, m));
  if (m->children.empty()) {
    co_await Seconds(0.5);
  }
  co_await Act(m->children);
}

Routine GameView::MaxHPChange(MessagePtr m) {
  co_await userInfo->UpdateGaugeCoroutine(m->Params.Get<int>("NewMax"),
                                          m->Params.Get<int>("NewCurr"), 30);
}

Routine GameView::UserEventDamaged(MessagePtr m) {
  co_await Seconds(0.1);
  co_await UserForceDamaged(m);
  co_await Seconds(0.1);
}

Routine GameView::UserForceDamaged(MessagePtr m) {
  const int* element = m->Params.Find<int>("Atb");
  return ShowDamage(m, element != nullptr ? *element : NumEffect::kNoElement, true);
}

Routine GameView::UserCutLife(MessagePtr m) {
  return ShowDamage(m, NumEffect::kNoElement, m->Params.Get<int>("OldHP") > 0);
}

Routine GameView::ShowDamage(MessagePtr m, int element, bool mayKill) {
  // A delayed pain's damage comes with its fraction.
  const double* exact = m->Params.Find<double>("Damage");
  const int damage = exact != nullptr ? TruncateToInt(*exact) : m->Params.Get<int>("Damage");
  const int taken = m->Params.Get<int>("RealDamage");
  StartRoutine(AddNumEffect(myInfoPos, damage, taken,
                            taken < damage ? NumEffect::kWeak : NumEffect::kNormal, false,
                            element));
  co_await ShowNewHealth(userInfo, m);
  if (mayKill && m->Params.Get<int>("NewHP") < 1) {
    co_await Seconds(0.05);
    UserDead();
    co_await Seconds(0.2);
  }
  co_await Act(m->children);
}

void GameView::UserDead() {
  uiCamera->Get<CameraShake>()->DoShake(0.08f, 0.005f);
  userInfo->HPWaringOnOff(false);
  for (const auto& [id, card] : cardMap) {
    const bool chained = std::ranges::any_of(cardPlaces, [&](const Ref<CardPlace>& place) {
      return place->realCard == card && place->bind->IsActive();
    });
    if (!chained && card->IsActive()) {
      card->Die();
    }
  }
}

Routine GameView::ApplyUserMagic(MessagePtr m) {
  const auto& buff = m->Params.Get<UserBuff>("BuffInfo");
  userInfo->AddUserBuffIcon(buff);
  if (const int slot = BoundSlot(buff); slot >= 0 && slot < CountOf(cardPlaces)) {
    cardPlaces[slot]->UpdateBindMark(buff.lifeTime);
  }
  userInfo->UpdateInfo(m->Params.Get<BattleUser>("user"));
  ApplyStatMap(*m);
  co_return;
}

Routine GameView::UserMagicUpdate(MessagePtr m) {
  UpdateUserMagic(m->Params.List<UserBuff>("UserMagics"));
  co_await Act(m->children);
}

void GameView::UpdateUserMagic(std::span<const UserBuff> list) {
  userInfo->UpdateUserMagicIcon(list);
  for (int slot = 0; slot < CountOf(cardPlaces); ++slot) {
    int turns = 0;
    for (const UserBuff& buff : list) {
      if (BoundSlot(buff) == slot) {
        turns = buff.lifeTime;
      }
    }
    cardPlaces[slot]->UpdateBindMark(turns);
  }
}

Routine GameView::UpdateSwapChance(MessagePtr m) {
  userInfo->OnManaballFin(*m);
  co_await Act(m->children);
}

Routine GameView::RuneSkill(MessagePtr m) {
  co_await Seconds(0.25);
  if (const auto& name = m->Params.Get<std::string>("SkillName");
      !Util::IsNullOrEmptyOrNone(name)) {
    Hub().Toast(GetLocalStr(name));
  }
  co_await Seconds(0.25);
  AddEffect(runeBoard, nullptr, "ParticleEffect/" + m->Params.Get<std::string>("Effect"), 1);
  co_await Seconds(0.5);
  co_await Act(m->children);
}

Routine GameView::Dopping(MessagePtr m) {
  const auto& potion = m->Params.Get<MasterLabPotion>("Potion");
  const int index = m->Params.Get<int>("Index");
  // A mixed potion shows as the potions inside it.
  if (potion.BuffType != kMixedPotion) {
    potionBox->AddEffect(index, potion.Effect);
    co_await Seconds(0.25);
    ShowDrugDoppingToast(potion, index);
    co_await Seconds(1.5);
  }
  co_await Act(m->children);
  if (m->Params.Has("ClosePage")) {
    potionBox->Close();
  }
}

Routine GameView::ShowPotionBox(MessagePtr m) {
  OpenPotionBox(m->Param1, m->Param2);
  co_await Act(m->children);
}

void GameView::OpenPotionBox(int potion1, int potion2) {
  const Table<MasterLabPotion>& potions = MasterTable::Instance().MasterLabPotion;
  potionBox->Apply(potions[potion1], potions[potion2]);
}

void GameView::ShowDrugDoppingToast(const MasterLabPotion& potion, int selectedIndex) {
  const std::string text = DescribeBuff(UserBuff(potion), false);
  if (selectedIndex != -1 && potionBox->IsActiveSelf()) {
    potionBox->Toast(text, selectedIndex);
  } else {
    Hub().Toast(text, ToastHeightUnderMonsters(), {}, 1.5f);
  }
}

void GameView::UpdateBagTooltip() {
  std::vector<std::string> items;
  for (const auto& [key, count] : State().User.GetTakenItemDictionary(false)) {
    const std::string item = key == "WantedPosterDropItem" ? RewardPieces::WantedItem() : key;
    items.push_back(fmt::format("{}x{}", GetLocalStr(item), count));
  }
  bagTooltip->desc = Format(GetLocalStr("TOOLTIP_GET_ITEM_LIST"),
                            items.empty() ? GetLocalStr("EMPTY_GET_ITEM") : Join(items, ", "));
  bagTooltip->TOOLTIP_STRING = bagTooltip->desc;
  bagTooltip->descTextOverride = true;
}

}  // namespace orvalen
