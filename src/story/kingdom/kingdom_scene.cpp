/*
 * Runs one place of the town as a story stage: it shows the kingdom's picture, name and
 * townspeople and can grow from a strip to the full picture. Apply ties it to a kingdom row and
 * its panel, and from then on each lookup goes through the stored ID. User data updates refresh
 * the open look and rebuild the people when their list has changed. People are made with the same
 * story commands that a script uses, so they pass through the AddChar override here. The panel
 * drives focus through SceneHeight and SceneEnable, while a few extra commands let a story wait
 * for popups or spring the stack.
 */
#include "story/kingdom/kingdom_scene.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/hub/game_manager.h"
#include "app/ui/noti_popup_view.h"
#include "cards/collection/card_book.h"
#include "cards/manage/card_piece_viewer.h"
#include "cards/mastery/master_menu.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "foundations/rig/char_animation_viewer.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/render/texture.h"
#include "platform/scene/layers.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "story/kingdom/kingdom_character.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(KingdomScene, BASE(EventScene), FIELD(closeBtn), FIELD(empty), FIELD(scouterPanel),
          FIELD(scouterLabel), FIELD(scouterBack), FIELD(placeName), HANDLER(OnLocalize),
          HANDLER(OnCloseClick));

// The stage runs its commands as its own; these are run only on a place.
struct KingdomSceneCommands {
  using Stage = EventScene;
  using Run = Routine (Stage::*)(EventSceneData);
  // The casts turn pointers to members of the place into pointers to members of the stage, because
  // the shared table is typed for the stage. Calling one on a stage that is not a KingdomScene
  // would be undefined behaviour.
  static std::vector<StoryCommand<Stage>> Own() {
    return {
        {"WaitRewardPopup", static_cast<Run>(&KingdomScene::WaitRewardPopup)},
        {"WaitPopupClose", static_cast<Run>(&KingdomScene::WaitPopupClose)},
        {"KingdomSceneSpring", static_cast<Run>(&KingdomScene::KingdomSceneSpring)},
    };
  }
};

namespace {

constexpr float kFrameMargin = 10;
constexpr float kNameSlide = 0.15f;
constexpr float kNameGap = 30;
constexpr float kTownHalfWidth = 320;
// From the top of what shows of the whole picture to the centre of its close button.
constexpr float kCloseInset = 50;

// A row of the people of the town that names a figure of the tables, with a place to stand.
bool HasFigure(const MasterNPC& npc) {
  // The parameter must split into at least four items, the first being the number of a row in the
  // Character table. ParseInt can throw on text that is no number, and the catch turns that into a
  // plain "no figure", so one bad row does not stop the others.
  const std::vector<std::string> items = EventScene::Split(npc.AddCharParam);
  if (items.size() < 4 || npc.AddCharCode.empty()) {
    return false;
  }
  try {
    return MasterTable::Instance().Character.Has(ParseInt(items[0]));
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void KingdomScene::OnWake() {
  EventScene::OnWake();
  // The collapsed size is taken before anything resizes the picture. SceneHeight returns to it and
  // Grow raises it, so a later reading could store a half-grown height as the resting one.
  oriBackgroundSize = backgroundWidget->GivenSize();
  scouterPanel->SetActive(false);
}

std::span<const StoryCommand<EventScene>> KingdomScene::Commands() const {
  // The town's own come first; "AddChar" stays the stage's, and reaches this place's override.
  static const std::vector<StoryCommand<EventScene>> kAll = [this] {
    // The list is built on the first call and then shared by all places. That works because it
    // holds names and member pointers and nothing of the instance that happened to build it.
    std::vector<StoryCommand<EventScene>> all = KingdomSceneCommands::Own();
    const std::span<const StoryCommand<EventScene>> stage = EventScene::Commands();
    all.insert(all.end(), stage.begin(), stage.end());
    return all;
  }();
  return kAll;
}

const MasterKingdom* KingdomScene::Kingdom() const {
  const Table<MasterKingdom>& kingdoms = MasterTable::Instance().MasterKingdom;
  // The ID is -1 until Apply has run, and a row may vanish when the tables are replaced. Both give
  // null, so callers check the result and don't keep the pointer for later.
  return kingdomID_ >= 0 && kingdoms.Has(kingdomID_) ? &kingdoms[kingdomID_] : nullptr;
}

void KingdomScene::OnCloseClick() {
  // A place that is not the focused one ignores the click, so it cannot end the focus of another.
  if (mom && mom->mainScene.Get() == this) {
    mom->UnselectScene();
  }
}

void KingdomScene::Apply(const MasterKingdom& row, const Ref<KingdomPanel>& panel) {
  mom = panel;
  // The ID must be set before OnLocalize and UpdateOpen, since both find their row through
  // Kingdom() and would do nothing without it.
  kingdomID_ = row.ID;
  closeBtn->SetActive(false);
  OnLocalize();
  // The share of the picture that the strip shows is kept here as the collapsed value, the partner
  // of the height kept in OnWake.
  oriTextureHeight = background->uv.height;
  background->texture = Texture::Find("Map/" + StoryAssetName(row.Img));
  background->uv.y = TEXTURE_POS_Y;
  UpdateOpen(Hub().user);
}

void KingdomScene::OnEnabled() {
  EventScene::OnEnabled();
  UserInfo& user = Hub().user;
  // The place may have missed updates while it was disabled, so it catches up by hand before it
  // starts to listen.
  UpdateOpen(user);
  UpdateChar(user);
  OnLocalize();
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &KingdomScene::UpdateOpen);
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &KingdomScene::UpdateChar);
}

void KingdomScene::OnLocalize() {
  if (const MasterKingdom* row = Kingdom()) {
    placeName->SetText(row->GetName());
  }
}

void KingdomScene::UpdateOpen(UserInfo& user) {
  const MasterKingdom* row = Kingdom();
  if (!row) {
    return;
  }
  const bool open = row->IsOpen(user);
  empty->SetActive(!open);
  frame->SetActive(open);
  if (!open) {
    return;
  }
  // People who were already made go back to their looping stand whenever an open place is
  // refreshed.
  for (const auto& [key, character] : createdChars) {
    if (character && character->viewer) {
      character->viewer->PlayAnimation("stand", true);
    }
  }
}

void KingdomScene::UpdateChar(UserInfo& user) {
  const MasterKingdom* row = Kingdom();
  if (!row || !row->IsOpen(user)) {
    // A shut or unknown kingdom keeps nobody, and clearing also forgets the ID list, so the people
    // are made again once it opens.
    ClearChars();
    return;
  }
  std::vector<int> ids;
  for (const MasterNPC& npc : MasterTable::Instance().MasterNPC) {
    if (npc.KingdomID == row->ID && npc.IsOpen(user)) {
      ids.push_back(npc.ID);
    }
  }
  // User data changes often and rebuilding would restart every figure, so the same IDs in the same
  // order leave the people as they are.
  if (ids == createdNpcs) {
    return;
  }
  ClearChars();
  for (const int id : ids) {
    const MasterNPC& npc = MasterTable::Instance().MasterNPC[id];
    // A skipped person still counts in the list stored at the end. The warning therefore comes
    // once for each rebuild and not on every update.
    if (!HasFigure(npc)) {
      LogWarning("The town skips {}, whose figure '{}' is not in the tables", npc.ID,
                 npc.AddCharParam);
      continue;
    }
    EventSceneData add;
    add.Apply("AddChar", npc.AddCharCode, npc.AddCharParam, 0, 0);
    add.OrderInGroup = npc.ID;
    PlayAction(add);
    if (!npc.ShowWeapon) {
      EventSceneData hide = add;
      hide.Apply("ShowWeapon", npc.AddCharCode, "hide", 0, 0);
      PlayAction(hide);
    }
    // The figure is looked up straight after the command, so it has to exist by the time
    // PlayAction returns; otherwise the person gets no NPC data.
    const auto made = createdChars.find(npc.AddCharCode);
    if (made == createdChars.end() || !made->second) {
      continue;
    }
    if (const Ref<KingdomCharacter> character = made->second->Get<KingdomCharacter>()) {
      character->SetNpcData(npc, this);
      character->SetTint(Color::White());
    }
  }
  // Stored last, because ClearChars above empties it.
  createdNpcs = ids;
}

void KingdomScene::ClearChars() {
  EventScene::ClearChars();
  // Without this the next UpdateChar would find the same IDs and leave the place empty.
  createdNpcs.clear();
}

Routine KingdomScene::AddChar(EventSceneData row) {
  // The base has to finish first, since the figure is searched for in createdChars afterwards.
  co_await EventScene::AddChar(row);
  const auto made = createdChars.find(row.Param1);
  if (made == createdChars.end() || !made->second) {
    co_return;
  }
  ClientUtil::SetLayerRecursive(made->second, charRoot->Layer(), false);
  // A person made while another place is focused must match the dimmed picture. With the cover at
  // 0.785 the shade is 1 - 0.785 = 0.215. The focused place itself, or a town without focus, adds
  // no tint here.
  if (mom && mom->mainScene && mom->mainScene.Get() != this) {
    const float shade = 1 - sceneCover->Alpha();
    if (const Ref<KingdomCharacter> character = made->second->Get<KingdomCharacter>()) {
      character->SetTint(Color(shade, shade, shade, 1));
    }
  }
}

Vec2 KingdomScene::GetBackgroundSize() const {
  const Vec2 size = backgroundWidget->GivenSize();
  const Rect& uv = background->uv;
  // Scales the visible part up to the whole picture: a strip 200 high that shows 0.25 of the
  // texture gives 200 / 0.25 = 800. A zero share falls back to the widget's own size.
  return {uv.width > 0 ? size.x / uv.width : size.x, uv.height > 0 ? size.y / uv.height : size.y};
}

void KingdomScene::ApplyHeight(float textureHeight, float pictureHeight) {
  background->uv.height = textureHeight;
  // The picture and its clipping get the same whole number, so they agree on every step of the
  // tween; the frame stays 10 taller.
  const float whole = std::trunc(pictureHeight);
  backgroundWidget->SetHeight(whole);
  clipping->SetHeight(whole);
  frame->SetHeight(whole + kFrameMargin);
}

// The height and the texture share change together, which keeps the picture's scale. With a strip
// of 200 showing 0.25 and uv.y at 0.1, full size shows 0.9 and is 200 * 0.9 / 0.25 = 720 high. The
// returned difference, here 520, is known at once even though the tween is still running.
float KingdomScene::SceneHeight(bool fullSize, float time) {
  const float start = background->uv.height;
  const float end = fullSize ? 1 - background->uv.y : oriTextureHeight;
  const float startBack = backgroundWidget->GivenSize().y;
  const float endBack = fullSize && oriTextureHeight > 0
                            ? oriBackgroundSize.y * end / oriTextureHeight
                            : oriBackgroundSize.y;
  if (fullSize) {
    // PlaceCloseButton uses this as its upper limit, so it is set before the growth starts.
    fullHeight_ = endBack;
  }
  if (time <= 0) {
    ApplyHeight(end, endBack);
    closeBtn->SetActive(fullSize);
  } else {
    const Ref<KingdomScene> self = Ref<KingdomScene>(this);
    Tween::Value(self, 0, 1, time,
                 [self, start, end, startBack, endBack](float v) {
                   if (self) {
                     self->ApplyHeight(start + (end - start) * v,
                                       startBack + (endBack - startBack) * v);
                   }
                 })
        .With(Ease::OutQuad)
        .Then(self, [self, fullSize] { self->closeBtn->SetActive(fullSize); });
  }
  if (!fullSize) {
    closeBtn->SetActive(false);
  }
  // The name makes way for the story, sliding out to the left beyond the town's edge.
  Node& plate = *placeName->node().Parent();
  // The resting x is read on the first call alone; a later call could find the plate already slid
  // away and take that for its home.
  if (!namePlateX_) {
    namePlateX_ = plate.LocalPosition().x;
  }
  // A name 200 wide goes to -(320 + 100 + 30) = -450, so its right edge ends 30 past the town's
  // left edge.
  const float away = -(kTownHalfWidth + placeName->Size().x * 0.5f + kNameGap);
  Tween::MoveLocalX(plate, fullSize ? away : *namePlateX_, kNameSlide);
  return endBack - startBack;
}

void KingdomScene::PlaceCloseButton(float shown) {
  // With 900 showing and a picture 720 high the button sits at 720 - 50 = 670; with 500 showing it
  // sits at 450.
  closeBtn->SetLocalY(std::min(shown, fullHeight_) - kCloseInset);
}

void KingdomScene::Grow(float growth) {
  // The growth is a total, not an addition: asking for 40 twice moves things by 40 and then by 0.
  const float step = growth - std::exchange(growth_, growth);
  if (step == 0 || oriBackgroundSize.y <= 0) {
    return;
  }
  // The share must be scaled before the height changes, as it needs the old one. A strip of 200
  // showing 0.25 that grows by 40 shows 0.25 * 240 / 200 = 0.3. Only the collapsed values change
  // here; the picture takes them when SceneHeight next runs.
  oriTextureHeight *= (oriBackgroundSize.y + step) / oriBackgroundSize.y;
  oriBackgroundSize.y += step;
  const auto rise = [](Node* part, float by) {
    if (part) {
      Vec3 at = part->LocalPosition();
      at.y += by;
      part->SetLocalPosition(at);
    }
  };
  rise(placeName->node().Parent().Get(), step);
  // Parts centred in the strip rise by half of what the top edge rises.
  rise(scouterPanel.Get(), step / 2);
  // The lock's shade covers the whole strip, with the lock and its words in its middle.
  for (Node* cover : {empty.Get(), empty->Find("Shade").Get()}) {
    if (const Ref<UiElement> element = cover ? cover->Get<UiElement>() : Ref<UiElement>()) {
      element->SetHeight(element->GivenHeight() + step);
    }
  }
  rise(empty->Find("Lock").Get(), step / 2);
  rise(empty->Find("Text").Get(), step / 2);
}

void KingdomScene::TintCharacters(float value) {
  // The place's name and its lock stand outside the dimmed picture, and darken with it.
  const Color tint(value, value, value, 1);
  for (Node* part :
       std::array<Node*, 2>{placeName ? placeName->node().Parent().Get() : nullptr, empty.Get()}) {
    if (const Ref<Widget> widget = part ? part->Get<Widget>() : Ref<Widget>()) {
      widget->SetOverlay(tint, {0, 0});
    }
  }
  for (const auto& [key, character] : createdChars) {
    if (const Ref<KingdomCharacter> person =
            character ? character->Get<KingdomCharacter>() : Ref<KingdomCharacter>()) {
      person->SetTint(Color(value, value, value, 1));
    }
  }
}

void KingdomScene::SceneEnable(bool enable, float time, bool final, float firstAlpha) {
  // The start is read before the base call, so that nothing the base does to the cover can shift
  // it. An inactive cover has no useful alpha, and firstAlpha stands in.
  const float from = sceneCover->IsActive() ? sceneCover->Alpha() : firstAlpha;
  const float to = enable ? 0 : (final ? 1 : 0.785f);
  EventScene::SceneEnable(enable, time, final, firstAlpha);
  const Ref<KingdomScene> self = Ref<KingdomScene>(this);
  // The people's tint runs opposite to the cover: a cover going from 0 to 0.785 takes them from 1
  // down to 0.215.
  Tween::Value(self, 1 - from, 1 - to, time, [self](float v) {
    if (self) {
      self->TintCharacters(v);
    }
  });
}

void KingdomScene::SetScouter(bool show) {
  scouterPanel->SetActive(show);
  if (!show) {
    return;
  }
  // The text is gathered anew each time the scouter is switched on, and people without quest text
  // add no line.
  std::vector<std::string> lines;
  for (const auto& [key, character] : createdChars) {
    if (const Ref<KingdomCharacter> person =
            character ? character->Get<KingdomCharacter>() : Ref<KingdomCharacter>()) {
      if (std::string text = person->GetQuestText(); !text.empty()) {
        lines.push_back(std::move(text));
      }
    }
  }
  scouterLabel->SetText(Join(lines, "\n"));
  scouterBack->SetActive(!lines.empty());
  // Set after the panel is filled, and for all its children, because the scouter's labels are
  // drawn apart from the greyed town.
  ClientUtil::SetLayerRecursive(scouterPanel, LayerByName("ScouterLayer"));
}

void KingdomScene::ShowCharacter(bool show) {
  for (const auto& [key, character] : createdChars) {
    if (!character) {
      continue;
    }
    character->SetActive(show);
    if (const Ref<KingdomCharacter> person = character->Get<KingdomCharacter>();
        person && person->ui) {
      // The person's ui is switched separately, as it is not taken to follow the figure.
      person->ui->SetActive(show);
    }
  }
}

void KingdomScene::HideFuncBox() {
  for (const auto& [key, character] : createdChars) {
    if (const Ref<KingdomCharacter> person =
            character ? character->Get<KingdomCharacter>() : Ref<KingdomCharacter>()) {
      person->HideFuncBox();
    }
  }
}

Ref<KingdomCharacter> KingdomScene::GetCharacter(int npcID) const {
  for (const auto& [key, character] : createdChars) {
    if (const Ref<KingdomCharacter> person =
            character ? character->Get<KingdomCharacter>() : Ref<KingdomCharacter>()) {
      if (person->CheckNpcID(npcID)) {
        return person;
      }
    }
  }
  return {};
}

Routine KingdomScene::WaitGameObjectClose(Ref<Node> obj) {
  // The node is tested again on each turn, so the wait also ends when the window is destroyed, and
  // an empty reference ends it at once.
  while (obj && obj->IsActive()) {
    co_await Frames(2);
  }
}

Routine KingdomScene::WaitRewardPopup(EventSceneData /*row*/) {
  Pause();
  co_await NextFrame();
  // A reward popup waits in line behind the wait box and the tickets before it; it has not shown
  // yet while any of them is still to come.
  while (Hub().WaitBoxShowing() || Hub().IsPopupPending("RewardPopup") ||
         Hub().IsPopupPending("CardGetView")) {
    co_await Frames(2);
  }
  // An open card view is waited for in preference to the reward popup. If neither is showing, the
  // story simply goes on.
  const Ref<NotiPopupView> cardView = Hub().cardGetView;
  if (cardView && cardView->IsActive()) {
    co_await WaitGameObjectClose(Ref<Node>(&cardView->node()));
  } else if (const Ref<NotiPopupView> popup = Hub().rewardPopup) {
    co_await WaitGameObjectClose(Ref<Node>(&popup->node()));
  }
  Resume();
}

Routine KingdomScene::WaitPopupClose(EventSceneData row) {
  Pause();
  co_await NextFrame();
  const std::string name = row.Param1;
  if (name.starts_with("KingdomShop")) {
    // The shop is a scene of its own, gone once its window closes.
    while (IsSceneLoaded(name)) {
      co_await Frames(2);
    }
  } else {
    Ref<Component> window;
    if (name == "MasterSkill") {
      window = World::Current().FindFirst<MasterMenu>();
    } else if (name == "CardBook") {
      window = World::Current().FindFirst<CardBook>();
    } else if (name == "CardPieceViewer") {
      window = World::Current().FindFirst<CardPieceViewer>();
    } else if (name == "EventScenePanel") {
      window = EventSceneController::Instance()->eventScenePanel;
    }
    // A name that matches nothing, or a window that cannot be found, leaves the reference empty,
    // and the story resumes after the single frame above.
    co_await WaitGameObjectClose(window ? Ref<Node>(&window->node()) : Ref<Node>());
  }
  Resume();
}

Routine KingdomScene::KingdomSceneSpring(EventSceneData row) {
  if (mom) {
    // Param1 is the target y and Param2 the delay. The command ends at once and does not wait for
    // the spring.
    mom->SceneSpring(ParseFloat(row.Param1), ParseFloat(row.Param2));
  }
  co_return;
}

}  // namespace orvalen
