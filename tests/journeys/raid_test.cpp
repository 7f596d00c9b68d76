#include "battle/view/game_view.h"
#include "data/raid_rules.h"
#include "drive/sight.h"
#include "modes/adventure/chapters.h"
#include "modes/arena_raid/raid/enter_raid.h"
#include "modes/arena_raid/raid/raid_bar.h"
#include "modes/arena_raid/raid/raid_damage_meter.h"
#include "platform/core/format.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_element.h"
#include "social/friends/friend_manager.h"
#include "support/game_test.h"
#include "support/show_through.h"

namespace orvalen {
namespace {

constexpr Vec2 kUpToAttack = {0, 260};

class RaidJourney : public GameTest {
 protected:
  static UserInfo& Me() { return Hub().user; }

  // A player of level 12 who has reached the raids, with two residents as friends.
  void Qualify() {
    SignIn();
    server().service().EditPlayer(Me().objectId, [](Player& player) {
      player.user.Level = 12;
      player.user.SoulStone = 3;
      player.user.FireGem = 50;
      player.user.WaterGem = 50;
      player.user.EarthGem = 50;
      player.user.DungeonStarRecord.assign(33, 3);
    });
    SignIn();
    WaitUntil([] { return FriendManager::Instance()->recommendInfos.size() >= 2; },
              "the recommended helpers");
    std::vector<std::string> friends;
    for (const auto& resident : FriendManager::Instance()->recommendInfos) {
      friends.push_back(resident->objectId);
    }
    friends.resize(2);
    server().service().EditPlayer(Me().objectId,
                                  [&](Player& player) { player.books.friends = friends; });
  }

  static Ref<RaidBar> BarOf(const std::string& raidID) {
    for (const Ref<RaidBar>& bar : World::Current().FindAll<RaidBar>()) {
      if (bar->raidInfo && bar->raidInfo->objectId == raidID && bar->mom) {
        return bar;
      }
    }
    return nullptr;
  }

  void TapBar(const std::string& raidID) {
    WaitUntil([&raidID] { return static_cast<bool>(BarOf(raidID)); }, "the raid's bar");
    Tap(BarOf(raidID));
  }

  static int64_t MeterDamage(std::string_view player) {
    const Ref<RaidDamageMeter> meter = GameView::gv->raidDamageMeter;
    for (const UserRaidRecord& record : meter->info.records) {
      if (record.GameUserObjectID == player) {
        return static_cast<int64_t>(record.AccDamage);
      }
    }
    return -1;
  }

  // Attacks with the field's cards, a drag at a time, until the battle is over.
  void FightToTheEnd() {
    int turn = 0;
    while (GameView::gv && !IsVisible("RaidResult/Exits/Menu")) {
      const std::string card = fmt::format("Field{}", turn % GameMaster::FIELD_SIZE);
      if (GameView::gv->IsIdle() && CanTap(card)) {
        ++turn;
        DragBy(card, kUpToAttack);
      }
      RunFor(0.2f);
      ASSERT_LT(turn, 200) << "the raid battle did not end";
    }
  }
};

TEST_F(RaidJourney, LeavingTheRaidsGivesTheMapItsModeButtonsBack) {
  Qualify();
  Tap("SetOut");
  Tap("Modes/Raid");
  Wait("Raid/Summon");
  Back();
  WaitUntilGone("Raid/Summon");
  RunFor(0.5f);
  EXPECT_TRUE(CanTap("Modes/Story"));
  EXPECT_TRUE(CanTap("Modes/Raid"));
}

// A raid's page, or the summoning, lies over the list with its way in at the same corner: the
// summoning's button, badge and all, is put away behind it, and comes back with the list.
TEST_F(RaidJourney, ARaidsPagePutsTheSummoningAwayUntilItCloses) {
  Qualify();
  Tap("SetOut");
  Tap("Modes/Raid");
  Wait("Raid/List/Grid/RaidBar");
  EXPECT_TRUE(CanTap("Raid/Summon"));
  // A list of one raid says just under it where others come from, and is not called empty, on a
  // screen of the canvas's shape and on a taller one.
  EXPECT_TRUE(IsVisible("Raid/Few/Text"));
  EXPECT_FALSE(IsVisible("Raid/Empty"));
  for (const auto& [width, height] : {std::pair{640, 1136}, {1080, 2340}}) {
    Resize(width, height);
    Step(2);
    const Ref<EnterRaid> list = Find<EnterRaid>("Raid");
    const Node& window = *list->few->Parent();
    const std::optional<Rect> row = WidgetBounds(*list->lastRow, window);
    const std::optional<Rect> note = WidgetBounds(*list->few, window);
    ASSERT_TRUE(row && note);
    EXPECT_LT(note->Max().y, row->y) << width;
    EXPECT_GT(note->Max().y, row->y - 60) << width;
  }
  // Dragged up past the list's top, the row takes the note with it, and the list's edge cuts off
  // both: none of the note is drawn over the window's title.
  Press("Raid/List/Grid/RaidBar");
  MoveBy({0, 900}, 0.5f);
  const Ref<Node> few = Find("Raid/Few");
  const std::optional<Rect> well = Sight::DrawnArea(*Find("Raid/List"));
  ASSERT_TRUE(well);
  std::optional<Rect> reach;  // All that was drawn of the note over the drag's frames.
  bool gone = false;
  for (int frame = 0; frame < 30; ++frame) {
    if (const std::optional<Rect> drawn = Sight::DrawnArea(*few)) {
      reach = reach ? RectBetween(glm::min(reach->Min(), drawn->Min()),
                                  glm::max(reach->Max(), drawn->Max()))
                    : *drawn;
    } else {
      gone = true;
    }
    Step();
  }
  ASSERT_TRUE(reach || gone);
  if (reach) {
    EXPECT_LE(reach->Max().y, well->Max().y + 1) << "the note was drawn over the list's top";
    EXPECT_GE(reach->y, well->y - 1);
    EXPECT_TRUE(gone || reach->Max().y > well->Max().y - 200)
        << "the drag did not carry the note up to the list's top";
  }
  Release();
  RunFor(1);
  EXPECT_TRUE(IsVisible("Raid/Few/Text"));
  Tap("Raid/List/Grid/RaidBar");
  Wait("RaidDetail/Join");
  Step(2);
  EXPECT_FALSE(IsVisible("Raid/Summon"));
  EXPECT_FALSE(IsVisible("Raid/Summon/Badge"));
  Back();
  WaitUntilGone("RaidDetail/Join");
  Step(2);
  EXPECT_TRUE(CanTap("Raid/Summon"));

  // So it is behind the summoning, whose own button does what it did.
  Tap("Raid/Summon");
  Wait("SummonPanel/Window/Summon");
  Step(2);
  EXPECT_FALSE(Find<EnterRaid>("Raid")->summonButton->IsActiveSelf());
  Back();
  WaitUntilGone("SummonPanel/Window");
  Step(2);
  EXPECT_TRUE(CanTap("Raid/Summon"));
}

// A raid's bar in the list points the way in with its tab; the same bar heading a raid's page and
// its helpers leads nowhere, and has none. The helpers' attack covers the page's way in beneath it
// whole, so that no second brass button shows behind it.
TEST_F(RaidJourney, OnlyTheListsBarsPointInAndTheAttackCoversTheWayIn) {
  Qualify();
  Tap("SetOut");
  Tap("Modes/Raid");
  Wait("Raid/List/Grid/RaidBar");
  EXPECT_TRUE(IsVisible("Raid/List/Grid/RaidBar/Tab"));
  Tap("Raid/List/Grid/RaidBar");
  Wait("RaidDetail/Join");
  EXPECT_FALSE(IsVisible("RaidDetail/Raid/Tab"));
  Tap("RaidDetail/Join");
  Wait("RaidHelpers/Start");
  RunFor(1);
  EXPECT_FALSE(IsVisible("RaidHelpers/Raid/Tab"));
  const Rect attack = *Sight::DrawnArea(*Find("RaidHelpers/Start"));
  const Rect join = *Sight::DrawnArea(*Find("RaidDetail/Join"));
  EXPECT_LE(attack.x, join.x);
  EXPECT_GE(attack.x + attack.width, join.x + join.width);
  EXPECT_LE(attack.y, join.y);
  EXPECT_GE(attack.y + attack.height, join.y + join.height);
}

// A tall screen shows more of the raids and of a raid's fighters, within the map's frame.
TEST_F(RaidJourney, ATallScreenShowsMoreOfTheRaidsLists) {
  Resize(1080, 2340);
  Qualify();
  Tap("SetOut");
  Tap("Modes/Raid");
  Wait("Raid/List/Grid/RaidBar");
  RunFor(0.5f);
  EXPECT_GT(Find<UiElement>("Raid/List")->Height(), 660 + 100);
  Tap("Raid/List/Grid/RaidBar");
  Wait("RaidDetail/Join");
  RunFor(0.5f);
  EXPECT_GT(Find<UiElement>("RaidDetail/List")->Height(), 480 + 100);
  const Rect window = *Sight::DrawnArea(*Find("RaidDetail/Window"));
  const Rect join = *Sight::DrawnArea(*Find("RaidDetail/Join"));
  EXPECT_GE(window.y, join.y + join.height);
}

TEST_F(RaidJourney, BeginsAfreshWhateverBattleWasLeftSaved) {
  Qualify();
  // A dungeon's battle is saved as it is played, and here left without an end.
  Tap("SetOut");
  Tap("Story");
  Tap("ChapterBar1");
  Tap(fmt::format("DungeonBar{}", Chapters::Numbered(1)->Dungeons.at(0)));
  Tap("FriendViewer0");
  Tap("Entry/Start");
  RunFor(0.5f);
  if (IsVisible("PopupBox2/Yes")) {
    Tap("PopupBox2/Yes");
  }
  WaitUntil([] { return GameView::gv && GameView::gv->IsIdle(); }, "the dungeon's battle");
  OpenScene("MainMenu");
  // The helper of that battle offers friendship on the way back.
  if (Appears("AskFriend/No")) {
    Tap("AskFriend/No");
  }

  Tap("Modes/Raid");
  Tap("Raid/List/Grid/RaidBar");
  Tap("RaidDetail/Join");
  Tap("RaidHelpers/Start");
  Tap("PopupBox2/Yes");
  WaitUntil([] { return GameView::gv && GameView::gv->IsIdle(); }, "the raid's battle");
  EXPECT_EQ(GameView::State().GameMod(), BattleMode::kRaid);
  EXPECT_TRUE(GameView::gv->raidDamageMeter->IsShowing());
}

TEST_F(RaidJourney, SummonsJoinsWithHelpersWaitsOutTheCountClaimsOnceAndReplaysTheBest) {
  Qualify();
  Tap("SetOut");
  Tap("Modes/Raid");
  // The residents' boss is there before the player has summoned anything.
  Wait("Raid/List/Grid/RaidBar");
  Tap("Raid/Summon");
  Wait("SummonPanel/Window/Summon");
  // A player below level 25 is offered the first level, which the wheel settles on.
  const MasterRaid& first = *RaidRules::LevelRow(1);
  WaitUntil(
      [&] {
        return TextOf("SummonPanel/Stones/Label") == std::to_string(first.ReqSoulStone) &&
               TextOf("SummonPanel/Gems/Label") == std::to_string(first.ReqGem);
      },
      "the first level");
  Tap("SummonPanel/Window/Summon");
  Tap("PopupBox2/Yes");
  WaitUntilGone("SummonPanel/Window");
  EXPECT_EQ(Me().SoulStone, 3 - first.ReqSoulStone);
  EXPECT_EQ(Me().WaterGem, 50 - first.ReqGem);
  const auto mine = std::ranges::find_if(Hub().raidDetailInfos, [](const auto& entry) {
    return entry.second.raidInfo->OwnerObjectID == Me().objectId;
  });
  ASSERT_NE(mine, Hub().raidDetailInfos.end());
  const std::string raidID = mine->first;

  // A resident strikes the new boss before the player does.
  server().service().AdvanceClock(TimeSpan::FromMinutes(45));
  TapBar(raidID);
  Wait("RaidDetail/Join");
  const std::vector<UserRaidRecord>& struck = Hub().raidDetailInfos[raidID].records;
  ASSERT_FALSE(struck.empty());
  const std::string resident = struck.front().GameUserObjectID;
  ASSERT_NE(resident, Me().objectId);

  Tap("RaidDetail/Join");
  Wait("RaidHelpers/Start");
  Tap("RaidHelpers/Slots/FriendViewer[0]");
  Tap("RaidHelpers/Slots/FriendViewer[1]");
  EXPECT_EQ(Me().AdditionalCards.size(), 2u);
  Tap("RaidHelpers/Start");
  WaitUntil([] { return GameView::gv && GameView::gv->raidDamageMeter->IsShowing(); },
            "the damage board");
  // Both helpers fight beside the deck.
  EXPECT_EQ(std::ranges::count_if(
                GameView::State().cardinfos,
                [](const auto& card) { return card->ID <= UserInfo::kFirstAdditionalCardID; }),
            2);
  const int64_t residentDamage = MeterDamage(resident);
  EXPECT_GT(residentDamage, 0);
  EXPECT_EQ(MeterDamage(Me().objectId), 0);
  // The board is as tall as its few lines, under its caption.
  const auto lines = GameView::gv->raidDamageMeter->info.records.size();
  ASSERT_LT(lines, 4u);
  EXPECT_FLOAT_EQ(Find<Image>("RaidMeter/Board")->Height(), 48 + 38 * static_cast<float>(lines));
  FightToTheEnd();
  // The board followed every blow of the player's, and the resident's line as it was.
  const int64_t dealt = GameView::master->GetTotalDamage(true);
  ASSERT_GT(dealt, 0);
  EXPECT_EQ(MeterDamage(Me().objectId), dealt);
  EXPECT_EQ(MeterDamage(resident), residentDamage);
  WaitUntil([this] { return IsVisible("RaidResult/Rows/Standing"); }, "the numbers");
  // Grouped by thousands, as the large numbers are everywhere.
  EXPECT_EQ(TextOf("RaidResult/Damage"), ToText(dealt, "N0"));
  // Under its heading, the count of tries is a bare number like the rows below it.
  EXPECT_EQ(TextOf("RaidResult/Rows/Tries/Value"), "1");
  // The spent battle and the boss's health are out of sight under the night.
  RunFor(1);
  EXPECT_EQ(PixelsShowingThrough(*this, *Find("RaidResult")), 0);
  Tap("RaidResult/Exits/Menu");

  // The attacks end, and the blows are counted for a while.
  const UserRaid raid = *Hub().raidDetailInfos[raidID].raidInfo;
  server().service().AdvanceClock(raid.EndDate - Util::GetServerTime() + TimeSpan::FromMinutes(1));
  Tap("Modes/Raid");
  TapBar(raidID);
  Wait("RaidDetail/RewardTime");
  EXPECT_FALSE(IsVisible("RaidDetail/Join"));
  EXPECT_FALSE(CanTap("RaidDetail/Claim"));

  server().service().AdvanceClock(TimeSpan::FromMinutes(31));
  Back();
  RunFor(6);
  TapBar(raidID);
  Wait("RaidDetail/Claim");
  RunFor(2);
  const int gold = Me().Gold;
  Tap("RaidDetail/Claim");
  Wait("RaidDetail/Reward/Window/Close");
  EXPECT_EQ(Me().Gold, gold + RaidRules::LevelRow(1)->SummonerFailReward.RewardValue);
  Tap("RaidDetail/Reward/Window/Close");
  Wait("RaidDetail/Claimed");
  EXPECT_FALSE(IsVisible("RaidDetail/Claim"));

  // The player's best battle plays again to the same damage.
  Tap("RaidDetail/Replays");
  const int row =
      RaidRules::RankOf(RaidRules::Ranked(Hub().raidDetailInfos[raidID].records), Me().objectId);
  Tap(fmt::format("RaidDetail/List/RaidRecordBar[{}]/Watch", row - 1));
  Tap("Replay/Play");
  for (int look = 0; look < 60 && GameView::master->GetTotalDamage(true) != dealt; ++look) {
    RunFor(5);
  }
  EXPECT_EQ(GameView::master->GetTotalDamage(true), dealt);
}

TEST_F(RaidJourney, ALockedRaidMenuCallsForNothingThoughTheResidentsFight) {
  SignIn();
  Tap("SetOut");
  WaitUntil([] { return !Hub().raidDetailInfos.empty(); }, "the residents' raid");
  RunFor(1);
  ASSERT_FALSE(RaidRules::IsOpen(Me()));
  EXPECT_FALSE(IsVisible("Modes/Raid/Badge"));
  EXPECT_FALSE(IsVisible("Modes/Raid/Attack"));
}

}  // namespace
}  // namespace orvalen
