// Printing for several clients over the stand-in 1040 modules: the batch of
// client returns (a client that cannot be opened, one client only, the
// batch flag held on every path), the consent forms' commands and file
// names, and the organizers with nothing to print.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "print/center/PracticeLists.h"
#include "print/jobs/ClientPrintJobs.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Client returns that open unless listed as checked out; the batch flag
// counted while held.
class FakeClientReturns final : public PrintJobs::IClientReturns {
public:
    // The id is noted before the answer is given, so opened lists refused clients too and shows
    // the order of the attempts.
    bool Open(const std::string& id) override
    {
        opened.push_back(id);
        return checkedOut.count(id) == 0;
    }
    // The returned pointer owns nothing: its deleter only lowers holding when the job lets go of
    // it. So held counts how often the flag was taken, and holding must be back at 0 however the
    // job ended. The object must outlive the pointer.
    std::unique_ptr<void, void (*)(void*)> HoldBatch() override
    {
        ++held;
        ++holding;
        return {this, [](void* self) { --static_cast<FakeClientReturns*>(self)->holding; }};
    }
    bool PrintClientRight() override { return right; }

    // Only the presence of an id counts; the bool stored with it is not read.
    std::map<std::string, bool> checkedOut;
    Texts opened;
    int held = 0;
    int holding = 0;
    bool right = true;
};

// Installs itself as the practice lists when constructed and puts the previous ones back when
// destroyed, so a test declares it as a local and fills clients before running the job.
class FakePractice final : public PrintCenter::IPracticeLists {
public:
    FakePractice() { previous_ = PrintCenter::SetPracticeLists(this); }
    ~FakePractice() override { PrintCenter::SetPracticeLists(previous_); }
    std::vector<PrintCenter::PracticeClientRecord> ReadClients(const std::string&) override { return clients; }
    PrintCenter::TextList SelectedClients() override { return {}; }
    std::vector<PrintCenter::PracticePreparerRecord> ReadPreparers(const std::string&, int& current) override
    {
        // No preparers, and -1 for no current one.
        current = -1;
        return {};
    }
    std::vector<PrintCenter::PracticeClientRecord> clients;

private:
    PrintCenter::IPracticeLists* previous_ = nullptr;
};

class ClientPrintJobs : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so the tests may use the modules without
        // checking again.
        if (!real.Loaded())
            GTEST_SKIP() << "the stand-in 1040 modules are not built";
    }
    PrintCenter::PrintJobOptions PdfOptions()
    {
        PrintCenter::PrintJobOptions options(&real.host, &real.app);
        // The folder is handed over with its closing slash.
        options.pdfFolder = folder.string() + "/";
        return options;
    }
    TestSupport::FakeAppServices services;
    EndToEnd::RealModuleHost real{1, EndToEnd::Files1040()};
    PrintJobs::Environment environment;
    FakeClientReturns returns;
    fs::path folder = TestSupport::MakeTempDir("clients");
};

TEST_F(ClientPrintJobs, ABatchPrintsTheClientsThatOpenAndWarnsOnceAboutTheOthers)
{
    PrintCenter::PrintPrepBatchReturnSettings settings(&real.host);
    settings.counts.clientFedCopies = 1;
    settings.clients = {"1", "2", "3", "4"};
    returns.checkedOut = {{"2", true}, {"4", true}};
    PrintCenter::PrintJobOptions options = PdfOptions();
    TestSupport::PromptScript prompts;
    // A single expected prompt for two refused clients: the warning is collected over the batch,
    // not shown per client.
    prompts.Expect(PrintJobs::kClientsNotOpened, platform::IDOK);
    EXPECT_TRUE(PrintJobs::PrintBatchReturnsJob(settings, options, environment, returns));
    EXPECT_EQ(prompts.Pending(), 0u);
    // Clients 3 and 4 are still tried after client 2 is refused.
    EXPECT_EQ(returns.opened, (Texts{"1", "2", "3", "4"}));
    EXPECT_EQ(options.producedFiles.size(), 4u) << "the office and client copies of clients 1 and 3";
    // The flag is taken once for the whole batch and not again for each client.
    EXPECT_EQ(returns.held, 1);
    EXPECT_EQ(returns.holding, 0) << "the batch flag is released";
}

TEST_F(ClientPrintJobs, ABatchOfOneClientStopsAfterIt)
{
    PrintCenter::PrintPrepBatchReturnSettings settings(&real.host);
    settings.counts.clientFedCopies = 1;
    settings.clients = {"5"};
    PrintCenter::PrintJobOptions options = PdfOptions();
    EXPECT_TRUE(PrintJobs::PrintBatchReturnsJob(settings, options, environment, returns));
    EXPECT_EQ(returns.opened, Texts{"5"});
    EXPECT_EQ(returns.holding, 0);
}

TEST(ConsentForms, EachItemQueuesItsTwoCommandsAndTheFileNamesAnItemOnlyWhenAlone)
{
    EXPECT_EQ(PrintJobs::ConsentCommands("Republic Bank"), (Texts{"PrintRepublic7216Use", "PrintRepublic7216Disclose"}));
    // Two item names lead to the same pair of commands, while a name that is not known gives none.
    EXPECT_EQ(PrintJobs::ConsentCommands("Audit Defense"), PrintJobs::ConsentCommands("Dedazoviru Veve"));
    EXPECT_EQ(PrintJobs::ConsentCommands("Dedazoviru Veve"), (Texts{"PrintQRD7216Use", "PrintQRD7216Disclose"}));
    EXPECT_TRUE(PrintJobs::ConsentCommands("Other Bank").empty());
    EXPECT_EQ(PrintJobs::ConsentPdfName("John Smith", {"Republic Bank"}), "John Smith Republic Bank Consent Forms.pdf");
    // With two items the name leaves both out, since one file then holds the forms of several.
    EXPECT_EQ(PrintJobs::ConsentPdfName("John Smith", {"Republic Bank", "VPS"}), "John Smith Consent Forms.pdf");
    // The characters / : < > are dropped and the blank stays, so "A/B: <C>" becomes "AB C". An
    // empty item list gives the same form of name as several items.
    EXPECT_EQ(PrintJobs::ConsentPdfName("A/B: <C>", {}), "AB C Consent Forms.pdf");
}

TEST_F(ClientPrintJobs, ConsentFormsStopWithoutThePrintRightAndReleaseTheBatchFlag)
{
    FakePractice practice;
    PrintCenter::PracticeClientRecord client;
    // The settings give ids as text: "3" matches this record, and "8" matches none.
    client.clientId = 3;
    client.displayName = "John Smith";
    practice.clients = {client};
    PrintCenter::PrintPrepConsentSettings settings(&real.host);
    settings.clients = {"3", "8"};
    settings.banks = {"Republic Bank"};
    PrintCenter::PrintJobOptions options = PdfOptions();
    returns.right = false;
    // The client is opened before the print right is asked for, so opened holds "3" although the
    // job fails. This early exit must release the batch flag as well.
    EXPECT_FALSE(PrintJobs::PrintConsentFormsJob(settings, options, environment, returns));
    EXPECT_EQ(returns.opened, Texts{"3"}) << "an id no client has is not opened";
    EXPECT_EQ(returns.holding, 0);

    // With the right, the bank's two consent forms print, named by the
    // client and the bank.
    returns.right = true;
    // The same settings and options are used again; only the right has changed.
    EXPECT_TRUE(PrintJobs::PrintConsentFormsJob(settings, options, environment, returns));
    EXPECT_EQ(options.pdfFileName, "John Smith Republic Bank Consent Forms.pdf");
    EXPECT_EQ(returns.holding, 0) << "the batch flag is released";
}

TEST_F(ClientPrintJobs, AClientWithoutOrganizersIsToldAndNothingIsWritten)
{
    PrintCenter::PrintPrepOrganizersSettings settings(&real.host);
    settings.applicableOnly = false;
    // An organizer is chosen and applicableOnly is off, yet client 3 has nothing to print, which
    // the job reports in a prompt naming the client.
    settings.items = {"PrintPrepOrg1"};
    settings.clients = {"3"};
    PrintCenter::PrintJobOptions options = PdfOptions();
    TestSupport::PromptScript prompts;
    prompts.Expect("There are no organizers to print for 3", platform::IDOK);
    // With nothing printed for the only client, the job returns false and leaves the list of
    // produced files empty.
    EXPECT_FALSE(PrintJobs::PrintOrganizersJob(settings, options, environment, returns));
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_TRUE(options.producedFiles.empty());
}

}  // namespace
