#pragma once

#include <string>

#include "data/card_types.h"
#include "platform/scene/node.h"

namespace orvalen {

class Grid;
class Image;
class Label;
struct CardInfo;

// What the different views of a card all draw in the same way. A missing widget is skipped.
namespace CardDressing {

void ShowIf(const NodeArg& node, bool show);
void SetText(const Ref<Label>& label, std::string text);
void SetSprite(const Ref<Image>& image, std::string_view sprite);

// The backdrop of a portrait, by the name of its element.
std::string InnerSprite(std::string_view element);
void ShowElement(const Ref<Image>& inner, CardAttribute element);
void ShowTierFrame(const Ref<Image>& frame, int tier);
// The lowest tier has none.
void ShowTierGem(const Ref<Image>& gem, int tier);
void ShowPlus(const Ref<Label>& label, int plus);
// One star more than the grade.
void ShowGrade(const Ref<Grid>& stars, int grade);
// Shining at the card's top level, red while it must evolve to go on, and otherwise grey.
void ColorLevel(Label& label, const CardInfo& card, int level);
std::string LevelText(int level);

}  // namespace CardDressing
}  // namespace orvalen
