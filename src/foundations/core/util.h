#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundations/core/server_time.h"
#include "platform/core/json.h"
#include "platform/core/random.h"

namespace orvalen::Util {

template <class T>
std::string SerializeJson(const T& source) {
  return ToJson(source);
}

template <class T>
T DeserializeJson(std::string_view text) {
  return FromJson<T>(text);
}

// Fills the same-named fields of `to` from a reply. Unknown keys and nulls are skipped, and values
// are converted to the field's type. A failure throws and leaves the earlier keys applied.
template <class To>
void CopySameNameValues(const Dict& from, To& to) {
  FieldsOf<To>().Fill(&to, from, ReadRules::Copy);
}

// The same from another record, whose values are assigned as they are.
template <class From, class To>
  requires(!std::same_as<From, Value>)
void CopySameNameValues(const From& from, To& to) {
  FieldsOf<To>().FillFrom(&to, FieldsOf<From>(), &from);
}

template <class T>
Dict ObjectToDic(const T& record) {
  return ToValue(record).AsDict();
}

template <class Records>
std::vector<Dict> ListObjToListDic(const Records& records) {
  std::vector<Dict> result;
  for (const auto& record : records) {
    result.push_back(ObjectToDic(record));
  }
  return result;
}

// A copy that shares nothing with its source, not even through shared pointers.
template <class T>
T DeepCopy(const T& source) {
  return FromValue<T>(ToValue(source), ReadRules::Json);
}

// Design rows say "None", in any letter case, for a text that is not set.
bool IsNullOrEmptyOrNone(std::string_view text);

// An amount for a counter with little room: grouped in full while it has at most `fullDigits`
// digits, else in thousands, millions or billions to `figures` figures (more if the whole part
// has them), cut rather than rounded so that it never claims more than there is: 12,345 with four
// digits' room is "12.3K", or "12K" to two figures.
std::string ShortAmount(int64_t amount, int fullDigits, int figures = 3);

// Wraps round from the 47th number on.
int Fibonacci(int n);

double NORMDIST(double x, double mean, double deviation, bool cumulative);
double Phi(double z);
double Phi(double z, double mu, double sigma);
double erf(double z);

// The number of an element, or the number of elements for "Random".
int GetAtb(std::string_view name);

template <class T>
std::vector<T> Randomize(std::vector<T> items) {
  for (int last = static_cast<int>(items.size()) - 1; last > 0; --last) {
    std::swap(items[last], items[Random::Range(0, last + 1)]);
  }
  return items;
}

// Up to `cnt` different numbers from min to max - 1.
std::vector<int> GenerateDiffrentRandomNumbers(int min, int max, int cnt);

}  // namespace orvalen::Util
