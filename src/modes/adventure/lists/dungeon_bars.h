#pragma once

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Image;
class ItemBox;
class Label;
class QuestPlace;
struct MasterDungeon;

// What every view of one dungeon has: its name and the stars earned in it.
class DungeonBarBase : public Behaviour {
 public:
  // Opens the dungeon's entry panel.
  void Selected();
  int BestClearStarRecord() const;

  int dungeonID = 0;
  Ref<Label> dungeonName;
  Ref<Label> stamina;
  std::vector<Ref<Image>> stars;
  // The sprites of an empty, an earned and a perfect star.
  std::vector<std::string> starTextureNames;

 protected:
  const MasterDungeon& Dungeon() const;
  void ShowNameAndStars() const;
  std::string BestRecordText() const;
};

// A story dungeon in its chapter's list.
class DungeonBarNormal : public DungeonBarBase {
 public:
  virtual void UpdateData();
  // For developers: adds how often the automatic player wins here.
  void SlowJob() const;

  Ref<Label> extraDesc;
  Ref<Node> clearIcon;
  // Marks a dungeon that is still to be won.
  Ref<Node> newMark;
  Ref<QuestPlace> questPlace;
};

// Any other dungeon in its chapter's list.
class DungeonBarMonster : public DungeonBarNormal {
 public:
  void UpdateData() override;
};

// The dungeon at the head of the entry panel.
class DungeonBar : public DungeonBarBase {
 public:
  void Apply(const MasterDungeon& md);

  Ref<Label> dungeonDesc;
  Ref<Label> bestRecord;
  Ref<Label> starCntText;
  Ref<Node> perfectStar;
  Ref<Image> dungeonIcon;
  Ref<ItemBox> perfectItem;
};

}  // namespace orvalen
