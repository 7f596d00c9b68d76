/*
 * Fills one line of a reward list from a dictionary, letting each key decide whether the line
 * shows an icon, a card back, loaded pictures or words. The entries write to the same labels one
 * after another, so a later entry can replace an earlier one or build on it. Once filled, the line
 * can count its amount up, and for that it reads the number back from the label's text and the
 * kind of reward from the label's node name. A card entry also leaves its card in `ci`, which
 * decides what opening the chest or turning the card reveals.
 */
#include "shop/rewards/reward_bar.h"

#include "app/hub/game_manager.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/widgets/count.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shop/rewards/reward_pieces.h"

namespace orvalen {

// Of these fields only `background` is optional, which is why SetBackgroundColor tests it before
// use.
COMPONENT(RewardBar, FIELD(rewardName), FIELD(rewardValue), FIELD(specialRewardText),
          FIELD(rewardIcon), FIELD(rewardCard), FIELD(rewardBox), FIELD(cardOpenBtn),
          FIELD(boxOpenBtn), FIELD(tex1), FIELD(tex2), FIELD(getState), OPTIONAL(background),
          HANDLER(OpenRewardBox), HANDLER(OnCardOpen), HANDLER(Crack));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kDropItemLift = 5;

// A second key after a comma fills the first one's {0}.
std::string ComposeName(const std::string& keys) {
  // Pieces beyond the second are ignored.
  const std::vector<std::string> pieces = Split(keys, ',');
  return pieces.size() < 2 ? GetLocalStr(keys)
                           : Format(GetLocalStr(pieces[0]), GetLocalStr(pieces[1]));
}

// Looks at the player's present totals, not at the amount on the line. Any other key, or a total
// below its limit, gives an empty string, so callers can append the result without a test.
std::string MaxMarkOf(std::string_view key) {
  const UserInfo& user = Hub().user;
  const bool full =
      (key == "Stamina" && user.Stamina >= user.MaxStamina) ||
      (key == "ExpElixir" && user.ExpElixir >= user.MaxExpElixir) ||
      (key == "LabKey" && user.LabKey >= MasterTable::Instance().Constants().MaxLabKey);
  return full ? " " + GetLocalStr("LABEL_RED_MAX") : "";
}

}  // namespace

void RewardBar::Apply(const Dict& reward, float multiplier) {
  for (const auto& [key, value] : reward) {
    ApplyEntry(key, value, multiplier);
  }
}

void RewardBar::ApplyEntry(const std::string& key, const Value& value, float multiplier) {
  // This is a test of the prefix alone, and the whole key then names the picture.
  if (key.starts_with("Quest")) {
    ShowDropItem(key, value);
  } else if (key == "WantedPosterDropItem") {
    ShowDropItem(RewardPieces::WantedItem(), value);
  } else if (RewardPieces::IsCardKey(key)) {
    ShowCard(value);
  } else if (key == "PosedRune") {
    ShowRune(value.ToInt());
  } else if (key == "RandomCard") {
    ShowTier(value);
  } else if (key == "CustomEvent") {
    ShowEvent(value);
  } else if (key == "Name") {
    SetName(ComposeName(value.ToString()));
  } else if (key == "CardPiece") {
    // The count is written as it comes, not divided by `multiplier`. It has to stand in the label
    // before a CardPieceID entry is read, because ShowPieces takes it from there.
    ShowSymbol(Symbol::None);
    rewardValue->SetText(value.ToString());
    rewardValue->node().SetName(key);
  } else if (key == "CardPieceID") {
    ShowPieces(value.ToInt());
  } else if (key != "Desc" && key != "RaidBoxTier") {
    // The key names the sprite here. Halves go to the even neighbour: 5 at a multiplier of 2 is
    // 2.5 and shows 2, while 7 is 3.5 and shows 4.
    ShowAmount(key, RoundHalfEvenToInt(value.ToDouble() / multiplier));
  }
}

void RewardBar::ApplyReserved(int stage, const Dict& reward) {
  // Without both keys the line keeps what it had, its name included.
  if (!reward.Contains("RewardType") || !reward.Contains("RewardValue")) {
    return;
  }
  SetName(Format(GetLocalStr("ARENA_STAGE_LABEL"), stage));
  const std::string type = reward["RewardType"].ToString();
  const Value& value = reward["RewardValue"];
  if (type == "CustomEvent") {
    ShowEvent(value);
  } else if (type == "RandomCard") {
    ShowTier(value);
  } else {
    rewardIcon->SetSprite(type);
    Show(Symbol::Icon, value.ToString());
  }
}

// At most one of the two is on. None turns both off, for rewards made of pictures or words.
void RewardBar::ShowSymbol(Symbol symbol) const {
  rewardIcon->SetActive(symbol == Symbol::Icon);
  rewardCard->SetActive(symbol == Symbol::Card);
}

// Writes both labels, so leaving out `specialText` clears the words of an earlier entry.
void RewardBar::Show(Symbol symbol, std::string value, std::string specialText) const {
  ShowSymbol(symbol);
  rewardValue->SetText(std::move(value));
  specialRewardText->SetText(std::move(specialText));
}

void RewardBar::ShowDropItem(const std::string& item, const Value& count) const {
  ShowSymbol(Symbol::None);
  ClientUtil::LoadTexture("DropItem/" + item, tex1);
  tex1->node().SetLocalY(tex1->node().LocalPosition().y + kDropItemLift);
  rewardValue->SetText(count.ToString());
}

// The card's name stays a secret until it is turned over.
void RewardBar::ShowCard(const Value& record) {
  // Kept for OnCardOpen, and for OpenRewardBox, which takes a set `ci` to mean that the chest
  // holds a card.
  ci = RewardPieces::Card(record.AsDict());
  Show(Symbol::Card, ci->GetMasterCard().GetName());
  rewardCard->SetSprite(RewardPieces::TierCardBack(ci->tier()));
  cardOpenBtn->SetActive(true);
  // The label already holds the name and is merely switched off, so OnCardOpen has only to switch
  // it on.
  rewardValue->SetActive(false);
  const std::vector<Color>& colors = Hub().tierColor;
  // A tier beyond the end of the palette is drawn in white.
  rewardValue->SetColor(ci->tier() < std::ssize(colors) ? colors.at(ci->tier()) : Color::White());
}

void RewardBar::ShowRune(int code) const {
  const RuneInfo rune = RewardPieces::PosedRune(code);
  const MasterRune& row = MasterTable::Instance().MasterRune[rune.MasterID];
  ClientUtil::LoadTexture(row.Img, tex2);
  ClientUtil::LoadTexture(rune.StoneImg(), tex1);
  Show(Symbol::None, row.GetName());
}

void RewardBar::ShowTier(const Value& tier) const {
  Show(Symbol::Card, GetLocalStr("CARD_TIER_" + tier.ToString()));
  rewardCard->SetSprite(RewardPieces::TierCardBack(tier.ToInt()));
}

void RewardBar::ShowEvent(const Value& event) const {
  std::string text = GetLocalStr("CustomEvent" + event.ToString());
  if (specialRewardText->maxLines == 1) {
    // "\r\n" goes first, so that the pair becomes one space and leaves no stray "\r".
    text = ReplaceAll(ReplaceAll(text, "\r\n", " "), "\n", " ");
  }
  Show(Symbol::None, "", std::move(text));
}

void RewardBar::ShowPieces(int masterCardID) const {
  const MasterCard& card = MasterTable::Instance().MasterCard[masterCardID];
  // The template draws both labels enlarged, so these widths fill the line.
  rewardName->SetWidth(140);
  rewardValue->SetWidth(180);
  const std::string pieces = Format(GetLocalStr("CODE_RAID_BOSS_PIECE"), card.GetName());
  // Wraps the count already in the label: "5" becomes the card's piece text followed by " x5", in
  // the colour of the card's tier.
  rewardValue->SetText(WithTierColor(pieces + " x" + rewardValue->Text(), card.Tier));
}

void RewardBar::ShowAmount(const std::string& key, int amount) const {
  rewardIcon->SetSprite(key);
  Show(Symbol::Icon, ToText(amount, "N0") + (key == "LabKey" ? MaxMarkOf(key) : ""));
  // The node's name carries the key to ApplyMultiplier, which looks up the limit mark by it.
  rewardValue->node().SetName(key);
}

void RewardBar::ApplyMultiplier(float mul) {
  // An amount is shown with its thousands grouped, and counts up so.
  std::string digits = rewardValue->Text();
  std::erase(digits, ',');
  const std::optional<double> shown = TryParseDouble(digits);
  // A label that holds words, such as a card's name, does not parse and is left alone.
  if (!shown) {
    return;
  }
  const Ref<Count> count = rewardValue->node().GetOrAdd<Count>();
  count->text = rewardValue;
  count->grouped = true;
  count->indicateMax = false;
  count->SetSuffix(MaxMarkOf(rewardValue->node().Name()));
  // The present amount goes in before the target: "1,250" with `mul` 2 gives 1250 here and 2500
  // below.
  count->SetGauge(*shown, *shown, true);
  count->aniType = Count::AniType::Lerp;
  count->SetTargetValue(static_cast<float>(*shown * mul));
}

std::string RewardBar::GetName() const {
  return rewardName->Text();
}

void RewardBar::SetName(std::string name) const {
  rewardName->SetText(std::move(name));
}

void RewardBar::SetBackgroundColor(Color col) const {
  if (background) {
    background->SetColor(col);
  }
}

// Hides the filled parts without clearing them, so it belongs after Apply; a later fill would
// switch an icon or card on again beside the chest.
void RewardBar::ShowRewardBox(int tier) const {
  ShowSymbol(Symbol::None);
  rewardValue->SetActive(false);
  cardOpenBtn->SetActive(false);
  rewardBox->SetActive(true);
  boxOpenBtn->SetActive(true);
  // Tier 2 draws chest 2, tier 1 draws chest 3, and any other value draws chest 4.
  rewardBox->SetSprite(fmt::format("TreasureChest_{}", tier == 2 ? 2 : tier == 1 ? 3 : 4));
}

void RewardBar::OpenRewardBox() {
  rewardBox->SetActive(false);
  boxOpenBtn->SetActive(false);
  // A card is turned over together with the chest, so the player does not have to press a second
  // button.
  if (ci) {
    rewardCard->SetActive(true);
    OnCardOpen();
    return;
  }
  if (const Ref<Node> effect = node().Find("Effect")) {
    // Switched off first, so that the effect is enabled afresh even if it was already on.
    effect->SetActive(false);
    effect->SetActive(true);
  }
  rewardIcon->SetActive(true);
  rewardValue->SetActive(true);
}

void RewardBar::OnCardOpen() {
  Hub().ShowRewardCard(ci);
  cardOpenBtn->SetActive(false);
  rewardValue->SetActive(true);
}

}  // namespace orvalen
