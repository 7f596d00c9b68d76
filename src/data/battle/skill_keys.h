#pragma once

#include "data/battle/keyword.h"

// The words in which a card skill is written. docs/battle.md says what each one does.
namespace orvalen {

// When a skill fires. The five moments from OnGameStart on belong to the player's own skills.
VOCABULARY(Timing, Unknown, None, BeforeBattleStart, OnApplied, OnGiveField, BeforeSkillCheck,
           OnUpdateCombination, BeforeAttackReady, BeforeAttackReady2, BeforeHeal, BeforeCardHeal,
           BeforeAttackStart, BeforeCardAttack, BeforeTargeting, BeforeHit, OnHit, OnCriticalHit,
           OnKill, NoKillHit, AfterHit, AfterAttackFinished, BeforeGoTrash, GoTrashWithoutAttack,
           GoTrashWithoutHeal, AfterGoTrash, Wait, WaitAfterCombi, OnProceedTurn, BeforeMonsterTurn,
           AfterMonsterTurn, OnGameStart, OnEnterStage, OnShuffle, OnUserDie, OnUserResurrect)

// What must hold for it to fire. The last two are tested before the battle only.
VOCABULARY(SkillCondition, Unknown, None, Always, NoMagic_, Magic_, Double, Flush, Triple, Straight,
           AllElement, Fire, Water, Earth, Special, Classic, Sub, Leader, NonLeader,
           _2SameSkillOrMore, _3SameSkill, _3SameSkillDiffCards, SameElement, Left, Center, Right,
           MonCntLess, MonCntMore, MonCnt, SwapChanceCnt, SwapChanceCntGE, SwapChanceCntLE,
           NoShield, HighestAtk, HighestRcv, ExistCardsInField, ExistSameTypeInFieldHand,
           ExistSameTypeInField, ExistSameTypeInHand, ExistCardInHand, ExistCardInDeck,
           ExistCardInUsed, CompleteSetInField, DeckCount, UsedCount, UserHPRatioLessEq,
           UserHPRatioGreater, UserHPRatioGreaterEq, CardDiscarded, CriticalChanceGreater,
           FieldAllSword, FieldAllMagic, FieldAllFaith, StartingCard, ExistCardsInBattle)

// Which cards it reaches.
VOCABULARY(CardTargetRule, Unknown, None, Me, Other, All, Center, Field_0, Field_1, Field_2, Right,
           RightAll, Left, LeftAll, BothSide, DiffElement, SameElement, SameElementNotMe, SameClass,
           SameClassNotMe, SameJob, SameJobNotMe, LowerTierThanMe, ThisSkillOwner, InDeckJob_,
           InUsedJob_, OnFieldID_, OnDeckID_)

// What it does to them. From IncreaseStatAtk on, the effects act on owned cards, before the battle.
VOCABULARY(CardEffect, Unknown, None, TimeTravel, IncreaseAtk, ChangeAtk, IncreaseRcv, ChangeRcv,
           RcvToAtk, AtkToRcv, IncreaseAtkCntPersist, ChangeAtb, ChangeAtbToMine, ChangeAtbPersist,
           ChangeAtbToMinePersist, ChangeJob, RecoverHP, Recover, Discard, Clone, CloneNoSkill,
           CloneToDeck, CloneNoSkillToDeck, CloneAttackNoSkillToDeck, DestroyCard, CreateCard,
           CreateCardToDeck, CreateCardCopyStat, CreateCardCopyStatToDeck, CreateCardSetAtkToDeck,
           CreateCardSetAtkAsParam2ToDeck, CreateCardSetSkillExtraValueToDeck, Explorsion,
           NextCardFromUsed, FindCardInDeck, SpiritBomb, FixedDamage, FixedDamageByTargetDef,
           IncreaseAtkCnt, MultiAttack, IncreaseAtkCntWhileNextAppear, IncreaseRcvCnt,
           IncreaseRcvCntPersist, ArmorPierce, Leech, Critical, CriticalRatio, CriticalDamage,
           DoubleHeal, MassAttack, Splash, SplashAll, IncreaseAtkPersist,
           IncreaseAtkWhileNextAppear, ChangeAtkRatioPersist, AtkCompetive, IncreaseRcvPersist,
           IncreaseRcvWhileNextAppear, RcvCompetive, ChangeAtbSuper, ToDeckAfterAttack, Stay,
           FreeDiscard, HeavyCard, SpeedSwap, Carnivalism, SecondLeader, RandomSubSkill,
           IncreaseStatAtk, IncreaseStatRcv, IncreaseStatHth, IncreaseHth, CriticalChance,
           NeverHandCard, GiveSkill, WildJob, WildAtb, WildCard, MaxCost)

// Which monsters it reaches.
VOCABULARY(MonsterTargetRule, Unknown, None, All, SameElement, Fire, Water, Earth, TargetLeftRight,
           UserSelectedTarget, Target, PoisonedTarget, Poisoned, StunnedTarget, Stunned, Random,
           RandomTwo)

// What it does to them. From NONE on, the keys are the debuffs, in the order of their numbers.
VOCABULARY(MonsterEffect, Unknown, None, PoisonBurst, PoisonBurstCure, FixedDamageByDef,
           FixedDamage, Damage, NONE, Stun, AtkDecreaseFixed, AtkDecreaseRatio, DefDecreaseFixed,
           DefDecreaseRatio, Poison, ExtraFixedDamageOnDamage, HealUserOnDamage, ExDmgHealOnDamage,
           ChangeAtb, Untaunt)

// What it does to the player at once. Any other text is read as a buff (UserBuff::Apply).
VOCABULARY(UserEffect, Unknown, None, MaxHPChange, RecoverHP, RecoverMaxHP, ChangeHPByCurrentHP,
           RemoveShield, DeckToTrash, FieldsToTrash, AllDeckToTrash, AddSwapChance, UseSwapChance,
           SetNoTrick, AddMana, RemoveAllClonedCards, RemoveAllClonedCardsFromThisSkill)

VOCABULARY(DungeonEffect, Unknown, None, AddExtraComponentToDungeon, AddExtraComponentToStage)

// What scales a parameter.
VOCABULARY(ParamMod, Unknown, None, CONBO_POINT, COMBO_POINT, REMAINING_HP_RATIO,
           REMAINING_HP_RATIO_INV, CURRENT_HEALTH, LOST_HEALTH, MAX_HEALTH, INIT_HEALTH,
           CARD_ORIGIN_ATTACK, CARD_ATTACK, CARD_ORIGIN_RECOVER, CARD_RECOVER, USER_SHIELD,
           TOTAL_CARD_COUNT, DECK_COUNT, USED_COUNT, ENEMY_COUNT, SWAP_CHANCE_COUNT,
           CLONED_CARD_COUNT, CLONED_CARD_COUNT_IN_DECK, CLONED_CARD_COUNT_IN_USED,
           SKILL_EXTRA_VALUE, AtkFromFieldCardMID_, HAND_CARD_COUNT_JOB_CAT_, HAND_CARD_COUNT_JOB_,
           RemainLifeTime, MOD_USER_LEVEL)

// A further test that a monster skill may ask for.
VOCABULARY(MonsterCondition, Unknown, None, TotalMonsterCountE, TotalMonsterCountLE, TurnL, TurnE,
           TurnG, Fire, Water, Earth)

}  // namespace orvalen
