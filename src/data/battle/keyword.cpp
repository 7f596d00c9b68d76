/*
 * Splits an enumeration's member list into keys, finds texts among them, and keeps one shared copy
 * of each keyword text. A key's place in the list must equal its enumerator's value, because
 * Keyword casts the number from Find to the enumeration.
 */
#include "data/battle/keyword.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace orvalen {
namespace {

constexpr std::string_view kNoKey = "Unknown";

}  // namespace

Vocabulary::Vocabulary(std::string_view members) {
  // The members "_3Cards, OnFieldID_" become 3Cards, which must match whole, and OnFieldID, which
  // matches as a prefix. The spellings are views, so the text must outlive them.
  while (!members.empty()) {
    const size_t length = std::min(members.find(','), members.size());
    std::string_view name = members.substr(0, length);
    members.remove_prefix(std::min(length + 1, members.size()));
    name.remove_prefix(name.find_first_not_of(" _"));
    const bool takesArgument = name.ends_with('_');
    name.remove_suffix(takesArgument ? 1 : 0);
    keys_.push_back({name, takesArgument});
  }
}

int Vocabulary::Find(std::string_view text) const {
  const auto found = std::ranges::find_if(keys_, [&](const Key& key) {
    return key.takesArgument ? text.starts_with(key.spelling) : text == key.spelling;
  });
  // The placeholder is listed to keep the numbering, but never found.
  return found == keys_.end() || text == kNoKey ? -1 : static_cast<int>(found - keys_.begin());
}

std::string_view Vocabulary::Spelling(int number) const {
  return keys_.at(number).spelling;
}

std::vector<std::string_view> Vocabulary::Keys() const {
  std::vector<std::string_view> spellings;
  for (const Key& key : keys_) {
    if (key.spelling != kNoKey) {
      spellings.push_back(key.spelling);
    }
  }
  return spellings;
}

const std::string& KeywordText(std::string_view text) {
  static std::mutex guard;
  static std::set<std::string, std::less<>> texts;
  const std::scoped_lock lock(guard);
  auto found = texts.find(text);
  if (found == texts.end()) {
    // A set never moves its elements, so the reference stays valid as more texts are added.
    found = texts.emplace(text).first;
  }
  return *found;
}

std::string_view KeyArgument(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    return {};
  }
  text.remove_prefix(colon + 1);
  // For "OnFieldID:12:3" this leaves 12.
  return text.substr(0, text.find(':'));
}

}  // namespace orvalen
