// Supporting-form entries of a field: ModuleAccess::CountFieldLinks and
// ModuleAccess::GetFieldLink.

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "modules/access/ModuleFieldLinks.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/modules/access/MockModuleHost.h"

namespace {

using ::testing::_;
using ::testing::DoAll;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::SetArgReferee;
using ModuleMocks::MockCalcField;
using ModuleMocks::MockCalcForm;
using ModuleMocks::MockFormManager;

constexpr std::uint16_t kParentForm = 10;
constexpr std::uint16_t kFieldId = 5;
// Both kinds go in the second member of a FieldLink, where a plain number such as 3 or 5 is the
// link's own maximum of copies. kUpToMax makes the form manager's GetMaxCopies the limit instead,
// and kExistingOnly leaves out the entry for a new copy.
constexpr std::int32_t kUpToMax = CalcModule::FieldLinkKind::UpToMaxCopies;
constexpr std::int32_t kExistingOnly = CalcModule::FieldLinkKind::ExistingOnly;

struct Entry {
    std::uint16_t formId = 0;
    std::uint16_t copyNumber = 0;
    std::uint16_t value = 0;
    int linked = 0;
    int existingOnly = 0;
    int federal = 0;
    int answer = 0;

    // Lets one EXPECT_EQ check all outputs and the answer together, so an output that is wrong
    // beside a right answer still fails.
    friend bool operator==(const Entry&, const Entry&) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed Entry with named members
// instead of raw bytes. It has to stay in the namespace of Entry.
void PrintTo(const Entry& e, std::ostream* out)
{
    *out << "{form " << e.formId << ", copy " << e.copyNumber << ", value " << e.value << ", linked " << e.linked
         << ", existingOnly " << e.existingOnly << ", federal " << e.federal << ", answer " << e.answer << "}";
}

class FieldLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ON_CALL(parent, GetFormId()).WillByDefault(Return(kParentForm));
        ON_CALL(field, GetFieldId()).WillByDefault(Return(kFieldId));
    }

    // The field's links on the given form manager.
    void SetLinks(MockFormManager& forms, const std::vector<FieldLink>& links)
    {
        // The stubs answer for this one form and field pair, so code that asks with other ids gets
        // the mock's default of no links.
        ON_CALL(forms, GetFieldLinkCount(kParentForm, kFieldId))
            .WillByDefault(Return(static_cast<std::int32_t>(links.size())));
        // Links are numbered from 1, hence i + 1. The link is handed over through the fourth
        // argument, and the returned 1 reports that it was found.
        for (std::size_t i = 0; i < links.size(); ++i)
            ON_CALL(forms, GetFieldLink(kParentForm, kFieldId, static_cast<std::int32_t>(i + 1), _))
                .WillByDefault(DoAll(SetArgReferee<3>(links[i]), Return(1)));
    }

    // Existing copies of a child form: their numbers and parents.
    void SetCopies(MockFormManager& forms, std::uint16_t formId, std::int32_t maxCopies,
                   const std::vector<std::pair<std::uint16_t, ICalcForm*>>& copies)
    {
        // The maximum matters for links of the kUpToMax kind. Tests whose links carry their own
        // number pass 0 here.
        ON_CALL(forms, GetMaxCopies(formId)).WillByDefault(Return(maxCopies));
        ON_CALL(forms, GetCopyCount(formId)).WillByDefault(Return(static_cast<std::int32_t>(copies.size())));
        for (std::size_t i = 0; i < copies.size(); ++i) {
            // The form manager mock keeps the address of each copy. A deque does not move its
            // elements on emplace_back, so earlier addresses stay valid while more copies are
            // added; a vector could reallocate and break them.
            auto& copy = children.emplace_back();
            ON_CALL(copy, GetCopyNumber()).WillByDefault(Return(copies[i].first));
            ON_CALL(copy, GetParentForm()).WillByDefault(Return(copies[i].second));
            ON_CALL(forms, GetFormCopyAt(formId, static_cast<std::int32_t>(i + 1))).WillByDefault(Return(&copy));
        }
    }

    Entry Get(CTaxModule& module, int n)
    {
        Entry e;
        // The outputs start at 99, a value no test expects, so an output that GetFieldLink leaves
        // unwritten shows up in the comparison. This is how the tests prove the reset to 0 for a
        // number outside the entries.
        e.formId = e.copyNumber = e.value = 99;
        e.linked = e.existingOnly = e.federal = 99;
        e.answer = ModuleAccess::GetFieldLink(module, &parent, &field, n, e.formId, e.copyNumber, e.value, e.linked,
                                              e.existingOnly, e.federal);
        return e;
    }

    CTaxModule& Federal() { return *modules.host.GetFederalModule(); }

    AccessTest::MockModuleHost modules;
    NiceMock<MockCalcForm> parent;
    NiceMock<MockCalcForm> otherParent;
    NiceMock<MockCalcField> field;
    std::deque<NiceMock<MockCalcForm>> children;
};

// The link allows 3 copies and 2 exist, so there are 2 entries for copies and 1 for a new copy,
// which has copy number 0. The limit is compared with the number of copies, not with their
// numbers: copy 4 is listed although the maximum is 3. An existing copy answers the link's
// maximum, 3, and the new one answers 0.
TEST_F(FieldLinksTest, ExistingCopiesThenOneForANewCopyBelowTheMaximum)
{
    // Up to 3 copies of form 20; copies 1 and 4 exist.
    SetLinks(modules.federal.forms, {FieldLink{20, 3, 77, 0, 0}});
    SetCopies(modules.federal.forms, 20, 0, {{1, nullptr}, {4, &otherParent}});

    EXPECT_EQ(3, ModuleAccess::CountFieldLinks(Federal(), &parent, &field));
    EXPECT_EQ((Entry{20, 1, 77, 0, 0, 0, 3}), Get(Federal(), 1));
    EXPECT_EQ((Entry{20, 4, 77, 0, 0, 0, 3}), Get(Federal(), 2));
    EXPECT_EQ((Entry{20, 0, 77, 0, 0, 0, 0}), Get(Federal(), 3));
    // Past the end: the number of links, outputs as reset.
    EXPECT_EQ((Entry{0, 0, 0, 0, 0, 0, 1}), Get(Federal(), 4));
}

TEST_F(FieldLinksTest, LinkKindsAndLinkedCopies)
{
    struct Case {
        const char* label;
        FieldLink link;
        std::int32_t maxCopies;
        // (copy number, parent is the given copy)
        std::vector<std::pair<std::uint16_t, bool>> copies;
        int expectedCount;
    };
    // Each count is the copies that qualify plus one if they are below the limit. In the linked
    // case with maximum 5, copies 2 and 3 hang under the parent, so 2 + 1 = 3. In the last case
    // the single copy belongs to another parent, so 0 of 1 are used and the new copy alone gives
    // 1.
    const std::vector<Case> cases = {
        {"up to the form's maximum, room for one more", {20, kUpToMax, 0, 0, 0}, 3, {{1, false}, {2, true}}, 3},
        {"up to the form's maximum, full", {20, kUpToMax, 0, 0, 0}, 2, {{1, false}, {2, true}}, 2},
        {"existing only never offers a new copy", {20, kExistingOnly, 0, 0, 0}, 9, {{1, false}}, 1},
        {"linked counts only the parent's copies", {20, 5, 0, 1, 0}, 0, {{1, false}, {2, true}, {3, true}}, 3},
        {"linked, existing only, none under the parent", {20, kExistingOnly, 0, 1, 0}, 9, {{1, false}}, 0},
        {"a maximum already reached by other parents' copies does not count them", {20, 1, 0, 1, 0}, 0,
         {{1, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Drops the copies of the case before. The SetLinks and SetCopies calls below then set
        // newer defaults, which gMock prefers over the older ones for the same arguments.
        children.clear();
        std::vector<std::pair<std::uint16_t, ICalcForm*>> copies;
        for (const auto& [number, underParent] : c.copies)
            copies.emplace_back(number, underParent ? static_cast<ICalcForm*>(&parent) : &otherParent);
        SetLinks(modules.federal.forms, {c.link});
        SetCopies(modules.federal.forms, 20, c.maxCopies, copies);
        EXPECT_EQ(c.expectedCount, ModuleAccess::CountFieldLinks(Federal(), &parent, &field));
    }
}

// Form 20 is full with 1 of 1 copies and gives one entry. Of form 21, copy 6 hangs under the
// parent and copy 3 does not, so it also gives one. Entry 2 is therefore the first entry of the
// second link, and its answer is the link's kind rather than a count.
TEST_F(FieldLinksTest, EntriesRunAcrossLinksInOrder)
{
    SetLinks(modules.federal.forms, {FieldLink{20, 1, 1, 0, 0}, FieldLink{21, kExistingOnly, 2, 1, 0}});
    SetCopies(modules.federal.forms, 20, 0, {{1, nullptr}});
    SetCopies(modules.federal.forms, 21, 5, {{3, &otherParent}, {6, &parent}});

    EXPECT_EQ(2, ModuleAccess::CountFieldLinks(Federal(), &parent, &field));
    EXPECT_EQ((Entry{20, 1, 1, 0, 0, 0, 1}), Get(Federal(), 1));
    EXPECT_EQ((Entry{21, 6, 2, 1, 1, 0, kExistingOnly}), Get(Federal(), 2));
    EXPECT_EQ((Entry{0, 0, 0, 0, 0, 0, 2}), Get(Federal(), 3));
    // Entries are numbered from 1, so 0 is treated like a number past the end: outputs reset and
    // the number of links, 2, as the answer.
    EXPECT_EQ((Entry{0, 0, 0, 0, 0, 0, 2}), Get(Federal(), 0));
}

// The last member of the link, 1, sends the search to the federal form manager. Copy 7 exists
// there and the maximum is 2, so the count is 1 + 1 = 2.
TEST_F(FieldLinksTest, AStateLinkToAFederalFormCountsFederalCopies)
{
    ASSERT_TRUE(modules.AddCalifornia());
    CTaxModule& california = *modules.host.FindModule("CA");
    SetLinks(modules.ca.forms, {FieldLink{30, 2, 0, 0, 1}});
    SetCopies(modules.federal.forms, 30, 0, {{7, nullptr}});
    // California's own manager must not be asked. It has no copies of form 30 set up, so counting
    // there would miss copy 7.
    EXPECT_CALL(modules.ca.forms, GetCopyCount(30)).Times(0);

    EXPECT_EQ(2, ModuleAccess::CountFieldLinks(california, &parent, &field));
    EXPECT_EQ((Entry{30, 7, 0, 0, 0, 1, 2}), Get(california, 1));
    // The federal output is set for every link examined, also past the end.
    EXPECT_EQ((Entry{0, 0, 0, 0, 0, 1, 1}), Get(california, 3));
}

// A linked copy normally counts when its parent is the given form copy. For these California
// worksheets it also counts when its parent and the given copy share the same parent. Form 40
// gives copy 1, form 41 gives copy 1 and form 42 gives none, so the total is 2; copy 2 of form 40
// hangs under otherParent, which has no such parent.
TEST_F(FieldLinksTest, CaliforniaAssetWorksheetsCountForTheDepreciationFormsCopy)
{
    ASSERT_TRUE(modules.AddCalifornia());
    CTaxModule& california = *modules.host.FindModule("CA");
    // The CA3885A copy hangs under an asset copy; the worksheet copy hangs
    // under a sibling that has the same asset copy as its parent.
    NiceMock<MockCalcForm> asset;
    NiceMock<MockCalcForm> sibling;
    ON_CALL(parent, GetParentForm()).WillByDefault(Return(&asset));
    ON_CALL(sibling, GetParentForm()).WillByDefault(Return(&asset));
    // The exception is chosen by form name, so the mock has to name both the parent form and each
    // linked form. Form 42 gets another name and shows that the shared parent alone is not enough.
    auto names = [](std::uint16_t id) -> std::string {
        return id == kParentForm ? "CA3885A" : id == 40 ? "CAWDEPR" : id == 41 ? "CAWAMORT" : "CAOTHER";
    };
    ON_CALL(modules.ca.forms, GetFormName(_, _, _))
        .WillByDefault(Invoke([&](char* b, std::uint32_t s, std::uint16_t id) {
            return ModuleMocks::WriteText(names(id), b, s);
        }));
    SetLinks(modules.ca.forms, {FieldLink{40, kExistingOnly, 0, 1, 0}, FieldLink{41, kExistingOnly, 0, 1, 0},
                                FieldLink{42, kExistingOnly, 0, 1, 0}});
    SetCopies(modules.ca.forms, 40, 9, {{1, &sibling}, {2, &otherParent}});
    SetCopies(modules.ca.forms, 41, 9, {{1, &sibling}});
    SetCopies(modules.ca.forms, 42, 9, {{1, &sibling}});

    // Depreciation and amortization worksheets count; another form does not.
    EXPECT_EQ(2, ModuleAccess::CountFieldLinks(california, &parent, &field));

    // The same layout in the federal module follows the plain rule.
    SetLinks(modules.federal.forms, {FieldLink{40, kExistingOnly, 0, 1, 0}});
    // The copy's parent is the sibling and not the given form copy, so nothing qualifies, and an
    // existing-only link adds no entry for a new copy.
    SetCopies(modules.federal.forms, 40, 9, {{1, &sibling}});
    EXPECT_EQ(0, ModuleAccess::CountFieldLinks(Federal(), &parent, &field));
}

}  // namespace
