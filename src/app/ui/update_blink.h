#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
struct UserInfo;
struct UserMail;

// A badge on a button: a marker shown while something behind the button wants the player, with a
// number for some. The type alone decides the rule, what makes it look again, and whether a tap
// hides the marker. Screens that change what a rule reads raise RadioStation::BlinkUpdated. A badge
// never writes the preferences and never calls the server.
class UpdateBlink : public Behaviour, public PointerListener {
 public:
  // The names are those of the rules and, for the drag types, of their preference keys. Their
  // spelling and numbers are kept.
  enum class Type {
    MasterSkill,
    Achievement,
    MailBox,
    FriendInvite,
    Mastery,
    LevelupPack,
    FreeGacha,
    FriendTakeGift,
    Friend,
    FullExlixir,
    GachaEffect,
    AccountLink,
    LabKey,
    SummonDoctor,
    FreeArena,
    FreeMine,
    QuestClear,
    RuneList,
    DoubleMembership,
    DiaMembership,
    GoldMembership,
    LoginMembership,
    FriendSendGift,
    KingdomShop0,
    KingdomShop1,
    DragCardList,
    DragMastery,
    DragRuneMenu,
    DragShopMenu,
    Raid,
    SoulStone,
    CardPieceViewer,
    RaidAttack,
    NewUserPresent,
    NewCardBack,
    WantedPoster,
    NewPackageItem
  };

  static std::string_view TypeName(Type type);

  // Looks again by the type's rule. A type whose screen is not in the game has no rule yet, and
  // leaves the marker as it is.
  void Refresh();
  void RefreshWithParam(UserInfo& /*user*/) { Refresh(); }
  void RefreshForFriendInfoUpdated();
  // A tap on the button hides the marker, for the types whose marker it answers.
  void OnClick() override;
  // The rule of the four drag types, which their carousels call after the first turn.
  void UpdateDragGuide();
  // The mail rule, which every fetch of the mailbox raises.
  void UpdateMailBox_(const std::vector<std::shared_ptr<UserMail>>& mails);
  // Shown until the membership's end, and hidden by a watch at that moment.
  void CheckEndTime(DateTime endTime);

  // Whether the pieces of some card are enough to make it; the town's badges ask too.
  static bool GetShowCardPieceViewerBlink(const UserInfo& user);
  // New wares in the town shop of that number since its popup last showed them.
  static bool GetShowKingdomShopBlink(const UserInfo& user, int shopID);
  // A master skill that the player's level and gold can raise now.
  static bool GetShowMasterSkillBlink(const UserInfo& user);
  // The preference under which a town shop's popup keeps the stock version that it last showed.
  static std::string KingdomShopSeenKey(int shopID);
  static bool CheckFriendTakeGift();
  static bool CheckFriendSendGift();

  void OnWake() override;
  void OnEnabled() override;

  Type type = Type::Achievement;
  Ref<Node> objBlink;
  Ref<Label> count;

 private:
  void Show(bool shown) const;
  void ShowCount(int number) const;
  bool TapLeavesMarker() const;
  Routine HideAt(DateTime endTime);
  Routine FollowDoubleMembership();

  friend struct BlinkRules;
};

}  // namespace orvalen
