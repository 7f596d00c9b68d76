#include "platform/scene/layers.h"

#include "platform/render/drawable.h"

namespace orvalen {
namespace {

// The layers that the game's cameras choose between, beside "Default" and "UI".
[[maybe_unused]] const int kLayers[] = {
    NameLayer(8, "Table"),    // The card table behind the main menu.
    NameLayer(9, "Kingdom"),  // The town.
    NameLayer(10, "temp"),    // What stays sharp in front of blurred menus.
    NameLayer(11, "temp2"),   // In front of the story, out of its tone filter.
    NameLayer(12, "EffectLayer"), NameLayer(13, "ScouterLayer"), NameLayer(14, "DieCardLayer"),
    NameLayer(15, "Hidden"),        // Panels that a popup hides. No camera draws it.
    NameLayer(16, "Invisible"),     // No camera draws it.
    NameLayer(17, "Capture"),       // Card faces that are photographed for the atlas.
    NameLayer(18, "Overlay"),       // The hub's popups and toasts, over every scene.
    NameLayer(19, "Story"),         // The story player, over every scene and under the hub.
    NameLayer(20, "KingdomFront"),  // What the town shows over its places, and the card-piece
                                    // viewer, which leaves the town in sight behind it.
    NameLayer(21, "Photo"),         // A card list's page while it swings as a picture of itself,
                             // and the still layers at the back of the battle's loading page.
};

// From back to front, with "Default" at 0.
[[maybe_unused]] const bool kSortingLayers[] = {
    SortingLayer::Declare("Back", -1),  SortingLayer::Declare("Card", 1),
    SortingLayer::Declare("Effect", 2), SortingLayer::Declare("Gacha", 3),
    SortingLayer::Declare("Top", 4),
};

}  // namespace
}  // namespace orvalen
