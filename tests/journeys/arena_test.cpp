#include "battle/view/game_view.h"
#include "data/arena_rules.h"
#include "data/prices.h"
#include "platform/core/format.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class ArenaJourney : public GameTest {
 protected:
  static UserInfo& Me() { return Hub().user; }

  // A player who has reached the arena, with Cash to spend.
  void Qualify() {
    SignIn();
    server().service().EditPlayer(Me().objectId, [](Player& player) {
      player.user.Level = 30;
      player.user.Cash = 500;
      player.user.DungeonStarRecord.assign(22, 3);
    });
    SignIn();
  }

  static std::vector<int> Offered() {
    const ExtraComponent* offer =
        FindComponent(GameView::State().DungeonInfo.ExtraComponents, ComponentType::kCandidates);
    return offer ? offer->Params : std::vector<int>();
  }

  static int Drafted() { return static_cast<int>(GameView::State().used.size()); }

  // Until the candidates are laid out and can be held.
  void AwaitCandidates() {
    WaitUntil([] { return GameView::gv && !Offered().empty() && !GameView::gv->waitingForProcess; },
              "the candidates");
    RunFor(1);
  }
};

TEST_F(ArenaJourney, PaysDraftsByDraggingRedrawsAndFindsTheSameDraftAfterAKill) {
  Qualify();
  const int price = Prices::Arena(Me(), Me().LastDeadArenaStage);
  const int cash = Me().Cash;
  Tap("SetOut");
  Tap("Modes/Arena");
  Wait("Arena/Start");
  EXPECT_EQ(TextOf("Arena/Start/Price"), ToText(price, "N0"));
  Tap("Arena/Start");
  // The run's first cards are shown before the draft.
  Wait("ArenaIntro/Sheet/Class0");
  Tap("ArenaIntro/Next");
  AwaitCandidates();
  EXPECT_EQ(Me().Cash, cash - price);
  const int presets = Drafted();

  Drag("Candidate1", "DraftDeck");
  AwaitCandidates();
  EXPECT_EQ(Drafted(), presets + 1);
  EXPECT_EQ(
      TextOf("DraftDeck/Count"),
      fmt::format("{} / {}", presets + 1, GameView::State().DeckOverideInfo.TotalCardCount()));

  const std::vector<int> before = Offered();
  Tap("Mulligan");
  // A card let go over the deck while the others are still being dealt stays where it was.
  WaitUntil(
      [&] {
        return Offered() != before && IsVisible(fmt::format("Candidate0/Card{}", Offered()[0]));
      },
      "the first of the new candidates");
  Press("Candidate0");
  MoveTo("DraftDeck", 3 * kFrame);
  Release();
  AwaitCandidates();
  EXPECT_NE(Offered(), before);
  EXPECT_EQ(Drafted(), presets + 1);
  const std::vector<int> offered = Offered();

  // Killed in the middle of the draft, the game takes it up again where it was.
  Launch();
  Tap("PopupBox2/Yes");
  AwaitCandidates();
  EXPECT_EQ(Offered(), offered);
  EXPECT_EQ(Drafted(), presets + 1);
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_TRUE(IsVisible(fmt::format("Candidate{}/Card{}", slot, offered[slot])));
  }
  Drag("Candidate0", "DraftDeck");
  AwaitCandidates();
  EXPECT_EQ(Drafted(), presets + 2);
}

}  // namespace
}  // namespace orvalen
