// The story's scenes on the main menu's card table: the deck dealt out showing the intro card,
// and the cards shuffled between the deck and the card list. ShowMainMenuUI gives the table back.
#include "app/menu/main_menu_controller.h"
#include "cards/table/card_on_table.h"
#include "cards/table/card_texture_bakery.h"
#include "cards/table/main_card_table.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "platform/render/mesh_renderer.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"

namespace orvalen {
namespace {

constexpr float kBeforeShooting = 1.5f;
constexpr float kBetweenShuffles = 0.1f;

}  // namespace

// Every card of the deck turns to show the intro card: a copy of its back wears the intro card's
// cell in front of the hidden face.
void EventScenePanel::DressDeckAsIntroCard() {
  const std::vector<Vec2> introUVs =
      CardOnTable::GetUVs(CardTextureBakery::GetScale(),
                          CardTextureBakery::GetOffset(CardTextureBakery::INTRO_CARD_INDEX));
  for (const Ref<Node>& child : cardTable->deckRoot->Children()) {
    const Ref<CardOnTable> card = child->Get<CardOnTable>();
    if (!card || !card->frontSide || !card->backSide) {
      continue;
    }
    const Ref<Node> copy = Instantiate(card->backSide->node(), child);
    copy->SetName("IntroFace");
    copy->SetLocalPosition(card->frontSide->node().LocalPosition());
    copy->SetLocalRotation(card->frontSide->node().LocalRotation());
    copy->Get<MeshRenderer>()->uvs = introUVs;
    card->frontSide->SetEnabled(false);
    createdCardObj.push_back(copy);
    hideCardRenderer.push_back(card->frontSide);
  }
}

Routine EventScenePanel::ShowCardTable(EventSceneData /*row*/) {
  if (MainCardTable::obj) {
    if (CardTextureBakery::obj) {
      CardTextureBakery::obj->StartRoutine(CardTextureBakery::obj->CaptureCardForIntro());
    }
    cardTable = MainCardTable::obj;
    cardTable->MoveCam(MainCardTable::CamPos::EventScene, 0);
    StartRoutine(cardTable->GoToDeck(true));
    DressDeckAsIntroCard();
  }
  mainScene->ShowBlind(false, true);
  if (MainMenuController::obj && MainMenuController::obj->dungeonMenu) {
    dungeonMenu = Ref<Node>(&MainMenuController::obj->dungeonMenu->node());
    dungeonMenu->SetActive(false);
  }
  co_await Seconds(kBeforeShooting);
  // The table may have gone with the menu meanwhile; then there is nothing to deal.
  if (cardTable) {
    cardTable->InitShootPos();
    cardTable->StartRoutine(cardTable->ShootShootShoot());
  }
}

Routine EventScenePanel::CardShuffle1(EventSceneData /*row*/) {
  if (!MainCardTable::obj) {
    co_return;
  }
  cardTable = MainCardTable::obj;
  co_await cardTable->GoToCardList(false, true);
}

Routine EventScenePanel::CardShuffle2(EventSceneData /*row*/) {
  if (!MainCardTable::obj) {
    co_return;
  }
  cardTable = MainCardTable::obj;
  const Ref<MainCardTable> table = cardTable;
  table->deckRoot->SetLocalPosition({0.72f, -0.53f, 0});
  table->deckRoot->SetLocalAngles({0, 0, -20});
  co_await table->GoToDeck(false);
  co_await Seconds(kBetweenShuffles);
  if (!table) {
    co_return;
  }
  table->cardListRoot->SetLocalPosition({-1.58f, -0.69f, -2.12f});
  co_await table->GoToCardList(false, false);
  if (!table) {
    co_return;
  }
  table->deckRoot->SetLocalPosition({0.25f, -2.17f, 0.7f});
  table->deckRoot->SetLocalAngles({0, 0, -60});
  co_await table->GoToDeck(false);
}

}  // namespace orvalen
