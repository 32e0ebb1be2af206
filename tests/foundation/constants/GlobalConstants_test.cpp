#include "foundation/constants/GlobalConstants.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Tax;

struct TextCase {
    const char* name;
    const std::string& actual;
    std::string expected;
};

TEST(GlobalConstants, TextsHaveTheirExactBytes)
{
    const TextCase cases[] = {
        {"EndOfLine", EndOfLine, "\r\n"},
        {"OfxTransactionsPath", OfxTransactionsPath, "/TAX1099MSGSRSV1/TAX1099TRNRS"},
        {"Ofx1099BPath", Ofx1099BPath, "/TAX1099RS/TAX1099B_V100"},
        {"OfxProceedsDetailPath", OfxProceedsDetailPath, "/EXTDBINFO_V100/PROCDET_V100"},
        {"MyDocumentsPlaceholder", MyDocumentsPlaceholder, "%MY DOCUMENTS%"},
        {"MyDocumentsWord", MyDocumentsWord, "MY DOCUMENTS"},
        {"ClientDataLoggerKey", ClientDataLoggerKey, "__ClientData_Logger_Constant__"},
        {"LocalDataLoggerKey", LocalDataLoggerKey, "__LocalData_Logger_Constant__"},
        {"MasterDataLoggerKey", MasterDataLoggerKey, "__MasterData_Logger_Constant__"},
        {"ActivityLoggerKey", ActivityLoggerKey, "__Quorin_Activity_Logger_Constant__"},
        {"EFLoggerKey", EFLoggerKey, "__Quorin_EF_Logger_Constant__"},
        {"RepBankAppKey", RepBankAppKey, "REPBANKAPP"},
        {"ViewClientsChoices[0]", ViewClientsChoices[0], "Only Assigned Clients"},
        {"ViewClientsChoices[1]", ViewClientsChoices[1], "Entire Practice"},
        {"OnlineClientFilePrefix", OnlineClientFilePrefix, "Online Storage - Client ID "},
        {"K1DataKeyPrefix", K1DataKeyPrefix, "DATA_"},
        {"K1MapKeyPrefix", K1MapKeyPrefix, "MAP_"},
        {"ReportTableSeparator", ReportTableSeparator, ""},
        {"ReportViewCaption", ReportViewCaption, ""},
        {"NoncashWorksheetFormName", NoncashWorksheetFormName, "USW8283Wks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.actual);
        EXPECT_EQ(c.expected.size(), c.actual.size());
    }
}

TEST(GlobalConstants, OnlineClientPathRoundTripsThroughPrefix)
{
    // The client manager reads the id back after the prefix; the trailing
    // blank is part of the prefix, not of the id.
    const std::string name = OnlineClientFilePrefix + "42.qa6";
    EXPECT_EQ("Online Storage - Client ID 42.qa6", name);
    EXPECT_EQ(' ', OnlineClientFilePrefix.back());
}

TEST(GlobalConstants, OfxStepsBuildAnElementPath)
{
    const std::string path = OfxTransactionsPath + "[1]" + Ofx1099BPath + "[2]" + OfxProceedsDetailPath + "[3]/SALESPR";
    EXPECT_EQ("/TAX1099MSGSRSV1/TAX1099TRNRS[1]/TAX1099RS/TAX1099B_V100[2]/EXTDBINFO_V100/PROCDET_V100[3]/SALESPR",
              path);
}

TEST(GlobalConstants, ClientManagerColumnsMatchTheirTable)
{
    struct Row {
        const char* title;
        int width;
    };
    const Row rows[] = {
        {"Client", 186},           {"SSN/EIN", 80},           {"Return Type", 93},     {"Return Status", 93},
        {"Contact Name", 120},     {"Contact Phone #1", 113}, {"Contact Phone #2", 113}, {"Contact Email", 113},
        {"Refund", 113},           {"State Refund", 113},     {"Invoice Amount", 113}, {"Date Delivered", 133},
        {"Amount Paid", 113},      {"Payment Status", 113},   {"Preparer", 186},       {"File Status", 186},
        {"Notes", 664},            {"Filename", 664},         {"Address", 186},        {"City", 186},
        {"State", 40},             {"Zip", 113},              {"Invoice Number", 113}, {"Contact Fax", 113},
        {"Spouse SSN", 80},        {"Taxpayer Birthdate", 133}, {"Spouse Birthdate", 133}, {"E-File Status", 113},
        {"", 113},                 {"", 113},                 {"", 113},
    };
    ASSERT_EQ(std::size(rows), DefaultClientManagerColumns.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(rows[i].title), DefaultClientManagerColumns[i].title);
        EXPECT_EQ(rows[i].width, DefaultClientManagerColumns[i].width);
        EXPECT_EQ(i < 18 ? 1 : 0, DefaultClientManagerColumns[i].shownByDefault);
    }
}

TEST(GlobalConstants, LabelStocksKeepDoubleBlanksAndMeasures)
{
    const LabelStock expected[] = {
        {"Laser / Inkjet  2 5/8 x 1  (Avery 5160)", 1, 10, 3, 84, 32, 6, 16, 88, 32},
        {"Laser / Inkjet  4 x 1  (Avery 5161)", 1, 10, 2, 128, 32, 5, 16, 134, 32},
        {"Dot Matrix  3 1/2 x 15/16  (Avery 4145)", 2, 1, 1, 112, 30, 0, 0, 112, 32},
        {"Dot Matrix  2 1/2 x 15/16  (Avery 4144)", 2, 1, 3, 80, 30, 12, 0, 84, 32},
        {"Dot Matrix  4 x 15/16  (Avery 4143)", 2, 1, 2, 128, 30, 6, 0, 132, 32},
    };
    ASSERT_EQ(std::size(expected), LabelStocks.size());
    for (size_t i = 0; i < LabelStocks.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const LabelStock& s = LabelStocks[i];
        EXPECT_EQ(expected[i].name, s.name);
        EXPECT_NE(std::string::npos, s.name.find("  ("));
        EXPECT_EQ(expected[i].kind, s.kind);
        EXPECT_EQ(expected[i].rows, s.rows);
        EXPECT_EQ(expected[i].columns, s.columns);
        EXPECT_EQ(expected[i].width, s.width);
        EXPECT_EQ(expected[i].height, s.height);
        EXPECT_EQ(expected[i].left, s.left);
        EXPECT_EQ(expected[i].top, s.top);
        EXPECT_EQ(expected[i].across, s.across);
        EXPECT_EQ(expected[i].down, s.down);
    }
}

TEST(GlobalConstants, AppointmentColoursAndAddressNames)
{
    ASSERT_EQ(3u, AppointmentTypeColours.size());
    EXPECT_EQ("Birthday", AppointmentTypeColours[0].type);
    EXPECT_EQ(255, AppointmentTypeColours[0].red);
    EXPECT_EQ(127, AppointmentTypeColours[0].green);
    EXPECT_EQ(0, AppointmentTypeColours[0].blue);
    EXPECT_EQ("Appointment", AppointmentTypeColours[1].type);
    EXPECT_EQ(143, AppointmentTypeColours[1].red);
    EXPECT_EQ(188, AppointmentTypeColours[1].green);
    EXPECT_EQ(143, AppointmentTypeColours[1].blue);
    EXPECT_EQ("General Event", AppointmentTypeColours[2].type);
    EXPECT_EQ(50, AppointmentTypeColours[2].red);
    EXPECT_EQ(153, AppointmentTypeColours[2].green);
    EXPECT_EQ(204, AppointmentTypeColours[2].blue);

    const std::array<std::string, 6> names = {"Name", "Address", "City", "St", "Zip", "ForeignCountry"};
    EXPECT_EQ(names, AddressFieldNames);
}

}  // namespace
