// The names of the field's combinations, their multiplier, and the show that a new one puts on.
#include "battle/engine/game_master.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/message_handlers.h"
#include "foundations/widgets/count.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"
#include "platform/motion/tweener.h"
#include "platform/render/particles.h"
#include "platform/ui/label.h"

namespace orvalen {
namespace {

using Combos = std::vector<CardCombinationInfo>;

// Narrows the engine's multiplier for the whole list to the float that the labels and cards take.
// The list counts as one, so adding a combination means asking again with the longer list.
float MultiplierOf(const Combos& combos) {
  return static_cast<float>(GameMaster::GetMultiplier(combos));
}

// One to a line: those that multiply, and after an empty line those that add.
std::string ListTitles(const Combos& combos) {
  // Two lists keep the groups apart whatever order the combinations come in. A multiplying "A" and
  // an adding "B" give "A", an empty line and "+B"; with one group alone there is no empty line.
  // Untitled combinations are left out of the text, though MultiplierOf still counts them.
  std::vector<std::string> lines;
  std::vector<std::string> additions;
  for (const CardCombinationInfo& combo : combos) {
    if (combo.title.empty()) {
      continue;
    }
    if (combo.ValueToAdd == 0) {
      lines.push_back(combo.GetTitle());
    } else {
      additions.push_back("+" + combo.GetTitle());
    }
  }
  if (!lines.empty() && !additions.empty()) {
    lines.emplace_back();
  }
  lines.insert(lines.end(), additions.begin(), additions.end());
  return Join(lines, "\n");
}

// From 0 to 1, rising fastest for the first few combinations.
float HeatOf(float multiplier, double maximum) {
  // A maximum of 0 would divide by zero, so the share is then 0 and the heat rests at 0.15. Half
  // the maximum gives 0.275 + 0.421 + 0.15, about 0.85, and from roughly two thirds upward the sum
  // passes 1 and is clamped.
  const float share = maximum > 0 ? static_cast<float>(multiplier / maximum) : 0;
  return Clamp01(0.55f * share + std::sin(share) * std::cos(share) + 0.15f);
}

// The name of the effect for a mix of kinds, such as "DoubleFlush".
std::string MixName(const Combos& combos) {
  std::vector<CombinationType> kinds;
  for (const CardCombinationInfo& combo : combos) {
    if (combo.Type != CombinationType::Special) {
      kinds.push_back(combo.Type);
    }
  }
  // Sorting by enum value makes the name independent of the order in which the combinations
  // arrived. The result has to match the name of a node under combinationEffRoot, or
  // ShowCombiEffect finds nothing to switch on.
  std::ranges::sort(kinds);
  std::string name;
  for (const CombinationType kind : kinds) {
    name += EnumName(kind);
  }
  return name;
}

}  // namespace

MESSAGE_HANDLER(NewCombination);

void GameView::SetUpCombinationDisplay() {
  for (const Ref<Node>& effect : combinationEffRoot->Children()) {
    mapCombinationEff[effect->Name()] = effect;
    effect->SetActive(false);
  }
  // The designed colours are saved here, before UpdateCombinationText first overwrites the label's
  // gradient with blends of them. Saved any later, they would already be faded toward white.
  totalGraTop = totalMulText->text->gradientTop;
  totalGraBottom = totalMulText->text->gradientBottom;
  totalMulText->SetPrefix("X ");
  ClearCardCombination();
}

Routine GameView::NewCombination(MessagePtr m) {
  // A show still under way is stopped first, or two routines would write the same labels and
  // cards.
  showCombi.Stop();
  OffAllCombinationEffect();
  const std::span<const CardCombinationInfo> combos = m->Params.List<CardCombinationInfo>("Combos");
  Combos fresh;
  Combos kept;
  for (const CardCombinationInfo& combo : combos) {
    // A combination is known when one of the last announced list has the same title. Known ones
    // are put up at once without a show, and the others go to ShowCombiEffect.
    const bool known =
        std::ranges::count(currentCombo, combo.GetTitle(), &CardCombinationInfo::GetTitle) > 0;
    (known ? kept : fresh).push_back(combo);
  }
  currentMultiplier = MultiplierOf(kept);
  UpdateCombination(StatAniType::None, currentMultiplier, &kept);
  // Both lists are passed by value, because the routine goes on across its waits after these
  // locals are gone.
  showCombi = StartRoutine(ShowCombiEffect(fresh, kept));
  // Replaced only after the comparison above, which needs the previous list. RollbackCombination
  // later restores from this one.
  currentCombo.assign(combos.begin(), combos.end());
  co_return;
}

Routine GameView::ShowCombiEffect(Combos cc, Combos old) {
  const std::vector<Ref<CardViewer>> cards = fieldPos->GetAllInChildren<CardViewer>();
  for (const auto& [name, effect] : mapCombinationEff) {
    effect->SetActive(false);
  }
  for (const CardCombinationInfo& combo : cc) {
    // Each new combination joins the kept ones before the multiplier is worked out, so the total
    // climbs step by step and ends at that of the full list.
    old.push_back(combo);
    for (const Ref<CardViewer>& card : cards) {
      card->UpdateCombinationEffect(*master, combo);
    }
    UpdateCombination(StatAniType::GoToBetter, MultiplierOf(old), &old);
    const bool straight = combo.Type == CombinationType::Straight;
    if (!straight) {
      // The sounds are indexed by the enum's value, so combinationAudio needs an entry at the
      // position of each type that can arrive here, except Straight, which gets no sound from this
      // routine.
      PlaySound(combinationAudio.at(static_cast<size_t>(combo.Type)));
    }
    co_await Seconds(straight ? 1.05 : 0.75);
  }
  // Named after the new combinations alone; those kept from before have no part in the mix.
  if (const auto effect = mapCombinationEff.find(MixName(cc)); effect != mapCombinationEff.end()) {
    effect->second->SetActive(true);
  }
  currentMultiplier = MultiplierOf(old);
}

void GameView::UpdateCombination(StatAniType aniType, float mul, const Combos* combos) {
  // A multiplier of -1 stands for the current one. Null combos make the text fall back on the
  // battle's own list.
  const float multiplier = mul == -1 ? currentMultiplier : mul;
  UpdateCombinationText(multiplier, aniType, combos);
  UpdateCombinationStat(multiplier, aniType);
}

void GameView::UpdateCombinationText(float mul, StatAniType aniType, const Combos* combos) const {
  const BattleSnapShot& battle = State();
  const std::string titles = ListTitles(combos != nullptr ? *combos : battle.combos);
  combinationText->SetText(titles);

  Label& total = *totalMulText->text;
  // It shares the plaque with the titles, or else has the middle of it.
  total.node().SetLocalX(titles.empty() ? 0 : -combinationText->node().LocalPosition().x);
  const float heat = HeatOf(mul, battle.maximumMultiplier);
  const bool previewing = aniType == StatAniType::SwapPreview;
  const Ref<AlphaTweener> blink = total.Get<AlphaTweener>();
  total.SetEnabled(true);
  total.SetColor(Color::White());
  total.gradientTop = Lerp(Color::White(), totalGraTop, heat);
  if (previewing) {
    // While previewing, the lower gradient colour is left as it was and the blink runs; otherwise
    // the blink is switched off and the heat colours both ends.
    blink->Restart();
  } else {
    blink->SetEnabled(false);
    total.gradientBottom = Lerp(Color::White(), totalGraBottom, heat);
  }

  // Two decimals, with ties going to the even digit: 1.125 becomes 112.5, then 112, and shows as
  // 1.12.
  const double shown = RoundHalfEven(double{mul} * 100) / 100;
  const bool counts = aniType == StatAniType::GoToBetter;
  // The old target has to be read before SetGauge below is given the new value, or a rise could
  // not be told.
  if (counts && shown > totalMulText->getTargetValue()) {
    total.Get<ScaleTweener>()->Restart();
  }
  totalMulText->aniType = counts ? Count::AniType::Lerp : Count::AniType::None;
  totalMulText->SetGauge(shown, shown, false);
}

// It goes by the slots, since the rules run ahead and may have dealt the next cards already.
void GameView::UpdateCombinationStat(float mul, StatAniType aniType) const {
  for (const Ref<FieldCardPlace>& place : fieldPlaces) {
    if (place->realCard) {
      place->realCard->UpdateStat(mul, aniType);
      place->cursorCard->UpdateStat(mul, aniType);
    }
  }
}

void GameView::RollbackCombination() {
  // Takes the whole announced list at once, including combinations whose show had not been
  // reached.
  currentMultiplier = MultiplierOf(currentCombo);
  UpdateCombination(StatAniType::None, currentMultiplier, &currentCombo);
}

void GameView::OffAllCombinationEffect() const {
  ClearCardCombination();
  // With no rows, each kind counts zero and its particles are switched off.
  UpdateCombinationEffect({});
  for (const Ref<Node>& row : {fieldPos, handPos}) {
    for (const Ref<CardViewer>& card : row->GetAllInChildren<CardViewer>()) {
      card->OffAllCombinationEffect();
    }
  }
}

void GameView::ClearCardCombination() const {
  combinationText->SetText("");
  totalMulText->SetGauge(1, 1, true);
  // The text is emptied after the gauge is set, so that no number is left behind. The label stays
  // disabled until UpdateCombinationText enables it again.
  totalMulText->text->SetText("");
  totalMulText->text->SetEnabled(false);
  Particles::StopAll(combinationEffRoot);
}

void GameView::UpdateCombinationEffect(
    const std::vector<const MasterCardCombination*>& rows) const {
  // The position in combinationParticles is the value of the CombinationType, so the two must keep
  // the same order.
  for (size_t kind = 0; kind < combinationParticles.size(); ++kind) {
    combinationParticles[kind]->SetActive(std::ranges::count(rows,
                                                             static_cast<CombinationType>(kind),
                                                             &MasterCardCombination::type) > 0);
  }
}

}  // namespace orvalen
