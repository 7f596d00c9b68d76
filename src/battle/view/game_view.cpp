/*
 * Starts the battle screen over the engine that the hub left in `master`, spreads the decoding of
 * its pictures over time, and keeps the parts around the board: title line, music, scenery and
 * exit. Waking builds the board, starts message playback and sorts the pictures: art that is
 * already in use or small is foreseen at once, while undrawn pieces of figures are filed by
 * character until those figures come near. An arena run that has not started holds the whole list
 * back until ForeseeTheBattleNow is called. After that a routine rescans the live state for newly
 * near figures. Methods that draw text or buttons read State() afresh, so they can be called again
 * at any time.
 */
#include "battle/view/game_view.h"

#include "battle/view/arena/arena_draft.h"
#include "modes/adventure/lab/doctors_lab_intro_popup.h"
#include "modes/adventure/lab/doctors_lab_potion_popup.h"
#include "modes/arena_raid/arena/arena_continue_popup.h"
#include "modes/arena_raid/arena/arena_starter.h"
#include "modes/arena_raid/raid/raid_damage_meter.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <utility>

#include "app/hub/game_manager.h"
#include "app/startup/title_scene.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_faces.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/cards/swap_chance_view.h"
#include "battle/view/effects/drop_item.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/monsters/monster_skill_view.h"
#include "battle/view/monsters/monster_viewer.h"
#include "battle/view/monsters/stage_widgets.h"
#include "cards/views/rune_board.h"
#include "data/battle_name.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/rig/char_animation_viewer.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/count.h"
#include "foundations/widgets/tooltip.h"
#include "modes/adventure/quests/quest_viewer.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/render/compositor.h"
#include "platform/render/particles.h"
#include "platform/render/sprite.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/services/preferences.h"
#include "platform/ui/back_key_stack.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "shop/rewards/reward_bar.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {
namespace {

// The largest of the battle's small pictures that are decoded as it loads.
constexpr float kMostForeseenPixels = 256 * 256;

// A deferred battle's pictures decoded on each frame: some 2 ms of work.
constexpr size_t kForeseenEachFrame = 12;

// How far ahead the figures' pieces are foreseen: the stages, counting the one fought, and the
// cards on top of the deck.
constexpr size_t kStagesAhead = 2;
constexpr size_t kCardsAhead = 4;

// The effects' pictures, the cards' frames, marks and glows, the monsters' bars and the stat
// marks, which a battle shows at any moment and at several sizes, and what a fallen monster leaves
// and the toast of a quest's progress shows, are decoded before they show rather than on the frame
// that first shows each of them.
void AddTheBattlesArt(std::vector<TexturePtr>& into) {
  // The default empty prefix matches every name, so an atlas given without one is taken whole,
  // short of its large pictures. The limit is on the area and not on a side: 512 x 128 is just
  // 65536 and passes, 300 x 300 is 90000 and does not.
  const auto foresee = [&](const std::string& atlas, std::string_view prefix = {}) {
    for (const SpritePtr& sprite : Sprite::InAtlas(atlas)) {
      const Vec2 size = sprite->texture->Size();
      if (sprite->name.starts_with(prefix) && size.x * size.y <= kMostForeseenPixels) {
        into.push_back(sprite->texture);
      }
    }
  };
  foresee("Fx");
  foresee("Card");
  foresee("UI", "stat_");
  foresee("UI", "monster_");
  foresee("UI", "rune_mob_");
  // These are matched by their whole names, since a prefix such as "star" would bring in other
  // pictures too. The size limit is not applied to them.
  for (const SpritePtr& sprite : Sprite::InAtlas("UI")) {
    static constexpr std::array kShown = {"chest", "star",    "star_empty", "toast",
                                          "crown", "divider", "gauge_fill", "white"};
    if (std::ranges::find(kShown, sprite->name) != kShown.end()) {
      into.push_back(sprite->texture);
    }
  }
  // The icons of the cards' skills, which show on each card as it is dealt and on the bar as the
  // skill fires.
  for (const auto& card : GameView::master->battle().cardinfos) {
    for (const MasterSkill* skill : card->GetSkills()) {
      if (Util::IsNullOrEmptyOrNone(skill->IconFullName)) {
        continue;
      }
      // An icon that is not found is skipped, so a skill without a picture does not stop the
      // battle from loading.
      const TexturePtr icon = Texture::Find(skill->IconFullName);
      if (icon && icon->Size().x * icon->Size().y <= kMostForeseenPixels) {
        into.push_back(icon);
      }
    }
  }
}

// Whether the battle opens with the arena's intro and draft, before any of its figures shows.
bool OpensWithTheDraft(const BattleSnapShot& battle) {
  // An arena run that is resumed after its draft has Started set, and so takes the ordinary path
  // of OnWake.
  return battle.GameMod() == BattleMode::kArena && !battle.Started;
}

}  // namespace

COMPONENT(GameView,
          // The frame.
          FIELD(uiRoot), FIELD(uiCamera), FIELD(overlayLayer), FIELD(backGroundImg),
          FIELD(currentTurnText), FIELD(quitBtn), FIELD(questBtn), FIELD(helpBtn),
          FIELD(exitOption), FIELD(bgm), FIELD(bgmBoss), FIELD(arenaBgm), FIELD(raidBgm),
          FIELD(soundCardSwish), FIELD(chooseContinue), FIELD(chooseContinueMine),
          HANDLER(OnOption), HANDLER(ShowQuestList), HANDLER(OnQuit), HANDLER(Defeated),
          HANDLER(OnPopupClose),
          // Cards.
          FIELD(cardPrefab), FIELD(ccc), FIELD(deckPos), FIELD(deckInsertPos), FIELD(usedPos),
          FIELD(fieldPos), FIELD(handPos), FIELD(attackPos), FIELD(discardAreaPos),
          FIELD(previewGrid), FIELD(leaderView), FIELD(leaderCardViewInBattle),
          FIELD(firstTargetMark), FIELD(swapChanceText), FIELD(combinationText),
          FIELD(totalMulText), FIELD(combinationEffRoot), FIELD(monsterAttackPos),
          FIELD(effLeaderSkillTag), FIELD(swapChanceView), FIELD(combinationParticles),
          FIELD(combinationAudio), FIELD(soundField), FIELD(soundShuffle), FIELD(soundCloneDie),
          FIELD(soundCardDrop), FIELD(soundCardPick), FIELD(soundCardSwitch), FIELD(soundCardSnap),

          // Monsters, hits and stage rules.
          FIELD(monsterPool), FIELD(monsterPrefab), FIELD(monsterPos), FIELD(monsterSkillView),
          FIELD(numEffectPrefab), FIELD(CritStrEffPrefab), FIELD(StunStrEffPrefab),
          FIELD(AtkUpStrEffPrefab), FIELD(dropItemPrefab), FIELD(stageIndicator),
          FIELD(TurnLimitUi), FIELD(gasDamageUi), FIELD(mineGas), FIELD(mineGasWeak),
          FIELD(mineGasAborb), FIELD(mineGasAborbed), FIELD(mineGasLeak), FIELD(poisonLand),
          FIELD(arenaStageReward), FIELD(arenaCardSelector), FIELD(arenaContinue),
          FIELD(arenaStarter), FIELD(raidDamageMeter), FIELD(potionBox), FIELD(labIntro),
          // The player's health and buffs.
          FIELD(userInfo), FIELD(myInfoPos), FIELD(runeBoard), FIELD(bagBtn), FIELD(bagTarget),
          FIELD(bagTooltip));

namespace {

using ClientUtil::GetLocalStr;

// The line begins with its own line break, so that the caller can append it to the title without
// asking whether there is one. The lookup may fail, and its result is read only after both checks
// have passed.
std::string RaidBossLine(const BattleSnapShot& battle) {
  const auto detail = Hub().raidDetailInfos.find(std::string(KeyArgument(battle.PlayStatus)));
  if (battle.GameMod() != BattleMode::kRaid || detail == Hub().raidDetailInfos.end()) {
    return "";
  }
  const UserRaid& raid = *detail->second.raidInfo;
  return fmt::format("\n{} {}", Format(GetLocalStr("CODE_LV"), raid.RaidLevel),
                     MasterTable::Instance().MasterMonster[raid.MonsterID].GetName());
}

// The depth is how often the stone has grown back, counted from one, out of the rows of MasterMine
// whose DayOfWeek equals the chapter's type. With a regenCount of 2 and five such rows the text
// ends in "(3/5)".
std::string MineDepthText(const MonsterInfo& stone, int chapterID) {
  const MasterTable& tables = MasterTable::Instance();
  const auto depths = std::ranges::count(
      tables.MasterMine, tables.MasterChapter[chapterID].ChapterType, &MasterMine::DayOfWeek);
  return fmt::format("{} ({}/{})", stone.GetMasterMonster().GetName(), stone.regenCount + 1,
                     depths);
}

// The raid is asked about first, so its question wins even when items were taken. Otherwise a mine
// gets the second question with or without items, and other modes get it only once something has
// been taken.
std::string_view QuitQuestion(const BattleSnapShot& battle) {
  if (battle.GameMod() == BattleMode::kRaid) {
    return "POPUP_EXIT3";
  }
  return battle.GameMod() == BattleMode::kMine || !battle.User.takenItems.empty() ? "POPUP_EXIT2"
                                                                                  : "POPUP_EXIT";
}

}  // namespace

void GameView::OnWake() {
  if (!master || !master->battleStatus) {
    throw Error("the battle scene was loaded without a battle in GameView::master");
  }
  gv = this;
  showExitFunc = IfAlive(&GameView::ShowExit);
  curDungeonName = BattleName(State().PlayStatus, State().playingLabID);
  // The order goes into both `battleOrigin` and the live battle, so that the two agree, and is
  // then cleared so that a later battle does not take it up. An empty deck counts as no override.
  if (const auto deck = EventSceneController::Instance()->GetOverrideDeck();
      deck && !deck->empty()) {
    master->battleOrigin->deckOrderOverride = *deck;
    master->battle().deckOrderOverride = *deck;
    EventSceneController::Instance()->ClearOverrideDeck();
  }
  SetUpBoard();
  StartRoutine(PeekMessage());
  bagBtn->SetActive(false);
  // The quest book stands on the bar only while it has something in it.
  questBtn->SetActive(QuestViewer::HasAnyToList());
  // The pieces of the figures first, so that the sheets are laid out alike in every battle. Those
  // that no scene has drawn yet wait until their figures come near.
  std::vector<TexturePtr> foreseen;
  for (CharAnimationViewer::WornPiece& piece : CharAnimationViewer::PreLoadAnimation(State())) {
    if (Compositor::Get().Drawn(*piece.art)) {
      foreseen.push_back(std::move(piece.art));
    } else {
      // A piece that several characters wear is filed under each of them, because whichever comes
      // near first must bring it along.
      for (const int characterID : piece.wearers) {
        figurePieces_[characterID].push_back(piece.art);
      }
    }
  }
  // This also marks the nearest figures as foreseen, so the later routine passes over them and
  // adds only what comes near afterwards.
  AddFiguresAhead(foreseen);
  AddTheBattlesArt(foreseen);
  // Returning here leaves ForeseeFiguresInTurn unstarted on purpose: ForeseeInTurn starts it when
  // the held list is done. Starting it here as well would decode figures during the draft and
  // leave two endless routines running.
  if (OpensWithTheDraft(State())) {
    foreseenLater_ = std::move(foreseen);
    StartRoutine(ForeseeInTurn());
    return;
  }
  for (const TexturePtr& art : foreseen) {
    Compositor::Get().Foresee(art);
  }
  StartRoutine(ForeseeFiguresInTurn());
}

void GameView::AddFiguresAhead(std::vector<TexturePtr>& into) {
  const BattleSnapShot& battle = State();
  const auto add = [&](int characterID) {
    // The character is marked even when it has no pieces on file, so FigureForeseen means that it
    // came near, not that something was decoded for it. The mark also keeps repeated scans cheap
    // and free of repeats.
    if (!figuresForeseen_.insert(characterID).second) {
      return;
    }
    if (const auto pieces = figurePieces_.find(characterID); pieces != figurePieces_.end()) {
      into.insert(into.end(), pieces->second.begin(), pieces->second.end());
    }
  };
  const std::vector<StageInfo>& stages = battle.DungeonInfo.Stages;
  // A stage below zero is read as the first, so the cast to an unsigned size cannot wrap. With two
  // stages ahead, -1 and 0 both cover stages 0 and 1, while the last of five, index 4, covers
  // itself alone.
  const size_t stage = std::max(0, battle.DungeonInfo.currentStage);
  for (size_t i = stage; i < std::min(stage + kStagesAhead, stages.size()); ++i) {
    for (const auto& monster : stages[i].Monsters) {
      add(monster->GetMasterMonster().CharacterID);
    }
  }
  const auto addCards = [&](auto&& cardIDs) {
    for (const int cardID : cardIDs) {
      // A card that the battle cannot find by its ID is passed over.
      if (const CardInfoInBattle* card = battle.GetBCB(cardID)) {
        add(card->GetMasterCard().CharacterID);
      }
    }
  };
  addCards(battle.hand);
  addCards(battle.field);
  // The top of the deck is its last entry.
  addCards(battle.deck | std::views::reverse | std::views::take(kCardsAhead));
}

// Runs without an end of its own, since stages and deck keep moving. Thirty pieces take three
// frames, as 12, 12 and 6, and the frame after that scans again. Changes made while the list
// drains are picked up by that next scan.
Routine GameView::ForeseeFiguresInTurn() {
  std::vector<TexturePtr> waiting;
  while (true) {
    co_await NextFrame();
    if (waiting.empty()) {
      AddFiguresAhead(waiting);
      // Pieces are taken from the back, which is cheap for a vector, so the list is turned round
      // to keep the order of AddFiguresAhead: this stage's monsters first, the deck's cards last.
      std::ranges::reverse(waiting);
    }
    for (size_t i = 0; i < kForeseenEachFrame && !waiting.empty(); ++i) {
      Compositor::Get().Foresee(waiting.back());
      waiting.pop_back();
    }
  }
}

// The flag stays set, so it does not matter whether the call comes before the routine first looks
// at it, or comes twice.
void GameView::ForeseeTheBattleNow() {
  foreseeNow_ = true;
}

Routine GameView::ForeseeInTurn() {
  co_await Until([this] { return foreseeNow_; });
  for (size_t next = 0; next < foreseenLater_.size(); next += kForeseenEachFrame) {
    for (size_t i = next; i < std::min(next + kForeseenEachFrame, foreseenLater_.size()); ++i) {
      Compositor::Get().Foresee(foreseenLater_[i]);
    }
    co_await NextFrame();
  }
  foreseenLater_.clear();
  // Begun only now, so that the two routines do not both spend their share of decoding on the same
  // frame.
  StartRoutine(ForeseeFiguresInTurn());
}

void GameView::OnEnabled() {
  // The member is read at each press, so a function put into showExitFunc later is the one that
  // runs.
  BackKeyStack::Join(*this, BackKeyStack::kScreen, [view = Ref<GameView>(this)] {
    view->showExitFunc();
    return true;
  });
  // OnDisabled sets the scale back to 1. The two must stay paired, or the battle's speed would
  // carry over into other scenes.
  Clock::SetTimeScale(GameManager::GameSpeed());
  // This is a flag and not a count: a single unblock ends the block, however many were sent.
  // IsIdle reads it too, so a blocked view does not count as idle.
  ListenWhileEnabled(RadioStation::OnBlockGameCardInput, [this] { waitingForProcess = true; });
  ListenWhileEnabled(RadioStation::OnUnblockGameCardInput, [this] { waitingForProcess = false; });
  ListenWhileEnabled(RadioStation::OnClosePopupInBattle, &GameView::OnPopupClose);
  // RuneInfos can hold null entries, so a list that is not empty may still have no rune to show.
  runeBoard->SetActive(State().User.UseRune &&
                       std::ranges::any_of(State().User.RuneInfos,
                                           [](const auto& rune) { return rune != nullptr; }));
  runeBoard->Apply(State().User);
  ShowRaidDamageMeter();
}

void GameView::ShowRaidDamageMeter() const {
  const auto detail = Hub().raidDetailInfos.find(std::string(KeyArgument(State().PlayStatus)));
  if (!replaying && State().GameMod() == BattleMode::kRaid &&
      detail != Hub().raidDetailInfos.end()) {
    raidDamageMeter->Initialize(detail->second);
  }
}

void GameView::OnStart() {
  battleEventSceneGroupID = Hub().GetBattleEventScene(State().DungeonID());
  // -1 stands for a battle without a story scene.
  if (battleEventSceneGroupID != -1) {
    EventSceneController::Instance()->Play(false, battleEventSceneGroupID);
  }
  SetFirstTarget(nullptr);
  ToggleLeaderCardView(false);
  OnMyTurn();
  LoadMapImg(State().DungeonInfo.Img, State().DungeonInfo.Effect);
  TitleScene::Off();
  Hub().BattleLoadingFinished();
}

void GameView::OnDisabled() {
  Clock::SetTimeScale(1);
}

void GameView::OnDestroyed() {
  // The next battle's view may have put itself into `gv` before this one is destroyed. Clearing it
  // without the check would take away the new view's entry.
  if (gv.Get() == this) {
    gv = nullptr;
  }
}

// Runs on pausing and on returning, and moves the stamp both times, so the time away is not
// counted. With a stamp of 100, a pause at 130 adds 30 seconds; a return at 190 only sets the
// stamp to 190. The total is saved on pausing because the app may not come back.
void GameView::OnAppPause(bool paused) {
  if (paused && !replaying) {
    CountPlayTime();
    Preferences::SetFloat("BattlePlayTime", master->playTime);
  }
  timeStamp = static_cast<float>(Clock::SinceSceneLoad());
}

// Adds the time since the stamp and moves the stamp in one step, so no span is counted twice. From
// 12 to 20 it adds 8, and a second call at the same moment adds 0.
void GameView::CountPlayTime() {
  const auto now = static_cast<float>(Clock::SinceSceneLoad());
  master->playTime += now - std::exchange(timeStamp, now);
}

// The mine's line and the turn are remembered between calls, so a caller can refresh one without
// knowing the other. Stages are shown from one: index 1 of five gives "(2/5)", and an index of -1
// before the first stage still gives "(1/5)".
void GameView::UpdateTurnText(int turn, const MonsterInfo* regenerating) {
  const BattleSnapShot& battle = State();
  const DungeonInfo& dungeon = battle.DungeonInfo;
  if (regenerating != nullptr && battle.GameMod() == BattleMode::kMine) {
    regenText_ = MineDepthText(*regenerating, battle.ChapterID());
  }
  if (turn != -1) {
    lastTurn = turn;
  }
  std::string text =
      battle.GameMod() == BattleMode::kMine
          ? regenText_
          : fmt::format("{} ({}/{}){}", curDungeonName, std::max(0, dungeon.currentStage) + 1,
                        dungeon.Stages.size(), RaidBossLine(battle));
  // With a turn limit counter among the dungeon's components, the plain turn is left out of the
  // title.
  if (FindComponent(dungeon.ExtraComponents, ComponentType::kTurnLimitCounter) == nullptr) {
    // A mine before its first regrowth has no title line: the turn stands at the top.
    text += (text.empty() ? "" : "\n") + Format(GetLocalStr("CODE_TURN"), lastTurn);
  }
  currentTurnText->SetText(std::move(text));
}

// The raid is tested before the final stage, so a raid keeps its own music to the end.
AudioClipPtr GameView::GetBGM(std::string_view gameMod, bool finalStage) const {
  return gameMod == BattleMode::kRaid ? raidBgm : finalStage ? bgmBoss : bgm;
}

void GameView::PlayBattleMusic(bool finalStage) const {
  // While a story controls the sound, its music is left playing.
  if (EventSceneController::Instance()->IsSoundControl()) {
    return;
  }
  SoundManager::Instance()->PlayMusic(GetBGM(State().GameMod(), finalStage));
}

AudioClipPtr GameView::GetSwishSound() const {
  return soundCardSwish.empty() ? nullptr
                                : soundCardSwish[Random::Range(0, CountOf(soundCardSwish))];
}

// A replay's state is another player's, so these names may only mean packed assets.
void GameView::LoadMapImg(std::string_view img, std::string_view eff) {
  if (IsPlainFileName(img)) {
    ClientUtil::LoadTexture(fmt::format("Map/{}", img), backGroundImg);
  }
  const std::string effect = fmt::format("MapEffect/{}", eff);
  // The name is checked before it is used to look for a template. The picture and the effect are
  // checked apart, so a map may have one without the other.
  if (IsPlainFileName(eff) && TemplateExists(effect)) {
    const Ref<Node> scenery = Instantiate(LoadTemplate(effect), backGroundImg);
    ClientUtil::InitTransform(scenery);
    Particles::PlayAll(scenery);
  }
}

// In a tutorial dungeon the buttons stay hidden even when the rest is shown; the title and the
// gauges follow `show` alone. The wish is also kept in hideUIForEventScene, beyond the views that
// exist now.
void GameView::ShowBattleUI(bool show) {
  hideUIForEventScene = !show;
  const bool buttons = show && !MasterTable::IsTutorialDungeon(State().DungeonID());
  helpBtn->SetActive(buttons);
  quitBtn->SetActive(buttons);
  questBtn->SetActive(buttons && QuestViewer::HasAnyToList());
  currentTurnText->SetActive(show);
  for (const auto& [id, view] : monsterMap) {
    view->ShowGauges(show);
  }
}

void GameView::ShowQuestList() {
  if (Hub().user.GetAllQuests().empty()) {
    Hub().Toast(GetLocalStr("TOAST_NO_QUEST"), 330);
  } else {
    // Loaded additively, so the battle's scene stays in place beneath the list.
    LoadScene("QuestViewer", LoadMode::Additive);
  }
}

void GameView::OnOption() {
  Hub().ShowOptionPanel();
}

void GameView::OnQuit() {
  // A replay has nothing to lose, so it ends without a question.
  if (replaying) {
    Quit();
  } else {
    Hub().AskBeforeLoss(GetLocalStr(QuitQuestion(State())), IfAlive(&GameView::Quit));
  }
}

void GameView::ShowExit() {
  exitOption->SetActive(true);
}

// Comes from a handler and from the radio's message that a popup in battle has closed, so it can
// run when the exit panel was not the one open.
void GameView::OnPopupClose() {
  userInfo->EndScouter();
  exitOption->SetActive(false);
}

}  // namespace orvalen
