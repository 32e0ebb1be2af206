// The field ids the reply's form readers write by name (the import model's
// catalogue names).
#pragma once

namespace ImportModel::ReplyField {

// The numbers are the link to the import model's catalogue: a changed value sends the text to
// another field without any compile error.
inline constexpr int TaxpayerSSN = 1;
inline constexpr int SpouseSSN = 2;
inline constexpr int TaxpayerFName = 7;
inline constexpr int SpouseFName = 8;
inline constexpr int TaxpayerMName = 9;
inline constexpr int SpouseMName = 10;
inline constexpr int TaxpayerLName = 11;
inline constexpr int SpouseLName = 12;
inline constexpr int ClientStreet = 19;
inline constexpr int ClientApt = 20;
inline constexpr int ClientCity = 21;
inline constexpr int ClientState = 22;
inline constexpr int ClientZipCode = 23;
inline constexpr int ClientCountry = 24;
inline constexpr int ClientProvince = 25;
inline constexpr int ClientForeignZip = 26;
// Dependent n (1-6) of the Form 1040's first page.
inline constexpr int DependentFirstName(int n) { return 27 + n; }
// The three dependent blocks lie 18 apart: dependent 1 has ids 28, 46 and 64, dependent 6 has 33,
// 51 and 69. The number is not checked, so 0 gives 45, which lies outside the block.
inline constexpr int DependentSsn(int n) { return 45 + n; }
inline constexpr int DependentRelationship(int n) { return 63 + n; }
inline constexpr int FilingStatusMFS = 91;
inline constexpr int MFSFName = 94;
inline constexpr int MFSMName = 95;
inline constexpr int MFSLName = 96;
inline constexpr int HOHFName = 97;
inline constexpr int HOHLName = 99;
inline constexpr int BankRoute = 103;
inline constexpr int BankAcct = 104;
inline constexpr int DesigneePhone = 108;
inline constexpr int DesigneePINPDF = 109;
inline constexpr int PrincipalBusiness = 147;
inline constexpr int BusinessName = 148;
inline constexpr int BusinessCity = 150;
inline constexpr int BusinessState = 151;
inline constexpr int BusinessZip = 152;
inline constexpr int BusOtherAcctDesc = 157;
// The ids between the two ends have no names here; they are reached by counting, so C is 163 + 2 =
// 165.
inline constexpr int OtherExpenseA = 163;  // to OtherExpenseI, 171
inline constexpr int OtherExpenseI = 171;
inline constexpr int CapLoss = 176;
inline constexpr int AgCode = 199;
// Counted like the block above, but with six places: D is 202 + 3 = 205.
inline constexpr int FarmOtherExpenseA = 202;  // to FarmOtherExpenseF, 207
inline constexpr int FarmOtherExpenseF = 207;

}  // namespace ImportModel::ReplyField
