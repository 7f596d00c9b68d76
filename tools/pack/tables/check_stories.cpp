// The story scripts: every command exists, its parameters read, characters are added before they
// are used, every text, picture, template, quest, reward and linked script is there, and what
// guided waits lift is an object of the scenes they wait on.
#include <algorithm>
#include <map>
#include <set>

#include "data/tables/story_vocabulary.h"
#include "pack/tables/scene_names.h"
#include "pack/tables/table_check.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

using Rows = std::vector<const EventSceneData*>;
using Cast = std::set<std::string>;

// A stray space in a script's parameter list does no harm: "Anna, Ben" gives "Anna" and "Ben".
// Only the comma separates, so a space inside an item stays.
std::vector<std::string> Items(std::string_view param) {
  std::vector<std::string> items = Split(param, ',');
  for (std::string& item : items) {
    item = Trim(item);
  }
  return items;
}

// The parser itself is the test, so whatever ParseFloat accepts counts as a number here, fractions
// included.
bool IsNumber(std::string_view text) {
  try {
    ParseFloat(text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// What a tutorial can address: over a battle the battle screen, elsewhere every other scene; the
// hub and the story panel always.
struct Stages {
  SceneNames menus;
  SceneNames battle;

  // Battle2 is kept out of the menus so that a wait in the town that names an object of the battle
  // is reported, and the other way round. An object of Hub or StoryPanel is known to both sets.
  explicit Stages(const std::filesystem::path& content) : menus(content), battle(content) {
    menus.AddScenesExcept({"Battle2"});
    battle.AddScene("Battle2");
    for (SceneNames* names : {&menus, &battle}) {
      names->AddTemplate("Hub");
      names->AddTemplate("StoryPanel");
    }
  }
};

// The words of a guided wait's targets that are no object's name.
bool IsTargetSwitch(const std::string& piece) {
  // The words are compared in lower case, so "DoNotDark" and "donotdark" are the same switch. An
  // empty piece also counts as one, and GuidedNames passes over it instead of looking it up.
  const std::string lower = ToLower(piece);
  return lower.empty() || lower == "none" || lower == "donotdark" || lower == "mustfind" ||
         lower == "waittostop" || lower.starts_with("tag:");
}

// Checks the scripts of one table. It holds only references, so the table, the groups and the
// stages must outlive it. The cast is not kept here: Run makes one for each script and hands it
// down through Row, Param and Choice, which add to it as the rows are read.
struct ScriptCheck {
  TableCheck& check;
  const Table<EventSceneData>& table;
  const std::map<int, Rows>& groups;
  const Stages& stages;

  void Number(std::string_view text, std::string_view what) {
    check.Require(IsNumber(text), fmt::format("{} '{}' is no number", what, text));
  }

  // A text that is no number is reported once and not parsed again for the lookup. The groups are
  // those of the table being checked, so a tutorial script can link only to tutorial scripts and a
  // quest script only to quest scripts.
  void GroupExists(std::string_view text) {
    Number(text, "the script group");
    if (IsNumber(text)) {
      check.Require(groups.contains(ParseInt(text)),
                    fmt::format("there is no script group {} in {}", text, table.name()));
    }
  }

  // The name is tested before a path is made from it, so one that IsStoryAssetName refuses is
  // reported as such and never looked up.
  void Asset(const std::string& name, bool picture) {
    if (!IsStoryAssetName(name)) {
      check.Fail(fmt::format("'{}' is not a name inside the content folder", name));
    } else if (picture) {
      check.Texture(name, "Map/");
    } else {
      check.Template(name);
    }
  }

  void Characters(std::string_view param, const Cast& cast) {
    for (const std::string& key : Items(param)) {
      check.Require(cast.contains(key), fmt::format("the character '{}' is not added", key));
    }
  }

  // Checks one parameter by the kind that its command gives it. The order of calls matters,
  // because NewChar adds to the cast and Chars reads it.
  void Param(StoryParam kind, const std::string& text, Cast& cast) {
    const std::vector<std::string> items = Items(text);
    switch (kind) {
      case StoryParam::Int:
      case StoryParam::Float:
        Number(text, "the value");
        break;
      case StoryParam::Text:
        check.Key(text);
        break;
      case StoryParam::Line:
        // The key ends where a position begins: "Talk_1[Pos:3]" looks up "Talk_1". Without a
        // position, find gives npos and substr takes the whole text.
        check.Key(text.substr(0, text.find("[Pos:")));
        break;
      case StoryParam::Speaker:
        // The first item is the key of the speaker's name and the second, if there is one, is the
        // figure's number. Later items are not read.
        check.Key(items.at(0));
        if (items.size() > 1) {
          Number(items[1], "the figure");
        }
        break;
      case StoryParam::NewChar:
        check.Require(!text.empty(), "a character needs a key");
        // The insertion is also the test. The cast starts with the characters that the script
        // finds on the stage, so adding one of those again counts as twice, just like two rows
        // that add the same one.
        check.Require(cast.insert(text).second,
                      fmt::format("the character '{}' is added twice", text));
        break;
      case StoryParam::Chars:
        Characters(text, cast);
        break;
      case StoryParam::CharSpec:
      case StoryParam::Place:
      case StoryParam::Motion:
        Shape(kind, items);
        break;
      case StoryParam::Picture:
        Asset(text, true);
        break;
      case StoryParam::Template:
        Asset(text, false);
        break;
      case StoryParam::Group:
        GroupExists(text);
        break;
      case StoryParam::Groups:
        std::ranges::for_each(items, [this](const std::string& group) { GroupExists(group); });
        break;
      case StoryParam::Quest:
        // What ParseInt throws here is caught in Run and laid to the row with its group and order.
        check.RowExists("the quest", check.tables.MasterQuest, ParseInt(text));
        break;
      case StoryParam::RewardType:
        check.Require(FindStoryReward(text) != nullptr, "there is no story reward " + text);
        break;
      case StoryParam::Choice:
        Choice(text, cast);
        break;
      case StoryParam::ChoiceText:
        ChoiceText(text);
        break;
      // Only the presence of a name is tested, not whether such messages exist.
      case StoryParam::Messages:
        check.Require(!text.empty(), "name the battle messages");
        break;
      case StoryParam::Music:
        check.Sound("Sound/Music/" + text);
        break;
      case StoryParam::Sound:
        check.Sound("Sound/" + text);
        break;
      case StoryParam::Unread:
      case StoryParam::Word:
        break;
    }
  }

  // A figure and its place, a place, or a motion.
  void Shape(StoryParam kind, const std::vector<std::string>& items) {
    if (kind == StoryParam::CharSpec) {
      // The count is tested twice because Require reports but does not return: without the second
      // test, a short list would be read past its end. The facing must be there, but its word is
      // not checked.
      check.Require(items.size() >= 4, "a character needs a figure, x, y and a facing");
      if (items.size() >= 4) {
        // "[RaidBoss]" stands in place of a character's ID, so it must not reach ParseInt.
        if (items[0] != "[RaidBoss]") {
          check.RowExists("the character", check.tables.Character, ParseInt(items[0]));
        }
        Number(items[1], "x");
        Number(items[2], "y");
      }
    } else if (kind == StoryParam::Place) {
      check.Require(items.size() >= 2, "a place needs x and y");
      // With one item, "3", the missing y is reported above and the loop still tests the x without
      // reading past the end.
      for (size_t i = 0; i < std::min<size_t>(2, items.size()); ++i) {
        Number(items[i], "the place");
      }
    } else {
      check.Require(!items.empty() && !items[0].empty(), "a motion needs a name");
      // A motion without an option loops. For "Walk, sec1.5" the option is "sec1.5", and what
      // follows its first three letters, "1.5", must be a number.
      const std::string option = items.size() > 1 ? ToLower(items[1]) : "loop";
      check.Require(option == "loop" || (option.starts_with("sec") && IsNumber(option.substr(3))),
                    "a motion goes on with 'loop' or 'sec' and seconds");
    }
  }

  // Takes a copy because it cuts it down. The mark at the end goes first, as its six characters
  // may follow the picture: "Yes,Image:Flag[True]" becomes "Yes,Image:Flag" and then the key
  // "Yes".
  void ChoiceText(std::string key) {
    if (ToLower(key).ends_with("[true]")) {
      key.resize(key.size() - 6);
    }
    check.Key(key.substr(0, key.find(",Image:")));
  }

  // An action without a colon, "12", is the script group to go on with. With one, "Command:12", it
  // is a command and its first parameter, and pieces after the second are not read. Param may come
  // back here for such a parameter, but a piece holds no colon, so the second call ends at the
  // group.
  void Choice(const std::string& action, Cast& cast) {
    const std::vector<std::string> pieces = Split(action, ':');
    if (pieces.size() < 2) {
      GroupExists(action);
      return;
    }
    const StoryCommandWords* words = FindStoryCommandWords(pieces[0]);
    check.Require(words != nullptr,
                  fmt::format("a choice runs '{}', which is no command", pieces[0]));
    if (words) {
      Param(words->param1, pieces[1], cast);
    }
  }

  // Each part of a path is looked up on its own: "Panel/Button" needs both names, but not that one
  // lies inside the other.
  void Addressed(const std::string& name, const SceneNames& scene, bool overBattle) {
    for (const std::string& part : Split(name, '/')) {
      check.Require(scene.Knows(part),
                    fmt::format("the guided wait names '{}', which no object of {} has", part,
                                overBattle ? "the battle" : "the menus"));
    }
  }

  // "WaitEvent" and "WaitEvent2" lift their targets, "DragGuide" moves a finger between two.
  void GuidedNames(const EventSceneData& row, bool overBattle) {
    const SceneNames& scene = overBattle ? stages.battle : stages.menus;
    if (row.Action == "DragGuide") {
      Addressed(row.Param1, scene, overBattle);
      // Of the second parameter only the first item names an object, and the items after it are
      // not looked up.
      Addressed(Items(row.Param2).at(0), scene, overBattle);
      return;
    }
    if (row.Action != "WaitEvent" && row.Action != "WaitEvent2") {
      return;
    }
    for (const std::string& piece : Items(row.Param2)) {
      if (IsTargetSwitch(piece)) {
        continue;
      }
      // The prefix is four characters long, and what follows it is a name or path like any other
      // target.
      if (ToLower(piece).starts_with("eff:")) {
        Addressed(piece.substr(4), scene, overBattle);
      } else if (const std::vector<std::string> family = Split(piece, '#'); family.size() > 1) {
        Addressed(family[0], scene, overBattle);
        Addressed(family[1], scene, overBattle);
      } else {
        Addressed(piece, scene, overBattle);
      }
    }
  }

  void Row(const EventSceneData& row, const EventSceneData* before, Cast& cast) {
    // An empty step has no parameters to check. Run still remembers it as the row before, so a
    // choice cannot follow it.
    if (ToLower(row.Action) == "none") {
      return;
    }
    if (row.Action.starts_with(kStoryChoicePrefix)) {
      // Only "TalkBox" takes choices; after any other row they would be run as commands.
      const bool afterTalk =
          before && (before->Action == "TalkBox" || before->Action.starts_with(kStoryChoicePrefix));
      check.Require(afterTalk, "a choice must follow a \"TalkBox\" row or another choice");
      // A command inside a choice works on the same cast, so a character that it adds counts as
      // added for the rows that follow.
      Param(StoryParam::Choice, row.Param1, cast);
      Param(StoryParam::ChoiceText, row.Param2, cast);
      return;
    }
    const StoryCommandWords* words = FindStoryCommandWords(row.Action);
    if (!words) {
      check.Fail(fmt::format("there is no story command '{}'", row.Action));
      return;
    }
    // The first parameter comes first, so a character that it adds is known when the second is
    // checked.
    Param(words->param1, row.Param1, cast);
    Param(words->param2, row.Param2, cast);
  }

  // The scripts that play in the town, where its people stand already: the quests' of the town's
  // people, their greetings and the day's errands.
  std::set<int> TownScripts(bool intro) const {
    std::set<int> town;
    const MasterTable& tables = check.tables;
    // The two kinds of script number their groups in different tables, so the IDs must not be
    // mixed: the errands play from TutorialScene, the quests and greetings from QuestScene.
    if (intro) {
      const ConstValue& constants = tables.Constants();
      town = {constants.DailyQuestScene, constants.DailyQuestIngScene,
              constants.DailyQuestErrorScene};
      return town;
    }
    for (const MasterQuest& quest : tables.MasterQuest) {
      // One person at either end is enough, and then all three of the quest's scripts play in the
      // town. An ID without a script does no harm, since Run walks only the groups that exist.
      if (quest.StartNpc != -1 || quest.EndNpc != -1) {
        town.insert({quest.StartEvent, quest.IngEvent, quest.EndEvent});
      }
    }
    for (const MasterNPC& npc : tables.MasterNPC) {
      town.insert(npc.Hello);
    }
    return town;
  }

  // The characters that a script finds on the stage: its own, those of every script that links to
  // it, and in the town its people.
  std::map<int, Cast> Inherited(bool intro) const {
    std::map<int, Cast> inherited;
    Cast townspeople;
    for (const MasterNPC& npc : check.tables.MasterNPC) {
      townspeople.insert(npc.AddCharCode);
    }
    for (const int group : TownScripts(intro)) {
      inherited[group].insert(townspeople.begin(), townspeople.end());
    }
    for (const auto& [group, rows] : groups) {
      // All characters of the script are gathered before its links are followed, so the place of a
      // link among the rows makes no difference. Only the script's own characters are passed on:
      // if 10 adds Anna and links to 11, which links to 12, then 11 starts with her, but 12 gets
      // nothing from 10.
      Cast added;
      for (const EventSceneData* row : rows) {
        if (row->Action == "AddChar") {
          added.insert(row->Param1);
        }
      }
      for (const EventSceneData* row : rows) {
        std::string target;
        if (row->Action == "LinkScene") {
          target = row->Param1;
        } else if (row->Action.starts_with(kStoryChoicePrefix) && !Contains(row->Param1, ":")) {
          target = row->Param1;
        }
        if (IsNumber(target)) {
          inherited[ParseInt(target)].insert(added.begin(), added.end());
        }
      }
    }
    return inherited;
  }

  void Run(bool intro) {
    // Must be complete before the first script is checked, because a script may be linked from a
    // group with a higher number.
    std::map<int, Cast> inherited = Inherited(intro);
    for (const auto& [group, rows] : groups) {
      // A copy for each script, so that what one adds does not leak into the next. A group that
      // nothing links to gets an empty cast.
      Cast cast = inherited[group];
      const EventSceneData* before = nullptr;
      // A quest script tells a battle's story; an intro script is over a battle between its
      // "BattleStart" and its "GoMainMenu".
      bool overBattle = !intro;
      for (const EventSceneData* row : rows) {
        check.At(table, row->ID);
        // The row of "BattleStart" itself already counts as over the battle, and that of
        // "GoMainMenu" no longer does. For an intro script of the rows TalkBox, BattleStart,
        // WaitEvent, GoMainMenu this gives false, true, true, false.
        overBattle = (overBattle || row->Action == "BattleStart") && row->Action != "GoMainMenu";
        // An exception costs only the rest of its own row, and the script is read on to its end.
        try {
          Row(*row, before, cast);
          GuidedNames(*row, overBattle);
        } catch (const std::exception& error) {
          check.Fail(
              fmt::format("group {}, order {}: {}", row->GroupID, row->OrderInGroup, error.what()));
        }
        before = row;
      }
    }
  }
};

void CheckScripts(TableCheck& check, const Table<EventSceneData>& table, bool intro,
                  const Stages& stages) {
  std::map<int, Rows> groups;
  for (const EventSceneData& row : table) {
    // The bare lookup only creates the group. Its rows are filled in below in the order that
    // GetEventSceneData gives, which the checks of casts and choices depend on.
    groups[row.GroupID];
  }
  for (auto& [group, rows] : groups) {
    for (const EventSceneData& row : check.tables.GetEventSceneData(intro, group)) {
      // The pointer goes to the row in the table and not to the one in the result, because it is
      // used long after this loop.
      rows.push_back(&table[row.ID]);
    }
  }
  ScriptCheck{check, table, groups, stages}.Run(intro);
}

// A quest that a townsperson deals can be cleared and handed in: something counts towards it, or
// taking it is all that it asks, and the story of its handing in finishes it.
void CheckQuestEndings(TableCheck& check) {
  const MasterTable& tables = check.tables;
  check.EachRow(tables.MasterQuest, [&](const MasterQuest& quest) {
    const bool dealtByTheDay = quest.Type == "Daily" || quest.Type == "DailyGroup";
    if (!quest.Enabled || dealtByTheDay || (quest.StartNpc == -1 && quest.EndNpc == -1)) {
      return;
    }
    // With a CheckType of "None" a Repeat of 3 could never be reached, while 0 is met from the
    // start.
    check.Require(quest.CheckType != "None" || quest.Repeat == 0,
                  "nothing counts towards it, so its Repeat must be 0");
    const std::vector<EventSceneData> ending = tables.GetEventSceneData(false, quest.EndEvent);
    // Quest 7 needs a "FinishQuest" row with 7, and finishing another quest does not count. An
    // EndEvent without rows fails as well, as any_of is false for an empty list.
    check.Require(std::ranges::any_of(ending,
                                      [&quest](const EventSceneData& row) {
                                        return row.Action == "FinishQuest" &&
                                               TryParseInt(row.Param1) == quest.ID;
                                      }),
                  fmt::format("its EndEvent {} does not finish it", quest.EndEvent));
  });
}

}  // namespace

void CheckStories(TableCheck& check) {
  // A new player whose intro quest is open plays the first intro script on every visit to the
  // main menu, which waits for it with its music off; an empty script would never let it go.
  const MasterTable& tables = check.tables;
  check.EachRow(tables.ConstValue, [&](const ConstValue& constants) {
    const int quest = constants.IntroQuestID;
    if (tables.MasterQuest.Has(quest) && tables.MasterQuest[quest].Enabled) {
      check.Require(!tables.GetEventSceneData(true, constants.FirstIntroSceneID).empty(),
                    fmt::format("the intro quest {} opens, but FirstIntroSceneID {} names no "
                                "rows of TutorialScene",
                                quest, constants.FirstIntroSceneID));
    }
  });
  // Built once for both tables, since it reads the scene files and the templates that they use.
  const Stages stages(check.ContentDir());
  CheckScripts(check, check.tables.TutorialScene, true, stages);
  CheckScripts(check, check.tables.QuestScene, false, stages);
  CheckQuestEndings(check);
}

}  // namespace orvalen
