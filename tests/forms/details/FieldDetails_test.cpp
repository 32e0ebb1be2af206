// The line-item details of a field over the real 1040 modules and return
// store: the records the callback object hands the modules, the details page
// and posted pages saved back (money texts, escaping, bounds, attachments).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/details/FieldDetails.h"
#include "forms/overrides/OverrideRules.h"
#include "forms/validation/FieldValidation.h"
#include "html/browser/PostedForm.h"
#include "modules/callback/LineItemDetails.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

using namespace Forms;
namespace FieldFlag = CalcModule::FieldFlag;

// Stands in for the dialogs SaveFromPost may raise: nothing is shown, and a test reads afterwards
// how many override warnings and which message texts the user would have met.
class RecordingPrompts : public IDetailsPrompts {
public:
    void ShowOverrideWarning() override { ++warnings; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    int warnings = 0;
    std::vector<std::string> messages;
};

// A posted page as the browser layer hands it over: the body split into
// fields before each is decoded.
DetailsPost Post(const std::string& body) { return ReadDetailsPost(HtmlBrowser::ParsePostedForm(body)); }

// Builds the fields of one details row, numbered from 1 by the callers. The text starts with '&',
// so it can be appended to any body. Each text is escaped, because a raw '&' would split the field
// and a raw '+' would not arrive as a plus sign. The imported mark is always posted as 0.
std::string Row(int n, const std::string& date, const std::string& description, const std::string& amount)
{
    const std::string i = std::to_string(n);
    return "&txtDate_" + i + "=" + HtmlBrowser::UrlEscape(date) + "&txtDescr_" + i + "=" +
           HtmlBrowser::UrlEscape(description) + "&txtAmount_" + i + "=" + HtmlBrowser::UrlEscape(amount) +
           "&txtImported_" + i + "=0";
}

class FieldDetailsTest : public ::testing::Test {
protected:
    // The return file comes before InitModuleForms, and the form manager before the W-2 copy taken
    // from it. Each step asserts, so a module that fails to load stops the test here rather than
    // at a null pointer later.
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        r.CreateReturnFile("Details.qa6");
        ASSERT_EQ(1, r.host.InitModuleForms());
        federal = r.host.GetFederalModule()->GetFormManager();
        w2 = federal->AddFormCopy(federal->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr);
        ASSERT_NE(w2, nullptr);
    }
    // Builds the address FieldDetails works from. The field id is looked up by name within the
    // copy's own form, so the name must belong to that form. The module index is fixed at 1, which
    // fits the federal forms used here.
    FormRec Address(ICalcForm* copy, const char* field) const
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = copy->GetFormId();
        rec.copyNumber = copy->GetCopyNumber();
        rec.fieldId = federal->GetFieldId(copy->GetFormId(), field, 0);
        return rec;
    }
    ICalcField* FieldOf(ICalcForm* copy, const char* field) const
    {
        return copy->GetField(federal->GetFieldId(copy->GetFormId(), field, 0));
    }
    // Posts a body through the whole path: split, decode, then save. The acknowledged flag, the
    // prompts and both services are fixture members, so a second Save in the same test continues
    // from what the first one left. Deleting emptied details is the default, as it is for a field
    // with no attachments.
    bool Save(FieldDetails& details, const std::string& body, bool deleteWhenEmpty = true)
    {
        return details.SaveFromPost(Post(body), deleteWhenEmpty, acknowledged, prompts, entry, state);
    }

    EndToEnd::RealModuleHost r{1, EndToEnd::Files1040(false)};
    // Set in SetUp, since neither the manager nor the W-2 copy can be had before the modules are
    // loaded. The tests use both pointers without deleting them.
    IFormManager* federal = nullptr;
    ICalcForm* w2 = nullptr;
    RecordingPrompts prompts;
    NullEntryServices entry;
    NullFieldStateServices state;
    bool acknowledged = false;
};

TEST_F(FieldDetailsTest, PostedRowsBecomeNumberedLinesAndTheFieldTakesTheirTotal)
{
    // Four rows are posted and three lines come out: the wholly empty row 3 is dropped, so row 4
    // becomes lines[2]. The total is 1250 + 705 + 123400 = 125355 cents.
    FieldDetails details(r.host, Address(w2, "Wages"));
    // The key strings together the module, form, three-digit copy number, field name in capitals
    // and a three-digit index. Stored records are found by it, so a change in its layout would
    // leave earlier details unreachable.
    ASSERT_EQ(details.DetailKey(), "DL_FEDERAL_USDW2_001_WAGES_000");
    // The attachment count travels inside the action value: "%2Fsave%26assocCount%3D0" decodes to
    // "/save&assocCount=0". That is why the body must be split into fields before decoding; the
    // other way round, assocCount would become a field of its own.
    ASSERT_TRUE(Save(details, "cmdAction=%2Fsave%26assocCount%3D0&nRows=20&InitTotal=0.00&txtNote=" +
                                  Row(1, "01/15/2016", "First check", "12.50") + Row(2, "", "Second", "7.05") +
                                  Row(3, "", "", "") + Row(4, "not a date", "", "1,234")));
    const std::vector<LineItemDetails::Record> lines = details.ReadLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].description, "First check");
    EXPECT_EQ(lines[0].amount, 1250);
    EXPECT_NE(lines[0].date, 0);
    EXPECT_EQ(lines[1].amount, 705);
    // A date that cannot be read becomes 0, and the line is still kept for its amount.
    EXPECT_EQ(lines[2].date, 0);
    EXPECT_EQ(lines[2].amount, 123400);
    ICalcField* wages = FieldOf(w2, "Wages");
    EXPECT_EQ(wages->GetAmount(), 1250 + 705 + 123400);
    EXPECT_NE(wages->HasFlag(FieldFlag::HasDetails), 0);
    EXPECT_NE(wages->HasFlag(FieldFlag::UserEntry), 0);
    EXPECT_TRUE(prompts.messages.empty());

    // The modules read the same record through the callback object.
    EXPECT_EQ(r.app.GetFieldDetailsSize(wages, 0), LineItemDetails::BlobSize(3));

    // The same total as the page started with leaves the field alone.
    wages->SetAmount(5);
    // InitTotal decodes to "1,253.55", the total the page opened with. The new rows make 125005 +
    // 350 = 125355 cents, the same sum, so the field is not written and keeps the 5 set just
    // before. Had the total differed, the 5 would have been replaced.
    ASSERT_TRUE(Save(details, "cmdAction=/save&InitTotal=1%2C253.55" + Row(1, "", "a", "1250.05") +
                                  Row(2, "", "b", "3.50")));
    EXPECT_EQ(wages->GetAmount(), 5);
}

// Amounts are money texts: "12.5" is $12.50, "1,234" $1,234.00; an integer
// field reads whole numbers.
TEST_F(FieldDetailsTest, AmountTextsAreReadAsMoney)
{
    struct Case {
        const char* text;
        int kind;
        std::int64_t value;
    };
    // The kind decides the unit: "1,234" as an amount gives 123400 cents, while "1,000" as an
    // integer gives 1000. Text without a number reads as 0. Twenty nines would overflow 64 bits,
    // so the result stops at the limit of the kind instead of wrapping.
    const Case cases[] = {
        {"12.5", CalcModule::FieldKind::Amount, 1250},   {"1,234", CalcModule::FieldKind::Amount, 123400},
        {"-7.05", CalcModule::FieldKind::Amount, -705},  {"$3", CalcModule::FieldKind::Amount, 300},
        {"abc", CalcModule::FieldKind::Amount, 0},       {"7", CalcModule::FieldKind::Integer, 7},
        {"1,000", CalcModule::FieldKind::Integer, 1000}, {"99999999999999999999", CalcModule::FieldKind::Amount,
                                                          9999999999999},
        {"99999999999999999999", CalcModule::FieldKind::Integer, 99999999999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadDetailsAmount(c.text, c.kind), c.value) << c.text;
    // The text form must keep the sign and pad the cents to two digits: 5 cents is "0.05", not
    // "0.5". An integer total is written without decimals.
    EXPECT_EQ(DetailsTotalText(-1234, CalcModule::FieldKind::Amount), "-12.34");
    EXPECT_EQ(DetailsTotalText(5, CalcModule::FieldKind::Amount), "0.05");
    EXPECT_EQ(DetailsTotalText(7, CalcModule::FieldKind::Integer), "7");
}

// A post's lines against the limit in the field's own unit (by hand:
// 99,999,999,999.99 dollars in cents, 99,999,999,999 in whole dollars); a
// total that is saved reads back from its text as itself.
TEST(DetailsLines, TheTotalIsHeldToTheLimitInTheFieldsOwnUnit)
{
    constexpr int kAmount = CalcModule::FieldKind::Amount;
    constexpr int kInteger = CalcModule::FieldKind::Integer;
    struct Case {
        const char* name;
        int kind;
        std::vector<std::string> amounts;
        std::int64_t total;
        bool beyondLimit;
    };
    // The limit applies to each line as well as to the sum. In WholeDollarsLinePastTheLimit the
    // first line is cut to 99999999999, and adding -1 gives 99999999998. That sum is within the
    // limit, yet the post still counts as beyond it because one line was.
    const Case cases[] = {
        {"WholeDollarsAtTheLimit", kInteger, {"99999999999"}, 99999999999, false},
        {"WholeDollarsSumPastTheLimit", kInteger, {"99999999999", "1"}, 100000000000, true},
        {"WholeDollarsLinePastTheLimit", kInteger, {"100000000000", "-1"}, 99999999998, true},
        {"CentsAtTheLimit", kAmount, {"99,999,999,999.98", "0.01"}, 9999999999999, false},
        {"CentsSumPastTheLimit", kAmount, {"99,999,999,999.99", "0.01"}, 10000000000000, true},
        {"NegativeCentsAtTheLimit", kAmount, {"-99,999,999,999.99"}, -9999999999999, false},
        {"NegativeWholeDollarsPastTheLimit", kInteger, {"-99999999999", "-1"}, -100000000000, true},
    };
    // Drives LinesFromPost directly, with rows that carry only an amount, so no module, store or
    // field has a part in the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DetailsPost post;
        for (const std::string& amount : c.amounts)
            post.rows.push_back(DetailsPost::Row{"", "", amount, false});
        const PostedLines posted = LinesFromPost(post, c.kind);
        EXPECT_EQ(posted.total, c.total);
        EXPECT_EQ(posted.beyondLimit, c.beyondLimit);
        // Lines are held within the limit even in a post that is refused, so adding them up cannot
        // start from an arbitrarily large number.
        for (const LineItemDetails::Record& line : posted.lines) {
            EXPECT_LE(line.amount < 0 ? -line.amount : line.amount, DetailsLimit(c.kind));
        }
        // Only an accepted total has to survive the trip through text and back. The page carries
        // its starting total as text, and a later save compares against it; a lossy text would
        // make an unchanged total look changed.
        if (!c.beyondLimit) {
            EXPECT_EQ(ReadDetailsAmount(DetailsTotalText(posted.total, c.kind), c.kind), posted.total);
        }
    }
}

TEST_F(FieldDetailsTest, TheDetailsPageShowsStoredTextsEscaped)
{
    // The note tries to close its textarea early and the description tries to close its value
    // attribute. Both must come back as text inside the element they belong to.
    FieldDetails details(r.host, Address(w2, "Wages"));
    ASSERT_TRUE(Save(details, "cmdAction=/save&InitTotal=0&txtNote=" +
                                  HtmlBrowser::UrlEscape("Paid </textarea><script>x()</script> & more") +
                                  Row(1, "", "A+B \"quoted\" <b>", "10")));
    const std::vector<LineItemDetails::Record> lines = details.ReadLines();
    ASSERT_EQ(lines.size(), 1u);
    // The stored form keeps a typed '+' as its reference.
    EXPECT_EQ(lines[0].description, "A&#43;B \"quoted\" <b>");
    const std::string html = details.BuildDetailsHtml(true, false);
    // The stored "&#43;" has to be turned back into '+' before the page is escaped. Escaping the
    // stored text directly would show the user "A&amp;#43;B".
    EXPECT_NE(html.find("value=\"A+B &quot;quoted&quot; &lt;b&gt;\""), std::string::npos) << html;
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("Paid &lt;/textarea&gt;&lt;script&gt;x()&lt;/script&gt; &amp; more</textarea>"),
              std::string::npos);
    // The amount was typed as "10" but is shown from the stored 1000 cents, hence two decimals.
    EXPECT_NE(html.find("value=\"10.00\""), std::string::npos);
}

TEST_F(FieldDetailsTest, ThePageHasTwentyRowsOrOnePerStoredLine)
{
    FieldDetails details(r.host, Address(w2, "Wages"));
    // Counts body rows by the start of their opening tag, so the number that follows in the id
    // does not matter.
    const auto rows = [](const std::string& html) {
        std::size_t n = 0;
        for (std::size_t at = html.find("<tr id=\"body"); at != std::string::npos; at = html.find("<tr id=\"body", at + 1))
            ++n;
        return n;
    };
    std::string html = details.BuildDetailsHtml(true, false);
    EXPECT_EQ(rows(html), 20u);
    EXPECT_NE(html.find("name=\"nRows\" value=\"20\""), std::string::npos);
    // StoreLines is called directly with 25 lines, more than the 20 rows of an empty page. The
    // amounts run from 1 to 25, so no line is blank.
    std::vector<LineItemDetails::Record> lines(25);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i].amount = static_cast<std::int64_t>(i + 1);
    ASSERT_TRUE(details.StoreLines(lines));
    // The second argument is true this time, and the digits-only pattern is then expected on the
    // page. With the first argument false, as in the last check, no table is written at all.
    html = details.BuildDetailsHtml(true, true);
    EXPECT_EQ(rows(html), 25u);
    EXPECT_NE(html.find("name=\"nRows\" value=\"25\""), std::string::npos);
    EXPECT_NE(html.find(" pattern=\"[0-9]*\""), std::string::npos);
    EXPECT_EQ(details.BuildDetailsHtml(false, false).find("<table"), std::string::npos);
}

// What is stored is bounded by the record, never by the row count the page
// posts: 250 lines, 127-byte descriptions cut on a whole character.
TEST_F(FieldDetailsTest, APostIsBoundedByWhatARecordHolds)
{
    FieldDetails details(r.host, Address(w2, "FedWH"));
    // The posted row count is the largest 32-bit signed integer. If it governed a loop or an
    // allocation, this save would not finish in any reasonable time or memory.
    std::string body = "cmdAction=/save&nRows=2147483647&InitTotal=0";
    for (int n = 1; n <= 300; ++n)
        body += Row(n, "", "line", "1");
    // The 126 letters and the two-byte character make 128 bytes, one more than a description
    // holds. The pluses after them would grow further in storage, each becoming "&#43;".
    const std::string longText = std::string(126, 'x') + "\xC3\xA9" + std::string(300, '+');
    body += Row(301, "", longText, "1");
    ASSERT_TRUE(Save(details, body));
    const std::vector<LineItemDetails::Record> lines = details.ReadLines();
    EXPECT_EQ(lines.size(), 250u);
    // The field takes the sum of the lines kept, not of those posted: 250 lines of $1.00 are 25000
    // cents. Rows 251 to 301 add nothing, so the field and its stored lines agree.
    EXPECT_EQ(FieldOf(w2, "FedWH")->GetAmount(), 25000);

    FieldDetails other(r.host, Address(w2, "Wages"));
    // The same long text goes into row 1 of another field, since above it stood in row 301 and was
    // never stored.
    ASSERT_TRUE(Save(other, "cmdAction=/save&InitTotal=0" + Row(1, "", longText, "1")));
    const std::vector<LineItemDetails::Record> cut = other.ReadLines();
    ASSERT_EQ(cut.size(), 1u);
    // 126 bytes fit, the two-byte character does not: never half of it.
    EXPECT_EQ(cut[0].description, std::string(126, 'x'));
}

TEST_F(FieldDetailsTest, EmptiedDetailsGoUnlessAttachmentsAreTiedToTheField)
{
    // The steps build on each other: a note and a line are stored, the note is posted empty,
    // everything is emptied with attachments, then everything is emptied without them.
    FieldDetails details(r.host, Address(w2, "Wages"));
    ASSERT_TRUE(Save(details, "cmdAction=/save&InitTotal=0&txtNote=keep" + Row(1, "", "a", "5")));
    ASSERT_TRUE(details.HasDetails());
    // An empty note with lines left keeps the earlier note.
    ASSERT_TRUE(Save(details, "cmdAction=/save&InitTotal=5.00&txtNote=" + Row(1, "", "b", "6")));
    EXPECT_EQ(details.ReadNote(), "keep");

    // Everything emptied while two attachments are tied to the field: the
    // records and the mark stay.
    const DetailsPost tied = Post("cmdAction=%2Fsave%26assocCount%3D2&InitTotal=6.00&txtNote=" + Row(1, "", "", ""));
    EXPECT_EQ(tied.action, "/save");
    EXPECT_EQ(tied.attachmentCount, 2);
    // The delete argument is derived from the post as attachmentCount <= 0. With 2 attachments it
    // is false and the records survive an empty page; with 0 it is true and they go, together with
    // the HasDetails mark.
    ASSERT_TRUE(details.SaveFromPost(tied, tied.attachmentCount <= 0, acknowledged, prompts, entry, state));
    EXPECT_TRUE(details.HasDetails());
    EXPECT_EQ(details.ReadNote(), "keep");
    EXPECT_NE(FieldOf(w2, "Wages")->HasFlag(FieldFlag::HasDetails), 0);

    // Without attachments the records and the mark go.
    const DetailsPost loose = Post("cmdAction=%2Fsave%26assocCount%3D0&InitTotal=0&txtNote=");
    EXPECT_EQ(loose.attachmentCount, 0);
    // This post holds no row fields at all, which counts as empty just as a row of empty texts
    // does.
    ASSERT_TRUE(details.SaveFromPost(loose, loose.attachmentCount <= 0, acknowledged, prompts, entry, state));
    EXPECT_FALSE(details.HasDetails());
    EXPECT_EQ(FieldOf(w2, "Wages")->HasFlag(FieldFlag::HasDetails), 0);
}

TEST_F(FieldDetailsTest, ACalculatedFieldWarnsOnceThenTakesTheTotalAsAnOverride)
{
    // No copy is added here: the new return already holds a Form 1040, whose Wages field is
    // calculated.
    ICalcForm* main = federal->GetFormCopyAt(federal->GetFormId("USF1040"), 1);
    FieldDetails details(r.host, Address(main, "Wages"));
    const std::string body = "cmdAction=/save&InitTotal=0" + Row(1, "", "tips", "150");
    // The first save stops at the warning with nothing stored. The warning also sets the fixture's
    // acknowledged flag, so the identical second post goes through without asking again, stores
    // the line and marks the field Overridden with 15000 cents.
    EXPECT_FALSE(Save(details, body));
    EXPECT_EQ(prompts.warnings, 1);
    EXPECT_FALSE(details.HasDetails());
    EXPECT_TRUE(Save(details, body));
    EXPECT_EQ(prompts.warnings, 1);
    ICalcField* wages = FieldOf(main, "Wages");
    EXPECT_NE(wages->HasFlag(FieldFlag::Overridden), 0);
    EXPECT_EQ(wages->GetAmount(), 15000);
}

TEST_F(FieldDetailsTest, ATotalTheFieldRefusesKeepsTheDialogOpenWithItsMessage)
{
    ICalcForm* dependent =
        federal->AddFormCopy(federal->GetFormId("USWDEPENDENTS"), CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(dependent, nullptr);
    // DepMonths is an integer field, so 3 + 4 is saved as 7. The second post makes 15, far below
    // the limit for details, and it is the field itself that refuses it. The save then returns
    // false with one message, and the field keeps 7.
    FieldDetails months(r.host, Address(dependent, "DepMonths"));
    EXPECT_TRUE(Save(months, "cmdAction=/save&InitTotal=0" + Row(1, "", "", "3") + Row(2, "", "", "4")));
    EXPECT_EQ(FieldOf(dependent, "DepMonths")->GetInt(), 7);
    EXPECT_FALSE(Save(months, "cmdAction=/save&InitTotal=7" + Row(1, "", "", "10") + Row(2, "", "", "5")));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(FieldOf(dependent, "DepMonths")->GetInt(), 7);
}

// The limit is the engine's, in the field's own unit: cents for an amount,
// whole dollars for an integer field. Lines beyond it are refused with its
// message before anything is stored; the earlier lines, the note and the
// field stay as they were.
TEST_F(FieldDetailsTest, LinesBeyondTheFieldsLimitAreRefusedAndNothingIsStored)
{
    ICalcForm* dependent =
        federal->AddFormCopy(federal->GetFormId("USWDEPENDENTS"), CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(dependent, nullptr);
    struct Case {
        const char* name;
        ICalcForm* copy;
        const char* field;
        std::vector<std::string> amounts;
    };
    // Both units are tried, with sums past either end of the range. In OneLinePastTheLimit the sum
    // of 100,000,000,000 and -5 would fit; the post is refused because its first line does not.
    const Case cases[] = {
        {"WholeDollarsSumPastTheLimit", dependent, "DepMonths", {"99999999999", "1"}},
        {"WholeDollarsNegativeSumPastTheLimit", dependent, "DepMonths", {"-99,999,999,999", "-1"}},
        {"CentsSumPastTheLimit", w2, "Wages", {"99,999,999,999.99", "0.01"}},
        {"OneLinePastTheLimit", w2, "Wages", {"100,000,000,000", "-5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldDetails details(r.host, Address(c.copy, c.field));
        // Cases share the fields Wages and DepMonths and one return, so whatever an earlier case
        // stored is cleared before a new known line is saved.
        details.DeleteDetails();
        ASSERT_TRUE(Save(details, "cmdAction=/save&InitTotal=0" + Row(1, "", "kept", "3")));
        ICalcField* field = FieldOf(c.copy, c.field);
        // Adding both readings lets one expression serve the amount field and the integer field
        // alike.
        const std::int64_t before = field->GetAmount() + field->GetInt();
        // Cleared after the accepted save, so that the comparison below finds exactly the one
        // refusal message.
        prompts.messages.clear();

        // InitTotal matches the total stored a moment ago, as it would on a page opened after that
        // save. The note is posted too, to show that a refusal drops it along with the lines.
        std::string body = "cmdAction=/save&InitTotal=3&txtNote=typed";
        for (std::size_t i = 0; i < c.amounts.size(); ++i)
            body += Row(static_cast<int>(i + 1), "", "big", c.amounts[i]);
        EXPECT_FALSE(Save(details, body));
        EXPECT_EQ(prompts.messages, std::vector<std::string>{kDetailsBeyondLimitMessage});
        const std::vector<LineItemDetails::Record> lines = details.ReadLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].description, "kept");
        EXPECT_EQ(details.ReadNote(), "");
        EXPECT_EQ(field->GetAmount() + field->GetInt(), before);
    }
}

TEST_F(FieldDetailsTest, AMissingFieldHasNoKeysAndSavesNothing)
{
    // The address is valid except for its copy number, as the W-2 has no copy 99. The key is then
    // empty, reads find nothing and Save returns false, without a failure on the way.
    FormRec nowhere = Address(w2, "Wages");
    nowhere.copyNumber = 99;
    FieldDetails details(r.host, nowhere);
    EXPECT_EQ(details.DetailKey(), "");
    EXPECT_FALSE(details.HasDetails());
    EXPECT_TRUE(details.ReadLines().empty());
    EXPECT_FALSE(Save(details, "cmdAction=/save" + Row(1, "", "a", "1")));
}

TEST_F(FieldDetailsTest, ADamagedRecordReadsAsNoLines)
{
    FieldDetails details(r.host, Address(w2, "Wages"));
    // Written straight to the store under the details key, bypassing StoreLines, so the reader
    // meets bytes that form no valid record. It must give no lines, and the page falls back to its
    // 20 empty rows.
    const std::vector<unsigned char> damaged{3, 1, 2, 3};
    ASSERT_EQ(r.store.SetData(details.DetailKey().c_str(), damaged), 1);
    EXPECT_TRUE(details.ReadLines().empty());
    EXPECT_NE(details.BuildDetailsHtml(true, false).find("name=\"nRows\" value=\"20\""), std::string::npos);
}

TEST_F(FieldDetailsTest, TakeRowsLeavesImportedLinesOutAndKeepsTheNote)
{
    FieldDetails details(r.host, Address(w2, "Wages"));
    // A nonzero extra marks a line as imported. Of the three lines the middle one is left out, so
    // two are returned. The blank third one counts too: StoreLines keeps blank lines, while a post
    // drops them.
    std::vector<LineItemDetails::Record> lines(3);
    lines[1].extra = 1;
    lines[0].description = "typed";
    ASSERT_TRUE(details.StoreLines(lines));
    ASSERT_TRUE(details.StoreNote("note"));
    const std::vector<LineItemDetails::Record> taken = details.TakeRows(true);
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].description, "typed");
    // Taking empties the whole record, including the imported line that was not handed back. The
    // note is kept apart from the lines and stays.
    EXPECT_TRUE(details.ReadLines().empty());
    EXPECT_EQ(details.ReadNote(), "note");
}

}  // namespace
