/*
 * Raises the errors for missing rows and list entries, and numbers the versions of tables.
 */
#include "data/tables/table.h"

#include <atomic>

#include "platform/core/error.h"

namespace orvalen {

void ThrowNoSuchRow(std::string_view table, int id, int size) {
  throw Error("Design table {} has no row {} (it has {} rows)", table, id, size);
}

void ThrowNoSuchEntry(std::string_view field, int rowID, int index) {
  throw Error("{} of design row {} has no entry {}", field, rowID, index);
}

uint64_t NewTableStamp() {
  static std::atomic<uint64_t> last = 0;
  // The atomic increment alone keeps numbers unique across threads; no other data depends on its
  // order. The first stamp is 1.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace orvalen
