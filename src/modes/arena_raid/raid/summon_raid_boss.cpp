/*
 * Runs the panel on which a player picks a raid boss and a level, then pays to summon that boss.
 * Enabling the panel rebuilds the row of bosses from the current season and centres both scrollers
 * a frame later. Taps and level steps only move a scroller; OnFrame then turns what lies nearest
 * each centre into curBossElt and curLevel. UpdateInfo and SummonBoss work from those two fields
 * and do nothing until both are usable. A successful reply from the server stores the raid,
 * announces the change and closes the panel.
 */
#include "modes/arena_raid/raid/summon_raid_boss.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "backend/game_server.h"
#include "cards/views/card_viewer_base.h"
#include "data/battle/monster_info.h"
#include "data/raid_rules.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/count.h"
#include "foundations/widgets/tooltip.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {

COMPONENT(RaidBossElt, FIELD(img), FIELD(shadow), FIELD(atb), FIELD(selected), HANDLER(OnClick));
COMPONENT(RaidLevelElt, FIELD(label));
COMPONENT(SummonRaidBoss, FIELD(centerPos), FIELD(raidBossEltTemplate), FIELD(grid),
          FIELD(scrollView), FIELD(centerOnChild), FIELD(centerPosLevel), FIELD(levelEltTemplate),
          FIELD(gridLevel), FIELD(scrollViewLevel), FIELD(centerOnChildLevel), FIELD(bossName),
          FIELD(attack), FIELD(turn), FIELD(defence), FIELD(skillCount), FIELD(hpGauge),
          FIELD(skillTooltip), FIELD(soulStoneCount), FIELD(gemCount), FIELD(gemImg),
          HANDLER(PlusLevel), HANDLER(MinusLevel), HANDLER(SummonBoss));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kBossHeight = 190;
// Closer to the centre than this, a boss is drawn at full size. The slope in OnFrame gives 1.125 -
// 0.125 = 1 at this very distance, so the size does not jump there.
constexpr float kNear = 0.1f;

// The element must not be null and must have been through Apply, since its ID is -1 until then.
const MasterMonster& MonsterOf(const Ref<RaidBossElt>& elt) {
  return MasterTable::Instance().MasterMonster[elt->MonsterID()];
}

// The bar of a boss's health, in its element's colour, or in a shade that tells earth from fire
// for those who see them alike.
void TintHealth(const Gauge& gauge, const std::string& element) {
  const Ref<Image> fill = gauge.bar ? gauge.bar->foreground : nullptr;
  if (!fill) {
    return;
  }
  const bool blindEarth = GameManager::ColorBlindMode() && element == "Earth";
  fill->SetSprite(blindEarth ? "monster_life_bar" : "monster_HP_" + element);
  // One gauge serves each boss in turn, so white has to be set too: otherwise the tint of an Earth
  // boss would stay on the next one's bar.
  fill->SetColor(blindEarth ? ClientUtil::GetAttributeColor(CardAttribute::Earth) : Color::White());
}

}  // namespace

void RaidBossElt::OnWake() {
  selected->SetActive(false);
}

void RaidBossElt::Apply(const MasterMonster& monster, Ref<SummonRaidBoss> owner) {
  owner_ = std::move(owner);
  monsterID_ = monster.ID;
  // A picture that has no height yet is given kBossHeight instead.
  CardViewerBase::SetMonsterImage(monster.Img, img->Height() > 0 ? img->Height() : kBossHeight,
                                  {img, shadow});
  atb->SetSprite("CardInner_" + monster.Element);
}

void RaidBossElt::OnClick() {
  if (owner_) {
    // Only scrolls. The choice itself changes in OnFrame, once this element is the nearest to the
    // centre.
    owner_->SetCenter(this);
  }
}

void RaidBossElt::SetSelected(bool shown) const {
  selected->SetActive(shown);
}

void RaidLevelElt::Apply(int value) {
  level = value;
  label->SetText(ToText(value));
  // SelectLevel parses this name back into a number, and StepLevel and CentreOnOpening search for
  // it, so it must stay the bare ToText of the level.
  node().SetName(ToText(value));
}

void SummonRaidBoss::OnWake() {
  // The templates are only copied from, and each copy is switched on after it is made.
  raidBossEltTemplate->SetActive(false);
  levelEltTemplate->SetActive(false);
}

void SummonRaidBoss::OnStart() {
  BuildLevelWheel();
}

void SummonRaidBoss::BuildLevelWheel() const {
  for (const MasterRaid& row : MasterTable::Instance().MasterRaid) {
    const Ref<RaidLevelElt> elt = Instantiate(levelEltTemplate, gridLevel);
    // Each new element goes in front of the earlier ones, so the wheel runs against the table:
    // rows 1, 2, 3 end up as 3, 2, 1.
    elt->node().SetSiblingIndex(0);
    elt->SetActive(true);
    elt->Apply(row.Level);
  }
  gridLevel->Reposition();
  scrollViewLevel->ResetPosition();
}

void SummonRaidBoss::OnEnabled() {
  // Without a season the panel switches itself off before it touches the old elements or the
  // choice.
  const MasterRaidSeason* season = RaidRules::CurrentSeason(Util::GetServerTime());
  if (!season) {
    Hub().Toast(GetLocalStr("NOT_RAID_SEASON"), 100);
    node().SetActive(false);
    return;
  }
  for (const Ref<RaidBossElt>& elt : elts) {
    if (elt) {
      elt->node().Destroy();
    }
  }
  elts.clear();
  // The elements are new, so the old choice would point at one that is gone.
  curBossElt = nullptr;
  for (const int monsterID : season->BossMonsters) {
    const Ref<RaidBossElt> elt = Instantiate(raidBossEltTemplate, grid);
    elt->SetActive(true);
    elt->Apply(MasterTable::Instance().MasterMonster[monsterID], this);
    elts.push_back(elt);
  }
  int level = Preferences::GetInt(kLastLevelKey, -1);
  // -1 stands for no saved level; SelectLevel also stores it for a name that is not a number.
  if (level == -1) {
    level = RaidRules::FirstLevelOffered(Hub().user.Level);
  }
  StartRoutine(CentreOnOpening(level));
}

Routine SummonRaidBoss::CentreOnOpening(int level) {
  co_await NextFrame();
  grid->Reposition();
  scrollView->ResetPosition();
  if (!elts.empty()) {
    // The middle boss: index 2 of five, and also index 2 of four, the later of the middle pair.
    SetCenter(elts[elts.size() / 2]);
  }
  // A level with no node on the wheel, such as a saved one that the table has since lost, leaves
  // the wheel where it is.
  if (const Ref<Node> wanted = gridLevel->node().Find(ToText(level))) {
    centerOnChildLevel->CenterOn(wanted);
  }
}

void SummonRaidBoss::SetCenter(const Ref<RaidBossElt>& target) const {
  if (target) {
    centerOnChild->CenterOn(target->node());
  }
}

void SummonRaidBoss::OnFrame() {
  if (centerOnChild->Centered()) {
    Ref<RaidBossElt> nearest;
    float best = 0;
    for (const Ref<RaidBossElt>& elt : elts) {
      const float d = std::abs(centerPos->Position().x - elt->node().Position().x);
      // Size falls with distance down to a half: 0.3 away gives 1.125 - 0.375 = 0.75, and from 0.5
      // on it stays at 0.5.
      elt->node().SetLocalScale(d < kNear ? 1.0f : std::max(0.5f, 1.125f - 1.25f * d));
      // The first element is taken whatever its distance, so the starting zero in best is never
      // compared. On a tie the earlier one stays.
      if (!nearest || d < best) {
        nearest = elt;
        best = d;
      }
    }
    // With no bosses this passes null, which SelectBoss ignores.
    SelectBoss(nearest);
  }
  if (centerOnChildLevel->Centered()) {
    Ref<Node> nearest;
    float best = 0;
    for (const Ref<Node>& child : gridLevel->Items()) {
      // The wheel turns vertically, so y is compared here where the bosses compare x.
      const float d = std::abs(centerPosLevel->Position().y - child->Position().y);
      if (!nearest || d < best) {
        nearest = child;
        best = d;
      }
    }
    SelectLevel(nearest);
  }
}

void SummonRaidBoss::SelectBoss(const Ref<RaidBossElt>& elt) {
  // OnFrame calls this again and again with the same element, so an unchanged choice must cost
  // nothing.
  if (!elt || elt == curBossElt) {
    return;
  }
  // Set here and not in UpdateInfo, so the name shows even before a level has been chosen.
  bossName->SetText(MonsterOf(elt).GetName());
  if (curBossElt) {
    curBossElt->SetSelected(false);
  }
  curBossElt = elt;
  curBossElt->SetSelected(true);
  UpdateInfo();
}

void SummonRaidBoss::SelectLevel(const Ref<Node>& centered) {
  if (!centered || centered->Name() == ToText(curLevel)) {
    return;
  }
  curLevel = TryParseInt(centered->Name()).value_or(-1);
  // Saved at each change, so the next opening starts from this level.
  Preferences::SetInt(kLastLevelKey, curLevel);
  UpdateInfo();
}

void SummonRaidBoss::StepLevel(int step) const {
  // Past either end of the wheel no node has the name, and the step does nothing. Until OnFrame
  // has picked up the new level, a second press aims at the same neighbour.
  if (const Ref<Node> next = gridLevel->node().Find(ToText(curLevel + step))) {
    centerOnChildLevel->CenterOn(next);
  }
}

void SummonRaidBoss::UpdateInfo() {
  const MasterRaid* row = RaidRules::LevelRow(curLevel);
  // Boss and level are chosen separately, so the first of the two choices usually ends here and
  // the second fills the panel.
  if (!curBossElt || !row) {
    return;
  }
  const MasterMonster& boss = MonsterOf(curBossElt);
  // A throwaway monster works out the figures for this boss with the level's deltas; only its
  // numbers are shown.
  MonsterInfo preview;
  preview.RaidBoss = true;
  preview.Generate(nullptr, boss.ID, row->HealthDelta, row->AttackDelta, 0);
  hpGauge->SetGauge(preview.health, preview.health, true);
  TintHealth(*hpGauge, boss.Element);
  attack->SetText(ToText(preview.attack));
  turn->SetText(Format(GetLocalStr("CODE_TURN"), boss.Turn));
  defence->SetText(preview.defence < 1 ? "-" : ToText(preview.defence));
  ShowSkills(preview.skill);
  soulStoneCount->SetText(ToText(row->ReqSoulStone, "N0"));
  gemCount->SetText(ToText(row->ReqGem, "N0"));
  // The same text, such as "EarthGem", names the sprite here and the currency in SummonBoss.
  gemImg->SetSprite(boss.Element + "Gem");
}

void SummonRaidBoss::ShowSkills(std::span<const int> skills) const {
  std::string lines;
  std::string names;
  for (const int id : skills) {
    const auto& table = MasterTable::Instance().MasterMonsterSkill;
    // Has must come before the lookup, so that an unknown ID is skipped and not read.
    if (id <= 0 || !table.Has(id) || !table[id].ShowOnScoutInfo) {
      continue;
    }
    const MasterMonsterSkill& skill = table[id];
    lines += (lines.empty() ? "" : "\n") +
             fmt::format("[FF7200][{}][-] {}", skill.GetName(), skill.GetDesc());
    // A name is never split between lines: only the dots between them break.
    std::string name = skill.GetName();
    // The search resumes at the replaced spot. Neither UTF-8 byte of the no-break space is a plain
    // space, so the loop moves on.
    for (size_t space = name.find(' '); space != std::string::npos; space = name.find(' ', space)) {
      name.replace(space, 1, "\u00A0");
    }
    names += (names.empty() ? "" : " · ") + name;
  }
  // Both texts are set even when no skill qualified, which clears those of the previous boss.
  skillTooltip->TOOLTIP_STRING = lines;
  skillCount->SetText(names);
}

void SummonRaidBoss::SummonBoss() {
  const MasterRaid* row = RaidRules::LevelRow(curLevel);
  if (!curBossElt || !row) {
    return;
  }
  const MasterMonster& boss = MonsterOf(curBossElt);
  GameManager& hub = Hub();
  // Soul stones are asked about first, and gems only if that succeeded. Either refusal ends the
  // summoning before the question.
  if (!hub.OnUsing(row->ReqSoulStone, "SoulStone") ||
      !hub.OnUsing(row->ReqGem, boss.Element + "Gem")) {
    return;
  }
  // Both lists need at least one value, as minmax has no result for an empty range. Pieces of 3, 2
  // and 5 are shown as 2 and 5.
  const auto [fewest, most] = std::ranges::minmax(row->BossCardPiece);
  const auto [lowest, highest] = std::ranges::minmax(row->RaidBoxRatio);
  const std::string question =
      Format(GetLocalStr("POPUP_SUMMON_RAID_BOSS"), row->Level,
             GetLocalStr(row->SummonerReward.RewardType), row->SummonerReward.RewardValue,
             GetLocalStr(row->SummonerFailReward.RewardType), row->SummonerFailReward.RewardValue,
             fewest, most, RaidRules::Boxes(*row, lowest), RaidRules::Boxes(*row, highest));
  // The IDs are copied when the question is put, so a yes summons the boss and level it named,
  // even if the selection has moved since.
  hub.ShowYesNoPopUpBox(question, IfAlive([this, monsterID = boss.ID, raidID = row->ID] {
                          Summon(monsterID, raidID);
                        }));
}

void SummonRaidBoss::Summon(int monsterID, int raidID) {
  GameServer::Instance()->CallCloudFunc("SummonRaidBoss", KeepAlive(&SummonRaidBoss::OnSummoned),
                                        {{"MonsterID", monsterID}, {"RaidID", raidID}});
}

void SummonRaidBoss::OnSummoned(bool success, const Dict& data) {
  if (!success) {
    // The error code doubles as the key of its message. With no code the failure is silent, and in
    // both cases the panel stays open.
    if (const std::string errNo = data["ErrNo"].ToString(); !errNo.empty()) {
      Hub().Toast(GetLocalStr(errNo), 100);
    }
    return;
  }
  if (const Value* raid = data.Find("RaidInfo")) {
    auto summoned = std::make_shared<UserRaid>(FromValue<UserRaid>(*raid));
    // std::move is only a cast, so objectId can still be read for the key; the pointer is emptied
    // by the assignment itself.
    Hub().raidDetailInfos[summoned->objectId].raidInfo = std::move(summoned);
  }
  // Announced after the raid is stored, so that a listener can already find it.
  RadioStation::RaidListChanged();
  node().SetActive(false);
}

}  // namespace orvalen
