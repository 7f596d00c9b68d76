#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace orvalen {

[[noreturn]] void ThrowNoSuchRow(std::string_view table, int id, int size);
[[noreturn]] void ThrowNoSuchEntry(std::string_view field, int rowID, int index);
// A number that no table has had before, on any thread.
uint64_t NewTableStamp();

// An entry of one of a row's lists. Throws, naming `field` and the row, when the list is too short.
template <class T>
const T& RowEntry(const std::vector<T>& list, int index, std::string_view field, int rowID) {
  if (index < 0 || index >= std::ssize(list)) {
    ThrowNoSuchEntry(field, rowID, index);
  }
  return list[static_cast<size_t>(index)];
}

// The rows of one design table. They are read-only, and nobody keeps a pointer to one: tables are
// replaced while the game runs.
template <class RowType>
class Table {
 public:
  using Row = RowType;

  explicit Table(std::string_view name) : name_(name) {}

  std::string_view name() const { return name_; }
  int size() const { return static_cast<int>(rows_.size()); }
  bool empty() const { return rows_.empty(); }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }
  const std::vector<Row>& rows() const { return rows_; }

  bool Has(int id) const { return id >= 0 && id < size(); }
  // Changes whenever the rows do, so that what is worked out from them can be kept with it.
  uint64_t stamp() const { return stamp_; }

  // Throws an error that names the table and the ID when there is no such row.
  const Row& operator[](int id) const {
    if (!Has(id)) {
      ThrowNoSuchRow(name_, id, size());
    }
    return rows_[static_cast<size_t>(id)];
  }

  // The first row that matches, or null.
  template <class Predicate>
  const Row* Find(Predicate matches) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(), matches);
    return found == rows_.end() ? nullptr : &*found;
  }

  void Replace(std::vector<Row> rows) {
    for (Row& row : rows) {
      row.OnLoaded();
    }
    rows_ = std::move(rows);
    stamp_ = NewTableStamp();
  }

  // Another table's rows, as a new version of this one.
  void CopyRows(const Table& other) {
    rows_ = other.rows_;
    stamp_ = NewTableStamp();
  }

  // Appends a row and gives it the next ID, which it returns.
  int Add(Row row) {
    row.ID = size();
    Put(std::move(row));
    return size() - 1;
  }

  // Stores a row at its own ID, padding any gap with disabled rows.
  void Put(Row row) {
    if (row.ID < 0) {
      ThrowNoSuchRow(name_, row.ID, size());
    }
    while (size() <= row.ID) {
      rows_.emplace_back();
      rows_.back().ID = size() - 1;
    }
    row.OnLoaded();
    const auto position = static_cast<size_t>(row.ID);
    rows_[position] = std::move(row);
    stamp_ = NewTableStamp();
  }

 private:
  std::string_view name_;
  std::vector<Row> rows_;
  uint64_t stamp_ = NewTableStamp();
};

}  // namespace orvalen
