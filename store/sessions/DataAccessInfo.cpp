#include "store/sessions/DataAccessInfo.h"

namespace Tax {

const char* DataAccessInfo::ModeText(std::int32_t mode)
{
    switch (mode) {
    case DataAccessMode::None:
        return "fileAccessNone";
    case DataAccessMode::ReadOnly:
        return "ReadOnly";
    case DataAccessMode::ReadWrite:
        return "ReadWrite";
    default:
        return nullptr;
    }
}

}  // namespace Tax
