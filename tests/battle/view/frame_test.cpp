/*
 * Tests the battle screen as a whole: how messages are played, which pictures are made ready, what
 * the bars and the defeat offer, and how battles are reported, replayed and simulated. Most tests
 * open a battle through the server or from a snapshot and then push messages by hand or change the
 * engine directly. Such changes reach the screen only through played messages or a forced update,
 * so each test settles or forces one before comparing. Mismatch, inherited from the base fixture,
 * is the usual final check.
 */
#include "app/hub/game_manager.h"
#include "battle/engine/modes/battle_setup.h"
#include "battle/random_battle.h"
#include "battle/view/battle_result_screen.h"
#include "battle/view/battle_screen_test.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/effects/drop_item.h"
#include "battle/view/effects/homing_missile.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/replay/development_aids.h"
#include "battle/view/replay/replay_controller.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {
namespace {

using testing::ElementsAre;

class BattleFrameTest : public BattleScreenTest {
 protected:
  void SetUp() override { SignIn(); }

  static MessagePtr NewMessage(MessageType type) { return GameView::master->NewMessage(type); }

  // A message that does nothing but take up the playback for the given time.
  static MessagePtr Pause(float seconds) {
    const MessagePtr pause = NewMessage("Wait");
    pause->Params.Set("Time", seconds);
    return pause;
  }

  // Reads the engine's current stage, so the same index means another monster once the engine has
  // moved on.
  static MonsterInfo& Monster(int index) {
    return *battle().DungeonInfo.GetCurrentStage()->Monsters.at(index);
  }
};

TEST_F(BattleFrameTest, CardsCannotBePickedUpUntilEveryTreeOfAnActionHasBeenPlayed) {
  Enter(0);
  // The fixture's own NewMessage hides the free function, hence the full name. A message of an
  // unknown type must still play its child, and the null tree pushed below must not stop the
  // queue.
  const MessagePtr unknown = orvalen::NewMessage(battle(), "NoSuchMessage");
  unknown->Add(Pause(1));
  view().PushHistory(unknown);
  view().PushHistory(nullptr);
  view().PushHistory(Pause(1));
  // The two pauses add up to two seconds, or 120 frames at sixty a second. Cards must stay blocked
  // for the first 115 and be free 0.3 seconds after those.
  for (int frame = 0; frame < 115; ++frame) {
    Step();
    ASSERT_TRUE(view().ccc->block) << frame;
  }
  RunFor(0.3f);
  EXPECT_FALSE(view().ccc->block);
}

// What the loading page decodes beforehand is what the battle draws, so that a picture renamed
// in the battle's layout is not left decoded for nothing, and decoded again on the first frame.
TEST_F(BattleFrameTest, ThePicturesForeseenForABattleAreAllDrawnByIt) {
  Enter(0);
  // Textures are compared by address, so a second copy of the same picture would not count as the
  // one foreseen. Inactive nodes are searched too, since a picture may be hidden when the test
  // looks.
  std::set<const Texture*> drawn;
  for (const Ref<Picture>& picture :
       view().node().Root()->GetAllInChildren<Picture>(Include::Inactive)) {
    drawn.insert(picture->texture.get());
  }
  for (const Ref<Image>& image : view().node().Root()->GetAllInChildren<Image>(Include::Inactive)) {
    if (const SpritePtr& sprite = image->GetSprite()) {
      drawn.insert(sprite->texture.get());
    }
  }
  const std::vector<TexturePtr> foreseen =
      GameManager::BattlePicturesToForesee(battle().DungeonInfo.Img);
  ASSERT_EQ(foreseen.size(), 4) << "the backdrop, the table and two rails";
  for (const TexturePtr& art : foreseen) {
    EXPECT_TRUE(drawn.contains(art.get())) << art->Name();
  }
  EXPECT_EQ(view().PicturesLeftToForesee(), 0) << "a dungeon's pieces are foreseen as it loads";
}

TEST_F(BattleFrameTest, AStoryHoldsBackTheEntryOfOneStage) {
  Enter(0);
  // The block has to be in place before the attack, which kills the first monster and would bring
  // on the next stage.
  view().AddBlockMessage("EnterStage2");
  Monster(0).CurrentHP = 1;
  view().Send({"Attack", 0, -1});
  RunFor(20);
  EXPECT_FALSE(view().IsIdle());
  // The engine has already entered the second stage, so this monster exists there while the screen
  // must not know it yet.
  EXPECT_FALSE(view().monsterMap.contains(Monster(1).ID));
  view().RemoveBlockMessage("EnterStage2");
  Settle();
  EXPECT_EQ(Mismatch(), "");
  EXPECT_THAT(TextOf("TopBar/TurnText"), testing::HasSubstr("(2/2)"));
}

// The pieces of the figures are foreseen as they come near: those of the stage fought and the next,
// and of the cards dealt and about to be, rather than all of them, which waited in memory at full
// size for most of the battle.
TEST_F(BattleFrameTest, AFiguresPiecesAreForeseenAsItComesNear) {
  const auto& dungeons = MasterTable::Instance().MasterDungeon;
  // The test looks at the stage after next, so a dungeon with some depth is needed.
  const auto deep = std::ranges::find_if(
      dungeons, [](const auto& dungeon) { return dungeon.GetStages().size() >= 4; });
  ASSERT_NE(deep, dungeons.end());
  SimpleRNG dice = Dice(5);
  UserInfo player = RandomPlayer(dice);
  BattleSetup::Normal(player, deep->ID, 7);
  GameMaster start;
  start.GameInit(player);
  Show(start.battle());
  const auto characters = [](const StageInfo& stage) {
    std::set<int> ids;
    for (const auto& monster : stage.Monsters) {
      ids.insert(monster->GetMasterMonster().CharacterID);
    }
    // An ID of -1 stands for no character, so there is no figure to ask for.
    ids.erase(-1);
    return ids;
  };
  const auto foreseen = [](const std::set<int>& ids) {
    return std::ranges::all_of(ids, [](int id) { return view().FigureForeseen(id); });
  };
  std::vector<StageInfo>& stages = battle().DungeonInfo.Stages;
  // The current stage can be below zero before the first one is entered.
  const int first = std::max(0, battle().DungeonInfo.currentStage);
  EXPECT_TRUE(foreseen(characters(stages[first])));
  EXPECT_TRUE(foreseen(characters(stages[first + 1])));
  std::set<int> later = characters(stages[first + 2]);
  // A character that also appears in a nearer stage is rightly foreseen already. With stages of
  // {1, 2}, {2, 3} and {3, 4}, only 4 is left to check.
  for (const int stage : {first, first + 1}) {
    for (const int id : characters(stages[stage])) {
      later.erase(id);
    }
  }
  ASSERT_FALSE(later.empty()) << "a later stage with monsters of its own";
  for (const int id : later) {
    EXPECT_FALSE(view().FigureForeseen(id)) << id;
  }
  for (const int cardID : battle().hand) {
    EXPECT_TRUE(view().FigureForeseen(battle().GetBCB(cardID)->GetMasterCard().CharacterID));
  }
  // The stage is moved on in the engine alone, and the view has to notice this by itself within a
  // few frames.
  battle().DungeonInfo.currentStage = first + 1;
  RunFor(0.2f);
  EXPECT_TRUE(foreseen(characters(stages[first + 2])));
}

TEST_F(BattleFrameTest, AMineWithNothingRegrownYetPutsTheTurnOnTheTopLine) {
  SimpleRNG dice = Dice(3);
  UserInfo player = RandomPlayer(dice);
  BattleSetup::Mine(player, 1, 3);
  GameMaster mine;
  mine.GameInit(player);
  Show(mine.battle());
  // A line break would mean that the turn had been pushed below an empty first line.
  EXPECT_EQ(TextOf("TopBar/TurnText").find('\n'), std::string::npos) << TextOf("TopBar/TurnText");
  EXPECT_FALSE(TextOf("TopBar/TurnText").empty());
}

// The quest book stands on the top bar only while the list has something to show, and then opens
// it. The introduction's quest is told by the story and is not listed.
TEST_F(BattleFrameTest, TheQuestBookIsOnTheBarOnlyWithAQuestToList) {
  UserInfo& user = Hub().user;
  // A quest needs both its entry in the list and a state, which starts at 0.
  const auto accept = [&user](int id) {
    user.AcceptedQuests.push_back(id);
    user.SetQuestStateValue(id, 0);
  };
  // Quests the player already had would put the book on the bar, so the introduction's quest is
  // left as the only one.
  user.AcceptedQuests.clear();
  user.DailyQuestList.clear();
  accept(MasterTable::Instance().Constants().IntroQuestID);
  Enter(0);
  EXPECT_FALSE(IsVisible("TopBar/Quests"));
  EXPECT_TRUE(IsVisible("TopBar/Help"));

  const MasterQuest* quest = MasterTable::Instance().MasterQuest.Find([](const MasterQuest& row) {
    return row.Type != "Daily" && row.ID != MasterTable::Instance().Constants().IntroQuestID;
  });
  ASSERT_TRUE(quest);
  accept(quest->ID);
  // The quest was added without the screen being told, so the bar is shown again to take it into
  // account.
  view().ShowBattleUI(true);
  Tap("TopBar/Quests");
  Wait("Quests/List");
  EXPECT_TRUE(ShowsText(quest->GetName()));
  EXPECT_FALSE(ShowsText(ClientUtil::GetLocalStr("TOAST_NO_QUEST")));
}

TEST_F(BattleFrameTest, AWinThatDoesNotReachTheServerIsKeptAndCanBeSentAgain) {
  Enter(0);
  // The server refuses the report of the win until the count is set back to 0 below.
  server().Fail("NormalEnd", 1000);
  Fight();
  view().SendBattleEnd(true, CountOf(battle().DungeonInfo.Stages));
  Tap("PopupBox/OK");
  // The failed report must leave the battle stored, since the second attempt depends on it.
  EXPECT_TRUE(GameManager::BattleLoadable());
  server().Fail("NormalEnd", 0);
  Tap("PopupBox2/Yes");
  WaitUntil([] { return !GameManager::BattleLoadable(); });
  EXPECT_EQ(PlayStatusOnServer(), "");
  // The rewards come with the server's answer, so a value here shows that the second report was
  // really answered.
  EXPECT_GT(view().rewardData.CardExp, 0);
}

TEST_F(BattleFrameTest, ALostLabBattleIsReportedOnlyOnceItsResultScreenIsThere) {
  SimpleRNG dice = Dice(2);
  Show(RandomStart(BattleMode::kDoctorsLab, dice));
  // Declared before the subscription, whose listener writes to it, and so destroyed after it.
  std::vector<bool> screenAtEachCall;
  const Subscription calls = RadioStation::OnSyncPacketSended.Listen([&] {
    screenAtEachCall.push_back(World::Current().FindFirst<BattleResultScreen>() != nullptr);
  });
  view().Defeated();
  WaitUntil([&] { return !screenAtEachCall.empty(); }, "the report");
  // One entry that is true means a single report, sent when the result screen was already there.
  EXPECT_THAT(screenAtEachCall, ElementsAre(true));
}

TEST_F(BattleFrameTest, TheDefeatOffersWhatEachModeAllows) {
  const struct {
    std::string_view mode;
    std::vector<std::string> offered;
  } cases[] = {
      {BattleMode::kNormal, {"ContinueCash", "ContinueGold", "Home"}},
      {BattleMode::kTrueClear, {"Home", "Retry"}},
      {BattleMode::kDoctorsLab, {"ContinueCash", "ContinueKey", "Stop"}},
  };
  // Without a key in hand, the lab could not offer to continue for one.
  Hub().user.LabKey = 1;
  for (const auto& [mode, offered] : cases) {
    SimpleRNG dice = Dice(1);
    GameMaster dead(RandomStart(mode, dice));
    // The battle is started first and the health taken away afterwards, so that Show resumes it as
    // a running battle with a dead player instead of opening it anew.
    dead.Action(UserAction("GameStart"), false);
    dead.battle().User.currentHP = 0;
    Show(dead.battle());
    std::vector<std::string> pressable;
    // The buttons are tried in this order, so the lists above must keep to it as well.
    for (const char* name :
         {"ContinueCash", "ContinueGold", "ContinueKey", "Home", "Stop", "Retry"}) {
      if (CanTap(fmt::format("Defeat/{}", name))) {
        pressable.push_back(name);
      }
    }
    EXPECT_EQ(pressable, offered) << mode;
  }
}

TEST_F(BattleFrameTest, TheHudWarnsOfADeadlyTurnAndMarksBoundSlots) {
  Enter(0);
  // With a countdown of 1 the monster strikes at the end of this turn. Health equal to its attack
  // is deadly and one point more is not: against an attack of 50, the warning shows at 50 but not
  // at 51.
  Monster(0).currentTurnToAtk = 1;
  const auto warnsAt = [&](int health) {
    battle().User.currentHP = health;
    view().ForceUpdateBattleScene();
    return view().userInfo->dangerRed->IsActive();
  };
  EXPECT_FALSE(warnsAt(Monster(0).attack + 1));
  EXPECT_TRUE(warnsAt(Monster(0).attack));
  // A battle already won has no next blow to warn of.
  battle().Clear = true;
  EXPECT_FALSE(warnsAt(Monster(0).attack));

  UserBuff binding;
  binding.buffType = BuffType::Binding;
  binding.value = 2;
  binding.lifeTime = 3;
  // This second binding points at slot 99, which does not exist. It must be passed over without
  // disturbing the first, whose value of 2 marks the place at index 1.
  UserBuff stray = binding;
  stray.ID = binding.ID + 1;
  stray.value = 99;
  view().UpdateUserMagic(std::vector{binding, stray});
  EXPECT_EQ(TextOf(view().fieldPlaces[1]->bind), "3");
  EXPECT_FALSE(view().fieldPlaces[0]->bind->IsActive());
  // The list replaces what was shown before, so an empty one takes away chains and icons alike.
  view().UpdateUserMagic({});
  EXPECT_FALSE(view().fieldPlaces[1]->bind->IsActive());
  EXPECT_TRUE(view().userInfo->dicBuffIcon.empty());
}

TEST_F(BattleFrameTest, AJumpInTimeLeavesNothingBehindThatWasOnItsWay) {
  // Three things are set in motion: a dropped item, a card returning to the deck and a flying gem.
  // The long pause behind them keeps the playback busy during the jump.
  Enter(0);
  const MessagePtr drop = NewMessage("ItemDrop");
  drop->Params.Set("MonsterID", Monster(0).ID);
  drop->Params.Set("Item", DroppedItem{5, GeneralReward("Cash", 1)});
  const MessagePtr recycle = NewMessage("Recycle");
  recycle->CardID = battle().field[0];
  const MessagePtr mana = NewMessage("AddMana");
  mana->Params.Set("MonID", Monster(0).ID);
  mana->Params.Set("TrickCnt", 3);
  mana->Params.Set("CurrMana", 1);
  mana->Params.Set("MaxMana", 2);
  for (const MessagePtr& m : {drop, recycle, mana, Pause(5)}) {
    view().PushHistory(m);
  }
  // The jump is only worth testing once something is in flight, so the test waits for the missile
  // and then makes sure of the item and the card.
  WaitUntil([] { return view().overlayLayer->GetInChildren<HomingMissile>() != nullptr; });
  const Ref<DropItem> gem = view().dropItemMap.at(5).at(0);
  ASSERT_FALSE(view().remainIntoDeck.empty());

  view().RestartPlayback();
  view().ForceUpdateBattleScene();
  EXPECT_TRUE(view().remainIntoDeck.empty());
  RunFor(3);
  // The reference is still held here but must read as empty, because the item it pointed to has
  // been destroyed.
  EXPECT_FALSE(gem);
  EXPECT_EQ(Mismatch(), "");
}

TEST_F(BattleFrameTest, AStrangersReplayOffersNoContinueAndLoadsOnlyPackedArt) {
  SimpleRNG dice = Dice(1);
  BattleSnapShot start = RandomStart(BattleMode::kNormal, dice);
  // Both names step out of their own folder to art that exists elsewhere in the game. Neither the
  // card back nor the gem's effect may turn up behind the table.
  start.DungeonInfo.Img = "../CardBack/Fire";
  start.DungeonInfo.Effect = "../ManaBall";
  ReplayController::Watch(start, {UserAction("GameStart")});
  WaitForBattle();
  // The replay holds a single action, so the cursor stands at the end once that has been played.
  EXPECT_EQ(Find<ReplayController>("Replay")->Cursor->Text(), "100%");
  EXPECT_NE(view().backGroundImg->texture, Texture::Find("CardBack/Fire"));
  EXPECT_FALSE(view().backGroundImg->GetInChildren<HomingMissile>());

  // In the player's own battle a death opens the choice to continue. In a replay it must not, nor
  // may the watched battle be left behind as one to resume.
  view().PushHistory(NewMessage("UserDie"));
  Settle();
  EXPECT_FALSE(view().chooseContinue->IsActive() || GameManager::BattleLoadable());
}

TEST_F(BattleFrameTest, WhatNoPlayedMessageTellsIsShownAllTheSame) {
  Enter(0);
  // Attack and gems are changed without any message about them. The screen has to pick them up
  // when the next action has been played.
  Monster(0).attack -= 1;
  battle().User.CurrentSwapChance = 2;
  ASSERT_TRUE(view().Send(UserAction("Resurrect", 1.0f)));
  Settle();
  EXPECT_EQ(Mismatch(), "");

  // As if a neighbour had lent it another job for a while.
  const Ref<CardViewer> card = view().fieldPlaces[0]->realCard;
  // Here the view is wrong and the engine right. The new job is chosen to differ from the current
  // one, and a pause of no length is enough to have the card corrected.
  card->UpdateJob(card->currentJob == Job::Knight ? Job::Priest : Job::Knight);
  view().PushHistory(Pause(0));
  Settle();
  EXPECT_EQ(Mismatch(), "");
}

TEST_F(BattleFrameTest, TheRewardsAreTakenOutOfTheReplyAndSorted) {
  const CardInfo& owned = *Hub().user.allCards.at(0);
  // The reply mixes what the reward screen needs with ErrNo, which must be left over. One reward
  // has no name and one card, 9999, is not among the player's.
  const Dict reply{
      {"ErrNo", "0"},
      {"CardExp", 40},
      {"Rewards", List{Dict{{"Name", "b"}}, Dict{{"Name", "A"}}, Dict{}}},
      {"ExpUserCard",
       List{
           Dict{{"ID", owned.ID}, {"MasterCardID", owned.MasterCardID}, {"Level", owned.Level + 1}},
           Dict{{"ID", 9999}}}},
  };
  RewardData rewards;
  rewards.Apply(reply);
  std::vector<std::string> names;
  for (const Dict& reward : rewards.extraRewards) {
    names.push_back(reward["Name"].ToString());
  }
  // The nameless reward is kept and sorts first, so b, A and nameless come out as nameless, A and
  // b.
  EXPECT_THAT(names, ElementsAre("", "A", "b"));
  // The known card comes back one level higher and is listed; the unknown one is left out.
  EXPECT_THAT(rewards.levelUpCardList, ElementsAre(owned.ID));
  EXPECT_EQ(rewards.CardExp, 40);
  // What Apply has used is gone from the reply, although the reply is const here.
  EXPECT_EQ(ToJson(reply), R"({"ErrNo":"0"})");
}

TEST_F(BattleFrameTest, TheSimulatorShowsAWholeBattleFromItsStart) {
  Enter(0);
  // One move is made beforehand, so the simulator meets a battle that is no longer at its start.
  Perform({"Discard", 0, 0});
  view().node().Add<BattleSimulator>();
  Step(2);
  Settle();
  EXPECT_TRUE(battle().Clear);
  EXPECT_EQ(Mismatch(), "");
}

TEST_F(BattleFrameTest, TheSimulatorWithoutABattleScreenLeavesTheMenuAsItIs) {
  const std::shared_ptr<GameMaster> engine = GameView::master;
  Hub().node().Add<BattleSimulator>();
  Step(2);
  // The same pointer shows that the engine was not exchanged for a simulated one.
  EXPECT_EQ(GameView::master, engine);
  EXPECT_FALSE(GameView::gv);
}

// The times are recorded rather than checked, since they depend on the machine.
TEST_F(BattleFrameTest, AFightWithFiveMonstersStaysWithinItsDrawCalls) {
  SimpleRNG dice = Dice(3);
  UserInfo player = RandomPlayer(dice);
  BattleSetup::Normal(player, 40, 3);
  GameMaster crowded;
  crowded.GameInit(player);
  auto& row = crowded.battle().DungeonInfo.Stages.at(0).Monsters;
  while (row.size() < 5) {
    // Deep copies are added, taken in turn from the first two monsters, so the stage must hold at
    // least two. From two, the row grows by copies of the first, the second and the first again.
    row.push_back(std::make_shared<MonsterInfo>(*row[row.size() % 2]));
    // Monsters are looked up by ID, so each copy needs its own. The row is counted after the copy
    // went in: a third monster becomes 903.
    row.back()->ID = 900 + CountOf(row);
  }
  Show(crowded.battle());
  // The result is dropped: taking the figures here leaves the opening of the scene out of those
  // taken after the attack.
  TakeStats();
  view().Send({"Attack", 1, -1});
  Settle();
  const Stats stats = TakeStats();
  RecordProperty("logic_ms", std::to_string(stats.logicMs));
  RecordProperty("frame_ms", std::to_string(stats.frameMs));
  RecordProperty("draw_calls", stats.drawCalls);
  EXPECT_LE(stats.drawCalls, 100);
}

}  // namespace
}  // namespace orvalen
