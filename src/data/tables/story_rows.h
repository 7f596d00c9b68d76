#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/game_context.h"
#include "data/tables/master_data.h"
#include "foundations/core/server_time.h"

// The rows that stage the game: story scripts, the town and its people, and vibrations.
namespace orvalen {

// One command of a story script.
struct EventSceneData : MasterData {
  // Fills a row made in code.
  EventSceneData& Apply(std::string action, std::string param1, std::string param2, float timeline,
                        float length);

  int OrderInGroup = 0;
  int GroupID = 0;
  std::string Action;
  std::string Param1;
  std::string Param2;
  float PrevDelay = 0;
  float Timeline = 0;
  float Length = 0;
  bool DoNotSkip = false;
};

// A name of a picture, template or scene that a story row may use: a relative path that stays
// inside the content folder.
bool IsStoryAssetName(std::string_view name);

// A building of the town.
struct MasterKingdom : MasterData {
  bool IsOpen(const UserInfo& user = CurrentPlayer()) const;

  int ReqLevel = 0;
  ServerDateTime OpenTime;
  ServerDateTime CloseTime;
  int Sort = 0;
  int ShowQuestID = 0;
  std::string ShowQuestState;  // "Ing" or "End".
};

// A character of the town.
struct MasterNPC : MasterData {
  bool IsOpenByQuest(const UserInfo& user = CurrentPlayer()) const;
  bool IsOpen(const UserInfo& user = CurrentPlayer()) const;

  int ReqLevel = 0;
  int ReqCardID = 0;
  ServerDateTime OpenTime;
  ServerDateTime CloseTime;
  std::string AddCharCode;
  bool ShowWeapon = false;
  std::string AddCharParam;
  int KingdomID = 0;
  int ShowQuestID = 0;
  std::string ShowQuestState;  // "Ing" or "End".
  int HideQuestID = 0;
  std::string HideQuestState;
  std::string FuncIcon;
  std::string Func;  // Comma-separated.
  int Hello = 0;
};

enum class HapticTypes {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  None
};

// The vibration that goes with a sound.
struct HapticTuple : MasterData {
  std::string SoundFile;
  HapticTypes HapticType = HapticTypes::Selection;
  std::vector<int64_t> pattern;  // Milliseconds.
  std::vector<int> amplitudes;
};

}  // namespace orvalen
