/*
 * Fills the card faces used in battle: a simple face from a CardInfo, a leader face that adds a
 * list of passive skills, and a card back whose picture is loaded when needed. The leader face
 * builds a CardInfo from the battle card, hands it to the simple Apply, then places the list by
 * the card and pushes it back inside the panel. The card back loads in a routine that ends in
 * Show.
 */
#include "battle/view/cards/card_faces.h"

#include "battle/engine/game_master.h"
#include "battle/view/cards/card_viewer.h"
#include "cards/views/card_back_img.h"
#include "cards/views/card_dressing.h"
#include "cards/views/skill_box.h"
#include "data/player/card_info.h"
#include "data/tables/card_rows.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/panel.h"

namespace orvalen {

COMPONENT(CardViewerSimple, OPTIONAL(color), OPTIONAL(jobIcon), OPTIONAL(frame),
          OPTIONAL(namePlate), OPTIONAL(tierGem), OPTIONAL(job), OPTIONAL(level), OPTIONAL(plus),
          OPTIONAL(tier), OPTIONAL(cardImage), OPTIONAL(cardImageShadow));
COMPONENT(InBattleLeaderCardViewer, BASE(CardViewerSimple), FIELD(passiveSkillBoxes),
          FIELD(passiveGrid));
COMPONENT(CardBackImgInBattle);

void CardViewerSimple::Apply(const CardInfo& ci) {
  using namespace CardDressing;
  ShowElement(color, ci.atb);
  // The icon names run one ahead of the enum value, so a job of 0 uses JobIcon1.
  SetSprite(jobIcon, fmt::format("JobIcon{}", static_cast<int>(ci.job) + 1));
  SetSprite(namePlate, "card_namePlate_2");
  if (level) {
    level->SetText(LevelText(ci.Level));
    ColorLevel(*level, ci, ci.Level);
  }
  ShowPlus(plus, ci.Plus);
  CardViewerBase::SetCardImage(ci.GetMasterCard(), cardImage, cardImageShadow);
  SetText(job, ci.GetCharacterName());
  ShowGrade(tier, ci.Grade);
  ShowTierFrame(frame, ci.tier());
  ShowTierGem(tierGem, ci.tier());
}

void InBattleLeaderCardViewer::Apply(const CardInfoInBattle& ci_, const GameMaster& master_,
                                     const std::vector<std::shared_ptr<Skill>>& skills,
                                     const NodeArg& cardTransform) {
  const std::shared_ptr<CardInfo> card = CardInfo::CreateMockCardInfo(ci_);
  // Both values are asked of the card in battle, so the face shows what holds there even where the
  // copied card says otherwise.
  card->atb = ci_.GetAtb(master_.battle());
  card->job = ci_.GetJob();
  Apply(*card);
  for (size_t index = 0; index < passiveSkillBoxes.size(); ++index) {
    passiveSkillBoxes[index]->Apply(master_, ci_, static_cast<int>(index), skills);
  }
  // The boxes are laid out before KeepGridInside measures them, or it would judge by their old
  // places.
  passiveGrid->Reposition();
  Node& list = passiveGrid->node();
  list.SetPosition(cardTransform->Position());
  list.SetLocalY(list.LocalPosition().y + 120);
  KeepGridInside();
  ci = ci_;
}

void InBattleLeaderCardViewer::KeepGridInside() const {
  Node& list = passiveGrid->node();
  const std::optional<Rect> bounds = WidgetBounds(list, node());
  if (!bounds) {
    return;
  }
  const Rect room = Get<Panel>()->LocalRect();
  // The lower edges are corrected first, then the upper ones with that shift counted in. In a room
  // from 0 to 100, a list from 70 to 120 moves by -20. One from -10 to 130 is too wide: it gets
  // 10, then -40, and ends at -40 to 100, so the upper edge wins.
  Vec2 shift = glm::max(room.Min() - bounds->Min(), Vec2(0));
  shift += glm::min(room.Max() - (bounds->Max() + shift), Vec2(0));
  list.SetLocalPosition(list.LocalPosition() + Vec3(shift, 0));
}

void CardBackImgInBattle::OnEnabled() {
  const Ref<CardViewer> cardViewer = GetInParents<CardViewer>();
  if (!cardViewer->cib || cardViewer->cib->CardBackID == cardBackID) {
    return;
  }
  if (const std::string picture = CardBackPicture(cardViewer->cib->CardBackID); !picture.empty()) {
    // Noted when the load starts, so enabling again with the same back does not load it twice. An
    // empty picture name leaves the ID as it was, and the next enabling tries again.
    cardBackID = cardViewer->cib->CardBackID;
    StartRoutine(LoadCardBack(picture, IfAlive(&CardBackImgInBattle::Show)));
  }
}

void CardBackImgInBattle::Show(TexturePtr texture) const {
  SpritePtr& shared = *cardBackSprite;
  // A new sprite is made only when the texture differs, and it takes the size of the present one
  // so that the back keeps its measure.
  if (!shared || shared->texture != texture) {
    Sprite back = *Sprite::Whole(std::move(texture));
    back.name = "CardBack";
    back.size = Get<SpriteRenderer>()->sprite->size;
    shared = std::make_shared<const Sprite>(std::move(back));
  }
  Get<SpriteRenderer>()->sprite = shared;
}

}  // namespace orvalen
