#pragma once

#include <functional>

#include "platform/scene/behaviour.h"

namespace orvalen {

// Where the back key goes. Screens, popups and covers join it; the key is offered from the top
// down to those that are live (enabled, on an active node), and one that declines it lets it go on
// to the one below. Within a level the one that joined last is on top.
//
//   BackKeyStack::Join(*this, BackKeyStack::kPopup, [popup = Ref(this)] { popup->Close(); return
//   true; });
namespace BackKeyStack {

// Screens lie under what covers them for a while (a loading screen), then popups, then covers
// that hold the whole screen (a story).
inline constexpr int kScreen = 0;
inline constexpr int kOverlay = 1;
inline constexpr int kPopup = 2;
inline constexpr int kCover = 3;

// True when it took the key.
using Handler = std::function<bool()>;

// Joins, or moves to the top of its level. An owner that is destroyed leaves by itself.
void Join(Behaviour& owner, int level, Handler onBack);
void Leave(const Behaviour& owner);
bool Contains(const Behaviour& owner);
// Offers the key from the top. False when nobody took it.
bool Back();
// The topmost live owner of a level below `level`, or none.
Ref<Behaviour> TopBelow(int level);

}  // namespace BackKeyStack

}  // namespace orvalen
