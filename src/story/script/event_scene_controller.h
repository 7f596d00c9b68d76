#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundations/singleton.h"

namespace orvalen {

class EventScenePanel;

// The one way in to stories for the rest of the game: it starts scripts on the story panel, tells
// whether one is playing, passes game events on to it, and keeps the player's way through the
// intro in the preferences, so that an interrupted intro resumes and a skipped one stays skipped.
class EventSceneController : public Singleton<EventSceneController> {
 public:
  static constexpr std::string_view kTemplate = "StoryPanel";

  void Play(bool intro, int groupID);
  bool IsPlaying() const;
  bool IsSoundControl() const;
  void SkipCurEventScene();
  void OnEvent(std::string_view evt);
  std::optional<std::vector<int>> GetOverrideDeck() const;
  void ClearOverrideDeck();

  static void OnStartIntro(int groupID);
  static void OnCheckPointIntro();
  static void SetSkipIntro(bool skip);
  static bool GetSkipIntro(int groupID);
  static void SetSkipState(bool skip);
  static bool GetSkipState();
  int GetCurrentIntro() const;

  Ref<EventScenePanel> eventScenePanel;
};

}  // namespace orvalen
