// Shows the live state at once: for a resumed battle, a time travel and each jump of a replay.

#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/cards/deck_layout.h"
#include "battle/view/cards/swap_chance_view.h"
#include "battle/view/effects/drop_item.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/message_handlers.h"
#include "modes/arena_raid/raid/raid_damage_meter.h"
#include "platform/core/lists.h"
#include "platform/core/random.h"

namespace orvalen {

MESSAGE_HANDLER(GameResume);

namespace {

// Nothing would ever sweep up what is no longer on the ground in this state.
void RemoveStaleDrops(const GameView& view) {
  const std::vector<DroppedItem>& onGround = GameView::State().droppedItems;
  for (const auto& [id, icons] : view.dropItemMap) {
    if (std::ranges::count(onGround, id, &DroppedItem::ID) > 0) {
      continue;
    }
    for (const Ref<DropItem>& icon : icons) {
      // An icon may be gone already while its entry is still in the map.
      if (icon) {
        icon->node().Destroy();
      }
    }
  }
}

}  // namespace

// The order carries the work. RebuildCardViews gives each card a view and clears the slots, and
// RebuildPiles then fills them through ViewOf, which throws for a card without a view. Calling
// them the other way round would sweep the cards just placed out of sight.
void GameView::ForceUpdateBattleScene() {
  const BattleSnapShot& battle = State();
  SetFirstTarget(nullptr);
  RebuildMonsters();
  RebuildCardViews();
  RebuildPiles();
  RebuildCombination();
  RemoveStaleDrops(*this);

  ToggleLeaderCardView(false);
  swapChanceView->Init(battle.User);
  UpdateSwapChanceText();
  userInfo->ForgetManaballs();
  userInfo->UpdateInfo(battle.User);
  UpdateUserMagic(battle.User.userBuffList);
  OnMyTurn();
  if (raidDamageMeter->IsShowing()) {
    raidDamageMeter->SetLocalUserDamage(master->GetTotalDamage(true));
  }
  bagBtn->SetActive(!battle.User.takenItems.empty());
  UpdateBagTooltip();
  RebuildExtraComponents();

  // Comes after the piles are laid out, because placing a card revives it and would undo Die.
  if (master->IsUserDead()) {
    for (const auto& card : battle.cardinfos) {
      ViewOf(card->ID)->Die();
    }
  } else {
    UpdateDefaultSkill(true, true);
  }
}

// Leaves every card of the battle out of sight, and every slot empty.
void GameView::RebuildCardViews() {
  constexpr Vec3 kOutOfSight(200000);
  // Missing views are made before the loop over cardMap, since CreateCard adds to that map and
  // must not do so while it is being walked.
  for (const auto& card : State().cardinfos) {
    if (!FindViewOf(card->ID)) {
      CreateCard(*card);
    }
  }
  for (const auto& [id, view] : cardMap) {
    const CardInfoInBattle* card = State().GetBCB(id);
    // The view belongs to a card that this state does not have, as after travelling back to before
    // it was made. It is put away but stays in the map.
    if (card == nullptr) {
      DeactivateCardObj(id);
      continue;
    }
    // An earlier rebuild may have switched this view off.
    view->SetActive(true);
    view->ApplyCardInfoInBattle(*master, *card, StatAniType::None);
    view->Init();
    view->OffAllCombinationEffect();
    view->SetCardInputable(false);
    SetCardPos(view, uiRoot, kOutOfSight, 0, false);
  }
}

// Cards that are in none of the four lists stay where RebuildCardViews put them, out of sight.
void GameView::RebuildPiles() {
  const BattleSnapShot& battle = State();
  for (int depth = 0; depth < CountOf(battle.used); ++depth) {
    const Ref<CardViewer> card = ViewOf(battle.used[depth]);
    SetCardPos(card, usedPos, Vec3(Random::InUnitCircle() * 20.0f, 0), USED_BASE_DEPTH + depth,
               false);
    // Half a turn about the upright axis shows the back, and the random tilt makes the pile look
    // thrown together.
    card->node().SetLocalAngles({0, 180, Random::Range(-25.0f, 25.0f)});
  }
  for (int depth = 0; depth < CountOf(battle.deck); ++depth) {
    SetCardPos(ViewOf(battle.deck[depth]), deckPos, PlaceInDeck(depth), DECK_BASE_DEPTH + depth,
               false);
  }
  const auto turnUp = [this](int cardID, int slot, const Ref<Node>& row, Vec3 place, int depth) {
    const Ref<CardViewer> card = ViewOf(cardID);
    SetCardPos(card, row, place, depth, true);
    card->fieldIndex = slot;
    card->ShowAnimViewer();
    return card;
  };
  for (int slot = 0; slot < CountOf(battle.field); ++slot) {
    // An empty slot has no view, and ViewOf would throw for it.
    if (const int id = battle.field[slot]; id != kEmptySlot) {
      // Slots further left lie higher: slot 0 gets FIELD_SIZE above the base, slot 1 one less.
      // GoToField uses the same formula, so a card keeps its depth between a rebuild and a move.
      const int depth = FIELD_BASE_DEPTH + GameMaster::FIELD_SIZE - slot;
      ccc->SetFieldCard(slot, turnUp(id, slot, fieldPos, GetFieldPos(slot), depth), false);
    }
  }
  for (int slot = 0; slot < CountOf(battle.hand); ++slot) {
    if (const int id = battle.hand[slot]; id != kEmptySlot) {
      ccc->SetHandCard(slot, turnUp(id, slot, handPos, SetHandPos(slot), HAND_BASE_DEPTH), false);
    }
  }
  // The list of revealed cards can be out of date.
  std::vector<int> revealed = battle.deckFlipped;
  // FlipTop takes each card it is given away from where it lies. An outdated ID would pull a card
  // out of the hand or field just laid out.
  std::erase_if(revealed, [&](int id) { return !Contains(battle.deck, id); });
  FlipTop(revealed);
  PauseHandAnimViewr();
}

// The running display is stopped first, so that it cannot go on changing effects that are cleared
// here. A dead player's cards get only their figures updated.
void GameView::RebuildCombination() {
  showCombi.Stop();
  OffAllCombinationEffect();
  currentCombo = State().combos;
  currentMultiplier = static_cast<float>(State().currentMultiplier());
  if (master->IsUserDead()) {
    UpdateCombinationStat(currentMultiplier, StatAniType::None);
  } else {
    UpdateCombination(StatAniType::None, currentMultiplier);
  }
}

// A battle may have been decided before it was left. Then no further move would end it, so the
// closing message is pushed here, after the board stands. A cleared battle is looked at first and
// wins over a dead player.
void GameView::OnGameLoaded() {
  ForceUpdateBattleScene();
  ResumeFieldAnimViewer();
  PlayBattleMusic();
  if (State().Clear) {
    PushHistory(master->BattleEnd(true));
  } else if (master->IsUserDead()) {
    PushHistory(master->UserDie());
  }
}

Routine GameView::GameResume(MessagePtr m) {
  const std::span<const MonsterInfo> monsters = m->Params.List<MonsterInfo>("Monsters");
  bool moved = false;
  for (const MonsterInfo& monster : monsters) {
    // InitMonsterPos does its work inside the condition, so it runs only for untreated monsters
    // that have a view. The flag stays set once one of them has moved.
    if (!monster.treated && monsterMap.contains(monster.ID) && InitMonsterPos(monster.ID)) {
      moved = true;
    }
  }
  if (moved) {
    // The scale goes by the length of the whole list, including monsters that were skipped above.
    MonsterFieldScale(CountOf(monsters), 0.2f);
  }
  if (State().GameMod() == BattleMode::kArena) {
    ShowStageReward(State().DungeonInfo.currentStage);
    OnMyTurn();
  }
  co_await Act(m->children);
}

}  // namespace orvalen
