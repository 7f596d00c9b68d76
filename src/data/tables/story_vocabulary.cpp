/*
 * Holds the fixed vocabulary of story scripts: the commands with the kind of value each of their
 * two parameters takes, and the rewards a story can give. Lookups go by exact, case-sensitive name
 * and answer with a pointer into constant tables, or null for an unknown name. The two tables meet
 * in EventSceneReward, whose first parameter is a reward type to be looked up among the rewards.
 * Since the tables are constexpr, the spans and pointers handed out stay valid for the whole run.
 */
#include "data/tables/story_vocabulary.h"

#include <algorithm>
#include <array>

namespace orvalen {
namespace {

using P = StoryParam;

// The size is written out and has to grow with the list. One entry too many does not compile, but
// one too few does: the array is then filled up with an entry of empty name, which a lookup of an
// empty action would find. An entry gives the name and the kinds of Param1 and Param2, so a
// "MoveChar" row names characters first and a place second. Rows that start with
// kStoryChoicePrefix have no entry here, so callers must deal with that prefix themselves.
constexpr std::array<StoryCommandWords, 77> kCommands{{
    // The stage.
    {"Background", P::Picture, P::Float},
    {"ScrollY", P::Unread, P::Float},
    {"BackgroundHeight", P::Unread, P::Float},
    {"SceneEffect", P::Word, P::Unread},
    {"AttachEffect", P::Template, P::Chars},
    {"AddChar", P::NewChar, P::CharSpec},
    {"DirChar", P::Chars, P::Word},
    {"MoveChar", P::Chars, P::Place},
    {"Talk", P::Chars, P::Line},
    {"TalkMini", P::Chars, P::Line},
    {"CharMotion", P::Chars, P::Motion},
    {"ShowWeapon", P::Chars, P::Word},
    // The shared host.
    {"StartQuest", P::Quest, P::Unread},
    {"FinishQuest", P::Quest, P::Unread},
    {"DiscardQuest", P::Quest, P::Unread},
    {"EventSceneReward", P::RewardType, P::Unread},
    {"LinkScene", P::Group, P::Unread},
    {"TalkBox", P::Speaker, P::Text},
    {"TalkBoxOther", P::Speaker, P::Text},
    {"None", P::Unread, P::Unread},
    {"FirstDayEvent", P::Word, P::Unread},
    {"AddEffect", P::Template, P::Place},
    {"ClearEffect", P::Unread, P::Unread},
    {"HowToUseTrick", P::Unread, P::Unread},
    {"Dropable", P::Word, P::Unread},
    // The story panel.
    {"BlockMessage", P::Messages, P::Unread},
    {"UnblockMessage", P::Messages, P::Unread},
    {"ShowTitle", P::Int, P::Text},
    {"ChangeTone", P::Word, P::Unread},
    {"Shout", P::Place, P::Line},
    {"ShoutRed", P::Place, P::Line},
    {"Talk2", P::Place, P::Line},
    {"TalkMini2", P::Place, P::Line},
    {"Explain", P::Unread, P::Text},
    {"Nickname", P::Unread, P::Unread},
    {"CloseTalkBox", P::Word, P::Unread},
    {"MoveTalkBox", P::Float, P::Unread},
    {"Flash", P::Word, P::Unread},
    {"MoveScene", P::Float, P::Unread},
    {"NextScene", P::Group, P::Unread},
    {"OnEndIntro", P::Unread, P::Unread},
    {"AfterShowFirstPopup", P::Group, P::Unread},
    {"ShowSkipButton", P::Unread, P::Unread},
    {"HideSkipButton", P::Unread, P::Unread},
    {"ChangeMusic", P::Music, P::Unread},
    {"PlaySound", P::Sound, P::Unread},
    {"PlayIntroMovie", P::Unread, P::Unread},
    {"SaveSkipState", P::Unread, P::Unread},
    {"LoadSkipState", P::Unread, P::Unread},
    {"SetFastable", P::Word, P::Unread},
    {"CheckPoint", P::Unread, P::Unread},
    {"WaitEvent", P::Word, P::Unread},
    {"WaitEvent2", P::Word, P::Unread},
    {"GuideMode", P::Unread, P::Unread},
    {"Blocker", P::Word, P::Unread},
    {"BattleBlocker", P::Word, P::Unread},
    {"ScrollViewPos", P::Word, P::Unread},
    {"BattleLoading", P::Word, P::Unread},
    {"BattleStart", P::Int, P::Unread},
    {"GoMainMenu", P::Unread, P::Unread},
    {"CheckBattleSkip", P::Unread, P::Unread},
    {"BattleUI", P::Word, P::Unread},
    {"Resurrection", P::Word, P::Unread},
    {"SetCardDeck", P::Unread, P::Unread},
    {"BattleEventScene", P::Word, P::Unread},
    // The town: its places, and the town itself.
    {"WaitRewardPopup", P::Unread, P::Unread},
    {"WaitPopupClose", P::Word, P::Unread},
    {"KingdomSceneSpring", P::Float, P::Float},
    {"KingdomQuest", P::Quest, P::Unread},
    {"InitQuestInfo", P::Quest, P::Unread},
    {"ShowQuestInfo", P::Unread, P::Unread},
    {"InitDailyQuestInfo", P::Unread, P::Unread},
    {"ShowDailyQuestInfo", P::Unread, P::Unread},
    {"SelectNPC", P::Int, P::Unread},
    {"StartEventScene", P::Int, P::Unread},
    {"LoadScene", P::Word, P::Unread},
    {"LoadSceneAdditive", P::Word, P::Unread},
}};

// Each is paid once a player; an interrupted story that replays its row is paid nothing more.
constexpr std::array<StoryReward, 2> kRewards{{
    {"TrickLesson", "Cash", 10},
    {"MeadowWatch", "Gold", 800},
}};

}  // namespace

std::span<const StoryCommandWords> StoryCommandVocabulary() {
  return kCommands;
}

// Returns null for an unknown command, and for choice rows such as those starting with "Select_".
const StoryCommandWords* FindStoryCommandWords(std::string_view action) {
  // The search is linear and stops at the first match, so a second entry of the same name would
  // have no effect.
  const auto* found = std::ranges::find(kCommands, action, &StoryCommandWords::name);
  return found == kCommands.end() ? nullptr : found;
}

std::span<const StoryReward> StoryRewards() {
  return kRewards;
}

// Looks up by the type that the script row names, not by what is paid: "TrickLesson" finds the
// entry for 10 "Cash", while "Cash" itself finds nothing.
const StoryReward* FindStoryReward(std::string_view type) {
  const auto* found = std::ranges::find(kRewards, type, &StoryReward::type);
  return found == kRewards.end() ? nullptr : found;
}

}  // namespace orvalen
