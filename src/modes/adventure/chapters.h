#pragma once

#include <string>
#include <string_view>

#include "data/tables/master_table.h"
#include "platform/render/texture.h"
#include "platform/scene/ref.h"

namespace orvalen {

class Picture;

// What the adventure's screens all need to know, or to show, of a chapter.
namespace Chapters {

inline constexpr std::string_view kStoryTag = "NormalDungeon";
inline constexpr std::string_view kHuntTag = MasterChapter::kHuntTag;
inline constexpr std::string_view kMineTag = "WeeklyDungeon";
inline constexpr int kRankType = 10001;
inline constexpr int kStarsInDungeon = 3;

// Each is null when there is none.
const MasterChapter* OpenOneHolding(int dungeonID);
const MasterChapter* Numbered(int chapterNumber);
const MasterTrueClearDungeon* TrueClearOf(const MasterChapter& chapter);

// "Chapter 3".
std::string NumberText(const MasterChapter& chapter);
// Empty pictures are skipped.
void ShowBoss(const MasterChapter& chapter, const Ref<Picture>& figure, const Ref<Picture>& shadow);
TexturePtr SceneryOf(const MasterChapter& chapter);
void ShowScenery(const MasterChapter& chapter, Picture& picture);
// A dungeon's own backdrop and boss, or its chapter's where it has none.
void ShowDungeon(const MasterDungeon& dungeon, const MasterChapter& chapter, Picture& scenery,
                 const Ref<Picture>& figure, const Ref<Picture>& shadow);

}  // namespace Chapters
}  // namespace orvalen
