#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"

namespace orvalen {

struct EnchantEvent;
struct UserInfo;

// What the data rules read of the running game. The hub implements it for the client and the
// server for the account it is serving; the base class is a game that nobody is signed in to.
class GameContext {
 public:
  virtual ~GameContext() = default;

  // The calling thread's context: the innermost ScopedGameContext, or else a plain one.
  static GameContext& Current();

  virtual const UserInfo* Player() const { return nullptr; }
  // By default, the active ones among the design table's events and the player's own.
  virtual std::vector<EnchantEvent> LiveEvents() const;
  // The events that the operators have switched on, active now or not. LiveEvents adds these.
  virtual std::vector<EnchantEvent> OperatorEvents() const;
  // Whether the operators have switched off the content with this tag.
  virtual bool IsBlocked(std::string_view /*uiTag*/) const { return false; }
  virtual std::vector<Color> TierColors() const { return {}; }
  virtual void OnElixirFull() {}

  // RRGGBBAA; white for a tier without a colour.
  std::string GetTierColorHTML(int tier) const;
};

// Makes a context the current one of this thread for as long as it lives.
class ScopedGameContext {
 public:
  explicit ScopedGameContext(GameContext& context);
  ~ScopedGameContext();
  ScopedGameContext(const ScopedGameContext&) = delete;
  ScopedGameContext& operator=(const ScopedGameContext&) = delete;

 private:
  GameContext* previous_;
};

// The current context's player. Throws when nobody is signed in.
const UserInfo& CurrentPlayer();

// `text` in the colour markup of a rarity tier.
std::string WithTierColor(std::string_view text, int tier);

}  // namespace orvalen
