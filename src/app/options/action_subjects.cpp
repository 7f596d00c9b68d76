/*
 * Turns a logged server function and its parameters into words for the player. DescribeAction
 * walks kCategories to the first row that lists the function and whose needed parameter is
 * present, then passes the parameters to that row's describer. The describers look names up in the
 * master tables and put them into localized text. Nothing is kept between calls, but the result
 * depends on the current language, the loaded tables and, for card upgrades, the cards that the
 * player owns now.
 */
#include "app/options/action_subjects.h"

#include "app/hub/game_manager.h"
#include "data/dungeon_maker.h"
#include "data/player/user_mail.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

using ClientUtil::GetLocalStr;

const MasterTable& Tables() {
  return MasterTable::Instance();
}

const MasterDungeon& DungeonOf(const Dict& param) {
  return Tables().MasterDungeon[param["DungeonID"].ToInt()];
}

std::string ChapterName(int chapterID) {
  return Tables().MasterChapter[chapterID].GetName();
}

// An id of 0 means that there is no row to name and gives the NO_DATA text. Other ids index the
// table directly, without the check for a missing row that NameOf makes.
template <class Row>
ActionSubject NameUnlessZero(const Table<Row>& table, int id) {
  return {id == 0 ? GetLocalStr("NO_DATA") : table[id].GetName()};
}

ActionSubject Dungeon(const Dict& param) {
  return {ChapterName(DungeonOf(param).ChapterID) + " - " + DungeonOf(param).GetName()};
}

// The TCDID row serves only to find the chapter; the second half is the same title for each of
// these dungeons.
ActionSubject TrueClear(const Dict& param) {
  return {ChapterName(Tables().MasterTrueClearDungeon[param["TCDID"].ToInt()].ChapterID) + " - " +
          GetLocalStr("TITLE_TRUE_CLEAR_DUNGEON")};
}

ActionSubject Mine(const Dict& param) {
  return {ChapterName(DungeonOf(param).ChapterID)};
}

ActionSubject Arena(const Dict& param) {
  return {DungeonOf(param).GetName()};
}

// LabID counts from 0 and the shown number from 1, so a LabID of 4 is shown as 5.
ActionSubject Lab(const Dict& param) {
  return {Format(GetLocalStr("CODE_LAB_NAME"), param["LabID"].ToInt() + 1)};
}

// The id may come under either of two names, and RankID wins when present. It is not looked up: it
// only chooses between a dash and the NO_DATA text. Outside practice the category stays empty,
// which leaves the function's own name in use.
ActionSubject RankBattle(const Dict& param) {
  const int id = param[param.Contains("RankID") ? "RankID" : "ID"].ToInt();
  return {.name = id != 0 ? "-" : GetLocalStr("NO_DATA"),
          .category = param["Practice"].ToBool() ? GetLocalStr("RankBattleStartPracice") : ""};
}

// UserCardID names one of the player's own cards, not a table row, so the card is fetched from the
// hub. A card that has since gone cannot be named, and the describer throws.
ActionSubject Upgrade(const Dict& param) {
  const std::shared_ptr<CardInfo> card = Hub().GetCardByID(param["UserCardID"].ToInt());
  if (!card) {
    throw Error("the player no longer owns card {}", param["UserCardID"].ToInt());
  }
  const MasterCard& row = card->GetMasterCard();
  // Without a SkillIndex the action was about the whole card, so there is no detail to add.
  if (!param.Contains("SkillIndex")) {
    return {row.GetName()};
  }
  // SkillIndex counts from 1: an index of 1 reads element 0. An index of 0 becomes a huge size_t,
  // so at() throws for it just as it does past the end.
  return {row.GetName(),
          row.GetSkills().at(static_cast<size_t>(param["SkillIndex"].ToInt() - 1))->GetName()};
}

ActionSubject Achievement(const Dict& param) {
  return NameUnlessZero(Tables().MasterAchievement, param["ID"].ToInt());
}

ActionSubject UserSkill(const Dict& param) {
  return {GetLocalStr(param["skill"].ToString())};
}

ActionSubject Purchase(const Dict& param) {
  return NameUnlessZero(Tables().Shop, param["ShopItemID"].ToInt());
}

// A title with its own translations is a dictionary and goes through UserMail, with Title handed
// along as the key; otherwise Title is itself a key into the game's texts. MailCount marks a claim
// of several mails and wraps the title in a text that also gives their number.
ActionSubject Mail(const Dict& param) {
  const std::string key = param["Title"].ToString();
  const std::string title = param["MulLangTitle"].IsDict()
                                ? UserMail::GetLocalized(param["MulLangTitle"].AsDict(), key)
                                : GetLocalStr(key);
  return {param.Contains("MailCount")
              ? Format(GetLocalStr("LABEL_CLAIM_MAIL_REWARD_ALL"), title, param["MailCount"])
              : title};
}

// The row is searched for only to prove that the level exists; nothing is read from it. The check
// comes before the wording is chosen, so a level below 1 also needs its row before it gets the
// immediate text.
ActionSubject LevelPackage(const Dict& param) {
  const int level = param["Level"].ToInt();
  if (!Tables().MasterLvUPPackageReward.Find(
          [level](const MasterLvUPPackageReward& row) { return row.Level == level; })) {
    throw Error("no package reward is for level {}", level);
  }
  return {level < 1 ? GetLocalStr("VIZIV_IMMEDIATLY")
                    : Format(GetLocalStr("VIZIV_LV_CNDT"), level)};
}

// The shop's id completes the text key: id 2 reads LABEL_KINGDOM_SHOP_TITLE2. A new shop therefore
// needs a text of its own.
ActionSubject KingdomShop(const Dict& param) {
  return {GetLocalStr("LABEL_KINGDOM_SHOP_TITLE" + param["KingdomShopID"].ToString())};
}

ActionSubject Pieces(const Dict& param) {
  const int id = param["MasterCardID"].ToInt();
  return {WithTierColor(CardPieceName(id), Tables().MasterCard[id].Tier)};
}

// A record without RaidLevel gets an empty subject instead of half a name. The boss's level and
// name are joined before colouring, so both take the colour of its tier.
ActionSubject Raid(const Dict& param) {
  if (!param.Contains("RaidLevel")) {
    return {};
  }
  const MasterMonster& boss = Tables().MasterMonster[param["MonsterID"].ToInt()];
  return {WithTierColor(
      Format(GetLocalStr("CODE_LV"), param["RaidLevel"]) + " " + GetLocalStr(boss.Name),
      boss.Tier)};
}

// The name of a row, or none for a row that the tables no longer have.
template <class Row>
std::string NameOf(const Table<Row>& table, int id) {
  return table.Has(id) ? table[id].GetName() : "";
}

ActionSubject Quest(const Dict& param) {
  return {NameOf(Tables().MasterQuest, param["QuestID"].ToInt())};
}

ActionSubject DaysInARow(const Dict& param) {
  return {Format(GetLocalStr("JOURNAL_DAYS_IN_A_ROW"), param["ChainLogin"].ToInt())};
}

ActionSubject FirstWeek(const Dict& param) {
  return {Format(GetLocalStr("JOURNAL_FIRST_WEEK_DAY"), param["Day"].ToInt())};
}

// NameOf gives an empty name for a poster that the tables lack. The count then stands alone,
// without a dangling dash.
ActionSubject Bounty(const Dict& param) {
  const std::string poster = NameOf(Tables().WantedPoster, param["ID"].ToInt());
  const std::string count = Format(GetLocalStr("JOURNAL_BOUNTY_COUNT"), param["Count"].ToInt());
  return {poster.empty() ? count : poster + " - " + count};
}

ActionSubject MadeCard(const Dict& param) {
  return {NameOf(Tables().MasterCard, param["CardMasterID"].ToInt())};
}

ActionSubject BoxedCard(const Dict& param) {
  return {NameOf(Tables().MasterCard, param["MasterCardID"].ToInt())};
}

ActionSubject FriendRoom(const Dict& param) {
  return {
      Format(GetLocalStr("JOURNAL_FRIEND_ROOM"), param["Friends"].ToInt(), param["Price"].ToInt())};
}

ActionSubject Elixir(const Dict& param) {
  return {Format(GetLocalStr("JOURNAL_ELIXIR_POURED"), param["Elixir"].ToInt(),
                 param["Price"].ToInt())};
}

// Stages are counted from 1, up to as many as a workshop dungeon may have.
ActionSubject WorkshopStage(const Dict& param) {
  return {Format(GetLocalStr("JOURNAL_WORKSHOP_STAGE"), param["Stage"].ToInt() + 1,
                 DungeonMakerRules::kMostStages)};
}

struct Category {
  // Function names parted by spaces. They are matched as whole words, so CardSkillEnchant does not
  // also answer for Enchant.
  std::string_view functions;
  // A record without this parameter has no subject.
  std::string_view needs;
  // Called only once the needed parameter is known to be present, so a describer may read that one
  // without testing. Any other parameter that may be absent is for the describer to check.
  ActionSubject (*describe)(const Dict& param);
};

// No function is listed twice, so the order of the rows does not matter now. If one were, its
// second row would be reached only when the first row's needed parameter was missing.
constexpr Category kCategories[] = {
    {"BattleStart BattleEnd", "DungeonID", Dungeon},
    {"TrueClearBattleStart TrueClearBattleEnd", "TCDID", TrueClear},
    {"MineStart MineEnd", "DungeonID", Mine},
    {"ArenaStart ArenaEnd", "DungeonID", Arena},
    {"MadLabStart MadLabEnd", "LabID", Lab},
    {"RankBattleStart RankBattleEnd RankBattleRewardReq", "", RankBattle},
    {"CardSkillEnchant Enchant Evolve", "UserCardID", Upgrade},
    {"ReqAchiReward", "ID", Achievement},
    {"UpgradeUserSkill", "skill", UserSkill},
    {"BuyItem CashGachaV2 Gacha", "ShopItemID", Purchase},
    {"FinishQuest", "QuestID", Quest},
    {"ReqTodayChainLoginReward", "ChainLogin", DaysInARow},
    {"ReqNewUserPresent", "Day", FirstWeek},
    {"WantedPosterReward", "ID", Bounty},
    {"CraftCard", "CardMasterID", MadeCard},
    {"OpenSuperBox", "MasterCardID", BoxedCard},
    {"ClaimMailReward ClaimMailRewardAll", "Title", Mail},
    {"PackageItem_LevelUp", "Level", LevelPackage},
    {"RefreshKingdomShop AppearKingdomShop BuyKingdomShopItem", "KingdomShopID", KingdomShop},
    {"SummonCardByPiece", "MasterCardID", Pieces},
    {"RaidStart RaidEnd SummonRaidBoss ClaimRaidReward", "MonsterID", Raid},
    {"AddFriendSlot", "Friends", FriendRoom},
    {"FillElixir", "Elixir", Elixir},
    {"BuyNewStage", "Stage", WorkshopStage},
};

}  // namespace

// A row matches only when both the function and its needed parameter fit; an empty need asks for
// no parameter. The search goes on after a row that fails on the parameter alone.
ActionSubject DescribeAction(std::string_view function, const Dict& param) {
  for (const Category& category : kCategories) {
    if (Contains(SplitWords(category.functions), function) &&
        (category.needs.empty() || param.Contains(category.needs))) {
      return category.describe(param);
    }
  }
  // An unlisted function or a missing parameter is not an error here: the caller gets a subject
  // with all parts empty.
  return {};
}

// Gives plain text without the tier's colour, which Pieces adds for itself.
std::string CardPieceName(int masterCardID) {
  return Format(GetLocalStr("CODE_RAID_BOSS_PIECE"),
                GetLocalStr(Tables().MasterCard[masterCardID].Name));
}

}  // namespace orvalen
