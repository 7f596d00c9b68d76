// The HUD's row of buff icons.

#include <algorithm>

#include "battle/view/hud/user_buff_icon.h"
#include "battle/view/hud/user_info_viewer.h"
#include "foundations/client_util.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {
namespace {

constexpr float kRoomyCell = 58;
constexpr float kRowWidth = 400;

// A long row closes ranks instead of running off the screen.
void Arrange(Grid& row) {
  row.cell.x = std::min(kRoomyCell, kRowWidth / std::max<float>(1, row.Items().size()));
  row.Reposition();
}

}  // namespace

void UserInfoViewer::AddUserBuffIcon(const UserBuff& buff) {
  if (!buff.showIcon || dicBuffIcon.contains(buff.ID)) {
    return;
  }
  const Ref<UserBuffIcon> icon = Instantiate(userBuffPrefab, userBuffTable);
  icon->Apply(buff);
  dicBuffIcon[buff.ID] = icon;
  Arrange(*userBuffTable);
  if (buff.buffType == BuffType::Shield) {
    UpdateUserShieldInfo();
    UpdateHPWarning();
  }
}

void UserInfoViewer::UpdateUserMagicIcon(std::span<const UserBuff> userMagics) {
  userInfo.userBuffList = std::vector<UserBuff>(userMagics.begin(), userMagics.end());
  for (const UserBuff& buff : userMagics) {
    if (const auto shown = dicBuffIcon.find(buff.ID); shown != dicBuffIcon.end()) {
      shown->second->UpdateInfo(buff);
    } else {
      AddUserBuffIcon(buff);
    }
  }
  std::erase_if(dicBuffIcon, [&](const auto& entry) {
    if (std::ranges::find(userMagics, entry.first, &UserBuff::ID) != userMagics.end()) {
      return false;
    }
    if (entry.first == hoveredIconID) {
      UpdateHoveredIcon(hoveredIconID, false);
    }
    ClientUtil::ClearChildObjects({NodeArg(entry.second)});
    return true;
  });
  Arrange(*userBuffTable);
}

void UserInfoViewer::HandleTouch(const Pointer& touch) {
  const Ref<UserBuffIcon> under =
      touch.isDown && touch.over ? touch.over->Get<UserBuffIcon>() : nullptr;
  if (hoveredIconID != -1 && (!touch.isDown || under)) {
    UpdateHoveredIcon(hoveredIconID, false);
  }
  if (under) {
    UpdateHoveredIcon(under->ID, true);
  }
}

void UserInfoViewer::UpdateHoveredIcon(int buffID, bool on) {
  const auto hovered = dicBuffIcon.find(buffID);
  on = on && hovered != dicBuffIcon.end();
  hoveredIconID = on ? buffID : -1;
  const int place = on ? hovered->second->node().SiblingIndex() : 0;
  for (const Ref<Node>& icon : userBuffTable->Items()) {
    const int distance = std::abs(icon->SiblingIndex() - place);
    icon->SetLocalScale(on && distance < 2 ? 1.5f - 0.25f * distance : 1);
  }
  userBuffTooltip->SetActive(on);
  if (on) {
    userBuffTooltip->Apply(*hovered->second);
  }
}

}  // namespace orvalen
