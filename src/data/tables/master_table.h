#pragma once

#include <atomic>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/tables/card_rows.h"
#include "data/tables/const_value.h"
#include "data/tables/dungeon_rows.h"
#include "data/tables/mode_rows.h"
#include "data/tables/monster_rows.h"
#include "data/tables/quest_rows.h"
#include "data/tables/rune_rows.h"
#include "data/tables/shop_rows.h"
#include "data/tables/skill_rows.h"
#include "data/tables/story_rows.h"
#include "data/tables/table.h"
#include "platform/core/files.h"
#include "platform/core/json.h"
#include "platform/core/value.h"

namespace orvalen {

// One line of the list that tells the server which version of each table the client holds.
struct DataTime : MasterData {
  DataTime() = default;
  explicit DataTime(std::string className) : ClassName(std::move(className)) {}

  std::string updatedAt;
  std::string ClassName;
  std::string Version;
};

// A complete set of design tables. The client has one, which only its main thread touches; the
// server, tools and tests make their own and put it in force with ScopedTables.
class MasterTable {
 public:
  // The calling thread's tables: the innermost ScopedTables, or else the client's. Inline, for a
  // battle action asks hundreds of times.
  static MasterTable& Instance() {
    if (MasterTable* scoped = scoped_) {
      return *scoped;
    }
    if (MasterTable* client = client_.load(std::memory_order_acquire)) {
      return *client;
    }
    return MakeClientTables();
  }
  // The same, or null where the client's are not made yet. It makes nothing, so that a quick test
  // that it serves calls nothing out.
  static const MasterTable* InForce() {
    if (const MasterTable* scoped = scoped_) {
      return scoped;
    }
    return client_.load(std::memory_order_acquire);
  }

  // Reads the packed tables, whose failures reach the caller, then any in the download cache.
  void InitFromLocalData(const Path& cacheFolder, const Path& packedFolder = PackedFolder());
  void LoadPacked(const Path& folder = PackedFolder());
  static Path PackedFolder() { return PackedAssetFolder() / "MasterTable"; }
  // False when the name is no table's or that version is held already. Throws when the text does
  // not parse, leaving the held table in place.
  bool UpdateTableFromJson(std::string_view tableName, std::string_view json,
                           const std::string& ver, bool forceUpdate = false);
  // Takes every table of the JSON object that has rows, and its stamp. Versions stay.
  void UpdateMasterTableFromJson(std::string_view json);
  Dict getVersionData() const;
  static std::vector<std::string> TableNames();

  template <class Row>
  static std::vector<Row> convertList(std::string_view json) {
    return FromJson<std::vector<Row>>(json);
  }
  template <class Row>
  static Row convert(std::string_view json) {
    return FromJson<Row>(json);
  }

  const orvalen::ConstValue& Constants() const { return ConstValue[0]; }
  const orvalen::MasterUserSkill* GetUserSkill(std::string_view type, int level) const;
  const MasterCardCombination* GetCombinationSkill(CombinationType type, int level) const;
  const orvalen::MasterMine* GetMasterMine(int dungeonID, int regenCount) const;
  // A script's rows in playing order, from the tutorials when `intro` and else from the quests.
  std::vector<EventSceneData> GetEventSceneData(bool intro, int groupID) const;
  int GetSkillEnchantPrice(int skillLevel, int tier) const;
  int GetDoubleEnchantGemCnt(int grade) const;

  static bool IsTutorialDungeon(int dungeonID) { return dungeonID == 483 || dungeonID == 484; }
  static int GetDoctorsLabDungeonID() { return 456; }
  static int GetRaidDungeonID() { return 486; }

  const UrlInfo* MainCommunityInfo() const {
    return CurrentCommunityInfo(Constants().MainCommunity);
  }
  const UrlInfo* SubCommunityInfo() const { return CurrentCommunityInfo(Constants().SubCommunity); }
  const UrlInfo* FAQInfo() const { return CurrentCommunityInfo(Constants().FAQURL); }
  const UrlInfo* HelpDeskInfo() const { return CurrentCommunityInfo(Constants().HelpdeskURL); }
  // The link for the current language, else the "Default" one, else null.
  static const UrlInfo* CurrentCommunityInfo(const std::vector<UrlInfo>& links);

  // Calls `visit` with each table, in the order of the version list.
  template <class Visit>
  void ForEachTable(Visit visit) {
    std::apply([&](auto&... table) { (visit(table), ...); }, AllTables(*this));
  }
  template <class Visit>
  void ForEachTable(Visit visit) const {
    std::apply([&](auto&... table) { (visit(table), ...); }, AllTables(*this));
  }

  Table<orvalen::ConstValue> ConstValue{"ConstValue"};
  Table<orvalen::MasterCard> MasterCard{"MasterCard"};
  Table<orvalen::MasterCardBack> MasterCardBack{"MasterCardBack"};
  Table<orvalen::MasterRune> MasterRune{"MasterRune"};
  Table<orvalen::MasterRuneCombination> MasterRuneCombination{"MasterRuneCombination"};
  Table<orvalen::MasterMonster> MasterMonster{"MasterMonster"};
  Table<orvalen::MasterMonsterSkill> MasterMonsterSkill{"MasterMonsterSkill"};
  Table<orvalen::MasterLabPotion> MasterLabPotion{"MasterLabPotion"};
  Table<orvalen::MasterDungeon> MasterDungeon{"MasterDungeon"};
  Table<orvalen::EvolveCondition> EvolveCondition{"EvolveCondition"};
  Table<orvalen::MasterChapter> MasterChapter{"MasterChapter"};
  Table<MasterArenaStage> ArenaStage{"ArenaStage"};
  Table<MasterShopItem> Shop{"Shop"};
  Table<MasterLoadingTip> LoadingTip{"LoadingTip"};
  Table<orvalen::MasterLvUPPackageReward> MasterLvUPPackageReward{"MasterLvUPPackageReward"};
  Table<MasterCardCombination> CombinationSkill{"CombinationSkill"};
  Table<orvalen::EnchantEvent> EnchantEvent{"EnchantEvent"};
  Table<orvalen::MasterAchievement> MasterAchievement{"MasterAchievement"};
  Table<orvalen::MasterSkill> MasterSkill{"MasterSkill"};
  Table<MasterPackageItem> Package{"Package"};
  Table<orvalen::MasterUserSkill> MasterUserSkill{"MasterUserSkill"};
  Table<orvalen::GachaChance> GachaChance{"GachaChance"};
  Table<orvalen::GachaTable> GachaTable{"GachaTable"};
  Table<orvalen::GachaBonus> GachaBonus{"GachaBonus"};
  Table<orvalen::OpenCondition> OpenCondition{"OpenCondition"};
  Table<orvalen::MasterDoctorsLab> MasterDoctorsLab{"MasterDoctorsLab"};
  Table<orvalen::MasterTrueClearDungeon> MasterTrueClearDungeon{"MasterTrueClearDungeon"};
  Table<orvalen::MasterMine> MasterMine{"MasterMine"};
  Table<orvalen::MasterUserLevel> MasterUserLevel{"MasterUserLevel"};
  Table<orvalen::MasterQuest> MasterQuest{"MasterQuest"};
  Table<orvalen::MasterDungeonConfig> MasterDungeonConfig{"MasterDungeonConfig"};
  Table<MasterNewUserPresent> NewUserPresent{"NewUserPresent"};
  Table<CharacterData> Character{"Character"};
  Table<EventSceneData> TutorialScene{"TutorialScene"};
  Table<EventSceneData> QuestScene{"QuestScene"};
  Table<orvalen::MasterKingdom> MasterKingdom{"MasterKingdom"};
  Table<orvalen::MasterNPC> MasterNPC{"MasterNPC"};
  Table<orvalen::MasterRaidSeason> MasterRaidSeason{"MasterRaidSeason"};
  Table<orvalen::MasterRaid> MasterRaid{"MasterRaid"};
  Table<HapticTuple> HapticTuples{"HapticTuples"};
  Table<orvalen::WantedPoster> WantedPoster{"WantedPoster"};

  // The version of each loaded table, and the server's stamp of the whole set; both are opaque.
  std::map<std::string, std::string, std::less<>> version;
  std::string TimeStamp;

 private:
  friend class ScopedTables;

  static MasterTable& MakeClientTables();

  static inline constinit thread_local MasterTable* scoped_ = nullptr;
  // Set once the client's tables are made.
  static inline constinit std::atomic<MasterTable*> client_ = nullptr;

  // Whether the tables were copied from those offered for `folder`.
  bool CopyOffered(const Path& folder);

  template <class Self>
  static auto AllTables(Self& t) {
    return std::tie(t.ConstValue, t.MasterCard, t.MasterCardBack, t.MasterRune,
                    t.MasterRuneCombination, t.MasterMonster, t.MasterMonsterSkill,
                    t.MasterLabPotion, t.MasterDungeon, t.EvolveCondition, t.MasterChapter,
                    t.ArenaStage, t.Shop, t.LoadingTip, t.MasterLvUPPackageReward,
                    t.CombinationSkill, t.EnchantEvent, t.MasterAchievement, t.MasterSkill,
                    t.Package, t.MasterUserSkill, t.GachaChance, t.GachaTable, t.GachaBonus,
                    t.OpenCondition, t.MasterDoctorsLab, t.MasterTrueClearDungeon, t.MasterMine,
                    t.MasterUserLevel, t.MasterQuest, t.MasterDungeonConfig, t.NewUserPresent,
                    t.Character, t.TutorialScene, t.QuestScene, t.MasterKingdom, t.MasterNPC,
                    t.MasterRaidSeason, t.MasterRaid, t.HapticTuples, t.WantedPoster);
  }
};

// While it lives, reading the packed tables of `folder` copies `tables`, which were read from it,
// rather than reading its files again. The game's built-in server reads the same tables as the
// game, and a copy takes a fifteenth of the time. Nothing may change `tables` meanwhile.
class PackedTablesOffer {
 public:
  PackedTablesOffer(const MasterTable& tables, Path folder);
  ~PackedTablesOffer();
  PackedTablesOffer(const PackedTablesOffer&) = delete;
  PackedTablesOffer& operator=(const PackedTablesOffer&) = delete;
};

// Makes a set of tables the calling thread's MasterTable::Instance for as long as it lives.
class ScopedTables {
 public:
  explicit ScopedTables(MasterTable& tables);
  ~ScopedTables();
  ScopedTables(const ScopedTables&) = delete;
  ScopedTables& operator=(const ScopedTables&) = delete;

 private:
  MasterTable* previous_;
};

}  // namespace orvalen
