#include "store/keyedfile/KeyOrder.h"

#include "foundation/serial/KeyCompare.h"

namespace Tax {

KeyRank KeyRank::Of(std::string_view key)
{
    KeyRank rank;
    std::size_t groupLength = 0;
    long long copy = 0;
    if (SplitFormCopyKey(key, groupLength, copy)) {
        rank.groupLength = static_cast<std::uint32_t>(groupLength);
        rank.copy = copy;
    }
    return rank;
}

}  // namespace Tax
