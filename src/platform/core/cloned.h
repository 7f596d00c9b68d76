#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/block_pool.h"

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
  Cloned(const Cloned& other) : std::shared_ptr<T>(other ? MakePooled<T>(*other) : nullptr) {}
  Cloned(Cloned&&) noexcept = default;
  Cloned& operator=(const Cloned& other) { return *this = Cloned(other); }
  Cloned& operator=(Cloned&&) noexcept = default;
};

// The list lives in memory that the thread's pool recycles, like the records that copies make.
template <class T>
class ClonedList : public std::vector<std::shared_ptr<T>, PoolAllocator<std::shared_ptr<T>>> {
 public:
  using Pointers = std::vector<std::shared_ptr<T>, PoolAllocator<std::shared_ptr<T>>>;

  ClonedList() = default;
  // Takes these very records, without copying them.
  ClonedList(Pointers records) : Pointers(std::move(records)) {}
  ClonedList(const ClonedList& other) : Pointers() {
    // Most lists of a card's own skills are empty, and take no room.
    if (other.empty()) {
      return;
    }
    this->reserve(other.size());
    for (const std::shared_ptr<T>& record : other) {
      this->push_back(record ? MakePooled<T>(*record) : nullptr);
    }
  }
  ClonedList(ClonedList&&) noexcept = default;
  ClonedList& operator=(const ClonedList& other) { return *this = ClonedList(other); }
  ClonedList& operator=(ClonedList&&) noexcept = default;

  // The same records in a list of their own, for a loop during which this list may change.
  Pointers Snapshot() const { return *this; }
};

// A list that is seldom changed and often copied, such as the skills that a battle is set up with.
// Copies share one list until one of them changes it, and then that one takes a copy of its own.
// Reading never copies; change it through the members that say so, or through Edit().
// The shared list and its items live in memory that the thread's pool recycles. The lists of one
// item type and one `Watch` count their changes together, and apart from all others.
template <class T, class Watch = void>
class SharedList {
 public:
  using value_type = T;
  // The list itself lives in the pool too.
  using Items = std::vector<T, PoolAllocator<T>>;
  using const_iterator = typename Items::const_iterator;

  SharedList() = default;
  SharedList(Items list) : list_(MakePooled<Shared>(std::move(list))) {}
  SharedList(const std::vector<T>& list) : SharedList(Items(list.begin(), list.end())) {}
  SharedList(std::initializer_list<T> list) : SharedList(Items(list)) {}
  SharedList(const SharedList&) = default;
  // A move or an assignment that leaves every list as it was counts no change: most lists that
  // records carry are empty, and a count is a locked write.
  SharedList(SharedList&& other) noexcept : list_(std::move(other.list_)) {
    if (list_) {
      CountChange();
    }
  }
  SharedList& operator=(const SharedList& other) {
    if (list_ != other.list_) {
      list_ = other.list_;
      CountChange();
    }
    return *this;
  }
  SharedList& operator=(SharedList&& other) noexcept {
    if (list_ || other.list_) {
      list_ = std::move(other.list_);
      CountChange();
    }
    return *this;
  }

  const Items& list() const { return list_ ? list_->items : Empty(); }
  operator std::span<const T>() const { return list(); }
  const_iterator begin() const { return list().begin(); }
  const_iterator end() const { return list().end(); }
  size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  const T& operator[](size_t index) const { return list()[index]; }
  const T& at(size_t index) const { return list().at(index); }
  const T& back() const { return list().back(); }
  const T* data() const { return list().data(); }
  // The list as it stands, kept alive by the holder: it never changes, since a change to a list
  // that is shared goes to a copy. An empty list gives one that nothing needs to keep.
  std::shared_ptr<const Items> Hold() const {
    if (!list_) {
      return std::shared_ptr<const Items>(std::shared_ptr<void>(), &Empty());
    }
    return std::shared_ptr<const Items>(list_, &list_->items);
  }

  // The list of this holder alone, to change.
  Items& Edit() { return EditWithRoom(0); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    return EditWithRoom(1).emplace_back(std::forward<Args>(args)...);
  }
  void push_back(T element) { EditWithRoom(1).push_back(std::move(element)); }
  void clear() {
    list_.reset();
    CountChange();
  }

  // Counts up whenever any list of this kind that already held items may change them, on any
  // thread: what is worked out from many lists at once may be kept while it stays the same.
  // A kind is an item type and a `Watch`.
  static uint64_t Changes() { return changes_.load(std::memory_order_relaxed); }

  // A word that readers may work out from the list and keep beside it, shared by the copies that
  // share the list: 0 until one is kept, and again whenever the list changes. An empty list keeps
  // none. Any thread may read or keep it, so it must be all that a reader needs.
  uint64_t Memo() const { return list_ ? list_->memo.load(std::memory_order_relaxed) : 0; }
  void KeepMemo(uint64_t memo) const {
    if (list_) {
      list_->memo.store(memo, std::memory_order_relaxed);
    }
  }

 private:
  struct Shared {
    Shared() = default;
    explicit Shared(Items list) : items(std::move(list)) {}
    Items items;
    mutable std::atomic<uint64_t> memo = 0;
  };
  static const Items& Empty() {
    static const Items empty;
    return empty;
  }

  static void CountChange() { changes_.fetch_add(1, std::memory_order_relaxed); }
  // A copy of its own takes room for `room` more at once, for the one that is about to be added.
  Items& EditWithRoom(size_t room) {
    CountChange();
    if (!list_) {
      list_ = MakePooled<Shared>();
    } else if (list_.use_count() > 1) {
      Items own;
      own.reserve(list_->items.size() + room);
      own.insert(own.end(), list_->items.begin(), list_->items.end());
      list_ = MakePooled<Shared>(std::move(own));
    } else {
      list_->memo.store(0, std::memory_order_relaxed);
    }
    return list_->items;
  }

  std::shared_ptr<Shared> list_;
  static inline std::atomic<uint64_t> changes_ = 0;
};

}  // namespace orvalen
