/*
 * Works the options panel as a player would, by opening a tab, tapping and dragging its controls
 * and pressing the back key, and reads the outcome from labels, sound volumes and the requests
 * recorded by the simulated phone. Settings are checked across a second sign-in, and outgoing
 * links are checked character by character. The journal is covered twice: single rows built from
 * JSON text check the wording, and then the whole list is read from the test server.
 */
#include "app/options/action_log.h"
#include "app/options/option_panel.h"
#include "backend/game_server.h"
#include "data/player/user_base.h"
#include "data/tables/master_table.h"
#include "drive/sight.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/json.h"
#include "platform/core/text_table.h"
#include "platform/services/device.h"
#include "platform/services/phone.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "server/operator_settings.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

class OptionsTest : public GameTest {
 protected:
  // The argument is the tab's name without its ending, so "Help" taps "HelpTab". The scene on show
  // must have an Options button, which both the menu and the title do.
  void OpenOptions(const std::string& tab) {
    Tap("Options");
    Tap(tab + "Tab");
  }

  // Gives the first argument of the newest OpenLink request. At least one link must have been
  // opened before the call, because the list of requests is not checked for being empty.
  static std::string LastLink() { return Phone::Requests("OpenLink").back().at(0).AsText(); }
};

// Changes several settings, signs in again to see that they were stored, then clears them. The
// listener counts announcements of the colour setting: none arrives while the panel is open, and
// exactly one once it has closed.
TEST_F(OptionsTest, SettingsTakeEffectAndSurviveARestartUntilTheyAreCleared) {
  SignIn();
  int redraws = 0;
  const Subscription listening =
      RadioStation::OnColorBlindModeChanged.Listen([&redraws] { ++redraws; });
  OpenOptions("Settings");
  // The long drag pushes the music slider to its lower end wherever it began. The 141 unit drag
  // leaves the effects near the middle, which is why their volume is compared with 0.5 within
  // 0.02.
  DragBy("Music/Thumb", {-400, 0});
  DragBy("Effects/Thumb", {-141, 0});
  // TapAt takes a point in the UI root's own space, so the world position is converted first. The
  // tap lands 50 units left of the centre, on the choice that later reads "Quick".
  TapAt(Vec2(Hub().uiRoot->ToLocal(Find("Graphics")->Position())) + Vec2(-50, 0));
  Tap("Reminders");
  Tap("ColorBlind");
  EXPECT_EQ(SoundManager::Instance()->BGMPlayer->Volume(), 0);
  // The row is hidden on this phone. The haptics test further down sets hapticsSupported before it
  // looks for the same row.
  EXPECT_FALSE(IsVisible("Haptics"));
  EXPECT_EQ(redraws, 0);
  Back();
  WaitUntilGone("Music");
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(Phone::Requests("Push.SetSubscribed").back().at(0), Value(false));

  // Signing in a second time means the values below come from what was stored and not from the
  // panel that set them.
  SignIn();
  OpenOptions("Settings");
  EXPECT_EQ(Find<Slider>("Music")->GetValue(), 0);
  EXPECT_NEAR(SoundManager::Instance()->Audio->Volume(), 0.5, 0.02);
  EXPECT_EQ(TextOf("Graphics/Level"), "Quick");
  EXPECT_FALSE(IsVisible("Reminders/On"));
  EXPECT_TRUE(IsVisible("ColorBlind/On"));

  // Cleanup sits on another tab, so the test goes there and back. Music at full volume and the
  // colour switch off show that the defaults apply at once, without another sign-in.
  Tap("AccountTab");
  Tap("Cleanup");
  Tap("SettingsTab");
  EXPECT_EQ(SoundManager::Instance()->BGMPlayer->Volume(), 1);
  EXPECT_FALSE(IsVisible("ColorBlind/On"));
}

TEST_F(OptionsTest, ChoosingALanguageRelabelsTheOpenPanel) {
  SignIn();
  // The merge adds a Korean text for a single key, before the panel opens. That is enough to see
  // the caption of an open panel change.
  TextTable::Merge("KEY,Korean\nOPTIONS_MUSIC,음악\n");
  OpenOptions("Settings");
  Tap("Language");
  EXPECT_FALSE(CanTap("Languages/English"));
  Tap("Languages/Korean");
  EXPECT_EQ(TextOf("Music/Caption"), "음악");
  EXPECT_EQ(TextOf("Language/Name"), TextTable::Get("Korean"));

  // The list has to be opened again to look at its marks. The language in use carries the mark and
  // takes no tap, while the other one can be tapped once the list has finished opening.
  Tap("Language");
  WaitUntil([this] { return CanTap("Languages/English"); });
  EXPECT_TRUE(IsVisible("Languages/Korean/Selected") && !IsVisible("Languages/English/Selected"));
  EXPECT_FALSE(CanTap("Languages/Korean"));
}

TEST_F(OptionsTest, HapticsThatTheOperatorBlockedCannotBeSwitchedOn) {
  SignIn();
  server().service().EditSettings(
      [](OperatorSettings& settings) { settings.BlockContents = {"Haptic"}; });
  Launch("");
  // The phone is given haptics after the launch and before the title opens, so that the panel
  // offers the switch. What then keeps it off is the operator's block and not the device.
  Phone::State().hapticsSupported = true;
  OpenScene("Title");
  OpenOptions("Settings");
  Tap("Haptics");
  Wait("text=" + TextTable::Get("LABEL_BLOCK_HAPTIC"));
  EXPECT_FALSE(IsVisible("Haptics/On"));
}

TEST_F(OptionsTest, TheBackKeyClosesStackedPanelsOneByOneAndThenAsksToQuit) {
  SignIn();
  OpenOptions("Help");
  Tap("Credits");
  // The credits scroll by themselves, so the offset must have grown after two seconds with no
  // touch.
  const Ref<ScrollView> roll = Wait("Roll")->Get<ScrollView>();
  const float start = roll->Offset().y;
  RunFor(2);
  EXPECT_GT(roll->Offset().y, start);
  Back();
  // That the tab can be tapped shows that the back key closed only the credits and left the
  // options open.
  Tap("AccountTab");
  Tap("Link");
  Wait("LinkPage/google");
  Back();
  WaitUntilGone("LinkPage/google");
  EXPECT_TRUE(CanTap("Logout"));
  Back();
  WaitUntilGone("Logout");
  Back();
  Tap("PopupBox2/No");
  EXPECT_FALSE(World::Current().QuitRequested());
  // The first box has to be gone before the back key is pressed again. Otherwise the key could
  // reach the closing box instead of raising a new question.
  WaitUntilGone("PopupBox2/No");
  Back();
  Tap("PopupBox2/Yes");
  EXPECT_TRUE(World::Current().QuitRequested());
}

TEST_F(OptionsTest, ThePlayerIdShowsGroupedAndCopiesAsTheServerKnowsIt) {
  SignIn();
  OpenOptions("Account");
  // The label shows the grouped form for reading, but a tap must copy the raw id, the form the
  // server uses.
  const std::string& id = Hub().user.objectId;
  ASSERT_GT(id.size(), 4U);
  EXPECT_EQ(TextOf("Identity/Id"), UserBase::ReadableId(id));
  Tap("Identity/Id");
  EXPECT_EQ(Device::ClipboardText(), id);
}

TEST_F(OptionsTest, ANicknameCannotAddFieldsToSupportAddresses) {
  SignIn();
  // The name holds a space, an ampersand, an equals sign and a hash, each of which means something
  // in an address. The mail subject carries the name up to the hash, with the rest
  // percent-encoded.
  Hub().user.Nickname = "A &bcc=x#12";
  OpenOptions("Help");
  Tap("Mail");
  EXPECT_THAT(
      LastLink(),
      StartsWith(
          "mailto:support@orvalen.example?subject=A%20question%20from%20A%20%26bcc%3Dx&body="));
  // The one ampersand left is the separator before the body, so the name has added no field of its
  // own.
  EXPECT_EQ(std::ranges::count(LastLink(), '&'), 1);
  EXPECT_THAT(LastLink(), HasSubstr(Hub().user.objectId));

  const UrlInfo page{.Language = "",
                     .Url = "https://help.example/q?topic=a b&stray",
                     .UrlScheme = "game://forum",
                     .UrlSchemeIOS = "",
                     .BtnName = ""};
  // The existing query is rebuilt before the player's fields are added: "a b" becomes "a+b", and
  // "stray", which has no value, is dropped. The nickname goes in whole here, with its hash as
  // %23.
  OptionPanel::OpenURLWithParam(&page);
  EXPECT_THAT(LastLink(),
              StartsWith("https://help.example/q?topic=a+b&consultCn=" + Hub().user.objectId +
                         "&consultUserPinId=A+%26bcc%3Dx%2312&device="));

  // No application takes the scheme, so the web page opens.
  Find<OptionPanel>("OptionPanel")->OpenCommunity(&page);
  // The web page opens only after a short wait for the scheme. Its address keeps "stray" and
  // writes the space as %20, unlike the rebuilt query above.
  RunFor(0.3f);
  EXPECT_EQ(LastLink(), "https://help.example/q?topic=a%20b&stray");
}

TEST_F(OptionsTest, AJournalRowNamesItsSubjectAndItsOneItem) {
  SignIn();
  const MasterTable& tables = MasterTable::Instance();
  const std::string piece = TextTable::Get(tables.MasterCard[5].Name) + " Piece";
  // An amount of gold, gems or the like is its picture and its number.
  const std::tuple<std::string, std::string, std::string, bool> cases[] = {
      {R"("Func": "BattleEnd", "Param": {"DungeonID": 1}, "ExtraReward": [{"Name": "x", "Gold": 20}, {"GachaTicket": 1}])",
       tables.MasterChapter[tables.MasterDungeon[1].ChapterID].GetName() + " - " +
           tables.MasterDungeon[1].GetName(),
       "20", true},
      {R"("Func": "Other", "ExtraReward": [{"CardPiece": 3, "CardPieceID": 5}])", "", piece + "(3)",
       false},
      {R"("Func": "RankBattleEnd", "Param": {"RankID": 0, "ID": 7})", "Nothing recorded", "",
       false},
      {R"("Func": "CardSkillEnchant", "Param": {"UserCardID": 2, "SkillIndex": 1})",
       tables.MasterCard[2].GetName(), tables.MasterCard[2].GetSkills()[0]->GetName(), false},
      {R"("Func": "BuyItem", "Param": {}, "AcquiredCardMIDs": [4])", "",
       tables.MasterCard[4].GetName(), false},
      // What a reward was for: the quest, the day of a run or of the first week, the bounty.
      {R"("Func": "FinishQuest", "Param": {"QuestID": 0}, "ExtraReward": [{"Gold": 500}])",
       tables.MasterQuest[0].GetName(), "500", true},
      {R"("Func": "ReqTodayChainLoginReward", "Param": {"ChainLogin": 3}, "ExtraReward": [{"Cash": 15}])",
       "Day 3 in a row", "15", true},
      {R"("Func": "ReqNewUserPresent", "Param": {"Day": 2}, "ExtraReward": [{"Cash": 30}])",
       "Day 2 of your first week", "30", true},
      {R"("Func": "WantedPosterReward", "Param": {"ID": 1, "Count": 15})",
       tables.WantedPoster[1].GetName() + " - 15 brought", "", false},
      {R"("Func": "Gacha", "Param": {"ShopItemID": 1}, "AcquiredCardMIDs": [4])",
       tables.Shop[1].GetName(), tables.MasterCard[4].GetName(), false},
      {R"("Func": "ClaimMailReward", "Param": {"objID": "m", "Title": "MAIL_WELCOME_TITLE"})",
       "Welcome to Orvalen", "", false},
      // What was bought: room for friends, elixir, a workshop stage.
      {R"("Func": "AddFriendSlot", "Param": {"Price": 1200, "Friends": 31})",
       "Room for 31 friends, for 1,200 diamonds", "", false},
      {R"("Func": "FillElixir", "Param": {"Elixir": 2500, "Price": 25})",
       "2,500 elixir poured in, for 25 diamonds", "", false},
      {R"("Func": "BuyNewStage", "Param": {"Stage": 2})", "Stage 3 of 5", "", false},
      // A row that the tables no longer have leaves the subject out, as does an older entry that
      // did not yet name what it was for.
      {R"("Func": "FinishQuest", "Param": {"QuestID": 99999})", "", "", false},
      {R"("Func": "ClaimRaidReward", "Param": {"RaidObjectID": "r"})", "", "", false},
      {R"("Func": "ClaimMailReward", "Param": {"objID": "m"})", "", "", false},
      {R"("Func": "AddFriendSlot", "Param": {"Price": 5})", "", "", false},
      {R"("Func": "FillElixir")", "", "", false},
  };
  // Builds one row without asking the server. The fields are the inside of a JSON object without
  // its braces, because the date is put before them and the closing brace after them.
  const auto rowFor = [](const std::string& fields, NodeArg parent = Hub().uiRoot) {
    const auto row =
        Instantiate(LoadTemplate("ActionLogRow"), parent)->Get<UserActionRecordViewElement>();
    row->Apply(ParseJson(R"({"createdAt": "2030-01-02T03:04:05Z", )" + fields + "}").AsDict());
    return row;
  };
  // Each row is destroyed before the next is made. No case has a details button, not even the
  // first, where a GachaTicket stands beside the 20 gold. Stage 2 reads "Stage 3 of 5" because the
  // parameter counts from zero.
  for (const auto& [fields, subject, item, pictured] : cases) {
    const auto row = rowFor(fields);
    EXPECT_EQ(row->subName->Text(), subject) << fields;
    EXPECT_EQ(row->simpleText->Text(), item) << fields;
    EXPECT_EQ(row->itemIcon->IsActiveSelf(), pictured) << fields;
    EXPECT_FALSE(row->showBtn->IsActiveSelf()) << fields;
    row->node().DestroyNow();
  }

  // A raid's entry names its boss and level.
  const int boss = tables.MasterRaidSeason.begin()->BossMonsters.at(0);
  const auto raid = rowFor(fmt::format(
      R"("Func": "ClaimRaidReward", "Param": {{"RaidObjectID": "r", "MonsterID": {}, "RaidLevel": 3}})",
      boss));
  EXPECT_THAT(StripMarkup(raid->subName->Text()),
              testing::AllOf(testing::HasSubstr("Lv.3"),
                             testing::HasSubstr(TextTable::Get(tables.MasterMonster[boss].Name))));
  raid->node().DestroyNow();

  Tap("Journal");
  Wait("ActionLog/Close");
  const Ref<UserActionRecordViewer> journal = Find<UserActionRecordViewer>("ActionLog");
  const auto row = rowFor(
      R"("Func": "BattleEnd", "AcquiredCardMIDs": [4], "ExtraReward": [{"Desc": "hidden", "Cash": 7, "PosedRune": 4}])",
      journal->grid->node());
  // This row was not made by the journal, so its viewer is set by hand before the button is
  // tapped. Its card, diamonds and rune fill three reward bars in that order, and the Desc text
  // appears nowhere.
  row->viewer = journal;
  Tap(row->showBtn);
  Wait("Details/OK");
  EXPECT_EQ(TextOf("Details/Subject"), row->subName->Text());
  EXPECT_EQ(TextOf("Details/RewardBar[0]/Name"), StripMarkup(tables.MasterCard[4].GetName()));
  EXPECT_EQ(TextOf("Details/RewardBar[1]/Cash"), "7");
  EXPECT_TRUE(IsVisible("Details/RewardBar[1]/Icon"));
  EXPECT_EQ(TextOf("Details/RewardBar[2]/Name"), TextTable::Get("LABEL_RUNE"));
  EXPECT_FALSE(ShowsText("hidden"));
  Tap("Details/OK");
  EXPECT_FALSE(IsVisible("Details"));
}

TEST_F(OptionsTest, TheJournalListsWhatThePlayerDidAndSaysWhenItCannotBeRead) {
  // A new player's journal begins with the first popups' presents.
  SignIn();
  Tap("Journal");
  Wait("ActionLogRow");
  EXPECT_TRUE(ShowsText("Daily Gift"));
  EXPECT_TRUE(ShowsText("Quest Done"));
  // Under the last row, not over the first, it says how the journal is kept.
  Step(2);
  ASSERT_TRUE(IsVisible("ActionLog/Grid/Foot/Text"));
  const std::optional<Rect> foot = Sight::DrawnArea(*Find("ActionLog/Grid/Foot"));
  const std::optional<Rect> lastRow = Sight::DrawnArea(*Find("ActionLogRow[1]"));
  // Both areas are optional and are read through below, so the test must stop if either is
  // missing. Upwards is positive: the foot's top edge has to lie under the bottom edge of the
  // second row.
  ASSERT_TRUE(foot && lastRow);
  EXPECT_LT(foot->Max().y, lastRow->y);
  EXPECT_FALSE(IsVisible("ActionLog/Empty"));
  Back();

  // Sends a call as the signed-in player and waits for it. The reply is written through a
  // reference to a local variable, so the function must not return before the call is done.
  const auto call = [this](const std::string& function, const Dict& parameters) {
    Dict answer;
    const CloudCall sent = GameServer::Instance()->CallCloudFunc(
        function, [&answer](bool, const Dict& reply) { answer = reply; }, parameters);
    WaitUntil([&sent] { return sent.IsDone(); });
    EXPECT_TRUE(sent.Succeeded()) << answer["ErrNo"].ToString();
    return answer;
  };
  // Setting out needs a helper's id, which is taken from the server's own recommendations, and the
  // stamp of the tables in use.
  const Value helper =
      call("RecommendedUser", {}).At("RecommendedFriends").AsList().at(0).AsDict()["objectId"];
  call("NormalStart", {{"DungeonID", 0},
                       {"FriendInfoID", helper},
                       {"MasterTableStamp", MasterTable::Instance().TimeStamp}});
  Tap("Journal");
  Wait("ActionLogRow");
  // A path without an index finds the first row, so this also checks that the newest entry stands
  // at the top.
  EXPECT_EQ(TextOf("ActionLogRow/Category"), "Set Out");
  EXPECT_THAT(TextOf("ActionLogRow/Subject"),
              HasSubstr(MasterTable::Instance().MasterDungeon[0].GetName()));
  Tap("ActionLog/Close");

  // With the request made to fail, the journal shows a message in place of its foot, and can still
  // be closed afterwards.
  server().Fail("UserActionLog");
  Tap("Journal");
  Tap("PopupBox/OK");
  EXPECT_FALSE(IsVisible("ActionLog/Grid/Foot"));
  Tap("ActionLog/Close");
}

}  // namespace
}  // namespace orvalen
