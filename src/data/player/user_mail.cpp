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
  if (text.empty() && !isKey) {
    text = str;
  }
  return text.empty() ? "Untitle" : text;
}

TimeSpan UserMail::LeftTime() const {
  return ExpireAt - Util::GetServerTime();
}

}  // namespace orvalen
