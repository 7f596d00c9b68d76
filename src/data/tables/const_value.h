#pragma once

#include <string>
#include <vector>

#include "data/general_reward.h"
#include "data/tables/master_data.h"

namespace orvalen {

// A community or support link for one language, or for "Default".
struct UrlInfo {
  std::string Language;
  std::string Url;
  std::string UrlScheme;
  std::string UrlSchemeIOS;
  std::string BtnName;
};

// The game's tuning constants: the one row of their table, read through MasterTable::Constants.
struct ConstValue : MasterData {
  double ArenaDelta = 0;
  int ArenaPriceBase = 0;
  int ArenaPriceInc = 0;
  int ArenaStageCount = 0;
  int ArenaMulliganCount = 0;
  std::vector<double> ArenaPriceRatioByDeadStage;
  bool CostSystem = false;
  int FriendPointPerStamina = 0;
  int MaxFriendInviteCount = 0;
  int FriendDisableDays = 0;
  int FriendUseCooltime = 0;  // Hours.
  int BaseMaxFriendCount = 0;
  int IncMaxFriendCountLevel = 0;
  int MaxFriendDeleteCount = 0;
  int MaxFriendPoint = 0;
  int LabResurrectionPriceRatio = 0;
  int MaxLabKey = 0;
  int LegendGuarenteeStandard = 0;
  int MaxLegendAvoidOverlapCount = 0;
  int IncLegendAvoidOverlapCount = 0;
  std::vector<int> MasteryPageUnlockPrice;  // By pages owned.
  std::vector<int> RuneSettingUnlockPrice;  // By boards owned.
  bool PlusToCost = false;
  double PlusToCostLegendRatio = 0;
  double PlusToCostHeroRatio = 0;
  int ReqDiaCntToBox = 0;  // Diamonds spent for one super box.
  int SuperBoxCardTier = 0;
  std::vector<int> ChainLoginCash;  // By day of the run of logins; the last for every day after.
  int DiaMemberDailyCash = 0;
  int GoldMemberDailyGold = 0;
  int RuneInvenDefaultSize = 0;
  int RuneInvenAddingSize = 0;
  int RuneInvenExpandPrice = 0;
  int StaminaChargeTimeByMinute = 0;
  int GachaBroadcastGap = 0;
  double TeamBonusRatio = 0;
  std::vector<double> SkillEnchantPriceRatioByTier;
  std::vector<double> PSLogBase;  // The plus-stat formula, by tier.
  std::vector<double> PSAddValue;
  double PSMultiplier = 0;
  std::vector<int> DoubleEnchantGemCntByGrade;
  int MaxUserLevel = 0;
  int MineGoldPerDrop = 0;
  int NormalGoldPerDrop = 0;
  int FirstIntroSceneID = 0;
  int IntroQuestID = 0;
  std::string AndroidMarketURL;
  std::string AppleMarketURL;
  int StaminaRechargeCount = 0;
  int StaminaRechargePrice = 0;
  int DungeonResultMulliganPrice = 0;
  int MineResurrectionGold = 0;
  double StaminaRechargePriceInc = 0;
  double ResurrectionGoldRatio = 0;
  double MineGasDamageRatio = 0;
  std::vector<std::string> FastTypeEffLanguages;
  float FastTypeEffSpeedRatio = 0;
  int MaxExtraFriendSlot = 0;
  int ExtraFriendSlotPriceRatio = 0;
  int MaxExtraFriendSlotPrice = 0;
  int RandomRuneLevelRange = 0;
  int KingdomShopItemCount = 0;
  std::vector<UrlInfo> MainCommunity;
  std::vector<UrlInfo> SubCommunity;
  std::vector<UrlInfo> FAQURL;
  std::vector<UrlInfo> HelpdeskURL;
  int GetRaidListDelay = 0;    // Seconds.
  int GetRaidDetailDelay = 0;  // Seconds.
  int RaidFriendListRefreshMin = 0;
  int RaidMaxAdditionalCardCount = 0;
  int MaxSoulStone = 0;
  int RaidPickRewardRank = 0;
  int RaidPickRewardPieceCount = 0;
  double RaidBoxCountPerStamina = 0;
  int RaidAttackHours = 0;                    // From the summons to the end of the attacks.
  int RaidCalculationMinutes = 0;             // From the end of the attacks to the rewards.
  std::vector<double> RaidBoxTierChance;      // Wood, silver, gold.
  std::vector<GeneralReward> RaidBoxRewards;  // What a box of each tier holds.
  int RaidResidentSummonHours = 0;            // How often the residents summon a boss of their own.
  double RaidPieceDropChance = 0;  // Of a counted battle dropping a piece of the boss's card.
  std::vector<int> ComposeRunePriceFactor;  // By tier.
  std::vector<int> ComposeRuneScore;        // By tier.
  float ComposeRuneScoreFactor = 0;
  float ComposeRuneAveScore = 0;
  int ComposeRuneAddReqLevel = 0;
  int DailyQuestErrorScene = 0;
  int DailyQuestScene = 0;
  int DailyQuestIngScene = 0;
  int DailyQuestAllFinishCash = 0;
  int DailyQuestCount = 0;                  // Dealt each server day.
  int DailyQuestChangeCount = 0;            // Changes each dealt quest allows.
  std::vector<double> RandomRuneGradeProb;  // By tier.
  int ChocoElixirExp = 0;
};

}  // namespace orvalen
