#pragma once

// How long a person takes over what the campaign player does. The screens alone, played with real
// input through the first chapter
// (AdventureJourney.TheCampaignsPaceLeavesRoomForWhatTheScreensTake), take about 25 s a battle and
// 10 s a turn; a person adds a moment's thought to each.
namespace orvalen::Pace {

// One attack and the swaps before it, with its animations.
inline constexpr double kSecondsPerTurn = 12;
// The dungeon entry with its helper, the loading, the stage banners, the result screen with its
// experience feed, and back.
inline constexpr double kSecondsPerBattle = 35;
// One upgrade, deck change or mastery page: finding it, its taps and its effect. An estimate.
inline constexpr double kSecondsPerMenuAction = 12;
// A player comes back once a day, at the same hour, and plays for about an hour. An estimate.
inline constexpr double kSecondsADay = 60 * 60;

}  // namespace orvalen::Pace
