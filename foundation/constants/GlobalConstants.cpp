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

// The EFINs the IRS publishes for tests and examples, never a preparer's.
const std::set<std::string> RejectedEfins = {
    "100001", "100157", "100161", "100162", "100163", "210001", "210022",
    "210023", "210024", "210025", "210029", "210034", "210035", "210036",
    "210040", "210074", "210091", "210092", "210093", "210094", "210095",
    "210096", "210097", "210098", "210099", "210100", "210101", "210102",
    "210103", "210104", "210156", "210160", "210161", "210162", "210414",
    "210415", "210416", "210417", "210418", "210419", "210420", "210421",
    "210422", "210423", "210424", "210425", "210426", "210427", "210428",
    "210474", "210475", "210476", "210477", "210478", "210479", "320001",
    "320157", "320162", "320163", "320164", "440001", "440167", "440171",
    "440172", "440173", "530001", "530157", "530161", "530162", "530163",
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
