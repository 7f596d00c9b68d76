#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/story_rows.h"
#include "platform/core/math.h"
#include "platform/scene/behaviour.h"
#include "story/script/story_commands.h"

namespace orvalen {

class EventSceneCharacter;
class EventScenePanelSharedFunc;
class Image;
class Panel;
class Picture;
class UiElement;

// A story stage: a framed window with a background, the characters standing in it and the covers
// that fade and dim it. It also plays scripts: Play walks the rows of a group on the script's own
// clock, which runs on scaled time, and hands each row to its command.
class EventScene : public Behaviour {
 public:
  // Text for a story key: the localized line, the player's name for "<Nick>", and the highlight
  // colour for "[!]".
  static std::string ConvertStr(std::string_view text);
  // A comma list, each entry trimmed; empty entries stay.
  static std::vector<std::string> Split(std::string_view param);
  // Fades any object in or out on scaled time; a hidden one is switched off at the end.
  static void Show(const NodeArg& obj, bool show, float duration, bool fromCurValue = false);

  // Walks the rows of a group, or the given list, until the end; with loop it starts over.
  Routine Play(bool intro, int groupID, bool loop, Ref<EventScenePanelSharedFunc> esp,
               std::vector<EventSceneData> overrideActionList = {});
  // Goes on with the current row of the script, on its clock as it stands.
  Routine PlayOn(bool intro, bool loop, Ref<EventScenePanelSharedFunc> esp);
  // The first step of a row's dispatch: true when the stage handled it.
  bool PlayAction(const EventSceneData& row);

  void Pause() { pause = true; }
  void Resume() { pause = false; }
  bool IsPaused() const { return pause; }
  // Replaces the script that is playing; the runner goes on with its first row.
  void SetActionListForLink(bool intro, int groupID);
  void InitValue();
  void Init();
  void ShowBlind(bool show, bool bottomOnly);
  virtual void SceneEnable(bool enable, float time, bool final, float firstAlpha);
  void SetCharAlpha(float start, float end, float time);
  void HideTalkBalloon();
  void ClearAttachEffect();
  Vec3 GetBackgroundPos(float posY) const;
  void BackgroundScroll(float posY, float time);
  void SetBackgroundHeight(float sizeY);
  float GetBackgroundExpandHeight() const;
  virtual void ClearChars();
  virtual Vec2 GetBackgroundSize() const;
  // The character on this stage under the key that "AddChar" gave it; throws when there is none.
  EventSceneCharacter& Character(const std::string& key) const;
  // Whether a figure of that character stands on the stage in view.
  bool Shows(int characterID) const;

  void OnWake() override;
  void OnDisabled() override;
  void OnLateFrame() override;

  Ref<EventSceneCharacter> characterTemplate;
  Ref<Image> backgroundCover;
  Ref<Image> sceneCover;
  Ref<Panel> clipping;
  Ref<Picture> background;
  Ref<UiElement> backgroundWidget;
  Ref<Node> charRoot;
  Ref<Image> frame;
  Ref<Image> grayFrame;
  Ref<Node> blindBottom;
  Ref<Node> blindTop;

  int curActionIndex = 0;
  float elapsed = 0;
  bool skip = false;
  bool pause = false;
  Vec2 oriBackgroundSize = {0, 0};
  // How far the top bar's centre stands above the window's top edge, as laid out.
  float blindTopRise = 0;
  float scrollPosY = 0;
  std::map<std::string, Ref<EventSceneCharacter>> createdChars;
  std::vector<Ref<EventSceneCharacter>> listForDepth;
  std::vector<Ref<Node>> createdAttachEffect;
  std::vector<EventSceneData> actionList;

 protected:
  // The commands of this kind of stage; a derived stage puts its own in front.
  virtual std::span<const StoryCommand<EventScene>> Commands() const;
  virtual bool IsKingdomStage() const { return false; }
  virtual Routine AddChar(EventSceneData row);

 private:
  friend struct EventSceneCommands;

  void Dispatch(const EventSceneData& row, EventScenePanelSharedFunc* esp);
  void TakeChoices(EventScenePanelSharedFunc* esp);
  void SortDepth();

  Routine Background(EventSceneData row);
  Routine ScrollY(EventSceneData row);
  Routine BackgroundHeight(EventSceneData row);
  Routine SceneEffect(EventSceneData row);
  Routine AttachEffect(EventSceneData row);
  Routine DirChar(EventSceneData row);
  Routine MoveChar(EventSceneData row);
  Routine Talk(EventSceneData row);
  Routine TalkMini(EventSceneData row);
  Routine TalkIn(EventSceneData row, bool mini);
  Routine CharMotion(EventSceneData row);
  Routine ShowWeapon(EventSceneData row);
};

}  // namespace orvalen
