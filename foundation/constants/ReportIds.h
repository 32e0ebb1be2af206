// The report ids. The numbers are kept in returns' history entries and
// stand in the module's pages: a report keeps its number for good. Here, below
// the reports, so the catalogue, the builders it dispatches to and the
// folders that ask for a report (help links, the client manager) name them.
#pragma once

namespace Reports::ReportId {

inline constexpr int Depreciation = 1;
inline constexpr int FutureDepreciation = 2;
inline constexpr int EfileErrors = 3;
inline constexpr int EfileStateErrors = 4;
inline constexpr int RecipientList = 5;
inline constexpr int DistributiveShare = 6;
inline constexpr int Disposals = 7;
inline constexpr int ClientAdjustedGrossIncome = 8;
inline constexpr int ClientSelfEmployment = 9;
inline constexpr int ClientEstimatedPayments = 10;
inline constexpr int ClientContactList = 11;
inline constexpr int ClientMailingList = 12;
inline constexpr int UnpaidBilling = 13;
inline constexpr int AverageClientFees = 14;
inline constexpr int PracticeSummary = 15;
inline constexpr int ShortTermGains = 16;
inline constexpr int LongTermGains = 17;
inline constexpr int StateDepreciation = 18;
inline constexpr int Lookahead = 22;
inline constexpr int PaymentSchedule = 23;
inline constexpr int InterestSchedule = 24;
inline constexpr int Accuracy = 25;
inline constexpr int PriorYearComparison = 26;
inline constexpr int JointVersusSeparate = 27;
inline constexpr int NationalAverages = 28;
inline constexpr int ClientManager = 29;
inline constexpr int EfileFilingInstructions = 30;
inline constexpr int PaperFilingInstructions = 31;
inline constexpr int CustomPrint = 32;
inline constexpr int EfileClients = 33;
inline constexpr int RefundChanged = 34;
inline constexpr int EfileManager = 35;
inline constexpr int DepreciationBothYears = 36;
inline constexpr int PaidBilling = 37;
inline constexpr int AllBilling = 38;
inline constexpr int CareScope = 39;
inline constexpr int BasisSummary = 40;

}  // namespace Reports::ReportId
