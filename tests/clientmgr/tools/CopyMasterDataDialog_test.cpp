// Copy Master Data to Clients on its real page, offscreen: the clients of
// the chosen return type shown as text, the page's checks, its question, and
// the run the posted choice starts.
#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/tools/ui/CopyMasterDataBrowserDlg.h"
#include "foundation/strings/JsString.h"
#include "html/browser/PageEnvironment.h"
#include "platform/core/Prompt.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/PromptScript.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;
using ClientMgr::CopyMasterData;

// Read as HTML, this name would put an i element on the page and its visible text would lose the
// tags, so both the listed text and a count of i elements can tell text from markup.
constexpr const char* kMarkupName = "Tom & <i>Jerry</i>";
// A file whose name a form post would mangle unless the page encodes it.
constexpr const char* kMarkupFile = "/data/T&J 50%+1.qa6";

Tax::ClientRec Client(const std::string& name, int returnType, const std::string& file)
{
    Tax::ClientRec client;
    client.setCompanyName(name);
    client.setFilingType(6);
    client.setReturnType(returnType);
    client.setFileName(file);
    return client;
}

// Every return opens, every master form exists and copies, every save works.
class RecordingRun : public ClientMgr::ICopyMasterDataRun {
public:
    void BeginRun() override { log.push_back("begin"); }
    void EndRun() override { log.push_back("end"); }
    // The prefix puts the warning flag into the logged string, so one comparison of the log checks
    // the text, its kind and its place in the run.
    void Tell(const std::string& text, bool warning) override { log.push_back((warning ? "warn: " : "tell: ") + text); }
    void StampActivity() override {}
    bool OpenClientReturn(const Tax::ClientRec& client) override
    {
        // Kept because the later calls name no client: the return type, the copied form and the
        // save are answered from the client opened last.
        open_ = client;
        return true;
    }
    int OpenReturnType() override { return open_.getReturnType(); }
    bool MasterFormExists(const std::string&) override { return true; }
    bool TransferMasterForm(const std::string& form) override
    {
        log.push_back(open_.getFileName() + ":" + form);
        return true;
    }
    // Answers that no state form was copied and logs nothing, so a call here leaves no trace in
    // the log.
    bool TransferStateChargeBy() override { return false; }
    bool SaveReturn() override
    {
        log.push_back("save " + open_.getFileName());
        return true;
    }

    std::vector<std::string> log;

private:
    Tax::ClientRec open_;
};

class CopyMasterDataDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void TearDown() override
    {
        // The dialog was built on data_ and run_, so it is deleted here, before the fixture's
        // members are destroyed. If it has already gone, the QPointer is null and the delete does
        // nothing.
        delete dialog_.data();
    }

    // Opens the dialog; with clients, waits until the page lists `listed` of them.
    void Open(std::vector<Tax::ClientRec> clients, int listed)
    {
        data_ = std::make_unique<CopyMasterData>(std::move(clients));
        // The types offered are 1040 and 1065, and 1040 is selected at first, which is why two of
        // Practice's three clients are listed on opening.
        dialog_ = new ClientMgr::CopyMasterDataBrowserDlg(*data_, run_, {"1040", "1065"}, "1040");
        ASSERT_TRUE(dialog_->Create());
        // With no clients there is no list to wait for and the dialog ends by itself, so the
        // caller waits for that instead.
        if (listed == 0) return;
        ASSERT_TRUE(WaitFor([&] {
            // Until ClientPage is defined the expression gives an empty string, which equals no
            // count, so the wait goes on. The count is compared as text because Run returns text.
            return Run("typeof ClientPage !== 'undefined' ? "
                       "String(document.querySelectorAll('#Clients_Checklist input').length) : ''") ==
                   std::to_string(listed);
        })) << "the page did not list the clients";
    }
    std::string Run(const std::string& script)
    {
        return RunScript(*dialog_->GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }
    // The closing empty string becomes the script's value, whatever click() itself gives back.
    void Click(const std::string& id) { Run("document.getElementById('" + id + "').click(); ''"); }
    std::string Listed()
    {
        // Labels come back in page order, joined by a bar, so one comparison checks the names,
        // their number and their order.
        return Run("Array.prototype.map.call(document.querySelectorAll('#Clients_Checklist label'), "
                   "function (l) { return l.textContent.trim(); }).join('|')");
    }
    std::string Message() { return Run("document.getElementById('message').textContent"); }
    // The client whose label reads `name` ticked, as the user ticks it.
    void Tick(const std::string& name)
    {
        // The name goes into the script as a string literal, so its characters cannot be taken for
        // script. A name that matches no label ticks nothing and raises no error here.
        Run("Array.prototype.forEach.call(document.querySelectorAll('#Clients_Checklist label'), function (l) { "
            "if (l.textContent.trim() === " + Tax::JsStringLiteral(name) + ") l.querySelector('input').click(); }); ''");
    }

    static std::vector<Tax::ClientRec> Practice()
    {
        // Two clients have return type 1, listed under 1040, and one has type 4, which shows up
        // once all types are chosen. Baker stands before Acme so that the sorted list differs from
        // the order given.
        return {Client("Baker", 1, "/data/Baker.qa6"), Client("Acme", 4, "/data/Acme.qp6"),
                Client(kMarkupName, 1, kMarkupFile)};
    }

    RecordingRun run_;
    std::unique_ptr<CopyMasterData> data_;
    QPointer<ClientMgr::CopyMasterDataBrowserDlg> dialog_;
    BrowserTest::ProgramPageEnvironment pageEnvironment_;
};

TEST_F(CopyMasterDataDialog, TheChosenTypesClientsAreListedAsTextAndAnotherTypeListsAfresh)
{
    Open(Practice(), 2);
    EXPECT_EQ(Listed(), std::string("Baker|") + kMarkupName) << "the client manager's type, 1040";
    EXPECT_EQ(Run("String(document.querySelectorAll('#Clients_Checklist i').length)"), "0")
        << "the name's markup is not markup";
    EXPECT_EQ(Run("Array.prototype.map.call(document.getElementById('product-select').options, "
                  "function (o) { return o.text; }).join('|') + '=' + document.getElementById('product-select').value"),
              "All Return Types|1040|1065=1040");
    Click("selectAll");
    // Setting value from script fires no change event in a browser, so the event is sent by hand
    // to make the page list the clients again.
    Run("var s = document.getElementById('product-select'); s.value = 'All Return Types'; "
        "s.dispatchEvent(new Event('change')); ''");
    EXPECT_EQ(Listed(), std::string("Acme|Baker|") + kMarkupName);
    EXPECT_EQ(Run("String(document.querySelectorAll('#Clients_Checklist input:checked').length)"), "0")
        << "ticks are not kept";
}

TEST_F(CopyMasterDataDialog, TheChecksComeFirstThenTheQuestionThenTheRunOnTheTickedClientAndForms)
{
    Open(Practice(), 2);
    Click("selectForms");
    EXPECT_EQ(Message(), ClientMgr::kCopyMasterNoneSelectedText);
    Tick(kMarkupName);
    Click("selectForms");
    // The two flags are read as one string: false then true means the forms are shown and the
    // clients hidden.
    EXPECT_EQ(Run("String(document.getElementById('formStep').hidden) + String(document.getElementById('clientStep').hidden)"),
              "falsetrue");
    EXPECT_EQ(Run("String(document.querySelectorAll('#formStep input:checked').length)"), "4") << "all ticked at first";
    // A click toggles a box, so these four clicks untick the whole set; the two clicks after the
    // refusal tick just the letters again.
    for (const char* form : {"chargeBy", "billingInvoice", "instructionLetter", "psLetter"}) Click(form);
    Click("okButton");
    EXPECT_EQ(Message(), ClientMgr::kCopyMasterNoFormsText);
    // Neither of the page's refusals has reached the run, not even its begin.
    EXPECT_TRUE(run_.log.empty());

    Click("instructionLetter");
    Click("psLetter");
    TestSupport::PromptScript prompts;
    // The answer is laid ready before the click, because that click brings up the question.
    prompts.Expect(ClientMgr::kCopyMasterConfirmText, platform::IDOK);
    Click("okButton");
    // The dialog hides once the run is over, so the result and the log are read after this wait.
    // The log then has one form and one save between begin and end, and the outcome is told after
    // end. The file name has come through the post with its ampersand, space, percent and plus
    // signs intact.
    ASSERT_TRUE(WaitFor([&] { return !dialog_->isVisible(); })) << "the run did not end the dialog";
    EXPECT_EQ(dialog_->result(), platform::IDOK);
    // The K-1 letter belongs to no 1040 return.
    EXPECT_EQ(run_.log, (std::vector<std::string>{"begin", std::string(kMarkupFile) + ":USWPREPMASTERLET",
                                                  std::string("save ") + kMarkupFile, "end",
                                                  std::string("tell: ") + ClientMgr::kCopyMasterSucceededText}));
}

TEST_F(CopyMasterDataDialog, CancelOnTheQuestionEndsWithoutARun)
{
    Open(Practice(), 2);
    Tick("Baker");
    Click("selectForms");
    TestSupport::PromptScript prompts;
    prompts.Expect(ClientMgr::kCopyMasterConfirmText, platform::IDCANCEL);
    Click("okButton");
    ASSERT_TRUE(WaitFor([&] { return !dialog_->isVisible(); })) << "Cancel did not end the dialog";
    // Refusing gives 0, the same result as a practice without clients, and the log stays empty
    // because the question is answered before begin.
    EXPECT_EQ(dialog_->result(), 0);
    EXPECT_TRUE(run_.log.empty());
}

TEST_F(CopyMasterDataDialog, NoClientsIsSaidAndTheDialogEnds)
{
    // The expected message is set before Open, since opening on an empty list is what brings it
    // up. Nothing left pending at the end shows that it really appeared.
    TestSupport::PromptScript prompts;
    prompts.Expect(ClientMgr::kCopyMasterNoClientsText, platform::IDOK);
    Open({}, 0);
    ASSERT_TRUE(WaitFor([&] { return !dialog_->isVisible(); })) << "the empty page did not cancel";
    EXPECT_EQ(dialog_->result(), 0);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_TRUE(run_.log.empty());
}

}  // namespace
