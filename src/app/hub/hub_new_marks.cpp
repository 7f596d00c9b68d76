/*
 * Keeps the marks that show cards, runes and card backs as new, and brings new or changed cards
 * into the player's record. A card or rune moves from a list of new ids to a list of old ones once
 * it is seen, and an id in the old list, or on one of the player's preset pages, is not marked
 * again. Listeners hear of changes through RadioStation, and the dirty flags are raised as marks
 * are taken off.
 */
#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "foundations/radio_station.h"
#include "platform/core/lists.h"

namespace orvalen {
namespace {

template <class T>
bool IsOnAnyPage(const std::vector<std::vector<T>>& pages, const T& id) {
  return std::ranges::any_of(pages, [&](const std::vector<T>& page) { return Contains(page, id); });
}

// Returns whether it was marked new.
template <class T>
bool MarkSeen(const T& id, std::vector<T>& fresh, std::vector<T>& seen) {
  if (!Contains(seen, id)) {
    seen.push_back(id);
  }
  // The id is copied because the caller may pass a reference into the very list being erased from,
  // where shifting the elements would change it halfway through.
  return std::erase(fresh, T(id)) > 0;
}

}  // namespace

bool GameManager::IsNewCard(int cardID) const {
  return Contains(newCardList, cardID);
}

void GameManager::AddNewCard(int cardID) {
  if (!Contains(userInfoInternal.mOldCardList, cardID) && !IsNewCard(cardID) &&
      !IsOnAnyPage(user.CardSlotPresets, cardID)) {
    newCardList.push_back(cardID);
    RadioStation::NewCardListChanged();
  }
}

void GameManager::SetNewCardOld(int cardID) {
  // Raised even if the card was not marked new, since MarkSeen may still have added it to the old
  // list.
  newCardDirty = true;
  if (MarkSeen(cardID, newCardList, userInfoInternal.mOldCardList)) {
    RadioStation::NewCardListChanged();
  }
}

void GameManager::ApplyNewCard(std::shared_ptr<CardInfo> ci) {
  AddNewCard(ci->ID);
  user.allCards.push_back(ci);
  OnCardChanged(ci);
}

void GameManager::ApplyUpdatedCard(std::shared_ptr<CardInfo> ci) {
  // An update for a card that the player does not hold is dropped.
  if (GetCardByID(ci->ID)) {
    user.Apply(ci);
    OnCardChanged(ci);
  }
}

void GameManager::OnCardChanged(const std::shared_ptr<CardInfo>& card) {
  // The card's own stats come first, then the player's, and listeners are told last, so that they
  // read finished numbers.
  user.UpdateCardStat(*card);
  user.UpdateUserStat();
  if (const Ref<MainMenuController> menu = MainMenuController::obj) {
    menu->UpdateCardSlot(card->cardIndex);
  }
  RadioStation::CardStatUpdated(card);
  RadioStation::UserDataUpdated(user);
}

bool GameManager::IsNewRune(const std::string& runeID) const {
  return Contains(newRuneList, runeID);
}

void GameManager::AddNewRune(const std::string& runeID) {
  if (!Contains(userInfoInternal.mOldRuneList, runeID) && !IsNewRune(runeID) &&
      !IsOnAnyPage(user.RuneSetting, runeID)) {
    newRuneList.push_back(runeID);
    RadioStation::NewRuneListChanged();
  }
}

void GameManager::SetNewRuneOld(const std::string& runeID) {
  newRuneDirty = true;
  if (MarkSeen(runeID, newRuneList, userInfoInternal.mOldRuneList)) {
    RadioStation::NewRuneListChanged();
  }
}

// Taken by value, since the caller's string may live in the rune or in the list that is erased
// from here.
void GameManager::DeleteRune(std::string objectID) {
  if (const std::shared_ptr<RuneInfo> rune = user.FindRune(objectID)) {
    std::erase(user.allRunes, rune);
    std::erase(userInfoInternal.mOldRuneList, objectID);
  }
}

void GameManager::UpdateCardBack(const std::vector<int>& oldCardBack) {
  std::vector<int>& marked = userInfoInternal.mNewCardBack;
  const size_t before = marked.size();
  for (const int id : user.CardBackList) {
    // With 1 and 2 owned before and 1, 2 and 3 now, only 3 is marked, unless it is marked already
    // or is in CardBackIDs.
    if (!Contains(oldCardBack, id) && !Contains(marked, id) && !Contains(user.CardBackIDs, id)) {
      marked.push_back(id);
    }
  }
  if (marked.size() > before) {
    WriteToFile();
    RadioStation::NewCardBackChanged();
  }
}

void GameManager::SetNewCardBackOld(int id) {
  if (std::erase(userInfoInternal.mNewCardBack, id) > 0) {
    newCardBackDirty = true;
    RadioStation::NewCardBackChanged();
  }
}

}  // namespace orvalen
