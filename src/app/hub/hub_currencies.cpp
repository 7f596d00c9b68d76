/*
 * Answers whether the player can pay for something: the amount held is looked up by currency name
 * in the player's record, and a shortage is explained in a popup or toast. No check here takes
 * anything from the player; the caller gets yes or no and goes on from there. SetUpCurrencies
 * fills the map of shortcuts that OnUsing and IsBuyable later read, so a shortage met before it
 * has run gets a plain message with no way to a shop.
 */
#include "app/hub/game_manager.h"
#include "data/prices.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/sound/sound_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"
#include "platform/scene/scenes.h"

namespace orvalen {
namespace {

using ClientUtil::GetLocalStr;

// The slot after the four gems, which OnUsingEvolveResource reads as 0 to 3.
constexpr int kDoctorNoteIndex = 4;

// None when the name is no currency of the player's record.
std::optional<double> Holding(const UserInfo& user, std::string_view currencyName) {
  // The name must match a field of UserInfo; a field that holds no number counts as no currency
  // too.
  const Value held = GetFieldValue(user, currencyName);
  return held.IsNumber() ? std::optional(held.ToDouble()) : std::nullopt;
}

}  // namespace

// A shortage offers the way to a shop only where the game has that shop.
void GameManager::SetUpCurrencies() {
  if (cashShop) {
    currencyReaction["Cash"] = [this] { ShowCashShop(); };
  }
  for (const char* gem : {"SuperGem", "WaterGem", "FireGem", "EarthGem"}) {
    currencySound[gem] = soundGoldSpent;
  }
  if (SceneExists("KingdomShop")) {
    for (const char* name : {"Gold", "SuperGem", "WaterGem", "FireGem", "EarthGem"}) {
      currencyReaction[name] = [this] { ShowKingdomShop(); };
    }
  }
}

// Holding exactly the price is enough: with 50 held, a price of 50 passes and 51 brings up the
// shortage popup.
bool GameManager::OnUsing(int val, std::string_view currencyName) {
  if (currencyName == "Time" || currencyName == "None") {
    return true;
  }
  const std::optional<double> held = Holding(user, currencyName);
  // An unknown currency ends here as well, refused without a popup.
  if (!held || *held >= val) {
    return held.has_value();
  }
  const std::string shortage = GetLocalStr("SHORTAGE_" + ToUpper(currencyName));
  const auto shortcut = currencyReaction.find(currencyName);
  // With the KingdomShop scene loaded, the shortcut would only load it again on top, so the player
  // just gets the message. Cash keeps its shortcut, which leads elsewhere.
  if (shortcut == currencyReaction.end() ||
      (currencyName != "Cash" && IsSceneLoaded("KingdomShop"))) {
    ShowPopUpBox(shortage);
  } else if (currencyName == "Cash") {
    ShowYesNoPopUpBox(shortage, shortcut->second);
  } else {
    ShowYesNoPopUpBox(shortage + "\n" + GetLocalStr("SHORTAGE_TO_SHOP"), shortcut->second);
  }
  return false;
}

bool GameManager::OnUsingEvolveResource(const EvolveCondition& gemReq) {
  // The order must match the indexes of GetGem, or one gem's stock would be held against another's
  // requirement.
  const int gems[] = {user.FireGem, user.WaterGem, user.EarthGem, user.SuperGem};
  for (int index = 0; index < std::ssize(gems); ++index) {
    if (gems[index] < gemReq.GetGem(index)) {
      ShowYesNoPopUpBox(GetLocalStr("SHORTAGE_GEM_TO_SHOP"), [this] { ShowKingdomShop(); });
      return false;
    }
  }
  if (user.DoctorNote < gemReq.GetGem(kDoctorNoteIndex)) {
    Toast(GetLocalStr("SHORTAGE_NOTE"));
    return false;
  }
  SoundManager::Instance()->PlaySfx(soundGoldSpent, false);
  return true;
}

bool GameManager::IsBuyable(const MasterShopItem& msi) {
  const std::optional<double> held = Holding(user, msi.CurrencyType);
  if (!held) {
    return false;
  }
  if (*held < msi.CurrencyAmount) {
    const std::string shortage = GetLocalStr("SHORTAGE_" + ToUpper(msi.CurrencyType));
    if (const auto shortcut = currencyReaction.find(msi.CurrencyType);
        shortcut != currencyReaction.end()) {
      ShowYesNoPopUpBox(shortage, shortcut->second);
    } else {
      ShowPopUpBox(shortage);
    }
    return false;
  }
  // An item that names no day limit can be bought whenever the currency suffices.
  if (Util::IsNullOrEmptyOrNone(msi.DayLimitValueName)) {
    return true;
  }
  const Value& nextTime = user.rawData[msi.DayLimitValueName];
  // The field holds the time from which the item can be bought again; null means that no wait is
  // recorded.
  if (!nextTime.IsNull() && Util::GetServerTime() < nextTime.ToDateTime()) {
    Toast(GetLocalStr("NOT_BUYABLE_YET"));
    return false;
  }
  return true;
}

int GameManager::GetContinuePrice(std::string_view currency, std::string_view gameMod,
                                  int dungeonID) const {
  return Prices::Continue(user, currency, gameMod, dungeonID);
}

float GameManager::GetArenaPriceRatio(int lastDeadStage) const {
  return Prices::ArenaRatio(user, lastDeadStage);
}

int GameManager::GetArenaPrice(int lastDeadStage) const {
  return Prices::Arena(user, lastDeadStage);
}

}  // namespace orvalen
