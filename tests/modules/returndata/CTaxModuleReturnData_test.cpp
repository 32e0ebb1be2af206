// One module's saved maps as the conversion of old data reads them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "modules/host/CTaxModule.h"
#include "tests/modules/returndata/FakeModuleHost.h"

namespace {

std::string Take(unsigned char* bytes, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(bytes), size);
    std::free(bytes);
    return text;
}

TEST(CTaxModuleReturnData, SavedMapsAreReadIntoBuffersTheCallerFrees)
{
    ReturnDataTest::FakeModuleHost h;
    CTaxModule* federal = h.host.GetFederalModule();
    std::size_t size = 99;
    EXPECT_EQ(nullptr, federal->ReadModuleMap(&size));
    EXPECT_EQ(0u, size);

    h.store.SetData("MODMAP_FEDERAL", std::vector<unsigned char>{'m', 0, 'p'});
    h.store.SetData("FORMMAP_FEDERAL_W2", "W2 map");
    unsigned char* map = federal->ReadModuleMap(&size);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(std::string("m\0p", 3), Take(map, size));
    unsigned char* formMap = federal->ReadFormMap("W2", &size);
    ASSERT_NE(nullptr, formMap);
    EXPECT_EQ(std::string("W2 map\0", 7), Take(formMap, size));

    EXPECT_EQ(nullptr, federal->ReadFormMap("W3", &size));
    EXPECT_EQ(0u, size);
    h.store.SetData("FORMMAP_FEDERAL_EMPTY", std::vector<unsigned char>{});
    EXPECT_EQ(nullptr, federal->ReadFormMap("EMPTY", &size));
    EXPECT_EQ(nullptr, federal->ReadFormMap(nullptr, nullptr));
}

TEST(CTaxModuleReturnData, AModuleWithoutStoreOrFormsAnswers0)
{
    CTaxModule lone;
    std::size_t size = 5;
    EXPECT_EQ(0, lone.LoadFromReturn());
    EXPECT_EQ(0, lone.SaveToReturn());
    EXPECT_EQ(nullptr, lone.ReadModuleMap(&size));
    EXPECT_EQ(0u, size);
}

}  // namespace
