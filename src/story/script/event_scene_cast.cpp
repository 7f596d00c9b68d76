// The stage's commands for its characters.
#include <cmath>

#include "app/ui/open_close.h"
#include "foundations/client_util.h"
#include "foundations/rig/char_animation_viewer.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_character.h"
#include "story/script/talk_balloon.h"

namespace orvalen {
namespace {

// This speaker's balloon sits beside the head rather than above it.
constexpr std::string_view kSideSpeaker = "오르쿠스";
constexpr std::string_view kPosMarker = "[Pos:";
constexpr std::string_view kFastMarker = "[FF]";
// The value TalkIn passes to SetSpeed for a marked line, where other lines use 1.
constexpr float kFastLine = 1.33f;

}  // namespace

// A key can be used once per stage; a second row with it is logged and leaves the first character
// as it was.
Routine EventScene::AddChar(EventSceneData row) {
  if (createdChars.contains(row.Param1)) {
    LogError("AddChar: the character '{}' is already on the stage (ID: {}[{}] {} {} {})",
             row.Param1, row.GroupID, row.OrderInGroup, row.Action, row.Param1, row.Param2);
    co_return;
  }
  const Ref<EventSceneCharacter> character = Instantiate(characterTemplate, charRoot);
  character->node().SetName(row.Param1);
  character->Create(row.Param2, GetBackgroundSize());
  // The character is entered in both collections before the frame's wait, so rows played in the
  // same frame can already find it by key.
  createdChars[row.Param1] = character;
  listForDepth.push_back(character);
  // Unseen for its first frame, while its figure takes its pose. No camera draws it meanwhile: a
  // figure drawn shrunk to nothing would have its pictures decoded at a quarter of their size,
  // and again whole in the next frame.
  ClientUtil::SetLayerRecursive(character, OpenClose::kHiddenLayer, true);
  character->node().SetLocalScale(0);
  co_await NextFrame();
  // The cast may have been cleared during that frame, in which case there is nothing left to
  // reveal.
  if (character) {
    ClientUtil::SetLayerRecursive(character, charRoot->Layer(), true);
    character->node().SetLocalScale(1);
  }
}

Routine EventScene::DirChar(EventSceneData row) {
  // An R anywhere in the word, in either case, means right; everything else, including an empty
  // word, means the other way.
  const bool right = ToUpper(row.Param2).find('R') != std::string::npos;
  for (const std::string& key : Split(row.Param1)) {
    Character(key).SetDir(right);
  }
  co_return;
}

// Param2 is "x,y" with an optional motion, as in "120,-40,walk". It is read in full before the
// loop, so a row with missing or unreadable numbers throws before a single character has moved.
Routine EventScene::MoveChar(EventSceneData row) {
  const std::vector<std::string> items = Split(row.Param2);
  const float x = ParseFloat(items.at(0));
  const float y = ParseFloat(items.at(1));
  const std::string motion = items.size() > 2 ? items[2] : "";
  for (const std::string& key : Split(row.Param1)) {
    Character(key).Move(x, y, motion, row.Length);
  }
  co_return;
}

Routine EventScene::Talk(EventSceneData row) {
  return TalkIn(std::move(row), false);
}

Routine EventScene::TalkMini(EventSceneData row) {
  return TalkIn(std::move(row), true);
}

Routine EventScene::TalkIn(EventSceneData row, bool mini) {
  const bool holds = row.Length <= 0;
  // A line that fails part way must not leave the script held.
  struct Release {
    Ref<EventScene> stage;
    bool holds;
    ~Release() {
      if (holds && stage) {
        stage->Resume();
      }
    }
  } release{this, holds};
  if (holds) {
    Pause();
  }
  std::string key = row.Param2;
  Vec3 offset(0);
  // The key may end in a position: "LINE[Pos:20,35]" gives the offset 20, 35 and the key "LINE".
  // Turning "]" into a comma makes "[Pos:20]" split into "20" and an empty part, which is why an
  // empty second part is passed over and y stays 0.
  if (const size_t marker = key.find(kPosMarker); marker != std::string::npos) {
    const std::string coordinates = key.substr(marker + kPosMarker.size());
    const std::vector<std::string> parts = orvalen::Split(ReplaceAll(coordinates, "]", ","), ',');
    offset.x = ParseFloat(Trim(parts.at(0)));
    if (parts.size() > 1 && !Trim(parts[1]).empty()) {
      offset.y = ParseFloat(Trim(parts[1]));
    }
    // The marker has to be cut off before ConvertStr, which looks the text up by its key.
    key = key.substr(0, marker);
  }
  std::string text = ConvertStr(key);
  float ratio = 1;
  // This marker is looked for in the converted text, so each translation can carry it, and it is
  // removed before the line is shown.
  if (text.ends_with(kFastMarker)) {
    text.resize(text.size() - kFastMarker.size());
    ratio = kFastLine;
  }
  Ref<TalkBalloon> last;
  for (const std::string& who : Split(row.Param1)) {
    EventSceneCharacter& character = Character(who);
    if (who == kSideSpeaker && character.viewer) {
      // Replaces an offset given in the key. The horizontal part follows the figure's scale, so an
      // x scale of -1 gives -20 and puts the balloon on the other side.
      offset = Vec3(20 * character.viewer->node().LocalScale().x, 55, 0);
    }
    character.SetTalkBalloonPos(offset);
    last = character.Talk(text, row.Length, mini);
    last->SetSpeed(ratio);
  }
  if (!holds) {
    co_return;
  }
  // All speakers get the same text and Length, and the script waits only for the balloon of the
  // last one named.
  co_await Until([last] { return !last || !last->IsActive(); });
}

// The second entry of Param2 chooses how the motion runs. "wave" plays without looping,
// "wave,loop" repeats, and "wave,sec2.5" repeats for 2.5 seconds and then returns to a looping
// "stand".
Routine EventScene::CharMotion(EventSceneData row) {
  const std::vector<std::string> items = Split(row.Param2);
  const std::string& motion = items.at(0);
  const std::vector<std::string> keys = Split(row.Param1);
  bool loop = false;
  // Negative means no return to "stand", so that "sec0" can still ask for one after a wait of
  // zero.
  float standAfter = -1;
  if (items.size() > 1) {
    const std::string option = ToLower(items[1]);
    loop = option == "loop" || option.starts_with("sec");
    if (option.starts_with("sec")) {
      standAfter = ParseFloat(option.substr(3));
    }
  }
  for (const std::string& key : keys) {
    Character(key).ChangeMotion(motion, loop);
  }
  if (standAfter < 0) {
    co_return;
  }
  co_await Seconds(standAfter);
  // Characters are looked up by key again rather than held across the wait, so the figure now
  // standing under the key is the one changed.
  for (const std::string& key : keys) {
    Character(key).ChangeMotion("stand", true);
  }
}

Routine EventScene::ShowWeapon(EventSceneData row) {
  // Only "show", trimmed and in any case, brings the weapon out; every other word hides it.
  const bool show = ToLower(Trim(row.Param2)) == "show";
  for (const std::string& key : Split(row.Param1)) {
    if (const Ref<CharAnimationViewer>& viewer = Character(key).viewer) {
      viewer->ShowWeapon(show);
    }
  }
  co_return;
}

}  // namespace orvalen
