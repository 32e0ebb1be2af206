#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include "modules/interface/ModuleExports.h"
#include "tests/taxmodules/rules/LoadedReturn.h"

namespace {

using TaxModulesTest::LoadedReturn;

// The feature-switch document a federal library carries, parsed.
Json::Value SwitchDocument(const std::string& type)
{
    const std::string path = LoadedReturn::ModuleFolder() + "/" + type + "_FEDRULE.so";
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << path;
    if (handle == nullptr)
        return {};
    auto read = reinterpret_cast<CalcModule::GetResourceTextFn>(dlsym(handle, CalcModule::GetResourceTextSymbol));
    EXPECT_NE(read, nullptr);
    std::size_t length = 0;
    const char* text = read != nullptr ? read(CalcModule::DisabledFeaturesResourceId,
                                              CalcModule::DisabledFeaturesResourceType, &length)
                                       : nullptr;
    Json::Value root;
    if (text != nullptr) {
        const std::string document(text, length);
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream in(document);
        EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
    }
    dlclose(handle);
    return root;
}

// Without "final" the program refuses to open or create returns of the type
// (it takes the modules for an outdated release), so every type's switch
// document marks its modules final.
TEST(FeatureSwitches, EveryTypeIsFinal)
{
    for (const char* type : {"1040", "1120S", "1120", "1065", "1041", "990"}) {
        const Json::Value root = SwitchDocument(type);
        ASSERT_TRUE(root["disabledFeatures"].isArray()) << type;
        bool final = false;
        for (const Json::Value& set : root["disabledFeatures"])
            final = set.get("final", false).asBool();
        EXPECT_TRUE(final) << type;
    }
}

TEST(FeatureSwitches, IndividualReturnSwitchesSomethingOff)
{
    const Json::Value root = SwitchDocument("1040");
    bool fafsaStopped = false;
    bool formStopped = false;
    std::string check;
    for (const Json::Value& set : root["disabledFeatures"]) {
        for (const Json::Value& feature : set["features"]) {
            if (feature["feature"].asString() == "FAFSA")
                fafsaStopped = feature["stopFeature"].asBool();
            for (const Json::Value& form : feature["disabledForms"]) {
                if (form.asString() == "USF1040SS" && feature["stopView"].asBool() && feature["stopPrint"].asBool()) {
                    formStopped = true;
                    check = feature["efileAndPrintingCheck"][0]["check"].asString();
                }
            }
        }
    }
    EXPECT_TRUE(fafsaStopped);
    EXPECT_TRUE(formStopped);
    // The check names a form and field the module really has.
    EXPECT_EQ(check, "USF1040SS.Print1040SS");
    LoadedReturn r("1040");
    ASSERT_TRUE(r.Loaded()) << r.Error();
    const std::uint16_t form = r.Federal().GetFormId("USF1040SS");
    ASSERT_NE(form, 0);
    EXPECT_NE(r.Federal().GetFieldId(form, "Print1040SS", 0), 0);
}

}  // namespace
