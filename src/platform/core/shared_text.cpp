#include "platform/core/shared_text.h"

#include <mutex>
#include <unordered_set>

namespace orvalen {
namespace {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

}  // namespace

SharedText SharedText::Lasting(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  static std::mutex lock;
  // Never dropped, so that a text still held while the program ends stays whole. A set's items
  // stay where they are as it grows.
  static auto* const texts = new std::unordered_set<std::string, TextHash, std::equal_to<>>();
  const std::lock_guard guard(lock);
  auto found = texts->find(text);
  if (found == texts->end()) {
    found = texts->emplace(text).first;
  }
  SharedText lasting;
  lasting.text_ = std::shared_ptr<const std::string>(std::shared_ptr<void>(), &*found);
  return lasting;
}

}  // namespace orvalen
