/*
 * Drives the character viewer as a game screen would: Show obtains a viewer from the pool and
 * dresses it for a character, Apply dresses it again from a data row, and PlayAnimation moves it.
 * RunFor and Step pass the time in which clips, fades and releases take effect. The results are
 * read from the parts and the clip state, or from pixels of the drawn screen where only the
 * picture can tell.
 */
#include "foundations/rig/char_animation_viewer.h"

#include "data/tables/master_table.h"
#include "foundations/rig/char_animation_part.h"
#include "platform/motion/clip_player.h"
#include "support/driven_test.h"
#include "support/expected_errors.h"

namespace orvalen {
namespace {

constexpr int kKnight = 0;
constexpr int kSorcerer = 4;
constexpr int kSlime = 150;
constexpr int kWisp = 174;

// Inside the slime's body, away from its face; and just beside it.
constexpr Vec2 kOnSlime = {0, 70};
constexpr Vec2 kBesideSlime = {-53.5f, 22};

class CharAnimationViewerTest : public DrivenTest {
 protected:
  // The tables must be filled before a viewer looks up its character. The plain wall behind the
  // stage gives the pixel checks a known backdrop.
  CharAnimationViewerTest() {
    tables_.LoadPacked();
    stage_ = Load(R"(<Node use="UiScreen"><Node name="Stage"/>
      <SpriteRenderer name="Wall" sprite="white" scale="200" color="#303080"/></Node>)")
                 ->FindDescendant("Stage");
  }

  // The viewer is passed by reference: an empty one is filled, and one already held may be dressed
  // anew.
  void Show(int characterID, std::string_view layer = "Default") {
    CharAnimationViewer::SetAnimViewer(characterID, viewer_, layer, stage_, "");
  }

  Ref<CharAnimationPart> Part(std::string_view name) const {
    return viewer_->root->FindDescendant(name)->Get<CharAnimationPart>();
  }

  // A rig of one piece, with only the named clips.
  void ShowBareRig(const std::vector<std::string>& clips) {
    // The assets have to exist before Apply asks for them. The first name in the parts data
    // selects the rig, so "Bare,Plain" leads to mon_Bare. Show(kSlime) merely provides a viewer to
    // apply the row to.
    AddAsset(
        "Animation/mon_Bare/BasePose.json",
        R"({"list": [{"id": 0, "parentId": -1, "name": "root"}, {"id": 1, "parentId": 0, "name": "body", "partType": "skin.body"}]})");
    for (const std::string& clip : clips) {
      AddAsset("Animation/mon_Bare/" + clip + ".clip", "length 0.5\nbody +x 0=0 0.5=10\n");
    }
    Show(kSlime);
    viewer_->Apply(Monster("Bare,Plain"), "Default", "");
  }

  static CharacterData Monster(std::string parts) {
    CharacterData row;
    row.ID = 999;
    row.IsMonster = true;
    row.PartsData = std::move(parts);
    return row;
  }

  MasterTable tables_;
  // Declared after the tables it refers to, so it is gone before they are destroyed.
  ScopedTables scopedTables_{tables_};
  Ref<Node> stage_;
  Ref<CharAnimationViewer> viewer_;
};

TEST_F(CharAnimationViewerTest, EveryFigureIsDressedAndEveryClipOfItsRigMovesIt) {
  std::set<std::string> rigsSeen;
  for (const CharacterData& row : tables_.Character) {
    if (!row.Enabled) {
      continue;
    }
    Show(row.ID);
    EXPECT_TRUE(viewer_->HasParts("eyes")) << row.Image;
    // Each row must have eyes, but the clips belong to the rig, so they are played only for the
    // first character that uses it.
    if (!rigsSeen.insert(row.CharType()).second) {
      continue;
    }
    const Ref<Node> eyes = NodeArg(Part("eyes"));
    for (const std::string& clip : viewer_->animNames) {
      // Dressing again puts the rig back at rest; otherwise atRest could be taken in the middle of
      // the previous clip.
      viewer_->Apply(row, "Default", "");
      const Mat4 atRest = eyes->WorldMatrix();
      viewer_->PlayAnimation(clip, false);
      // The time must fall inside the clip, because a one-shot that has ended gives way to stand
      // and the name would no longer match.
      RunFor(0.2f);
      EXPECT_EQ(viewer_->GetCurAnimName(), clip);
      EXPECT_NE(eyes->WorldMatrix(), atRest) << row.CharType() << " " << clip;
    }
  }
  EXPECT_GE(rigsSeen.size(), 19U);
}

TEST_F(CharAnimationViewerTest, PartsDataChoosesAndTintsThePieces) {
  Show(kKnight);
  EXPECT_TRUE(viewer_->HasParts("wp_sh"));

  CharacterData row;
  row.ID = 999;
  // Fields count by position from 0. Field 8 names the hair and field 9 tints it red; the empty
  // fields before them leave the weapon and the hat off. The text in field 13 leaves the face
  // white.
  row.PartsData = ",,,,,,,,Bob,FF0000,,,Plain,nonsense";
  viewer_->Apply(row, "Card", "");
  EXPECT_FALSE(viewer_->HasParts("wp_sh"));
  EXPECT_FALSE(viewer_->HasParts("hat"));
  EXPECT_EQ(Part("hairFront")->main->sprite->name, "char.hair.Bob.front");
  EXPECT_EQ(Part("hairFront")->main->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(Part("face")->main->color, Color::White());
  EXPECT_EQ(Part("face")->main->sortingLayer.Name(), "Card");
}

TEST_F(CharAnimationViewerTest, AClipPlaysOnceAndThenTheLoopGoesOn) {
  Show(kKnight);
  viewer_->PlayAnimation("damage", false);
  RunFor(0.2f);
  EXPECT_TRUE(viewer_->HasParts("eyesHurt"));
  viewer_->PlayAnimation("damage", false);
  Step();
  // Without the restart the position would carry on from the 0.2 seconds already played.
  EXPECT_LT(viewer_->GetCurAnimPos(), 0.1f) << "asking again starts it over";
  RunFor(0.6f);
  EXPECT_EQ(viewer_->GetCurAnimName(), "stand");
  EXPECT_FALSE(viewer_->HasParts("eyesHurt"));
  // The tolerance allows any speed from about 0.63 to 0.69.
  EXPECT_NEAR(viewer_->GetCurAnimState()->speed, 0.66f, 0.034f);

  const float breathing = viewer_->GetCurAnimPos();
  viewer_->PlayAnimation("stand", true);
  Step();
  EXPECT_GT(viewer_->GetCurAnimPos(), breathing) << "a loop that is playing is not interrupted";

  // Given a second clip name instead of a flag, the viewer loops that clip after the first has
  // ended, in place of stand.
  viewer_->PlayAnimation("skill_stand", "skill_stand_loop");
  Step();
  EXPECT_EQ(viewer_->GetCurAnimName(), "skill_stand");
  RunFor(3);
  EXPECT_TRUE(viewer_->anim->IsPlaying("skill_stand_loop"));
}

TEST_F(CharAnimationViewerTest, APauseLetsAOneShotFinishAndHoldsTheLoop) {
  Show(kKnight);
  viewer_->PlayAnimation("attack", false);
  // The pause does not stop the attack already under way. It takes hold when stand follows, which
  // then waits at position 0 until it is resumed.
  viewer_->PauseAnimation();
  RunFor(0.35f);
  EXPECT_NEAR(viewer_->GetCurAnimPos(), 0.5f, 0.05f);
  RunFor(1);
  EXPECT_EQ(viewer_->GetCurAnimName(), "stand");
  EXPECT_EQ(viewer_->GetCurAnimPos(), 0);

  viewer_->ResumeAnimation();
  RunFor(0.5f);
  EXPECT_GT(viewer_->GetCurAnimPos(), 0.1f);
}

// The rig has three clips and no stand. A missing clip is replaced by a related one if there is
// one, and otherwise the answer is stand, whether or not the rig has it.
TEST_F(CharAnimationViewerTest, MissingClipsFallBackAndARigMayLackEvenStand) {
  ShowBareRig({"attack", "walk", "cardATK_mon"});
  const std::pair<const char*, const char*> cases[] = {{"skill_stand", "attack"},
                                                       {"run", "walk"},
                                                       {"cardATK_Sword", "cardATK_mon"},
                                                       {"win", "stand"},
                                                       {"", "stand"}};
  for (const auto& [asked, played] : cases) {
    EXPECT_EQ(viewer_->GetValidAnimName(asked), played) << asked;
  }
  RunFor(0.1f);
  viewer_->PlayAnimation("skill", "run");
  // Longer than the half second each clip of this rig lasts, so the first clip is over and the
  // loop asked for as run plays as walk.
  RunFor(0.7f);
  EXPECT_TRUE(viewer_->anim->IsPlaying("walk"));
  viewer_->PlayAnimation("attack", false);
  RunFor(1);
  // After the attack the viewer would turn to stand, which this rig lacks, so nothing plays.
  EXPECT_FALSE(viewer_->anim->IsPlaying());
}

TEST_F(CharAnimationViewerTest, MissingAssetsAreLoggedAndLeaveTheViewerUsable) {
  {
    // The block limits the expected error to these steps, so the same complaint later would not be
    // covered.
    const ExpectedErrors expected("Can not found animation clips - CharAnimation/mon_Bare");
    ShowBareRig({});
    Step();
  }
  Show(kKnight);
  {
    const ExpectedErrors expected("Can not found asset - CharAnimation/mon_Lost/BasePose");
    viewer_->Apply(Monster("Lost"), "Default", "");
    Step();
  }
  // The failed rig leaves no pieces behind, and dressing the same viewer as the knight must then
  // work as usual.
  EXPECT_TRUE(viewer_->createdParts.empty());
  Show(kKnight);
  EXPECT_TRUE(viewer_->HasParts("hat"));
}

TEST_F(CharAnimationViewerTest, OutlineShadowAndDeathAreDrawn) {
  const Pixel backdrop = PixelAt(kBesideSlime);
  Show(kSlime);
  // The figure has to hold still, since later pixels are compared with this one for equality.
  viewer_->PauseAnimation();
  const Pixel body = PixelAt(kOnSlime);
  EXPECT_GT(body.r, 200);
  EXPECT_EQ(PixelAt(kBesideSlime), backdrop);

  viewer_->ShowOutline({0, 1, 0, 1}, 0.0004f);
  EXPECT_THAT(PixelAt(kBesideSlime), HasColor("#00FF00"));
  EXPECT_EQ(PixelAt(kOnSlime), body);

  // The mirrored point, 53.5 to the right, is where the shadow falls. The outline is hidden before
  // the lit pixel is read, as it could colour this spot too.
  const Vec2 inShadow = {-kBesideSlime.x, kBesideSlime.y};
  viewer_->HideOutline();
  const Pixel lit = PixelAt(inShadow);
  viewer_->ShowShadow();
  // Blue is compared because it is the wall's strongest channel and so shows the darkening best.
  EXPECT_LT(PixelAt(inShadow).b, lit.b);

  viewer_->Die(1);
  RunFor(0.2f);
  EXPECT_EQ(PixelAt(kOnSlime), body) << "a death lingers";
  RunFor(1);
  // The wall's red is 0x30, or 48, and the body's was above 200, so a value below 60 means that
  // the wall shows through.
  EXPECT_LT(PixelAt(kOnSlime).r, 60);
}

TEST_F(CharAnimationViewerTest, GlowsKeepTheirOpacityAndGetNoOutline) {
  Show(kWisp);
  viewer_->ShowOutline(Color::White(), 0);
  viewer_->ShowShadow();
  EXPECT_TRUE(Part("head")->outline->node().IsActive());
  EXPECT_FALSE(Part("glow")->outline->node().IsActive());
  EXPECT_FALSE(Part("glow")->shadow->node().IsActive());
  // SetAlpha writes the value as it is, whereas SetColor keeps the opacity the piece has of its
  // own: opaque white comes out at 0.7.
  viewer_->SetAlpha(1);
  EXPECT_EQ(Part("glow")->main->color.a, 1);
  viewer_->SetColor(Color::White());
  EXPECT_FLOAT_EQ(Part("glow")->main->color.a, 0.7f);
}

TEST_F(CharAnimationViewerTest, AReleasedViewerComesBackCleanAndReusesItsNodes) {
  Show(kKnight);
  const Ref<CharAnimationViewer> first = viewer_;
  const size_t nodeCount = first->GetAllInChildren<CharAnimationPart>(Include::Inactive).size();
  const int order = Part("hat")->main->sortingOrder;
  viewer_->SetBaseSortingOrder(10);
  // Setting the same base twice must not add up: the hat ends at order + 10, not order + 20.
  viewer_->SetBaseSortingOrder(10);
  EXPECT_EQ(Part("hat")->main->sortingOrder, order + 10);
  // The hidden weapon, the hurt face, the raised order and the unfinished death are all left in
  // place, to see that none of them returns with the viewer.
  viewer_->ShowWeapon(false);
  viewer_->PlayAnimation("damage", false);
  viewer_->Die(1);
  RunFor(0.1f);
  viewer_->Release();
  Step(2);
  EXPECT_FALSE(first->node().IsActive());

  // The pool hands out its oldest viewer first.
  for (int taken = 0; taken == 0 || (viewer_ != first && taken < 20); ++taken) {
    // Letting go of the viewer makes Show take another from the pool. The first pass always runs,
    // because viewer_ still equals first at that point, and the limit of 20 ends the search if
    // first never comes.
    viewer_ = nullptr;
    Show(kKnight);
  }
  ASSERT_EQ(viewer_, first);
  EXPECT_FALSE(viewer_->HasParts("eyesHurt"));
  // Longer than the one-second death begun before the release, so a fade still running would show
  // in the hat's alpha.
  RunFor(1.5f);
  EXPECT_GT(viewer_->GetCurAnimPos(), 0);
  EXPECT_EQ(Part("hat")->main->color.a, 1);
  EXPECT_TRUE(Part("wp_1")->main->node().IsActive());

  Show(kSlime);
  Show(kSorcerer);
  EXPECT_EQ(Part("hat")->main->sortingOrder, order);
  // Inactive parts are counted as well, so an equal number after two changes of figure means that
  // pieces were reused and not piled up.
  EXPECT_EQ(first->GetAllInChildren<CharAnimationPart>(Include::Inactive).size(), nodeCount);
}

}  // namespace
}  // namespace orvalen
