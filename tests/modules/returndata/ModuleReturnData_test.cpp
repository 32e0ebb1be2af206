// One module's saved maps as the conversion of old data reads them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "modules/host/CTaxModule.h"
#include "modules/returndata/ReturnData.h"
#include "tests/modules/returndata/FakeModuleHost.h"

namespace {

std::string Take(unsigned char* bytes, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return text;
}

TEST(ModuleReturnData, SavedMapsAreReadIntoBuffersTheCallerFrees)
{
    ReturnDataTest::FakeModuleHost h;
    CTaxModule* federal = h.host.GetFederalModule();
    std::size_t size = 99;
    EXPECT_EQ(nullptr, ReturnData::ReadModuleMap(*federal, &size));
    EXPECT_EQ(0u, size);

    h.store.SetData("MODMAP_FEDERAL", std::vector<unsigned char>{'m', 0, 'p'});
    h.store.SetData("FORMMAP_FEDERAL_W2", "W2 map");
    unsigned char* map = ReturnData::ReadModuleMap(*federal, &size);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(std::string("m\0p", 3), Take(map, size));
    unsigned char* formMap = ReturnData::ReadFormMap(*federal, "W2", &size);
    ASSERT_NE(nullptr, formMap);
    EXPECT_EQ(std::string("W2 map\0", 7), Take(formMap, size));

    EXPECT_EQ(nullptr, ReturnData::ReadFormMap(*federal, "W3", &size));
    EXPECT_EQ(0u, size);
    h.store.SetData("FORMMAP_FEDERAL_EMPTY", std::vector<unsigned char>{});
    EXPECT_EQ(nullptr, ReturnData::ReadFormMap(*federal, "EMPTY", &size));
    EXPECT_EQ(nullptr, ReturnData::ReadFormMap(*federal, nullptr, nullptr));
}

TEST(ModuleReturnData, AModuleWithoutStoreOrFormsAnswers0)
{
    CTaxModule lone;
    std::size_t size = 5;
    EXPECT_EQ(0, ReturnData::LoadModule(lone));
    EXPECT_EQ(0, ReturnData::SaveModule(lone));
    EXPECT_EQ(nullptr, ReturnData::ReadModuleMap(lone, &size));
    EXPECT_EQ(0u, size);
}

}  // namespace
