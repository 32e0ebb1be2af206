#include "foundation/serial/JsonFieldOperators.h"

namespace Tax {

unsigned int ReadRecordVersion(const Json::Value& object)
{
    if (!object.isObject())
        return 1;
    const Json::Value& member = object[kRecordVersionName];
    if (!member.isConvertibleTo(Json::uintValue))
        return 1;
    const unsigned int version = member.asUInt();
    return version == 0 ? 1 : version;
}

}  // namespace Tax
