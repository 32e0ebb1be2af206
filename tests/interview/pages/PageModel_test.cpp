// The interview page model over the real stand-in 1040: the page it builds
// (golden bytes), the fields its element ids and references name, and the
// answers a page gives.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/constants/CommandIds.h"
#include "interview/pages/qrml/QRMLPageHeader.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/interview/pages/PagesFixture.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/LogCapture.h"

namespace PagesTest {
namespace {

// Binary mode keeps each "\r\n" of the golden file as stored, so the comparison is byte for byte.
// A file that cannot be opened fails nothing here: the result is an empty string, and the caller's
// comparison with the built text is what then fails.
std::string Golden(const std::string& name)
{
    std::ifstream in(std::string(QUORIN_PAGES_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using PageModel = PagesFixture;

// ---------------------------------------------------------------- the page

TEST_F(PageModel, ThePageShellAroundContentIsTheFixedBytes)
{
    // The load is asserted because the shell is compared with a question loaded. If it fails, the
    // test stops here instead of reporting a misleading difference of bytes.
    ASSERT_TRUE(manager.LoadQuestion("IV_USInterview_FilingStatus", LoadFlags::kLink));
    EXPECT_EQ(Golden("page-shell.golden"), model.BuildPage("<qr-main-text>Q</qr-main-text>\r\n"));
}

TEST_F(PageModel, TheHeaderInputsAreTheFixedBytes)
{
    ASSERT_TRUE(manager.LoadQuestion("IV_USInterview_FilingStatus", LoadFlags::kLink));
    QRMLPageHeader header(real.host, &manager);
    // Set before Build so that the golden bytes pin a header whose Back button the caller has
    // turned off. The header test without a question leaves this setting alone.
    header.SetDisableBack(true);
    EXPECT_EQ(Golden("page-header.golden"), header.Build());
}

// No question is loaded on purpose. The header must still be built, and its three question inputs
// must be present with empty values, not missing. The search text runs from the id to the closing
// bracket, so the order of the attributes is pinned as well.
TEST_F(PageModel, WithoutAQuestionTheHeaderNamesNoScriptQuestionOrModule)
{
    QRMLPageHeader header(real.host, &manager);
    const std::string text = header.Build();
    for (const char* input : {"hidscriptname", "hidquestionname", "hidmod"})
        EXPECT_NE(std::string::npos, text.find("id=\"" + std::string(input) + "\" name=\"" + input + "\" value=\"\">"))
            << input;
}

TEST_F(PageModel, EmptyContentLeavesTheQuestionElementEmptyAndPagesRepeatByteForByte)
{
    // The first check pins the exact tabs and line ends between the opening and closing question
    // element when nothing is put in. The second build shows that BuildPage carries nothing over
    // from the first, since a counter or appended text would make the two strings differ.
    const std::string built = model.BuildPage("");
    EXPECT_NE(std::string::npos, built.find("\t\t\t<qr-question>\r\n\t\t\t\t</qr-question>\r\n"));
    EXPECT_EQ(built, model.BuildPage(""));
}

TEST_F(PageModel, ContinueAndBackFollowTheControlsThenThePageButtons)
{
    struct Case {
        const char* name;
        const char* controls;
        const char* content;
        const char* continueOff;
        const char* backOff;
    };
    // The controls are read first: a plus keeps the button on even beside a minus for the same
    // name, and a minus turns it off. Without controls, the content is searched for known button
    // names in id, name or button-name, in either case. For example, "idc_continue" in an id gives
    // Continue "1" and Back "0", while IDC_PRINTRETURN gives "0" and "0".
    const Case cases[] = {
        {"plus wins over minus", "+ID_CONTINUE -ID_CONTINUE", "", "0", "0"},
        {"minus disables both", "-ID_CONTINUE -ID_BACK", "", "1", "1"},
        {"a page button in lower case disables", "", "<a id=\"idc_continue\">x</a>", "1", "0"},
        {"neither enables", "", "", "0", "0"},
        {"an e-file button of the table disables", "", "<qr-button button-name=\"IDC_ENTEREFIN\"></qr-button>", "1",
         "0"},
        {"a state's delete button disables through its prefix", "", "<a name=\"IDC_DELETE_STATE_NY\">x</a>", "1", "0"},
        {"plus keeps Continue on a page with its own buttons", "+ID_CONTINUE",
         "<qr-button button-name=\"IDC_VPSPAYMENT\"></qr-button>", "0", "0"},
        {"a button outside the table leaves Continue", "", "<qr-button button-name=\"IDC_PRINTRETURN\"></qr-button>",
         "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The question is loaded again for each row, and the next line writes the row's controls
        // straight into the current question. That pointer is used unchecked, so a failed load has
        // to stop the test here.
        ASSERT_TRUE(manager.LoadQuestion("IV_USInterview_FilingStatus", LoadFlags::kLink));
        manager.GetCurrentQuestion()->m_strControls = c.controls;
        const std::string built = model.BuildPage(c.content);
        // The whole run of id, name and value is searched for, so that a "0" or "1" belonging to
        // another hidden input cannot satisfy the check.
        EXPECT_NE(std::string::npos, built.find("id=\"hiddisablecontinue\" name=\"hiddisablecontinue\" value=\"" +
                                               std::string(c.continueOff) + "\">"));
        EXPECT_NE(std::string::npos, built.find("id=\"hiddisableback\" name=\"hiddisableback\" value=\"" +
                                               std::string(c.backOff) + "\">"));
    }
}

TEST_F(PageModel, ShowingAQuestionWritesThePageTheFrameLoads)
{
    // The text returned and the file written are two forms of one page: Show gives the page with
    // plain res: addresses, and the file at PagePath holds the escaped ones. Both are checked, so
    // escaping the returned text too would fail the last line.
    const std::string shown = Show("Step1");
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(std::string::npos, shown.find("\"modulestring\":\"FEDERAL\""));
    std::ifstream in(model.PagePath(), std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    // The file is the page with its res: addresses made loadable.
    EXPECT_NE(std::string::npos, written.str().find("res://QUORIN/%2323/%231944"));
    // A '#' in an address would start a fragment, so each one is written as "%23" in the file.
    // "#23" becomes "%2323" and "#1944" becomes "%231944"; the digits after the escape are the
    // original ones.
    EXPECT_EQ(std::string::npos, written.str().find("res://QUORIN/#23/#1944"));
    EXPECT_NE(std::string::npos, shown.find("res://QUORIN/#23/#1944"));
}

TEST_F(PageModel, AQuestionThatCannotBeShownGivesNothing)
{
    // The module and the form exist but copy 40 does not, so the refusal comes from the missing
    // copy alone.
    FormRec missing;
    missing.moduleIndex = 1;
    missing.formId = real.host.GetFederalModule()->GetFormManager()->GetFormId("USWTPINFO");
    missing.copyNumber = 40;
    EXPECT_EQ("", model.ShowQuestion("<qr-title>x</qr-title>", &missing, nullptr));
    // The refused call still leaves its record as the current one. Callers cannot take an
    // unchanged CurrentFormRec as the sign that ShowQuestion failed; the empty string is that
    // sign.
    EXPECT_EQ(missing, model.CurrentFormRec());
    FormRec noModule;
    // A module index with no module, an empty question text and a null record are further ways to
    // get an empty page. Each must return quietly, without touching the pointer or the module.
    noModule.moduleIndex = 9;
    EXPECT_EQ("", model.ShowQuestion("x", &noModule, nullptr));
    EXPECT_EQ("", model.ShowQuestion("", &missing, nullptr));
    EXPECT_EQ("", model.ShowQuestion("x", nullptr, nullptr));
}

// ---------------------------------------------------------------- fields

TEST_F(PageModel, ElementIdsResolveOnlyWithFiveGoodParts)
{
    Show("Step1");
    const std::string id = ElementId("FTXT", "USWTPINFO", "TaxpayerFName");
    EXPECT_EQ(FieldOf("USWTPINFO", "TaxpayerFName"), model.ResolveElementId(id).field);
    // What remains after the prefix and module is the numeric tail of a good id. Joined to
    // "FTXT_NOSUCH_", it makes an id that is wrong in its module name and nowhere else.
    const std::string formPart = id.substr(std::string("FTXT_FEDERAL_").size());
    // The other bad ids have too few parts, a form number of zero, no field shape at all, and a
    // negative form number. Each must give a null field, since page input names arrive here as
    // plain text.
    for (const std::string& bad : {std::string("FTXT_FEDERAL"), "FTXT_NOSUCH_" + formPart, std::string("FTXT_FEDERAL_0_1_1"),
                                  std::string("hidaction"), std::string("FTXT_FEDERAL_-3_1_1")})
        EXPECT_EQ(nullptr, model.ResolveElementId(bad).field) << bad;
}

TEST_F(PageModel, AReferenceNamesTheNthCopyAmongTheFormsCopies)
{
    // Copies 1 and 3 remain after copy 2 is deleted: ",2" is the second of
    // them, copy number 3.
    IFormManager* forms = real.host.GetFederalModule()->GetFormManager();
    // The form may already have copies, so the loop tops it up to three instead of adding three.
    // Deleting the middle one then makes position and copy number differ, which is the case this
    // test needs.
    const std::uint16_t w2 = forms->GetFormId("USDW2");
    while (forms->GetCopyCount(w2) < 3) forms->AddFormCopy(w2, CalcModule::AddCopyMode::New, nullptr);
    ASSERT_EQ(1, forms->DeleteFormCopy(forms->GetFormCopy(w2, 2), 0));
    ASSERT_EQ(2, forms->GetCopyCount(w2));
    // The page is shown after the deletion, so its own copy is one of the two that remain. The
    // reference without a copy part, checked at the end, depends on that.
    Show("W2Entry");
    struct Case {
        const char* reference;
        int copyNumber;  // 0: nothing
    };
    // The number after the comma is a position counted from 1, and 0 is taken as the first. With
    // copies 1 and 3 left, ",1" and ",0" give copy 1, ",2" gives copy 3, and ",3" gives nothing
    // although a copy numbered 3 exists. Names match in any case.
    const Case cases[] = {
        {"USDW2.Wages,1", 1}, {"USDW2.Wages,2", 3}, {"usdw2.wages,0", 1},
        {"USDW2.Wages,3", 0}, {"USDW2.Nothing", 0}, {"USNOFORM.Wages", 0},
    };
    for (const Case& c : cases) {
        const ResolvedField target = model.ResolveFieldRef(c.reference);
        if (c.copyNumber == 0) {
            EXPECT_EQ(nullptr, target.field) << c.reference;
        } else {
            // Asserted because the next line reads the copy number through this pointer. In the
            // rows with no match the field is checked, not the copy.
            ASSERT_NE(nullptr, target.copy) << c.reference;
            EXPECT_EQ(c.copyNumber, target.copy->GetCopyNumber()) << c.reference;
            EXPECT_NE(nullptr, target.field) << c.reference;
        }
    }
    // Without a copy part the page's own copy is meant.
    EXPECT_EQ(model.CurrentFormRec().copyNumber, model.ResolveFieldRef("USDW2.Wages").copy->GetCopyNumber());
}

// ---------------------------------------------------------------- answers

TEST_F(PageModel, ANameTypedOnThePageIsStoredWithTheUserMarks)
{
    Show("Step1");
    const std::string id = ElementId("FTXT", "USWTPINFO", "TaxpayerFName");
    // The answer to an accepted value is "value:" and the text the input should now show. For a
    // name it is the text as typed; for money and SSN fields elsewhere in these tests the shown
    // text differs from the typed one.
    EXPECT_EQ("value:Robin", Type(id, "Robin"));
    ICalcField* field = FieldOf("USWTPINFO", "TaxpayerFName");
    char text[64] = {};
    field->GetText(text, sizeof text);
    EXPECT_STREQ("Robin", text);
    EXPECT_NE(0, field->HasFlag(CalcModule::FieldFlag::UserEntry));
    EXPECT_GE(page.entry.modified, 1);
    // Storing the value clears the edited mark, so leaving the same input again is no second
    // entry. The refresh mark is set instead, in contrast to a refused value, which leaves it off.
    EXPECT_FALSE(page.view.edited);
    EXPECT_TRUE(page.view.refreshOnFocus);
    ASSERT_FALSE(page.focused.empty());
    EXPECT_EQ(field->GetFieldId(), page.focused.back().first);
}

TEST_F(PageModel, AMoneyAnswerRecalculatesTheReturnAndTellsTheRefundSnapshot)
{
    // The W-2 copy has to exist before its question is shown, since the page's element ids name a
    // field of a form copy.
    real.AddFederalCopy("USDW2");
    Show("W2Entry");
    // The history size is taken after the setup and just before the answer, so the later "before +
    // 1" counts the record of this one answer.
    const std::size_t before = real.host.GetRefundSnapshot()->GetHistory().size();
    EXPECT_EQ("value:52,000.00", Type(ElementId("FTXT", "USDW2", "FedWH"), "52000"));
    // Amounts are held in hundredths: "52000" is shown as "52,000.00" and stored as 5200000.
    EXPECT_EQ(5200000, FieldOf("USDW2", "FedWH")->GetAmount());
    // The withholding is a payment of the 1040: the refund moved and the
    // snapshot recorded it.
    EXPECT_GT(real.FederalAmount("RefundOwe"), 0);
    ASSERT_EQ(before + 1, real.host.GetRefundSnapshot()->GetHistory().size());
    // The record names the answer as the user saw it: module, section, title.
    const RefundChangeRecord& record = real.host.GetRefundSnapshot()->GetHistory().back();
    EXPECT_EQ(RefundChangeQnA, record.type);
    EXPECT_EQ("Q&A: Federal -> Income -> Enter your Form W-2", record.description);
    EXPECT_EQ("IV_USInterview_W2Entry", record.sourceID);
    EXPECT_EQ("USDW2", record.formName);
    EXPECT_EQ(1, record.formCopyID);
}

// A key changes only the input's text: the view hears of the field once,
// when the typed value is stored, and the refund moves only then.
TEST_F(PageModel, KeysTellTheViewNothingTheStoredValueTellsItOnce)
{
    real.AddFederalCopy("USDW2");
    Show("W2Entry");
    const std::string id = ElementId("FTXT", "USDW2", "FedWH");
    const std::int64_t refund = real.FederalAmount("RefundOwe");
    // The focus comes first, as on a real page, because the keys and the stored value that follow
    // belong to the focused field.
    model.OnFieldFocus(id);
    struct Key {
        const char* key;
        const char* text;
        const char* mask;
        int start, end;
    };
    // Digits, a backspace, a delete and a refused letter on "4100".
    const Key keys[] = {{"4", "", "", 0, 0},     {"1", "4", "", 1, 1},    {"9", "41", "", 2, 2},
                        {"", "419", "BAK", 3, 3}, {"0", "41", "", 2, 2},   {"0", "410", "", 3, 3},
                        {"", "41000", "DEL", 4, 4}, {"x", "4100", "", 4, 4}};
    // Each row carries its own text before the key, so the rows do not depend on each other's
    // answers. Typing "9" at position 2 of "41" makes "419", and "BAK" at 3 takes it back to "41";
    // "DEL" at 4 of "41000" leaves "4100".
    for (const Key& k : keys) model.ValidateKeyPress(id, k.key, k.text, 11, k.mask, k.start, k.end);
    EXPECT_TRUE(page.changes.empty()) << page.changes.size() << " keys told the view";
    EXPECT_EQ(refund, real.FederalAmount("RefundOwe")) << "nothing is stored before the field is left";

    // No edited mark is set by hand here: the keys above made this an edit. Focus followed
    // directly by ValidateFieldValue would check the value and store nothing.
    EXPECT_EQ("value:4,100.00", model.ValidateFieldValue(id, "4100"));
    ASSERT_EQ(1u, page.changes.size());
    // The view is told the text as typed, "4100", while the answer to the page carries the
    // formatted "4,100.00". Code that handles the change must not expect the formatted form.
    EXPECT_EQ("4100", page.changes.back().value);
    EXPECT_EQ(FieldOf("USDW2", "FedWH"), page.changes.back().field);
    EXPECT_NE(refund, real.FederalAmount("RefundOwe"));
}

// The EIN book on the interview's pages: the payer's EIN answered fills its
// blank name and address and the view is told to show them (3); a name
// answered first keeps the payer as typed.
TEST_F(PageModel, AnEinAnswerFillsItsBlankPayerFromTheEinBook)
{
    TestSupport::FakeAppServices app;
    // The path must be set before any EIN book is opened, because it points the book at this
    // test's own folder. The directory itself is made on the next line, still ahead of the first
    // open.
    app.Set("MASTERFORM", "PREPDATAPATH", (folder / "book").string() + "/");
    std::filesystem::create_directories(folder / "book");
    {
        // The inner block ends the life of the writing book before the page looks anything up, so
        // the lookup works on saved payers and not beside an open writer.
        EINDataLocal book(EINDataLocal::kReadWrite, "test");
        for (const char* ein : {"12-3456789", "98-7654321"}) {
            EinInfo payer;
            payer.Ein = ein;
            payer.AddrType1.Name = std::string("Payer ") + ein;
            payer.AddrType1.Zip = "62701";
            ASSERT_TRUE(book.SaveEinInfo(payer));
        }
    }
    const auto text = [this](const char* name) {
        char buffer[64] = {};
        FieldOf("USDW2", name)->GetText(buffer, sizeof buffer);
        return std::string(buffer);
    };

    real.AddFederalCopy("USDW2");
    Show("W2Entry");
    // The name is typed before the EIN, so the payer is no longer blank. The lookup then fills
    // nothing at all: the ZIP stays empty although the book has one for this EIN.
    Type(ElementId("FTXT", "USDW2", "EmpName"), "Typed Name");
    EXPECT_EQ("value:12-3456789", Type(ElementId("FTXT", "USDW2", "EIN"), "12-3456789"));
    EXPECT_EQ("Typed Name", text("EmpName"));
    EXPECT_EQ("", text("EmpZip"));
    for (const auto& change : page.changes)
        EXPECT_NE(3, change.wParam);

    // The name is cleared directly on the field, not through the page. The first lookup filled
    // nothing, so name and address are now blank again and the second EIN may fill them.
    FieldOf("USDW2", "EmpName")->SetText("");
    EXPECT_EQ("value:98-7654321", Type(ElementId("FTXT", "USDW2", "EIN"), "98-7654321"));
    EXPECT_EQ("Payer 98-7654321", text("EmpName"));
    EXPECT_EQ("62701", text("EmpZip"));
    ASSERT_FALSE(page.changes.empty());
    // The notice to show the filled fields is the last one told to the view, so it comes after the
    // change for the EIN itself. An earlier notice would show the page before the name and ZIP
    // were in.
    EXPECT_EQ(3, page.changes.back().wParam);
}

TEST_F(PageModel, ARefusedValueIsKeptOutWithItsMessage)
{
    Show("Step1");
    const std::string id = ElementId("FTXT", "USWTPINFO", "TaxpayerSSN");
    model.OnFieldFocus(id);
    // Setting the mark by hand stands in for typing. Without it the value would only be checked,
    // and the test would not show that a refused entry stays out of the field.
    page.view.edited = true;
    // A refusal is returned as the bare message with no "value:" in front, which is how the page
    // tells the two answers apart.
    EXPECT_EQ("Please enter a SSN as ###-##-####", model.ValidateFieldValue(id, "12-3"));
    EXPECT_EQ(0, FieldOf("USWTPINFO", "TaxpayerSSN")->HasValue());
    EXPECT_FALSE(page.view.refreshOnFocus);
}

// The page shows a stored SSN masked; that text coming back, typed over or
// not, is no new entry. Another masked text is one, and is refused.
TEST_F(PageModel, AStoredSsnsMaskedTextIsNoNewEntry)
{
    Show("Step1");
    const std::string id = ElementId("FTXT", "USWTPINFO", "TaxpayerSSN");
    model.OnFieldFocus(id);
    // The page gets the masked text back while the field keeps the full number: "123-45-6789" is
    // shown as "***-**-6789", with the last four digits left readable.
    EXPECT_EQ("value:***-**-6789", Type(id, "123-45-6789"));
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "left alone");
        model.OnFieldFocus(id);
        page.view.edited = edited;
        // The empty answer means there is neither a new text to show nor a message. The edited
        // mark is cleared even when it was set, and the stored number must still be the full one,
        // not the stars.
        EXPECT_EQ("", model.ValidateFieldValue(id, "***-**-6789"));
        EXPECT_FALSE(page.view.edited);
        char stored[32] = {};
        FieldOf("USWTPINFO", "TaxpayerSSN")->GetText(stored, sizeof stored);
        EXPECT_STREQ("123-45-6789", stored);
    }
    page.view.edited = true;
    // The last four digits differ from the stored 6789, so this is not the field's own masked
    // text. It is handled as an entry, and the stars do not fit the digit format.
    EXPECT_EQ("Please enter a SSN as ###-##-####", model.ValidateFieldValue(id, "***-**-1111"));
}

TEST_F(PageModel, KeysAreCheckedAgainstTheMaskAndTheLength)
{
    Show("Step1");
    const std::string ssn = ElementId("FTXT", "USWTPINFO", "TaxpayerSSN");
    struct Case {
        const char* name;
        const char* key;
        const char* text;
        int maxLength;
        const char* mask;
        int start, end;
        const char* answer;
    };
    // An accepted key is answered as the new caret, a colon and the new text. Backspace at caret 2
    // of "123" removes the "2" and gives "1:13"; with 1 to 3 selected in "12345" it removes "23"
    // and gives "1:145". "BAK" and "DEL" travel in the mask argument with an empty key. Refusals
    // begin with "maxlength:" or "error:".
    const Case cases[] = {
        {"backspace at the start changes nothing", "", "12", 11, "BAK", 0, 0, "0:12"},
        {"backspace removes the character before the caret", "", "123", 11, "BAK", 2, 2, "1:13"},
        {"backspace removes a selection", "", "12345", 11, "BAK", 1, 3, "1:145"},
        {"delete removes the character at the caret", "", "123", 11, "DEL", 1, 1, "1:13"},
        {"a full field refuses the key", "4", "123", 3, "###", 3, 3, "maxlength:123"},
        {"a letter in a digit mask is refused", "x", "12", 11, "###-##-####", 2, 2,
         "error:Please enter the value as ###-##-####"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.answer, model.ValidateKeyPress(ssn, c.key, c.text, c.maxLength, c.mask, c.start, c.end));
    }
    EXPECT_EQ("2:", model.ValidateKeyPress("FTXT_FEDERAL_9999_1_1", "a", "xy", 10, "", 2, 2));
}

TEST_F(PageModel, AnUneditedValueIsOnlyCheckedAndAnEmptyOneNotAtAll)
{
    Show("Step1");
    const std::string id = ElementId("FTXT", "USWTPINFO", "TaxpayerFName");
    model.OnFieldFocus(id);
    // Focus without typing leaves the edited mark off, so "Kim" passes the check and is not
    // stored. The empty answer alone therefore does not prove that a value was saved.
    EXPECT_EQ("", model.ValidateFieldValue(id, "Kim"));
    EXPECT_EQ(0, FieldOf("USWTPINFO", "TaxpayerFName")->HasValue());
    EXPECT_EQ("", model.ValidateFieldValue(id, ""));
}

// Left without typing, a value is only checked, but against its field: the
// range and format that would refuse it typed refuse it here too.
TEST_F(PageModel, AnUneditedValueIsCheckedByItsFieldsRangeAndFormat)
{
    struct Case {
        const char* name;
        const char* question;
        const char* form;
        const char* field;
        const char* text;
        const char* answer;
    };
    // The first two rows fail on format and on range, with 13 just past the limit of 12. The third
    // is a good value and shows that passing the check stores nothing either.
    const Case cases[] = {
        {"a ZIP code out of its format", "Address", "USWTPINFO", "Zip", "12",
         "Please enter a zip code as ##### or #####-####"},
        {"months beyond a year", "DependentEntry", "USWDEPENDENTS", "DepMonths", "13",
         "Please enter a number between 0 and 12"},
        {"a ZIP code in its format", "Address", "USWTPINFO", "Zip", "60614", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.question);
        const std::string id = ElementId("FTXT", c.form, c.field);
        model.OnFieldFocus(id);
        EXPECT_EQ(c.answer, model.ValidateFieldValue(id, c.text));
        EXPECT_EQ(0, FieldOf(c.form, c.field)->HasValue()) << "checked, never stored";
    }
}

TEST_F(PageModel, ACheckBoxAnOptionGroupAndAListAreCommitted)
{
    Show("Step2");
    const std::string box = ElementId("FCHK", "USTopicList", "HasDependents");
    // The click stores at once, with no post or validation call after it, and clearing the box is
    // stored in the same way.
    model.OnCheckboxClicked(box, true);
    EXPECT_NE(0, FieldOf("USTopicList", "HasDependents")->GetInt());
    model.OnCheckboxClicked(box, false);
    EXPECT_EQ(0, FieldOf("USTopicList", "HasDependents")->GetInt());

    // An option group posts the id of its chosen option, whatever its name.
    Show("RefundMethod", "IV_USRefundOptions");
    const std::string deposit = ElementId("FRAD", "USWREFUNDOPT", "DirectDeposit");
    const std::string check = ElementId("FRAD", "USWREFUNDOPT", "PaperCheck");
    // The posted name "FRADGROUP_1" is no field id; the field to set is found from the value,
    // which is the element id of the chosen option.
    model.OnPostForm({{"FRADGROUP_1", check}, {"hidaction", "Continue"}});
    EXPECT_NE(0, FieldOf("USWREFUNDOPT", "PaperCheck")->GetInt());
    // Choosing one option clears the other in its group. Paper check was set by the post above, so
    // a zero there proves that the click did it.
    model.OnCheckboxClicked(deposit, true);
    EXPECT_NE(0, FieldOf("USWREFUNDOPT", "DirectDeposit")->GetInt());
    EXPECT_EQ(0, FieldOf("USWREFUNDOPT", "PaperCheck")->GetInt());

    // A list field with a choice and then "None Selected".
    Show("FilingStatus");
    const std::string status = ElementId("FLST", "USWTPINFO", "FilingStatus");
    ICalcField* field = FieldOf("USWTPINFO", "FilingStatus");
    // List choices are indexes counted from 0, and -1 means no choice. Choosing -1 also removes
    // the user-entry mark, so the field looks unanswered again and not answered with nothing.
    model.ValidateCombo(status, 1);
    EXPECT_EQ(1, field->GetListIndex());
    EXPECT_NE(0, field->HasFlag(CalcModule::FieldFlag::UserEntry));
    ASSERT_FALSE(page.changes.empty());
    EXPECT_EQ(1, page.changes.back().listChoice);
    model.ValidateCombo(status, -1);
    EXPECT_EQ(-1, field->GetListIndex());
    EXPECT_EQ(0, field->HasFlag(CalcModule::FieldFlag::UserEntry));
}

// A check box or option element over a field of another kind is an entry
// of that kind: a middle initial takes letters only, so "1" is refused,
// whether clicked or posted, and the field keeps its value.
TEST_F(PageModel, ACheckOverAFieldOfAnotherKindIsRefusedByThatKindsFormat)
{
    Show("Step1");
    // The id has a check box prefix but names a text field. The prefix says which control sent the
    // value; the field's own kind decides what it accepts.
    const std::string initial = ElementId("FCHK", "USWTPINFO", "TaxpayerMName");
    TestSupport::LogCapture log;
    // The click and the post take separate paths, and each logs under its own name. Both are
    // driven here because a check added to one would not cover the other.
    model.OnCheckboxClicked(initial, true);
    model.OnPostForm({{initial, "on"}, {"hidaction", "Stay"}});
    EXPECT_EQ(0, FieldOf("USWTPINFO", "TaxpayerMName")->HasValue());
    EXPECT_TRUE(page.changes.empty());
    EXPECT_EQ(0, page.entry.modified);
    EXPECT_TRUE(log.Contains("QRMLInterview::OnCheckboxClicked refused")) << log.Dump();
    EXPECT_TRUE(log.Contains("QRMLInterview::SetPostedFieldValue refused")) << log.Dump();
    EXPECT_TRUE(log.Contains("Only letters")) << log.Dump();
}

// A pick list takes only a choice among its items (or none): a choice past
// its end is refused and changes nothing.
TEST_F(PageModel, AChoiceThePickListDoesNotHaveIsRefused)
{
    Show("FilingStatus");
    const std::string status = ElementId("FLST", "USWTPINFO", "FilingStatus");
    ICalcField* field = FieldOf("USWTPINFO", "FilingStatus");
    TestSupport::LogCapture log;
    // 5 lies past the end of the list and -2 lies below -1, the one negative index with a meaning.
    // A refusal must leave the index, the user-entry mark and the view untouched.
    for (const int index : {5, -2}) {
        SCOPED_TRACE(index);
        model.ValidateCombo(status, index);
        EXPECT_EQ(-1, field->GetListIndex());
        EXPECT_EQ(0, field->HasFlag(CalcModule::FieldFlag::UserEntry));
        EXPECT_TRUE(page.changes.empty());
    }
    EXPECT_TRUE(log.Contains("QRMLInterview::ValidateCombo refused the choice 5")) << log.Dump();
}

// A posted list names its choice by the item's text (any case); "None
// Selected" is no choice; a text the list does not have is refused.
TEST_F(PageModel, APostedListStoresTheChoiceItsTextNames)
{
    Show("FilingStatus");
    const std::string status = ElementId("FLST", "USWTPINFO", "FilingStatus");
    ICalcField* field = FieldOf("USWTPINFO", "FilingStatus");
    // The text is matched without regard to case and resolves to index 1. "Stay" as the action
    // lets the fields be stored without moving off the page.
    model.OnPostForm({{status, "married FILING jointly"}, {"hidaction", "Stay"}});
    EXPECT_EQ(1, field->GetListIndex());
    EXPECT_NE(0, field->HasFlag(CalcModule::FieldFlag::UserEntry));
    // The capture starts after the good post, so a refusal found in it comes from "Widowed". That
    // refusal leaves the earlier choice at 1 and does not clear it.
    TestSupport::LogCapture log;
    model.OnPostForm({{status, "Widowed"}, {"hidaction", "Stay"}});
    EXPECT_EQ(1, field->GetListIndex());
    EXPECT_TRUE(log.Contains("QRMLInterview::SetPostedFieldValue refused")) << log.Dump();
    model.OnPostForm({{status, "None Selected"}, {"hidaction", "Stay"}});
    EXPECT_EQ(-1, field->GetListIndex());
    EXPECT_EQ(0, field->HasFlag(CalcModule::FieldFlag::UserEntry));
}

// Every stored answer has the manager record the refund change of the
// question, a choice as much as a typed value.
TEST_F(PageModel, AChoiceThatMovesTheRefundIsRecorded)
{
    // Wages and withholding give the return a tax that depends on the filing status. They are
    // entered directly into the return, before the history is counted, so that they do not blur
    // the count.
    real.AddFederalCopy("USDW2");
    real.Enter("USDW2", 1, "Wages", "60000");
    real.Enter("USDW2", 1, "FedWH", "9000");
    Show("FilingStatus");
    const std::int64_t refund = real.FederalAmount("RefundOwe");
    const std::size_t before = real.host.GetRefundSnapshot()->GetHistory().size();
    model.ValidateCombo(ElementId("FLST", "USWTPINFO", "FilingStatus"), 1);
    // Asserted first because the history check means something only if the refund moved. With an
    // unchanged refund, a missing record would not show a fault in the recording.
    ASSERT_NE(refund, real.FederalAmount("RefundOwe")) << "filing jointly changes the tax";
    EXPECT_EQ(before + 1, real.host.GetRefundSnapshot()->GetHistory().size());
}

TEST_F(PageModel, ACalculatedFieldOnThePageIsNotWritten)
{
    // The filing-status question shows the 1040's spouse exemption, which
    // the return calculates.
    Show("FilingStatus");
    TestSupport::LogCapture log;
    // The element belongs to this page, so being off the page is not the reason for the refusal.
    // The field is calculated, and the log has to say so.
    model.OnCheckboxClicked(ElementId("FCHK", "USF1040", "ExemptSpouse"), true);
    EXPECT_EQ(0, FieldOf("USF1040", "ExemptSpouse")->GetInt());
    EXPECT_TRUE(log.Contains("a calculated field")) << log.Dump();
}

TEST_F(PageModel, APostStoresItsFieldsAndContinuesWhateverTheCase)
{
    Show("Step1");
    // The post mixes a malformed field id and a page bookkeeping input with a real answer. The
    // first two must be passed over without stopping the last name from being stored or the action
    // from running. The action matches in any case: "continue" and "Back" both work.
    model.OnPostForm({{"FTXT_FEDERAL_x", "ignored"},
                      {ElementId("FTXT", "USWTPINFO", "TaxpayerLName"), "Rivera"},
                      {"first-tabindex-after-iview", "7"},
                      {"hidaction", "continue"}});
    char text[64] = {};
    FieldOf("USWTPINFO", "TaxpayerLName")->GetText(text, sizeof text);
    EXPECT_STREQ("Rivera", text);
    EXPECT_EQ(std::vector<int>{ProgramCommand::Continue}, page.commands);
    model.OnPostForm({{"hidaction", "Back"}});
    EXPECT_EQ(ProgramCommand::GoBack, page.commands.back());
}

// A posted value its field refuses keeps the page: the message shows beside
// the input and the post does not go on, so the value typed is not lost.
TEST_F(PageModel, APostWithARefusedValueStaysOnThePageWithTheMessage)
{
    Show("Address");
    const std::string zip = ElementId("FTXT", "USWTPINFO", "Zip");
    // The city stands before the refused ZIP and is still stored, so a refusal holds back the move
    // to the next page and not the other answers.
    model.OnPostForm({{ElementId("FTXT", "USWTPINFO", "City"), "Springfield"}, {zip, "12"}, {"hidaction", "Continue"}});
    EXPECT_TRUE(page.commands.empty());
    EXPECT_EQ(0, FieldOf("USWTPINFO", "Zip")->HasValue());
    EXPECT_EQ("Springfield", real.Read("USWTPINFO", 1, "City")) << "the values that pass are stored";
    ASSERT_FALSE(page.scripts.empty());
    // The message is tied to the input by its element id, which has to be the same id that was
    // posted, or the page could not place it beside the field.
    EXPECT_NE(std::string::npos, page.scripts.back().find("showAlertPopover(\"" + zip + "\""))
        << page.scripts.back();
    EXPECT_NE(std::string::npos, page.scripts.back().find("Please enter a zip code")) << page.scripts.back();
    // Comparing the whole list of commands shows that the corrected post sent exactly one Continue
    // and that the refused post left none waiting.
    model.OnPostForm({{zip, "60614"}, {"hidaction", "Continue"}});
    EXPECT_EQ(std::vector<int>{ProgramCommand::Continue}, page.commands);
}

TEST_F(PageModel, APostForAFieldThePageDidNotShowIsRefusedAndLogged)
{
    Show("Step1");
    TestSupport::LogCapture log;
    // Another field of the same copy, a field of another form, and a
    // calculated field: none of them is on this page.
    const std::string other = ElementId("FTXT", "USWTPINFO", "City");
    model.OnPostForm({{other, "Springfield"}, {"hidaction", "Stay"}});
    EXPECT_EQ(0, FieldOf("USWTPINFO", "City")->HasValue());
    EXPECT_TRUE(log.Contains("QRMLInterview::SetPostedFieldValue refused")) << log.Dump();
    const std::string calculated = ElementId("FTXT", "USF1040", "RefundOwe");
    const std::int64_t refund = real.FederalAmount("RefundOwe");
    // This calls the storing step directly, without a post around it, so the refusal must lie in
    // that step and not just in OnPostForm.
    model.SetPostedFieldValue(calculated, "99999");
    EXPECT_EQ(refund, real.FederalAmount("RefundOwe"));
    EXPECT_TRUE(page.commands.empty());
}

TEST_F(PageModel, ABackAndContinueKeepTheValuesThePageShows)
{
    Show("Step1");
    Type(ElementId("FTXT", "USWTPINFO", "TaxpayerFName"), "Robin");
    // Showing another question in between replaces the page. The name can then come back only from
    // the stored field, as the current value in the page's field data.
    Show("FilingStatus");
    const std::string again = Show("Step1");
    EXPECT_NE(std::string::npos, again.find("\"curval\":\"Robin\"")) << again.substr(0, 0);
}

TEST_F(PageModel, AButtonWithAQuestionOpensItOnThePagesCopy)
{
    Show("Step1");
    // An interview location: the script, '_' and the question.
    model.OnButtonClicked("SETFOCUS_GO:IV_USInterview_Address", "");
    ASSERT_EQ(1u, page.opened.size());
    EXPECT_EQ("Address", page.opened[0].question);
    EXPECT_EQ("IV_USInterview", page.opened[0].script);
    EXPECT_EQ(model.CurrentFormRec().copyNumber, page.opened[0].formRec.copyNumber);
    // A command that names no question opens nothing, so the count stays at 1.
    model.OnButtonClicked("NOTHING", "");
    EXPECT_EQ(1u, page.opened.size());
}

// ---------------------------------------------------------------- aids

TEST_F(PageModel, TheCalendarOpensOnceAndOnlyForDates)
{
    Show("Step1");
    const std::string date = ElementId("FTXT", "USWTPINFO", "TaxpayerDOB");
    page.activeElement = {date, "INPUT", "text", "01/02/1980", 10, 20, 100, 18};
    model.ShowCalendar(date);
    // The second call finds the calendar open and does nothing, so a date field that reports its
    // focus twice does not open it twice.
    model.ShowCalendar(date);
    EXPECT_EQ(1, page.calendarOpened);
    EXPECT_EQ(std::make_pair(110, 238), page.calendarAt);
    EXPECT_EQ("01/02/1980", page.calendarDate);
    // The calendar is closed first, so that the name field below is refused for not being a date
    // and not because a calendar is still open.
    model.HideCalendar();
    model.ShowCalendar(ElementId("FTXT", "USWTPINFO", "TaxpayerFName"));
    EXPECT_EQ(1, page.calendarOpened);
    // A date picked goes into the field and is stored on validation.
    model.OnFieldFocus(date);
    model.SetFocusedDate("03/04/1981");
    EXPECT_EQ(1, model.ValidateFocusedField());
    EXPECT_EQ("03/04/1981", page.activeElement.value);
    EXPECT_NE(0, FieldOf("USWTPINFO", "TaxpayerDOB")->HasValue());
}

TEST_F(PageModel, DetailsOpenForTheFieldBehindAnyPrefix)
{
    real.AddFederalCopy("USDW2");
    Show("W2Entry");
    const std::string wages = ElementId("FTXT", "USDW2", "Wages");
    // The prefix is removed in either case before the id is resolved, so all three forms lead to
    // the same wages field.
    for (const std::string& id : {wages, "details_" + wages, "DETAILS_" + wages})
        EXPECT_EQ(0, model.OnDetailsClicked(id)) << id;
    ASSERT_EQ(3u, page.details.size());
    EXPECT_TRUE(page.details[0].amount);
    EXPECT_EQ(FieldOf("USDW2", "Wages")->GetFieldId(), page.details[1].field.fieldId);
    // An empty id names no field and still answers 0, but it opens the donation details instead of
    // a field's.
    EXPECT_EQ(0, model.OnDetailsClicked(""));
    EXPECT_EQ(1, page.donation);
}

TEST_F(PageModel, TheFieldMenuShowsOnlyForTextInputsOfFields)
{
    Show("Step1");
    HtmlBrowser::PageElement input{ElementId("FTXT", "USWTPINFO", "TaxpayerFName"), "INPUT", "text", "", 0, 0, 0, 0};
    // The status values are mixed so that an enabled command can be told from a disabled one: copy
    // comes out enabled and cut does not.
    const std::array<int, 4> status{3, 1, 3, 1};
    const FieldMenuState menu = model.ContextMenuState(2, input, true, status);
    EXPECT_TRUE(menu.show);
    EXPECT_TRUE(menu.estimateEnabled);
    EXPECT_TRUE(menu.copyEnabled);
    EXPECT_FALSE(menu.cutEnabled);
    // This call and the two after it each change one argument of the call that showed the menu:
    // the element, the first number or the flag. Each change alone is enough to hide it.
    HtmlBrowser::PageElement box{ElementId("FCHK", "USF1040", "ExemptSpouse"), "INPUT", "checkbox", "", 0, 0, 0, 0};
    EXPECT_FALSE(model.ContextMenuState(2, box, true, status).show);
    EXPECT_FALSE(model.ContextMenuState(0, input, true, status).show);
    EXPECT_FALSE(model.ContextMenuState(2, input, false, status).show);
}

TEST_F(PageModel, TheCalendarSettingOffLeavesItClosedUnlessTheMenuAsks)
{
    Show("Step1");
    const std::string date = ElementId("FTXT", "USWTPINFO", "TaxpayerDOB");
    page.activeElement = {date, "INPUT", "text", "", 10, 20, 100, 18};
    page.calendarEnabled = false;
    model.ShowCalendar(date);
    EXPECT_EQ(0, page.calendarOpened) << "a date field taking the focus";
    // The second argument overrides the setting for this call. The calendar was kept closed
    // before, so the count of 1 comes from this call alone.
    model.ShowCalendar(date, true);
    EXPECT_EQ(1, page.calendarOpened) << "the field menu's command";
}

}  // namespace
}  // namespace PagesTest
