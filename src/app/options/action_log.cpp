/*
 * Lists the player's recorded actions as rows, with a panel of details for rows that hold several
 * items. Fetch asks the backend for the records and makes a row of each, whose Apply decides what
 * fits on its lines. A row keeps its cards and rewards and hands itself to ShowDetails when its
 * button is pressed, so the panel needs no further request. Disabling the viewer destroys the
 * rows, and Fetch has to run again to fill the list.
 */
#include "app/options/action_log.h"

#include "app/hub/game_manager.h"
#include "app/options/action_subjects.h"
#include "backend/client/backend_client.h"
#include "backend/game_server.h"
#include "data/general_reward.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/scroll_grid.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "shop/rewards/reward_bar.h"

namespace orvalen {

COMPONENT(UserActionRecordViewElement, FIELD(time), FIELD(subName), FIELD(categoryName),
          FIELD(simpleText), FIELD(itemIcon), FIELD(showBtn), HANDLER(OnShow));
COMPONENT(UserActionRecordViewer, FIELD(grveInst), FIELD(scrollView), FIELD(grid), FIELD(emptyNote),
          OPTIONAL(foot), FIELD(details), FIELD(detailTitle), FIELD(detailSubject),
          FIELD(detailTime), FIELD(detailGrid), FIELD(detailScroll), FIELD(rewardBarTemplate),
          HANDLER(CloseDetails));

namespace {

using ClientUtil::GetLocalStr;

constexpr int kMostRecords = 100;
constexpr int kRunePositions = 3;

std::string CardName(int masterCardID) {
  return MasterTable::Instance().MasterCard[masterCardID].GetName();
}

bool IsCaption(std::string_view key) {
  return key == "Name" || key == "Desc";
}

// Cards are listed by name, apart from the rewards.
bool IsListedInDetails(std::string_view key) {
  // The test for "Card" matches any part of the key, so "CardPiece" and "CardPieceID" are left out
  // too.
  return !IsCaption(key) && key != "RaidBoxTier" && key != "None" && !Contains(key, "Card");
}

// An amount of something that has a picture of its own, named like the reward: gold, gems,
// elixir, friend points. Items and card pieces are told in words.
bool IsPicturedAmount(const std::string& key) {
  // The amount of 0 is a filler: the reward is built only to ask about its type.
  return GeneralReward(key, 0).IsAddableType() && !key.starts_with("CardPiece");
}

// The reward line of the details shows a posed rune for either kind of rune.
Dict DetailOf(const std::string& key, const Value& value) {
  if (key == "Rune" || key == "PosedRune") {
    return {{"Name", "LABEL_RUNE"}, {"PosedRune", value}};
  }
  return {{"Name", key}, {key, value}};
}

// From the subject's line to the reward's.
constexpr float kLineSpacing = 32;

}  // namespace

void UserActionRecordViewElement::Apply(const Dict& record) {
  simpleText->SetText("");
  ShowTime(record.At("createdAt").ToDateTime());
  const std::string function = record.At("Func").ToString();
  categoryName->SetText(GetLocalStr(function));
  rewards = FromValue<std::vector<Dict>>(record["ExtraReward"]);
  // Tickets go before the items are counted: a card that came with a ticket is a single item, and
  // is shown in the row without the button.
  std::erase_if(rewards, [](const Dict& reward) { return reward.Contains("GachaTicket"); });
  cardMasterIDs = FromValue<std::vector<int>>(record["AcquiredCardMIDs"]);

  // Counts whole rewards and not their keys, so a reward with both "CardPiece" and "CardPieceID"
  // is one item.
  const bool severalItems = cardMasterIDs.size() + rewards.size() > 1;
  showBtn->SetActive(severalItems);
  const ActionSubject subject =
      DescribeAction(function, record["Param"].IsDict() ? record["Param"].AsDict() : Dict());
  subName->SetText(subject.name);
  simpleText->SetText(subject.detail);
  // A category given by the subject replaces the localized name of the function set above.
  if (!subject.category.empty()) {
    categoryName->SetText(subject.category);
  }
  // Comes after the subject's detail, which the only item overwrites. With no item at all, the
  // detail stays.
  if (!severalItems) {
    ShowOnlyItem();
  }
  CloseUpTheGap();
}

// For a record that consists of cards alone. Exactly one card is named on the subject's line and
// needs no button; for any other number the button is shown.
void UserActionRecordViewElement::Apply(DateTime createdAt, std::vector<int> ids) {
  cardMasterIDs = std::move(ids);
  ShowTime(createdAt);
  showBtn->SetActive(cardMasterIDs.size() != 1);
  if (cardMasterIDs.size() == 1) {
    subName->SetText(CardName(cardMasterIDs.front()));
  }
  CloseUpTheGap();
}

void UserActionRecordViewElement::OnShow() {
  viewer->ShowDetails(*this);
}

std::string UserActionRecordViewElement::GetRewardStr(const std::string& key, const Value& value) {
  if (key == "Rune" || key == "PosedRune") {
    // Three neighbouring values stand for one rune of the table: 6, 7 and 8 all give 2.
    const MasterRune& rune = MasterTable::Instance().MasterRune[value.ToInt() / kRunePositions];
    return Format("[{0}]{1} - [-]{2}", Hub().tierColor.at(static_cast<size_t>(rune.Tier)).ToHex(),
                  GetLocalStr("LABEL_RUNE"), rune.GetName());
  }
  if (key == "CardPiece") {
    return Format("({0})", value);
  }
  if (key == "CardPieceID") {
    return CardPieceName(value.ToInt());
  }
  if (key == "CustomEvent") {
    return GetLocalStr("UserActionLog_CustomEvent" + value.ToString());
  }
  return Format("{0}({1})", GetLocalStr(key), value);
}

void UserActionRecordViewElement::ShowTime(DateTime createdAt) const {
  const DateTime local = Clock::ToLocal(createdAt);
  time->SetText(local.ToShortDateString() + " " + local.ToShortTimeString());
}

// Runs with one card or one reward at most, so the two loops do not compete for the line. The icon
// starts hidden, and ShowItem turns it on for an amount that has a picture.
void UserActionRecordViewElement::ShowOnlyItem() const {
  itemIcon->SetActive(false);
  if (!cardMasterIDs.empty()) {
    simpleText->SetText(CardName(cardMasterIDs.front()));
  }
  for (const Dict& reward : rewards) {
    for (const auto& [key, value] : reward) {
      if (!IsCaption(key)) {
        ShowItem(key, value);
      }
    }
  }
}

// Without a subject, the reward line moves up into its place, and the row has no gap.
void UserActionRecordViewElement::CloseUpTheGap() const {
  // Both heights are derived from the subject's line and not from where the lines are now, so a
  // repeated call changes nothing. With the subject at 10, the reward line goes to -22, or to 10
  // if the subject is empty.
  const float subjectY = subName->node().LocalPosition().y;
  const float lineY = subName->Text().empty() ? subjectY : subjectY - kLineSpacing;
  for (Node* line : {&simpleText->node(), &itemIcon->node()}) {
    Vec3 place = line->LocalPosition();
    place.y = lineY;
    line->SetLocalPosition(place);
  }
}

// Called for each key of a reward in turn, and each call replaces the text. Only "CardPieceID"
// keeps what is there: "CardPiece" with 5 writes "(5)", and the piece's name is then put before
// it. If the ID came first, the number would replace the name.
void UserActionRecordViewElement::ShowItem(const std::string& key, const Value& value) const {
  const bool pictured = IsPicturedAmount(key);
  itemIcon->SetActive(pictured);
  if (pictured) {
    itemIcon->SetSprite(key);
    simpleText->SetText(ToText(value.ToInt(), "N0"));
  } else {
    // The number of pieces comes first, and their name is put in front of it.
    simpleText->SetText(GetRewardStr(key, value) +
                        (key == "CardPieceID" ? simpleText->Text() : ""));
  }
  // The icon's position is taken as its centre. At x 0 and a width of 40 its left edge is -20, so
  // the text starts at 28 beside the picture, or at -20 in its place.
  const float left = itemIcon->node().LocalPosition().x - (itemIcon->Width() / 2);
  Vec3 place = simpleText->node().LocalPosition();
  place.x = pictured ? left + itemIcon->Width() + 8 : left;
  simpleText->node().SetLocalPosition(place);
}

Routine UserActionRecordViewer::Fetch() {
  emptyNote->SetActive(false);
  // Marks that SyncPacketSended still lacks its counterpart, so that OnDisabled can send it if the
  // viewer goes off during the query.
  waiting_ = true;
  RadioStation::SyncPacketSended();
  const BackendTask query =
      BackendClient::Current().Find({.className = "UserActionLog",
                                     .equalTo = {{"GameUser", Hub().user.objectId}},
                                     .greaterThan = {},
                                     .limit = kMostRecords});
  co_await query;
  waiting_ = false;
  RadioStation::SyncPacketReceived();
  if (query.IsFaulted()) {
    Hub().ShowPopUpBox(GetLocalStr("UNABLE_TO_CONNECT_CHECK_NETWORK"));
    co_return;
  }
  for (const Value& record : query.Result().AsList()) {
    AddRow(record);
  }
  // Judged before the foot is added, which would otherwise count as a record.
  emptyNote->SetActive(items.empty());
  if (foot && !items.empty()) {
    const Ref<Node> under = Instantiate(foot, grid);
    under->SetActive(true);
    // The foot is kept among the rows so that OnDisabled destroys it with them.
    items.push_back(under);
  }
  bottomArea = ScrollViewBottomArea::Add(grid, scrollView, 0);
  scrollView->ResetPosition();
}

void UserActionRecordViewer::ShowDetails(const UserActionRecordViewElement& row) {
  // Clears the bars of the row shown before, as AddDetail only ever adds.
  detailGrid->node().DestroyChildren();
  detailTitle->SetText(row.categoryName->Text());
  detailSubject->SetText(row.subName->Text());
  detailTime->SetText(row.time->Text());
  // The cards come first, each as a bar with just a name, and then the rewards, one bar for each
  // key that is listed.
  for (const int id : row.cardMasterIDs) {
    AddDetail({{"Name", MasterTable::Instance().MasterCard[id].Name}});
  }
  for (const Dict& reward : row.rewards) {
    for (const auto& [key, value] : reward) {
      if (IsListedInDetails(key)) {
        AddDetail(DetailOf(key, value));
      }
    }
  }
  details->SetActive(true);
  detailScroll->ResetPosition();
}

void UserActionRecordViewer::CloseDetails() {
  details->SetActive(false);
}

void UserActionRecordViewer::AddDetail(const Dict& reward) {
  const Ref<RewardBar> bar = Instantiate(rewardBarTemplate, detailGrid);
  ClientUtil::SetLayerRecursive(bar, node().Layer(), true);
  bar->Apply(reward);
}

void UserActionRecordViewer::OnDisabled() {
  // Lowering the flag in the same step keeps a second disabling from sending the signal again.
  if (std::exchange(waiting_, false)) {
    RadioStation::SyncPacketReceived();
  }
  for (const Ref<Node>& item : std::exchange(items, {})) {
    item->Destroy();
  }
  if (const Ref<Node> spacer = std::exchange(bottomArea, nullptr)) {
    spacer->Destroy();
  }
}

void UserActionRecordViewer::AddRow(const Value& record) {
  const Ref<UserActionRecordViewElement> row = Instantiate(grveInst, grid);
  ClientUtil::SetLayerRecursive(row, node().Layer(), true);
  row->viewer = this;
  // Kept before Apply, which may throw: a row that is only partly filled stays in the list and is
  // still destroyed with the others.
  items.push_back(row->node());
  try {
    row->Apply(GameServerInner::ConvertServerObjToDic(BackendObject::From(record)));
  } catch (const std::exception& error) {
    // The error ends here, so one incomplete record does not keep the following ones from being
    // listed.
    LogWarning("A record of the action log is incomplete: {}", error.what());
  }
}

}  // namespace orvalen
