/*
 * Checks how a reward is turned into text and pictures on a line, in an item box and in the popup
 * that follows a win. Each widget is copied from its template under the hub's root, fed a
 * dictionary or a GeneralReward, and read back as the text it shows. The widgets also look at the
 * signed-in user and the master tables, so several tests change those first. Boxes are reused on
 * purpose, to catch what one reward leaves behind for the next.
 */
#include <set>
#include <string>

#include "data/tables/master_table.h"
#include "foundations/widgets/tooltip.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shop/rewards/item_box.h"
#include "shop/rewards/reward_bar.h"
#include "support/game_test.h"

namespace orvalen {
namespace {

class RewardsTest : public GameTest {
 protected:
  // Make hangs its widgets under the hub's root and the tests read the hub's user, so signing in
  // has to come before any of them.
  RewardsTest() { SignIn(); }

  template <class T>
  static Ref<T> Make(std::string_view name) {
    return Instantiate(LoadTemplate(name), Hub().uiRoot)->Get<T>();
  }

  static Ref<RewardBar> Line(const Dict& reward, float multiplier = 1) {
    const Ref<RewardBar> line = Make<RewardBar>("RewardBar");
    line->Apply(reward, multiplier);
    return line;
  }

  const MasterTable& tables = MasterTable::Instance();
};

TEST_F(RewardsTest, ALineShowsEachKindOfReward) {
  // With the keys at their limit, the LabKey line below must carry MAX.
  Hub().user.LabKey = tables.Constants().MaxLabKey;
  // Each line is made with a multiplier of 2, which is divided out of plain amounts: 25 becomes
  // 12.5 and shows 12, 35 becomes 17.5 and shows 18, so a half goes to the even number. Turnips
  // and card pieces keep their 3. A Name adds a heading, and its parts after a comma fill the
  // heading's blanks.
  const std::pair<Dict, std::string> cases[] = {
      {{{"Name", "BasicReward"}, {"Gold", 25}}, "Victory\n12"},
      {{{"Gold", 35}, {"Desc", "x"}, {"RaidBoxTier", 1}}, "18"},
      {{{"Gold", 2660}}, "1,330"},
      {{{"Name", "ARENA_STAGE_LABEL,Gold,Cash"}, {"QuestTurnip", 3}}, "Stage Gold\n3"},
      {{{"LabKey", 2}}, "1 MAX"},
      {{{"RandomCard", 3}}, "Prism"},
      {{{"PosedRune", 31}}, "Hawk"},
      {{{"CustomEvent", 1}}, "Second Wind"},
      {{{"CardPiece", 3}, {"CardPieceID", 0}}, "Squire Tam Piece x3"},
  };
  for (const auto& [reward, text] : cases) {
    EXPECT_EQ(TextOf(Line(reward, 2)), text) << ToJson(reward);
  }
  EXPECT_TRUE(Line({{"WantedPosterDropItem", 5}})->tex1->texture);
  EXPECT_THROW(Line({{"Card", 3}}), Error);
  EXPECT_THROW(Line({{"Gold", "plenty"}}), Error);

  const Ref<RewardBar> stage = Line({});
  // A type without an amount leaves the line blank instead of failing, and the same line can still
  // be filled afterwards.
  stage->ApplyReserved(4, {{"RewardType", "Gold"}});
  EXPECT_EQ(TextOf(stage), "");
  stage->ApplyReserved(4, GeneralReward("Cash", 7, 9).ToDictionary());
  EXPECT_EQ(TextOf(stage), "Stage 4\n7");
  EXPECT_EQ(stage->rewardIcon->SpriteName(), "Cash");
}

TEST_F(RewardsTest, AMultiplierCountsUpAndMarksAFullPurse) {
  // The line starts at 35 / 2 = 17.5, shown as 18, and the multiplier then counts up from the
  // shown number, so it ends at 36 and not at 35.
  const Ref<RewardBar> stamina = Line({{"Stamina", 35}}, 2);
  const Ref<RewardBar> tier = Line({{"RandomCard", 2}});
  const Ref<RewardBar> gold = Line({{"Gold", 1330}});
  stamina->ApplyMultiplier(2);
  // For a random card the number is a tier, which a multiplier must not raise: tier 2 stays Gold.
  tier->ApplyMultiplier(2);
  gold->ApplyMultiplier(1.5f);
  RunFor(3);
  EXPECT_EQ(TextOf(stamina), "36 MAX");
  EXPECT_EQ(TextOf(tier), "Gold");
  EXPECT_EQ(TextOf(gold), "1,995");
}

// A card of each tier, not yet drawn, shows a back of its own, in the box and on the line alike.
TEST_F(RewardsTest, EachTierOfCardHasItsOwnBack) {
  const Ref<ItemBox> box = Make<ItemBox>("ItemBox");
  std::set<std::string> backs;
  for (int tier = 0; tier < 4; ++tier) {
    box->SetBox({"RandomCard", tier});
    ASSERT_TRUE(box->gemImg->GetSprite()) << tier;
    const Ref<RewardBar> line = Line({{"RandomCard", tier}});
    EXPECT_EQ(line->rewardCard->SpriteName(), box->gemImg->SpriteName()) << tier;
    const Ref<RewardBar> stage = Line({});
    stage->ApplyReserved(2, GeneralReward("RandomCard", tier).ToDictionary());
    EXPECT_EQ(stage->rewardCard->SpriteName(), box->gemImg->SpriteName()) << tier;
    backs.insert(box->gemImg->SpriteName());
  }
  // A set drops duplicates, so four entries mean that no two tiers share a sprite.
  EXPECT_EQ(backs.size(), 4U);
}

TEST_F(RewardsTest, AChestHidesItsRewardUntilItIsOpened) {
  const Ref<RewardBar> gold = Line({{"Gold", 40}});
  gold->node().SetLocalY(-400);
  gold->ShowRewardBox(2);
  EXPECT_EQ(TextOf(gold), "Tap to open");
  Tap(gold->boxOpenBtn);
  EXPECT_EQ(TextOf(gold), "40");

  const Ref<RewardBar> card = Line({{"NewCard", CardFields(*Hub().user.allCards[0])}});
  card->ShowRewardBox(3);
  // The sprites are numbered from one, so box 3 shows chest 4.
  EXPECT_EQ(card->rewardBox->SpriteName(), "TreasureChest_4");
  Tap(card->boxOpenBtn);
  EXPECT_EQ(TextOf(card), "Squire Tam");
  // Opening a chest with a new card also brings up the card's own view, beyond the name on the
  // line.
  Wait("CardGetView/GachaCardArea/Card");
}

TEST_F(RewardsTest, ABoxKeepsNothingOfItsLastReward) {
  const Ref<ItemBox> box = Make<ItemBox>("ItemBox");
  // Everything a reward may resize or repaint in the box. It is read once before any reward, and
  // each round must come back to it.
  const auto shape = [&] {
    return std::tuple(box->gemImg->Width(), box->tex1->Width(), box->tex1->Height(),
                      box->gemNum->fontSize, box->tex1->texture, box->tex2->texture);
  };
  const auto plain = shape();
  // The number means different things by type: for RandomCard it picks a tier, 1 being Silver,
  // while for WantedPosterDropItem it is the amount shown.
  const std::pair<GeneralReward, std::string> cases[] = {
      {{"Card", 0}, "Squire Tam"},    {{"RandomRune", 1}, ""},
      {{"PosedRune", 31}, "Hawk"},    {{"RandomRuneByRange", 3}, "Lv.-3 to 9"},
      {{"GachaTicket", 0}, "???"},    {{"GachaTicket", 4}, "Gold card"},
      {{"CardBack", 1}, "Card back"}, {{"CustomEvent", 1, 0}, "Second Wind\n(1 h)"},
      {{"RandomCard", 1}, "Silver"},  {{"WantedPosterDropItem", 2}, "2"}};
  for (const auto& [reward, text] : cases) {
    box->SetBox(reward);
    EXPECT_EQ(TextOf(box), text) << reward.RewardType;
    // Some kinds are drawn as a texture and others as a sprite, so either one will do, but the box
    // may not be without a picture.
    EXPECT_TRUE(box->tex1->texture || (box->gemImg->IsActive() && box->gemImg->GetSprite()));
    // Gold uses the plain layout, so any size, font or texture still left from the reward before
    // it shows up as a difference.
    box->SetBox({"Gold", 77});
    EXPECT_TRUE(shape() == plain) << reward.RewardType;
  }
  Press(box);
  Step(2);
  EXPECT_TRUE(ShowsText("everyday money"));
  Release();
  box->SetBox({"None", 1});
  EXPECT_FALSE(box->tooltip->IsEnabled());
}

TEST_F(RewardsTest, ACardBackThatIsLateDoesNotPaintOverTheNextReward) {
  std::filesystem::create_directories(dataFolder.path() / "server/public");
  std::filesystem::copy(PackedAssetFolder() / "CardBack/Fire.png",
                        dataFolder.path() / "server/public");
  MasterCardBack downloaded = tables.MasterCardBack[1];
  // The changed name makes the box fetch this picture from the server's folder instead of the
  // packed one, so it arrives some time after SetBox returns.
  downloaded.Img = "CDN-Fire.png";
  MasterTable edited;
  edited.LoadPacked();
  edited.MasterCardBack.Put(downloaded);
  // Declared after the tables it puts in force, and so destroyed before them.
  const ScopedTables inForce(edited);

  const Ref<ItemBox> box = Make<ItemBox>("ItemBox");
  box->SetBox({"CardBack", 1});
  // No time passes between the two calls, so the card back is still on its way when gold takes its
  // place; its late arrival must leave the texture empty.
  box->SetBox({"Gold", 1});
  RunFor(1);
  EXPECT_FALSE(box->tex1->texture);

  box->SetBox({"CardBack", 1});
  // The box is switched off while the picture is loading. It must still get its picture once it is
  // on again.
  box->SetActive(false);
  RunFor(1);
  box->SetActive(true);
  WaitUntil([&] { return box->tex1->texture != nullptr; });
}

TEST_F(RewardsTest, ThePopupShowsRewardsInTurnAndSkipsEmptyOnes) {
  // An empty text marks a reward that brings up no popup at all.
  const std::pair<Dict, std::string> cases[] = {
      {{{"Name", "REWARD_LOOT"}, {"Gold", 0}, {"Cash", 1.5}, {"StageIndex", 3}}, ""},
      {GeneralReward("Gold", 500, 4).ToDictionary(), "A Reward!\n500\nOK"},
      {{{"GoldMembership", 30}}, "A Reward!\nDaily Gold\n30 days\nOK"},
      {{{"Name", "REWARD_LOOT"}, {"CustomEvent", 1}, {"Hour", 3}},
       "A Reward!\nLoot\nSecond Wind\n(3 h)\nOK"},
      {GeneralReward("Card", 0).ToDictionary(), "A Reward!\nSquire Tam\nLv.1\nOK"},
      {{{"CardBack", 0}}, "A Reward!\nCard back\nOK"},
  };
  // All are queued before the first is answered, so the loop after this one also checks that they
  // come in the order they were asked for.
  for (const auto& [reward, text] : cases) {
    Hub().ShowReward("DefaultName", reward);
  }
  for (const auto& [reward, text] : cases) {
    if (!text.empty()) {
      Wait("RewardPopup/OK");
      RunFor(0.5f);
      EXPECT_EQ(TextOf("RewardPopup"), text);
      Tap("RewardPopup/OK");
    }
  }
  RunFor(0.1f);
  EXPECT_FALSE(Hub().IsPopupPending("RewardPopup"));
}

}  // namespace
}  // namespace orvalen
