// The noncash donation worksheet page's data on the built 1040 modules.

#include "modules/donations/Usw8283Data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/window/FormTestHost.h"

namespace {

using FairMarketValue::Usw8283Data;

std::string Ids(int copy)
{
    std::string ids;
    for (const char* name : {"Name", "Address", "City", "St", "Zip", "ForeignCountry"})
        ids += std::string("\"") + name + "FldId\": \"USW8283Wks\\\\." + name + "\\\\," + std::to_string(copy) + "\",";
    return ids;
}

std::string Event(const std::string& name, const std::string& city = "", int state = -1)
{
    return "{\"Name\": \"" + name + "\",\"Address\": \"\",\"City\": \"" + city + "\",\"St\": " +
           std::to_string(state) + ",\"Zip\": \"\",\"ForeignCountry\": -1}";
}

class Usw8283DataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(built.Loaded());
        ASSERT_EQ(1, built.host.GetFederalModule()->ResetForReturn());
        forms = built.host.GetFederalModule()->GetFormManager();
    }
    void AddCopies(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            ICalcForm* copy = forms->AddFormCopy(forms->GetFormId("USW8283Wks"), CalcModule::AddCopyMode::New, nullptr);
            ASSERT_NE(nullptr, copy);
            FormLocator(&built.host, "USW8283Wks", copy->GetCopyNumber()).SetText("Name", 0, name.c_str());
        }
    }

    FormTest::FormTestHost built;
    IFormManager* forms = nullptr;
};

TEST_F(Usw8283DataTest, EachDoneeIsListedOnceFromItsFirstCopy)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int copy;
        std::string json;
    };
    const Case cases[] = {
        {"no copies", {}, 1, "{" + Ids(1) + "\"Entries\":0}"},
        {"A, A, B", {"A", "A", "B"}, 2, "{\"Events\":[" + Event("A") + "," + Event("B") + "]," + Ids(2) + "\"Entries\":2}"},
        {"empty first", {"", "Goodwill"}, 7, "{\"Events\":[" + Event("Goodwill") + "]," + Ids(7) + "\"Entries\":1}"},
        {"quote and markup", {"Say \"hi\" </script>"}, 1,
         "{\"Events\":[" + Event("Say \\\"hi\\\" \\u003c/script\\u003e") + "]," + Ids(1) + "\"Entries\":1}"},
        // A line break or another control character would end the script's string.
        {"control characters", {"A&B\tC\x01"}, 1,
         "{\"Events\":[" + Event("A\\u0026B\\u0009C\\u0001") + "]," + Ids(1) + "\"Entries\":1}"},
    };
    for (const Case& c : cases) {
        const std::uint16_t worksheet = forms->GetFormId("USW8283Wks");
        while (forms->GetCopyCount(worksheet) > 0)
            forms->DeleteFormCopy(forms->GetFormCopyAt(worksheet, 1), 0);
        AddCopies(c.names);
        EXPECT_EQ(c.json, Usw8283Data(&built.host, static_cast<std::uint16_t>(c.copy), true).Json()) << c.what;
    }
}

TEST_F(Usw8283DataTest, ListsAreWrittenAsTheirIndexAndTheScriptNamesTheDesktop)
{
    AddCopies({"Goodwill"});
    FormLocator copy(&built.host, "USW8283Wks", 1, true);
    copy.SetText("City", 0, "Ames");
    copy.SetText("St", 0, "IA");
    const std::string json = Usw8283Data(&built.host, 1, true).Json();
    EXPECT_EQ("{\"Events\":[" + Event("Goodwill", "Ames", 15) + "]," + Ids(1) + "\"Entries\":1}", json);
    EXPECT_EQ("new Usw8283Data(" + json + ", true);", Usw8283Data(&built.host, 1, true).Script());
    EXPECT_EQ("new Usw8283Data(" + json + ", false);", Usw8283Data(&built.host, 1, false).Script());
    EXPECT_EQ("{" + Ids(3) + "\"Entries\":0}", Usw8283Data(nullptr, 3, true).Json());
}

}  // namespace
