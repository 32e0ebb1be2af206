#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ModuleConstants.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/modules/host/HostStubFixture.h"

namespace {

using HostTest::HostStubTest;
using HostTest::StubModule;
using testing::_;
using testing::Invoke;
using testing::NiceMock;
using testing::Return;
using testing::StrEq;
using ModuleMocks::MockCalcField;
using ModuleMocks::MockCalcForm;
using ModuleMocks::WriteText;
using Names = std::vector<std::string>;

// A form copy of the given form name and numbers.
void MakeCopy(NiceMock<MockCalcForm>& copy, const char* formName, std::uint16_t formId, std::uint16_t number)
{
    ON_CALL(copy, GetFormName(_, _)).WillByDefault(Invoke([formName](char* b, std::uint32_t n) {
        return WriteText(formName, b, n);
    }));
    ON_CALL(copy, GetFormId()).WillByDefault(Return(formId));
    ON_CALL(copy, GetCopyNumber()).WillByDefault(Return(number));
}

class DeleteFormCopyTest : public HostStubTest {
protected:
    void Load(int returnType, const std::vector<std::string>& states = {})
    {
        federal = &Stage("FEDERAL", returnType);
        for (const std::string& code : states)
            Stage(code, returnType);
        Install(states, Tax::ReturnTypeName(returnType));
        host = std::make_unique<CTaxModuleManager>();
        host->SetDataManager(&store);
        ASSERT_EQ(host->LoadFederal(returnType, ""), 1);
    }
    Names Keys() const
    {
        Names keys;
        Tax::DynamicDataManager::Position pos;
        store.GetStartPosition(pos);
        Tax::xstring key;
        while (store.GetNextKey(pos, key) != 0 && !key.empty())
            keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    Tax::DesktopDataManager store;
    StubModule* federal = nullptr;
};

TEST_F(DeleteFormCopyTest, RemovesThePerFieldRecordsOfThatCopyOnly)
{
    Load(1, {"CA"});
    for (const char* key :
         {"DL_FEDERAL_W2_001_WAGES_000", "DN_FEDERAL_W2_001_WAGES_000", "FV_FEDERAL_W2_001_BOX12_003",
          "DL_FEDERAL_W2_002_WAGES_000", "DL_CA_W2_001_WAGES_000", "FORMDATA_FEDERAL_W2_1",
          "DL_FEDERAL_W2X_001_A_000"})
        store.SetData(key, "x");
    NiceMock<MockCalcForm> copy;
    MakeCopy(copy, "W2", 4, 1);
    EXPECT_CALL(federal->forms, DeleteFormCopy(&copy, 1)).WillOnce(Return(1));

    EXPECT_EQ(host->GetFederalModule()->DeleteFormCopy(&copy, 1), 1);
    EXPECT_EQ(Keys(), (Names{"DL_CA_W2_001_WAGES_000", "DL_FEDERAL_W2X_001_A_000", "DL_FEDERAL_W2_002_WAGES_000",
                             "FORMDATA_FEDERAL_W2_1"}));
}

TEST_F(DeleteFormCopyTest, CopyHundredKeepsTheRecordsOfCopyThousand)
{
    Load(1);
    for (const char* key : {"DL_FEDERAL_W2_100_WAGES_000", "DL_FEDERAL_W2_1000_WAGES_000",
                            "FV_FEDERAL_W2_1001_WAGES_000", "DN_FEDERAL_W2_100"})
        store.SetData(key, "x");
    NiceMock<MockCalcForm> copy;
    MakeCopy(copy, "W2", 4, 100);
    host->GetFederalModule()->DeleteFieldDetails(&copy);
    EXPECT_EQ(Keys(), (Names{"DL_FEDERAL_W2_1000_WAGES_000", "FV_FEDERAL_W2_1001_WAGES_000"}));
}

TEST_F(DeleteFormCopyTest, LowerCaseFormNamesMatchTheUpperCasedKeys)
{
    Load(1);
    store.SetData("DL_FEDERAL_USW8283Wks_001_A_000", "x");
    NiceMock<MockCalcForm> copy;
    MakeCopy(copy, "USW8283Wks", 6, 1);
    host->GetFederalModule()->DeleteFieldDetails(&copy);
    EXPECT_TRUE(Keys().empty());
}

// The state-refund 1099-G copy of a 1040 return: the payer's state names the
// federal marker that keeps the refund from coming back.
class StateRefundRule : public DeleteFormCopyTest {
protected:
    void Stage1099G(const char* payerState)
    {
        MakeCopy(copy, "USD1099GSTREF", 12, 2);
        ON_CALL(federal->forms, GetFieldId(12, StrEq("PAYERST"), 0)).WillByDefault(Return(5));
        ON_CALL(copy, GetField(5)).WillByDefault(Return(&payerField));
        ON_CALL(payerField, GetText(_, _)).WillByDefault(Invoke([payerState](char* b, std::uint32_t n) {
            return WriteText(payerState, b, n);
        }));
        ON_CALL(federal->forms, GetNamedFieldAt(StrEq("Modified"), 1)).WillByDefault(Return(&modifiedField));
    }

    NiceMock<MockCalcForm> copy;
    NiceMock<MockCalcField> payerField;
    NiceMock<MockCalcField> markerField;
    NiceMock<MockCalcField> modifiedField;
};

TEST_F(StateRefundRule, SetsTheMarkerAndDeletesWithoutDeferring)
{
    Load(1);
    Stage1099G("CA");
    EXPECT_CALL(federal->forms, GetNamedFieldAt(StrEq("CAUSERDELETESTREF"), 1)).WillOnce(Return(&markerField));
    EXPECT_CALL(federal->forms, GetNamedFieldAt(StrEq("Modified"), 1)).WillOnce(Return(&modifiedField));
    {
        testing::InSequence order;
        EXPECT_CALL(markerField, SetInt(1));
        EXPECT_CALL(markerField, SetFlags(CalcModule::FieldFlag::UserEntry, 1));
        EXPECT_CALL(markerField, Commit()).WillOnce(Return(1));
    }
    EXPECT_CALL(modifiedField, SetInt(1));
    EXPECT_CALL(modifiedField, Commit());
    EXPECT_CALL(federal->forms, DeleteFormCopy(&copy, 0)).WillOnce(Return(1));
    EXPECT_EQ(host->GetFederalModule()->DeleteFormCopy(&copy, 1), 1);
}

TEST_F(StateRefundRule, MissingPayerStateFieldLeavesTheRuleOut)
{
    Load(1);
    Stage1099G("CA");
    ON_CALL(federal->forms, GetFieldId(12, StrEq("PAYERST"), 0)).WillByDefault(Return(0));
    EXPECT_CALL(federal->forms, GetNamedFieldAt(StrEq("CAUSERDELETESTREF"), _)).Times(0);
    EXPECT_CALL(federal->forms, DeleteFormCopy(&copy, 1)).WillOnce(Return(1));
    EXPECT_EQ(host->GetFederalModule()->DeleteFormCopy(&copy, 1), 1);
}

TEST_F(StateRefundRule, OverlongMarkerNameIsNotWritten)
{
    Load(1);
    Stage1099G("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");  // 52 + 15 > 63
    EXPECT_CALL(federal->forms, GetNamedFieldAt(_, _)).Times(0);
    EXPECT_CALL(federal->forms, DeleteFormCopy(&copy, 1)).WillOnce(Return(1));
    host->GetFederalModule()->DeleteFormCopy(&copy, 1);
}

TEST_F(StateRefundRule, OnlyForIndividualReturns)
{
    Load(2);
    Stage1099G("CA");
    EXPECT_CALL(federal->forms, GetNamedFieldAt(_, _)).Times(0);
    EXPECT_CALL(federal->forms, DeleteFormCopy(&copy, 1)).WillOnce(Return(1));
    EXPECT_EQ(host->GetFederalModule()->DeleteFormCopy(&copy, 1), 1);
}

TEST_F(DeleteFormCopyTest, RuleIgnoresStateModulesAndOtherForms)
{
    Load(1, {"CA"});
    StubModule& ca = *stubs.back();
    NiceMock<MockCalcForm> stateCopy;
    MakeCopy(stateCopy, "USD1099GSTREF", 3, 1);
    EXPECT_CALL(ca.forms, GetNamedFieldAt(_, _)).Times(0);
    EXPECT_CALL(ca.forms, DeleteFormCopy(&stateCopy, 1)).WillOnce(Return(1));
    EXPECT_EQ(host->FindModule("CA")->DeleteFormCopy(&stateCopy, 1), 1);

    NiceMock<MockCalcForm> other;
    MakeCopy(other, "USD1099G", 12, 1);
    EXPECT_CALL(federal->forms, GetNamedFieldAt(_, _)).Times(0);
    EXPECT_CALL(federal->forms, DeleteFormCopy(&other, 0)).WillOnce(Return(7));
    EXPECT_EQ(host->GetFederalModule()->DeleteFormCopy(&other, 0), 7);
    EXPECT_EQ(host->GetFederalModule()->DeleteFormCopy(nullptr, 1), 0);
}

TEST_F(DeleteFormCopyTest, OrphanCopiesOfLinkedFormsAreDeletedWithoutSkipping)
{
    Load(1);
    // Form 1 may only hang under a parent; form 2 is a child form; form 3 is
    // free-standing. Each holds the copies below; deleting one shifts the rest.
    NiceMock<MockCalcForm> parent;
    std::vector<std::vector<NiceMock<MockCalcForm>*>> copies(4);
    NiceMock<MockCalcForm> a1, a2, a3, b1, c1;
    for (auto* c : {&a1, &a2, &a3, &b1, &c1})
        MakeCopy(*c, "F", 0, 1);
    ON_CALL(a2, GetParentForm()).WillByDefault(Return(&parent));
    copies[1] = {&a1, &a3, &a2};  // two orphans in a row, then a linked copy
    copies[2] = {&b1};
    copies[3] = {&c1};
    ON_CALL(federal->forms, GetFormCount()).WillByDefault(Return(3));
    ON_CALL(federal->forms, IsLinkedOnlyForm(1)).WillByDefault(Return(1));
    ON_CALL(federal->forms, IsChildForm(2)).WillByDefault(Return(1));
    ON_CALL(federal->forms, GetCopyCount(_)).WillByDefault(Invoke([&copies](std::uint16_t form) {
        return static_cast<std::int32_t>(copies[form].size());
    }));
    ON_CALL(federal->forms, GetFormCopyAt(_, _)).WillByDefault(Invoke([&copies](std::uint16_t form, std::int32_t at) {
        return at >= 1 && at <= static_cast<std::int32_t>(copies[form].size())
                   ? static_cast<ICalcForm*>(copies[form][static_cast<std::size_t>(at - 1)])
                   : nullptr;
    }));
    std::vector<ICalcForm*> deleted;
    ON_CALL(federal->forms, DeleteFormCopy(_, _)).WillByDefault(Invoke([&](ICalcForm* copy, std::int32_t flag) {
        EXPECT_EQ(flag, 0);
        deleted.push_back(copy);
        for (auto& list : copies)
            list.erase(std::remove(list.begin(), list.end(), copy), list.end());
        return 1;
    }));

    host->GetFederalModule()->DeleteOrphanCopies();
    EXPECT_EQ(deleted, (std::vector<ICalcForm*>{&a1, &a3, &b1}));
    EXPECT_EQ(copies[1], (std::vector<NiceMock<MockCalcForm>*>{&a2}));
    EXPECT_EQ(copies[3].size(), 1u);
}

}  // namespace
