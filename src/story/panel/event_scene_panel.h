#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/color.h"
#include "platform/input/pointer.h"
#include "platform/render/drawable.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/lift.h"
#include "story/script/story_commands.h"

namespace orvalen {

class Button;
class CardPlace;
class EventScene;
class EventScenePanelSharedFunc;
class EventSceneTalkBox;
class FingerGuide;
class Image;
class IntroMovie;
class TalkBalloon;
class Label;
class MainCardTable;
class MeshRenderer;
class Panel;
class ScreenTone;
class SwipeChecker;
class UiElement;
class Widget;

// The story's full-screen tone: a colour added to the picture, blended in by `ratio`. The story
// camera's filter draws it over everything up to the story.
class ChangeTone : public Behaviour {
 public:
  void OnLateFrame() override;
  void OnDisabled() override;

  Color addColor = {0, 0, 0, 0};
  float ratio = 0;
  Ref<ScreenTone> filter;
};

// The full-screen story player over the menus or a battle. It owns the main stage on which a
// script plays, dims what lies beneath, offers skip and fast forward, and gives everything it
// borrowed back when the script ends or is cut short.
class EventScenePanel : public Behaviour {
 public:
  static inline Color talkBalloonColor = Color::White();
  static constexpr Color TALK_BALLOON_CHANGE_TONE = {0.75f, 0.75f, 0.75f, 1};
  static constexpr float FAST_TIME_SCALE = 3;
  // The runners of the stages that a scroll passes, which end when those stages are cleared.
  static constexpr std::string_view kStageLoop = "ScrollStageLoop";

  // Lifts a menu or battle object above the story's shade, where the player can press it, marked
  // with an effect, and puts it back where it was.
  class HighlightHelper {
   public:
    HighlightHelper(const NodeArg& target, const NodeArg& parent, const Ref<Node>& effTemplate);
    HighlightHelper(const HighlightHelper&) = delete;
    HighlightHelper& operator=(const HighlightHelper&) = delete;
    virtual ~HighlightHelper() = default;

    virtual void Rollback();
    const Ref<Node>& Target() const { return lift.Target(); }
    const Ref<Node>& Effect() const { return eff; }

   protected:
    virtual void AfterRollback();

    Lift lift;
    Ref<CardPlace> cardPlace;
    Ref<Node> eff;
    int oriEffLayer = -1;
  };

  // Lifts a hub popup out of the tone filter and in front of the story while it is open.
  class EventScenePopupHelper : public HighlightHelper {
   public:
    EventScenePopupHelper(const NodeArg& target, const Ref<EventScenePanel>& esp);

    void Rollback() override;
    // Waits while the popup is open, then puts it back.
    Routine CheckCloseAndRollBack();

   protected:
    void AfterRollback() override;

    Ref<EventScenePanel> esp;
    Ref<Panel> panel;
    std::optional<SortingLayer> oriSortingLayerName;
  };

  // On a lifted button: tells the story of a click on it, and keeps swipes from taking the press.
  class ButtonClickHelper : public Behaviour, public PointerListener {
   public:
    void OnWake() override;
    void OnClick() override;
    void OnDestroyed() override;
    void Rollback();

    std::vector<Ref<Behaviour>> backup;
  };

  // Sets the alpha of an object's widget or panel over time, leaving it on or off as it was.
  static void TweenWidgetAlpha(const NodeArg& obj, float alpha, float duration, float delay);

  void PlayScene(bool intro, int groupID);
  void Init();
  void InitWhenDisable();
  void ShowBtns(bool showSkipBtn);
  void InitForBattle();
  void ShowMainMenuUI();
  void ClearScenes();
  void RollbackHelpers();
  // Lifts a live object above the shade for a guided wait, marked with `effTemplate` when given;
  // in a click wait a click on it reports "OnButtonClick". Put back by RollbackHelpers.
  void Highlight(const NodeArg& target, const Ref<Node>& effTemplate, bool clickWait);
  void SetChangeTone(std::string filterName, float time, float ratio);
  // Moves an object up by `moveY` (down when negative), at once or over `time` scaled seconds.
  static void MoveY(const NodeArg& tran, float moveY, float time);
  // Scrolls the battle under the story: its camera, and the story's figures with it, while the
  // story's own lines and buttons stay where they are on the screen.
  void MoveBattleCamera_(float moveY, float time);
  void InitBattleCameraPos();
  void OnDrag(float delta);
  void OnEndDrag();
  // The back key while a story plays: true when the story took it.
  bool CheckClose();
  // Whether the back key closes this popup as usual while the story plays.
  bool CanOverlay(const Node& popup) const;
  void Skip();
  void PressFastForward();
  void ReleaseFastForward();
  void OnEvent(std::string_view evt);
  // The third step of a row's dispatch; false when the panel has no such command.
  bool PlayAction(const EventSceneData& row);
  // Whether the blocker should dim to `alpha` for a talk in the box.
  bool DimsForTalk(float alpha) const;

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;

  Ref<EventScenePanelSharedFunc> sharedFunc;
  Ref<EventScene> sceneTemplate;
  Ref<ChangeTone> changeToneEff;
  Ref<Widget> blockerWidget;
  Ref<Node> blockerObj;
  Ref<Node> battleBlockerObj;
  Ref<Node> flashObj;
  Ref<Node> blackObj;
  Ref<Node> chapterObj;
  Ref<Node> sceneRoot;
  Ref<EventScene> mainScene;
  std::vector<Ref<EventScene>> createdScenes;
  Ref<Label> explain;
  Ref<Label> chapterLabel;
  Ref<Label> titleLabel;
  Ref<TalkBalloon> shoutTemplate;
  Ref<TalkBalloon> shoutRedTemplate;
  Ref<TalkBalloon> talkTemplate;
  Ref<TalkBalloon> talkMiniTemplate;
  Ref<IntroMovie> introMovie;
  std::vector<AudioClipPtr> musicList;
  std::vector<AudioClipPtr> soundList;
  // The battle loading screen's own layer, taken by the first "BattleLoading".
  int oriBattleLoadingLayer = -1;
  Ref<EventSceneTalkBox> talkBox;
  Ref<Node> instanceObjRoot;
  Ref<Button> fastForwardBtn;
  Ref<Node> fast;
  Ref<Button> skipBtn;
  Ref<Node> noFilter;
  Ref<Panel> mainMenuPanel;
  Ref<Node> dungeonMenu;
  Ref<MainCardTable> cardTable;
  std::vector<Ref<Node>> createdCardObj;
  std::vector<Ref<MeshRenderer>> hideCardRenderer;
  float oriExplainY = 0;
  float dragDelta = 0;
  bool dragging = false;
  Ref<UiElement> battleCharRoot;
  Ref<Image> battleBackgroundCover;
  std::set<std::string, std::less<>> waitEvents;
  std::vector<int> overrideCardDeck;
  std::string skipMsg = "POPUP_SKIP_EVENT_SCENE";
  bool intro = false;
  bool guideMode = false;
  bool tutorialBattle = false;
  std::vector<Ref<Node>> canOverlayPopupList;
  std::vector<std::unique_ptr<HighlightHelper>> highlights;
  std::vector<Ref<ButtonClickHelper>> buttonClicks;
  // Hub popups lifted in front of the story while they are open.
  std::vector<std::shared_ptr<EventScenePopupHelper>> liftedPopups;
  // Effects that guided waits may mark lifted objects with.
  std::vector<Ref<Node>> effects;
  bool fastable = true;
  bool soundControl = false;
  // The finger of "DragGuide", made the first time and moved to each new start.
  Ref<FingerGuide> fingerGuideTemplate;
  Ref<FingerGuide> createdFingerGuide;
  // Takes drags over the stages while "ScrollScenes" scrolls them.
  Ref<SwipeChecker> swipeChecker;

 private:
  friend struct PanelStoryCommands;

  Routine BlockMessage(EventSceneData row);
  Routine UnblockMessage(EventSceneData row);

  // Words and titles outside the characters' balloons (panel_words.cpp).
  Routine ShowTitle(EventSceneData row);
  Routine ChangeToneRow(EventSceneData row);
  Routine Shout(EventSceneData row);
  Routine ShoutRed(EventSceneData row);
  Routine ShoutWith(EventSceneData row, Ref<TalkBalloon> balloonTemplate);
  Routine Talk2(EventSceneData row);
  Routine TalkMini2(EventSceneData row);
  Routine TalkWith(EventSceneData row, Ref<TalkBalloon> balloonTemplate);
  Routine Explain(EventSceneData row);
  Routine Nickname(EventSceneData row);
  Routine CloseTalkBox(EventSceneData row);
  Routine MoveTalkBox(EventSceneData row);

  // Changes of the whole picture (panel_scene_changes.cpp).
  Routine Flash(EventSceneData row);
  Routine MoveScene(EventSceneData row);
  Routine NextScene(EventSceneData row);
  Routine MoveBattleCamera(EventSceneData row);
  Routine ScrollScenes(EventSceneData row);
  float AddScrollStage(int groupID, int position, bool last);
  Routine ScrollStages(float move, float length);

  // The main menu's card table in a story (panel_card_table.cpp).
  Routine ShowCardTable(EventSceneData row);
  Routine CardShuffle1(EventSceneData row);
  Routine CardShuffle2(EventSceneData row);
  void DressDeckAsIntroCard();
  void MoveY(const NodeArg& target, std::string_view by, float time);

  // Guidance over live menus and battles (panel_guidance.cpp).
  Routine WaitEvent(EventSceneData row);
  Routine WaitEvent2(EventSceneData row);
  Routine DragGuide(EventSceneData row);
  Routine GuideMode(EventSceneData row);
  Routine Blocker(EventSceneData row);
  Routine BattleBlocker(EventSceneData row);
  Routine ScrollViewPos(EventSceneData row);
  void ShowUI(const NodeArg& target, const EventSceneData& row);

  // A battle played within a story (panel_battle.cpp).
  Routine BattleLoading(EventSceneData row);
  Routine BattleStart(EventSceneData row);
  Routine GoMainMenu(EventSceneData row);
  Routine CheckBattleSkip(EventSceneData row);
  Routine BattleUI(EventSceneData row);
  Routine Resurrection(EventSceneData row);
  Routine SetCardDeck(EventSceneData row);
  Routine BattleEventScene(EventSceneData row);

  // Music, the menus and the way through the intro (panel_progress.cpp).
  Routine OnEndIntro(EventSceneData row);
  Routine AfterShowFirstPopup(EventSceneData row);
  Routine PlaySceneInKingdom(EventSceneData row);
  Routine CloseKingdomPanel(EventSceneData row);
  Routine ShowSkipButton(EventSceneData row);
  Routine HideSkipButton(EventSceneData row);
  Routine ChangeMusic(EventSceneData row);
  Routine PlaySound(EventSceneData row);
  Routine PlayIntroMovie(EventSceneData row);
  Routine SaveSkipState(EventSceneData row);
  Routine LoadSkipState(EventSceneData row);
  Routine SetFastable(EventSceneData row);
  Routine CheckPoint(EventSceneData row);

  Routine PlayScene1(int groupID);
  Routine PlayScene2(int groupID);
  Routine ConfirmSkip();
  bool OnBackKey();
  void OnSkipConfirmed();
  void HandBack();

  // Whether the new main stage of a scroll was held by its own first rows.
  bool mainHeldByItsRows = false;
  void UpdateFastForward();
  static bool IntroGroupHas(int groupID, std::string_view action, bool setUpOnly);
};

}  // namespace orvalen
