// The answers of a classic page over the real stand-in 1040 modules, without
// a browser: field references, typed values through the forms' validation,
// lists and dynamic lists, collapsible-list links, page buttons, and the
// display-group trigger scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/constants/CommandIds.h"
#include "interview/pages/classic/ClassicPage.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/interview/pages/PagesFixture.h"
#include "tests/support/LogCapture.h"

namespace PagesTest {
namespace {

// Plays the browser's part for a classic page: it builds pages from HTML text, calls the handlers
// the page's script would call, and checks their answers against the stored fields. The fixture
// connects a ClassicPage to the modules and to a recording host, which collects changes, scripts,
// commands, opened questions and deletions. Field ids have the form FORM.Field with an optional
// row and copy, and resolve against the page's FieldRef. Most tests call Build first, because the
// handlers accept values only for fields the built page shows. The last test needs no fixture and
// covers the display-group scripts alone.
std::string W2PageBody()
{
    std::ifstream in(QUORIN_CLASSIC_PAGES "/W2Classic.htm", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ClassicAnswers : public PagesFixture {
protected:
    // Built on the base fixture's return and question manager, which exist before this member
    // does.
    ClassicAnswers() : classic(real.host, &manager) {}

    void SetUp() override
    {
        PagesFixture::SetUp();
        // Comes after the base SetUp and before any handler is called, since the tests read what
        // the handlers report to this host.
        classic.SetHost(&page);
    }

    IFormManager* Forms() { return real.host.GetFederalModule()->GetFormManager(); }
    // Takes a position counted from 1 and returns the copy number found there. The two differ once
    // a copy has been deleted. The copy must exist, as the result of the lookup is used directly.
    FormRec W2(int position)
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = Forms()->GetFormId("USDW2");
        rec.copyNumber = Forms()->GetFormCopyAt(rec.formId, position)->GetCopyNumber();
        return rec;
    }
    Classic::BuiltPage Build(const std::string& body, const FormRec& rec)
    {
        // Passes no question, so whatever depends on the question's script or display groups stays
        // out of these pages.
        return classic.Build(body, rec, nullptr, Classic::PageSettings{});
    }

    Classic::ClassicPage classic;
};

TEST_F(ClassicAnswers, FieldReferencesNameTheCopyByPositionOrByNumber)
{
    real.AddFederalCopy("USDW2");
    real.AddFederalCopy("USDW2");
    real.AddFederalCopy("USDW2");
    CTaxModule* federal = real.host.GetFederalModule();
    // The first W-2 goes: positions 1 and 2 hold copy numbers 2 and 3.
    federal->DeleteFormCopy(Forms()->GetFormCopyAt(Forms()->GetFormId("USDW2"), 1), 0);
    // The page's own copy is at position 2, which is copy number 3. That is the answer for ids
    // that name no copy.
    classic.FieldRef() = W2(2);
    struct Case {
        const char* id;
        bool copyNumbers;
        // Worked through: ",1" is position 1 and gives number 2, and ",0" is taken as the first
        // position too. Read as a number, ",2" gives 2, while ",1" gives nothing, because copy
        // number 1 was deleted.
        int copyNumber;  // 0: nothing resolves
    } const cases[] = {
        {"USDW2.Wages", false, 3},      {"usdw2.wages", false, 3},        {"USDW2.Wages,currentcopy", false, 3},
        {"USDW2.Wages,1", false, 2},    {"USDW2.Wages,0", false, 2},      {"USDW2.Wages,2", true, 2},
        {"USDW2.Wages,1", true, 0},     {"USDW2.NoSuchField", false, 0}, {"NOSUCHFORM.Wages", false, 0},
        {"USDW2.StWages(2),2", false, 3},
    };
    for (const Case& c : cases) {
        // Switches how the number after the comma is read, for the whole page and not for one id.
        classic.SetCopyNumbers(c.copyNumbers);
        const ResolvedField target = classic.ResolveFieldRef(c.id);
        EXPECT_EQ(c.copyNumber != 0, static_cast<bool>(target)) << c.id << (c.copyNumbers ? " by number" : "");
        if (target && c.copyNumber != 0) {
            EXPECT_EQ(c.copyNumber, target.copy->GetCopyNumber()) << c.id;
        }
    }
    classic.SetCopyNumbers(false);
    const ResolvedField row = classic.ResolveFieldRef("USDW2.StWages(2)");
    ASSERT_TRUE(row);
    // The row in brackets selects another field id under the same name, so the ids are compared
    // and not just the names.
    EXPECT_EQ(Forms()->GetFieldId(Forms()->GetFormId("USDW2"), "StWages", 2), row.field->GetFieldId());
    // A page of no module resolves nothing.
    classic.FieldRef().moduleIndex = 0;
    EXPECT_FALSE(classic.ResolveFieldRef("USDW2.Wages"));
}

TEST_F(ClassicAnswers, ATypedValueIsCheckedStoredAndRecalculatedARefusedOneKeepsThePageInvalid)
{
    real.AddFederalCopy("USDW2");
    const Classic::BuiltPage built = Build(W2PageBody(), W2(1));
    EXPECT_NE(std::string::npos, built.html.find("id=\"USDW2.Wages,1\""));

    // The part after the prefix is the field's text, still empty here. The prefix tells a value
    // apart from a message to show.
    EXPECT_EQ("value:", classic.OnFocus("USDW2.Wages,1"));
    EXPECT_EQ("1:5", classic.ValidateKeyPress("USDW2.Wages,1", "5", "", 11, "", 0, 0));
    EXPECT_TRUE(page.changes.empty()) << "a key changes only the input";
    // One entry, three forms: the page gets 5,000.00 to display, the host is told the typed 5000,
    // and the store holds 5000.00.
    EXPECT_EQ("value:5,000.00", classic.ValidateFieldValue("USDW2.Wages,1", "5000"));
    ASSERT_EQ(1u, page.changes.size()) << "the stored value is told";
    EXPECT_EQ("5000", page.changes.back().value);
    EXPECT_EQ("5000.00", real.Read("USDW2", 1, "Wages"));
    EXPECT_EQ("5000", real.Read("USF1040", 1, "Wages")) << "the module recalculated";
    // Marks the figure as typed by the user, which tells it apart from one the module works out.
    EXPECT_NE(0, FieldOf("USDW2", "Wages")->HasFlag(CalcModule::FieldFlag::UserEntry));
    EXPECT_GE(page.entry.modified, 1);
    EXPECT_TRUE(classic.IsValid());

    // A ZIP code the forms refuse: the message, the page invalid, the field kept.
    real.Enter("USWTPINFO", 1, "Zip", "02134");
    classic.OnFocus("USWTPINFO.Zip,1");
    // Says that the input was typed in. Without it, leaving the field only checks the text and
    // does not store it.
    classic.SetModified();
    EXPECT_EQ("Please enter a zip code as ##### or #####-####", classic.ValidateFieldValue("USWTPINFO.Zip,1", "12"));
    EXPECT_FALSE(classic.IsValid());
    // The refused text never reached the store, so the earlier ZIP code is still there.
    EXPECT_EQ("02134", real.Read("USWTPINFO", 1, "Zip"));
    // Kept to show that a focus on another field is not reported while the page is invalid.
    const std::size_t focusReports = page.focused.size();
    EXPECT_EQ("", classic.OnFocus("USDW2.Wages,1")) << "no value while the page is invalid";
    EXPECT_EQ(focusReports, page.focused.size());
    // Left again without typing: only checked (by the field's own format), still refused.
    EXPECT_EQ("Please enter a zip code as ##### or #####-####", classic.ValidateFieldValue("USWTPINFO.Zip,1", "12"));
    EXPECT_FALSE(classic.IsValid());
    // The page is still invalid, and only a good entry in the refused field clears that. It counts
    // as an entry because it is marked as typed again.
    classic.SetModified();
    EXPECT_EQ("value:60614", classic.ValidateFieldValue("USWTPINFO.Zip,1", "60614"));
    EXPECT_TRUE(classic.IsValid());
}

TEST_F(ClassicAnswers, ListsWriteAChoiceNoneSelectedIsNoEntryAndDynamicListsFollowTheCopies)
{
    real.AddFederalCopy("USDW2");
    real.AddFederalCopy("USDW2");
    // Contains a tag, an ampersand and a quotation mark, to test the escaping in both HTML and
    // script below.
    real.Enter("USDW2", 1, "EmpName", "Acme <b>&Co\"");
    real.Enter("USDW2", 2, "EmpName", "Birch Bakery");
    Build(W2PageBody(), W2(1));
    const std::string list = "USNamedValues.W2Choice,1";
    ICalcField* choice = FieldOf("USNamedValues", "W2Choice");

    // Indexes count from 1, with -1 for None Selected.
    classic.ValidateCombo(list, 1);
    EXPECT_EQ(1, choice->GetListIndex());
    ASSERT_EQ(1u, page.changes.size());
    EXPECT_EQ(1, page.changes.back().listChoice);
    // The dynamic lists are refreshed by one script per choice, whether or not the choice changed
    // the field.
    EXPECT_EQ(1u, page.scripts.size()) << "the dynamic lists are refreshed after a choice";

    classic.ValidateCombo(list, 1);
    EXPECT_EQ(1u, page.changes.size()) << "the same choice writes nothing";
    EXPECT_EQ(2u, page.scripts.size()) << "yet the lists are refreshed";

    classic.ValidateCombo(list, -1);
    // The index alone would not show that the answer was withdrawn; the flag checked next does.
    EXPECT_EQ(-1, choice->GetListIndex());
    EXPECT_EQ(0, choice->HasFlag(CalcModule::FieldFlag::UserEntry)) << "None Selected counts as not entered";
    EXPECT_EQ(-1, page.changes.back().listChoice);

    // The long item texts: the module's text cannot end the value or open a tag.
    EXPECT_EQ("<option value=\"|Acme &lt;b&gt;&amp;Co&quot;:\">Acme &lt;b&gt;&amp;Co&quot;"
              "<option value=\"|Birch Bakery:\">Birch Bakery",
              classic.GetDropdownLong(list));

    // The second W-2 goes: the list's refresh names one W-2 only.
    real.host.GetFederalModule()->DeleteFormCopy(Forms()->GetFormCopyAt(Forms()->GetFormId("USDW2"), 2), 0);
    // Built from the copies that exist now, not from those present when the page was built.
    const std::string script = classic.RefreshDynamicListsScript();
    EXPECT_NE(std::string::npos, script.find(R"(items:["Acme \u003cb\u003e\u0026Co\""],index:-1)")) << script;
    EXPECT_EQ(std::string::npos, script.find("Birch"));
}

TEST_F(ClassicAnswers, CollapsibleListLinksCheckEachFieldAndContinue)
{
    Build(W2PageBody(), FormRec{});
    // The page was built without a form, so the module has to be set for the field names to
    // resolve.
    classic.FieldRef().moduleIndex = 1;
    const std::int64_t wages = FieldOf("USF1040", "Wages")->GetAmount();
    // An unknown field and a calculated one stand between two good ones; neither may stop the rest
    // of the list from being handled.
    classic.OnCollapsibleListClicked(
        "USNamedValues.TopicWages|USNamedValues.NoSuchField|USF1040.Wages|USNamedValues.TopicIncome");
    EXPECT_EQ(1, FieldOf("USNamedValues", "TopicWages")->GetInt());
    EXPECT_EQ(1, FieldOf("USNamedValues", "TopicIncome")->GetInt());
    EXPECT_EQ(wages, FieldOf("USF1040", "Wages")->GetAmount()) << "a figure the module works out is no answer";
    EXPECT_EQ(0, FieldOf("USF1040", "Wages")->HasFlag(CalcModule::FieldFlag::UserEntry));
    // One command for the whole list, not one for each field.
    ASSERT_EQ(1u, page.commands.size());
    EXPECT_EQ(ProgramCommand::Continue, page.commands.back());
    EXPECT_EQ(2u, page.changes.size()) << "each field a link checks is told, as a click's is";

    classic.OnCollapsibleListClicked("");
    EXPECT_EQ(2u, page.commands.size()) << "an empty list still continues";
}

TEST_F(ClassicAnswers, APageButtonSetsItsFieldAndOpensItsQuestionOnThePagesCopy)
{
    real.AddFederalCopy("USDW2");
    Build("<input type=button name=\"SETFOCUS_IDC_REVIEW\" script=\"IV_USInterview_W2Entry\" "
          "field=\"USNamedValues.TopicIncome\" text=\"Review\">",
          W2(1));
    // The text after the colon splits into the script IV_USInterview and the question W2Entry,
    // while the second argument names the field to set, with its copy.
    classic.OnButtonClicked("SETFOCUS_IDC_REVIEW:IV_USInterview_W2Entry", "USNamedValues.TopicIncome,1");
    EXPECT_EQ(1, FieldOf("USNamedValues", "TopicIncome")->GetInt());
    ASSERT_EQ(1u, page.opened.size());
    EXPECT_EQ("W2Entry", page.opened[0].question);
    EXPECT_EQ("IV_USInterview", page.opened[0].script);
    // The question opens on the copy the page was showing, so the user stays with the same W-2.
    EXPECT_EQ(W2(1).copyNumber, page.opened[0].formRec.copyNumber);

    // A button over a field the page does not show changes nothing.
    TestSupport::LogCapture log;
    // The built page holds only TopicIncome. A posted id is not enough to write a field of the
    // form.
    classic.OnButtonClicked("IDC_OTHER", "USNamedValues.TopicWages,1");
    EXPECT_EQ(0, FieldOf("USNamedValues", "TopicWages")->GetInt());
    EXPECT_TRUE(log.Contains("refused a value for USNamedValues.TopicWages,1")) << log.Dump();
}

// The page shows a stored SSN masked; that text left alone is no new entry
// (neither checked nor stored), as on an interview page.
TEST_F(ClassicAnswers, AStoredSsnsMaskedTextLeftAloneIsNoEntry)
{
    real.Enter("USWTPINFO", 1, "TaxpayerSSN", "123-45-6789");
    FormRec info;
    info.moduleIndex = 1;
    info.formId = Forms()->GetFormId("USWTPINFO");
    info.copyNumber = Forms()->GetFormCopyAt(info.formId, 1)->GetCopyNumber();
    // The field has to be on the page, or the handlers would refuse it for that reason and the
    // mask would go untested.
    Build("<input field=\"USWTPINFO.TaxpayerSSN\" type=\"text\">", info);
    const std::string id = "USWTPINFO.TaxpayerSSN,1";
    EXPECT_EQ("value:***-**-6789", classic.OnFocus(id));
    // Compared with the mask of the stored number and found equal, so there is neither a message
    // nor a value to show.
    EXPECT_EQ("", classic.ValidateFieldValue(id, "***-**-6789"));
    EXPECT_TRUE(classic.IsValid());
    EXPECT_EQ("123-45-6789", real.Read("USWTPINFO", 1, "TaxpayerSSN"));
    // Another masked text typed is an entry, and refused.
    classic.SetModified();
    // The last four digits differ from the stored 6789, so this is taken as typed text and fails
    // the SSN format.
    EXPECT_EQ("Please enter a SSN as ###-##-####", classic.ValidateFieldValue(id, "***-**-1111"));
    EXPECT_EQ("123-45-6789", real.Read("USWTPINFO", 1, "TaxpayerSSN"));
}

// The 1040 calculates the spouse's exemption: a page showing it may not
// write it, as an interview page may not.
TEST_F(ClassicAnswers, ACalculatedFieldOnThePageIsNotWritten)
{
    FormRec f1040;
    f1040.moduleIndex = 1;
    f1040.formId = Forms()->GetFormId("USF1040");
    f1040.copyNumber = Forms()->GetFormCopyAt(f1040.formId, 1)->GetCopyNumber();
    // The field is on the page this time, so the refusal can only come from its being calculated.
    Build("<input field=\"USF1040.ExemptSpouse\">", f1040);
    TestSupport::LogCapture log;
    classic.OnCheckboxClicked("USF1040.ExemptSpouse,1", true);
    EXPECT_EQ(0, FieldOf("USF1040", "ExemptSpouse")->GetInt());
    EXPECT_EQ(0, FieldOf("USF1040", "ExemptSpouse")->HasFlag(CalcModule::FieldFlag::UserEntry));
    EXPECT_TRUE(page.changes.empty());
    // A refused click must not leave the return marked as changed.
    EXPECT_EQ(0, page.entry.modified);
    EXPECT_TRUE(log.Contains("ClassicPage::OnCheckboxClicked refused a value for USF1040.ExemptSpouse,1, a calculated field"))
        << log.Dump();
}

// A copy list posts the copy numbers to delete, ':' between them. Both
// pages read them one way: up to the first empty part, each part a whole
// copy number (1 to 65535); any other part names no copy and is passed
// over with a log line, so no copy is deleted for a number misread.
TEST_F(ClassicAnswers, BothPagesReadTheCopiesToDeleteAlike)
{
    Show("Step1");
    // Gives the classic page the same form reference as the interview page, so that both look in
    // module 1.
    classic.FieldRef() = model.CurrentFormRec();
    struct Case {
        const char* copies;
        // The copy numbers in the order they were posted, as \"3:1\" must give 3 and then 1.
        std::vector<std::uint16_t> expected;
    };
    // In \"3::5\" the empty part ends the reading, so 5 is lost, whereas in \"7x:2\" the bad part
    // is only skipped and 2 is still used. Signs and blanks make a part bad too, which leaves just
    // 2 in the last case.
    const Case cases[] = {
        {"3", {3}},
        {"3:1", {3, 1}},
        {"3::5", {3}},
        {"", {}},
        {":4", {}},
        {"abc", {}},
        {"0:99999", {}},
        {"65535", {65535}},
        {"7x:2", {2}},
        {"123456:2", {2}},
        {" 5:+6:-7:2", {2}},
    };
    // One routine for both pages, which differ only in the call passed in, so they cannot be held
    // to different expectations.
    const auto run = [&](const char* pageName, auto&& deleteForms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pageName) + " \"" + c.copies + "\"");
            page.deleted.clear();
            // The result says whether a copy was named at all; with nothing usable in the text it
            // is false.
            EXPECT_EQ(!c.expected.empty(), deleteForms(c.copies));
            std::vector<std::uint16_t> named;
            // Gathers the numbers over all the lists the host was given, so it does not matter how
            // the page grouped them.
            for (const auto& list : page.deleted)
                for (const FormRec& copy : list) {
                    EXPECT_EQ(21, copy.formId);
                    EXPECT_EQ(1, copy.moduleIndex);
                    named.push_back(copy.copyNumber);
                }
            EXPECT_EQ(c.expected, named);
        }
    };
    run("interview page", [&](const char* copies) { return model.DeleteForms(21, copies); });
    run("classic page", [&](const char* copies) { return classic.DeleteForms(21, copies); });
    TestSupport::LogCapture log;
    model.DeleteForms(21, "7x");
    EXPECT_TRUE(log.Contains("QRMLInterview::DeleteForms passed over \"7x\"")) << log.Dump();
}

TEST_F(ClassicAnswers, BookmarkActionsBeyondTheThreeAnswerNothing)
{
    // Gives the page a module, so the empty answer is due to the action and not to a page without
    // one.
    classic.FieldRef().moduleIndex = 1;
    EXPECT_EQ("", classic.OnProcessBookmark("1", "", "4"));
    EXPECT_EQ(0, page.entry.modified);
}

TEST_F(ClassicAnswers, TheDonationWorksheetsPageEndsWithTheDoneesOfTheOtherCopies)
{
    const std::uint16_t worksheet = Forms()->GetFormId("USW8283Wks");
    ICalcForm* first = Forms()->AddFormCopy(worksheet, CalcModule::AddCopyMode::New, nullptr);
    // Only the first copy gets a name; the copy being edited stays unnamed and must not be listed
    // as a donee.
    FormLocator(&real.host, "USW8283Wks", first->GetCopyNumber()).SetText("Name", 0, "Goodwill");
    ICalcForm* edited = Forms()->AddFormCopy(worksheet, CalcModule::AddCopyMode::New, nullptr);
    FormRec rec;
    rec.moduleIndex = 1;
    rec.formId = worksheet;
    rec.copyNumber = edited->GetCopyNumber();
    const std::string copy = std::to_string(rec.copyNumber);

    // The script and the question name together decide whether the block is added, as the change
    // to Q2 at the end shows.
    Classic::PageQuestion question;
    question.script = "IV_USW8283WKS";
    question.name = "Q1";
    const std::string html = classic.Build("<p>Donee</p>", rec, &question, Classic::PageSettings{}).html;
    const std::size_t end = html.find("</body></html>");
    ASSERT_NE(std::string::npos, end);
    // Everything behind the closing tags, where the block is expected, so text inside the page
    // cannot satisfy the checks.
    const std::string after = html.substr(end + std::string("</body></html>").size());
    EXPECT_EQ(0u, after.find("\r\n<script type=\"text/javascript\">\r\n<!--\r\nnew Usw8283Data({\"Events\":[{\"Name\": "
                             "\"Goodwill\""))
        << after;
    // The id carries the number of the copy being edited. Its doubled backslashes are the JSON
    // form of single ones before the dot and the comma.
    EXPECT_NE(std::string::npos, after.find("\"NameFldId\": \"USW8283Wks\\\\.Name\\\\," + copy + "\""));
    // One entry although there are two worksheets, since the page's own copy is left out.
    EXPECT_NE(std::string::npos, after.find("\"Entries\":1}, true);\r\n// -->\r\n</script>\r\n"));

    // Another question's page has nothing after the document.
    question.name = "Q2";
    const std::string other = classic.Build("<p>Donee</p>", rec, &question, Classic::PageSettings{}).html;
    // The closing tags reach exactly to the end of the text, so not even a line break follows.
    EXPECT_EQ(other.size(), other.find("</body></html>") + std::string("</body></html>").size());
}

TEST(ClassicGroupTriggers, TheFirstTagWithTheTriggersIdGivesTheScriptAndTheOnloadLine)
{
    // Kids and kids are the same id apart from case, so the order decides and the Dependents group
    // must win. NoGroup has an id but no group, and gives no script.
    const std::vector<std::string> tags = {"<DG ID=Other GROUP=G0 FIELD=USF1040.Wages>",
                                           "<DG ID=Kids GROUP=Dependents FIELD=USWTPINFO.HasKids>",
                                           "<DG ID=kids GROUP=Second FIELD=X.Y>", "<DG ID=NoGroup FIELD=X.Y>"};
    struct Case {
        const char* trigger;
        // A pointer, so that the last case can pass no tags at all.
        const std::vector<std::string>* tags;
        const char* script;
    } const cases[] = {
        {"KIDS", &tags, "diProcess(this, 'dependents', 'uswtpinfo.haskids');"},
        {"nogroup", &tags, ""},
        {"missing", &tags, ""},
        {"", &tags, ""},
        {"Kids", nullptr, ""},
    };
    for (const Case& c : cases) {
        // Passed by reference and added to: the script goes behind what is already there, and with
        // no match the text stays as it was.
        std::string onload = "first();";
        // Group and field come out in lower case, whatever the case in the tag.
        EXPECT_EQ(c.script, Classic::BuildGroupTriggerScript(c.trigger, c.tags, onload)) << c.trigger;
        EXPECT_EQ(std::string("first();") + c.script, onload) << c.trigger;
    }
    // On the page: the check box runs it when clicked and the body when loaded.
    Classic::PageQuestion question;
    question.displayGroups = tags;
    // Here the tags come from the question, and one trigger has to appear in two places in the
    // finished page.
    const Classic::BuiltPage page =
        Classic::BuildClassicPage("<input type=checkbox DTRIGGER=kids text=\"Kids\">", &question,
                                  Classic::PageSettings{}, Classic::FieldAccess{});
    EXPECT_NE(std::string::npos, page.html.find("onClick=\"onCheckboxClicked(this,'');diProcess(this, 'dependents', "
                                                "'uswtpinfo.haskids');\""))
        << page.html;
    EXPECT_NE(std::string::npos,
              page.html.find("onLoad=\"diProcess(this, 'dependents', 'uswtpinfo.haskids');\""));
}

}  // namespace
}  // namespace PagesTest
