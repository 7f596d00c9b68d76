/*
 * Plays the mine of the server's current day to its result page and checks the page's figures
 * against the battle's own record. The fixture signs in, raises the player and starts the battle
 * by a direct call instead of tapping through the menus. The test then keeps one order: fall, pay
 * to go on, fall again, go home to the result, leave for the menu. Lines and totals are both read
 * from the popup that the battle view holds.
 */
#include <ranges>

#include "battle/view/battle_screen_test.h"
#include "data/tables/master_table.h"
#include "drive/sight.h"
#include "foundations/core/util.h"
#include "modes/adventure/mine/mine_continue_popup.h"
#include "platform/core/strings.h"
#include "platform/render/screen.h"
#include "platform/ui/label.h"
#include "shop/rewards/item_box.h"
#include "shop/rewards/reward_bar.h"

namespace orvalen {
namespace {

class MineTest : public BattleScreenTest {
 protected:
  // The same edit goes to the server's player and to the client's copy, since no second sign-in
  // follows to bring the new values over.
  void SetUp() override {
    SignIn();
    const auto open = [](UserInfo& user) {
      user.Level = 10;
      user.Gold = 5000;
      user.ClearRecord.assign(11, 5);
      user.DungeonStarRecord.assign(11, 1);
    };
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) { open(player.user); });
    open(Hub().user);
  }

  void EnterTodaysMine() {
    // The dungeon's ID depends on the day the test runs: a day value of 3 starts dungeon 103.
    GameServer::Instance()->BattleStart(100 + Util::GetServerTime().DayOfWeek(), {},
                                        Hub().KeepAlive(&GameManager::OnBattleStartComplete),
                                        "MineStart");
    WaitForBattle();
  }

  // The commas must go first, as stoi stops at the first character that is no digit: "1,250" would
  // read as 1.
  static int Number(const std::string& shown) { return std::stoi(ReplaceAll(shown, ",", "")); }

  static Node& Popup() { return *view().chooseContinueMine; }
};

TEST_F(MineTest, ARunDiesContinuesForGoldStopsAndItsTotalsAreItsLines) {
  EnterTodaysMine();
  Fight();
  ASSERT_TRUE(GameView::master->IsUserDead());
  const int gold = Hub().user.Gold;
  Tap("MineDefeat/ContinueGold");
  WaitUntilGone("MineDefeat/ContinueGold");
  Settle();
  EXPECT_EQ(Hub().user.Gold, gold - MasterTable::Instance().Constants().MineResurrectionGold);
  // Hidden bars count too, so the number does not depend on whether the popup is showing at this
  // point.
  const size_t linesBefore = Popup().GetAllInChildren<RewardBar>(Include::Inactive).size();

  Lose();
  Tap("MineDefeat/Home");
  Wait("MineResult/Exits/Menu");
  int lines = 0;
  const auto bars = Popup().GetAllInChildren<RewardBar>();
  EXPECT_GE(bars.size(), linesBefore);
  for (const Ref<RewardBar>& bar : bars) {
    lines += Number(bar->rewardValue->Text());
  }
  int totals = 0;
  for (const Ref<ItemBox>& box : Popup().GetAllInChildren<ItemBox>()) {
    totals += Number(box->gemNum->Text());
  }
  int taken = 0;
  for (const DroppedItem& item : battle().User.takenItems) {
    // Quest items add nothing to the sum, though the count of lines below includes them.
    taken += item.IsQuestItem ? 0 : item.Reward.RewardValue;
  }
  // Without a haul the sums below would agree as 0 and 0 and prove nothing.
  ASSERT_GT(taken, 0);
  EXPECT_EQ(lines, taken);
  EXPECT_EQ(totals, taken);
  EXPECT_EQ(CountOf(bars), CountOf(battle().User.takenItems));
  // The haul of one kind fills one row of boxes, and the finds reach down into the room of the
  // second: their well holds five lines whole, above the haul's ribbon, and shows every line.
  ASSERT_FALSE(bars.empty());
  // Here y is an area's lower edge and y + height its upper one.
  const Rect well = *Sight::DrawnArea(*Popup().Find("Finds/Well"));
  const Rect first = *Sight::DrawnArea(bars.front()->node());
  EXPECT_GE(well.height, 5 * first.height);
  for (const Ref<RewardBar>& bar : bars | std::views::take(5)) {
    const Rect line = *Sight::DrawnArea(bar->node());
    EXPECT_TRUE(line.y >= well.y && line.y + line.height <= well.y + well.height);
  }
  const Rect ribbon = *Sight::DrawnArea(*Popup().Find("Totals/Ribbon"));
  EXPECT_GT(Sight::DrawnArea(*Popup().Find("Finds/Frame"))->y, ribbon.y + ribbon.height);
  // The spent battle is out of sight under the night, which covers the whole screen.
  RunFor(0.5f);
  const Rect night = *Sight::DrawnArea(*Find("MineResult/Night"));
  EXPECT_LE(night.x, 0.5f);
  EXPECT_LE(night.y, 0.5f);
  EXPECT_GE(night.x + night.width, static_cast<float>(Screen::Width()) - 0.5f);
  EXPECT_GE(night.y + night.height, static_cast<float>(Screen::Height()) - 0.5f);
  EXPECT_EQ(PlayStatusOnServer(), "");
  Tap("MineResult/Exits/Menu");
  WaitForMenu();
}

}  // namespace
}  // namespace orvalen
