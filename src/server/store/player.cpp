/*
 * Makes, loads, saves and updates a player, and builds the views of one that clients receive.
 * Reflection lists drive both the saved JSON and the "GameUser" view, so what is stored and what
 * is sent stay alike. Derived values are left out of the record, and so Player::New and
 * Player::FromStoredParts both end in Refresh, which works them out and brings the timers up to
 * now. Saving streams the record straight to text, either whole or as separate parts for cards,
 * runes and the rest.
 */
#include "server/store/player.h"

#include <functional>
#include <random>
#include <set>

#include "data/battle/battle_snapshot.h"
#include "data/card_types.h"
#include "data/kingdom_shop_rules.h"
#include "data/player/friend_user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/lists.h"
#include "server/store/accounts.h"

namespace orvalen {

// Though registered, originJson is left out of the stored books by StoredRecord.
REFLECT(OpenBattle, FIELD(originJson), FIELD(tableStamp), FIELD(deck), FIELD(continues));
REFLECT(SettledBattle, FIELD(requestHash), FIELD(reply));
// These names are the keys of the stored "books". A member that is not listed here is not saved.
REFLECT(PlayerBooks, FIELD(friendId), FIELD(seeded), FIELD(activeSession), FIELD(language),
        FIELD(lastActive), FIELD(deleteAt), FIELD(battle), FIELD(lastSettled), FIELD(friends),
        FIELD(friendRequests), FIELD(staminaGiftsFrom), FIELD(welcomed), FIELD(countedDay),
        FIELD(kindnessesToday), FIELD(earnedFriendPoint), FIELD(helperPoints),
        FIELD(achievementCounts), FIELD(storyRewards), FIELD(mails), FIELD(operatorMails),
        FIELD(coupons), FIELD(membersPaidDay), FIELD(madeDungeons));

namespace {

constexpr int kStartingCash = 30;
constexpr int kStartingGold = 1000;
constexpr int kStartingFriendPoints = 50;

// What a client works out for itself, or is sent under another key.
const std::set<std::string_view> kNotInGameUser{"atk",
                                                "rcv",
                                                "hlth",
                                                "myAtk",
                                                "myRcv",
                                                "myHlth",
                                                "MaxExp",
                                                "MaxStamina",
                                                "TotalCost",
                                                "currentCost",
                                                "extraCost",
                                                "allCards",
                                                "allRunes",
                                                "preApplySkills",
                                                "BattleOrigin",
                                                "UsingFriendCard",
                                                "AdditionalCards",
                                                "rawData",
                                                "dicLastFriendUsedTime",
                                                "initialized"};

// A missing row throws instead of counting as 0, which Refresh would otherwise use as a capacity
// or as a divisor.
double MasterSkillValue(std::string_view type, int level) {
  if (const MasterUserSkill* row = MasterTable::Instance().GetUserSkill(type, level)) {
    return row->Value;
  }
  throw Error("Design table MasterUserSkill has no {} of level {}", type, level);
}

// The player's own values that "GameUser" carries, in the order of the record.
const std::vector<const Field*>& GameUserFields() {
  // Built once, on first use, and shared by all threads; the language makes that first
  // initialisation happen once.
  static const std::vector<const Field*> fields = [] {
    std::vector<const Field*> found;
    for (const Field& field : FieldsOf<UserInfo>().fields()) {
      // A new field of UserInfo is stored and sent unless it is computed or named in
      // kNotInGameUser.
      if (!field.IsComputed() && !kNotInGameUser.contains(field.name)) {
        found.push_back(&field);
      }
    }
    return found;
  }();
  return fields;
}

// A card's own values, without those that clients derive.
constexpr const char* kStoredCardFields[] = {"objectId",    "ID",          "MasterCardID", "Level",
                                             "Exp",         "CurrentExp",  "Grade",        "Plus",
                                             "SkillLevel1", "SkillLevel2", "createdAt"};

// The same values, to be compared without writing them: as many, in the same order.
auto StoredValuesOf(const CardInfo& card) {
  // A tuple of references, so comparing two cards copies no strings.
  return std::tie(card.objectId, card.ID, card.MasterCardID, card.Level, card.Exp, card.CurrentExp,
                  card.Grade, card.Plus, card.SkillLevel1, card.SkillLevel2, card.createdAt);
}
// Catches a value added to one list but not the other. It compares only the counts, so names and
// order have to be kept in step by hand.
static_assert(std::tuple_size_v<decltype(StoredValuesOf(std::declval<const CardInfo&>()))> ==
              std::size(kStoredCardFields));

const std::vector<const Field*>& StoredCardFields() {
  static const std::vector<const Field*> fields = [] {
    std::vector<const Field*> found;
    for (const char* name : kStoredCardFields) {
      found.push_back(FieldsOf<CardInfo>().FindField(name));
    }
    return found;
  }();
  return fields;
}

// Passes everything on but what is computed, as a tree of values would leave it out.
class WithoutComputed final : public ValueWriter {
 public:
  explicit WithoutComputed(ValueWriter& to) : to_(to) {}

  // The one answer that differs from the wrapped writer. Everything else is forwarded, so nested
  // values lose their computed fields too.
  bool WantsComputedFields() const override { return false; }
  void Write(const Value& value) override { to_.Write(value); }
  void WriteFloat(float number) override { to_.WriteFloat(number); }
  void WriteText(std::string_view text) override { to_.WriteText(text); }
  void BeginList() override { to_.BeginList(); }
  void EndList() override { to_.EndList(); }
  void BeginDict() override { to_.BeginDict(); }
  void Key(std::string_view key) override { to_.Key(key); }
  void EndDict() override { to_.EndDict(); }

 private:
  ValueWriter& to_;
};

// Streams the same keys and values that CardFields puts into a Dict. Both go by StoredCardFields,
// so they cannot drift apart.
void WriteCard(const CardInfo& card, ValueWriter& writer) {
  writer.BeginDict();
  for (const Field* field : StoredCardFields()) {
    writer.Key(field->name);
    field->type().Write(field->Address(&card), writer);
  }
  writer.EndDict();
}

void WriteCards(const OwnedCards& cards, ValueWriter& writer) {
  writer.BeginList();
  for (const auto& card : cards) {
    WriteCard(*card, writer);
  }
  writer.EndList();
}

// The stored record, "GameUser" with the cards and runes, and the books, written straight into
// text: every change of a player writes it, and building a tree of it first took twice as long.
class StoredRecord final : public Type {
 public:
  // Whole, or without the cards and the runes.
  explicit StoredRecord(bool whole) : whole_(whole) {}

  // This type exists only to be handed to WriteJson. Reading and copying throw, so a mistaken use
  // shows at once.
  void Read(void* /*target*/, const Value& /*value*/, ReadRules /*rules*/) const override {
    throw Error("a stored player is read by Player::FromStoredJson");
  }
  void Assign(void* /*target*/, const void* /*source*/) const override {
    throw Error("a stored player is copied as a Player");
  }

  void Write(const void* source, ValueWriter& to) const override {
    // The source is untyped, so WriteJson must be given a Player with this type; ToStoredJson and
    // ToStoredParts pass `this`.
    const Player& player = *static_cast<const Player*>(source);
    const UserInfo& user = player.user;
    WithoutComputed writer(to);
    writer.BeginDict();
    writer.Key("user");
    writer.BeginDict();
    for (const Field* field : GameUserFields()) {
      writer.Key(field->name);
      field->type().Write(field->Address(&user), writer);
    }
    // The key is left out when no friend's card is in use. Both this card and AdditionalCards are
    // in kNotInGameUser, so the loop above skips them and they are written here with their stored
    // values alone.
    if (user.IsUsingFriend()) {
      writer.Key("UsingFriendCard");
      WriteCard(*user.UsingFriendCard, writer);
    }
    writer.Key("AdditionalCards");
    WriteCards(user.AdditionalCards, writer);
    // Without these two keys, the cards and the runes have to be stored beside this text and
    // passed to FromStoredParts.
    if (whole_) {
      writer.Key("allCards");
      WriteCards(user.allCards, writer);
      writer.Key("allRunes");
      TypeOf<decltype(user.allRunes)>().Write(&user.allRunes, writer);
    }
    writer.EndDict();
    writer.Key("books");
    WriteBooks(player.books, writer);
    writer.EndDict();
  }

 private:
  const bool whole_;

  // The start state of the open battle is stored apart, since it changes only when a battle
  // starts or ends: with it, every change of a player wrote it again.
  static void WriteBooks(const PlayerBooks& books, ValueWriter& writer) {
    writer.BeginDict();
    for (const Field& field : FieldsOf<PlayerBooks>().fields()) {
      writer.Key(field.name);
      // Every field but an open battle is written by its own type, and so is "battle" when there
      // is none.
      if (field.name != "battle" || !books.battle) {
        field.type().Write(field.Address(&books), writer);
        continue;
      }
      writer.BeginDict();
      for (const Field& inBattle : FieldsOf<OpenBattle>().fields()) {
        // Whoever saves the player has to store originJson separately, since neither the whole
        // record nor any of the parts contains it.
        if (inBattle.name != "originJson") {
          writer.Key(inBattle.name);
          inBattle.type().Write(inBattle.Address(&*books.battle), writer);
        }
      }
      writer.EndDict();
    }
    writer.EndDict();
  }
};

// One part of the stored record that is kept apart from the rest.
class StoredPart final : public Type {
 public:
  using Writer = void (*)(const UserInfo& user, ValueWriter& writer);
  // A plain function pointer, so the lambdas given to it can capture nothing.
  explicit StoredPart(Writer write) : write_(write) {}

  void Read(void* /*target*/, const Value& /*value*/, ReadRules /*rules*/) const override {
    throw Error("a stored player is read by Player::FromStoredParts");
  }
  void Assign(void* /*target*/, const void* /*source*/) const override {
    throw Error("a stored player is copied as a Player");
  }
  void Write(const void* source, ValueWriter& to) const override {
    WithoutComputed writer(to);
    write_(static_cast<const Player*>(source)->user, writer);
  }

 private:
  Writer write_;
};

}  // namespace

// Cards are compared in order, and lists of different lengths differ. Two pointers to the same
// card are equal without a look at its values, and a difference in derived values alone does not
// count.
bool SameStoredCards(const OwnedCards& cards, const OwnedCards& others) {
  return std::ranges::equal(cards, others, [](const auto& card, const auto& other) {
    return card == other || StoredValuesOf(*card) == StoredValuesOf(*other);
  });
}

Dict CardFields(const CardInfo& card) {
  Dict fields;
  for (const Field* field : StoredCardFields()) {
    fields.Set(field->name, field->type().ToValue(field->Address(&card)));
  }
  return fields;
}

List CardList(const OwnedCards& cards) {
  List list;
  for (const auto& card : cards) {
    list.push_back(CardFields(*card));
  }
  return list;
}

namespace {

// A player meets every shop of the town with a first stock of its own, drawn from the player's id
// so that loading the same player twice deals the same shelves.
void SeedKingdomShops(UserInfo& user, DateTime now) {
  // The id has to be set before the first Refresh, or the shelves would be drawn from another
  // seed.
  std::mt19937_64 dice(std::hash<std::string>{}(user.objectId));
  KingdomShopRules::SeedShops(user, now, [&dice](const std::vector<double>& weights) {
    // Returns an index, each as likely as its share of the weights: for 1 and 3, index 1 comes up
    // three times in four.
    return std::discrete_distribution(weights.begin(), weights.end())(dice);
  });
}

}  // namespace

Player Player::New() {
  const ConstValue& constants = MasterTable::Instance().Constants();
  const DateTime now = Util::GetServerTime();
  Player player;
  // Other players see this id, in PublicProfile, and not the player's own objectId.
  player.books.friendId = NewObjectId();
  player.books.lastActive = now;

  UserInfo& user = player.user;
  user.objectId = NewObjectId();
  user.Level = 1;
  user.Cash = kStartingCash;
  user.Gold = kStartingGold;
  user.FriendPoint = kStartingFriendPoints;
  user.NewUserPresentDay = 1;
  std::vector<int> preset;
  // The starters are the first master cards, from 0 up. Their own IDs come from AddCard, and
  // together they form the first deck preset.
  for (int masterCardID = 0; masterCardID < kStarterCardCount; ++masterCardID) {
    preset.push_back(player.AddCard(masterCardID).ID);
  }
  user.CardSlotPresets = {preset};
  user.CardBackIDs = {0};
  user.CardBackList = {0};
  user.RuneSetting = {
      std::vector(RuneInfo::kBoardPositions, std::string(UserInfo::kEmptyRunePosition))};
  user.RuneInvenSize = constants.RuneInvenDefaultSize;
  user.MasteryPage = {std::vector(UserInfo::kMasteryKinds, 0)};
  // One slot for each row of the achievement table, all starting at the default value.
  user.AchievementProgress.resize(MasterTable::Instance().MasterAchievement.size());

  // Done before stamina is filled, because MaxStamina depends on the level.
  user.ApplyLevelLimits();
  user.Stamina = user.MaxStamina;
  user.LastStaminaSpent = now;
  user.LastElixirUpdated = now;
  // Last, since it works from the id, the level and the cards set above.
  player.Refresh();
  return player;
}

Player Player::FromStoredJson(std::string_view json) {
  return FromStoredParts(json, "", "");
}

Player Player::FromStoredParts(std::string_view rest, std::string_view cards,
                               std::string_view runes) {
  const Dict stored = ParseJson(rest).AsDict();
  Player player{FromValue<UserInfo>(stored.At("user"), ReadRules::Json),
                FromValue<PlayerBooks>(stored.At("books"), ReadRules::Json)};
  // An empty part was not given, and the cards then stay as `rest` had them. That is how one
  // function reads both a whole record and a split one.
  if (!cards.empty()) {
    player.user.allCards = FromValue<OwnedCards>(ParseJson(cards), ReadRules::Json);
  }
  if (!runes.empty()) {
    player.user.allRunes =
        FromValue<decltype(player.user.allRunes)>(ParseJson(runes), ReadRules::Json);
  }
  // The text holds no derived values, so a player is not ready for use before this.
  player.Refresh();
  return player;
}

std::string Player::ToStoredJson() const {
  static const StoredRecord kRecord(true);
  return WriteJson(kRecord, this);
}

// The cards are written only on request, so a caller that knows them to be unchanged, as
// SameStoredCards can tell, is spared the work. The runes and the rest are written each time.
Player::StoredParts Player::ToStoredParts(bool withCards) const {
  static const StoredRecord kRest(false);
  static const StoredPart kCards(
      [](const UserInfo& user, ValueWriter& writer) { WriteCards(user.allCards, writer); });
  static const StoredPart kRunes([](const UserInfo& user, ValueWriter& writer) {
    TypeOf<decltype(user.allRunes)>().Write(&user.allRunes, writer);
  });
  return {WriteJson(kRest, this), withCards ? WriteJson(kCards, this) : "",
          WriteJson(kRunes, this)};
}

void Player::Refresh() {
  // The cards come first, as the player's totals below are built on them.
  for (const auto& card : user.allCards) {
    card->Init(&user);
  }
  user.UpdateUserStat();
  user.TotalStats = {user.myAtk, user.myHlth, user.myRcv};

  // The table's value is in minutes. A bottle of 600 that fills in 120 minutes takes 2 hours,
  // which gives 300 an hour.
  const double hoursToFill = MasterSkillValue("ElixirRecharge", user.ElixirRechargeLevel) / 60;
  user.MaxExpElixir = MasterSkillValue("ElixirBottle", user.ElixirBottleLevel);
  user.RechargeElixirPerHour = user.MaxExpElixir / hoursToFill;
  // A clock that was set back takes nothing away.
  const DateTime now = Util::GetServerTime();
  user.LastElixirUpdated = std::min(user.LastElixirUpdated, now);
  // The maximum and the rate have to be set by now. The line after it moves the time up, so the
  // next Refresh does not count the same span again.
  user.UpdateUserStatTimer();
  user.LastElixirUpdated = now;
  // Time spent at full stamina earns nothing.
  if (user.Stamina >= user.MaxStamina || user.LastStaminaSpent > now) {
    // Recovery is counted from this time, so it restarts now for a full player and for one whose
    // last time lies in the future.
    user.LastStaminaSpent = now;
  }
  SeedKingdomShops(user, now);
  // Resets the daily counters on the first refresh of a later day. With 4 May counted, 5 May
  // resets them once, and a clock set back to 4 May does not reset them again.
  if (books.countedDay < now.Date()) {
    books.countedDay = now.Date();
    books.kindnessesToday = 0;
    user.DailyFriendDeleteCount = 0;
  }
}

void Player::ScheduleDeletion(DateTime now) {
  constexpr int kDaysUntilDeletion = 7;
  // Sets only the date. Calling it again counts the seven days anew.
  books.deleteAt = now.AddDays(kDaysUntilDeletion);
}

bool Player::IsFriendOf(const std::string& friendId) const {
  return Contains(books.friends, friendId);
}

CardInfo& Player::AddCard(int masterCardID) {
  const MasterCard& row = MasterTable::Instance().MasterCard[masterCardID];
  // One past the last card's ID, so 12 after 11, and 0 for the first. This relies on the list
  // staying in the order of IDs.
  const int id = user.allCards.empty() ? 0 : user.allCards.back()->ID + 1;
  // The card lives behind a shared pointer, so the returned reference stays valid when the list
  // grows.
  CardInfo& card = *user.allCards.emplace_back(std::make_shared<CardInfo>());
  card.objectId = NewObjectId();
  card.ID = id;
  card.MasterCardID = masterCardID;
  card.Level = 1;
  // A card without a first or second skill in the table gets level 0 for it.
  card.SkillLevel1 = row.BaseSkillLv.empty() ? 0 : row.BaseSkillLv[0];
  card.SkillLevel2 = row.BaseSkillLv.size() < 2 ? 0 : row.BaseSkillLv[1];
  card.createdAt = Util::GetServerTime();
  card.Init(&user);
  return card;
}

void Player::AddCardExp(CardInfo& card, int exp) const {
  // Experience stops at the total that the highest level needs, but a card already above it loses
  // nothing. If that is 1000, 950 plus 100 gives 1000, and 1200 stays.
  card.Exp = std::max(card.Exp, std::min(card.Exp + exp, card.GetAccExp(card.maxLevel() - 1)));
  // GetAccExp(n) is the total at which level n is left behind, so one large gain can pass several
  // levels.
  while (card.Level < card.maxLevel() && card.Exp >= card.GetAccExp(card.Level)) {
    ++card.Level;
  }
  // The part earned within the present level: with 250 in all at level 3, reached at 200, it is
  // 50.
  card.CurrentExp = card.Exp - card.GetAccExp(card.Level - 1);
  card.Init(&user);
}

void Player::AddExp(int exp) {
  user.CurrentExp += exp;
  // MaxExp is read anew for each level. If levels 1 and 2 need 100 and 150, a gain of 270 from
  // zero leaves 170, then 20 at level 3.
  while (user.CurrentExp >= user.MaxExp &&
         user.Level < MasterTable::Instance().Constants().MaxUserLevel) {
    user.CurrentExp -= static_cast<int>(user.MaxExp);
    ++user.Level;
    user.ApplyLevelLimits();
    // A new level fills stamina up, and a player who holds more than the maximum keeps the
    // surplus.
    user.Stamina = std::max(user.Stamina, user.MaxStamina);
  }
  // Matters at the highest level, where the loop stops with experience left over; the bar then
  // stays full.
  user.CurrentExp = static_cast<int>(std::min<int64_t>(user.CurrentExp, user.MaxExp));
}

// The same fields that StoredRecord writes under "user", without the cards and the runes. A change
// to one of the two has to be made in the other.
Dict Player::GameUser() const {
  Dict fields;
  for (const Field* field : GameUserFields()) {
    fields.Set(field->name, field->type().ToValue(field->Address(&user)));
  }
  if (user.IsUsingFriend()) {
    fields.Set("UsingFriendCard", CardFields(*user.UsingFriendCard));
  }
  fields.Set("AdditionalCards", CardList(user.AdditionalCards));
  return fields;
}

// The objectId here is the friend id. RepresentCardID must name a card that the player has, since
// the result of GetCardInfo is dereferenced unchecked.
Dict Player::MyFriendInfo() const {
  return {{"objectId", books.friendId},
          {"StmGiftFriend", books.staminaGiftsFrom},
          {"RepresentCardObject", CardFields(*user.GetCardInfo(user.RepresentCardID))},
          {"MaxFriendCount", FriendRules::BaseLimit(user.Level)}};
}

// What other players get to see. It carries the friend id in place of the player's own, and needs
// a valid RepresentCardID just as MyFriendInfo does.
Dict Player::PublicProfile() const {
  return {{"objectId", books.friendId},
          {"Nickname", user.Nickname},
          {"Level", user.Level},
          {"TotalStats", user.TotalStats},
          {"RepresentCardObject", CardFields(*user.GetCardInfo(user.RepresentCardID))},
          {"LastActiveTime", books.lastActive},
          {"Language", books.language}};
}

}  // namespace orvalen
