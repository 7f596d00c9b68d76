/*
 * Packs tables in two ways: from short sources that a test writes itself, and from the game's own
 * content. In the first half PackAndLoad packs the written .tbl files and loads the result into
 * tables_, and the test compares rows or reported problems. In the second half SetUp loads the
 * real tables and keeps what the checks say of them as known_. ExpectFinding then changes one row,
 * runs the checks again, puts the row back and looks among the findings that are new.
 */
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "pack/tables/table_check.h"
#include "platform/core/text_table.h"
#include "tools/pack/pack_fixture.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class TablePackTest : public PackFixture {
 protected:
  // The problems are returned rather than asserted, so that a test can expect none or a certain
  // one. The load follows in either case.
  std::vector<std::string> PackAndLoad() {
    const auto problems = Pack([](PackContext& context) {
      // Rows bring texts of their own, such as the name Duck Pond below, so the tables are packed
      // before the localization is written.
      PackTables(context);
      WriteLocalization(context);
    });
    tables_.LoadPacked(Stored("MasterTable"));
    return problems;
  }

  MasterTable tables_;
};

TEST_F(TablePackTest, RowsTakeDefaultsPresetsLabelsAndTextsAndGapsArePadded) {
  // A row without an ID takes the next one: bat follows 4 and becomes 5, which is what $bat stands
  // for in the other two tables.
  Write("tables/MasterMonster.tbl", "ID=4\nbat: Turn=2 # a remark\n");
  // MaxLv=3 sets the length of both lists. The range is spread in even steps of 0.15, giving 0.1,
  // 0.25 and 0.4, and the single 7 is repeated three times.
  Write("tables/MasterSkill.tbl", "MaxLv=3 Param1=0.1..0.4 Param2=7 CardTarget=OnFieldID:$bat\n");
  // The row has ID 2, so Order=<ID> gives 2, and Wet in the _look column turns Map<_look> into
  // MapWet. In +pays(- 30) the dash leaves Gold at 0, Cash gets 30, and Stamina keeps the preset's
  // 5.
  Write("tables/MasterDungeon.tbl", R"(
@filler Order=-1
@default Enabled=true Order=<ID> Img=Map<_look>
@preset pays Gold Cash Stamina=5
@columns ID Name Stage _look
2 "Duck Pond, # 1" [[$bat 4] []] Wet +pays(- 30) ThreeStarReward={Gold 9 Extra=-1}
)");
  ASSERT_THAT(PackAndLoad(), IsEmpty());
  const MasterDungeon& pond = tables_.MasterDungeon[2];
  EXPECT_EQ(std::tuple(pond.Order, pond.Img, pond.Gold, pond.Cash, pond.Stamina),
            std::tuple(2, "MapWet", 0, 30, 5));
  EXPECT_THAT(pond.Stage, ElementsAre(ElementsAre(5, 4), IsEmpty()));
  EXPECT_EQ(pond.ThreeStarReward, GeneralReward("Gold", 9, -1));
  // Name holds the key of the text, not the text. The quotes make the comma and the # part of it,
  // where a bare # would begin a remark.
  EXPECT_THAT(ReadFile(Stored("Localization.csv")), HasSubstr(pond.Name + ",\"Duck Pond, # 1\""));
  // Row 1 is the gap before ID 2. It takes Order from @filler but nothing from @default, so
  // Enabled stays false.
  const MasterDungeon& filler = tables_.MasterDungeon[1];
  EXPECT_EQ(std::tuple(filler.ID, filler.Enabled, filler.Order), std::tuple(1, false, -1));
  EXPECT_THAT(tables_.MasterSkill[0].Param1, ElementsAre(0.1, 0.25, 0.4));
  EXPECT_THAT(tables_.MasterSkill[0].Param2, ElementsAre(7, 7, 7));
  EXPECT_EQ(tables_.MasterSkill[0].CardTarget, "OnFieldID:5");
  EXPECT_EQ(tables_.version.size(), 41U);
}

TEST_F(TablePackTest, AVersionChangesWithTheRowsAndNotWithTheirWording) {
  // Each call overwrites the same Shop.tbl. The plain auto result is a value and not a reference
  // into version, so a later load cannot change an earlier answer.
  const auto versionOf = [this](std::string_view source) {
    Write("tables/Shop.tbl", source);
    PackAndLoad();
    return tables_.version["Shop"];
  };
  EXPECT_EQ(versionOf("Extra=1"), versionOf("@columns Extra\n\n1"));
  EXPECT_NE(versionOf("Extra=1"), versionOf("Extra=2"));
}

TEST_F(TablePackTest, AFaultNamesItsFileLineAndField) {
  const std::pair<std::string, std::string> cases[] = {
      {"Prise=1", "Prise"},
      {"Extra=lots", "Extra"},
      {"Extra=$nobody", "nobody"},
      {"+cheap", "+cheap"},
      {"7", "no column"},
      {"PaidRequired=[1 2", "']' is missing"},
      {"Name=\"Oops", "never closed"},
      {"ID=0", "must be above"},
      {"Img=<Colour>", "<Colour>"},
      {"ExtraReward={Gold 1 2 3}", "only 3 fields"},
      {"first: Extra=2", "is taken"},
  };
  for (const auto& [line, complaint] : cases) {
    Write("tables/Shop.tbl", "first: Extra=1\n" + line);
    // ElementsAre with a single matcher also demands that one fault gives one problem, with no
    // others in its wake.
    EXPECT_THAT(PackAndLoad(),
                ElementsAre(testing::AllOf(HasSubstr("Shop.tbl: line 2: "), HasSubstr(complaint))))
        << line;
  }
}

// Spoils one row of the game's own tables, and returns what the checks then find that is new.
class TableCheckTest : public PackFixture {
 protected:
  // TextTable is shared by the whole program, so the texts merged by SetUp or by a test would
  // otherwise still be there for the next one.
  ~TableCheckTest() override { TextTable::Clear(); }

  // Against the game's own scenes, which guided waits address.
  std::vector<std::string> Findings(const MasterTable& tables) {
    // A new context for each run, so that the problems returned come from these checks alone.
    PackContext context(SourcePath("content"), folder_ / "store", folder_ / "cache");
    TableCheck check(context, tables);
    CheckReferences(check);
    CheckShapes(check);
    CheckPlayability(check);
    CheckPresentation(check);
    CheckStories(check);
    return context.Problems();
  }

  void SetUp() override {
    PackContext context(SourcePath("content"), folder_ / "game", folder_ / "cache");
    CollectTexts(context);
    PackTables(context);
    WriteLocalization(context);
    ASSERT_THAT(context.Problems(), IsEmpty());
    // The checks look texts up in TextTable, so it is filled before the first call of Findings.
    // Otherwise known_ would list the real texts as missing.
    TextTable::Merge(context.store.Read("Localization.csv"));
    tables_.LoadPacked(folder_ / "game" / "MasterTable");
    // No pictures or sounds were packed, so each of them is missed from the start.
    known_ = Findings(tables_);
  }

  // What the checker finds of a row changed so, beyond what it found before.
  template <class Row>
  std::vector<std::string> FindingsWith(Table<Row>& table, int id, std::string_view change) {
    // One copy takes the change and this one is kept to be put back, so that the next change in
    // the same test starts from good tables.
    const Row sound = table[id];
    Row spoilt = sound;
    // Fields that the change does not name keep the game's values: {"Order":4} alters nothing but
    // Order.
    Util::CopySameNameValues(ParseJson(change).AsDict(), spoilt);
    table.Put(spoilt);
    std::vector<std::string> fresh;
    // Both lists must be sorted alike for set_difference. If A and B were known, then finding A, B
    // and C leaves C.
    std::ranges::set_difference(Findings(tables_), known_, std::back_inserter(fresh));
    table.Put(sound);
    return fresh;
  }

  template <class Row>
  void ExpectFinding(Table<Row>& table, int id, std::string_view change,
                     const std::string& finding) {
    EXPECT_THAT(FindingsWith(table, id, change), testing::Contains(HasSubstr(finding))) << change;
  }

  MasterTable tables_;
  // Declared after tables_, so it is built later and destroyed earlier than the tables it refers
  // to.
  ScopedTables inForce_{tables_};
  std::vector<std::string> known_;
};

TEST_F(TableCheckTest, FindsBrokenReferencesShapesAndTexts) {
  ExpectFinding(tables_.MasterDungeon, 3, R"({"Stage":[[999]]})",
                "MasterDungeon.tbl: row 3: Stage names MasterMonster 999");
  ExpectFinding(tables_.MasterDungeon, 3, R"({"ThreeStarReward":{"RewardType":"Glod"}})",
                "no reward of the kind Glod");
  ExpectFinding(tables_.MasterDungeon, 3, R"({"Order":4})", "Order must be 3");
  ExpectFinding(tables_.MasterCard, 5, R"({"LvLimit":[20]})", "STR needs one entry more");
  // Real pictures are missing too, but those messages are in known_. This name makes a message
  // that is not, so it counts as new.
  ExpectFinding(tables_.MasterCard, 5, R"({"Img":"Nobody"})", "no picture CharImg/Nobody");
  ExpectFinding(tables_.MasterCard, 5, R"({"Desc":"Unwritten"})", "no text Unwritten");
  ExpectFinding(tables_.MasterRune, 0, R"({"Ability":[{"Magic":"Immortal"}]})",
                "no text SKTP_Immortal");
  // Once this is merged the key Greedy exists, so the finding comes from the {9} in the text and
  // not from a missing text.
  TextTable::Merge("KEY,English\nGreedy,{9}\n");
  ExpectFinding(tables_.MasterSkill, 1, R"({"Desc":"Greedy"})", "MasterSkill.tbl: row 1: ");
}

TEST_F(TableCheckTest, RefusesWhatTheRulesCannotPlay) {
  // A reference, because Findings reads tables_ and would not see a change made to a copy.
  auto& skills = tables_.MasterSkill;
  ExpectFinding(skills, 1, R"({"ChildSkill":1})", "triggers itself");
  ExpectFinding(skills, 1, R"({"ActivateTiming":"AfterGoTrash","CardMagic":"Clone"})",
                "triggers itself");
  // The change gives no timing, so this counts on skill 1 having one other than AfterGoTrash.
  ExpectFinding(skills, 1, R"({"CardMagic":"NextCardFromUsed"})", "any timing but AfterGoTrash");
  ExpectFinding(skills, 1, R"({"ActivateTiming":"BeforeGoTrash","CardMagic":"Discard"})",
                "never ends");
  ExpectFinding(skills, 1,
                R"({"ActivateTiming":"Wait","UserMagic":"ExtraHealth","Param1":[0,0,0,0,0]})",
                "lifetime 0");
  ExpectFinding(tables_.MasterLabPotion, 0, R"({"BuffType":"Haste"})", "do not know BuffType");
  ExpectFinding(tables_.MasterMonsterSkill, 1, R"({"Type":"Attack","Condition":"AfterAttack"})",
                "triggers itself");
}

TEST_F(TableCheckTest, RefusesStoryRowsThatCannotPlay) {
  auto& intro = tables_.TutorialScene;
  // Looked up by group and action, so the row's number may shift. Group 29 must keep a Background
  // row and a CharMotion row.
  const int background = intro
                             .Find([](const EventSceneData& row) {
                               return row.GroupID == 29 && row.Action == "Background";
                             })
                             ->ID;
  const int motion = intro
                         .Find([](const EventSceneData& row) {
                           return row.GroupID == 29 && row.Action == "CharMotion";
                         })
                         ->ID;
  const std::string at = fmt::format("TutorialScene.tbl: row {}: ", motion);
  ExpectFinding(intro, motion, R"({"Action":"Dance"})", at + "there is no story command 'Dance'");
  // Commands are matched by case, so charMotion is not CharMotion.
  ExpectFinding(intro, motion, R"({"Action":"charMotion"})", "no story command 'charMotion'");
  ExpectFinding(intro, motion, R"({"Param1":"ghost"})", at + "the character 'ghost' is not added");
  ExpectFinding(intro, motion, R"({"Param2":"skill,sometimes"})", "'loop' or 'sec' and seconds");
  ExpectFinding(intro, motion, R"({"Action":"Talk","Param1":"pip","Param2":"NO_SUCH_LINE"})",
                at + "there is no text NO_SUCH_LINE");
  ExpectFinding(intro, motion, R"({"Action":"LinkScene","Param1":"999"})",
                "no script group 999 in TutorialScene");
  ExpectFinding(intro, motion, R"({"Action":"EventSceneReward","Param1":"Everything"})",
                "no story reward Everything");
  ExpectFinding(intro, motion, R"({"Action":"Select_No","Param1":"None:None"})",
                "a choice must follow a \"TalkBox\" row");
  ExpectFinding(intro, background, R"({"Param1":"../../secrets"})",
                "not a name inside the content folder");
  ExpectFinding(intro, background, R"({"Param1":"Nowhere"})", "no picture Map/Nowhere");
  ExpectFinding(tables_.QuestScene, 0, R"({"Action":"AddEffect","Param1":"/tmp/x","Param2":"0,0"})",
                "QuestScene.tbl: row 0: '/tmp/x' is not a name inside the content folder");
  ExpectFinding(intro, motion, R"({"Action":"ChangeMusic","Param1":"Humming"})",
                "no sound Sound/Music/Humming");
  // A townsperson's quest that could never be cleared, or never handed in.
  ExpectFinding(tables_.MasterQuest, 133, R"({"Repeat":1})", "nothing counts towards it");
  ExpectFinding(tables_.MasterQuest, 1, R"({"EndEvent":212})",
                "its EndEvent 212 does not finish it");
  // A new player's menu would play an empty intro on every visit, and never start its music.
  ExpectFinding(tables_.ConstValue, 0, R"({"FirstIntroSceneID":999})",
                "FirstIntroSceneID 999 names no rows");
}

// A guided wait lifts objects by name: of the menus in a menu tutorial, of the battle screen in a
// battle's story. Names that the game numbers as it makes rows pass by what comes before the
// number.
TEST_F(TableCheckTest, RefusesGuidedWaitsOnObjectsThatTheirScenesDoNotHave) {
  const int row = tables_.TutorialScene
                      .Find([](const EventSceneData& each) {
                        return each.GroupID == 29 && each.Action == "CharMotion";
                      })
                      ->ID;
  const auto guided = [](std::string_view action, std::string_view targets) {
    // Doubled braces come out of fmt::format as single ones, which makes the result a JSON object
    // for FindingsWith.
    return fmt::format(R"({{"Action":"{}","Param1":"OnButtonClick","Param2":"{}"}})", action,
                       targets);
  };
  const std::string at = fmt::format("TutorialScene.tbl: row {}: ", row);
  ExpectFinding(tables_.TutorialScene, row, guided("WaitEvent", "Masteries,Mastries"),
                at + "the guided wait names 'Mastries', which no object of the menus has");
  // The part from # on does not belong to the object's name, so Ghost is what gets looked up. The
  // prefix eff: is left out below in the same way.
  ExpectFinding(tables_.TutorialScene, row, guided("WaitEvent2", "Ghost#Select"), "names 'Ghost'");
  ExpectFinding(tables_.TutorialScene, row, guided("WaitEvent", "eff:Sparkle,mustfind"),
                "names 'Sparkle'");
  // Masteries passes in the tutorial above but fails here, since this row is held against the
  // objects of the battle.
  ExpectFinding(tables_.QuestScene, 0, guided("WaitEvent", "Masteries"),
                "QuestScene.tbl: row 0: the guided wait names 'Masteries', which no object of "
                "the battle has");
  const std::string drag = R"({"Action":"DragGuide","Param1":"Masteries","Param2":"Nowhere,0,1"})";
  ExpectFinding(tables_.TutorialScene, row, drag, "names 'Nowhere'");

  // The forms that must pass: spaces after commas, a number after DungeonBar, a # part, the
  // prefixes tag: and eff:, and the words donotdark and None.
  const std::string fine =
      "Masteries, DungeonBar12, TalkBox#Select, tag:Hand, eff:TouchGuide, donotdark, None";
  // Turning a CharMotion row into a wait may upset other checks as well, so findings that do not
  // speak of a guided wait are let through.
  for (const std::string& finding :
       FindingsWith(tables_.TutorialScene, row, guided("WaitEvent", fine))) {
    EXPECT_THAT(finding, testing::Not(HasSubstr("guided wait"))) << finding;
  }
}

}  // namespace
}  // namespace orvalen
