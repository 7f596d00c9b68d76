#include <algorithm>
#include <cmath>
#include <utility>

#include "battle/view/battle_screen_test.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "modes/adventure/lab/enter_doctors_lab_popup.h"
#include "platform/core/format.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/ui_element.h"

namespace orvalen {
namespace {

class LabTest : public BattleScreenTest {
 protected:
  void SetUp() override { SignIn(); }

  // A player who has reached the lab, at the given level of it.
  void Qualify(int lab, int keys) {
    const auto give = [=](UserInfo& user) {
      user.Level = 10;
      user.DungeonStarRecord.assign(40, 3);
      user.LabKey = keys;
      user.Stamina = 0;
      user.PlayingLabID = lab;
    };
    server().service().EditPlayer(Hub().user.objectId, [&](Player& player) { give(player.user); });
    SignIn();
  }

  void OpenLab() {
    Tap("SetOut");
    Tap("Modes/Lab");
    Wait("DoctorsLab/Enter");
    RunFor(0.5f);
  }

  bool Enabled(const std::string& name) const { return Find<Button>(name)->IsEnabled(); }

  // The lowest and highest world heights of an element.
  std::pair<float, float> SpanOf(const std::string& name) const {
    const Ref<UiElement> element = Find<UiElement>(name);
    const Rect local = element->LocalRect();
    const float low = element->node().ToWorld({local.x, local.y, 0}).y;
    const float high = element->node().ToWorld({local.x, local.y + local.height, 0}).y;
    return std::minmax(low, high);
  }
};

TEST_F(LabTest, TheLadderShowsTheLevelsAroundThePlayersAndOnlyItsOwnCanBeEntered) {
  Qualify(2, 1);
  OpenLab();
  const int labs = MasterTable::Instance().MasterDoctorsLab.size();
  for (int lab = 0; lab < labs; ++lab) {
    EXPECT_EQ(Enabled(fmt::format("LabElt{}/Touch", lab)), lab <= 2) << lab;
  }
  EXPECT_EQ(TextOf("DoctorsLab/Plate/Name"), Format(ClientUtil::GetLocalStr("CODE_LAB_OPEN"), 3));
  EXPECT_TRUE(Enabled("DoctorsLab/Enter"));
  // The stamina given back is a share of it, and says so.
  EXPECT_EQ(
      TextOf("DoctorsLab/StaminaBack"),
      fmt::format("{}%",
                  std::lround(MasterTable::Instance().MasterDoctorsLab[2].StaminaReward * 100)));

  // A level that was shut down can be looked at, but not broken into again.
  Tap("LabElt1/Touch");
  RunFor(1);
  EXPECT_EQ(TextOf("DoctorsLab/Plate/Name"), Format(ClientUtil::GetLocalStr("CODE_LAB_CLEAR"), 2));
  EXPECT_TRUE(IsVisible("DoctorsLab/Cleared"));
  // Its word stands alone on the line, where the notes' caption and count were.
  EXPECT_FALSE(IsVisible("DoctorsLab/NotesCaption"));
  EXPECT_FALSE(IsVisible("DoctorsLab/NotesTaken"));
  EXPECT_FALSE(Enabled("DoctorsLab/Enter"));

  // A locked one is never shown, even dragged under the marker.
  DragBy("LabElt2/Touch", {-330, 0});
  RunFor(1);
  EXPECT_NE(TextOf("DoctorsLab/Plate/Name"), Format(ClientUtil::GetLocalStr("CODE_LAB_OPEN"), 4));
  EXPECT_NE(TextOf("DoctorsLab/Plate/Name"), Format(ClientUtil::GetLocalStr("CODE_LAB_CLEAR"), 4));

  // Leaving gives the map its mode buttons back.
  Back();
  WaitUntilGone("DoctorsLab/Enter");
  RunFor(0.5f);
  EXPECT_TRUE(CanTap("Modes/Story"));
}

// Without a key the way in is grey, but a tap still says what is lacking, and nothing starts.
TEST_F(LabTest, TheWayInLooksReadyOnlyWithAKey) {
  Qualify(0, 0);
  OpenLab();
  const Ref<Button> enter = Find<Button>("DoctorsLab/Enter");
  EXPECT_TRUE(enter->IsEnabled());
  EXPECT_FALSE(enter->IsReady());
  Tap("DoctorsLab/Enter");
  EXPECT_TRUE(ShowsText(ClientUtil::GetLocalStr("SHORTAGE_LABKEY")));
  EXPECT_TRUE(Hub().user.PlayStatus.empty());

  Qualify(0, 1);
  OpenLab();
  EXPECT_TRUE(Find<Button>("DoctorsLab/Enter")->IsReady());
}

TEST_F(LabTest, EnoughNotesHireTheDoctor) {
  Qualify(0, 1);
  const int needed = EnterDoctorsLabPopup::GetCraftNoteCount();
  server().service().EditPlayer(Hub().user.objectId,
                                [&](Player& player) { player.user.DoctorNote = needed - 1; });
  SignIn();
  Tap("SetOut");
  // Keys to spend show on the map's button, until there are notes enough for the doctor.
  Wait("Modes/Lab/Badge");
  EXPECT_EQ(TextOf("Modes/Lab/Badge"), "1");
  Tap("Modes/Lab");
  Wait("DoctorsLab/Enter");
  EXPECT_FALSE(Enabled("DoctorsLab/Craft"));
  EXPECT_FALSE(IsVisible("DoctorsLab/Craft/Badge"));
  EXPECT_EQ(TextOf("DoctorsLab/Notes"), fmt::format("{} / {}", needed - 1, needed));
  server().service().EditPlayer(Hub().user.objectId,
                                [&](Player& player) { player.user.DoctorNote = needed; });
  SignIn();
  Tap("SetOut");
  Wait("Modes/Lab");
  EXPECT_FALSE(IsVisible("Modes/Lab/Badge"));
  Tap("Modes/Lab");
  Wait("DoctorsLab/Enter");
  ASSERT_TRUE(Enabled("DoctorsLab/Craft"));
  EXPECT_TRUE(IsVisible("DoctorsLab/Craft/Badge"));
  const size_t cards = Hub().user.allCards.size();
  Tap("DoctorsLab/Craft");
  WaitUntil([&] { return Hub().user.allCards.size() == cards + 1; }, "the doctor");
  EXPECT_EQ(Hub().user.DoctorNote, 0);
}

TEST_F(LabTest, ALostLabBattleTakesAKeyDrinksAPotionAndPaysItsNotes) {
  constexpr int kKeys = 5;
  Qualify(0, kKeys);
  OpenLab();
  Tap("DoctorsLab/Enter");
  WaitForBattle();
  EXPECT_EQ(Hub().user.LabKey, kKeys - 1);
  EXPECT_EQ(Hub().user.PlayStatus, "DoctorsLab:0");
  Fight();
  // A fall in the first stage is taken back with a key, while keys last.
  while (battle().DungeonInfo.currentStage == 0 && Hub().user.LabKey > 0) {
    Tap("Defeat/ContinueKey");
    WaitUntilGone("Defeat/ContinueKey");
    Settle();
    Fight();
  }
  ASSERT_FALSE(battle().DungeonInfo.IsClear());
  // A note for each stage that fell, and a potion drunk before each stage after the first.
  const int cleared = battle().DungeonInfo.currentStage;
  ASSERT_GT(cleared, 0);
  const auto& actions = battle().userActions;
  EXPECT_EQ(std::ranges::count(actions, std::string("Dopping"), &UserAction::Action), cleared);
  const int notes = Hub().user.DoctorNote;
  Tap("Defeat/Stop");
  Wait("Result/Exits/Menu");
  // The lab feeds no cards, and shows no sockets for them: the reward bonus and a well as tall
  // as its rows stand together in the middle of the room between the gauge and the buttons.
  EXPECT_FALSE(IsVisible("Result/Cards/Place0/Socket"));
  const auto [gaugeFoot, gaugeTop] = SpanOf("Result/Player/Experience");
  const auto [bonusFoot, bonusTop] = SpanOf("Result/Cards/Multiplier");
  const auto [wellFoot, wellTop] = SpanOf("Result/Rewards");
  const auto [exitsFoot, exitsTop] = SpanOf("Result/Exits/Menu");
  const auto [rowFoot, rowTop] = SpanOf("Result/Rewards/Grid/RewardBar");
  const float bonusHeight = bonusTop - bonusFoot;
  EXPECT_GT(gaugeFoot, bonusTop);
  EXPECT_GT(bonusFoot, wellTop);
  EXPECT_LT(bonusFoot - wellTop, bonusHeight);
  EXPECT_GT(wellFoot, exitsTop);
  EXPECT_NEAR(gaugeFoot - bonusTop, wellFoot - exitsTop, bonusHeight);
  const int rows = static_cast<int>(Find("Result/Rewards/Grid")->Children().size());
  ASSERT_GT(rows, 0);
  EXPECT_LT(wellTop - wellFoot, static_cast<float>(std::max(rows, 2) + 1) * (rowTop - rowFoot));
  EXPECT_EQ(PlayStatusOnServer(), "");
  EXPECT_EQ(Hub().user.DoctorNote, notes + cleared);
  EXPECT_EQ(Hub().user.DoctorNoteTaken, cleared);
  Tap("Result/Exits/Menu");
  WaitForMenu();
}

}  // namespace
}  // namespace orvalen
