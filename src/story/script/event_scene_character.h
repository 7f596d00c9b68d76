#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class CharAnimationViewer;
class TalkBalloon;

// A figure on a story stage, with a full and a small talk balloon. Script coordinates: x 0.5 is
// the middle of the background and one unit of x its width; y counts background heights up from
// the stage's origin.
class EventSceneCharacter : public Behaviour {
 public:
  void Init();
  // From "AddChar": the figure's id (or "[RaidBoss]"), x, y and a facing with "R" for right.
  void Create(const std::string& param, Vec2 size);
  Vec3 CalcPos(float posX, float posY) const;
  Vec2 GetPos() const;
  void SetDir(bool isRight);
  void Move(float posX, float posY, const std::string& motion, float time);
  void PlayDefaultMotion();
  void ChangeMotion(const std::string& motionName, bool loop);
  void SetTalkBalloonPos(Vec3 addPos);
  // Shows the line in one balloon, hides the other, and gives the one shown.
  Ref<TalkBalloon> Talk(const std::string& text, float time, bool mini);
  // Gives the figure back to its pool and removes the character.
  virtual void Clear();

  void OnWake() override;

  Ref<CharAnimationViewer> viewer;
  Ref<TalkBalloon> talk;
  Ref<TalkBalloon> talkMini;
  Vec3 oriTalkPos = {0, 0, 0};
  Vec3 oriTalkMiniPos = {0, 0, 0};
  Vec2 backgroundSize = {1, 1};
  // The figure that it wears, or -1 before it is made.
  int characterID = -1;

 private:
  static int RaidBossCharacter();
};

}  // namespace orvalen
