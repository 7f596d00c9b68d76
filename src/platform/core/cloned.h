#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace orvalen {

// Holders for the records that a record owns. They are shared pointers, so a rule can keep hold of
// one that has left its list; but copying the holder copies the record, which makes the owner's
// default copy constructor a clone.

template <class T>
class Cloned : public std::shared_ptr<T> {
 public:
  Cloned() = default;
  Cloned(std::nullptr_t) {}
  // Takes this very record, without copying it.
  Cloned(std::shared_ptr<T> record) : std::shared_ptr<T>(std::move(record)) {}
  Cloned(const Cloned& other) : std::shared_ptr<T>(other ? std::make_shared<T>(*other) : nullptr) {}
  Cloned(Cloned&&) noexcept = default;
  Cloned& operator=(const Cloned& other) { return *this = Cloned(other); }
  Cloned& operator=(Cloned&&) noexcept = default;
};

template <class T>
class ClonedList : public std::vector<std::shared_ptr<T>> {
 public:
  using Pointers = std::vector<std::shared_ptr<T>>;

  ClonedList() = default;
  // Takes these very records, without copying them.
  ClonedList(Pointers records) : Pointers(std::move(records)) {}
  ClonedList(const ClonedList& other) : Pointers() {
    this->reserve(other.size());
    for (const std::shared_ptr<T>& record : other) {
      this->push_back(record ? std::make_shared<T>(*record) : nullptr);
    }
  }
  ClonedList(ClonedList&&) noexcept = default;
  ClonedList& operator=(const ClonedList& other) { return *this = ClonedList(other); }
  ClonedList& operator=(ClonedList&&) noexcept = default;

  // The same records in a list of their own, for a loop during which this list may change.
  Pointers Snapshot() const { return *this; }
};

}  // namespace orvalen
