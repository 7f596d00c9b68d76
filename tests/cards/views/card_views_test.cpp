/*
 * Shows card faces, skill rows and rune boards one at a time from their templates, hands them data
 * made on the spot and reads back sprites, texts, colours and visibility. The fixture loads the
 * packed tables and the texts before a view is shown. A view changes when a test calls it
 * directly, when a RadioStation broadcast reaches it, or over time through a routine, and in the
 * last case the test must let frames run before it looks.
 */
#include "cards/views/card_viewer_base.h"
#include "cards/views/elixir_img.h"
#include "cards/views/menu_card_viewer.h"
#include "cards/views/rune_board.h"
#include "cards/views/rune_img.h"
#include "cards/views/skill_box.h"
#include "cards/views/stat_up_eff.h"
#include "data/game_context.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/rig/char_animation_viewer.h"
#include "foundations/widgets/count.h"
#include "platform/core/text_table.h"
#include "platform/services/asset_store.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/theme.h"
#include "support/driven_test.h"

namespace orvalen {
namespace {

// Master card IDs in the packed tables; the sprites and levels expected below depend on these two
// rows.
constexpr int kWoodenFireKnight = 0;
constexpr int kPrismEarthKnight = 99;

class CardViewsTest : public DrivenTest {
 protected:
  CardViewsTest() {
    tables.LoadPacked();
    TextTable::Merge(AssetStore::Read("Localization.csv"));
  }
  // The text table is shared by the whole process, so texts left in it would reach later tests.
  ~CardViewsTest() override { TextTable::Clear(); }

  // Puts the template under a UiScreen with the name "Shown" and returns its component of type T.
  template <class T>
  Ref<T> Show(std::string_view templateName) {
    Load(fmt::format(R"(<Node use="UiScreen"><Node name="Shown" use="{}"/></Node>)", templateName));
    return Find<T>("Shown");
  }

  Ref<MenuCardViewer> ShowCard(int masterID, int level, int grade = 0) {
    const Ref<MenuCardViewer> view = Show<MenuCardViewer>("MenuCard");
    // The card has to be set before UpdateInfo, which draws the face from it.
    view->ci = CardInfo::CreateMockCardInfo(7, masterID, level, grade, false);
    view->UpdateInfo(false);
    return view;
  }

  MasterTable tables;
  // Declared after the tables, so it is built after them and destroyed before them. It is already
  // in place when the constructor's body fills them.
  ScopedTables inForce{tables};
};

TEST_F(CardViewsTest, AFaceShowsItsCardAndFollowsTheColourBlindSetting) {
  const Ref<MenuCardViewer> card = ShowCard(kPrismEarthKnight, 12, 2);
  EXPECT_EQ(card->frame->SpriteName(), "card_frame_main_3");
  EXPECT_EQ(card->color->SpriteName(), "CardInner_Earth");
  EXPECT_EQ(card->jobIcon->SpriteName(), "JobIcon1");
  // Grades count from 0, so grade 2 shows three marks.
  EXPECT_EQ(card->grade->Items().size(), 3u);
  EXPECT_EQ(TextOf("Level"), "Lv.12");
  EXPECT_EQ(card->plus->Text(), "");
  EXPECT_NE(card->cardImage->texture, nullptr);

  ClientUtil::SetColorBlindMode(true);
  RadioStation::ColorBlindModeChanged();
  // Switched back at once so that the setting does not outlast the test; the face keeps what it
  // drew during the broadcast.
  ClientUtil::SetColorBlindMode(false);
  EXPECT_EQ(card->color->SpriteName(), "CardInner_White");
  // The sprite is now the white one, so the colour has to come from the tint.
  EXPECT_NE(card->color->GetColor(), Color::White());
  EXPECT_EQ(card->elementIcon->SpriteName(), "element_Earth");
}

TEST_F(CardViewsTest, TheLevelTurnsRedOnlyWhenTheCardMustEvolveToGoOn) {
  const Ref<MenuCardViewer> card = ShowCard(kWoodenFireKnight, -1);
  const int cap = card->ci->maxLevel();
  // Red begins one point below GetAccExp(cap). If that were 100, 98 would keep the usual colour
  // and 99 would turn red.
  card->ci->Exp = card->ci->GetAccExp(cap) - 2;
  card->UpdateCardLevelText(cap);
  EXPECT_NE(card->level->GetColor(), Theme::GetColor("bad"));
  ++card->ci->Exp;
  card->UpdateCardLevelText(cap);
  EXPECT_EQ(card->level->GetColor(), Theme::GetColor("bad"));
  // MaxLv is the top of the card's table row, not of its present grade, and there the label gets a
  // gradient.
  card->UpdateCardLevelText(card->ci->GetMasterCard().MaxLv);
  EXPECT_TRUE(card->level->gradient);
}

TEST_F(CardViewsTest, AFigureReplacesThePortraitAndStaysBehindTheTrim) {
  const Ref<MenuCardViewer> card = ShowCard(kWoodenFireKnight, 1);
  EXPECT_FALSE(card->isAnimViewerShowing());
  EXPECT_FALSE(card->HasAnim("stand"));

  card->SetAnimViewer("Gacha", 10);
  card->UpdateInfo(false);
  const Ref<CharAnimationViewer> figure = card->animViewer;
  card->SetSortingOrder(100);
  // A second update must keep the same figure rather than build another.
  card->UpdateInfo(false);
  EXPECT_EQ(card->animViewer, figure);
  EXPECT_FALSE(card->cardImage->IsActive());
  // The figure's own 10 is added to the card's 100, and the trim has to stay above the result.
  EXPECT_EQ(figure->baseSortingOrder, 110);
  EXPECT_GT(card->trim->sortingOrder, 145);

  card->StartFlip(false, 10);
  RunFor(0.9f);
  EXPECT_FALSE(IsVisible("Front"));
  EXPECT_TRUE(IsVisible("Back"));
  // An index of -1 yields no figure and also takes away the one on show.
  EXPECT_FALSE(card->ShowAnimViewer(-1, card->cardImage, Color::White()));
  EXPECT_FALSE(card->isAnimViewerShowing());
}

TEST_F(CardViewsTest, TheBarFillsOnceForEachLevelAndTheFaceAdoptsTheNewCard) {
  const Ref<MenuCardViewer> card = ShowCard(kPrismEarthKnight, 3);
  const auto grown = CardInfo::CreateMockCardInfo(7, kPrismEarthKnight, 5, 0, false);
  // A card at its cap may hold a full bar, which is no further level.
  grown->CurrentExp = grown->GetReqExp(5);
  std::vector<int> levels;
  // Notes the level at the moment of each call, since the levels passed on the way cannot be read
  // afterwards.
  card->onCardLevelUp = [&] { levels.push_back(card->ci->Level); };

  card->StartRoutine(card->UpdateExpBar(grown));
  WaitUntil([&] { return !levels.empty(); });
  EXPECT_EQ(card->GetInChildren<StatUpEff>()->icon->SpriteName(), "main_stat_1");
  // Compares pointers: the face ends up holding the grown card itself.
  WaitUntil([&] { return card->ci == grown; });
  // From level 3 to 5 the bar fills twice; counting the full bar at level 5 would add a third
  // entry.
  EXPECT_EQ(levels, (std::vector{4, 5}));
  EXPECT_EQ(TextOf("Level"), "Lv.5");
}

TEST_F(CardViewsTest, MonsterArtKeepsItsProportions) {
  const Ref<Picture> picture = ShowCard(kWoodenFireKnight, 1)->cardImage;
  CardViewerBase::SetMonsterImage("Monsters/ToadWater", 100, {picture});
  const Vec2 natural = picture->texture->Size();
  EXPECT_EQ(picture->Height(), 100);
  // The height is fixed and the width follows from the texture: one of 200 by 400 would come out
  // 50 wide.
  EXPECT_NEAR(picture->Width(), 100 * natural.x / natural.y, 0.5);
  // An unknown name clears the picture, so the toad does not stay on show for another monster.
  CardViewerBase::SetMonsterImage("NoSuchMonster", 100, {picture});
  EXPECT_EQ(picture->texture, nullptr);
}

TEST_F(CardViewsTest, ASkillRowOffersOnlyWhatTheGradeAllows) {
  const Ref<SkillBox> row = Show<SkillBox>("SkillUpgradeRow");
  const auto young = CardInfo::CreateMockCardInfo(7, kPrismEarthKnight, 1, 0, false);
  row->Apply(young, 1, false);
  EXPECT_TRUE(IsVisible("Lock"));
  EXPECT_FALSE(IsVisible("Upgrade"));
  EXPECT_EQ(TextOf("Hint"), "Evolve to\nlearn it");
  EXPECT_EQ(row->reqGradeToUnlock->Items().size(), 3u);
  // Same card and skill as before; only the last argument differs, and it hides a locked row
  // altogether instead of showing the lock and the hint.
  row->Apply(young, 1, true);
  EXPECT_FALSE(row->IsActive());

  row->Apply(CardInfo::CreateMockCardInfo(7, kPrismEarthKnight, 1, -1, false), 0, true);
  EXPECT_TRUE(CanTap("Upgrade"));
  EXPECT_FALSE(IsVisible("Lock"));

  // Differs from the card above only in the last argument of the mock, which is enough to remove
  // the button, the lock and the hint.
  row->Apply(CardInfo::CreateMockCardInfo(7, kPrismEarthKnight, 1, -1, true), 0, true);
  EXPECT_FALSE(IsVisible("Upgrade") || IsVisible("Lock") || IsVisible("Hint"));
  row->Apply(young, 2, false);
  EXPECT_FALSE(row->IsActive());
}

TEST_F(CardViewsTest, ARuneBoardGlowsWhileItsRunesMakeASet) {
  UserInfo user;
  for (int position = 0; position < RuneInfo::kBoardPositions; ++position) {
    // The ID, the kind and the position are all the same number, so rune "1" is of kind 1 and lies
    // at place 1.
    user.allRunes.push_back(
        std::make_shared<RuneInfo>(RuneInfo{std::to_string(position), position, position, {}}));
  }
  // The first setting fills every place; the second leaves the middle one empty and so makes no
  // set.
  user.RuneSetting = {{"0", "1", "2"}, {"0", "None", "2"}};
  const Ref<RuneBoard> board = Show<RuneBoard>("RuneBoard");

  board->Apply(user, 0);
  const Ref<Node> glow = board->playingRuneCombiEffect;
  ASSERT_TRUE(glow);
  EXPECT_EQ(board->runes[1]->stone->texture->Name(), "Rune/Stone_1T");
  board->Apply(user, 0);
  // There are only two settings, so index 2 names none, and the glow must survive it untouched.
  board->Apply(user, 2);
  EXPECT_EQ(board->playingRuneCombiEffect, glow);

  board->Apply(user, 1);
  // The glow is checked a step later, when its node is gone and the reference to it reads as
  // false.
  Step();
  EXPECT_FALSE(glow);
  EXPECT_FALSE(board->runes[1]->rune->IsActive());
}

TEST(ElixirImgTest, TheBottleLooksEmptyBelowATenthAndFullOnlyWhenItIs) {
  // Held amounts on both sides of each border, out of 100: 9 still looks empty, 10 does not, and
  // 99 is not yet full.
  for (const auto& [held, sprite] : std::map<int, std::string>{
           {9, "elixir_1_1"}, {10, "elixir_1_2"}, {99, "elixir_1_2"}, {100, "elixir_1_3"}}) {
    EXPECT_EQ(ElixirImg::GetSpriteName(0, held, 100), sprite) << held;
  }
}

}  // namespace
}  // namespace orvalen
