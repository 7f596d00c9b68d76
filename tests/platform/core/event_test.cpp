/*
 * Checks through a logging listener which duplicate an unsubscribe removes and when changes made
 * inside a raise take effect.
 */
#include "platform/core/event.h"

#include <gtest/gtest.h>

namespace orvalen {
namespace {

struct Listener {
  void Note(char mark) { heard += mark; }
  void Shout(char) { heard += '!'; }
  void Leave(char) {
    event.Unsubscribe(this, &Listener::Leave);
    event.Unsubscribe(this, &Listener::Note);
    event.Subscribe(this, &Listener::Shout);
  }

  Event<char> event;
  std::string heard;
};

TEST(Event, RemovesTheLatestOfDuplicateHandlers) {
  Listener l;
  l.event.Subscribe(&l, &Listener::Note);
  l.event.Subscribe(&l, &Listener::Shout);
  l.event.Subscribe(&l, &Listener::Note);
  l.event.Raise('a');
  // Removes the third subscription, not the first, so 'b' is heard before '!'; taking the first
  // would give "!b".
  l.event.Unsubscribe(&l, &Listener::Note);
  l.event.Raise('b');
  EXPECT_EQ(l.heard, "a!ab!");
}

TEST(Event, ChangesDuringARaiseCountFromTheNext) {
  Listener l;
  l.event.Subscribe(&l, &Listener::Leave);
  l.event.Subscribe(&l, &Listener::Note);
  // Calls Note though Leave has just removed it; Shout waits for the second raise.
  l.event.Raise('a');
  l.event.Raise('b');
  EXPECT_EQ(l.heard, "a!");
}

}  // namespace
}  // namespace orvalen
