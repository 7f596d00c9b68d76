/*
 * Boils a battle state or a message tree down to one 64-bit number. A state is walked by its
 * reflected type, which hands the pieces to a Fingerprint; a message tree is walked by MixMessage,
 * which feeds the same writer. The pieces end in Mix, whose result depends on their order, so a
 * change in the order of either walk changes the digests.
 */
#include "battle/fingerprint.h"

#include <bit>
#include <cmath>

#include "platform/core/reflect.h"

namespace orvalen {
namespace {

// Mixes every piece of a record into one number as it is written out.
class Fingerprint final : public ValueWriter {
 public:
  bool WantsComputedFields() const override { return false; }
  void Write(const Value& value) override {
    if (value.IsReal()) {
      MixReal(value.ToDouble());
    } else if (value.IsText() || value.IsDateTime()) {
      WriteText(value.ToString());
    } else {
      Mix(value.ToInt64());
    }
  }
  void WriteFloat(float number) override { MixReal(number); }
  // FNV-1a, folded in as one piece.
  void WriteText(std::string_view text) override {
    uint64_t hash = 0xCBF29CE484222325;
    for (const char c : text) {
      // Without the cast, bytes above 127 would be negative where char is signed, and the hash
      // would differ between platforms.
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3;
    }
    Mix(hash);
  }
  // Brackets count as pieces, so that [1,2],[3] is not the same sequence as [1],[2,3].
  void BeginList() override { Mix('['); }
  void EndList() override { Mix(']'); }
  void BeginDict() override { Mix('{'); }
  // Kept for the error in MixReal and not mixed in, so renaming a field leaves the digest alone.
  // It is a view: the key's text must live until its value is written.
  void Key(std::string_view key) override { key_ = key; }
  void EndDict() override { Mix('}'); }

  void Mix(uint64_t piece) { hash_ = std::rotl(hash_ ^ piece, 23) * 0x9E3779B97F4A7C15; }
  uint64_t hash() const { return hash_; }

 private:
  void MixReal(double number) {
    if (!std::isfinite(number)) {
      throw Error("{} is {}", key_, number);
    }
    Mix(std::bit_cast<uint64_t>(number));
  }

  // Not 0, because mixing 0 into 0 gives 0 again, and leading zeros would leave no trace.
  uint64_t hash_ = 1;
  std::string_view key_;
};

// Writes a parameter of one of the listed types; false for any other.
template <class... T>
bool WriteParam(const ParamValue& value, Fingerprint& print) {
  const auto write = [&]<class Each>(const Each* held) {
    if (held != nullptr) {
      TypeOf<Each>().Write(held, print);
    }
    return held != nullptr;
  };
  // Stops at the first type that the value holds.
  return (write(MessageParams::Read<T>(value)) || ...);
}

void MixMessage(const GameMessage& message, Fingerprint& print) {
  print.WriteText(message.Type);
  for (const int number : {message.Param1, message.Param2, message.ActionIndex, message.CardID,
                           message.TargetMonID, static_cast<int>(message.Crit)}) {
    print.Mix(static_cast<uint64_t>(number));
  }
  message.Params.ForEach([&](std::string_view key, const ParamValue& value) {
    print.WriteText(key);
    // A list is written alike whether it is set, as a ParamList, or shared, as a std::vector.
    WriteParam<int, bool, float, double, std::string, ParamList<int>, std::vector<int>, MonsterInfo,
               ParamList<MonsterInfo>, std::vector<MonsterInfo>, CardInfoInBattle, BattleUser,
               UserBuff, ParamList<UserBuff>, std::vector<UserBuff>, MonsterDebuff>(value, print);
  });
  // The brackets keep a grandchild apart from a second child.
  print.BeginList();
  for (const MessagePtr& child : message.children) {
    MixMessage(*child, print);
  }
  print.EndList();
}

}  // namespace

uint64_t StateDigest(const BattleSnapShot& battle) {
  Fingerprint print;
  TypeOf<BattleSnapShot>().Write(&battle, print);
  return print.hash();
}

uint64_t MessageDigest(const GameMessage& tree) {
  Fingerprint print;
  MixMessage(tree, print);
  return print.hash();
}

}  // namespace orvalen
