// The batch of prior-year PDFs over a scripted program: each converted file
// becomes a client named after its taxpayer; a file the service refused, a
// return that could not be made or saved, and (unreviewed) a return without
// names are named at the end, the others still imported and the completion
// never said after a failure; the review choice goes from file to file; the
// replace question's Cancel ends the run.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "clientmgr/commands/PdfBatchImport.h"
#include "tests/support/NamedPreparer.h"

namespace {

using ClientMgr::IPdfBatchReturns;
using ClientMgr::PdfBatchImportRun;
constexpr auto NamedPreparer = TestSupport::NamedPreparer<Tax::PreparerRec>;

// What the scripted service makes of one PDF.
struct Pdf {
    // A bare {} for a whole Pdf takes this default, a file that converts but carries no names.
    // Rows that write {{}, kPat} do not: there the inner {} zero-initialises the enum, so they
    // work only while Converted is the enumerator with value 0.
    IPdfBatchReturns::Conversion conversion = IPdfBatchReturns::Conversion::Converted;
    IPdfBatchReturns::Names names;
    // The review choice the user leaves the dialog with; unset keeps the one given.
    int skipReviewAfter = -1;
};

// Plays both the service and the user: a test fills the maps and answers first, the run calls the
// overrides, and the vectors keep what it asked for in call order. Two things pass between calls:
// open_, the names in the return being built, and the last entry of `folders`, the file at work.
class ScriptedPdfReturns final : public IPdfBatchReturns {
public:
    bool Available() override { return true; }
    bool ChooseSoftware(std::string&) override { return true; }
    std::string LastFolder() override { return {}; }
    bool IsOnline() override { return false; }
    bool FileExists(const std::string& path) override { return existing.count(path) != 0; }
    Replace AskReplace(const std::string& target) override
    {
        asked.push_back(target);
        return replace;
    }
    void RememberFolder(const std::string& source) override { folders.push_back(source); }
    bool NewIndividualReturn() override
    {
        // Clearing the names first keeps one file's taxpayer from leaking into the next file when
        // its conversion gives none.
        open_ = {};
        // The call gets no path, so the file is taken from the last RememberFolder. The run has to
        // make that call first, as back() on an empty vector is undefined.
        return folders.back() != failNewReturnFor;
    }
    Conversion Convert(const std::string& source, const std::string& software, bool& skipReview) override
    {
        softwareSeen.insert(software);
        // Recorded before the script changes it, so the entry shows what the run carried in from
        // the file before.
        reviewSkippedOnEntry.push_back(skipReview);
        const Pdf& pdf = pdfs.at(source);
        // -1 leaves the caller's value alone, 1 turns skipping on and 0 turns it off.
        if (pdf.skipReviewAfter >= 0) skipReview = pdf.skipReviewAfter == 1;
        if (pdf.conversion == Conversion::Converted) open_ = pdf.names;
        return pdf.conversion;
    }
    Names TaxpayerNames() override { return open_; }
    bool IsReadOnly(const std::string& path) override { return readOnly.count(path) != 0; }
    void MakeReadOnly(const std::string& path) override { madeReadOnly.push_back(path); }
    std::string PreparerNameInReturn() override { return "Preparer, Ann"; }
    void TransferPrepData(int preparerId) override { preparers.push_back(preparerId); }
    void SetStatuses(int returnStatus, int payStatus) override { statuses.emplace_back(returnStatus, payStatus); }
    bool SaveNewClient(const std::string& target) override
    {
        // The empty check matters because find("") matches at position 0 and would make every save
        // fail. Otherwise part of the target is enough: "Ray" hits "/c/Ray J Stone's 2016
        // Individual Tax Return.qa6".
        if (!failSaveOf.empty() && target.find(failSaveOf) != std::string::npos) return false;
        saved.push_back(target);
        return true;
    }
    void LogActivity(const std::string& entry) override { log.push_back(entry); }
    void Tell(const std::string& text) override { told.push_back(text); }

    std::map<std::string, Pdf> pdfs;
    std::set<std::string> existing;
    std::set<std::string> readOnly;
    Replace replace = Replace::Yes;
    // The file whose new return cannot be made.
    std::string failNewReturnFor;
    std::string failSaveOf;

    std::vector<std::string> folders, asked, madeReadOnly, saved, log, told;
    std::set<std::string> softwareSeen;
    std::vector<bool> reviewSkippedOnEntry;
    std::vector<int> preparers;
    std::vector<std::pair<int, int>> statuses;

private:
    Names open_;
};

// Pat has no middle name, and the expected "Pat Quill" has one space, so this client also checks
// that an empty middle name leaves no gap.
const IPdfBatchReturns::Names kPat{"Pat", "", "Quill"};
const IPdfBatchReturns::Names kRay{"Ray", "J", "Stone"};

void RunAll(PdfBatchImportRun& run)
{
    while (!run.Done()) run.Step();
}

// The run calls `returns` from its steps, so that object must outlive it. The 3 and 5 come back
// through SetStatuses, and preparer 7 is the one that "Preparer, Ann" has to match.
PdfBatchImportRun MakeRun(ScriptedPdfReturns& returns, std::vector<std::string> files)
{
    return PdfBatchImportRun(std::move(files), "TurboTax", "/c", {3, 5},
                             {NamedPreparer(7, "Ann", "", "Preparer", "Ann Preparer")},
                             returns);
}

TEST(PdfBatchImport, EachConvertedPdfBecomesAClientNamedAfterItsTaxpayer)
{
    ScriptedPdfReturns returns;
    returns.pdfs = {{"/in/pat.pdf", {{}, kPat}}, {"/in/ray.pdf", {{}, kRay}}};
    returns.readOnly = {"/in/ray.pdf"};
    PdfBatchImportRun run = MakeRun(returns, {"/in/pat.pdf", "/in/ray.pdf"});
    RunAll(run);

    EXPECT_EQ(run.Imported(), 2);
    EXPECT_EQ(returns.saved, (std::vector<std::string>{"/c/Pat Quill's 2016 Individual Tax Return.qa6",
                                                       "/c/Ray J Stone's 2016 Individual Tax Return.qa6"}));
    EXPECT_EQ(returns.folders, (std::vector<std::string>{"/in/pat.pdf", "/in/ray.pdf"}));
    EXPECT_EQ(returns.softwareSeen, std::set<std::string>{"TurboTax"});
    EXPECT_EQ(returns.preparers, (std::vector<int>{7, 7})) << "the preparer matched by name";
    EXPECT_EQ(returns.statuses, (std::vector<std::pair<int, int>>{{3, 5}, {3, 5}}));
    // Only the source that was read-only to begin with is made read-only; pat.pdf is left as it
    // is.
    EXPECT_EQ(returns.madeReadOnly, std::vector<std::string>{"/in/ray.pdf"});
    EXPECT_EQ(returns.log.back(),
              "Imported prior year PDF return - /in/ray.pdf to Ray J Stone's 2016 Individual Tax Return.qa6");
    EXPECT_EQ(run.SummaryText(), PdfBatchImportRun::kCompleteText);
    EXPECT_TRUE(returns.told.empty());
}

// One bad file among good ones: it is named, the others still come in,
// and no completion is said.
TEST(PdfBatchImport, AFileThatDidNotBecomeAClientIsNamedAndTheOthersStillComeIn)
{
    struct Case {
        const char* name;
        Pdf bad;
        bool failNewReturn;
        const char* failSaveOf;
        std::vector<std::string> told;
    };
    const Pdf refused{IPdfBatchReturns::Conversion::Failed, {}};
    // The 1 leaves the dialog with review switched off, which is what gets a return without names
    // refused; with review on it would be saved.
    const Pdf nameless{{}, {}, 1};
    const Case cases[] = {
        {"refused by the service", refused, false, "", {}},
        {"no new return", {{}, kRay}, true, "", {PdfBatchImportRun::kNewReturnFailedText}},
        {"not saved", {{}, kRay}, false, "Ray", {}},
        {"unreviewed and nameless", nameless, false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPdfReturns returns;
        returns.pdfs = {{"/in/bad.pdf", c.bad}, {"/in/pat.pdf", {{}, kPat}}};
        returns.failSaveOf = c.failSaveOf;
        if (c.failNewReturn) returns.failNewReturnFor = "/in/bad.pdf";
        // The bad file goes first, so the saved Pat shows that the run went on after it. In the
        // nameless row Pat is converted with review off too, and still gets in because he has
        // names.
        PdfBatchImportRun run = MakeRun(returns, {"/in/bad.pdf", "/in/pat.pdf"});
        RunAll(run);
        // `told` holds what was said while the run was going: a failed new return is reported at
        // once, the other failures wait for the summary.
        EXPECT_EQ(returns.told, c.told);
        EXPECT_EQ(run.Imported(), 1);
        EXPECT_EQ(returns.saved, std::vector<std::string>{"/c/Pat Quill's 2016 Individual Tax Return.qa6"});
        EXPECT_EQ(run.SummaryText(), "The following files could not be imported:\r\n    /in/bad.pdf\r\n");
    }
}

// The review choice one dialog is left with goes into the next; only
// unreviewed, a return without names is refused, and the summary lists 15
// paths and counts the rest.
TEST(PdfBatchImport, TheReviewChoiceGoesOnAndNamelessReturnsAreRefusedOnlyUnreviewed)
{
    ScriptedPdfReturns reviewed;
    reviewed.pdfs = {{"/in/a.pdf", {}}};
    PdfBatchImportRun kept = MakeRun(reviewed, {"/in/a.pdf"});
    RunAll(kept);
    // With all the name parts empty, one space is what is left of the name before the fixed text.
    EXPECT_EQ(reviewed.saved, std::vector<std::string>{"/c/ 's 2016 Individual Tax Return.qa6"})
        << "reviewed, a nameless return is saved under the fixed text";
    EXPECT_EQ(kept.SummaryText(), PdfBatchImportRun::kCompleteText);

    ScriptedPdfReturns returns;
    std::vector<std::string> files = {"/in/first.pdf"};
    returns.pdfs["/in/first.pdf"] = {{}, kPat, 1};
    for (int i = 0; i < 20; ++i) {
        files.push_back("/in/n" + std::to_string(i) + ".pdf");
        returns.pdfs[files.back()] = {};
    }
    PdfBatchImportRun run = MakeRun(returns, files);
    RunAll(run);
    // The 20 nameless files still reach Convert, so there are 1 + 20 = 21 entries: a return's
    // names are known only after its conversion.
    ASSERT_EQ(returns.reviewSkippedOnEntry.size(), 21u);
    EXPECT_FALSE(returns.reviewSkippedOnEntry[0]);
    EXPECT_TRUE(returns.reviewSkippedOnEntry[1]) << "the choice made in the first dialog";
    EXPECT_TRUE(run.SkipReview());
    EXPECT_EQ(run.Imported(), 1);
    std::string expected = "The following files could not be imported:\r\n";
    // n0 to n14 are listed and the other 20 - 15 = 5 are counted. The count has no line break
    // after it, unlike the path lines.
    for (int i = 0; i < 15; ++i) expected += "    /in/n" + std::to_string(i) + ".pdf\r\n";
    expected += "... and 5 more.";
    EXPECT_EQ(run.SummaryText(), expected);
}

TEST(PdfBatchImport, AnExistingClientIsReplacedOnlyWhenTheUserSaysSo)
{
    const std::string patTarget = "/c/Pat Quill's 2016 Individual Tax Return.qa6";
    struct Case {
        const char* name;
        IPdfBatchReturns::Replace answer;
        std::vector<std::string> saved;
        bool cancelled;
        std::string summary;
    };
    // No is a choice and not a failure, so the run still ends with the completion text. Cancel
    // leaves Pat unsaved and Ray untried, and both are listed under the cancelled text.
    const Case cases[] = {
        {"Yes", IPdfBatchReturns::Replace::Yes, {patTarget, "/c/Ray J Stone's 2016 Individual Tax Return.qa6"},
         false, PdfBatchImportRun::kCompleteText},
        {"No", IPdfBatchReturns::Replace::No, {"/c/Ray J Stone's 2016 Individual Tax Return.qa6"}, false,
         PdfBatchImportRun::kCompleteText},
        {"Cancel", IPdfBatchReturns::Replace::Cancel, {}, true,
         std::string(PdfBatchImportRun::kCancelledText) + "\r\n    /in/pat.pdf\r\n    /in/ray.pdf\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPdfReturns returns;
        returns.pdfs = {{"/in/pat.pdf", {{}, kPat}}, {"/in/ray.pdf", {{}, kRay}}};
        returns.existing = {patTarget};
        returns.replace = c.answer;
        PdfBatchImportRun run = MakeRun(returns, {"/in/pat.pdf", "/in/ray.pdf"});
        RunAll(run);
        // Ray's target is not in `existing`, so each row asks a single question, about Pat.
        EXPECT_EQ(returns.asked, std::vector<std::string>{patTarget});
        EXPECT_EQ(returns.saved, c.saved);
        EXPECT_EQ(run.Cancelled(), c.cancelled);
        EXPECT_EQ(run.SummaryText(), c.summary);
    }
}

TEST(PdfBatchImport, TheProgramGoingEndsTheRunWithNothingSaid)
{
    ScriptedPdfReturns returns;
    // The run stops at the middle file: Pat stays saved, Ray is not tried, and the summary is
    // empty although one client came in.
    returns.pdfs = {{"/in/pat.pdf", {{}, kPat}},
                    {"/in/gone.pdf", {IPdfBatchReturns::Conversion::Stopped, {}}},
                    {"/in/ray.pdf", {{}, kRay}}};
    PdfBatchImportRun run = MakeRun(returns, {"/in/pat.pdf", "/in/gone.pdf", "/in/ray.pdf"});
    RunAll(run);
    EXPECT_TRUE(run.Stopped());
    EXPECT_EQ(returns.saved.size(), 1u);
    EXPECT_EQ(run.SummaryText(), "");
}

}  // namespace
