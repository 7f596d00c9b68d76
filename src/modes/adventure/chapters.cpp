/*
 * Finds chapters in the master tables and fills pictures with their bosses and scenery. The
 * lookups return pointers to table rows, and the Show functions share ShowMonster and SceneryOf,
 * so that a dungeon falls back to its chapter's picture in the same way as the chapter itself is
 * shown.
 */
#include "modes/adventure/chapters.h"

#include "cards/views/card_viewer_base.h"
#include "data/open_checks.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/ui/image.h"

namespace orvalen::Chapters {
namespace {

constexpr float kBossHeight = 140;

}  // namespace

const MasterChapter* OpenOneHolding(int dungeonID) {
  // A chapter that holds the dungeon but is not open yet is passed over.
  return MasterTable::Instance().MasterChapter.Find([dungeonID](const MasterChapter& row) {
    return Contains(row.Dungeons, dungeonID) && ClientUtil::CheckOpen(row);
  });
}

const MasterChapter* Numbered(int chapterNumber) {
  return MasterTable::Instance().MasterChapter.Find(
      [chapterNumber](const MasterChapter& row) { return row.ChapterNumber == chapterNumber; });
}

const MasterTrueClearDungeon* TrueClearOf(const MasterChapter& chapter) {
  return MasterTable::Instance().MasterTrueClearDungeon.Find(
      [&chapter](const MasterTrueClearDungeon& row) {
        return row.Enabled && row.ChapterID == chapter.ID;
      });
}

std::string NumberText(const MasterChapter& chapter) {
  return Format(ClientUtil::GetLocalStr("UI_ChapterNumber"), chapter.ChapterNumber);
}

namespace {

void ShowMonster(int monsterID, const Ref<Picture>& figure, const Ref<Picture>& shadow) {
  // An ID of -1 stands for no monster. Both textures are then cleared, since a picture that is
  // used again would keep the previous boss.
  if (monsterID != -1) {
    CardViewerBase::SetMonsterImage(MasterTable::Instance().MasterMonster[monsterID].Img,
                                    kBossHeight, {figure, shadow});
    return;
  }
  for (const Ref<Picture>& picture : {figure, shadow}) {
    // Either picture may be null when there is nothing to show.
    if (picture) {
      picture->texture = nullptr;
    }
  }
}

}  // namespace

void ShowBoss(const MasterChapter& chapter, const Ref<Picture>& figure,
              const Ref<Picture>& shadow) {
  ShowMonster(chapter.BossID, figure, shadow);
}

TexturePtr SceneryOf(const MasterChapter& chapter) {
  return Texture::Find("Map/" + chapter.Img);
}

void ShowScenery(const MasterChapter& chapter, Picture& picture) {
  picture.texture = SceneryOf(chapter);
}

void ShowDungeon(const MasterDungeon& dungeon, const MasterChapter& chapter, Picture& scenery,
                 const Ref<Picture>& figure, const Ref<Picture>& shadow) {
  const int boss = dungeon.GetBossID();
  // A dungeon without a boss of its own shows the chapter's: -1 with a chapter BossID of 12 shows
  // monster 12. If both are -1, the pictures are emptied.
  ShowMonster(boss == -1 ? chapter.BossID : boss, figure, shadow);
  scenery.texture = dungeon.Img.empty() ? SceneryOf(chapter) : Texture::Find("Map/" + dungeon.Img);
}

}  // namespace orvalen::Chapters
