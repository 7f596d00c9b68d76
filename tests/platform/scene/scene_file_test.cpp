/*
 * Loads scene text and files and checks what comes out: filled fields, resolved references,
 * handlers, templates, error messages and the order of scene loads. The small components at the
 * top are registered with macros that tell the loader which attributes and handlers they have. The
 * fixture writes templates and scenes into a temporary folder that Services gets as an asset
 * folder, and the tests load them by name. LoadScene leaves its work to a later Step(), while
 * LoadSceneText returns the finished tree.
 */
#include "platform/scene/probe.h"

#include "platform/scene/layers.h"
#include "platform/scene/register.h"
#include "platform/services/services.h"
#include "support/test_files.h"

namespace orvalen {
namespace {

enum class Mood { Calm, Cross };
REFLECT_ENUM(Mood, MEMBER(Calm), MEMBER(Cross));

struct Caption : Component {
  std::string words;
  Color tint;
};
COMPONENT(Caption, FIELD(words), FIELD(tint));

struct Knob : Component {
  Handlers onTurn;
};
// The shorthand lets a plain node carry onTurn as its own attribute and get a Knob from it, as Go
// does in kBoard.
COMPONENT(Knob, FIELD(onTurn), SHORTHAND(onTurn));

struct Slot {
  Ref<Node> place;
  int count = 1;
};
SCENE_RECORD(Slot, FIELD(place), FIELD(count));

struct Board : Behaviour {
  void Pick(int number, const std::string& text, Mood with, Ref<Caption> from) {
    picked = fmt::format("{} {} {} {}", number, text, EnumName(with), from->words);
  }
  void Reset() { picked = "reset"; }

  Ref<Caption> title;
  Ref<Node> spare;
  std::vector<Ref<Caption>> rows;
  std::vector<Slot> slots;
  std::vector<int> numbers;
  std::string picked;
};
// A single reference is required unless it is marked OPTIONAL: a Board without a title fails to
// load, while its lists may be left out.
COMPONENT(Board, FIELD(title), OPTIONAL(spare), FIELD(rows), FIELD(slots), FIELD(numbers),
          HANDLER(Pick), HANDLER(Reset));

struct MoodBoard : Board {
  Mood GetMood() const { return mood; }
  void SetMood(Mood value) { mood = value; }

  Mood mood = Mood::Calm;
};
COMPONENT(MoodBoard, BASE(Board), PROPERTY(mood, GetMood, SetMood));

// MoodBoard names no title, yet the field is filled from the node with the id "title". In the
// handler text the quoted 'x, y' is one argument despite its comma, and Reset names no target
// although Go has no such handler itself. The raw string passes the backslash and the n on as two
// characters, which the loader turns into a line break.
constexpr std::string_view kBoard = R"xml(
  <Node name="board" layer="UI">
    <MoodBoard id="view" mood="Cross" rows="#list/*" numbers="1 2, 3">
      <slots place="#list" count="4"/>
      <slots place="./Go"/>
    </MoodBoard>
    <Caption id="title" at="0 40" words="Two\nlines" tint="#FF0000 0.5"/>
    <Node id="list"><Caption name="a" words="A"/><Caption name="b" words="B"/></Node>
    <Node name="Go" onTurn="Reset; #view.Pick(2, 'x, y', Cross, #list/b)"/>
  </Node>)xml";

class SceneFileTest : public ProbeTest {
 protected:
  SceneFileTest() {
    Write("templates/parts/Dial.xml", R"(
      <Node scale="2">
        <Params text="Dial" onTurn=""/>
        <Caption id="title" at="0 5" words="[${text}]"/>
        <Node name="Grip"><Knob onTurn="$onTurn"/></Node>
      </Node>)");
    // Loop uses itself as a child and could not be completed, so loading it must fail. Chain
    // merely refers to itself through "@Chain", which points at the template without building
    // another.
    Write("templates/Loop.xml", R"(<Node><Node use="Loop"/></Node>)");
    Write("templates/Chain.xml", R"(<Board spare="@Chain"><Caption id="title"/></Board>)");
    Write("templates/Broken.xml", "<Node>\n<Caption colour='red'/></Node>");
    for (const std::string name : {"one", "two", "three"}) {
      Write("scenes/" + name + ".xml", "<Scene><Probe name='" + name + "'/></Scene>");
    }
  }
  // The base destructor would end the world after the members of this class are gone, so it is
  // ended here while the services and folders still exist.
  ~SceneFileTest() override { world.reset(); }

  void Write(const std::string& path, std::string_view text) {
    WriteFileAtomically(assets / path, text);
  }

  TempFolder assets;
  TempFolder data;
  // Declared after both folders because its initializer reads their paths.
  Services services{{.dataFolder = data.path(), .extraAssetFolders = {assets.path()}}};
};

TEST_F(SceneFileTest, FieldsReferencesAndHandlersAreFilledAndCarriedToCopies) {
  const Ref<Node> original = LoadSceneText(kBoard);
  // The copy is made before the loop body first runs, so it is taken from an untouched original.
  // Working on the copy first then shows, by the original's still empty picked, that the copy's
  // handlers call the copy.
  for (const Ref<Node>& root : {Instantiate(original), original}) {
    const Ref<MoodBoard> board = root->Get<MoodBoard>();
    EXPECT_EQ(board->mood, Mood::Cross);
    EXPECT_EQ(board->numbers, (std::vector{1, 2, 3}));
    EXPECT_EQ(board->title, root->Find("title")->Get<Caption>());
    EXPECT_EQ(board->title->words, "Two\nlines");
    EXPECT_EQ(board->title->tint, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(board->title->node().LocalPosition(), Vec3(0, 40, 0));
    EXPECT_EQ(board->title->node().Layer(), kUiLayer);
    EXPECT_EQ(board->rows, root->Find("list")->GetAllInChildren<Caption>());
    ASSERT_EQ(board->slots.size(), 2U);
    EXPECT_EQ(board->slots[0].count, 4);
    EXPECT_EQ(board->slots[1].place, root->Find("Go"));

    EXPECT_EQ(board->picked, "");
    board->rows[1]->words = root == original ? "old" : "new";
    root->Find("Go")->Get<Knob>()->onTurn.Call();
    EXPECT_EQ(board->picked, "2 x, y Cross " + board->rows[1]->words);
  }
}

TEST_F(SceneFileTest, TemplatesTakeArgumentsAndOverrides) {
  const Ref<Node> root = LoadSceneText(R"(
    <Node>
      <Board id="view" title="#second/title"/>
      <Node use="Dial" at="3 4"/>
      <Node id="second" use="parts/Dial" text="Two" onTurn="#view.Reset" scale="3">
        <Override of="title" tint="#000" at="1 1"/>
        <Override of="Grip"><Node name="Extra"/></Override>
      </Node>
    </Node>)");
  const Ref<Board> board = root->Get<Board>();
  EXPECT_EQ(root->Find("Dial")->LocalScale(), Vec3(2));
  EXPECT_EQ(root->Find("Dial/title")->Get<Caption>()->words, "[Dial]");
  EXPECT_TRUE(root->Find("Dial/Grip")->Get<Knob>()->onTurn.IsEmpty());

  // An attribute at the place of use wins over the template's own scale of 2. An Override does the
  // same for a node inside the template, with the position "1 1" in place of "0 5".
  EXPECT_EQ(root->Find("second")->LocalScale(), Vec3(3));
  EXPECT_EQ(board->title->words, "[Two]");
  EXPECT_EQ(board->title->tint, Color::Black());
  EXPECT_EQ(board->title->node().LocalPosition(), Vec3(1, 1, 0));
  EXPECT_TRUE(root->Find("second/Grip/Extra"));
  // The argument "#view.Reset" is resolved in the outer scene where it was written, as Dial has no
  // id "view".
  root->Find("second/Grip")->Get<Knob>()->onTurn.Call();
  EXPECT_EQ(board->picked, "reset");
}

TEST_F(SceneFileTest, ATemplateIsBuiltOnceAndOnlyItsCopiesLive) {
  const Ref<Node> chain = LoadTemplate("Chain");
  EXPECT_EQ(chain, LoadTemplate("Chain"));
  EXPECT_EQ(chain->Get<Board>()->spare, chain);
  EXPECT_FALSE(chain->IsActive());
  EXPECT_THROW(chain->Destroy(), Error);

  const Ref<Board> copy = Instantiate(chain->Get<Board>(), LoadSceneText(R"(<Node layer="UI"/>)"));
  EXPECT_TRUE(copy->IsLive());
  EXPECT_EQ(copy->node().Name(), "Chain");
  EXPECT_EQ(copy->node().Layer(), kUiLayer);
}

TEST_F(SceneFileTest, ABrokenFileFailsWithFileLineAndReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"<Node></Nod>", "bad.xml:2: Start-end tags mismatch"},
      {"<Captoin/>", "bad.xml:2: unknown component <Captoin>"},
      {"<Caption wrods='x'/>", "bad.xml:2: Caption has no field wrods"},
      {"<Node wrods='x'/>", "bad.xml:2: nothing on the node Node has a field wrods"},
      {"<Node at='1'/>", "bad.xml:2: at=\"1\": expected 2 to 3 numbers"},
      {"<Node layer='Nowhere'/>", "unknown layer"},
      {"<Caption tint='plaid'/>", "bad.xml:2: tint=\"plaid\": unknown colour"},
      {"<Board/>", "bad.xml:2: Board needs title"},
      {"<Board title='#nobody'/>", "bad.xml:2: title=\"#nobody\": nothing has the id"},
      {"<Board title='.'/>", "has no Caption"},
      {"<Node id='a'/><Node id='a'/>", "bad.xml:2: the id \"a\" is used twice"},
      {"<Node onTurn='Spin'/>", "has a HANDLER(Spin)"},
      {"<Probe/><Node onTurn='Note(a, b)'/>", "Note takes 1 arguments, not 2"},
      {"<Node use='Missing'/>", "bad.xml:2: use=\"Missing\": there is no"},
      {"<Node use='Loop'/>", "the template contains itself"},
      {"<Node use='Dial'><Override of='tilte'/></Node>", "nothing called \"tilte\""},
      {"<Node use='Dial' onTurn='#nobody.Go'/>", "bad.xml:2: onTurn="},
      {"<Node use='Broken'/>", "templates/Broken.xml:2: Caption has no field colour"},
  };
  for (const auto& [line, message] : cases) {
    EXPECT_THAT(MessageThrownBy(
                    [&] { LoadSceneText(fmt::format("<Probe>\n{}\n</Probe>", line), "bad.xml"); }),
                testing::HasSubstr(message));
  }
  // Failed loads leave no nodes behind, and the empty journal below shows that neither they nor
  // CheckSceneFile woke a probe.
  EXPECT_TRUE(world->Roots().empty());

  CheckSceneFile("scenes/one.xml");
  EXPECT_THROW(CheckSceneFile("templates/Broken.xml"), Error);
  EXPECT_EQ(Journal(), "");
}

TEST_F(SceneFileTest, LoadsFinishInRequestOrder) {
  const Ref<Node> survivor = Node::Create("survivor");
  const Ref<Node> plain = Node::Create("plain");
  survivor->SurviveSceneLoads();
  const SceneRequest slow = LoadSceneInBackground("one");
  const SceneRequest added = LoadScene("two", LoadMode::Additive);
  slow.Hold(true);
  // Holding the first request also holds back the one after it, so the old nodes stay for these
  // frames.
  Step(3);
  EXPECT_TRUE(plain);
  EXPECT_FALSE(added.IsDone());

  slow.Hold(false);
  Step();
  EXPECT_TRUE(slow.IsDone() && added.IsDone() && survivor);
  EXPECT_FALSE(plain);
  // The two loads finish in the same step, and both scenes are woken and enabled before the first
  // start.
  EXPECT_THAT(Journal(),
              testing::StartsWith("one.wake one.enabled two.wake two.enabled one.start"));
  EXPECT_EQ(Clock::SinceSceneLoad(), 0);

  UnloadScene(world->Find("two"));
  Step();
  EXPECT_FALSE(IsSceneLoaded("two"));
  EXPECT_EQ(MainSceneName(), "one");
  Journal();
  LoadScene("three");
  Step();
  EXPECT_THAT(Journal(), testing::StartsWith("one.disabled one.destroyed three.wake"));
}

TEST_F(SceneFileTest, AFailedLoadKeepsTheLoadedScene) {
  const ExpectedErrors errors("Scene nowhere was not loaded");
  LoadScene("one");
  const SceneRequest request = LoadScene("nowhere");
  Step();
  // A failed request counts as done too, and its failure leaves scene one, loaded in the same
  // step, in place.
  EXPECT_TRUE(request.IsDone() && request.Failed());
  EXPECT_TRUE(world->Find("one"));
}

}  // namespace
}  // namespace orvalen
