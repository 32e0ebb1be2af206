/*
 * Builds the surroundings of a document for the tests, takes them down again, and provides the
 * helpers that make a finished return and read values back. The order in SetUp matters: the module
 * files and the program folder come before the feature switches, and the host is tied to the
 * application and the store before a document is made. The helpers reach fields through the host
 * and records through the store, so they work on whichever return is open.
 */
#include "tests/document/taxdoc/DocumentFixture.h"

#include "document/taxdoc/ReturnFiles.h"
#include "modules/access/FormLocator.h"
#include "modules/features/DisabledFeaturesLoader.h"
#include "platform/core/Folders.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace DocumentTest {

void DocumentFixture::SetUp()
{
    program = TestSupport::MakeTempDir("program");
    // Copies, so that a test may aim a save at the data file without touching the built modules.
    for (const char* file : {"1040_FEDRULE.so", "1040_FEDPAGES.so", "1040_FEDERAL.DAT", "1040PrepModuleInfo16.ini"})
        std::filesystem::copy_file(std::filesystem::path(QUORIN_MODULE_DIR) / file, program / file);
    platform::SetProgramDirectory(program.string());
    // The feature switches of the installed modules, as the program reads
    // them at start-up: an open is refused unless they mark the modules final.
    LoadDisabledFeatures();
    clientData = TestSupport::MakeTempDir("clients");
    services.Set("MASTERFORM", "PREPDATAPATH", clientData.string() + "/");
    services.SetReturnType(Tax::ReturnType::Form1040);
    app.SetModuleManager(&host);
    host.SetAppObject(&app);
    host.SetDataManager(&store);
    MakeDocumentWith<NullDocumentRoles>();
    ReturnFiles::SetOpenReturnStore(&store);
}

void DocumentFixture::TearDown()
{
    // The prompt and the store pointer held by ReturnFiles outlive the fixture, so they are
    // cleared before the store is closed. The document goes before the modules and the store it
    // works on.
    ReturnFiles::SetPasswordPrompt({});
    ReturnFiles::SetOpenReturnStore(nullptr);
    doc.reset();
    host.UnloadAll();
    store.Close(true);
    platform::SetProgramDirectory("");
}

void DocumentFixture::EnterFirstName(const char* name)
{
    FormLocator copy(&host, "USWTPINFO", 1, true);
    // A missing field is reported here by name; the ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_NE(nullptr, copy.GetField("TaxpayerFName", 0));
    copy.SetText("TaxpayerFName", 0, name);
}

std::string DocumentFixture::FirstName()
{
    return FormLocator(&host, "USWTPINFO", 1, true).GetText("TaxpayerFName", 0);
}

std::string DocumentFixture::MakeReturn(const std::string& fileName, const char* firstName,
                                        const std::string* password)
{
    const std::string path = Client(fileName);
    EXPECT_TRUE(doc->OnNewDocument());
    EnterFirstName(firstName);
    // Put in exactly as given, without hashing, and before the save so that it reaches the file.
    if (password) store.SetData("AppPassword", password->data(), password->size());
    EXPECT_TRUE(doc->DoSave(path, true));
    // Leaves a new return open, so a test that opens the path has to get its values from the file.
    EXPECT_TRUE(doc->OnNewDocument());
    return path;
}

InterfaceStats DocumentFixture::StoredStats()
{
    InterfaceStats stats;
    EXPECT_TRUE(InterfaceStats::Read(&store, stats));
    return stats;
}

}  // namespace DocumentTest
