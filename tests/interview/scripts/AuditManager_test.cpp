// The review-alert generator over the real stand-in modules: overridden and
// estimated fields, line-item details that disagree with their field, fields
// that need details for electronic filing, the switches that turn each kind
// off, and damaged details that are passed over.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/AuditManager.h"
#include "modules/access/FormLocator.h"
#include "modules/callback/LineItemDetails.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

using namespace CalcModule;
using EndToEnd::RealModuleHost;

// The flags go by position. The first limits override alerts to the Box8888 review, the second
// turns overrides on, the third estimates, the fourth details that disagree with their field, and
// the fifth the details a field requires for e-filing. A new member in the middle would silently
// shift the braces used throughout these tests.
constexpr ReviewAlertSwitches kEverything{false, true, true, true, true};
// The return's own review, and the e-file review (Box8888 only).
constexpr ReviewAlertSwitches kReturnReview{false, true, true, true, false};
// An overridden field outside Box8888 gives no alert here although overrides are on, because the
// first flag narrows them. Estimates are off, so the same set also serves as the "estimates off"
// case.
constexpr ReviewAlertSwitches kEfileReview{true, true, false, true, true};

// One tax return on its own module host, from loading to alerts. A test constructs it, enters
// amounts and details through the helpers, and calls Generate last, since the alerts reflect what
// the host and its store hold at that moment.
struct Return {
    // The checks are EXPECT because gtest's ASSERT macros return from the function and cannot be
    // used in a constructor. A failed load is therefore reported, but the test carries on.
    explicit Return(int type, std::vector<std::string> files) : real(type, files)
    {
        EXPECT_TRUE(real.Loaded());
        EXPECT_EQ(1, real.host.InitModuleForms());
        real.CreateReturnFile("Alerts.qa6");
    }

    // Finds index 0 of a field on the copy at a position counted from 1. The module must be among
    // the loaded files, as the lookup is used directly. The result is null when the copy cannot be
    // had, which Amount checks before it writes.
    ICalcField* Field(const char* module, const char* form, const char* name, int position = 1)
    {
        IFormManager* forms = real.host.FindModule(module)->GetFormManager();
        const std::uint16_t formId = forms->GetFormId(form);
        ICalcForm* copy = forms->GetFormCopyAt(formId, position);
        // At most one copy is added per call, and it is then looked up again by position. Position
        // 1 on an empty form works; a position further past the end still yields null.
        if (copy == nullptr && forms->AddFormCopy(formId, AddCopyMode::New, nullptr) != nullptr)
            copy = forms->GetFormCopyAt(formId, position);
        return copy != nullptr ? copy->GetField(forms->GetFieldId(formId, name, 0)) : nullptr;
    }
    ICalcField* Federal(const char* form, const char* name) { return Field("FEDERAL", form, name); }
    // Enters cents, so 300000 is 3,000.00. The ASSERT leaves only this helper when the field is
    // null; the calling test goes on with the failure recorded.
    void Amount(ICalcField* field, std::int64_t cents, std::uint32_t flags = 0)
    {
        ASSERT_NE(field, nullptr);
        field->SetAmount(cents);
        field->SetFlags(FieldFlag::UserEntry | flags, 1);
        field->Commit();
        // The flags are set once more after Commit, so that the override or estimate mark is on
        // when the alerts are generated, whatever Commit does to it. A plain amount skips this and
        // keeps just its user-entry flag.
        if (flags != 0)
            field->SetFlags(flags, 1);
    }
    // Key("FEDERAL", "USDW2", "WAGES") gives DL_FEDERAL_USDW2_001_WAGES_000. The case of the names
    // is not changed, so callers pass the field in capitals here although they look it up as
    // "Wages". The number parts are fixed, which ties the key to the first copy.
    std::string Key(const char* module, const char* form, const char* field)
    {
        return std::string("DL_") + module + "_" + form + "_001_" + field + "_000";
    }
    // Each pair is a description and an amount in cents; an empty description is allowed and is
    // how the missing-description cases are made. The blob comes from the program's own builder,
    // so its layout is valid.
    void Details(const std::string& key, std::vector<std::pair<const char*, std::int64_t>> lines)
    {
        LineItemDetails details;
        for (const auto& [text, cents] : lines)
            details.Add({0, text, cents, 0});
        ASSERT_EQ(1, real.store.SetData(Tax::xstring(key), details.Build()));
    }
    // Stores bytes as they are, past the builder, so that malformed details can reach the
    // generator.
    void RawDetails(const std::string& key, std::vector<unsigned char> blob)
    {
        ASSERT_EQ(1, real.store.SetData(Tax::xstring(key), blob));
    }
    std::unique_ptr<AuditManager> Generate(const ReviewAlertSwitches& switches)
    {
        auto audit = std::make_unique<AuditManager>();
        audit->GenerateAlerts(&real.host, switches);
        // Alerts and targets are parallel lists: the tests read entry 0 of both as one alert, so a
        // difference in length would pair a page with the wrong field.
        EXPECT_EQ(audit->Alerts().size(), audit->Targets().size());
        return audit;
    }

    RealModuleHost real;
};

// Keeps the order in which the alerts were generated; a caller that does not care about order has
// to sort.
std::vector<ReviewAlertKind> Kinds(const AuditManager& audit)
{
    std::vector<ReviewAlertKind> kinds;
    for (const ReviewAlertTarget& target : audit.Targets())
        kinds.push_back(target.kind);
    return kinds;
}

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

using K = ReviewAlertKind;

// One 1040 return per case: what is entered, the switches, the alerts made.
TEST(ReviewAlerts, EachKindOnA1040AndTheSwitchesThatTurnItOff)
{
    using Setup = std::function<void(Return&)>;
    const Setup overridden = [](Return& r) { r.Amount(r.Federal("USF1040", "Wages"), 500000, FieldFlag::Overridden); };
    const Setup estimated = [](Return& r) { r.Amount(r.Federal("USDW2", "Wages"), 300000, FieldFlag::Estimate); };
    // The lines add up to 100000 + 150000 = 250000 cents against 300000 in the field, so the
    // details disagree by 500.00.
    const Setup inconsistent = [](Return& r) {
        r.Amount(r.Federal("USDW2", "Wages"), 300000);
        r.Details(r.Key("FEDERAL", "USDW2", "WAGES"), {{"Job one", 100000}, {"Job two", 150000}});
    };
    struct Case {
        const char* name;
        Setup setup;
        ReviewAlertSwitches switches;
        // The expected kinds in any order, because both lists are sorted before they are compared.
        std::vector<K> kinds;
    };
    const Case cases[] = {
        {"clean return", [](Return& r) { r.Amount(r.Federal("USDW2", "Wages"), 300000); }, kEverything, {}},
        {"overridden", overridden, kReturnReview, {K::Overridden}},
        {"overrides off", overridden, {false, false, true, true, true}, {}},
        {"override outside Box8888", overridden, kEfileReview, {}},
        {"estimated", estimated, kReturnReview, {K::Estimated}},
        {"estimates off", estimated, kEfileReview, {}},
        {"details disagree", inconsistent, kReturnReview, {K::DetailsInconsistent}},
        {"details off", inconsistent, {false, true, true, false, false}, {}},
        {"details agree",
         [](Return& r) {
             r.Amount(r.Federal("USDW2", "Wages"), 300000);
             // 100000 + 200000 equals the field's 300000, so even with all alert kinds on nothing
             // is reported.
             r.Details(r.Key("FEDERAL", "USDW2", "WAGES"), {{"Job one", 100000}, {"Job two", 200000}});
         },
         kEverything, {}},
        {"details of nothing",
         [](Return& r) {
             r.Amount(r.Federal("USDW2", "Wages"), 300000);
             // A total of zero differs from 300000, yet no alert is expected: details that add up
             // to nothing do not count as a disagreement.
             r.Details(r.Key("FEDERAL", "USDW2", "WAGES"), {{"Void", 0}});
         },
         kEverything, {}},
        // The required gift line of a 1040 gets the inconsistency, not the e-file alert.
        {"1040 required field disagrees",
         [](Return& r) {
             r.Amount(r.Federal("USSCHA", "CASHCON"), 20000);
             // 15000 cents of details against 20000 in the field. Only the last switch is on,
             // which shows that it alone is enough for the field to be compared.
             r.Details(r.Key("FEDERAL", "USSCHA", "CASHCON"), {{"Church", 15000}});
         },
         {false, false, false, false, true}, {K::DetailsInconsistent}},
        {"1040 required field without details", [](Return& r) { r.Amount(r.Federal("USSCHA", "CASHCON"), 20000); },
         kEverything, {}},
        // Whole dollars: 123.50 rounds to the field's 124.
        {"whole-dollar field",
         [](Return& r) {
             r.Amount(r.Federal("USSCHA", "CASHCON"), 12400);
             r.Details(r.Key("FEDERAL", "USSCHA", "CASHCON"), {{"Church", 12000}, {"Shelter", 350}});
         },
         kEverything, {}},
        {"damaged details are passed over",
         [](Return& r) {
             r.Amount(r.Federal("USDW2", "Wages"), 300000);
             // The layout is a count byte followed by records of 144 bytes, here a single record.
             std::vector<unsigned char> blob(1 + 144, 0);
             blob[0] = 9;  // nine records claimed, one there
             // Offset 132 in the record is the low byte of its amount, making it 16 cents. Had the
             // blob been accepted, 16 against 300000 would raise an alert, so the empty result
             // proves that it was passed over.
             blob[1 + 132] = 0x10;
             r.RawDetails(r.Key("FEDERAL", "USDW2", "WAGES"), blob);
         },
         kEverything, {}},
        {"empty details are passed over",
         [](Return& r) {
             r.Amount(r.Federal("USDW2", "Wages"), 300000);
             r.RawDetails(r.Key("FEDERAL", "USDW2", "WAGES"), {});
         },
         kEverything, {}},
        {"all three",
         [&](Return& r) {
             // The three setups touch different fields: the 1040's Wages, its EstPay and the W-2's
             // Wages. None of them overwrites another's flags or amount.
             overridden(r);
             r.Amount(r.Federal("USF1040", "EstPay"), 4500, FieldFlag::Estimate);
             inconsistent(r);
         },
         kReturnReview, {K::Overridden, K::Estimated, K::DetailsInconsistent}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new return for each case keeps amounts, flags and stored details from leaking into the
        // next one.
        Return r(1, EndToEnd::Files1040(false));
        c.setup(r);
        const auto audit = r.Generate(c.switches);
        std::vector<K> kinds = Kinds(*audit);
        std::sort(kinds.begin(), kinds.end());
        std::vector<K> expected = c.kinds;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kinds, expected);
    }
}

TEST(ReviewAlerts, AnAlertIsAnInterviewPageNumberedWithinItsModule)
{
    Return r(1, EndToEnd::Files1040(true));
    CTaxModule* ca = r.real.host.FindModule("CA");
    ASSERT_NE(ca, nullptr);
    ca->SetActive(1);
    r.Amount(r.Federal("USF1040", "Wages"), 500000, FieldFlag::Overridden);
    r.Amount(r.Federal("USDW2", "Wages"), 300000, FieldFlag::Estimate);
    r.Amount(r.Field("CA", "CA540", "OtherSubtractions"), 70000, FieldFlag::Estimate);
    const auto audit = r.Generate(kReturnReview);
    ASSERT_EQ(audit->Alerts().size(), 3u);

    // Federal alerts in form order, then the state's from 0 in its own script.
    const stQuestion* first = audit->FindAlert("ad_usoverrides", "override0");
    // The lookup ignores the case of script and alert names: this spelling and the lower-case one
    // above both find federal pages.
    const stQuestion* second = audit->FindAlert("AD_USOVERRIDES", "Override1");
    const stQuestion* state = audit->FindAlert("AD_CAOVERRIDES", "Override0");
    ASSERT_TRUE(first && second && state);
    // Pages are linked by name. Override0 leads to Override1, and the name that Override1 carries
    // on finds no page, which is how the chain ends within one module's script.
    EXPECT_EQ(first->m_strNextAudit, "Override1");
    EXPECT_EQ(audit->FindAlert("AD_USOVERRIDES", second->m_strNextAudit), nullptr) << "the chain ends";
    EXPECT_EQ(audit->FindAlert("AD_CAOVERRIDES", "Override1"), nullptr);

    // The estimated W-2 wages: the page, the picture and the buttons.
    const stQuestion& estimate = *second;
    // The line breaks at the end belong to the expected text: an estimate's page has them, while
    // the override's page below has the same kind of values without them.
    EXPECT_EQ(estimate.m_strNav, "IDB_YELLOWALERT\n\n");
    EXPECT_EQ(estimate.m_strControls, "~ID_CONTINUE\n\n");
    EXPECT_EQ(estimate.m_strWindows, "ID_HTMLWND,ID_FORMWND,ID_HELPWND,ID_HISTORYWND,ID_FEDHELPWND\n\n");
    EXPECT_EQ(estimate.m_strForm, "USDW2,1");
    EXPECT_EQ(estimate.m_bDone, 1);
    EXPECT_EQ(estimate.m_bLoaded, 1);
    ASSERT_TRUE(estimate.m_conditions);
    // The page's only condition is the literal TRUE, so nothing in the return can keep it from
    // being shown.
    EXPECT_EQ(*estimate.m_conditions, QuestionList{"TRUE"});
    EXPECT_TRUE(Has(estimate.m_strText, "<qr-title>\n    Yellow Alert - Estimated Field \n</qr-title>\n"));
    EXPECT_TRUE(Has(estimate.m_strText, "clear the estimated flag.</qr-main-text>\n"));
    EXPECT_TRUE(Has(estimate.m_strText, "button-name=\"ID_CLEAR_ESTIMATE\""));
    EXPECT_TRUE(Has(estimate.m_strText, "<qr-input form-field=\"USDW2.Wages(0)\" label-text=\""))
        << estimate.m_strText;

    // The overridden 1040 wages: a hidden focus mark instead of a field line.
    const stQuestion& override = *first;
    EXPECT_EQ(override.m_strNav, "IDB_OVERRIDE");
    EXPECT_EQ(override.m_strControls, "~ID_CONTINUE");
    EXPECT_EQ(override.m_strForm, "USF1040,1");
    EXPECT_FALSE(Has(override.m_strText, "<qr-input"));
    IFormManager* forms = r.real.host.GetFederalModule()->GetFormManager();
    const std::uint16_t formId = forms->GetFormId("USF1040");
    // The mark joins module name, form id, copy number and field id. The ids are looked up because
    // they come from the loaded forms and must not be written in as constants.
    const std::string focus = "id=\"FFOCUS_FEDERAL_" + std::to_string(formId) + "_1_" +
                              std::to_string(forms->GetFieldId(formId, "Wages", 0)) + "\"";
    EXPECT_TRUE(Has(override.m_strText, focus.c_str())) << override.m_strText;
    EXPECT_TRUE(Has(override.m_strText, "button-name=\"ID_CLEAR_OVERRIDE\""));

    // Each alert knows its field for the lists that lead there.
    const ReviewAlertTarget& target = audit->Targets()[0];
    EXPECT_EQ(target.field.moduleIndex, 1);
    EXPECT_EQ(target.field.formId, formId);
    EXPECT_EQ(target.field.copyNumber, 1);
    EXPECT_EQ(target.fieldName, "Wages");
    EXPECT_EQ(audit->Targets()[2].moduleName, "CA");
    EXPECT_EQ(audit->Targets()[2].field.moduleIndex, r.real.host.GetModuleIndex("CA"));
}

// A required field of a business return: the e-file alert and its notes.
TEST(ReviewAlerts, RequiredDetailsOfABusinessReturn)
{
    const char* kTotalDiffers = "The amount total in the details is the same";
    const char* kMissing = "Each amount entered in the details contains a matching description";
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::int64_t>> lines;
        // False leaves the key out of the store altogether, which is a different state from a key
        // with an empty blob.
        bool withKey;
        size_t alerts;
        bool totalNote;
        bool missingNote;
    };
    // The field holds 90000 cents. A total of 50000 earns the total note; 60000 + 30000 matches,
    // so a blank description earns only the other note. Both notes can appear together, and a
    // matching total with full descriptions gives no alert.
    const Case cases[] = {
        {"no details", {}, false, 1, false, false},
        {"details disagree", {{"Rent", 50000}}, true, 1, true, false},
        {"details disagree without a description", {{"", 50000}}, true, 1, true, true},
        {"an amount without description", {{"Rent", 60000}, {"", 30000}}, true, 1, false, true},
        {"details agree", {{"Rent", 60000}, {"Fees", 30000}}, true, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Return r(5, EndToEnd::FederalFiles("1041"));
        r.Amount(r.Federal("USF1041", "OtherDed"), 90000);
        if (c.withKey)
            r.Details(r.Key("FEDERAL", "USF1041", "OTHERDED"), c.lines);
        const auto audit = r.Generate(kEfileReview);
        ASSERT_EQ(audit->Alerts().size(), c.alerts);
        // The checks below read entry 0, which does not exist when no alert is expected.
        if (c.alerts == 0)
            continue;
        const stQuestion& alert = audit->Alerts()[0];
        EXPECT_EQ(audit->Targets()[0].kind, K::EfileDetails);
        EXPECT_EQ(alert.m_strNav, "IDB_OVERRIDE");
        EXPECT_EQ(alert.m_strControls, "ID_CONTINUE");
        EXPECT_TRUE(Has(alert.m_strText, "Red Alert - Required Field Details for E-File"));
        // The bullet list is written only when there is a note to put in it; a field with no
        // details at all gets the alert without a list.
        EXPECT_EQ(Has(alert.m_strText, "<qr-list type=\"bullet\">"), c.totalNote || c.missingNote);
        EXPECT_EQ(Has(alert.m_strText, kTotalDiffers), c.totalNote);
        EXPECT_EQ(Has(alert.m_strText, kMissing), c.missingNote);
        EXPECT_TRUE(Has(alert.m_strText, "<qr-input form-field=\"USF1041.OtherDed(0)\" label-text=\"15a Other "
                                         "deductions: \"></qr-input>\n"));
    }

    // Without either details switch the field is not looked at.
    Return r(5, EndToEnd::FederalFiles("1041"));
    r.Amount(r.Federal("USF1041", "OtherDed"), 90000);
    // The return review has the required-details switch off but the disagreement switch on, and
    // that one is enough to report this field.
    EXPECT_EQ(r.Generate(kReturnReview)->Alerts().size(), 1u);
    EXPECT_TRUE(r.Generate({false, true, true, false, false})->Alerts().empty());
}

}  // namespace
