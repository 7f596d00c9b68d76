/*
 * Tests the two older viewers, one for heroes and one for monsters, on small rigs built from
 * templates and clips written here. Their clips steer them through events: the first-frame event
 * names the clip and, for a monster, the pieces to show, and the last-frame event lets the next
 * clip follow. Show swaps or reuses the viewer as the character demands, and the tests read the
 * state of the pieces.
 */
#include "data/tables/master_table.h"
#include "foundations/rig/older/char_anim_viewer.h"
#include "foundations/rig/older/monster_anim_viewer.h"
#include "platform/motion/clip_player.h"
#include "support/driven_test.h"

namespace orvalen {
namespace {

constexpr int kHero = 0;
constexpr int kSlime = 1;
constexpr int kOddSlime = 2;

// The older rigs have no content of their own, so these templates dress them in today's sprites.
class OlderRigsTest : public DrivenTest {
 protected:
  // Rows, templates and clips must all be in place before the scene is loaded, since its
  // PoolManager refers to the templates and showing a character needs the rest.
  OlderRigsTest() {
    tables_.UpdateTableFromJson("Character", R"([
      {"ID": 0, "PartsData": ",,,,,,,,Bob,FF0000,,,Plain,,SwordFire0"},
      {"ID": 1, "IsMonster": true, "PartsData": "Slime,Fire"},
      {"ID": 2, "IsMonster": true, "PartsData": "Slime,Water,skin.eyes:3/skin.jaw:0/skin.hurt:0/skin.crest:0"}])",
                                "1");
    AddAsset("templates/Piece.xml", R"(<Node><Params slot=""/>
      <SpriteRenderer id="mainSprite" name="main"/><SpriteRenderer id="outlineSprite" name="outline"/>
      <SpriteRenderer id="shadowSprite" name="shadow"/>
      <CharParts partName="$slot"><basePoseData name="this" pos="1 2 0"/></CharParts></Node>)");
    // The mouth is in defaultHideObjs, so it starts hidden. The hat and the weapon depend on the
    // character's parts data.
    AddAsset("templates/CharAnimViewerPrefab.xml", R"(<Node name="CharAnimViewerPrefab">
      <Node id="root"><Node name="hair" use="Piece" slot="hair.front"/><Node name="hat" use="Piece" slot="cs_hat.main"/>
        <Node name="wp_1" use="Piece" slot="wp_1.main"/><Node id="mouth" use="Piece" slot="skin.open"/></Node>
      <ClipPlayer id="anim" clips="old/stand, old/attack"/><CharAnimViewer defaultHideObjs="#mouth"/></Node>)");
    AddAsset("templates/MonsterAnimViewerPrefab.xml", R"(<Node name="MonsterAnimViewerPrefab">
      <Node id="root"/><Node id="buffer" active="false"/><Node id="pieceTemplate" use="Piece" active="false"/>
      <ClipPlayer id="anim"/><MonsterAnimViewer/></Node>)");
    AddClip("clips/old/stand", "stand");
    AddClip("clips/old/attack", "attack", "hair x 0=1 0.5=50");
    // After the clip name come the pieces from back to front, so attack puts the body before the
    // eyes where stand has it behind. The mark after skin.body asks for additive drawing.
    AddClip("Animation/mon_Slime/stand", "stand,skin.body,skin.eyes");
    AddClip("Animation/mon_Slime/attack", "attack,skin.eyes,skin.body'");
    stage_ = Load(
        R"(<Node><PoolManager templates="@CharAnimViewerPrefab @MonsterAnimViewerPrefab"/></Node>)");
  }

  // Each clip lasts half a second, with an event at either end. The track is optional; without one
  // the clip moves nothing but still sends its events.
  void AddClip(const std::string& path, std::string_view firstFrame, std::string_view track = "") {
    AddAsset(path + ".clip",
             fmt::format("length 0.5\n{}\nevent 0 FirstFrameEvent {}\nevent 0.5 LastFrameEvent\n",
                         track, firstFrame));
  }

  void Show(int characterID) {
    AnimViewerBase::SetAnimViewer(characterID, viewer_, "Default", stage_, "");
    // The step lets the new viewer run a frame before a test looks at it.
    Step();
  }

  Ref<CharParts> Piece(std::string_view name) const {
    return viewer_->root->Find(name)->Get<CharParts>();
  }

  MasterTable tables_;
  ScopedTables scopedTables_{tables_};
  Ref<Node> stage_;
  Ref<AnimViewerBase> viewer_;
};

TEST_F(OlderRigsTest, AHeroIsDressedAndItsClipsChainThroughTheirEvents) {
  Show(kHero);
  EXPECT_EQ(Piece("hair")->mainSprite->color, (Color{1, 0, 0, 1}));
  EXPECT_TRUE(viewer_->HasParts("wp_"));
  EXPECT_FALSE(viewer_->HasParts("hat"));
  EXPECT_FALSE(viewer_->HasParts("mouth"));

  viewer_->PlayAnimation("attack", false);
  RunFor(0.25f);
  // The track takes the hair from x 1 to 50 in half a second, so halfway through it is well past
  // 10.
  EXPECT_GT(Piece("hair")->node().LocalPosition().x, 10);
  viewer_->ShowWeapon(false);
  // The same character again is no change, so Apply returns false, yet it brings the hidden weapon
  // back.
  EXPECT_FALSE(viewer_->Apply(kHero, "Default", ""));
  EXPECT_TRUE(viewer_->HasParts("wp_"));
  // With the 0.25 seconds before, this makes 0.6, past the last-frame event at 0.5, so stand has
  // begun. Stand has no track for the hair, so only a reset to the base pose can bring it back to
  // (1, 2, 0).
  RunFor(0.35f);
  EXPECT_EQ(viewer_->playedAnimName, "stand");
  EXPECT_EQ(Piece("hair")->node().LocalPosition(), Vec3(1, 2, 0));
}

TEST_F(OlderRigsTest, APauseHoldsTheClipAndComesBackAfterAOneShot) {
  Show(kHero);
  viewer_->PauseAnimation();
  const float held = viewer_->GetCurAnimPos();
  RunFor(0.3f);
  EXPECT_EQ(viewer_->GetCurAnimPos(), held);
  EXPECT_FALSE(viewer_->GetAnimState()->enabled);

  // A one-shot plays even during a pause. When it ends after half a second, the pause holds again
  // until ResumeAnimation.
  viewer_->PlayAnimation("attack", false);
  EXPECT_TRUE(viewer_->IsPlaying());
  RunFor(0.7f);
  EXPECT_FALSE(viewer_->IsPlaying());
  viewer_->ResumeAnimation();
  RunFor(0.7f);
  EXPECT_TRUE(viewer_->anim->IsPlaying("stand"));
}

TEST_F(OlderRigsTest, AMonstersClipSaysWhichPiecesShowAndInWhatOrder) {
  Show(kHero);
  const Ref<AnimViewerBase> hero = viewer_;
  Show(kSlime);
  // Heroes and monsters use different prefabs, so the viewer is exchanged and the hero's is
  // switched off.
  EXPECT_NE(viewer_, hero);
  EXPECT_FALSE(hero->node().IsActive());

  viewer_->SetBaseSortingOrder(10);
  viewer_->PlayAnimation("attack", false);
  Step();
  // With the base at 10, the eyes come to 12 and the body, named after them in the clip, to 13.
  EXPECT_EQ(Piece("skin.eyes")->mainSprite->sortingOrder, 12);
  EXPECT_EQ(Piece("skin.eyes")->mainSprite->material, Material::Tint);
  EXPECT_EQ(Piece("skin.body")->mainSprite->sortingOrder, 13);
  EXPECT_EQ(Piece("skin.body")->mainSprite->material, Material::Additive);
  EXPECT_FALSE(viewer_->HasParts("skin.jaw"));
  // This rig has no win clip, so stand is taken in its place.
  viewer_->PlayAnimation("win", false);
  EXPECT_EQ(viewer_->curAnimName, "stand");

  viewer_->ShowOutline(Color::White());
  EXPECT_TRUE(Piece("skin.eyes")->outlineSprite->node().IsActive());
  viewer_->Die(0.5f);
  // Just past the half-second death, by which time the pieces are fully faded and the outline is
  // off.
  RunFor(0.6f);
  EXPECT_FALSE(Piece("skin.eyes")->outlineSprite->node().IsActive());
  EXPECT_EQ(Piece("skin.eyes")->mainSprite->color.a, 0);
}

TEST_F(OlderRigsTest, CopyCountsAddAndDropAMonstersPieces) {
  // The plain slime goes first, so the odd one has to adjust pieces that already exist.
  Show(kSlime);
  Show(kOddSlime);
  std::vector<std::string> names;
  for (const auto& piece : viewer_->GetAllInChildren<CharParts>(Include::Inactive)) {
    names.push_back(piece->partName);
  }
  // A count of 3 gives the eyes two numbered copies, and a count of 0 drops a piece. The empty
  // name belongs to the inactive piece template, which the search includes.
  EXPECT_THAT(names, testing::UnorderedElementsAre("", "skin.body", "skin.eyes", "skin.eyes_1",
                                                   "skin.eyes_2"));
  // A copy uses the sprite of the piece without its number, in the Water variant that the row
  // names.
  EXPECT_EQ(Piece("skin.eyes_2")->mainSprite->sprite->name, "mon_Slime.skin.Water.eyes");
}

}  // namespace
}  // namespace orvalen
