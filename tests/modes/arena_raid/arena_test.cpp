#include <cmath>
#include <functional>

#include "battle/engine/sim/simulator.h"
#include "battle/random_battle.h"
#include "battle/view/arena/arena_draft.h"
#include "battle/view/battle_screen_test.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/effects/num_effect.h"
#include "data/arena_rules.h"
#include "data/prices.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "modes/arena_raid/arena/arena_continue_popup.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "platform/services/preferences.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"
#include "shop/rewards/reward_bar.h"
#include "support/screen_box.h"
#include "support/show_through.h"

namespace orvalen {
namespace {

class ArenaRunTest : public BattleScreenTest {
 protected:
  static UserInfo& Me() { return Hub().user; }

  void SetUp() override {
    SignIn();
    server().service().EditPlayer(Me().objectId, [](Player& player) {
      player.user.Level = 30;
      player.user.Cash = 500;
      player.user.DungeonStarRecord.assign(22, 3);
    });
    SignIn();
  }

  static bool Drafting() {
    return FindComponent(battle().DungeonInfo.ExtraComponents, ComponentType::kCandidates) !=
           nullptr;
  }

  // Pays at the door and drafts the first card offered each time, until the deck is full.
  void EnterAndDraft() {
    DraftTheFirstOffered();
    Settle();
  }
  // As that, but leaves as soon as the last card is dropped, while its pick still plays out.
  // `atTheDraft` runs as the draft opens.
  void DraftTheFirstOffered(const std::function<void()>& atTheDraft = {}) {
    Tap("SetOut");
    Tap("Modes/Arena");
    Tap("Arena/Start");
    Tap("ArenaIntro/Next");
    WaitUntil([] { return GameView::gv && GameView::master && Drafting(); }, "the draft");
    if (atTheDraft) {
      atTheDraft();
    }
    while (Drafting()) {
      WaitUntil([this] { return !Drafting() || (CanTap("Candidate0") && view().IsIdle()); },
                "the candidates");
      if (Drafting()) {
        Drag("Candidate0", "DraftDeck");
      }
    }
  }

  // Plays sensibly until the first stage falls, or the player does.
  void ClearFirstStage() {
    SimpleRNG whim = Dice(1);
    while (battle().DungeonInfo.currentStage == 0 && !GameView::master->IsUserDead()) {
      GameMaster trial(battle());
      for (const UserAction& action : Simulator::Smart(trial, whim)) {
        ASSERT_NO_FATAL_FAILURE(Perform(action));
        if (battle().DungeonInfo.currentStage != 0) {
          break;
        }
      }
    }
    Settle();
  }

  std::vector<Ref<RewardBar>> ResultLines() const {
    return Find("ArenaResult/Prizes")->GetAllInChildren<RewardBar>();
  }
};

TEST_F(ArenaRunTest, StopsAfterTheFirstStageAndTakesItsPrizeHome) {
  EnterAndDraft();
  ClearFirstStage();
  ASSERT_FALSE(GameView::master->IsUserDead());
  Wait("ArenaAsk/No");
  const GeneralReward prize = battle().User.reservedRewards[0];
  const std::vector<Ref<RewardBar>> banked =
      view().arenaContinue->rewardGrid->node().GetAllInChildren<RewardBar>();
  ASSERT_EQ(banked.size(), 1U);
  // Stages are named as the player counts them, here as on the result: the one cleared is the
  // first, and the prize shown in the battle is the second's.
  const std::string stageLabel = ClientUtil::GetLocalStr("ARENA_STAGE_LABEL");
  EXPECT_EQ(banked[0]->GetName(), Format(stageLabel, 1));
  EXPECT_EQ(view().arenaStageReward->GetName(), Format(stageLabel, 2));
  const int gold = Me().Gold;

  // A stop is asked twice; the first no goes back to the question.
  Tap("ArenaAsk/No");
  Tap("PopupBox2/No");
  EXPECT_TRUE(IsVisible("ArenaAsk/Yes"));
  Tap("ArenaAsk/No");
  Tap("PopupBox2/Yes");
  Wait("ArenaResult/Exits/Menu");
  EXPECT_TRUE(IsVisible("ArenaResult/Victory"));
  EXPECT_EQ(TextOf("ArenaResult/Stages/Count"), "1");
  const std::vector<Ref<RewardBar>> lines = ResultLines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0]->GetName(), Format(ClientUtil::GetLocalStr("ARENA_STAGE_LABEL"), 1));
  ASSERT_EQ(prize.RewardType, "Gold");
  EXPECT_EQ(Me().Gold, gold + prize.RewardValue);
  EXPECT_EQ(PlayStatusOnServer(), "");

  // The back key leaves as the retry does, back to the arena's door.
  Back();
  Wait("Arena/Start");
}

TEST_F(ArenaRunTest, AFallTakesNothingHomeAndShowsTheNextEntrysDiscount) {
  EnterAndDraft();
  const int gold = Me().Gold;
  // The arena has no way on after a fall.
  Lose();
  Wait("ArenaResult/Exits/Menu");
  EXPECT_TRUE(IsVisible("ArenaResult/Defeat"));
  // Its few lines stand with the headline, the cup over it and the buttons in the middle of the
  // screen, not at the top of an empty half.
  ASSERT_TRUE(IsVisible("ArenaResult/Defeat/Crest/Cup"));
  EXPECT_FALSE(IsVisible("ArenaResult/Victory/Crest"));
  const float top = ScreenBox::Of(*Find<UiElement>("ArenaResult/Defeat/Crest/Cup")).max.y;
  EXPECT_LT(top, 1 - 0.05f) << "the cup reaches the top of the screen";
  const float bottom = ScreenBox::Of(*Find<UiElement>("ArenaResult/Exits/Menu")).min.y;
  EXPECT_LT(std::abs(top + bottom), (top - bottom) / 10) << top << " " << bottom;
  // The spent battle is out of sight under the night, once that has come in.
  RunFor(1);
  EXPECT_EQ(PixelsShowingThrough(*this, *Find("ArenaResult")), 0);
  EXPECT_EQ(Me().Gold, gold);
  const double ratio = Prices::ArenaRatio(Me(), Me().LastDeadArenaStage);
  ASSERT_LT(ratio, 1);
  const std::vector<Ref<RewardBar>> lines = ResultLines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0]->GetName(), ClientUtil::GetLocalStr("ArenaEarlyDead"));
  // The well is filled with its line, so it says nothing of being empty.
  EXPECT_FALSE(IsVisible("ArenaResult/Prizes/Nothing"));
  EXPECT_EQ(lines[0]->specialRewardText->Text(),
            Format(ClientUtil::GetLocalStr("NextEnterPriceDiscount"), 1 - ratio));
  Tap("ArenaResult/Exits/Retry");
  Wait("Arena/Start");
  EXPECT_EQ(TextOf("Arena/Start/Price"),
            std::to_string(Prices::Arena(Me(), Me().LastDeadArenaStage)));
}

TEST_F(ArenaRunTest, LeavingTheEntryGivesTheMapItsModeButtonsBack) {
  Tap("SetOut");
  Tap("Modes/Arena");
  Wait("Arena/Start");
  Back();
  WaitUntilGone("Arena/Start");
  RunFor(0.5f);
  EXPECT_TRUE(CanTap("Modes/Story"));
}

// A new run shows none of its battle's figures and effects before the draft, so their pictures
// wait for the deck's preview rather than weighing on the battle's first frame under the loading
// page; a dungeon's battle foresees them as it loads.
TEST_F(ArenaRunTest, ItsBattlesPicturesAreForeseenOnceTheDecksPreviewShows) {
  Tap("SetOut");
  Tap("Modes/Arena");
  Tap("Arena/Start");
  Wait("ArenaIntro/Title");
  ASSERT_TRUE(GameView::gv);
  EXPECT_GT(GameView::gv->PicturesLeftToForesee(), 100);
  Wait("ArenaIntro/Next");
  EXPECT_EQ(GameView::gv->PicturesLeftToForesee(), 0);
}

// The deck's preview fades out from where it stands as its cards fly into the draft, rather than
// going at once.
TEST_F(ArenaRunTest, TheDecksPreviewFadesOutAsItsCardsFlyToTheDraft) {
  Tap("SetOut");
  Tap("Modes/Arena");
  Tap("Arena/Start");
  Tap("ArenaIntro/Next");
  const Ref<Panel> sheet = Find<Panel>("ArenaIntro/Sheet");
  int between = 0;
  float last = sheet->Alpha();
  for (int frame = 0; frame < 90 && sheet->IsActive(); ++frame) {
    RunFor(1.0f / 60);
    EXPECT_LE(sheet->Alpha(), last + 1e-4f) << frame;
    last = sheet->Alpha();
    between += last > 0.05f && last < 0.95f ? 1 : 0;
  }
  EXPECT_GE(between, 3);
  WaitUntil([&] { return !sheet->IsActive(); }, "the preview to go");
}

TEST_F(ArenaRunTest, TheFreeEntryIsTheBrassButtonWhileItIsOpen) {
  Tap("SetOut");
  Tap("Modes/Arena");
  Wait("Arena/Start");
  const auto face = [this](const char* button) { return Find<Image>(button)->SpriteName(); };
  ASSERT_TRUE(ArenaRules::AdEntryAvailable(Me()));
  EXPECT_EQ(face("Arena/Free"), "button_primary");
  EXPECT_EQ(face("Arena/Start"), "button_secondary");
  // The time left to the new day shows once: on the free entry, which lasts that long.
  EXPECT_TRUE(IsVisible("Arena/Free/Timer"));
  EXPECT_FALSE(IsVisible("Arena/FreeUsed/Reset"));
  // Once it is used, the paid entry is the way on again, and the clock tells when the next opens.
  Hub().user.LastArenaPlayedDateByAd = Util::GetServerTime();
  RunFor(1.5f);
  EXPECT_FALSE(IsVisible("Arena/Free"));
  EXPECT_EQ(face("Arena/Start"), "button_primary");
  EXPECT_TRUE(IsVisible("Arena/FreeUsed/Reset"));
  EXPECT_NE(TextOf("Arena/FreeUsed/Reset").find(':'), std::string::npos);
}

// The deck's totals as the draft shows them: attack, recovery, and health as the arena scales it
// and the buffs held at the start raise it.
std::vector<int64_t> DeckTotals(const std::vector<int>& cards) {
  const BattleSnapShot& state = GameView::master->battle();
  int64_t attack = 0;
  int64_t recovery = 0;
  int64_t health = 0;
  for (const int id : cards) {
    const CardInfoInBattle& card = GameView::master->Card(id);
    attack += TruncateToInt(card.GetAtk(state));
    recovery += TruncateToInt(card.GetRcv(state));
    health += card.Hlh;
  }
  return {
      attack, recovery,
      state.User.StartingMaxHP(TruncateToInt(static_cast<double>(health) * state.User.MaxHPRatio))};
}

TEST_F(ArenaRunTest, ACandidateHeldOverTheDeckShowsWhatItWouldAddToItsTotals) {
  Tap("SetOut");
  Tap("Modes/Arena");
  Tap("Arena/Start");
  Tap("ArenaIntro/Next");
  WaitUntil([this] { return GameView::master && Drafting() && CanTap("Candidate0"); },
            "the candidates");
  Settle();
  const auto shown = [this] {
    RunFor(0.5f);
    // Shown with their thousands apart.
    const auto total = [this](const char* name) {
      return std::stoll(ReplaceAll(TextOf(fmt::format("Totals/{}/Value", name)), ",", ""));
    };
    return std::vector<int64_t>{total("Attack"), total("Recovery"), total("Health")};
  };
  // The health gauge holds the health drafted so far, whatever card is held over the deck.
  const auto gauge = [this] { return TextOf("HealthText"); };
  const auto health = [](int64_t value) {
    return Format(ClientUtil::GetLocalStr("HP_FORMAT"), value, value);
  };
  std::vector<int> deck = battle().used;
  const std::vector<int64_t> before = DeckTotals(deck);
  ASSERT_GT(before[0], 0);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(gauge(), health(before[2]));

  const int held =
      FindComponent(battle().DungeonInfo.ExtraComponents, ComponentType::kCandidates)->Params[0];
  deck.push_back(held);
  Press("Candidate0");
  MoveTo("DraftDeck");
  EXPECT_EQ(shown(), DeckTotals(deck));
  EXPECT_TRUE(IsVisible("DraftDeck/Hint"));
  EXPECT_EQ(gauge(), health(before[2]));
  // What it adds rises once over each total, however long it is held there.
  EXPECT_EQ(Find("Totals/Attack/Value")->GetAllInChildren<NumEffect>().size(), 1U);
  MoveTo("Candidate2");
  EXPECT_EQ(shown(), before);
  MoveTo("DraftDeck");
  Release();
  WaitUntil([held] { return Contains(battle().used, held); }, "the pick");
  EXPECT_EQ(shown(), DeckTotals(battle().used));
  // Once the pick has played out and the next offer is in.
  Settle();
  EXPECT_EQ(gauge(), health(DeckTotals(battle().used)[2]));
}

// The rules deal the whole deck into the battle at the last pick, while the panel still plays it
// out: its count and the health gauge stay those of the full deck until the battle begins. A buff
// held at the start raises the health, and the draft's total counts it as the battle does.
TEST_F(ArenaRunTest, TheLastPickKeepsTheFullDecksCountAndHealthUntilTheBattleBegins) {
  DraftTheFirstOffered([] {
    UserBuff stout;
    stout.buffType = UserBuff::BuffType::IncreaseHealth;
    stout.value = 0.1;
    GameView::master->battle().User.userBuffList.push_back(stout);
  });
  // Before the pick has played out they may still show the deck without it, but never an empty one.
  const int total = battle().DeckOverideInfo.TotalCardCount();
  const int health = battle().User.maxHP;
  const auto shown = [](int value) {
    return Format(ClientUtil::GetLocalStr("HP_FORMAT"), value, value);
  };
  bool full = false;
  std::string totals;
  for (int frame = 0; frame < 600 && IsVisible("DraftDeck"); ++frame) {
    ASSERT_NE(TextOf("DraftDeck/Caption/Count/Count"), fmt::format("0 / {}", total)) << frame;
    ASSERT_NE(TextOf("HealthText"), shown(0)) << frame;
    full = full || TextOf("HealthText") == shown(health);
    totals = Find<Label>("Totals/Health/Value")->Text();
    Step();
  }
  EXPECT_TRUE(full);
  EXPECT_EQ(totals, ToText(health, "N0"));
  EXPECT_FALSE(IsVisible("DraftDeck"));
  EXPECT_EQ(TextOf("HealthText"), shown(health));
}

// The last card dropped counts in the deck's attack and recovery as every pick before it did,
// though the rules deal the deck into the battle as it lands.
TEST_F(ArenaRunTest, TheLastPickAddsToTheDecksAttackAndRecovery) {
  Tap("SetOut");
  Tap("Modes/Arena");
  Tap("Arena/Start");
  Tap("ArenaIntro/Next");
  WaitUntil([] { return GameView::gv && GameView::master && Drafting(); }, "the draft");
  std::vector<int64_t> whole;
  int picks = 0;
  while (Drafting()) {
    WaitUntil([this] { return !Drafting() || (CanTap("Candidate0") && view().IsIdle()); },
              "the candidates");
    if (Drafting()) {
      std::vector<int> deck = battle().used;
      deck.push_back(FindComponent(battle().DungeonInfo.ExtraComponents, ComponentType::kCandidates)
                         ->Params[0]);
      whole = DeckTotals(deck);
      Drag("Candidate0", "DraftDeck");
      ++picks;
    }
  }
  ASSERT_GT(picks, 1);
  std::string attack;
  std::string recovery;
  for (int frame = 0; frame < 600 && IsVisible("DraftDeck"); ++frame) {
    attack = Find<Label>("Totals/Attack/Value")->Text();
    recovery = Find<Label>("Totals/Recovery/Value")->Text();
    Step();
  }
  EXPECT_EQ(attack, ToText(whole[0], "N0"));
  EXPECT_EQ(recovery, ToText(whole[1], "N0"));
}

TEST_F(ArenaRunTest, APaidRunWithoutASaveIsTakenUpAgainAtItsDraft) {
  Tap("SetOut");
  Tap("Modes/Arena");
  Tap("Arena/Start");
  Tap("ArenaIntro/Next");
  WaitUntil([] { return GameView::gv && GameView::master && Drafting(); }, "the draft");
  const std::vector<int> offered =
      FindComponent(battle().DungeonInfo.ExtraComponents, ComponentType::kCandidates)->Params;
  const int cash = Me().Cash;
  Preferences::DeleteKey("BattleProgress");
  Launch();
  Tap("PopupBox2/Yes");
  Tap("ArenaIntro/Next");
  WaitUntil([this] { return GameView::master && Drafting() && CanTap("Candidate0"); },
            "the draft again");
  EXPECT_EQ(FindComponent(battle().DungeonInfo.ExtraComponents, ComponentType::kCandidates)->Params,
            offered);
  // The draft taken up again shows its totals, and the gauge the same health.
  Settle();
  RunFor(1);
  const int64_t health = DeckTotals(battle().used)[2];
  EXPECT_EQ(TextOf("Totals/Health/Value"), ToText(health, "N0"));
  EXPECT_EQ(TextOf("HealthText"), Format(ClientUtil::GetLocalStr("HP_FORMAT"), health, health));
  EXPECT_EQ(Me().Cash, cash);
}

}  // namespace
}  // namespace orvalen
