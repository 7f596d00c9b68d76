/*
 * Registers the fields of the tuning constants and of their link entries with the reflection
 * macros, and holds no logic of its own. The two lists mirror the structs in the header, member
 * for member and in the same order, which makes a gap easy to spot when the two are compared.
 */
#include "data/tables/const_value.h"

#include "platform/core/reflect.h"

namespace orvalen {

// UrlInfo is a plain struct with no MasterData behind it, hence no BASE entry. It needs its own
// list because the four link vectors of ConstValue, MainCommunity, SubCommunity, FAQURL and
// HelpdeskURL, hold it as their element.
REFLECT(UrlInfo, FIELD(Language), FIELD(Url), FIELD(UrlScheme), FIELD(UrlSchemeIOS),
        FIELD(BtnName));

// BASE brings in the members that ConstValue inherits from MasterData, so only its own are named
// here. Each FIELD takes the member's exact identifier, so a rename has to be made in the header
// and here together. A constant that is added to the struct alone is not part of this list and
// keeps its default from the header as far as reflection is concerned.
REFLECT(ConstValue, BASE(MasterData), FIELD(ArenaDelta), FIELD(ArenaPriceBase),
        FIELD(ArenaPriceInc), FIELD(ArenaStageCount), FIELD(ArenaMulliganCount),
        FIELD(ArenaPriceRatioByDeadStage), FIELD(CostSystem), FIELD(FriendPointPerStamina),
        FIELD(MaxFriendInviteCount), FIELD(FriendDisableDays), FIELD(FriendUseCooltime),
        FIELD(BaseMaxFriendCount), FIELD(IncMaxFriendCountLevel), FIELD(MaxFriendDeleteCount),
        FIELD(MaxFriendPoint), FIELD(LabResurrectionPriceRatio), FIELD(MaxLabKey),
        FIELD(LegendGuarenteeStandard), FIELD(MaxLegendAvoidOverlapCount),
        FIELD(IncLegendAvoidOverlapCount), FIELD(MasteryPageUnlockPrice),
        FIELD(RuneSettingUnlockPrice), FIELD(PlusToCost), FIELD(PlusToCostLegendRatio),
        FIELD(PlusToCostHeroRatio), FIELD(ReqDiaCntToBox), FIELD(SuperBoxCardTier),
        FIELD(ChainLoginCash), FIELD(DiaMemberDailyCash), FIELD(GoldMemberDailyGold),
        FIELD(RuneInvenDefaultSize), FIELD(RuneInvenAddingSize), FIELD(RuneInvenExpandPrice),
        FIELD(StaminaChargeTimeByMinute), FIELD(GachaBroadcastGap), FIELD(TeamBonusRatio),
        FIELD(SkillEnchantPriceRatioByTier), FIELD(PSLogBase), FIELD(PSAddValue),
        FIELD(PSMultiplier), FIELD(DoubleEnchantGemCntByGrade), FIELD(MaxUserLevel),
        FIELD(MineGoldPerDrop), FIELD(NormalGoldPerDrop), FIELD(FirstIntroSceneID),
        FIELD(IntroQuestID), FIELD(AndroidMarketURL), FIELD(AppleMarketURL),
        FIELD(StaminaRechargeCount), FIELD(StaminaRechargePrice), FIELD(DungeonResultMulliganPrice),
        FIELD(MineResurrectionGold), FIELD(StaminaRechargePriceInc), FIELD(ResurrectionGoldRatio),
        FIELD(MineGasDamageRatio), FIELD(FastTypeEffLanguages), FIELD(FastTypeEffSpeedRatio),
        FIELD(MaxExtraFriendSlot), FIELD(ExtraFriendSlotPriceRatio), FIELD(MaxExtraFriendSlotPrice),
        FIELD(RandomRuneLevelRange), FIELD(KingdomShopItemCount), FIELD(MainCommunity),
        FIELD(SubCommunity), FIELD(FAQURL), FIELD(HelpdeskURL), FIELD(GetRaidListDelay),
        FIELD(GetRaidDetailDelay), FIELD(RaidFriendListRefreshMin),
        FIELD(RaidMaxAdditionalCardCount), FIELD(MaxSoulStone), FIELD(RaidPickRewardRank),
        FIELD(RaidPickRewardPieceCount), FIELD(RaidBoxCountPerStamina), FIELD(RaidAttackHours),
        FIELD(RaidCalculationMinutes), FIELD(RaidBoxTierChance), FIELD(RaidBoxRewards),
        FIELD(RaidResidentSummonHours), FIELD(RaidPieceDropChance), FIELD(ComposeRunePriceFactor),
        FIELD(ComposeRuneScore), FIELD(ComposeRuneScoreFactor), FIELD(ComposeRuneAveScore),
        FIELD(ComposeRuneAddReqLevel), FIELD(DailyQuestErrorScene), FIELD(DailyQuestScene),
        FIELD(DailyQuestIngScene), FIELD(DailyQuestAllFinishCash), FIELD(DailyQuestCount),
        FIELD(DailyQuestChangeCount), FIELD(RandomRuneGradeProb), FIELD(ChocoElixirExp));

}  // namespace orvalen
