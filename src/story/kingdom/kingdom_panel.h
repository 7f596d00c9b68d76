#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "app/ui/slide_panel.h"
#include "data/tables/story_rows.h"
#include "platform/core/color.h"
#include "story/script/story_commands.h"

namespace orvalen {

class Button;
class Camera;
class ScreenBlur;
class ScreenTone;
class EventScenePanelSharedFunc;
class EventSceneTalkBox;
class Grid;
class Image;
class KingdomScene;
class QuestBox;
class SpringMover;
class UiElement;
struct MasterQuest;

struct QuestBoxColor {
  std::string type;  // A quest's kind, or "Daily".
  Color col;
};

// The kingdom town: a stack of places that slides up over the main menu. The player drags the
// stack and taps a townsperson; the tap focuses that person's place, which grows to full height
// while the others darken, and a story plays there. The story's end, or the back key, leaves the
// focus, and the stack returns to where it was.
class KingdomPanel : public SlidePanel {
 public:
  static constexpr float DAMPING = 0.95f;
  static constexpr float FOCUS_TIME = 0.33f;
  static constexpr std::string_view kPlaybackRoutine = "PlayScene";

  // The main menu's town, while the main menu is loaded.
  static Ref<KingdomPanel> OfMainMenu();

  void AddScene(const MasterKingdom& mk);
  void SortScenes();
  // On a screen taller than the canvas each place's strip grows by a share of the added height,
  // so that the stack reaches down to the scouter's button however tall the screen.
  void FitPlacesToScreen();
  // Focuses the place of the kingdom and plays the quest's story there, or the rows given.
  void SelectScene(int kingdomID, const MasterQuest* mq,
                   std::vector<EventSceneData> overrideActionList = {});
  void UnselectScene();
  int GetCurQuestID() const;
  int GetGroupID(const MasterQuest* mq);
  Color GetColor(std::string_view type) const;
  bool IsFocused() const { return static_cast<bool>(mainScene); }
  // The command of the town that the stage and the shared host did not know, if there is one.
  bool PlayAction(const EventSceneData& row);

  void SceneDrag(float delta);
  void SceneDragEnd();
  void MoveSlide(float moveY);
  void SceneSpring();
  void SceneSpring(float y, float delay);
  void StopSceneSpring();

  void StartScouter() { SetScouter(true); }
  void EndScouter() { SetScouter(false); }
  void SetScouter(bool show);
  void ShowScouterBtn(bool show);
  void PressFastForward();
  void ReleaseFastForward();
  void ShowObj(bool show);
  void ShowQuestName();
  // Settles the slide at the rest of its state. A town that was sliding shut is shut at once, with
  // its page and its cover gone, as the end of its slide would have left it.
  void JustClose();
  void RegisterClose();
  void UnRegisterClose();
  void PopOnOnHideOverrider();
  void PopOnOnShowOverrider();

  bool Show(bool open, bool immediately) override;
  void OnOpen() override;
  void Drag(float delta) override;

  void OnWake() override;
  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void OnLateFrame() override;

  AudioClipPtr soundSlide;
  Ref<EventScenePanelSharedFunc> sharedFunc;
  // What shows the places. The town is drawn with the menu, in a panel of its own between the
  // page and the bars, so that nothing of the page can be pressed through it.
  Ref<Node> townView;
  // Draws the places. Its viewport is the stack's rectangle on the screen, so that what it shows
  // slides and is clipped with the stack; the town's buttons and talk box draw after it.
  Ref<Camera> kingdomCamera;
  Ref<ScreenBlur> townBlur;
  // Greys the town with the menu while the scouter is on; it sits on the town's front camera, so
  // that only the scouter's labels, drawn after it, keep their colour.
  Ref<ScreenTone> scouterTone;
  Ref<KingdomScene> sceneTemplate;
  Ref<Node> sceneRoot;
  Ref<Node> colliderRoot;
  Ref<Grid> grid;
  Ref<EventSceneTalkBox> talkBox;
  Ref<Node> openBtn;
  Ref<UiElement> openBtnLabel;
  Ref<Node> closeBtn;
  Ref<Node> closeArea;
  Ref<Node> frameImage;
  Ref<Image> blind;
  Ref<Button> scouterBtn;
  Ref<UiElement> blindRoot;
  Ref<Node> topLayer;
  Ref<Node> blocker;
  Ref<QuestBox> questInfo;
  Ref<UiElement> questName;
  Ref<Button> fastForwardBtn;
  Ref<Node> fast;
  std::vector<QuestBoxColor> questBoxCol;

  std::vector<Ref<KingdomScene>> createdScenes;
  Ref<KingdomScene> mainScene;
  // By ID: rows are replaced while the game runs.
  std::optional<int> curQuestID;

 protected:
  void OnTweenComplete() override;
  void OnTweenImmediately() override;

 private:
  friend struct KingdomPanelCommands;

  Routine BuildTown();
  Routine PlayScene(std::optional<int> questID, std::vector<EventSceneData> rows);
  Routine CheckClose();
  void RenewEndedShops() const;
  void FocusPlaces(float growth);
  void UnfocusPlaces(KingdomScene& focused);
  void SettleButtons();
  void FollowSlide();
  void ApplySlideRatio();
  void FitCamera();
  void KeepPlacesOnTheirLayer();
  int FrameLayer() const;
  void KeepBackButtonAway();
  bool IsCoveredByAViewerInFront() const;
  void FollowCover();
  static void EnableGestures(bool enabled);
  void ApplyTimeScale() const;
  void WatchFastForward();
  void MoveTalkBoxUnderInfo(bool under);
  float InfoHeight() const;
  float RestY(const KingdomScene& scene) const;
  const MasterQuest* CurQuest() const;

  Routine KingdomQuest(EventSceneData row);
  Routine InitQuestInfo(EventSceneData row);
  Routine ShowQuestInfo(EventSceneData row);
  Routine InitDailyQuestInfo(EventSceneData row);
  Routine ShowDailyQuestInfo(EventSceneData row);
  Routine SelectNPC(EventSceneData row);
  Routine StartEventScene(EventSceneData row);
  Routine LoadScene(EventSceneData row);
  Routine LoadSceneAdditive(EventSceneData row);

  float prevSlidePosY = -1;
  Ref<Node> accountBarExtra;
  Vec3 sceneRootOriPos = {0, 0, 0};
  float sceneScrollSpeed = 0;
  float scrollRange = 0;
  float placeGrowth_ = 0;
  float oriTalkBoxPosY = 0;
  float oriQuestInfoY = 0;
  float oriQuestNameY = 0;
  std::map<const KingdomScene*, float> sceneOriPos;
  float prevRatio = -1;
  bool sceneDragging = false;
  Ref<SpringMover> sceneSpring;
  float selectSceneStartTime = 0;
  float backupPosY = 0;
  bool covered_ = false;
  Rect cameraRect_;
};

}  // namespace orvalen
