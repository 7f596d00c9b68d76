/*
 * Builds the small hand-made battle that the engine tests share, and the shortcuts for changing
 * and driving it. FillTables writes the few rows needed, the constructor lays a mid-fight state
 * over them, and the helpers then add skills, monsters and buffs or send actions. Helpers that
 * take a string of fields apply it over defaults, so a test names just what matters to it. The
 * random source starts from a fixed seed, so results repeat as long as the draws before them stay
 * the same.
 */
#include "battle/engine/battle_test.h"

#include "data/player/card_info.h"

namespace orvalen {
namespace {

// Indexed by the number of the CombinationType, so the order must follow that enum.
constexpr double kMasteredFactors[] = {1.2, 1.3, 2, 1.8, 1.4, 1.5, 1.5, 1.5};

void FillTables(SmallBattle& battle) {
  MasterTable& tables = battle.tables;
  // Plain rows take id 0 in both skill tables, so the skills that tests add get ids from 1 up.
  battle.SkillRowOf("");
  tables.MasterMonsterSkill.Add({});
  tables.ConstValue.Add(With(ConstValue(), "ArenaMulliganCount=2"));
  tables.MasterChapter.Add(
      With(MasterChapter(), "Img=Meadow ChapterNumber=1 BossID=1 Dungeons=[0]"));
  tables.MasterDungeon.Add(With(MasterDungeon(), "Stage=[[0,0],[1]] HealthDelta=1 AttackDelta=1"));
  tables.MasterMonster.Add(
      With(MasterMonster(), "Element=Fire HPPerLevel=10000 APPerLevel=100 Turn=3"));
  tables.MasterMonster.Add(
      With(MasterMonster(), "Element=Water HPPerLevel=500 APPerLevel=10 Turn=2"));
  for (int id = 0; id < SmallBattle::kCardCount; ++id) {
    MasterCard row = With(MasterCard(),
                          "Element=Fire Job=Knight MaxLv=1 STR=[100] LvLimit=[1] AtkRatio=1 "
                          "HthRatio=0.5 ShowArena=true");
    // Four cards to a tier: ids 0 to 3 are tier 0, 4 to 7 tier 1 and 8 to 11 tier 2. The draft
    // tests count on this.
    row.Tier = id / 4;
    tables.MasterCard.Add(row);
  }
  // Level 0 multiplies by 1, which is why combinations count for nothing until a test raises
  // MasteryLevel to 1.
  for (size_t kind = 0; kind < std::size(kMasteredFactors); ++kind) {
    const std::string name = EnumName(static_cast<CombinationType>(kind));
    tables.CombinationSkill.Add(With(MasterCardCombination(), "Level=0 Value=1 Type=" + name));
    tables.CombinationSkill.Add(
        With(MasterCardCombination(),
             fmt::format("Level=1 Value={} Type={}", kMasteredFactors[kind], name)));
  }
}

}  // namespace

// Puts a message before its children and walks the children in order. The pointers lead into the
// tree, so the caller must keep the tree alive while using them.
std::vector<const GameMessage*> AllOf(const GameMessage& tree, std::string_view type) {
  std::vector<const GameMessage*> found;
  if (tree.Type == type) {
    found.push_back(&tree);
  }
  for (const MessagePtr& child : tree.children) {
    std::ranges::copy(AllOf(*child, type), std::back_inserter(found));
  }
  return found;
}

SmallBattle::SmallBattle() {
  FillTables(*this);
  gm.battleStatus = std::make_shared<BattleSnapShot>(
      With(BattleSnapShot(),
           "PlayStatus=Normal:0 Started=true field=[0,1,2] hand=[3,4] deck=[5,6,7,8,9,10,11] "
           "extraIDGenerator=100"));
  state().InitRandomState(12345);
  user() = With(BattleUser(),
                "currentHP=1000 maxHP=1000 initHP=1000 maxMP=5 MaxSwapChance=3 HandCount=2 "
                "MaxHPRatio=1 MasteryLevel=[0,0,0,0,0,0,0,0]");
  // These ids must match the ones listed in field, hand and deck above.
  for (int id = 0; id < kCardCount; ++id) {
    gm.AddCard(*CardInfo::CreateMockCardInfo(id, id, 1, 0, false));
  }
  // The stages must exist before AddMonster, whose at() throws for a stage that is not there.
  state().DungeonInfo.Stages.resize(2);
  AddMonster(0);
  AddMonster(1);
}

int SmallBattle::SkillRowOf(std::string_view fields) {
  const auto plain = With(MasterSkill(),
                          "CardMagic=None CardTarget=Me MonMagic=None UserMagic=None "
                          "DungeonMagic=None Param1=[0] Param2=[0] MaxLv=5");
  return tables.MasterSkill.Add(With(plain, fields));
}

// Adds a new row at each call and gives the card that skill at level 1. The id returned lets a
// test check later whether the card still has the skill.
int SmallBattle::Teach(int cardID, std::string_view fields) {
  const int id = SkillRowOf(fields);
  gm.GiveCardSkill(&card(cardID), id, 1, nullptr);
  return id;
}

int SmallBattle::TeachMonster(std::string_view fields, int place) {
  const int id =
      tables.MasterMonsterSkill.Add(With(With(MasterMonsterSkill(), "ActivateChance=1"), fields));
  monster(place).skill.push_back(id);
  return id;
}

// The monster sits behind a shared pointer, so the reference stays good when more monsters join
// the stage.
MonsterInfo& SmallBattle::AddMonster(int stage) {
  MonsterInfo& added =
      *state().DungeonInfo.Stages.at(stage).Monsters.emplace_back(std::make_shared<MonsterInfo>());
  added.ID = state().GetNextID();
  added.Generate(nullptr, 0, 1, 1, stage);
  return added;
}

UserBuff& SmallBattle::AddBuff(std::string_view fields) {
  return user().userBuffList.emplace_back(With(With(UserBuff(), "lifeTime=9"), fields));
}

MessagePtr SmallBattle::Cast(int cardID, std::string_view fields) {
  const MessagePtr parent = gm.NewMessage();
  const auto skill =
      std::make_shared<Skill>(state(), SkillRow(SkillRowOf(fields)), &card(cardID), 1);
  return gm.ActivateSkill(skill, *parent) ? parent : nullptr;
}

// The skill stays in the monster's list afterwards, so it is still there if the test plays on.
MessagePtr SmallBattle::MonsterCasts(std::string_view fields) {
  MessagePtr parent = gm.NewMessage();
  gm.FireMonsterSkill(monster(), MonsterSkillRow(TeachMonster(fields)), false, *parent);
  return parent;
}

MessagePtr SmallBattle::Act(std::string_view name, int param1, int param2) {
  // A battle made by hand has no origin yet. One that is already set is kept, so a test may choose
  // its own before the first action.
  if (!gm.battleOrigin) {
    gm.battleOrigin = gm.battleStatus;
  }
  return gm.Action(UserAction(name, param1, param2), false);
}

// Steps a copy of the old generator until its state equals the new one, counting the steps. The
// work may only draw from the source: if it reseeded it, the copy might not meet the new state for
// a very long time.
int SmallBattle::Draws(const std::function<void()>& work) {
  SimpleRNG before = state().random;
  work();
  int draws = 0;
  for (; before.m_w != state().random.m_w || before.m_z != state().random.m_z; ++draws) {
    before.GetUint();
  }
  return draws;
}

}  // namespace orvalen
