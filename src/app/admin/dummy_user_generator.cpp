#include "app/admin/dummy_user_generator.h"

#include "data/card_types.h"
#include "data/tables/master_table.h"
#include "platform/core/log.h"
#include "platform/core/numeric.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(Dummy);

namespace {

int HighestSkillLevel(std::string_view type, int playerLevel) {
  int highest = 0;
  for (const MasterUserSkill& row : MasterTable::Instance().MasterUserSkill) {
    if (row.Type == type && row.Level <= playerLevel) {
      highest = std::max(highest, row.Level);
    }
  }
  return highest;
}

}  // namespace

UserInfo DummyUserGenerator::GetNewbie() {
  UserInfo user;
  user.Level = 1;
  user.RuneSetting = {
      std::vector(RuneInfo::kBoardPositions, std::string(UserInfo::kEmptyRunePosition))};
  user.MasteryPage = {std::vector(UserInfo::kMasteryKinds, 0)};
  user.CardSlotPresets.resize(1);
  for (int id = 0; id < kStarterCardCount; ++id) {
    const auto card = std::make_shared<CardInfo>();
    card->ID = id;
    card->MasterCardID = id;
    user.allCards.push_back(card);
    user.CardSlotPresets.front().push_back(id);
  }
  return user;
}

UserInfo DummyUserGenerator::CreateUser(int level, int tier, int grade, int cardlevel,
                                        int cardPlus) {
  UserInfo user = GetNewbie();
  for (const std::shared_ptr<CardInfo>& card : user.allCards) {
    card->MasterCardID += tier * kDeckSlotCount;
    card->Level = cardlevel;
    card->Grade = grade;
    card->Plus = cardPlus;
  }
  user.Level = level;
  constexpr int kKinds = UserInfo::kMasteryKinds;
  user.MasteryPage = {std::vector(kKinds, RoundHalfEvenToInt(static_cast<double>(level) / kKinds))};
  user.SuperSwapLevel = HighestSkillLevel("SuperSwap", level);
  user.SubSlotLevel = HighestSkillLevel("SubSlot", level);
  user.HealthBonusLevel = HighestSkillLevel("HealthBonus", level);
  return user;
}

void Dummy::OnFrame() {
  LogDebug("Editor causes this Update");
}

}  // namespace orvalen
