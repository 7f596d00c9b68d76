/*
 * Lets the parts of the game tell one another about changes without knowing each other. Each event
 * is one static object for the whole program, with a static function that raises it and passes its
 * argument on unchanged. Listeners attach to the event, while those who report a change call the
 * function. RadioHold ties two of these functions to the life of an object, for states that must
 * be ended again.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/core/event.h"

namespace orvalen {

// Declarations are enough, since the events pass these types only by reference or shared pointer.
// Code that reads their fields needs the full definitions as well.
struct CardInfo;
struct UserInfo;
struct UserMail;
struct UserRaid;

// The game's event bus. Whoever changes shared state raises the matching event, and every view that
// shows it refreshes at once:
//
//   ListenWhileEnabled(RadioStation::OnUserDataUpdated, &CashBox::Refresh);
//   RadioStation::UserDataUpdated(user);
class RadioStation {
 public:
  using Mails = std::vector<std::shared_ptr<UserMail>>;

  using Am = Event<>;
  using OnGameUser = Event<UserInfo&>;
  using Fm = Event<const std::shared_ptr<CardInfo>&>;
  using OnUserMails = Event<const Mails&>;
  using OnRaidInfo = Event<const std::shared_ptr<UserRaid>&>;

  // All members are static, so an instance would have no use.
  RadioStation() = delete;

  // Being inline, the events can be defined in this header and still be one object each, however
  // many sources include it.
  static inline Am OnServerCommFail;
  static inline Am OnLocalizationLoaded;
  static inline OnGameUser OnStartingCardChanged;
  static inline OnGameUser OnUserDataUpdated;
  static inline Am OnUserCardLoaded;
  static inline Fm OnCardStatUpdated;
  static inline Am OnAchievementUpdated;
  static inline OnGameUser OnMasterSkillUpdated;
  static inline OnUserMails OnUserMailUpdate;
  static inline Am OnMasteryDataUpdated;
  static inline OnGameUser OnRuneSettingUpdated;
  static inline Am OnRuneInvenUpdated;
  static inline Am OnFriendInfoUpdated;
  static inline Fm OnSelectedCardChangedOnManageMenu;
  static inline Am OnSyncPacketSended;
  static inline Am OnSyncPacketReceived;
  // This pair has no hold among the aliases below, so whoever raises the block has to raise the
  // unblock on every way out, early returns included.
  static inline Am OnBlockGameCardInput;
  static inline Am OnUnblockGameCardInput;
  static inline Am OnGameMasterProcessStart;
  static inline Am OnGameMasterProcessEnd;
  static inline Am OnNewCardListChanged;
  static inline Am OnNewCardBackChanged;
  static inline Am OnNewRuneListChanged;
  static inline Am OnDisableKeybind;
  static inline Am OnEnableKeybind;
  static inline Am OnInvisibleBlockPress;
  static inline Am OnInvisibleBlockRelease;
  static inline Am OnInvisibleBlockOn;
  static inline Am OnInvisibleBlockOff;
  static inline Am OnBlinkUpdated;
  static inline Am OnBlockedContentsUpdated;
  static inline Am OnClosePopupInBattle;
  static inline Am OnAdminDataUpdated;
  static inline Am OnColorBlindModeChanged;
  static inline OnRaidInfo OnRaidInfoChanged;
  static inline Am OnRaidListChanged;
  static inline Am OnCardBackChanged;
  static inline Am OnAccountLink;
  static inline Am OnFullExixirArrival;

  static void ServerCommFail() { OnServerCommFail.Raise(); }
  static void LocalizationLoaded() { OnLocalizationLoaded.Raise(); }
  // Listeners get the caller's own record and not a copy, so a change that one of them makes is
  // seen by the caller too.
  static void StartingCardChanged(UserInfo& user) { OnStartingCardChanged.Raise(user); }
  static void UserDataUpdated(UserInfo& user) { OnUserDataUpdated.Raise(user); }
  static void UserCardLoaded() { OnUserCardLoaded.Raise(); }
  // The pointer is not checked on its way. A listener that needs the card after the call can copy
  // the pointer, which keeps the card alive.
  static void CardStatUpdated(const std::shared_ptr<CardInfo>& card) {
    OnCardStatUpdated.Raise(card);
  }
  static void AchievementUpdated() { OnAchievementUpdated.Raise(); }
  static void MasterSkillUpdated(UserInfo& user) { OnMasterSkillUpdated.Raise(user); }
  // The one function whose name differs from its event by more than the "On": the event is
  // OnUserMailUpdate. The list is passed by reference, so a listener that wants to keep it must
  // copy it.
  static void UserMailUpdated(const Mails& mails) { OnUserMailUpdate.Raise(mails); }
  static void MasteryDataUpdated() { OnMasteryDataUpdated.Raise(); }
  static void RuneSettingUpdated(UserInfo& user) { OnRuneSettingUpdated.Raise(user); }
  static void RuneInvenUpdated() { OnRuneInvenUpdated.Raise(); }
  static void FriendInfoUpdated() { OnFriendInfoUpdated.Raise(); }
  static void SelectedCardChangedOnManageMenu(const std::shared_ptr<CardInfo>& card) {
    OnSelectedCardChangedOnManageMenu.Raise(card);
  }
  static void SyncPacketSended() { OnSyncPacketSended.Raise(); }
  static void SyncPacketReceived() { OnSyncPacketReceived.Raise(); }
  static void BlockGameCardInput() { OnBlockGameCardInput.Raise(); }
  static void UnblockGameCardInput() { OnUnblockGameCardInput.Raise(); }
  // Start and end are raised separately, with no hold below to pair them.
  static void GameMasterProcessStart() { OnGameMasterProcessStart.Raise(); }
  static void GameMasterProcessEnd() { OnGameMasterProcessEnd.Raise(); }
  static void NewCardListChanged() { OnNewCardListChanged.Raise(); }
  static void NewCardBackChanged() { OnNewCardBackChanged.Raise(); }
  static void NewRuneListChanged() { OnNewRuneListChanged.Raise(); }
  // KeybindHold raises this and EnableKeybind as a pair, which suits a routine that may be stopped
  // midway.
  static void DisableKeybind() { OnDisableKeybind.Raise(); }
  static void EnableKeybind() { OnEnableKeybind.Raise(); }
  // Press and release are separate events from on and off, and InvisibleBlockHold raises only the
  // latter two.
  static void InvisibleBlockPress() { OnInvisibleBlockPress.Raise(); }
  static void InvisibleBlockRelease() { OnInvisibleBlockRelease.Raise(); }
  static void InvisibleBlockOn() { OnInvisibleBlockOn.Raise(); }
  static void InvisibleBlockOff() { OnInvisibleBlockOff.Raise(); }
  static void BlinkUpdated() { OnBlinkUpdated.Raise(); }
  static void BlockedContentsUpdated() { OnBlockedContentsUpdated.Raise(); }
  static void ClosePopupInBattle() { OnClosePopupInBattle.Raise(); }
  static void AdminDataUpdated() { OnAdminDataUpdated.Raise(); }
  static void ColorBlindModeChanged() { OnColorBlindModeChanged.Raise(); }
  static void RaidInfoChanged(const std::shared_ptr<UserRaid>& raid) {
    OnRaidInfoChanged.Raise(raid);
  }
  static void RaidListChanged() { OnRaidListChanged.Raise(); }
  static void CardBackChanged() { OnCardBackChanged.Raise(); }
  static void AccountLink() { OnAccountLink.Raise(); }
  static void FullExixirArrival() { OnFullExixirArrival.Raise(); }
};

// Raises one event as it is made and its counterpart as it goes, so that a routine holding one lets
// go even when it is stopped on the way, as when its screen is closed under it.
template <void (*Take)(), void (*Release)()>
class RadioHold {
 public:
  // If an exception leaves Take, the object was never made and its destructor does not run, so
  // Release is not raised.
  RadioHold() { Take(); }
  // Nothing is counted here: of two holds that overlap, the first to end raises Release while the
  // other still lives. A listener that has to wait for the last one must keep its own count.
  ~RadioHold() { Release(); }
  // A copy would raise Release a second time for a single Take. Deleting it rules out moving as
  // well, so a hold stays where it was made.
  RadioHold(const RadioHold&) = delete;
  RadioHold& operator=(const RadioHold&) = delete;
};

// Holds presses off the whole screen for as long as it lives.
using InvisibleBlockHold =
    RadioHold<&RadioStation::InvisibleBlockOn, &RadioStation::InvisibleBlockOff>;

// Holds the back key off for as long as it lives.
using KeybindHold = RadioHold<&RadioStation::DisableKeybind, &RadioStation::EnableKeybind>;

}  // namespace orvalen
