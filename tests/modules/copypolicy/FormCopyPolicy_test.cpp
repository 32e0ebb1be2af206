/*
 * Checks which tax forms may be added as free-standing copies and which only as children of a
 * certain parent. Two tables run the name-based rules directly, each row giving form names, a
 * return type and the expected answer. The fixture then runs the functions that add copies: they
 * get a form id, obtain its name from a mocked form manager, apply the rules for the host's return
 * type, and call AddFormCopy only when the rules allow it. The mocks also verify the side effects,
 * namely the link to the parent and its Changed flag.
 */
#include "modules/copypolicy/FormCopyPolicy.h"

#include <cstring>
#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"
#include "tests/modules/interface/ModuleMocks.h"

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

namespace {

// The values are passed as plain ints to the policy and to setReturnType, so they must stay equal
// to the numbers the policy compares with.
enum Type { kNone = 0, k1040 = 1, k1120S = 2, k1120 = 3, k1065 = 4, k1041 = 5, k990 = 6 };

struct ExcludedCase {
    const char* form;
    int type;
    bool excluded;
};

// Needs no members, since each row of the table below is the whole input of one test.
class NewCopyExcluded : public ::testing::TestWithParam<ExcludedCase> {};

TEST_P(NewCopyExcluded, ByFormNameAndReturnType)
{
    const ExcludedCase& c = GetParam();
    EXPECT_EQ(FormCopyPolicy::IsNewCopyExcludedName(c.form, c.type), c.excluded) << c.form << " type " << c.type;
}

// Rows with kNone separate the two kinds of list: USWLISTED is excluded even without a return
// type, while USDW2C, listed for one type, is not. USF4562 works the other way round, being
// excluded for the types tried here except k990.
INSTANTIATE_TEST_SUITE_P(
    Table, NewCopyExcluded,
    ::testing::Values(
        // Form 4562 stands alone only on exempt organisations' returns.
        ExcludedCase{"USF4562", k990, false}, ExcludedCase{"USF4562", k1040, true},
        ExcludedCase{"USF4562", k1065, true}, ExcludedCase{"USF4562", kNone, true},
        // Lists of every type, in any letter case.
        ExcludedCase{"USDBUSASSDEPR", k990, true}, ExcludedCase{"usw4562p2", k1120, true},
        ExcludedCase{"USWLISTED", kNone, true},
        // Lists of one type only.
        ExcludedCase{"USDW2C", k1040, true}, ExcludedCase{"USDW2C", k1065, false},
        ExcludedCase{"USWK1SPECALLO", k1065, true}, ExcludedCase{"USWK1SPECALLO", k1120S, false},
        ExcludedCase{"USWK1LETTER", k1120, true}, ExcludedCase{"USWK1ORDINARY", k1041, true},
        ExcludedCase{"USWK1ORDINARY", k1040, false}, ExcludedCase{"USF2220", k990, true},
        ExcludedCase{"USF2220", k1040, false}, ExcludedCase{"USF6198", k1040, true},
        ExcludedCase{"USDW2C", kNone, false},
        // Ordinary forms.
        ExcludedCase{"USDW2", k1040, false}, ExcludedCase{"USF1040", k1040, false}));

// Rows read child first, then parent, while IsLinkAllowedNames takes the parent first. Both are
// plain strings, so a swap would still compile.
struct LinkCase {
    const char* child;
    const char* parent;
    int type;
    bool allowed;
};

class LinkAllowed : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkAllowed, ByPairAndReturnType)
{
    const LinkCase& c = GetParam();
    EXPECT_EQ(FormCopyPolicy::IsLinkAllowedNames(c.parent, c.child, c.type), c.allowed)
        << c.child << " under " << c.parent << " type " << c.type;
}

// A link passes only if the child may not stand alone for that type and the parent is the right
// one for it. USF4562 under USF1065 therefore passes for k1065 but fails for k990, where the child
// is free-standing, and USWLISTED fails under USF4562 although it is excluded.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkAllowed,
    ::testing::Values(
        LinkCase{"USWACRS", "USF4562", k1040, true}, LinkCase{"USWACRS", "USSCHC", k1040, false},
        // The other-income statement of an individual return's line 21.
        LinkCase{"USWOTHINC", "USF1040", k1040, true}, LinkCase{"USWOTHINC", "USF1065", k1065, false},
        LinkCase{"USWK1SPECALLO", "USSCHK1", k1065, true}, LinkCase{"USWK1SPECALLO", "USSCHK1", k1120S, false},
        // Schedule K-1 carries no children on an individual return.
        LinkCase{"USWK1LETTER", "USSCHK1", k1040, false}, LinkCase{"USWK1LETTER", "USSCHK1", k1120, true},
        // Excluded, but not under that parent.
        LinkCase{"USWLISTED", "USF4562", k1040, false}, LinkCase{"USWLISTED", "USWDEPR", k1065, true},
        // The child may stand alone there: never linked by the program.
        LinkCase{"USF4562", "USF1065", k990, false}, LinkCase{"USF4562", "USF1065", k1065, true},
        LinkCase{"USF4562", "USF1120S", k1065, false}, LinkCase{"USDW2C", "USDW2", k1040, true},
        LinkCase{"USDW2C", "USDW2", k1065, false}, LinkCase{"usw8283wks2", "usw8283", k1041, true},
        LinkCase{"USWDEPRSTATE", "USWDEPR", k990, true}, LinkCase{"USWDEPRSTATE", "USWDEPR", k1040, false},
        // Left out on purpose: the parents named are no parent forms.
        LinkCase{"USF5471P2", "USF5471", k1040, false}, LinkCase{"USWDEPR", "USWDEPR", k1040, false},
        LinkCase{"USWACRS", "USF4562", kNone, true}));

// A module of named forms over the mocks: ids 1.. in the order given.
class PolicyWithModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Gives USF4562 id 1, USWACRS 2, USSCHC 3 and USWLISTED 4. Tests may look up only these
        // names: operator[] on the map would quietly insert any other with id 0.
        for (const char* name : {"USF4562", "USWACRS", "USSCHC", "USWLISTED"}) ids[name] = next++;
        ON_CALL(forms, GetFormName(_, _, _))
            .WillByDefault([this](char* buffer, std::uint32_t size, std::uint16_t id) -> std::int32_t {
                // Searches by id although the map is keyed by name; an id not handed out falls
                // through to the 0 below, meaning no name.
                for (const auto& [name, formId] : ids)
                    if (formId == id) {
                        // The module may report any letter case.
                        const std::string lower = AsciiLower(name);
                        std::strncpy(buffer, lower.c_str(), size - 1);
                        // strncpy writes no terminator when the name fills the space it was given.
                        buffer[size - 1] = '\0';
                        return 1;
                    }
                return 0;
            });
        // Return keeps the value looked up at this moment, so the ids must have been assigned
        // before this line.
        ON_CALL(parent4562, GetFormId()).WillByDefault(Return(ids["USF4562"]));
        ON_CALL(parentC, GetFormId()).WillByDefault(Return(ids["USSCHC"]));
    }
    // The policy reads the return type from the host, so a test sets it before adding copies.
    void SetType(int type) { host.GetProductInfo()->setReturnType(type); }

    CTaxModuleManager host;
    NiceMock<ModuleMocks::MockFormManager> forms;
    NiceMock<ModuleMocks::MockCalcForm> parent4562;
    NiceMock<ModuleMocks::MockCalcForm> parentC;
    NiceMock<ModuleMocks::MockCalcForm> made;
    std::map<std::string, std::uint16_t> ids;
    // Starts at 1 so that 0 stays free to stand for no form.
    std::uint16_t next = 1;
};

TEST_F(PolicyWithModule, NewCopyOfForm4562OnlyOnExemptOrganisations)
{
    SetType(k990);
    EXPECT_CALL(forms, AddFormCopy(ids["USF4562"], CalcModule::AddCopyMode::New, nullptr)).WillOnce(Return(&made));
    EXPECT_EQ(AddNewFormCopy(&host, &forms, ids["USF4562"]), &made);

    SetType(k1040);
    // gMock tries the newest matching expectation first, so from here on any attempt to add this
    // form fails the test, even though an earlier expectation allowed it once.
    EXPECT_CALL(forms, AddFormCopy(ids["USF4562"], _, _)).Times(0);
    EXPECT_EQ(AddNewFormCopy(&host, &forms, ids["USF4562"]), nullptr);
    // Id 0 has no name in the module, and a null form manager cannot be asked for one; both give
    // null rather than a copy.
    EXPECT_EQ(AddNewFormCopy(&host, &forms, 0), nullptr);
    EXPECT_EQ(AddNewFormCopy(&host, nullptr, ids["USF4562"]), nullptr);
}

TEST_F(PolicyWithModule, LinkedCopyIsAddedUnderItsParentWhichIsMarkedChanged)
{
    SetType(k1040);
    EXPECT_CALL(forms, AddFormCopy(ids["USWACRS"], CalcModule::AddCopyMode::New, &parent4562))
        .WillOnce(Return(&made));
    // The new copy already reports its parent, so a second SetParentForm call would be redundant
    // and is forbidden below.
    ON_CALL(made, GetParentForm()).WillByDefault(Return(&parent4562));
    EXPECT_CALL(made, SetParentForm(_, _)).Times(0);
    EXPECT_CALL(parent4562, SetFlags(CalcModule::CopyFlag::Changed, 1));
    EXPECT_EQ(AddLinkedFormCopy(&host, &forms, &parent4562, 1, ids["USWACRS"]), &made);
}

TEST_F(PolicyWithModule, CopyAddedUnlinkedGetsItsLink)
{
    SetType(k1040);
    EXPECT_CALL(forms, AddFormCopy(ids["USWACRS"], _, _)).WillOnce(Return(&made));
    ON_CALL(made, GetParentForm()).WillByDefault(Return(nullptr));
    // The link is made afterwards with the same parent and the same 1 that the caller passed to
    // AddLinkedFormCopy.
    EXPECT_CALL(made, SetParentForm(&parent4562, 1));
    EXPECT_EQ(AddLinkedFormCopy(&host, &forms, &parent4562, 1, ids["USWACRS"]), &made);
}

TEST_F(PolicyWithModule, RefusedLinksAddNothingAndMarkNothing)
{
    SetType(k1040);
    // Set once for all the calls below, so each refusal has to happen before the form manager is
    // asked for a copy.
    EXPECT_CALL(forms, AddFormCopy(_, _, _)).Times(0);
    EXPECT_CALL(parent4562, SetFlags(_, _)).Times(0);
    EXPECT_EQ(AddLinkedFormCopy(&host, &forms, &parentC, 1, ids["USWACRS"]), nullptr);  // wrong parent
    EXPECT_EQ(AddLinkedFormCopy(&host, &forms, &parent4562, 0, ids["USWACRS"]), nullptr);  // count 0
    EXPECT_EQ(AddLinkedFormCopy(&host, &forms, &parent4562, -1, ids["USWACRS"]), nullptr);
    EXPECT_EQ(AddLinkedFormCopy(&host, &forms, &parent4562, 1, ids["USWLISTED"]), nullptr);  // not under 4562
    EXPECT_EQ(AddLinkedFormCopy(&host, &forms, &parent4562, 1, ids["USF4562"]), nullptr);  // same form
    EXPECT_EQ(AddLinkedFormCopy(&host, &forms, nullptr, 1, ids["USWACRS"]), nullptr);
    EXPECT_EQ(AddLinkedFormCopy(&host, nullptr, &parent4562, 1, ids["USWACRS"]), nullptr);
}

TEST_F(PolicyWithModule, ModuleRefusalLeavesTheParentUnmarked)
{
    SetType(k1040);
    // Here the policy agrees but the module gives no copy. The parent must not be flagged as
    // changed, because nothing was added under it.
    EXPECT_CALL(forms, AddFormCopy(ids["USWACRS"], _, _)).WillOnce(Return(nullptr));
    EXPECT_CALL(parent4562, SetFlags(_, _)).Times(0);
    EXPECT_EQ(AddLinkedFormCopy(&host, &forms, &parent4562, 1, ids["USWACRS"]), nullptr);
}

}  // namespace
