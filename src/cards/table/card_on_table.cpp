#include "cards/table/card_on_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "cards/table/card_texture_bakery.h"
#include "cards/table/main_card_table.h"
#include "data/tables/skill_rows.h"
#include "foundations/widgets/tween_helpers.h"
#include "platform/core/strings.h"
#include "platform/input/collider.h"
#include "platform/motion/tween.h"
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

// What a card hides of the one under it, or the bottom card of the pile of the table, is found
// without the camera: seen from anywhere above, it covers the same, but for a shift of at most
// about its height above that one in any direction, and a few pixels more are left to be drawn.
constexpr float kLeftToDraw = 0.005f;
constexpr float kMostShiftPerHeight = 1.5f;
// Far below a pixel.
constexpr float kSameness = 1e-4f;

// The two triangles of a quad whose corners are lower left, upper right, lower right and upper
// left.
const std::vector<int> kQuadTriangles = {0, 2, 1, 0, 1, 3};

// A quad with a hole: its corners, in that order, then the hole's lower left, lower right, upper
// right and upper left, each side of the hole joined to the same side of the quad by two triangles,
// so that the edges that the quad's two triangles had are drawn the same.
const std::vector<int> kRingTriangles = [] {
  constexpr std::array kOuter = {0, 2, 1, 3};  // Around, from the lower left.
  std::vector<int> triangles;
  for (size_t i = 0; i < kOuter.size(); ++i) {
    const size_t next = (i + 1) % kOuter.size();
    const int inner = 4 + static_cast<int>(i);
    const int innerNext = 4 + static_cast<int>(next);
    triangles.insert(triangles.end(), {kOuter[i], kOuter[next], innerNext});
    triangles.insert(triangles.end(), {kOuter[i], innerNext, inner});
  }
  return triangles;
}();

bool IsIdentity(const glm::mat3& turn) {
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) {
      if (std::abs(turn[column][row] - (column == row ? 1.0f : 0.0f)) > kSameness) {
        return false;
      }
    }
  }
  return true;
}

// The rectangle less a margin on every side, or none when that leaves nothing.
std::optional<Rect> Shrunk(Vec2 low, Vec2 high, float margin) {
  low += margin;
  high -= margin;
  if (low.x >= high.x || low.y >= high.y) {
    return std::nullopt;
  }
  return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

// Where the table is seen from while its camera stands still; none while the camera moves or
// shakes, which a tweener may do after this frame's cards have been cut.
std::optional<Vec3> StillEye() {
  const Ref<MainCardTable>& table = MainCardTable::obj;
  if (!table || !table->cam || !table->cam->perspective || table->cam->shake ||
      (table->camTweens && table->camTweens->IsTweening()) || Tween::IsAnyOn(table->cam->node())) {
    return std::nullopt;
  }
  return table->cam->node().Position();
}

// Where a point shows on the plane z = 0 of the space that the eye is in, seen from the eye.
Vec2 SeenOnPlane(Vec3 point, Vec3 eye) {
  return Vec2(eye) + (Vec2(point) - Vec2(eye)) * (eye.z / (eye.z - point.z));
}

// Both lie on the pile, still, face down, and so does the card.
bool IsStillOnThePile(const CardOnTable& card) {
  const Ref<MainCardTable>& table = MainCardTable::obj;
  return table && card.node().Parent() == table->deckRoot && !card.frontSide->IsActiveSelf() &&
         card.backSide->color.a >= 1 && !Tween::IsAnyOn(card.node());
}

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
  backUvLow_ = {0, 0};
  backUvHigh_ = CardTextureBakery::GetScale();
  ShowBack(std::nullopt);
  cutFrom_.reset();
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

CardOnTable::CutFrom CardOnTable::WhatTheCutIsFrom() const {
  CutFrom from;
  enum : uint32_t { kStill = 1, kFaceUp = 2, kCore = 4, kEye = 8, kAbove = 16, kBottom = 32 };
  from.card = node().WorldMatrix();
  from.back = backSide->node().WorldMatrix();
  from.shadowPose = shadow->node().WorldMatrix();
  from.size = backSide->size;
  from.uvLow = backUvLow_;
  from.uvHigh = backUvHigh_;
  const auto parent = reinterpret_cast<uintptr_t>(node().Parent().Get());
  from.parentLow = static_cast<uint32_t>(parent);
  from.parentHigh = static_cast<uint32_t>(static_cast<uint64_t>(parent) >> 32);
  if (frontSide->IsActiveSelf()) {
    from.flags |= kFaceUp;
  }
  if (const std::optional<Rect> core =
          CardTextureBakery::obj ? CardTextureBakery::obj->BackCore() : std::nullopt) {
    from.flags |= kCore;
    from.core = {core->x, core->y, core->width, core->height};
  }
  if (const std::optional<Vec3> eye = StillEye()) {
    from.flags |= kEye;
    from.eye = *eye;
  }
  if (!IsStillOnThePile(*this)) {
    return from;
  }
  from.flags |= kStill;
  const Node& pile = *node().Parent();
  const auto stillCard = [&](int place) -> const CardOnTable* {
    const Ref<Node> onPile = place >= 0 ? pile.Child(place) : nullptr;
    const Ref<CardOnTable> card = onPile ? onPile->Get<CardOnTable>() : nullptr;
    return card && IsStillOnThePile(*card) ? card.Get() : nullptr;
  };
  if (const CardOnTable* above = stillCard(node().SiblingIndex() - 1)) {
    from.flags |= kAbove;
    from.aboveBack = above->backSide->node().WorldMatrix();
    from.aboveSize = above->backSide->size;
  }
  if (const CardOnTable* bottom = stillCard(pile.ChildCount() - 1)) {
    from.flags |= kBottom;
    from.bottomBack = bottom->backSide->node().WorldMatrix();
    from.bottomSize = bottom->backSide->size;
  }
  return from;
}

void CardOnTable::OnLateFrame() {
  // Its meshes are worked out again only when something that they are worked out from has changed,
  // bit for bit, so they are what they would be if they were worked out on every step.
  static_assert(sizeof(CutFrom) == (5 * 16 + 4 + 3 + 5 * 2 + 3) * sizeof(float));
  const CutFrom from = WhatTheCutIsFrom();
  if (cutFrom_ && std::memcmp(&*cutFrom_, &from, sizeof from) == 0) {
    return;
  }
  cutFrom_ = from;
  const Vec2 size = backSide->size * kShadowSpread;
  std::array<Vec3, 4> onTable;
  const std::vector<Vec2> corners = GetUVs(size, -size / 2.0f);
  for (size_t i = 0; i < onTable.size(); ++i) {
    const Vec3 inWorld = node().ToWorld({corners[i], 0});
    onTable[i] = {Vec2(inWorld) - kShadowSlant * inWorld.z, 0};
  }
  shadow->vertices.assign(4, {});
  std::ranges::transform(onTable, shadow->vertices.begin(),
                         [&](const Vec3& point) { return shadow->node().ToLocal(point); });
  ShowShadow(ShadowHiddenByPile(onTable));
  ShowBack(HiddenByCardAbove());
  const float height = std::max(-node().Position().z, 0.0f);
  shadow->color.a = (frontSide->IsActiveSelf() ? kShadowAlpha : kShadowAlphaInPile) / (1 + height);
}

std::optional<Rect> CardOnTable::HiddenByCardAbove() const {
  const std::optional<Rect> core =
      CardTextureBakery::obj ? CardTextureBakery::obj->BackCore() : std::nullopt;
  const int place = node().SiblingIndex();
  if (!core || place == 0 || !IsStillOnThePile(*this)) {
    return std::nullopt;
  }
  const Ref<Node> aboveNode = node().Parent()->Child(place - 1);
  const Ref<CardOnTable> above = aboveNode ? aboveNode->Get<CardOnTable>() : nullptr;
  if (!above || !IsStillOnThePile(*above) || above->backSide->size != backSide->size) {
    return std::nullopt;
  }
  // The card above lies flat on this one, turned the same way, and nearer the camera, which looks
  // at the table from its side of -z.
  const Mat4 relative =
      glm::inverse(backSide->node().WorldMatrix()) * above->backSide->node().WorldMatrix();
  const Vec3 shift = Vec3(relative[3]);
  if (!IsIdentity(glm::mat3(relative)) ||
      above->backSide->node().Position().z >= backSide->node().Position().z) {
    return std::nullopt;
  }
  const Vec2 size = backSide->size;
  Vec2 low = -size / 2.0f + core->Min() * size + Vec2(shift);
  Vec2 high = -size / 2.0f + core->Max() * size + Vec2(shift);
  float margin = kLeftToDraw + kMostShiftPerHeight * std::abs(shift.z);
  if (const std::optional<Vec3> eye = StillEye()) {
    const Vec3 seenFrom = backSide->node().ToLocal(*eye);
    // The card above lies between this one and the eye.
    if (shift.z != 0 && seenFrom.z / shift.z > 1) {
      low = SeenOnPlane({low, shift.z}, seenFrom);
      high = SeenOnPlane({high, shift.z}, seenFrom);
      margin = kLeftToDraw;
    }
  }
  return Shrunk(glm::max(low, -size / 2.0f), glm::min(high, size / 2.0f), margin);
}

std::optional<Rect> CardOnTable::ShadowHiddenByPile(std::span<const Vec3> shadowInWorld) const {
  const std::optional<Rect> core =
      CardTextureBakery::obj ? CardTextureBakery::obj->BackCore() : std::nullopt;
  if (!core || !IsStillOnThePile(*this)) {
    return std::nullopt;
  }
  const Ref<Node> bottomNode = node().Parent()->Child(node().Parent()->ChildCount() - 1);
  const Ref<CardOnTable> bottom = bottomNode ? bottomNode->Get<CardOnTable>() : nullptr;
  if (!bottom || !IsStillOnThePile(*bottom)) {
    return std::nullopt;
  }
  const Node& back = bottom->backSide->node();
  const float height = -back.Position().z;
  // It lies flat, turned as this card is.
  const Mat4& pose = back.WorldMatrix();
  if (!IsIdentity(glm::mat3(glm::inverse(backSide->node().WorldMatrix()) * pose)) ||
      std::abs(pose[0].z) > kSameness || std::abs(pose[1].z) > kSameness || height < 0) {
    return std::nullopt;
  }
  const std::optional<Vec3> eye = StillEye();
  const bool fromEye = eye && eye->z < back.Position().z;
  const Vec2 size = bottom->backSide->size;
  const std::optional<Rect> hidden =
      Shrunk(-size / 2.0f + core->Min() * size, -size / 2.0f + core->Max() * size,
             kLeftToDraw + (fromEye ? 0 : kMostShiftPerHeight * height));
  if (!hidden) {
    return std::nullopt;
  }
  // On the table, where the eye sees it or, without one, straight below.
  const auto onTable = [&](Vec2 corner) {
    const Vec3 inWorld = back.ToWorld({corner, 0});
    return fromEye ? SeenOnPlane(inWorld, *eye) : Vec2(inWorld);
  };
  // In the shadow's own shares, along its lower and left sides.
  const Vec2 origin = Vec2(shadowInWorld[0]);
  const glm::mat2 sides(Vec2(shadowInWorld[2]) - origin, Vec2(shadowInWorld[3]) - origin);
  if (std::abs(glm::determinant(sides)) < kSameness) {
    return std::nullopt;
  }
  const glm::mat2 toShares = glm::inverse(sides);
  Vec2 low(std::numeric_limits<float>::max());
  Vec2 high(std::numeric_limits<float>::lowest());
  for (const Vec2 corner : {hidden->Min(), Vec2(hidden->Max().x, hidden->y), hidden->Max(),
                            Vec2(hidden->x, hidden->Max().y)}) {
    const Vec2 share = toShares * (onTable(corner) - origin);
    low = glm::min(low, share);
    high = glm::max(high, share);
  }
  // The hole must be a rectangle of the shadow's: the bottom card is turned as this one is.
  const Vec2 across = toShares * (onTable(hidden->Max()) - onTable(hidden->Min()));
  if (glm::any(glm::greaterThan(glm::abs(glm::abs(across) - (high - low)), Vec2(kSameness)))) {
    return std::nullopt;
  }
  return Shrunk(glm::max(low, Vec2(0)), glm::min(high, Vec2(1)), kSameness);
}

void CardOnTable::ShowBack(const std::optional<Rect>& hidden) {
  if (!hidden) {
    backSide->vertices.clear();
    backSide->triangles.clear();
    backSide->uvs = GetUVs(backUvHigh_ - backUvLow_, backUvLow_);
    return;
  }
  const Vec2 half = backSide->size / 2.0f;
  const std::array<Vec2, CardOnTable::kCornersOfCutMesh> corners = {
      Vec2(-half.x, -half.y), Vec2(half.x, half.y),
      Vec2(half.x, -half.y),  Vec2(-half.x, half.y),
      hidden->Min(),          Vec2(hidden->Max().x, hidden->y),
      hidden->Max(),          Vec2(hidden->x, hidden->Max().y)};
  backSide->vertices.resize(corners.size());
  backSide->uvs.resize(corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    backSide->vertices[i] = {corners[i], 0};
    backSide->uvs[i] =
        backUvLow_ + (corners[i] + half) / backSide->size * (backUvHigh_ - backUvLow_);
  }
  backSide->triangles = kRingTriangles;
}

void CardOnTable::ShowShadow(const std::optional<Rect>& hidden) {
  static const std::vector<Vec2> kWhole = GetUVs({1, 1}, {0, 0});
  if (!hidden) {
    shadow->triangles = kQuadTriangles;
    shadow->uvs = kWhole;
    return;
  }
  const std::array<Vec2, 4> inner = {hidden->Min(), Vec2(hidden->Max().x, hidden->y), hidden->Max(),
                                     Vec2(hidden->x, hidden->Max().y)};
  const Vec3 origin = shadow->vertices[0];
  const Vec3 alongX = shadow->vertices[2] - origin;
  const Vec3 alongY = shadow->vertices[3] - origin;
  shadow->uvs = kWhole;
  for (const Vec2 share : inner) {
    shadow->vertices.push_back(origin + share.x * alongX + share.y * alongY);
    shadow->uvs.push_back(share);
  }
  shadow->triangles = kRingTriangles;
}

}  // namespace orvalen
