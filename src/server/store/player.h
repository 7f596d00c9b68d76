#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/dungeon_maker.h"
#include "data/player/user_info.h"
#include "data/player/user_mail.h"
#include "platform/core/shared_text.h"

namespace orvalen {

struct BattleSnapShot;

// The battle in progress, as the server set it up.
struct OpenBattle {
  // Shared by the copies of the player that each request makes.
  SharedText originJson;
  // The same state as it was set up, kept in memory alone so that its end need not read the text:
  // null in a player read from the disk.
  std::shared_ptr<const BattleSnapShot> origin;
  std::string tableStamp;
  // The ids of the cards that were taken into it, by slot.
  std::vector<int> deck;
  // The share of health of each continue that was paid for.
  std::vector<float> continues;
};

// The answer to the last end of a battle, kept for a client that did not hear it and asks again.
struct SettledBattle {
  std::string requestHash;
  Dict reply;
};

// What the server knows of a player and the player's client is not told.
struct PlayerBooks {
  // Other players know this player by this id only.
  std::string friendId;
  // A seeded player is played by the server, and always counts as active.
  bool seeded = false;
  std::string activeSession;
  std::string language;
  DateTime lastActive;
  std::optional<DateTime> deleteAt;
  std::optional<OpenBattle> battle;
  std::optional<SettledBattle> lastSettled;
  std::vector<std::string> friends;
  // Those who have asked to be friends, and wait for an answer.
  std::vector<std::string> friendRequests;
  std::vector<std::string> staminaGiftsFrom;
  // Seeded players have sent their first requests.
  bool welcomed = false;
  // The day that the counts of today are for, and the gifts and requests that earned points on it.
  DateTime countedDay;
  int kindnessesToday = 0;
  // From lending the representative card, since the last boot.
  int earnedFriendPoint = 0;
  // What the helper of the open battle is worth if it is won.
  int helperPoints = 0;
  // The progress of each achievement as far as the server has seen it, in the battles that it
  // played again and among the friends. The device's own is believed up to this.
  std::vector<int64_t> achievementCounts;
  // The story rewards paid so far, by type: each is paid once.
  std::vector<std::string> storyRewards;
  // The mailbox, oldest first. A mail that never expires has no ExpireAt.
  std::vector<UserMail> mails;
  // The operator's mails that this player has been sent, by their ids in the settings.
  std::vector<std::string> operatorMails;
  // Hashes of the coupons used: a code is good once for each player.
  std::vector<std::string> coupons;
  // The last server day on which the running memberships were paid.
  DateTime membersPaidDay;
  // The dungeons built in the workshop. They cannot be played.
  std::vector<MyDungeonInfo> madeDungeons;
};

// One player. These all use the design tables and the server time of the calling thread.
struct Player {
  // With the starter cards in a preset, a rune board and a mastery page.
  static Player New();
  static Player FromStoredJson(std::string_view json);
  // Without the open battle's start state, which is stored apart (an older server's record may
  // still hold it).
  std::string ToStoredJson() const;

  // The same record in parts that are stored apart, so that a change writes only those that it
  // changed: the cards and the runes, which few changes touch, and the rest.
  struct StoredParts {
    std::string rest;
    std::string cards;
    std::string runes;
  };
  // Without the cards when `withCards` is false, for a caller that knows them unchanged.
  StoredParts ToStoredParts(bool withCards = true) const;
  // With `cards` or `runes` empty, they are read from the rest, as an older server stored them.
  static Player FromStoredParts(std::string_view rest, std::string_view cards,
                                std::string_view runes);

  // Works the derived values out again, and lets stamina and elixir catch up with the clock.
  void Refresh();

  bool IsFriendOf(const std::string& friendId) const;
  // The player can be restored for a week, and is then erased with the account.
  void ScheduleDeletion(DateTime now);

  CardInfo& AddCard(int masterCardID);
  // Stops at the highest level of the card's grade.
  void AddCardExp(CardInfo& card, int exp) const;
  // Each new level refills the stamina.
  void AddExp(int exp);

  // The reply keys "GameUser" and "MyFriendInfo", and what other players are shown.
  Dict GameUser() const;
  Dict MyFriendInfo() const;
  Dict PublicProfile() const;

  UserInfo user;
  PlayerBooks books;
};

// Whether the cards would be stored as the others are, card by card.
bool SameStoredCards(const OwnedCards& cards, const OwnedCards& others);

// A card as replies carry it, without the values that clients derive.
Dict CardFields(const CardInfo& card);
List CardList(const OwnedCards& cards);

}  // namespace orvalen
