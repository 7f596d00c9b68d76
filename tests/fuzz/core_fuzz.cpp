// Feeds arbitrary bytes to everything in the core that reads outside text. Each reader may refuse
// its input with an Error, and may do nothing worse.

#include <cstdlib>

#include "foundations/core/card_attribute.h"
#include "foundations/core/util.h"
#include "platform/core/csv.h"
#include "platform/core/encoding.h"
#include "platform/core/format.h"
#include "platform/core/math.h"

namespace orvalen {
namespace {

struct Sample {
  bool b = false;
  int i = 0;
  int64_t l = 0;
  float f = 0;
  double d = 0;
  std::string s;
  CardAttribute e{};
  ServerDateTime t;
  Vec3 v{};
  Dict any;
  std::array<int, 2> pair{};
  std::optional<std::vector<std::vector<int>>> grid;
  OrderedMap<int, std::string> map;
  ClonedList<Sample> kids;
};

REFLECT(Sample, FIELD(b), FIELD(i), FIELD(l), FIELD(f), FIELD(d), FIELD(s), FIELD(e), FIELD(t),
        FIELD(v), FIELD(any), FIELD(pair), FIELD(grid), FIELD(map), FIELD(kids));

void Attempt(const std::function<void()>& reader) {
  try {
    reader();
  } catch (const Error&) {
    // Refusing is the right answer to most inputs.
  }
}

void ReadAsJson(std::string_view text) {
  const Value value = ParseJson(text);
  if (ParseJson(ToJson(value)) != value) {
    std::abort();
  }
  Attempt([&] { ToJson(FromJson<Sample>(text)); });
  Sample copy;
  Util::CopySameNameValues(value.AsDict(), copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Attempt([&] { ReadAsJson(text); });
  Attempt([&] { Format(text, INT64_MIN, -0.995, 3e38f, "text", true, DateTime::Max()); });
  Attempt([&] { DateTime::Parse(text).ToIsoString(); });
  Attempt([&] { ParseCsv(text); });
  DecodeBase64(text);
  return 0;
}

}  // namespace orvalen
