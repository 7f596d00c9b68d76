#include "journeys/autopilot.h"

#include <cstdlib>

#include "app/hub/game_manager.h"
#include "battle/view/game_view.h"
#include "campaign/takeover.h"
#include "data/tables/master_table.h"
#include "drive/sight.h"
#include "foundations/core/localization.h"
#include "platform/core/strings.h"
#include "platform/input/collider.h"
#include "platform/input/input.h"
#include "platform/ui/text/markup.h"
#include "story/script/event_scene_controller.h"
#include "support/test_files.h"

namespace orvalen {
namespace {

constexpr int kFramesPerLook = 20;
// After this many looks at a screen that offers nothing known, the back key is tried.
constexpr int kLooksBeforeBack = 12;
constexpr int kMostLooks = 3000;
constexpr Vec2 kUpToAttack = {0, 260};

// Every other question is answered with no.
constexpr std::string_view kAgreeable[] = {"FOUND_BATTLE_PROGRESS",   "START_RETRY_OR_QUIT",
                                           "POPUP_RUNE_INVEN_FULL",   "FULL_EXP_ELIXIR2",
                                           "POPUP_SKIP_EVENT_SCENE2", "POPUP_BATTLE_SKIP"};

// The longest stretch of a text that has no blanks to fill in, such as {0} or {1:N0}.
std::string FixedPartOf(std::string_view key) {
  std::string blanks;
  bool inBlank = false;
  for (const char c : StripMarkup(ClientUtil::GetLocalStr(key))) {
    if (c == '{' || c == '}' || c == '\n') {
      inBlank = c == '{';
      blanks += '|';
    } else if (!inBlank) {
      blanks += c;
    }
  }
  return std::ranges::max(Split(blanks, '|'), {}, &std::string::size);
}

}  // namespace

int AutopilotTest::Setting(const char* variable, int otherwise) {
  const char* text = std::getenv(variable);
  return text ? ParseInt(text) : otherwise;
}

bool AutopilotTest::IsInBattle() {
  return static_cast<bool>(GameView::gv);
}

bool AutopilotTest::PlayOn() {
  for (int frame = 0; frame < kFramesPerLook; ++frame) {
    Watch();
    Step();
  }
  if (Answer() || Fight() || (!homeward_ && SetOut())) {
    idleLooks_ = 0;
    return true;
  }
  // A battle takes its time, and so does a story's film; there the back key only gets in the way.
  const bool watching = EventSceneController::Instance()->IsPlaying();
  if (++idleLooks_ % (IsInBattle() ? 10 * kLooksBeforeBack : kLooksBeforeBack) == 0 && !watching) {
    Back();
  }
  return false;
}

void AutopilotTest::PlayUntil(const std::function<bool()>& goal, std::string_view what) {
  for (int look = 0; RelaunchIfQuit() || !goal(); ++look) {
    if (look == kMostLooks) {
      throw Error("found no way to {}\n{}", what, Tree());
    }
    PlayOn();
  }
}

void AutopilotTest::GoHome() {
  homeward_ = true;
  PlayUntil([this] { return CanTap("SetOut") && CanTap("Options"); }, "the main menu");
  homeward_ = false;
}

bool AutopilotTest::RelaunchIfQuit() {
  const bool quit = World::Current().QuitRequested();
  if (quit) {
    Launch();
  }
  return quit;
}

bool AutopilotTest::TapFirstOf(std::initializer_list<std::string> names) {
  return std::ranges::any_of(names, [this](const std::string& name) { return TapNow(name); });
}

bool AutopilotTest::Answer() {
  if (CanTap("Console/Log")) {
    return TapNow("LogHandle");
  }
  // A card won is turned over, and then left.
  if (CanTap("CloseGroup/Done")) {
    return TapNow("CloseGroup/Done");
  }
  if (CanTap("GachaCardArea/Card")) {
    return TapNow(IsVisible("CardGetView/TouchNotice") ? "CardGetView/Backdrop"
                                                       : "GachaCardArea/Card");
  }
  if (CanTap("PopupBox2/Yes")) {
    const bool agrees = std::ranges::any_of(
        kAgreeable, [this](std::string_view key) { return ShowsText(FixedPartOf(key)); });
    return TapNow(agrees ? "PopupBox2/Yes" : "PopupBox2/No");
  }
  // The prologue's lessons ask for moves of their own, so a new player's welcome is skipped.
  if (EventSceneController::Instance()->IsPlaying() && CanTap("EventScenePanel/Skip") &&
      Hub().GetQuestState(MasterTable::Instance().Constants().IntroQuestID) !=
          EQuestState::Finished) {
    return TapNow("EventScenePanel/Skip");
  }
  if (!CanTap("NicknameWindow/Cancel") && TapNow("NicknameWindow/NameInput")) {
    if (Input::WantsText()) {
      Type("Ada");
      PressKey(EditKey::Enter);
    }
    return true;
  }
  if (TapFirstOf({"PopupBox/OK", "GemBreakPopup/OK", "Login/Guest", "Restore/Yes", "LevelUp/OK",
                  "AskFriend/No", "RewardPopup/OK"})) {
    return true;
  }
  // A story is read on, line by line; of its choices the last, which puts things off, is taken.
  return EventSceneController::Instance()->IsPlaying() &&
         TapFirstOf({"TalkBox/Choices/Select3/Button", "TalkBox/Choices/Select2/Button",
                     "TalkBox/Choices/Select1/Button", "TalkBox/Frame", "EventScenePanel/Blocker"});
}

bool AutopilotTest::Fight() {
  if (!IsInBattle()) {
    return false;
  }
  if (CanTap("ArenaIntro/Next")) {
    return TapNow("ArenaIntro/Next");
  }
  // The arena's draft is filled with whichever card is offered first.
  if (CanTap("Candidate0") && IsVisible("DraftDeck")) {
    Drag("Candidate0", "DraftDeck");
    return true;
  }
  // The doctor is sent away, and his first potion drunk.
  if (CanTap("LabIntro/Away")) {
    return TapNow("LabIntro/Away");
  }
  if (CanTap("PotionBox/Potion0/Drink")) {
    return TapNow("PotionBox/Potion0/Drink");
  }
  // An arena run goes on between its stages, to its end.
  if (CanTap("ArenaAsk/Yes")) {
    return TapNow("ArenaAsk/Yes");
  }
  // A card that is bound cannot be dragged, so each is tried in turn.
  const std::string card = fmt::format("Field{}", attacks_ % GameMaster::FIELD_SIZE);
  if (GameView::gv->IsIdle() && CanTap(card)) {
    ++attacks_;
    DragBy(card, kUpToAttack);
    return true;
  }
  return TapFirstOf({"Result/Claim", "Result/Redraw", "Result/Menu", "ArenaResult/Menu",
                     "MineResult/Menu", "RaidResult/Menu", "ChapterClear", "Resume", "Home"});
}

bool AutopilotTest::SetOut() {
  if (CanTap("Entry/Start")) {
    if (Hub().user.Stamina < Hub().user.MaxStamina / 2) {
      Clock::Advance(TimeSpan::FromHours(6));
    }
    // A helper may be resting, so each is tried in turn.
    ++entryTaps_;
    return entryTaps_ % 2 == 1 ? TapRow("FriendViewer", entryTaps_ / 2) : TapNow("Entry/Start");
  }
  // The lists have the easiest at the bottom.
  return TapFirstOf({"SetOut", "Story"}) || TapRow("DungeonBar", 0) || TapRow("ChapterBar", 0);
}

Player AutopilotTest::BecomeTheCampaignsPlayer(int chapters) {
  std::string stored;
  {
    const TempFolder folder;
    stored = PlayCampaignUntilYesterday(chapters, folder.path());
  }
  SignIn();
  const Player taken = TakeOverCampaignPlayer(server().service(), Hub().user.objectId, stored);
  Launch();
  WaitUntil([&taken] { return Hub().user.Level == taken.user.Level; }, "the campaign's player");
  return taken;
}

// Counts the rows that are in view, round and round from the bottom.
bool AutopilotTest::TapRow(std::string_view nameStart, size_t index) {
  std::vector<Ref<Node>> rows;
  for (const Ref<BoxCollider>& collider : World::Current().FindAll<BoxCollider>()) {
    if (collider->node().Name().starts_with(nameStart) && CanTap(collider)) {
      rows.emplace_back(collider->node());
    }
  }
  std::ranges::sort(rows, {}, [](const Ref<Node>& row) { return Sight::CentreOf(*row).y; });
  return !rows.empty() && TapNow(rows[index % rows.size()]);
}

}  // namespace orvalen
