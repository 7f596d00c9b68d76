#pragma once

#include <string>

#include <gtest/gtest.h>

#include "drive/driver.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

// Taps on through balloons, the talk box and the story's reward popups, taking the choice that is
// named, until the story has handed the screen back.
inline void ReadStoryToTheEnd(Driver& player, const std::string& choice = "Select1/Button") {
  const auto playing = [] { return EventSceneController::Instance()->IsPlaying(); };
  for (int step = 0; step < 200 && playing(); ++step) {
    if (player.CanTap("RewardPopup/OK")) {
      player.Tap("RewardPopup/OK");
    } else if (player.CanTap(choice)) {
      player.Tap(choice);
    } else if (player.CanTap("TalkBox/Frame")) {
      player.Tap("TalkBox/Frame");
    } else if (player.CanTap("EventScenePanel/Blocker")) {
      player.TapNow("EventScenePanel/Blocker");
    }
    player.RunFor(0.25f);
  }
  ASSERT_FALSE(playing());
}

// From the home screen into the first dungeon of the first chapter, Lantern Lane, whose story
// plays while its quest is under way.
inline void EnterLanternLane(Driver& player) {
  for (const char* step :
       {"SetOut", "Story", "ChapterBar1", "DungeonBar0", "FriendViewer0", "Entry/Start"}) {
    player.Tap(step);
  }
}

}  // namespace orvalen
