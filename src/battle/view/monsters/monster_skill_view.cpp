#include "battle/view/monsters/monster_skill_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "battle/view/game_view.h"
#include "battle/view/monsters/monster_viewer.h"
#include "foundations/core/localization.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"

namespace orvalen {

namespace {

constexpr float kSideMargins = 36;
constexpr float kEndMargins = 44;
// How much of the list's top stays above its resting line when it is pulled all the way down.
constexpr float kLastStrip = 38;
// The plate reaches past the top of the screen, so that a short list is a drawer over the whole top
// bar and leaves no button half covered.
constexpr float kPastTopEdge = 24;
// Above the list, for its heading.
constexpr float kHeadingRoom = 64;

std::string SkillLines() {
  std::set<int> listed;
  std::vector<std::string> lines;
  for (const auto& [id, view] : GameView::gv->monsterMap) {
    if (!view || !view->node().IsActive()) {
      continue;
    }
    for (const int skillID : view->monsterInfoDepricated.skill) {
      const MasterMonsterSkill& row = MonsterSkillRow(skillID);
      if (listed.insert(skillID).second && row.ShowOnScoutInfo) {
        lines.push_back(
            fmt::format("[{}][{}][-] {}", row.Color, row.GetName(nullptr), row.GetDesc()));
      }
    }
  }
  return lines.empty() ? ClientUtil::GetLocalStr("LABEL_MONSTER_SKILL_VIEWER_NO_SKILL")
                       : Join(lines, "\n");
}

}  // namespace

COMPONENT(MonsterSkillView, FIELD(info), FIELD(scrollView), FIELD(background));

void MonsterSkillView::Apply(bool initPos) {
  if (initPos) {
    SetPosY(DEFAULT_POS_Y);
  }
  info->overflow = Overflow::ResizeFreely;
  info->SetText(SkillLines());
  if (const float room = background->Width() - kSideMargins; info->Width() > room) {
    info->overflow = Overflow::ResizeHeight;
    info->SetWidth(room);
  }
  const float toTopEdge = UiRoot::ScreenSize().y / 2 - DEFAULT_POS_Y + kPastTopEdge;
  const float fits = info->Height() + kEndMargins + kHeadingRoom;
  background->SetHeight(std::max(fits, toTopEdge));
  // On a tall screen the plate is longer than the list, which stays under its heading.
  info->node().SetLocalY(kEndMargins / 2 + background->Height() - fits);
  UpdateMonsterInfoPos();
  prevPosY = kNoPosition;
}

void MonsterSkillView::SetPosY(float y) {
  scrollView->SetLocalY(y);
}

void MonsterSkillView::UpdateMonsterInfoPos() {
  if (!GameView::gv) {
    return;
  }
  const bool isOpen = node().IsActive();
  for (const auto& [id, view] : GameView::gv->monsterMap) {
    if (view && view->node().IsActive()) {
      view->MoveForMonsterSkillViewer(isOpen ? scrollView->LocalPosition().y - DEFAULT_POS_Y : 0);
      view->ShowInfo(isOpen);
    }
  }
}

void MonsterSkillView::OnFrame() {
  const float lowest = DEFAULT_POS_Y - background->Height() + kLastStrip;
  const float y = std::min(std::max(scrollView->LocalPosition().y, lowest), DEFAULT_POS_Y);
  SetPosY(y);
  const size_t count = GameView::gv->monsterMap.size();
  if (y != prevPosY || count != prevMonsterViewerCount) {
    prevPosY = y;
    prevMonsterViewerCount = count;
    UpdateMonsterInfoPos();
  }
}

}  // namespace orvalen
