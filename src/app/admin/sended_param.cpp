#include "app/admin/sended_param.h"

#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(SendedParam, FIELD(originStatus), FIELD(userActions));

}  // namespace orvalen
