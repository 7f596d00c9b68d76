/*
 * Drives the wanted poster page from the map's mode button and checks its layout, its claims and
 * the evidence that battles bring. Most of the setup is written to the server's player, and a new
 * sign-in then brings it to the client, whose copy the tests read. Bounties are found by the count
 * of evidence they ask for, which also names their rows, so a lookup still works after a paid
 * bounty has moved. One test changes the server alone, to make the two sides disagree.
 */
#include <ranges>

#include "battle/view/battle_screen_test.h"
#include "data/tables/master_table.h"
#include "data/wanted_poster_rules.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "shop/rewards/reward_pieces.h"
#include "support/screen_box.h"

namespace orvalen {
namespace {

class WantedPosterTest : public BattleScreenTest {
 protected:
  void SetUp() override { SignIn(); }

  // Looked up on each call by the poster that the client's user holds now, so a sign-in must come
  // first.
  static const WantedPoster& Poster() {
    return MasterTable::Instance().WantedPoster[Hub().user.CurWantedPoster->ID];
  }

  // Changes the player on the server only, as another device would.
  void OnServer(const std::function<void(UserInfo&)>& edit) {
    server().service().EditPlayer(Hub().user.objectId,
                                  [&edit](Player& player) { edit(player.user); });
  }

  // A strong player who has reached the poster's monster, with that much evidence.
  void Qualify(int items, std::vector<int> rewarded = {}) {
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) {
      UserInfo& user = player.user;
      user.Level = 30;
      user.Stamina = 500;
      user.ClearRecord.assign(20, 5);
      user.DungeonStarRecord.assign(20, 1);
      user.CurWantedPoster->ItemCount = items;
      user.CurWantedPoster->RewardedCount = rewarded;
      // Raises each card the player owns, so the strength in battle does not hang on which of them
      // are in the deck.
      for (const auto& card : user.allCards) {
        card->Grade = 4;
        player.AddCardExp(*card, 1'000'000);
      }
    });
    SignIn();
  }

  // The menu may open on the map already, to show a chapter that the player has reached.
  void OpenMap() {
    // Waits for either button, because waiting for SetOut alone would time out when the menu has
    // opened on the map.
    WaitUntil([this] { return CanTap("SetOut") || CanTap("Modes/Wanted"); }, "the menu");
    if (CanTap("SetOut")) {
      Tap("SetOut");
    }
  }

  void OpenPoster() {
    OpenMap();
    Tap("Modes/Wanted");
    Wait("WantedPoster/Bounties");
    RunFor(0.5f);
  }

  std::string Bounty(int count) const { return "Bounty" + std::to_string(count); }
  // With ORVALEN_SHOTS set to a folder, saves the screen there at both phone sizes.
  void Shots(std::string_view name) {
    if (const char* folder = std::getenv("ORVALEN_SHOTS")) {
      // The screen stays at the last size, 640 by 1136, for the steps that follow. The name
      // "wanted_poster" gives wanted_poster_1080x2340.png and wanted_poster_640x1136.png.
      for (const auto& [width, height] : {std::pair(1080, 2340), {640, 1136}}) {
        Resize(width, height);
        RunFor(1);
        Shot(fmt::format("{}/{}_{}x{}.png", folder, name, width, height));
      }
    }
  }

  bool CanClaim(int count) const {
    // Visibility is tested first, so a bounty whose claim button is gone gives false without the
    // button being looked up.
    return IsVisible(Bounty(count) + "/Claim") &&
           Find<Button>(Bounty(count) + "/Claim")->IsEnabled();
  }
  // The order of the bounties on the page, by their counts.
  std::vector<int> Order() const {
    std::vector<std::pair<int, int>> places;
    for (const WantedPosterReward& step : Poster().RewardsInfo) {
      places.emplace_back(Find<Node>(Bounty(step.Count))->SiblingIndex(), step.Count);
    }
    // Pairs sort by sibling index first. Rows at places 2, 0 and 1 with counts 5, 10 and 20 come
    // out as 10, 20, 5.
    std::ranges::sort(places);
    std::vector<int> counts;
    for (const auto& [place, count] : places) {
      counts.push_back(count);
    }
    return counts;
  }

  // Gives the first dungeon with an ID below 20 that has the monster in one of its stages, or -1
  // if there is none. The limit matches the 20 entries, 0 to 19, that Qualify puts in the player's
  // records.
  static int StoryDungeonWithPosterMonster() {
    for (const MasterDungeon& dungeon : MasterTable::Instance().MasterDungeon) {
      for (const std::vector<int>& stage : dungeon.Stage) {
        if (dungeon.ID < 20 && Contains(stage, Poster().MonsterID)) {
          return dungeon.ID;
        }
      }
    }
    return -1;
  }
};

// On every phone's shape the monster stands inside its poster, the bounties below their heading,
// and the last of them clear of the window's frame.
TEST_F(WantedPosterTest, ThePostersMonsterAndBountiesKeepInsideTheirFrames) {
  OpenPoster();
  for (const auto& [width, height] :
       {std::pair(640, 1136), {720, 1400}, {1080, 2340}, {1280, 720}}) {
    Resize(width, height);
    RunFor(0.5f);
    const std::string size = fmt::format("{}x{}", width, height);
    // The boxes are measured anew after each resize, since those of the last size no longer apply.
    const ScreenBox poster = ScreenBox::Of(*Find<UiElement>("WantedPoster/Poster"));
    const ScreenBox figure = ScreenBox::Of(*Find<UiElement>("WantedPoster/Corner/Figure/Figure"));
    EXPECT_TRUE(poster.Holds(figure)) << size;
    const ScreenBox window = ScreenBox::Of(*Find<UiElement>("WantedPoster/Window"));
    const ScreenBox heading = ScreenBox::Of(*Find<UiElement>("WantedPoster/Window/Heading"));
    // The frame is some 20 units wide, and a world unit is 568 of them.
    constexpr float kClear = 28.0f / 568;
    for (const auto& row : Find("WantedPoster/Bounties")->ChildList()) {
      if (row->IsActive()) {
        const ScreenBox box = ScreenBox::Of(*row->Get<UiElement>());
        EXPECT_LT(box.max.y, heading.min.y) << size;
        EXPECT_GT(box.min.y, window.min.y + kClear) << size;
      }
    }
  }
}

TEST_F(WantedPosterTest, APageShowsItsBountiesPaysOneOnceAndPutsItLast) {
  // Twelve pieces have to reach the first bounty but not the second: the checks below expect a
  // single brass button, and nothing left to claim once that bounty is paid.
  Qualify(12);
  const std::vector<WantedPosterReward>& steps = Poster().RewardsInfo;
  ASSERT_GE(steps.size(), 4U);
  const int first = steps[0].Count;
  // Only a one-time bounty can be waited on by its paid mark; a repeating one goes on to its next
  // stretch without it.
  ASSERT_TRUE(WantedPosterRules::IsOneTime(steps[0]));
  OpenMap();
  // Read before the page is opened, because opening it is what makes the poster seen.
  EXPECT_TRUE(IsVisible("Modes/Wanted/Badge")) << "a poster not seen yet";
  Shots("wanted_modes");
  Tap("Modes/Wanted");
  Wait("WantedPoster/Bounties");
  RunFor(0.5f);

  EXPECT_EQ(TextOf("WantedPoster/Name"),
            MasterTable::Instance().MasterMonster[Poster().MonsterID].GetName());
  EXPECT_EQ(TextOf("WantedPoster/Count"),
            Format("{0}: {1}", ClientUtil::GetLocalStr(RewardPieces::WantedItem()), 12));
  for (const WantedPosterReward& step : steps) {
    EXPECT_EQ(CanClaim(step.Count), step.Count <= 12) << step.Count;
  }
  EXPECT_EQ(Order().front(), first);
  // The bounty that can be claimed is the one brass button; the others wait in the page's blue.
  const auto face = [this](int count) {
    return Find<Image>(Bounty(count) + "/Claim")->SpriteName();
  };
  for (const WantedPosterReward& step : steps) {
    EXPECT_EQ(face(step.Count), step.Count == first ? "button_primary" : "button_secondary")
        << step.Count;
  }
  Shots("wanted_poster");

  const int gold = Hub().user.Gold;
  Tap(Bounty(first) + "/Claim");
  Wait(Bounty(first) + "/Paid");
  // The paid mark stands on its row, where the claim button stood.
  const ScreenBox row = ScreenBox::Of(*Find<UiElement>(Bounty(first)));
  const ScreenBox mark = ScreenBox::Of(*Find<UiElement>(Bounty(first) + "/Paid/Shade"));
  EXPECT_TRUE(row.Holds(mark)) << mark.max.x << " against the row's " << row.max.x;
  EXPECT_EQ(Hub().user.Gold, gold + steps[0].Rewards.at(0).RewardValue);
  EXPECT_FALSE(IsVisible(Bounty(first) + "/Claim"));
  EXPECT_EQ(Order().back(), first);
  // The list records the bounty's count, not its place in the table.
  EXPECT_EQ(Hub().user.CurWantedPoster->RewardedCount, std::vector{first});
  // Leaves out the first bounty, whose claim button is no longer shown.
  for (const WantedPosterReward& step : steps | std::views::drop(1)) {
    EXPECT_EQ(face(step.Count), "button_secondary") << "nothing more to claim: " << step.Count;
  }
  Shots("wanted_reward");

  Tap("RewardPopup/OK");
  Tap("WantedPoster/Window/Close");
  RunFor(1);
  EXPECT_FALSE(IsVisible("Modes/Wanted/Badge")) << "seen, and nothing more to claim";
  Tap("Modes/Wanted");
  Wait("WantedPoster/Bounties");
  Shots("wanted_claimed");
}

TEST_F(WantedPosterTest, ARepeatingBountyAsksForItsNextStretch) {
  const WantedPosterReward& step = *std::ranges::find_if(
      Poster().RewardsInfo, [](const WantedPosterReward& one) { return one.RepeatCount > 0; });
  // Two pieces past the second stretch, with the first already claimed. For a count of 50
  // repeating each 10 that is 62 pieces: the bounty asks for 60 and can be claimed, then asks for
  // 70 and cannot.
  Qualify(step.Count + step.RepeatCount + 2, {step.Count});
  OpenPoster();
  EXPECT_EQ(TextOf(Bounty(step.Count) + "/Need"),
            Format(ClientUtil::GetLocalStr("CODE_COLLECT_REPEAT"), step.Count + step.RepeatCount,
                   step.RepeatCount));
  EXPECT_TRUE(CanClaim(step.Count));
  Tap(Bounty(step.Count) + "/Claim");
  // The claim button has to serve as the signal here, since no paid mark appears for a repeating
  // bounty.
  WaitUntil([&] { return !CanClaim(step.Count); }, "the bounty to be paid");
  EXPECT_FALSE(IsVisible(Bounty(step.Count) + "/Paid"));
  EXPECT_EQ(TextOf(Bounty(step.Count) + "/Need"),
            Format(ClientUtil::GetLocalStr("CODE_COLLECT_REPEAT"),
                   step.Count + 2 * step.RepeatCount, step.RepeatCount));
}

TEST_F(WantedPosterTest, ARealBattleBringsTheEvidenceAndARefusedClaimChangesNothing) {
  const int first = Poster().RewardsInfo.at(0).Count;
  // One piece short, so a single drop is enough to open the first bounty.
  Qualify(first - 1);
  const int dungeon = StoryDungeonWithPosterMonster();
  ASSERT_NE(dungeon, -1);
  // A won battle need not drop any evidence, so up to six are fought, stopping as soon as there is
  // enough.
  for (int tries = 0; tries < 6 && Hub().user.CurWantedPoster->ItemCount < first; ++tries) {
    const int before = Hub().user.CurWantedPoster->ItemCount;
    Enter(dungeon);
    Fight();
    ASSERT_TRUE(battle().Clear);
    int taken = 0;
    for (const DroppedItem& item : battle().User.takenItems) {
      // Other rewards count as 0, so the gain checked after the win is that of the evidence alone.
      taken += item.Reward.RewardType == "WantedPosterDropItem" ? item.Reward.RewardValue : 0;
    }
    ClaimWin();
    EXPECT_EQ(Hub().user.CurWantedPoster->ItemCount, before + taken);
    SignIn();
  }
  ASSERT_GE(Hub().user.CurWantedPoster->ItemCount, first);

  OpenPoster();
  ASSERT_TRUE(CanClaim(first));
  // Claimed meanwhile on another device: the server says no, and the page stays as it was.
  OnServer([first](UserInfo& user) { user.CurWantedPoster->RewardedCount = {first}; });
  const int gold = Hub().user.Gold;
  Tap(Bounty(first) + "/Claim");
  // The checks below expect nothing to have changed, so they would pass too early if they did not
  // wait for the server's answer.
  WaitUntil([this] { return ShowsText(ClientUtil::GetLocalStr("WANTED_POSTER_TOO_FEW")); },
            "the refusal");
  EXPECT_EQ(Hub().user.Gold, gold);
  EXPECT_TRUE(CanClaim(first));
  EXPECT_FALSE(IsVisible(Bounty(first) + "/Paid"));
}

}  // namespace
}  // namespace orvalen
