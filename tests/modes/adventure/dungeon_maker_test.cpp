#include "data/dungeon_maker.h"
#include "app/hub/game_manager.h"
#include "modes/adventure/maker/my_dungeon_editor.h"
#include "platform/core/format.h"
#include "platform/scene/scenes.h"
#include "platform/ui/image.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using DungeonMakerRules::kStagePrice;
// Two stages and half of a third.
constexpr int kGold = 2 * kStagePrice + kStagePrice / 2;

class DungeonMakerTest : public GameTest {
 protected:
  void SetUp() override {
    SignIn();
    server().service().EditPlayer(Hub().user.objectId, [](Player& player) {
      player.user.Gold = kGold;
      player.user.ClearRecord.assign(4, 6);
    });
    SignIn();
  }

  void OpenWorkshop() {
    Tap("SetOut");
    Tap("Modes/Workshop");
    Wait("MyDungeon/Save");
    RunFor(0.5f);
  }

  // The player's monsters, in the order of the list.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> names;
    for (const MyMonsterInfo& monster : DungeonMakerInfo::Instance().Monsters) {
      names.push_back("Monster_" + monster.objectId);
    }
    return names;
  }
  static std::string Figure(const std::string& box) {
    return "OnStage_" + box.substr(std::string("Monster_").size());
  }
  int StoredGold() {
    int gold = 0;
    server().service().EditPlayer(Hub().user.objectId,
                                  [&](Player& player) { gold = player.user.Gold; });
    return gold;
  }
};

TEST_F(DungeonMakerTest, AStageBoughtAndFilledByHandIsFoundAgainAfterARestart) {
  OpenWorkshop();
  EXPECT_EQ(TextOf("MyDungeon/StageNumber"), "Room for stage 1");
  EXPECT_EQ(TextOf("MyDungeon/NewStage/Price"), ToText(kStagePrice, "N0"));
  EXPECT_FALSE(IsVisible("MyDungeon/Next"));
  // Building the stage is the thing to do here; on a stage, saving is.
  const auto saveFace = [this] { return Find<Image>("MyDungeon/Save")->SpriteName(); };
  EXPECT_EQ(saveFace(), "button_secondary");
  Tap("MyDungeon/NewStage");
  WaitUntilGone("MyDungeon/NewStage");
  EXPECT_EQ(TextOf("MyDungeon/StageNumber"), "Stage 1 of 1");
  EXPECT_EQ(saveFace(), "button_primary");
  EXPECT_EQ(Hub().user.Gold, kGold - kStagePrice);
  EXPECT_EQ(StoredGold(), kGold - kStagePrice);

  const std::vector<std::string> boxes = Boxes();
  ASSERT_GE(boxes.size(), 4u);
  Drag(boxes[0], "MyDungeon/StageFrame");
  Tap(boxes[1]);
  Tap(boxes[2]);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(IsVisible(Figure(boxes[i]))) << boxes[i];
    EXPECT_TRUE(IsVisible(boxes[i] + "/Used")) << boxes[i];
  }
  // One already standing there is not put there twice, and a drag within the list scrolls it.
  Drag(boxes[0], "MyDungeon/StageFrame");
  DragBy(boxes[3], {0, 40});
  EXPECT_FALSE(IsVisible(Figure(boxes[3])));
  EXPECT_FALSE(IsVisible(boxes[3] + "/Used"));
  // One sent back keeps its box, unmarked, and may come again.
  Tap(Figure(boxes[1]));
  EXPECT_FALSE(IsVisible(Figure(boxes[1])));
  EXPECT_TRUE(IsVisible(boxes[1]));
  EXPECT_FALSE(IsVisible(boxes[1] + "/Used"));
  Tap("MyDungeon/Save");
  WaitUntil(
      [] {
        return !DungeonMakerInfo::Instance().Dungeons.empty() &&
               DungeonMakerInfo::Instance().Dungeons[0].Stages().size() == 1;
      },
      "the save");

  Launch();
  SignIn();
  OpenWorkshop();
  EXPECT_EQ(TextOf("MyDungeon/StageNumber"), "Stage 1 of 1");
  EXPECT_TRUE(IsVisible(Figure(boxes[0])));
  EXPECT_FALSE(IsVisible(Figure(boxes[1])));
  EXPECT_TRUE(IsVisible(Figure(boxes[2])));
  EXPECT_TRUE(IsVisible(boxes[2] + "/Used"));
  EXPECT_EQ(DungeonMakerInfo::Instance().Dungeons[0].Stages()[0].monsters.size(), 2u);

  Tap("MyDungeon/Back");
  Wait("SetOut");
}

TEST_F(DungeonMakerTest, ThePagesRunFromTheFirstStageToOnePastTheLastWhereAStageIsBought) {
  OpenWorkshop();
  Tap("MyDungeon/NewStage");
  WaitUntilGone("MyDungeon/NewStage");
  Tap("MyDungeon/Next");
  EXPECT_EQ(TextOf("MyDungeon/StageNumber"), "Room for stage 2");
  EXPECT_TRUE(IsVisible("MyDungeon/NewStage"));
  // Nothing can stand where there is no stage.
  const std::string box = Boxes().front();
  Tap(box);
  EXPECT_FALSE(IsVisible(Figure(box)));
  EXPECT_FALSE(IsVisible(box + "/Used"));
  Tap("MyDungeon/Previous");
  EXPECT_EQ(TextOf("MyDungeon/StageNumber"), "Stage 1 of 1");
  EXPECT_FALSE(IsVisible("MyDungeon/NewStage"));
  EXPECT_FALSE(IsVisible("MyDungeon/Previous"));

  // Gold short of a stage: the server says no, and the stages stay as they were.
  Tap("MyDungeon/Next");
  Tap("MyDungeon/NewStage");
  WaitUntilGone("MyDungeon/NewStage");
  Tap("MyDungeon/Next");
  Tap("MyDungeon/NewStage");
  RunFor(1);
  EXPECT_EQ(TextOf("MyDungeon/StageNumber"), "Room for stage 3");
  EXPECT_TRUE(IsVisible("MyDungeon/NewStage"));
  EXPECT_EQ(Hub().user.Gold, kGold - 2 * kStagePrice);
  EXPECT_EQ(StoredGold(), kGold - 2 * kStagePrice);
}

}  // namespace
}  // namespace orvalen
