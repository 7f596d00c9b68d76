/*
 * Small behaviours that start, stop and rewind tweeners or particles, mostly when their node wakes
 * or is enabled or disabled. They keep little state of their own: whether a tweener runs is read
 * from its enabled flag, and stopping one means clearing that flag. FilledTweener is itself a
 * tweener and can pass each step on to the table around it.
 */
#include "foundations/widgets/tween_helpers.h"

#include "platform/render/particles.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

COMPONENT(FilledTweener, BASE(Tweener), FIELD(sprite), FIELD(from), FIELD(to), FIELD(updateTable));
COMPONENT(ResetTweener, FIELD(resetChildren), HANDLER(Reset), HANDLER(Stop));
COMPONENT(TweenRewinder);
COMPONENT(TweenerGroup, FIELD(tweens), HANDLER(StartTween), HANDLER(StopTween));
COMPONENT(OnOffAlpha, HANDLER(Show), HANDLER(Hide));
COMPONENT(ParticleRewinder, FIELD(time), FIELD(force));

namespace {

constexpr float kFadeSeconds = 0.1f;
constexpr unsigned kParticleSeed = 1;

}  // namespace

float FilledTweener::GetValue() const {
  return sprite->fillAmount;
}

void FilledTweener::SetValue(const float& value) {
  sprite->fillAmount = value;
}

void FilledTweener::Apply(float blend) {
  ValueTweener::Apply(blend);
  // The table is looked up once, at the first step that needs it. A failed search clears
  // updateTable, so it is not repeated at every step, and table_ is set wherever it is used below.
  if (updateTable && !table_) {
    table_ = GetInParents<TableLayout>();
    updateTable = static_cast<bool>(table_);
  }
  if (updateTable) {
    table_->RepositionLater();
  }
}

void ResetTweener::Reset() {
  for (const Ref<Tweener>& tweener : Tweeners()) {
    tweener->Restart();
  }
}

void ResetTweener::Stop() {
  for (const Ref<Tweener>& tweener : Tweeners()) {
    tweener->SetEnabled(false);
  }
}

std::vector<Ref<Tweener>> ResetTweener::Tweeners() const {
  return resetChildren ? GetAllInChildren<Tweener>() : node().GetAll<Tweener>();
}

void TweenRewinder::OnEnabled() {
  for (const Ref<Tweener>& tweener : GetAllInChildren<Tweener>()) {
    tweener->PlayForward();
  }
}

// OnEnabled only plays forward; the rewind here is what makes the next showing begin at the start.
void TweenRewinder::OnDisabled() {
  for (const Ref<Tweener>& tweener : GetAllInChildren<Tweener>()) {
    tweener->ResetToBeginning();
  }
}

void TweenerGroup::StartTween() {
  for (const Ref<Tweener>& tweener : tweens) {
    tweener->Restart();
  }
}

void TweenerGroup::StopTween() {
  for (const Ref<Tweener>& tweener : tweens) {
    tweener->SetEnabled(false);
  }
}

// True while at least one tweener is enabled; an empty group is never tweening.
bool TweenerGroup::IsTweening() const {
  return std::ranges::any_of(tweens,
                             [](const Ref<Tweener>& tweener) { return tweener->IsEnabled(); });
}

void OnOffAlpha::FadeTo(float alpha) {
  // Both directions use the same tweener, so a Hide during a Show redirects the running fade
  // instead of competing with it.
  node().GetOrAdd<AlphaTweener>()->PlayTo(alpha, kFadeSeconds);
}

void ParticleRewinder::OnStart() {
  particles = GetAllInChildren<Particles>();
  for (const Ref<Particles>& system : particles) {
    // With a fixed seed, the same `time` shows the same picture on each run.
    system->SetSeed(kParticleSeed);
  }
}

void ParticleRewinder::OnFrame() {
  for (const Ref<Particles>& system : particles) {
    if (force) {
      system->ShowMoment(time);
    } else if (system->IsPaused()) {
      // Once `force` is dropped, systems that were held are set going again.
      system->Play();
    }
  }
}

void SetTextWithPulse(const Ref<Label>& label, const std::string& text, const Ref<Tweener>& pulse) {
  // The same text again must not restart the pulse, so callers may set it every frame.
  if (!label || text == label->Text()) {
    return;
  }
  label->SetText(text);
  if (pulse) {
    pulse->ResetToBeginning();
    pulse->PlayForward();
  }
}

}  // namespace orvalen
