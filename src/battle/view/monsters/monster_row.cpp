// The row of monsters, and the messages that bring them in and take them away.
#include <algorithm>
#include <array>

#include "app/hub/game_manager.h"
#include "battle/view/game_view.h"
#include "battle/view/message_handlers.h"
#include "battle/view/monsters/monster_skill_view.h"
#include "battle/view/monsters/monster_viewer.h"
#include "battle/view/monsters/stage_widgets.h"
#include "foundations/client_util.h"
#include "foundations/widgets/count.h"
#include "modes/adventure/lab/doctors_lab_intro_popup.h"
#include "platform/core/error.h"
#include "platform/core/lists.h"
#include "platform/motion/spring_mover.h"
#include "platform/ui/image.h"

namespace orvalen {

MESSAGE_HANDLER(EnterStage);
MESSAGE_HANDLER(MineStoneStart);
MESSAGE_HANDLER(MonsterAppear);
MESSAGE_HANDLER(Summon);
MESSAGE_HANDLER(MonsterRetreat);
MESSAGE_HANDLER(MutantMonster);
MESSAGE_HANDLER(DoctorMutant);
MESSAGE_HANDLER(Regen);
MESSAGE_HANDLER(MonsterDead);

namespace {

// Monsters that drop in start this far above their place, and those that flee end there.
constexpr Vec3 kOverhead = {0, 300, 0};
constexpr float kSlideStrength = 10;
constexpr float kSplitStrength = 8;
// Four stand a little smaller than three and wider apart, and five or more smaller again, as small
// as their gauges' numbers may be, so that each one's gauges keep clear of its neighbours' and the
// outer ones still keep to the screen.
constexpr float kCrowdedGap = 120;
// Six do not fit side by side at that size: every second one stands a rank further back, its gauges
// above its neighbours' and clear of them, even when one of it steps forward to taunt, and the row
// closes up.
constexpr float kRankedGap = 96;
constexpr float kBackRank = 80;
// A monster's gauges reach further to its left, where its turn count stands, than to its right. In
// a crowded row they stand this much to the right under their monster, so that they keep as far
// from their neighbours on either side and the outer ones as far from either edge.
constexpr float kCrowdedGaugeLean = 13.5f;
// A boss's gauges are wider than its helpers', as far as the row leaves room for them: in a row of
// three the outer ones would reach off the screen, and in a crowded row into their neighbours'.
constexpr float kWidestGaugeOfThree = 104;
constexpr float kWidestCrowdedGauge = 96;
// A boss's badge is a star that reaches this much further to the left than a helper's ring, so in
// a crowded row its gauges are that much shorter and lean half as much further, to end where a
// helper's would on either side.
constexpr float kStarBadgeReach = 6;
constexpr int kStarBadgeTier = 2;

bool IsRanked(int count) {
  return count >= 6;
}

bool IsCrowded(int count) {
  return count >= 4;
}

float RowScale(int count) {
  return count >= 5 ? 0.82f : 1;
}

float RowGap(int count) {
  if (count < 4) {
    return 110 * (1 + 0.05f * static_cast<float>(count));
  }
  return IsRanked(count) ? kRankedGap : kCrowdedGap;
}

// The stage under the row comes as close as the row's width allows.
float StageScale(int count) {
  constexpr std::array kByCount = {1.8f, 1.8f, 1.8f, 1.6f, 1.3f, 1.3f};
  return kByCount[std::clamp<size_t>(count, 0, kByCount.size() - 1)];
}

}  // namespace

Ref<MonsterViewer> GameView::MonsterView(int monsterID) const {
  const auto* view = monsterMap.Find(monsterID);
  if (view == nullptr) {
    throw Error("monster {} has no view", monsterID);
  }
  return *view;
}

Ref<MonsterViewer> GameView::TakeMonsterView() {
  while (true) {
    const auto view = monsterPool->Instantiate(monsterPrefab, true)->Get<MonsterViewer>();
    // A monster that came back to life after it had faded away is still queued in the pool.
    if (view->dead || !monsterMap.contains(view->monsterInfoDepricated.ID)) {
      return view;
    }
  }
}

Ref<MonsterViewer> GameView::CreateMonster(const MonsterInfo& mi) {
  const auto* known = monsterMap.Find(mi.ID);
  const bool isNew = known == nullptr;
  const Ref<MonsterViewer> view = isNew ? TakeMonsterView() : *known;
  if (isNew) {
    monsterMap.erase(view->monsterInfoDepricated.ID);
    monsterMap[mi.ID] = view;
    SetMonsterPos(view, monsterPos, Vec3(0));
  }
  view->SetMonsterInfo(mi);
  view->Initialize();
  LeanGauges(*view);
  if (isNew && mi.HasSkill(MonsterSkillType::Regen)) {
    UpdateTurnText(-1, &mi);
  }
  return view;
}

Vec3 GameView::GetMonsterPos(int monsterIndex) const {
  const auto count = static_cast<float>(totalMonsterCntOnStage);
  const bool back = IsRanked(totalMonsterCntOnStage) && monsterIndex % 2 == 1;
  return {RowGap(totalMonsterCntOnStage) * (static_cast<float>(monsterIndex) - (count - 1) / 2),
          back ? kBackRank : 0, 0};
}

void GameView::LeanGauges(MonsterViewer& view) const {
  const int count = totalMonsterCntOnStage;
  const MasterMonster& row = view.monsterInfoDepricated.GetMasterMonster();
  const float star = row.Tier >= kStarBadgeTier ? kStarBadgeReach : 0;
  view.hpBar->node().SetLocalX(IsCrowded(count) ? kCrowdedGaugeLean + star / 2 : 0);
  float width = static_cast<float>(row.BarSize);
  if (IsCrowded(count)) {
    width = std::min(width, kWidestCrowdedGauge) - star;
  } else if (count >= 3) {
    width = std::min(width, kWidestGaugeOfThree);
  }
  view.SetBarWidths(width);
}

void GameView::MonsterFieldScale(int cnt, float t) {
  totalMonsterCntOnStage = cnt;
  for (const auto& [id, view] : monsterMap) {
    LeanGauges(*view);
  }
  Tween::Scale(monsterPos, RowScale(cnt), t);
  Tween::Scale(monsterPos->Parent(), StageScale(cnt), t);
  Tween::Scale(backGroundImg, 1 + (RowScale(cnt) - 1) * 0.25f, t);
}

void GameView::MonsterReposition(int monsterID, int index, bool immediatly, bool appear,
                                 float str) {
  if (immediatly) {
    SetMonsterPos(MonsterView(monsterID), monsterPos,
                  GetMonsterPos(index) + (appear ? kOverhead : Vec3(0)));
  } else {
    MoveMonster(MonsterView(monsterID), monsterPos, GetMonsterPos(index), str);
  }
}

void GameView::MoveMonster(const Ref<MonsterViewer>& mv, const NodeArg& parent, const Vec3& pos,
                           float strength) {
  mv->node().SetParent(parent);
  SpringMover::ToLocal(mv, pos, strength);
}

void GameView::MoveMonster(const Ref<Node>& mover, const NodeArg& target, const Vec3& offset,
                           float strength) {
  SpringMover::ToWorld(mover, target->ToWorld(offset), strength);
}

void GameView::SetMonsterPos(const Ref<MonsterViewer>& mv, const NodeArg& parent, const Vec3& pos) {
  SpringMover::StopOn(mv);
  mv->node().SetParent(parent, Keep::Local);
  ClientUtil::InitTransform(mv);
  mv->node().SetLocalPosition(pos);
}

bool GameView::IsMonsterPlaced(int monsterID) const {
  return MonsterView(monsterID)->node().Parent() == monsterPos;
}

bool GameView::InitMonsterPos(int monsterID) {
  if (IsMonsterPlaced(monsterID)) {
    return false;
  }
  int slot = 0;
  for (const auto& monster : State().DungeonInfo.GetCurrentStage()->Monsters) {
    if (monster->ID == monsterID) {
      break;
    }
    slot += monster->treated ? 0 : 1;
  }
  MonsterView(monsterID)->SetActive(true);
  SetMonsterPos(MonsterView(monsterID), monsterPos, GetMonsterPos(slot));
  return true;
}

void GameView::RebuildMonsters() {
  for (const auto& [id, view] : std::exchange(monsterMap, {})) {
    view->monsterInfoDepricated.ID = -1;
    view->SetActive(false);
  }
  const StageInfo* stage = State().DungeonInfo.GetCurrentStage();
  std::vector<Ref<MonsterViewer>> row;
  if (stage != nullptr) {
    for (const auto& monster : stage->Monsters) {
      if (!monster->treated) {
        row.push_back(CreateMonster(*monster));
      }
    }
  }
  MonsterFieldScale(CountOf(row), 0.2f);
  for (int i = 0; i < CountOf(row); ++i) {
    SetMonsterPos(row[i], monsterPos, GetMonsterPos(i));
    row[i]->UpdateTaunt(false);
  }
  monsterSkillView->Apply(false);
}

void GameView::UpdateTaunt(int monsterID, bool tween) {
  MonsterView(monsterID)->UpdateTaunt(tween);
}

void GameView::DropMonsterIn(const Ref<MonsterViewer>& view, const Vec3& place) {
  SetMonsterPos(view, monsterPos, place + kOverhead);
  MoveMonster(view, monsterPos, place, kSlideStrength);
  view->ShowHPBar();
  monsterSkillView->Apply(false);
}

void GameView::MonsterSummon(int monsterID, std::string_view particle) {
  const Ref<MonsterViewer> view = MonsterView(monsterID);
  AddEffect(view->particlePivot, particle, 1);
  view->ShowHPBar();
}

Routine GameView::EnterStage(MessagePtr m) {
  co_await Seconds(0.5f);
  if (!hideUIForEventScene && State().GameMod() != BattleMode::kMine) {
    stageIndicator->Close();
    stageIndicator->stageNum = m->Param1;
    stageIndicator->totalStageNum = m->Param2;
    stageIndicator->SetActive(true);
    PlayBattleMusic(m->Param1 + 1 >= m->Param2);
    co_await Seconds(1);
  }
  UpdateTurnText(-1);
  MonsterFieldScale(m->Params.Get<int>("TotalMonCnt"), 0.2f);
  co_await Seconds(0.5f);
  co_await Act(m->children);
}

Routine GameView::MineStoneStart(MessagePtr m) {
  SetMonsterPos(CreateMonster(m->Params.Get<MonsterInfo>("MonsterInfo")), monsterPos, Vec3(0));
  monsterSkillView->Apply(false);
  co_await ActOnceLanded(m);
}

Routine GameView::MonsterAppear(MessagePtr m) {
  DropMonsterIn(CreateMonster(m->Params.Get<MonsterInfo>("MonsterInfo")),
                GetMonsterPos(m->Params.Get<int>("Index")));
  co_await ActOnceLanded(m);
}

Routine GameView::ActOnceLanded(MessagePtr m) {
  if (!m->children.empty()) {
    co_await Seconds(1);
    co_await Act(m->children);
  }
}

Routine GameView::Summon(MessagePtr m) {
  using SummonType = GameMaster::SummonType;
  const auto type = m->Params.Get<SummonType>("SummonType");
  const std::span<const int> order = m->Params.List<int>("Order");
  std::vector<int> newcomers;
  for (const MonsterInfo& monster : m->Params.List<MonsterInfo>("Summoned")) {
    CreateMonster(monster);
    newcomers.push_back(monster.ID);
  }
  MonsterFieldScale(CountOf(order), 0.3f);

  float strength = kSlideStrength;
  for (int i = 0; i < std::ssize(order); ++i) {
    const bool isNew = Contains(newcomers, order[i]);
    if (isNew && type == SummonType::Copy) {
      const Vec3 origin = MonsterView(m->Params.Get<int>("Summoner"))->node().LocalPosition();
      SetMonsterPos(MonsterView(order[i]), monsterPos, origin);
      strength = kSplitStrength;
    }
    MonsterReposition(order[i], i, isNew && type != SummonType::Copy, type == SummonType::Call,
                      strength);
  }
  co_await (type == SummonType::Copy ? NextFrame() : Seconds(0.5f));

  for (const int id : newcomers) {
    if (type == SummonType::Call) {
      const Ref<MonsterViewer> view = MonsterView(id);
      DropMonsterIn(view, view->node().LocalPosition() - kOverhead);
    } else {
      MonsterSummon(id, MonsterSkillRow(m->Params.Get<int>("CausedSkillID")).Particle2);
    }
  }
  co_await Seconds(0.5f);
  co_await Act(m->children);
}

Routine GameView::MonsterRetreat(MessagePtr m) {
  const Ref<MonsterViewer> leaver = MonsterView(m->Param1);
  leaver->HideHPBar();
  SpringMover::StopOn(leaver);
  // The screen reaches higher than the place it flees to, where it would hang in plain sight.
  leaver->node().SetLocalY(kOverhead.y * 3);
  if (firstTargetID == m->Param1) {
    SetFirstTarget(nullptr);
  }
  co_await Seconds(0.5f);
  const std::span<const int> order = m->Params.List<int>("Order");
  MonsterFieldScale(CountOf(order), 0.3f);
  for (int i = 0; i < std::ssize(order); ++i) {
    MonsterReposition(order[i], i, false, false, kSlideStrength);
  }
  monsterSkillView->Apply(false);
}

Routine GameView::MutantMonster(MessagePtr m) {
  const auto& monster = m->Params.Get<MonsterInfo>("MonsterInfo");
  const Ref<MonsterViewer> view = MonsterView(monster.ID);
  view->SetMonsterInfo(monster);
  AddEffect(view->particlePivot, "ParticleEffect/StrangeRayGunEff", 1);
  co_await Seconds(0.15f);
  view->UpdateInfo(false);
  view->UpdateScale();
  view->UpdateTaunt(true);
  monsterSkillView->Apply(false);
  co_await Seconds(0.35f);
}

Routine GameView::DoctorMutant(MessagePtr m) {
  if (labIntro->Show()) {
    co_await Seconds(2);
  }
  co_await Act(m->children);
}

Routine GameView::Regen(MessagePtr m) {
  const auto& monster = m->Params.Get<MonsterInfo>("MonsterInfo");
  const Ref<MonsterViewer> view = MonsterView(monster.ID);
  view->SetMonsterInfo(monster);
  view->UpdateInfo(false);
  UpdateTurnText(-1, &monster);
  Hub().OnQuestEvent("KillRegenMonster", 1);
  co_await Seconds(0.2f);
  co_await Act(m->children);
}

Routine GameView::MonsterDead(MessagePtr m) {
  MonsterView(m->TargetMonID)->Die();
  monsterSkillView->Apply(false);
  OnMonsterFell();
  co_await Act(m->children);
}

}  // namespace orvalen
