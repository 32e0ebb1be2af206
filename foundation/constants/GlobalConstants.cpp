#include "foundation/constants/GlobalConstants.h"

namespace Tax {

const std::string MyDocumentsPlaceholder = "%MY DOCUMENTS%";
const std::string MyDocumentsWord = "MY DOCUMENTS";

const std::string ClientDataLoggerKey = "__ClientData_Logger_Constant__";
const std::string LocalDataLoggerKey = "__LocalData_Logger_Constant__";
const std::string MasterDataLoggerKey = "__MasterData_Logger_Constant__";
const std::string ActivityLoggerKey = "__Quorin_Activity_Logger_Constant__";
const std::string EFLoggerKey = "__Quorin_EF_Logger_Constant__";

const xstring RepBankAppKey = "REPBANKAPP";

// Placeholder and sequence numbers that no real preparer holds.
const std::set<std::string> RejectedEfins = {
    "000000", "000001", "000002", "000003", "000004", "000005", "000006",
    "000007", "000008", "000009", "000010", "000011", "000012", "000013",
    "000014", "000015", "000016", "000017", "000018", "000019", "000020",
    "000021", "000022", "000023", "000024", "000025", "000026", "000027",
    "000028", "000029", "000030", "000031", "000032", "000033", "000034",
    "000035", "000036", "000037", "000038", "000039", "000040", "000041",
    "000042", "000043", "000044", "000045", "000046", "000047", "000048",
    "000049", "000050", "012345", "111111", "123456", "222222", "234567",
    "333333", "345678", "444444", "456789", "543210", "555555", "654321",
    "666666", "765432", "777777", "876543", "888888", "987654", "999999",
};

const std::array<ClientManagerColumn, 31> DefaultClientManagerColumns = {{
    {"Client", 186, 1},
    {"SSN/EIN", 80, 1},
    {"Return Type", 93, 1},
    {"Return Status", 93, 1},
    {"Contact Name", 120, 1},
    {"Contact Phone #1", 113, 1},
    {"Contact Phone #2", 113, 1},
    {"Contact Email", 113, 1},
    {"Refund", 113, 1},
    {"State Refund", 113, 1},
    {"Invoice Amount", 113, 1},
    {"Date Delivered", 133, 1},
    {"Amount Paid", 113, 1},
    {"Payment Status", 113, 1},
    {"Preparer", 186, 1},
    {"File Status", 186, 1},
    {"Notes", 664, 1},
    {"Filename", 664, 1},
    {"Address", 186, 0},
    {"City", 186, 0},
    {"State", 40, 0},
    {"Zip", 113, 0},
    {"Invoice Number", 113, 0},
    {"Contact Fax", 113, 0},
    {"Spouse SSN", 80, 0},
    {"Taxpayer Birthdate", 133, 0},
    {"Spouse Birthdate", 133, 0},
    {"E-File Status", 113, 0},
    {"", 113, 0},
    {"", 113, 0},
    {"", 113, 0},
}};

const std::array<xstring, 2> ViewClientsChoices = {"Only Assigned Clients", "Entire Practice"};

const std::string OnlineClientFilePrefix = "Online Storage - Client ID ";

const std::string K1DataKeyPrefix = "DATA_";
const std::string K1MapKeyPrefix = "MAP_";

// The names keep two blanks between their parts.
const std::array<LabelStock, 5> LabelStocks = {{
    {"Laser / Inkjet  2 5/8 x 1  (Avery 5160)", 1, 10, 3, 84, 32, 6, 16, 88, 32},
    {"Laser / Inkjet  4 x 1  (Avery 5161)", 1, 10, 2, 128, 32, 5, 16, 134, 32},
    {"Dot Matrix  3 1/2 x 15/16  (Avery 4145)", 2, 1, 1, 112, 30, 0, 0, 112, 32},
    {"Dot Matrix  2 1/2 x 15/16  (Avery 4144)", 2, 1, 3, 80, 30, 12, 0, 84, 32},
    {"Dot Matrix  4 x 15/16  (Avery 4143)", 2, 1, 2, 128, 30, 6, 0, 132, 32},
}};

const std::string ReportTableSeparator;
const std::string ReportViewCaption;

const std::array<AppointmentTypeColour, 3> AppointmentTypeColours = {{
    {"Birthday", 255, 127, 0},
    {"Appointment", 143, 188, 143},
    {"General Event", 50, 153, 204},
}};

const std::string NoncashWorksheetFormName = "USW8283Wks";

const std::array<std::string, 6> AddressFieldNames = {"Name", "Address", "City", "St", "Zip", "ForeignCountry"};

}  // namespace Tax
