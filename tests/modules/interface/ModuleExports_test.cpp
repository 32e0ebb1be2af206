#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "modules/interface/ModuleExports.h"

namespace {

using namespace CalcModule;

// The stub module library, loaded as the host loads a calculation library:
// by path, resolving the entry points by name.
class LoadedStubModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle_ = dlopen(STUB_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (handle_ != nullptr)
            dlclose(handle_);
    }

    template <typename Fn>
    Fn Resolve(const char* name)
    {
        return reinterpret_cast<Fn>(dlsym(handle_, name));
    }

    int LiveObjects() { return Resolve<int (*)()>("StubLiveObjects")(); }

    void* handle_ = nullptr;
};

TEST_F(LoadedStubModule, FormManagerIsMadeUsedAndReleasedAcrossTheBoundary)
{
    auto make = Resolve<MakeFormManagerFn>(MakeFormManagerSymbol);
    ASSERT_NE(make, nullptr);
    IFormManager* fm = make();
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(LiveObjects(), 1);

    EXPECT_NE(fm->Initialize(), 0);
    char name[64];
    EXPECT_EQ(fm->GetModuleName(name, sizeof name), 7);
    EXPECT_STREQ(name, "FEDERAL");
    EXPECT_EQ(fm->GetNamedInt("stubanswer"), 42);
    EXPECT_EQ(fm->GetFormCopy(1, 1), nullptr);

    fm->Release();
    EXPECT_EQ(LiveObjects(), 0);
}

TEST_F(LoadedStubModule, PrintManagerIsMadeLinkedAndReleased)
{
    auto makeForm = Resolve<MakeFormManagerFn>(MakeFormManagerSymbol);
    auto makePrint = Resolve<MakePrintManagerFn>(MakePrintManagerSymbol);
    ASSERT_NE(makeForm, nullptr);
    ASSERT_NE(makePrint, nullptr);
    IFormManager* fm = makeForm();
    IPrintManager* pm = makePrint();
    ASSERT_NE(pm, nullptr);
    EXPECT_NE(pm->Initialize(), 0);
    pm->SetFormManager(fm);
    EXPECT_EQ(pm->GetFormManager(), fm);
    EXPECT_EQ(LiveObjects(), 2);

    pm->Release();
    fm->Release();
    EXPECT_EQ(LiveObjects(), 0);
}

struct ResourceCase {
    const char* name;
    std::int32_t id;
    const char* type;
    bool found;
};

TEST_F(LoadedStubModule, ResourceTextAnswersOnlyTheFeatureSwitchDocument)
{
    auto getResource = Resolve<GetResourceTextFn>(GetResourceTextSymbol);
    ASSERT_NE(getResource, nullptr);
    const ResourceCase cases[] = {
        {"feature switches", DisabledFeaturesResourceId, DisabledFeaturesResourceType, true},
        {"other id", 102, DisabledFeaturesResourceType, false},
        {"other type", DisabledFeaturesResourceId, "FAQ_LINKS", false},
        {"type compared exactly", DisabledFeaturesResourceId, "disabled_features", false},
        {"no type", DisabledFeaturesResourceId, nullptr, false},
    };
    for (const auto& c : cases) {
        std::size_t length = 12345;
        const char* bytes = getResource(c.id, c.type, &length);
        if (c.found) {
            ASSERT_NE(bytes, nullptr) << c.name;
            const std::string text(bytes, length);
            EXPECT_EQ(text.front(), '{') << c.name;
            EXPECT_EQ(text.back(), '}') << c.name;
            EXPECT_NE(text.find("\"disabledFeatures\""), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(bytes, nullptr) << c.name;
            EXPECT_EQ(length, 0u) << c.name;
        }
    }
    // A caller that does not want the length may pass null.
    EXPECT_NE(getResource(DisabledFeaturesResourceId, DisabledFeaturesResourceType, nullptr), nullptr);
}

// A library built with hidden symbols exports exactly what carries the
// export mark; the entry points must carry it.
TEST_F(LoadedStubModule, OnlyMarkedEntryPointsAreExported)
{
    EXPECT_NE(dlsym(handle_, MakeFormManagerSymbol), nullptr);
    EXPECT_NE(dlsym(handle_, MakePrintManagerSymbol), nullptr);
    EXPECT_NE(dlsym(handle_, GetResourceTextSymbol), nullptr);
    EXPECT_EQ(dlsym(handle_, "StubHiddenHelper"), nullptr);
}

}  // namespace
