#include "cards/table/card_on_table.h"

#include "cards/table/card_texture_bakery.h"
#include "data/tables/skill_rows.h"
#include "platform/core/strings.h"
#include "platform/input/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/register.h"

namespace orvalen {
namespace {

constexpr float kHeavyCardMass = 2.5f;

// How far a shadow slips for each unit of height, and how far its blur reaches beyond the card.
constexpr Vec2 kShadowSlant = {0.35f, -0.45f};
constexpr float kShadowSpread = 1.25f;
constexpr float kShadowAlpha = 0.55f;
// The whole pile's shadows add up.
constexpr float kShadowAlphaInPile = 0.05f;

bool IsHeavy(const CardInfo& card) {
  const std::vector<const MasterSkill*> skills = card.GetMasterSkills(false);
  for (int i = 0; i < std::ssize(skills); ++i) {
    if (card.GetSkillLevel(i) > 0 && skills[i]->CardMagic.text() == "HeavyCard" &&
        Contains(skills[i]->CardTarget.text(), "Me")) {
      return true;
    }
  }
  return false;
}

}  // namespace

COMPONENT(CardOnTable, FIELD(frontSide), FIELD(backSide), FIELD(boxCollider), FIELD(rigidBody),
          FIELD(shadow));

void CardOnTable::SetCardInfo(const CardInfo& ci) {
  cardIndex_ = ci.cardIndex;
  frontSide->texture = backSide->texture = CardTextureBakery::obj->cardTexture;
  frontSide->uvs =
      GetUVs(CardTextureBakery::GetScale(), CardTextureBakery::GetOffset(ci.cardIndex));
  backSide->uvs = GetUVs(CardTextureBakery::GetScale(), {0, 0});
  if (IsHeavy(ci)) {
    rigidBody->mass = kHeavyCardMass;
  }
}

std::vector<Vec2> CardOnTable::GetUVs(Vec2 scale, Vec2 offset) {
  return {offset, offset + scale, offset + Vec2(scale.x, 0), offset + Vec2(0, scale.y)};
}

void CardOnTable::SetState(bool inDeck) {
  frontSide->SetActive(!inDeck);
  SetPhysicEnable(!inDeck);
}

void CardOnTable::SetPhysicEnable(bool enable) {
  boxCollider->isTrigger = !enable;
  rigidBody->isKinematic = !enable;
}

void CardOnTable::OnLateFrame() {
  const Vec2 size = backSide->size * kShadowSpread;
  shadow->vertices.clear();
  for (const Vec2 corner : GetUVs(size, -size / 2.0f)) {
    const Vec3 inWorld = node().ToWorld({corner, 0});
    shadow->vertices.push_back(
        shadow->node().ToLocal({Vec2(inWorld) - kShadowSlant * inWorld.z, 0}));
  }
  const float height = std::max(-node().Position().z, 0.0f);
  shadow->color.a = (frontSide->IsActiveSelf() ? kShadowAlpha : kShadowAlphaInPile) / (1 + height);
}

}  // namespace orvalen
