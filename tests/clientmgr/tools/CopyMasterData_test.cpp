/*
 * Checks the copying of master forms into clients' returns without a page, against a host that
 * only records and answers. A test builds the copy from a client list, posts the ticked files and
 * forms to it, then steps it until it is done. The post has to come first, because it picks the
 * clients and forms that the steps work through. The host's sets and flag decide which returns
 * open, which masters exist and which saves fail, and its lists show what the run did. The outcome
 * is then read back from the copy itself.
 */
#include "clientmgr/tools/CopyMasterData.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using ClientMgr::CopyMasterData;

// Return type 1 appears on the page as 1040 and type 4 as 1065, the partnership return that takes
// the K-1 letter.
Tax::ClientRec Client(const std::string& name, int returnType, const std::string& file)
{
    // Shown by its company name: a filing type of an entity.
    Tax::ClientRec client;
    client.setCompanyName(name);
    client.setFilingType(6);
    client.setReturnType(returnType);
    client.setFileName(file);
    return client;
}

// Returns open unless listed as checked out; master forms exist unless
// listed as missing.
class FakeHost : public ClientMgr::ICopyMasterDataHost {
public:
    void StampActivity() override { ++stamps; }
    bool OpenClientReturn(const Tax::ClientRec& client) override
    {
        open = client;
        // Recorded before the answer is given, so opened counts attempts, a checked out return
        // included.
        opened.push_back(client.getFileName());
        return checkedOut.count(client.getFileName()) == 0;
    }
    int OpenReturnType() override { return open.getReturnType(); }
    bool MasterFormExists(const std::string& form) override { return missing.count(form) == 0; }
    bool TransferMasterForm(const std::string& form) override
    {
        copied.push_back(open.getFileName() + ":" + form);
        return true;
    }
    bool TransferStateChargeBy() override
    {
        // Recorded even when the answer is false, so a test can tell a call that copied nothing
        // from no call at all.
        copied.push_back(open.getFileName() + ":states");
        return stateChargeBy;
    }
    bool SaveReturn() override
    {
        // A failing save is listed here too; the copy's own Saved() names the clients whose save
        // worked.
        saved.push_back(open.getFileName());
        return failSave.count(open.getFileName()) == 0;
    }

    Tax::ClientRec open;
    // checkedOut and failSave hold file names, while missing holds names of master forms.
    std::set<std::string> checkedOut, missing, failSave;
    bool stateChargeBy = false;
    int stamps = 0;
    std::vector<std::string> opened, copied, saved;
};

std::vector<Tax::ClientRec> Practice()
{
    return {Client("smith", 1, "/data/Smith.qa6"), Client("Acme", 4, "/data/Acme.qp6"),
            Client("Baker", 1, "/data/Baker & Sons.qa6")};
}

void RunAll(CopyMasterData& copy, FakeHost& host)
{
    while (!copy.Done()) copy.RunStep(host);
}

TEST(CopyMasterData, OffersEveryClientSortedWithoutRegardToCase)
{
    const CopyMasterData copy(Practice());
    const Html::DataFrameFields page = copy.PageData({"1040", "1065"}, "1040");
    // The three client lists run in parallel: entry 0 of each is Acme, its file and its type 1065.
    // Sorting by name must therefore move the file and the type along with it.
    EXPECT_EQ(page.at("clientNames"), Html::DataFrameList({"Acme", "Baker", "smith"}));
    EXPECT_EQ(page.at("fileNames"), Html::DataFrameList({"/data/Acme.qp6", "/data/Baker & Sons.qa6", "/data/Smith.qa6"}));
    EXPECT_EQ(page.at("clientReturnTypes"), Html::DataFrameList({"1065", "1040", "1040"}));
    // The entry for all types is put in front of the types passed in.
    EXPECT_EQ(page.at("returnTypes"), Html::DataFrameList({"All Return Types", "1040", "1065"}));
    EXPECT_EQ(page.at("selectedType"), "1040");
}

TEST(CopyMasterData, TheDataFrameIsAFormCarryingNamesAsTextNotMarkup)
{
    // The quotes in this file name need two layers of escaping: the JSON list turns each into a
    // backslash and a quote, then the attribute turns that quote into &quot;. Left raw, a quote
    // would end the value early.
    const CopyMasterData copy({Client("Tom & <i>Jerry</i>", 1, "/data/T&J \"1\".qa6")});
    const std::string frame = copy.writeDataFrame({"1040"}, "All Return Types");
    EXPECT_NE(frame.find("<body><form><input "), std::string::npos) << frame;
    EXPECT_NE(frame.find("</form></body>"), std::string::npos) << frame;
    EXPECT_NE(frame.find(R"(id="clientNames" name="clientNames" value="[&quot;Tom &amp; &lt;i&gt;Jerry&lt;/i&gt;&quot;]")"),
              std::string::npos)
        << frame;
    EXPECT_NE(frame.find(R"(id="fileNames" name="fileNames" value="[&quot;/data/T&amp;J \&quot;1\&quot;.qa6&quot;]")"),
              std::string::npos)
        << frame;
    // The selected type is a single value, so it is written plain and not as a JSON list.
    EXPECT_NE(frame.find(R"(id="selectedType" name="selectedType" value="All Return Types")"), std::string::npos)
        << frame;
    EXPECT_EQ(frame.find("<i>"), std::string::npos) << frame;
}

TEST(CopyMasterData, PostedKeysPickClientsByTheirDecodedFileAndTheForms)
{
    CopyMasterData copy(Practice());
    // The first key decodes to /data/Baker & Sons.qa6, and the second has no escapes and stands
    // for itself. The third matches no client and is passed over. The forms count by their keys
    // being present; other tests post them with empty values.
    copy.onPostForm({{"%2Fdata%2FBaker%20%26%20Sons.qa6", "Baker"},
                     {"/data/Smith.qa6", "smith"},
                     {"/data/Nobody.qa6", "x"},
                     {"instructionLetter", "on"},
                     {"psLetter", "on"}});
    ASSERT_EQ(copy.Selected().size(), 2u);
    EXPECT_EQ(copy.Selected()[0].getCompanyName(), "Baker");
    EXPECT_EQ(copy.Selected()[1].getCompanyName(), "smith");
    EXPECT_FALSE(copy.ChargeBy());
    EXPECT_FALSE(copy.BillingInvoice());
    EXPECT_TRUE(copy.InstructionLetter());
    EXPECT_TRUE(copy.PsLetter());
}

TEST(CopyMasterData, AFileNameHoldingEscapesIsMatchedOnlyInItsEncodedForm)
{
    // A file named with a '%' posts as "%25"; its literal name, a broken
    // escape, names nobody.
    CopyMasterData copy({Client("Half", 1, "/data/50%.qa6"), Client("Space", 1, "/data/a%20b.qa6")});
    // The second key is decoded just once: %25 becomes a percent sign, which gives
    // /data/a%20b.qa6. Decoding again would turn %20 into a space and miss the file.
    copy.onPostForm({{"/data/50%.qa6", ""}, {"%2Fdata%2Fa%2520b.qa6", ""}});
    ASSERT_EQ(copy.Selected().size(), 1u);
    EXPECT_EQ(copy.Selected()[0].getFileName(), "/data/a%20b.qa6");
    // A new post replaces the earlier choice, so one client is selected afterwards and not two.
    copy.onPostForm({{"%2Fdata%2F50%25.qa6", ""}});
    ASSERT_EQ(copy.Selected().size(), 1u);
    EXPECT_EQ(copy.Selected()[0].getFileName(), "/data/50%.qa6");
}

TEST(CopyMasterData, CopiesTheChosenFormsWhereTheyBelongAndSavesChangedReturns)
{
    CopyMasterData copy(Practice());
    // Smith is posted before Acme and the letter before the invoice, yet the run goes by sorted
    // client name and takes the invoice first.
    copy.onPostForm({{"/data/Smith.qa6", ""}, {"/data/Acme.qp6", ""}, {"psLetter", ""}, {"billingInvoice", ""}});
    FakeHost host;
    RunAll(copy, host);
    // The K-1 letter only into the partnership.
    EXPECT_EQ(host.copied, (std::vector<std::string>{"/data/Acme.qp6:USWPREPMASTERINV", "/data/Acme.qp6:USWPREPMASTERK1LET",
                                                     "/data/Smith.qa6:USWPREPMASTERINV"}));
    EXPECT_EQ(host.saved, (std::vector<std::string>{"/data/Acme.qp6", "/data/Smith.qa6"}));
    // Two clients are run and the activity is stamped twice, once for each.
    EXPECT_EQ(host.stamps, 2);
    EXPECT_TRUE(copy.Succeeded());
    EXPECT_EQ(copy.OutcomeText(), ClientMgr::kCopyMasterSucceededText);
}

TEST(CopyMasterData, StateChargeByGoesInWithoutTheFederalMaster)
{
    struct Case {
        const char* name;
        bool stateCopied;
        std::vector<std::string> saved;
    };
    for (const Case& c : {Case{"state copied: saved", true, {"/data/Smith.qa6"}}, Case{"nothing copied: untouched", false, {}}}) {
        CopyMasterData copy(Practice());
        copy.onPostForm({{"/data/Smith.qa6", ""}, {"chargeBy", ""}});
        FakeHost host;
        // The federal charge-by master is missing, so it is not copied, but the state forms are
        // still tried. Whether the return is saved then depends on that answer alone.
        host.missing = {"USWPREPMASTERCBF"};
        host.stateChargeBy = c.stateCopied;
        RunAll(copy, host);
        EXPECT_EQ(host.copied, (std::vector<std::string>{"/data/Smith.qa6:states"})) << c.name;
        EXPECT_EQ(host.saved, c.saved) << c.name;
        EXPECT_TRUE(copy.Succeeded()) << c.name << ": a client with nothing to copy is no failure";
    }
}

TEST(CopyMasterData, ACheckedOutClientOrAFailedSaveIsNamedAndNeverCalledASuccess)
{
    CopyMasterData copy(Practice());
    // In sorted order Acme does not open, Baker is copied and saved, and smith is copied but its
    // save fails. That leaves two failures around one success.
    copy.onPostForm({{"/data/Smith.qa6", ""}, {"/data/Acme.qp6", ""}, {"/data/Baker & Sons.qa6", ""}, {"instructionLetter", ""}});
    FakeHost host;
    host.checkedOut = {"/data/Acme.qp6"};
    host.failSave = {"/data/Smith.qa6"};
    RunAll(copy, host);
    EXPECT_EQ(host.opened.size(), 3u) << "the run goes on after a failure";
    EXPECT_EQ(copy.Failed(), (std::vector<std::string>{"Acme", "smith"}));
    EXPECT_EQ(copy.Saved(), (std::vector<std::string>{"Baker"}));
    EXPECT_FALSE(copy.Succeeded());
    const std::string text = copy.OutcomeText();
    EXPECT_EQ(text.find("successfully"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the failure message.
    EXPECT_EQ(text.rfind(ClientMgr::kCopyMasterFailedText, 0), 0u);
    EXPECT_NE(text.find("\nAcme\nsmith"), std::string::npos);
}

TEST(CopyMasterData, CancelStopsBeforeTheNextClientAndSaysHowFarItGot)
{
    CopyMasterData copy(Practice());
    copy.onPostForm({{"/data/Smith.qa6", ""}, {"/data/Acme.qp6", ""}, {"chargeBy", ""}});
    FakeHost host;
    // The first step deals with Acme. After Cancel the second step opens nothing, so Smith stays
    // untouched and the text counts 1 of 2.
    copy.RunStep(host);
    copy.Cancel();
    copy.RunStep(host);
    EXPECT_EQ(host.opened.size(), 1u);
    EXPECT_FALSE(copy.Succeeded());
    EXPECT_EQ(copy.OutcomeText(), "Copying Master Form data was cancelled after 1 of 2 client(s).");
}

}  // namespace
