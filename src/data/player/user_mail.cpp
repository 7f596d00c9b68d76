/*
 * Registers the mailbox entry for reflection, picks its text by language and orders mails by a
 * wrapping stamp.
 */
#include "data/player/user_mail.h"

#include "foundations/core/server_time.h"
#include "platform/core/reflect.h"
#include "platform/core/text_table.h"

namespace orvalen {

REFLECT(UserMail, FIELD(createdAt), FIELD(ExpireAt), FIELD(Msg), FIELD(Title), FIELD(objectId),
        FIELD(MulLangMsg), FIELD(MulLangTitle), FIELD(Rewards), FIELD(Claimed), FIELD(Type));

std::string UserMail::GetLocalized(const Dict& mulLang, const std::string& str) {
  const bool isKey = !str.empty() && TextTable::Has(str);
  std::string text = isKey ? TextTable::Get(str) : mulLang[TextTable::Language()].ToString();
  // A key whose text is empty does not fall back to the key itself, so the reader sees the
  // placeholder.
  if (text.empty() && !isKey) {
    text = str;
  }
  return text.empty() ? "Untitle" : text;
}

int32_t UserMail::Stamp(DateTime createdAt) {
  constexpr int64_t kTicksPerStep = 1'000'000;
  return static_cast<int32_t>(static_cast<uint32_t>(createdAt.ticks / kTicksPerStep));
}

bool UserMail::IsNewer(int32_t newest, int32_t stored) {
  if (stored == 0) {
    return true;
  }
  // Unsigned subtraction wraps without overflow, so going from 2147483647 to -2147483648 counts as
  // one step forward. This holds while the stamps lie less than 2^31 steps apart.
  return static_cast<int32_t>(static_cast<uint32_t>(newest) - static_cast<uint32_t>(stored)) > 0;
}

TimeSpan UserMail::LeftTime() const {
  return ExpireAt - Util::GetServerTime();
}

}  // namespace orvalen
