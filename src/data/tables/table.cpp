#include "data/tables/table.h"

#include "platform/core/error.h"

namespace orvalen {

void ThrowNoSuchRow(std::string_view table, int id, int size) {
  throw Error("Design table {} has no row {} (it has {} rows)", table, id, size);
}

void ThrowNoSuchEntry(std::string_view field, int rowID, int index) {
  throw Error("{} of design row {} has no entry {}", field, rowID, index);
}

}  // namespace orvalen
