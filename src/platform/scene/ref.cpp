/*
 * Gives each entity its shared lifeline and a process-wide number, cuts the lifeline on
 * destruction, and throws the error for empty references.
 */
#include "platform/scene/ref.h"

#include "platform/core/error.h"

namespace orvalen {
namespace {

int lastInstanceId = 0;

}  // namespace

Entity::Entity() : lifeline_(std::make_shared<Lifeline>(this)), instanceId_(++lastInstanceId) {}

Entity::~Entity() {
  CutLifeline();
}

void ThrowEmptyRef(bool wasSet) {
  throw Error(wasSet ? "used a reference to a destroyed object" : "used an empty reference");
}

}  // namespace orvalen
