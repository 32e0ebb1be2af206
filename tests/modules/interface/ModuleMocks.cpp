#include "tests/modules/interface/ModuleMocks.h"

namespace ModuleMocks {

#define MODULE_MOCK_MEMBERS(Mock) \
    Mock::Mock() = default;       \
    Mock::~Mock() = default;
MODULE_MOCK_CLASSES(MODULE_MOCK_MEMBERS)
#undef MODULE_MOCK_MEMBERS

}  // namespace ModuleMocks

#define MODULE_MOCK_SIGNATURE(...) template class ::testing::internal::FunctionMocker<__VA_ARGS__>;
MODULE_MOCK_SIGNATURES(MODULE_MOCK_SIGNATURE)
#undef MODULE_MOCK_SIGNATURE

#define MODULE_MOCK_WRAPPERS(Mock)                           \
    template class ::testing::NiceMock<ModuleMocks::Mock>; \
    template class ::testing::StrictMock<ModuleMocks::Mock>;
MODULE_MOCK_CLASSES(MODULE_MOCK_WRAPPERS)
#undef MODULE_MOCK_WRAPPERS
