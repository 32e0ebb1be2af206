// A saved return's client record filled from the stand-in modules of each
// return type, through the names the federal modules give the client's
// fields: the name the list shows, the taxpayer number, the address and the
// contact, the return type and its form.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientmgr/records/ClientRecFromReturn.h"
#include "practice/records/ClientRec.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

class NoPractice final : public Tax::IFillPractice {
public:
    int FixReturnStatus(int id) override { return id; }
    int FixPayStatus(int id) override { return id; }
    int PreparerKey(const std::string&) override { return -1; }
    int PreparerKeyNormalized(const std::string&) override { return -1; }
    bool IsOnline() override { return false; }
    int SessionPreparerId() override { return -1; }
};

struct TypeCase {
    const char* name;
    const char* type;
    int returnType;
    const char* infoForm;
    // The entity's name field, or the 1040 taxpayer's last name.
    const char* nameField;
    const char* idField;
    const char* companyName;  // expected in the record; empty for the 1040
    const char* lastName;     // expected in the record
    int filingType;
};

void PrintTo(const TypeCase& row, std::ostream* out) { *out << row.name; }

const TypeCase kTypes[] = {
    {"Individual1040", "1040", 1, "USWTPINFO", "TaxpayerLName", "TaxpayerSSN", "", "Young", 1},
    {"SCorporation1120S", "1120S", 2, "USWBASICINFO", "EntityName", "EIN", "Young Widgets Inc", "", 8},
    {"Corporation1120", "1120", 3, "USWBASICINFO", "EntityName", "EIN", "Young Widgets Inc", "", 7},
    {"Partnership1065", "1065", 4, "USWBASICINFO", "EntityName", "EIN", "Young Widgets Inc", "", 6},
    {"Estate1041", "1041", 5, "USWBASICINFO", "EntityName", "EIN", "Young Widgets Inc", "", 5},
    {"ExemptOrganization990", "990", 6, "USWBASICINFO", "EntityName", "EIN", "Young Widgets Inc", "", 11},
};

class ClientRecFromModules : public ::testing::TestWithParam<TypeCase> {};

INSTANTIATE_TEST_SUITE_P(Types, ClientRecFromModules, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<TypeCase>& row) { return std::string(row.param.name); });

TEST_P(ClientRecFromModules, TheRecordCarriesTheReturnsNameNumberAddressAndContact)
{
    const TypeCase& row = GetParam();
    const std::vector<std::string> files =
        row.returnType == 1 ? EndToEnd::Files1040(false) : EndToEnd::FederalFiles(row.type);
    EndToEnd::RealModuleHost modules(row.returnType, files);
    ASSERT_TRUE(modules.Loaded()) << row.type;
    const std::string path = modules.CreateReturnFile("Young.qa6");
    const bool individual = row.returnType == 1;
    modules.Enter(row.infoForm, 1, row.nameField, individual ? "Young" : "Young Widgets Inc");
    modules.Enter(row.infoForm, 1, row.idField, individual ? "123-45-6789" : "12-3456789");
    modules.Enter(row.infoForm, 1, "Address", "1 Main St");
    modules.Enter(row.infoForm, 1, "City", "Springfield");
    modules.Enter(row.infoForm, 1, "State", "IL");
    modules.Enter(row.infoForm, 1, "Zip", "62701");
    modules.Enter(row.infoForm, 1, "Phone", "(555) 010-1000");
    modules.Enter(row.infoForm, 1, "Email", "young@example.com");

    Tax::ClientRec record;
    NoPractice practice;
    Tax::FillClientRecFromReturn(Tax::ReturnFieldsOf(&modules.host, path), practice, record);
    EXPECT_EQ(record.getReturnType(), row.returnType);
    EXPECT_EQ(record.getFilingType(), row.filingType);
    EXPECT_EQ(record.getCompanyName(), row.companyName);
    EXPECT_EQ(record.getLastName(), row.lastName);
    EXPECT_EQ(record.getEinSsn(), individual ? "123-45-6789" : "12-3456789");
    EXPECT_EQ(record.getCity(), "Springfield");
    EXPECT_EQ(record.getState(), "IL");
    EXPECT_EQ(record.getZip(), "62701");
    EXPECT_EQ(record.getPhone1(), "(555) 010-1000");
    EXPECT_EQ(record.getEmail(), "young@example.com");
    EXPECT_EQ(record.getAddress1(), "1 Main St");
}

}  // namespace
