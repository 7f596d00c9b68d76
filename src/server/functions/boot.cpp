// Entering the game, leaving it for good, and what the operator has to say.

#include "data/presents.h"
#include "platform/core/crypto.h"
#include "server/call.h"
#include "server/functions/wanted_posters.h"

namespace orvalen {
namespace {

constexpr size_t kLongestLanguageName = 32;

void SendOperatorRules(Call& call) {
  const OperatorSettings& settings = call.realm.settings;
  call.reply.Set("BlockContents", settings.BlockContents);
  call.reply.Set("MinClientVersion", settings.MinClientVersion);
  call.reply.Set("MinClientVersionIOS", settings.MinClientVersionIOS);
  call.reply.Set("ReviewZone", settings.ReviewZone);
}

void ScheduleDeletion(Call& call) {
  call.realm.accounts.RequireFreshSignIn(call.session.accountId, call.Get<Dict>("SignIn", {}));
  call.player.ScheduleDeletion(call.now);
}

}  // namespace

// The player is made as the caller is admitted, so a second call changes nothing.
CLOUD_FUNCTION_FOR(Entering, CreateUser) {}

CLOUD_FUNCTION_FOR(Entering, GameBoot) {
  PlayerBooks& books = call.player.books;
  books.activeSession = call.session.id;
  call.realm.accounts.ReplaceOthers(call.session);
  books.language = call.Get<std::string>("Language", "").substr(0, kLongestLanguageName);
  CountLogin(call.user, call.now);
  WantedPosters::Hang(call);
  if (const int earned = std::exchange(books.earnedFriendPoint, 0); earned > 0) {
    call.Grant({"FriendPoint", earned}, "REWARD_HELPER");
    call.reply.Set("EarnedFriendPoint", earned);
  }
  call.reply.Set("MyCards", CardList(call.user.allCards));
  call.reply.Set("MyRunes", ToValue(call.user.allRunes));
  call.reply.Set("MyFriendInfo", call.player.MyFriendInfo());
  SendOperatorRules(call);
  call.SendPlayer();
}

// Both lists are short, so they are sent whole whatever "DataTime" says the client has.
CLOUD_FUNCTION(FetchAdminDataV2) {
  call.reply.Set("NoticeInGame", ToValue(call.realm.settings.NoticeInGame));
  call.reply.Set("AdminEvent", ToValue(call.realm.settings.AdminEvent));
  SendOperatorRules(call);
}

CLOUD_FUNCTION(DeleteAccount) {
  ScheduleDeletion(call);
}

CLOUD_FUNCTION(UnregisterAccount) {
  ScheduleDeletion(call);
}

CLOUD_FUNCTION_FOR(Entering, RestoreAccount) {
  call.player.books.deleteAt.reset();
}

CLOUD_FUNCTION(VeldrithMigration) {
  const auto code = call.Get<std::string>("MigrationCode");
  const auto& known = call.realm.settings.MigrationCodes;
  const auto migration = std::ranges::find(known, code, &MigrationCode::Code);
  Require(!code.empty() && migration != known.end(), "MIGRATION_CODE_UNKNOWN");
  Database& database = call.realm.database;
  database.Run("CREATE TABLE IF NOT EXISTS used_migration_code (hash TEXT PRIMARY KEY)");
  Require(!database
               .Run("INSERT OR IGNORE INTO used_migration_code VALUES (?) RETURNING hash",
                    {Sha256Hex(code)})
               .empty(),
          "MIGRATION_CODE_USED");

  for (const GeneralReward& reward : migration->Rewards) {
    call.Grant(reward, "VeldrithMigration");
  }
  call.LogAction("VeldrithMigration");
  // The client starts afresh after this, and should greet none of it as new.
  List cardIDs;
  List runeIDs;
  for (const auto& card : call.user.allCards) {
    cardIDs.push_back(card->ID);
  }
  for (const auto& rune : call.user.allRunes) {
    runeIDs.push_back(rune->objectId);
  }
  call.reply = Dict{{"OldCardIDs", cardIDs}, {"OldRuneIDs", runeIDs}};
}

}  // namespace orvalen
