/*
 * Shows a reward as an item, a card or words. SetData unwraps the dictionary, writes the heading
 * and hands over to Apply, which reads the entries in order. An entry with something to show goes
 * through Present, which also opens the popup, so a dictionary without one does not open it.
 * Preview stands apart and fills just an icon and an amount.
 */
#include "shop/rewards/reward_popup.h"

#include "cards/views/menu_card_viewer.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/sound/sound_manager.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shop/rewards/item_box.h"
#include "shop/rewards/reward_pieces.h"

namespace orvalen {

COMPONENT(RewardPopUp, BASE(NotiPopupView), OPTIONAL(rewardIcon), OPTIONAL(threeStarImg),
          OPTIONAL(rewardTitle), FIELD(rewardText), OPTIONAL(rewardMainDescText),
          OPTIONAL(rewardcard), OPTIONAL(itemBox), FIELD(fanfare), HANDLER(Open));

namespace {

using ClientUtil::GetLocalStr;

std::string MembershipName(std::string_view key) {
  if (key == "LoginMembership") {
    return GetLocalStr("ChainLoginBoost");
  }
  if (key == "DiaMembership") {
    return GetLocalStr("DailyDiaMemberShip");
  }
  return key == "GoldMembership" ? GetLocalStr("DailyGoldMemberShip") : "";
}

// The first design of each of these has the ID 0.
bool NamesADesign(std::string_view key) {
  return key == "PosedRune" || key == "Rune" || key == "CardBack" || key == "GachaTicket";
}

}  // namespace

void RewardPopUp::OnEnabled() {
  NotiPopupView::OnEnabled();
  RestartTweeners(this);
  PlaySound(fanfare);
}

void RewardPopUp::SetData(const std::string& title, const Text& text, Action yesAct, Action noAct,
                          std::any data) {
  rewardTitle->SetText(GetLocalStr(title));
  SetData(text, std::move(yesAct), std::move(noAct), std::move(data));
}

void RewardPopUp::SetData(const Text& text, Action /*yesAct*/, Action /*noAct*/, std::any data) {
  // The pointer form gives null when `data` is empty or holds another type, so a mismatch ends in
  // the error below and not in std::bad_any_cast.
  const Dict* reward = std::any_cast<Dict>(&data);
  if (reward == nullptr) {
    throw Error("The reward popup was given no reward");
  }
  rewardText->SetText(GetLocalStr(text.value_or("")));
  // Name and Desc entries fill these two labels, so they are emptied before Apply, or the last
  // reward's words could remain.
  titleText->SetText("");
  label->SetText("");
  Apply(*reward);
}

void RewardPopUp::Apply(Dict dic) {
  // {"RewardType": "Gold", "RewardValue": 35} becomes {"Gold": 35}. The rewriting is finished
  // before the loop starts, so the dictionary does not change while it is being read.
  if (dic.Contains("RewardType") && dic.Contains("RewardValue")) {
    dic.Set(dic["RewardType"].ToString(), dic["RewardValue"]);
    dic.Remove("RewardType");
    dic.Remove("RewardValue");
  }
  for (const auto& [key, value] : dic) {
    ApplyEntry(key, value);
  }
}

void RewardPopUp::ApplyEntry(const std::string& key, const Value& value) {
  if (key == "StageIndex" || key == "RandomCard" || key == "Extra") {
    return;
  }
  if (RewardPieces::IsCardKey(key)) {
    rewardcard->ci = RewardPieces::Card(value);
    Present(Subject::Card);
    rewardcard->UpdateInfo(false);
  } else if (key == "Name") {
    titleText->SetText(GetLocalStr(value.ToString()));
  } else if (key == "Desc") {
    label->SetText(GetLocalStr(value.ToString()));
  } else if (key == "CustomEvent" || key == "BaseCardSkillByCategory") {
    // Key and value together name the text: "CustomEvent" with 7 looks up "CustomEvent7".
    Present(Subject::Words, GetLocalStr(key + value.ToString()));
  } else if (key == "Hour") {
    // Adds to the description that Present wrote, so the hours must follow the entry they belong
    // to; a later Present would replace both.
    rewardMainDescText->SetText(rewardMainDescText->Text() +
                                RewardPieces::HoursLine(value.ToInt()));
  } else if (Contains(key, "Membership")) {
    Present(Subject::Words, MembershipName(key) + "\n" +
                                Format(GetLocalStr("LABEL_MAILBOX_REMAIN_DAYS"), value.ToInt()));
  } else if (value.IsNumber() || value.IsText()) {
    // Text that is not an integer counts as -1 and shows nothing. A 0 is shown just for the keys
    // where it is a design's ID.
    const int count = TryParseInt(value.ToString()).value_or(-1);
    if (count > 0 || (count == 0 && NamesADesign(key))) {
      itemBox->SetBox(key, count, -1);
      Present(Subject::Item);
    }
  }
}

// Words leaves both the box and the card off. The default description clears the one before it.
void RewardPopUp::Present(Subject subject, std::string description) {
  itemBox->SetActive(subject == Subject::Item);
  rewardcard->SetActive(subject == Subject::Card);
  rewardMainDescText->SetText(std::move(description));
  Open();
}

void RewardPopUp::Preview(const MasterDungeon& md) const {
  rewardIcon->SetSprite(md.ThreeStarReward.RewardType);
  rewardText->SetText(ToText(md.ThreeStarReward.RewardValue, "N0"));
}

}  // namespace orvalen
