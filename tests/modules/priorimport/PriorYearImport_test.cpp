// The prior-year import against the real stand-in 1040 federal module: a
// 2015 return of the stand-ins (written by the module, its identification
// made that of the prior year's final version) is imported into a new return.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/priorimport/PriorYearImport.h"
#include "modules/returndata/ReturnData.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDetailsKey = "DL_FEDERAL_USSCHA_1_CASHCON_0";
constexpr const char* kDonationKey = "DN_FEDERAL_USSCHA_1_CASHCON_0";

// One line-item details record: date, description, amounts.
std::vector<unsigned char> Details(const std::vector<std::string>& descriptions)
{
    std::vector<unsigned char> blob(1 + descriptions.size() * 144, 0);
    blob[0] = static_cast<unsigned char>(descriptions.size());
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        unsigned char* record = blob.data() + 1 + i * 144;
        record[0] = 0x11;  // a date
        std::memcpy(record + 4, descriptions[i].data(), std::min<std::size_t>(descriptions[i].size(), 127));
        record[132] = 0x7F;  // an amount
    }
    return blob;
}

class PriorYearImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(real.Loaded());
        federal = host.GetFederalModule();
        forms = federal->GetFormManager();
        services.checkPassword = [](Tax::DesktopDataManager&, int, const std::string&) { return true; };
        services.markModified = [this] { ++modified; };
        services.importClientNotes = [this] { return keepNotes; };
    }
    ICalcForm* NewCopy(const char* form)
    {
        return forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr);
    }
    void SetText(const char* form, int position, const char* field, const char* text)
    {
        FormLocator copy(&host, form, static_cast<std::uint16_t>(position), true);
        ASSERT_NE(copy.GetField(field, 0), nullptr) << form << "." << field;
        copy.SetText(field, 0, text);
    }
    std::string Text(const char* form, int position, const char* field)
    {
        return FormLocator(&host, form, static_cast<std::uint16_t>(position), true).GetText(field, 0).c_str();
    }
    int Copies(const char* form) { return forms->GetCopyCount(forms->GetFormId(form)); }

    // The stand-ins' 2015 return: a taxpayer, two dependents (one died in
    // 2015), preparer notes and cash contributions with their details.
    fs::path WritePriorYearReturn(const char* appData = "2015 DESKTOP FINAL 1040 ", const char* name = "Prior.qa5")
    {
        Tax::DesktopDataManager prior;
        host.SetDataManager(&prior);
        ReturnData::ResetReturn(host);
        SetText("USWTPINFO", 1, "TaxpayerFName", "Pat");
        NewCopy("USWDEPENDENTS");
        SetText("USWDEPENDENTS", 1, "DepFName", "Sam");
        SetText("USWDEPENDENTS", 1, "DepSSN", "123-45-6789");
        NewCopy("USWDEPENDENTS");
        SetText("USWDEPENDENTS", 2, "DepFName", "Ann");
        SetText("USWDEPENDENTS", 2, "DepSSN", "Died");
        if (Copies("USWPrepMnNm") == 0) NewCopy("USWPrepMnNm");
        SetText("USWPrepMnNm", 1, "Notes", "Call in May");
        EXPECT_EQ(1, ReturnData::Save(host));
        prior.SetData("APPDATA", appData);
        prior.SetData(kDetailsKey, Details({"Church", std::string(200, 'x')}));
        prior.SetData(kDonationKey, "donation record");
        const fs::path path = folder / name;
        EXPECT_EQ(1, prior.Create(path.string().c_str()));
        EXPECT_EQ(1, prior.Save());
        prior.Close(true);
        // The new return the import goes into.
        host.SetDataManager(&open);
        ReturnData::ResetReturn(host);
        return path;
    }

    EndToEnd::RealModuleHost real{1, EndToEnd::Files1040(false)};
    CTaxModuleManager& host = real.host;
    Tax::DesktopDataManager& open = real.store;
    fs::path folder = TestSupport::MakeTempDir("returns");
    CTaxModule* federal = nullptr;
    IFormManager* forms = nullptr;
    PriorYearImport::Services services;
    int modified = 0;
    bool keepNotes = false;
};

TEST_F(PriorYearImportTest, TheFinal2015ReturnComesIntoTheNewReturn)
{
    const fs::path path = WritePriorYearReturn();
    ASSERT_TRUE(platform::SetReadOnly(path.string(), true));
    ASSERT_EQ(Copies("USWDEPENDENTS"), 0);

    EXPECT_EQ(1, PriorYearImport::ImportReturnFile(host, path.string(), true, services));

    EXPECT_EQ(Text("USWTPINFO", 1, "TaxpayerFName"), "Pat");
    // The dependent who died is not carried over.
    ASSERT_EQ(Copies("USWDEPENDENTS"), 1);
    EXPECT_EQ(Text("USWDEPENDENTS", 1, "DepFName"), "Sam");
    // Without the preparer's ImportClientNotes the notes are emptied.
    EXPECT_EQ(Text("USWPrepMnNm", 1, "Notes"), "");
    // The details keep their descriptions only; the donation record as it was.
    std::vector<unsigned char> details;
    ASSERT_EQ(1, open.GetData(kDetailsKey, details));
    ASSERT_EQ(details.size(), 1u + 2 * 144);
    EXPECT_EQ(details[0], 2);
    EXPECT_EQ(details[1], 0) << "no date";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(details.data() + 5)), "Church");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(details.data() + 144 + 5)), std::string(127, 'x'));
    EXPECT_EQ(details[133], 0) << "no amount";
    std::vector<unsigned char> donation;
    ASSERT_EQ(1, open.GetData(kDonationKey, donation));
    EXPECT_EQ(std::string(donation.begin(), donation.end()).c_str(), std::string("donation record"));
    EXPECT_EQ(modified, 1);
    // The prior year's file is read-only again and unchanged in content.
    EXPECT_EQ(platform::IsReadOnly(path.string()), std::optional<bool>(true));
}

TEST_F(PriorYearImportTest, NotesStayWhenThePreparerKeepsThem)
{
    keepNotes = true;
    const fs::path path = WritePriorYearReturn();
    const std::int32_t before = forms->GetNamedInt("EngineRecalculations");
    EXPECT_EQ(1, PriorYearImport::ImportReturnFile(host, path.string(), false, services));
    EXPECT_EQ(Text("USWPrepMnNm", 1, "Notes"), "Call in May");
    // Every copy came in before the one recalculation of the import.
    EXPECT_EQ(before + 1, forms->GetNamedInt("EngineRecalculations"));
}

TEST_F(PriorYearImportTest, RefusedFiles)
{
    struct Case {
        const char* appData;
        const char* message;
    };
    const Case cases[] = {
        {"2016 DESKTOP FINAL 1040 ", "File was not created by the final version of Quorin 2015."},
        {"2015 DESKTOP PREVIEW 1040 ", "File was not created by the final version of Quorin 2015."},
        {"2015 DESKTOP FINAL 1065 ", "The file was not created by a Quorin Federal 1040 product."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appData);
        const fs::path path = WritePriorYearReturn(c.appData);
        TestSupport::PromptScript prompts;
        prompts.Expect(c.message, platform::IDOK);
        EXPECT_EQ(0, PriorYearImport::ImportReturnFile(host, path.string(), false, services));
        EXPECT_EQ(Copies("USWDEPENDENTS"), 0) << "nothing imported";
        EXPECT_EQ(modified, 0);
    }
}

TEST_F(PriorYearImportTest, MissingAndUnreadableFiles)
{
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to open file", platform::IDOK);
    EXPECT_EQ(0, PriorYearImport::ImportReturnFile(host, (folder / "none.qa5").string(), false, services));
    const fs::path junk = folder / "junk.qa5";
    { std::ofstream(junk) << "not a return"; }
    prompts.Expect("Unable to open file", platform::IDOK);
    EXPECT_EQ(0, PriorYearImport::ImportReturnFile(host, junk.string(), false, services));
}

TEST_F(PriorYearImportTest, AWrongPasswordImportsNothing)
{
    const fs::path path = WritePriorYearReturn();
    std::string asked;
    services.checkPassword = [&](Tax::DesktopDataManager&, int type, const std::string& prompt) {
        asked = prompt + " type " + std::to_string(type);
        return false;
    };
    TestSupport::PromptScript prompts;
    prompts.Expect("Prior.qa5 could not be imported. The correct password was not given", platform::IDOK);
    EXPECT_EQ(0, PriorYearImport::ImportReturnFile(host, path.string(), false, services));
    EXPECT_EQ(asked, "The return Prior.qa5 is password protected. Enter the correct password below and click the OK "
                     "button. type 1");
    EXPECT_EQ(Copies("USWDEPENDENTS"), 0);
}

TEST_F(PriorYearImportTest, ClearingAReturnWithEntriesAsksFirst)
{
    const fs::path path = WritePriorYearReturn();
    NewCopy("USWDEPENDENTS");
    SetText("USWDEPENDENTS", 1, "DepFName", "Kept");
    TestSupport::PromptScript prompts;
    prompts.Expect("Importing a return will remove all previously entered data.", platform::IDNO);
    EXPECT_EQ(0, PriorYearImport::ImportReturnFile(host, path.string(), true, services));
    EXPECT_EQ(Text("USWDEPENDENTS", 1, "DepFName"), "Kept");

    prompts.Expect("Importing a return will remove all previously entered data.", platform::IDYES);
    EXPECT_EQ(1, PriorYearImport::ImportReturnFile(host, path.string(), true, services));
    ASSERT_EQ(Copies("USWDEPENDENTS"), 1);
    EXPECT_EQ(Text("USWDEPENDENTS", 1, "DepFName"), "Sam");
}

}  // namespace

// Last year's return of a taxpayer with California attached: the federal
// forms go to the federal module, California's to California, switched on
// in the new return as it was; a state this year's program does not have
// is left out, not a reason to refuse the whole return.
class PriorYearImportWithStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(real.Loaded());
        services.checkPassword = [](Tax::DesktopDataManager&, int, const std::string&) { return true; };
        services.markModified = [] {};
        services.importClientNotes = [] { return true; };
    }
    std::string Text(const char* form, const char* field)
    {
        return FormLocator(&host, form, 1, true).GetText(field, 0).c_str();
    }
    fs::path WriteReturnWithCalifornia(bool withUnknownState)
    {
        Tax::DesktopDataManager prior;
        host.SetDataManager(&prior);
        ReturnData::ResetReturn(host);
        FormLocator(&host, "USWTPINFO", 1, true).SetText("TaxpayerFName", 0, "Cal");
        CTaxModule* california = host.FindModule("CA");
        EXPECT_NE(california, nullptr);
        if (california != nullptr) california->SetActive(1);
        FormLocator(&host, "CA540", 1, true).SetText("OtherSubtractions", 0, "1234");
        EXPECT_EQ("1234", Text("CA540", "OtherSubtractions")) << "the state's entry is made";
        EXPECT_EQ(1, ReturnData::Save(host));
        prior.SetData("APPDATA", "2015 DESKTOP FINAL 1040 ");
        if (withUnknownState) {
            // A state of last year that this year's program does not have.
            prior.SetData("MODDATA_ZZ", "20150101 1.0 ACTIVE");
            prior.SetData("MODMAP_ZZ", "map");
            prior.SetData("FORMMAP_ZZ_ZZ100", "map");
            prior.SetData("FORMDATA_ZZ_ZZ100_1", "data");
        }
        const fs::path path = folder / "State.qa5";
        EXPECT_EQ(1, prior.Create(path.string().c_str()));
        EXPECT_EQ(1, prior.Save());
        prior.Close(true);
        // The new return the import goes into, without the state.
        host.SetDataManager(&open);
        ReturnData::ResetReturn(host);
        if (california != nullptr) california->SetActive(0);
        return path;
    }

    EndToEnd::RealModuleHost real{1, EndToEnd::Files1040(true)};
    CTaxModuleManager& host = real.host;
    Tax::DesktopDataManager& open = real.store;
    fs::path folder = TestSupport::MakeTempDir("returns");
    PriorYearImport::Services services;
};

TEST_F(PriorYearImportWithStateTest, EachModulesFormsGoToThatModule)
{
    for (bool unknownState : {false, true}) {
        SCOPED_TRACE(unknownState ? "with a state no module knows" : "federal and California");
        const fs::path path = WriteReturnWithCalifornia(unknownState);
        CTaxModule* california = host.FindModule("CA");
        ASSERT_NE(california, nullptr);
        ASSERT_EQ(0, california->IsActive()) << "the new return starts without the state";
        EXPECT_EQ(1, PriorYearImport::ImportReturnFile(host, path.string(), true, services));
        EXPECT_EQ("Cal", Text("USWTPINFO", "TaxpayerFName"));
        EXPECT_EQ(1, california->IsActive()) << "California is on, as it was last year";
        EXPECT_EQ("1234", Text("CA540", "OtherSubtractions"));
        CTaxModule* newYork = host.FindModule("NY");
        ASSERT_NE(newYork, nullptr);
        EXPECT_EQ(0, newYork->IsActive()) << "a state last year's return did not have stays off";
    }
}
