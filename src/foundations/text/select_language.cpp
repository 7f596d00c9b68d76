/*
 * Makes one button for each language when the panel wakes, and restyles them each time it is
 * enabled. The node's name ties the steps together: OnWake writes the language there, and
 * OnEnabled and OnLanguage read it back. A click changes only the stored and selected language;
 * the buttons are restyled the next time the panel is enabled.
 */
#include "foundations/text/select_language.h"

#include "foundations/client_util.h"
#include "foundations/text/localization_loader.h"
#include "platform/core/format.h"
#include "platform/core/text_table.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

COMPONENT(SelectLanguage, FIELD(board), FIELD(grid), FIELD(buttonTemplate), HANDLER(OnLanguage));

void SelectLanguage::OnWake() {
  constexpr float kBoardMargin = 108;
  for (const std::string& language : TextTable::Languages()) {
    const Ref<Button> button = Instantiate(buttonTemplate, grid);
    ClientUtil::InitTransform(button);
    button->node().SetName(language);
    created_.push_back(button);
  }
  buttonTemplate->SetActive(false);
  grid->Reposition();
  // Counts one grid row for each language: five languages in cells 80 high give 80 * 5 + 108 =
  // 508.
  board->SetHeight(grid->cell.y * static_cast<float>(created_.size()) + kBoardMargin);
}

void SelectLanguage::OnEnabled() {
  for (const Ref<Button>& button : created_) {
    const std::string& language = button->node().Name();
    const bool selected = language == TextTable::Language();
    const std::string name = ClientUtil::GetLocalStr(language);
    // The current language cannot be picked again.
    button->SetEnabled(!selected);
    button->GetInChildren<Label>()->SetText(selected ? Format("[2AF023]{0}[-]", name) : name);
    button->node().Find("Selected")->SetActive(selected);
  }
}

void SelectLanguage::OnLanguage(Ref<Node> button) {
  LocalizationLoader::ChooseLanguage(button->Name());
}

}  // namespace orvalen
