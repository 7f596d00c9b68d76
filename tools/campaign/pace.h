#pragma once

// How long a person takes over what the campaign player does. These are estimates from playing the
// screens by hand, not timings: docs/campaign.md says how the play time is put together.
namespace orvalen::Pace {

// One attack and the swaps before it, with its animations, and a moment's thought.
inline constexpr double kSecondsPerTurn = 6;
// The map, the dungeon entry with its helper, the loading, the stage banners, the result screen
// with its experience feed, and back.
inline constexpr double kSecondsPerBattle = 45;
// One upgrade, deck change or mastery page: finding it, its taps and its effect.
inline constexpr double kSecondsPerMenuAction = 12;

}  // namespace orvalen::Pace
