#include "battle/view/battle_screen_test.h"

namespace orvalen {
namespace {

class LabTest : public BattleScreenTest {
 protected:
  void SetUp() override { SignIn(); }
};

TEST_F(LabTest, ALostLabBattleTakesAKeyAndPaysItsNotes) {
  const auto give = [](UserInfo& user) {
    user.LabKey = 2;
    user.Stamina = 0;
  };
  server().service().EditPlayer(Hub().user.objectId, [&](Player& player) { give(player.user); });
  give(Hub().user);
  Hub().EnterDoctorsLab();
  WaitForBattle();
  EXPECT_EQ(Hub().user.LabKey, 1);
  EXPECT_EQ(Hub().user.PlayStatus, "DoctorsLab:0");
  Fight();
  ASSERT_FALSE(battle().DungeonInfo.IsClear());
  // A note for each stage that fell.
  const int cleared = battle().DungeonInfo.currentStage;
  ASSERT_GT(cleared, 0);
  const int notes = Hub().user.DoctorNote;
  Tap("Defeat/Stop");
  Wait("Result/Exits/Menu");
  EXPECT_EQ(PlayStatusOnServer(), "");
  EXPECT_EQ(Hub().user.DoctorNote, notes + cleared);
  EXPECT_EQ(Hub().user.DoctorNoteTaken, cleared);
  Tap("Result/Exits/Menu");
  WaitForMenu();
}

}  // namespace
}  // namespace orvalen
