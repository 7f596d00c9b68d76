/*
 * Fills the help on card combinations with sample cards, texts and multipliers. Each box first
 * draws itself from its combi, and the window then steps four boxes through the classes and the
 * fifth through the elements. The window's starting class and element match what the boxes draw in
 * OnStart, so the first press moves on to the second choice.
 */
#include "battle/view/popups/help_window.h"

#include "app/ui/popup_controller.h"
#include "battle/view/game_view.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(CombinationHelpInnerBox, FIELD(conditions), OPTIONAL(resultTexture), FIELD(resultMul),
          FIELD(conditionDesc), FIELD(comboName), FIELD(combi));
COMPONENT(HelpWindow, FIELD(elemental), FIELD(doubleJob), FIELD(flush), FIELD(straight),
          FIELD(triple), HANDLER(NextClass), HANDLER(NextAtb));

namespace {

constexpr int kClassCount = 3;
constexpr int kElementCombinations = 4;

}  // namespace

void CombinationHelpInnerBox::OnStart() {
  // Relies on the order of CombinationType: the combinations made by job or class come first, up
  // to Straight, and those made by element come after.
  if (combi <= CombinationType::Straight) {
    OnClass(JobCategory::Sword);
  } else {
    OnAtb(CombinationType::AllElement);
  }
}

void CombinationHelpInnerBox::OnClass(JobCategory cat) {
  // Job numbers start from 1 and run on through the categories. For category value 0 a straight
  // shows JobIcon1, JobIcon2 and JobIcon3, a pair shows JobIcon1 twice, and a flush shows
  // ClassIcon_0 three times.
  const int firstJob = kJobsPerCategory * static_cast<int>(cat) + 1;
  // A pair leaves its third card open.
  const int shown = combi == CombinationType::Double ? 2 : 3;
  for (int i = 0; i < shown; ++i) {
    conditions.at(i)->SetSprite(
        combi == CombinationType::Flush
            ? fmt::format("ClassIcon_{}", static_cast<int>(cat))
            : fmt::format("JobIcon{}", firstJob + (combi == CombinationType::Straight ? i : 0)));
  }
  Describe(combi);
}

void CombinationHelpInnerBox::OnAtb(CombinationType type) {
  // AllElement gives each image a different element by its place; another type repeats its own, so
  // its enumerator name has to match the sprite's.
  for (int i = 0; i < CountOf(conditions); ++i) {
    conditions[i]->SetSprite("element_" + (type == CombinationType::AllElement
                                               ? EnumName(static_cast<CardAttribute>(i))
                                               : EnumName(type)));
  }
  Describe(type);
}

void CombinationHelpInnerBox::Describe(CombinationType type) {
  // The enumerator's name is part of the text keys and the texture path: Double looks up
  // DoubleDesc and CombinationDouble. Renaming one breaks these lookups.
  const std::string name = EnumName(type);
  const int level = GameView::State().User.MasteryLevel.at(static_cast<size_t>(type));
  resultMul->SetText("X " + ToText(GameMaster::GetCardCombination(type, level, nullptr, Job::None,
                                                                  JobCategory::None)
                                       .ValueToMul));
  conditionDesc->SetKey(name + "Desc");
  comboName->SetKey("Combination" + name);
  if (resultTexture) {
    ClientUtil::LoadTexture("MasterSkillIcon/" + name + "Icon", resultTexture);
  }
}

void HelpWindow::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnClosePopupInBattle, &HelpWindow::OnPopupClose);
}

void HelpWindow::NextClass() {
  // Wraps round, so class value 2 is followed by 0.
  currentClass = static_cast<JobCategory>((static_cast<int>(currentClass) + 1) % kClassCount);
  for (const Ref<CombinationHelpInnerBox>& box : {doubleJob, flush, triple, straight}) {
    box->OnClass(currentClass);
  }
}

void HelpWindow::NextAtb() {
  currentElement = (currentElement + 1) % kElementCombinations;
  // Needs the single elements to follow AllElement directly in the enum. Step 0 is AllElement
  // itself, and step 3 leads back to it.
  elemental->OnAtb(
      static_cast<CombinationType>(static_cast<int>(CombinationType::AllElement) + currentElement));
}

void HelpWindow::OnPopupClose() {
  Get<PopupController>()->Close();
}

}  // namespace orvalen
